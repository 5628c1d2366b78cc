// The system's file, colour and font dialogs.
#pragma once
#include "CDialog.h"

#include <commdlg.h>

// Construct it, call DoModal and read the paths after IDOK. The path methods parse m_fileBuffer
// afresh each time, so before DoModal they reflect the name given to the constructor.
class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // filter: pairs of "text|pattern|", ending with "|" (as "すべてのファイル(*.*)|*.*||").
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    INT_PTR DoModal() override;

    // With several files chosen this is the full path of the first; the name, extension, title and
    // folder are all cut from it.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // Several chosen files (OFN_ALLOWMULTISELECT): walks their full paths.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;
    // The system updates the flags when the dialog closes, so this tells how the user left the
    // read-only box.
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    OPENFILENAMEW m_ofn{};

protected:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefaultExtension;
    // Holds the initial name, then the system's answer; m_ofn.lpstrFile points into it.
    std::vector<wchar_t> m_fileBuffer;
};

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF color) { m_cc.rgbResult = color; }
    // Sixteen entries that the dialog shows and writes back, kept until the process ends.
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLORW m_cc{};
};

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONT font) const { *font = m_lf; }
    CString GetFaceName() const { return m_lf.lfFaceName; }
    // In tenths of a point, so 120 means a 12-point font.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    // Semi-bold (600) already counts as bold; medium (500) does not.
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic; }

    CHOOSEFONTW m_cf{};
    LOGFONTW m_lf{};
};
