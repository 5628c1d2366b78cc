// The background picture dialog: whether the file list shows a picture behind it, which
// one, and how bright. The caller converts the brightness: position = stored value + 16.
#pragma once
#include "Framework.h"

class CDlgSetBkImage : public CDialog {
public:
    static constexpr int kBrightnessMiddle = 16;
    static constexpr int kBrightnessMax = 32;

    explicit CDlgSetBkImage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    void OnEnableClicked();
    void OnBrowse();
    // The four controls that only matter with a picture follow the check box.
    void EnablePictureControls(BOOL enable);

    // The folder the file chooser starts in: the path cut at its last single separator,
    // else the Windows folder.
    static CString InitialFolder(const CString& path);

    // Asks for a picture file; a seam for the tests. TRUE with the chosen path.
    using FileChooser = BOOL (*)(CWnd* owner, LPCWSTR initialFolder, CString& path);
    static void SetFileChooser(FileChooser chooser);

    BOOL m_bEnable = FALSE;
    CString m_strPath;
    int m_nBrightness = kBrightnessMiddle;

protected:
    CComboBox m_pathBox;
    CSliderCtrl m_slider;

    DECLARE_MESSAGE_MAP()
};
