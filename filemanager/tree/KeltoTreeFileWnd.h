// The small tool window beside the folder tree window that lists the files of the folder
// under the tree's cursor, only as many as fit. Keys typed into it act on the tree. It is
// owned by the tree window and goes with it.
#pragma once
#include "Framework.h"

struct ColorTable;
class CKeltoTreeWnd;

class CKeltoTreeFileWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CKeltoTreeFileWnd)
public:
    CKeltoTreeFileWnd();
    ~CKeltoTreeFileWnd() override;

    BOOL Create(CKeltoTreeWnd* tree);
    // A folder path ending with a backslash; an inaccessible one (or none) empties the list.
    void ShowFilesOf(LPCWSTR folder);
    void SetupFont();

    int m_nRows = 20;
    CStringArray m_names;
    CArray<DWORD, DWORD> m_attributes;
    int m_nCharWidth = 12;
    int m_nRowHeight = 20;
    const ColorTable* m_pColors = nullptr;
    LOGFONTW m_logFont{};
    CFont m_font;
    int m_bOwnFont = 0;
    CKeltoTreeWnd* m_pTree = nullptr;
    DWORD m_dwHideMask = 0;

    static constexpr wchar_t kSection[] = L"KeltoTreeFile";

protected:
    void SaveWindowRect();
    void OnPaint();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
