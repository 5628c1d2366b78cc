// The delete engine's question (dialog 232 "ファイルの削除の確認") for a read-only or system
// entry, a folder, or a folder that is not empty. It ends with the button's id: 1 yes,
// 1052 all, 7 no, 2 cancel.
#pragma once
#include "Framework.h"

class CDlgDelROnly : public CDialog {
public:
    static constexpr INT_PTR kYes = IDOK;
    static constexpr INT_PTR kAll = 1052;
    static constexpr INT_PTR kNo = IDNO;
    static constexpr INT_PTR kCancel = IDCANCEL;

    explicit CDlgDelROnly(CWnd* parent = nullptr);
    ~CDlgDelROnly() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int m_bNotEmpty = 0;
    int m_bLast = 0;
    INT_PTR m_nDefault = kYes;
    DWORD m_dwAttributes = 0;
    HICON m_hIcon = nullptr;
    CString m_strPath;

private:
    void OnAll();
    void OnNo();
    DECLARE_MESSAGE_MAP()
};

// Splits a path at its last separator: the folder (a root keeps its backslash) and the name.
void SplitShownPath(LPCWSTR path, CString& folder, CString& name);
// A cell of the program's 32-pixel entry icons (bitmap 230); owned by the caller, null
// when the bitmap cannot be read.
HICON LoadEntryIconCell(int cell);
