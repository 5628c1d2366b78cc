// The two smaller conflict dialogs of the copy engine: a copied folder meets a file of its
// name (dialog 229), and a typed new name already exists (dialog 275).
#pragma once
#include "Framework.h"

// DoModal: 1 delete the target file, 1023 rename the copy, 1032 rename the existing file,
// 1026 skip, 2 stop.
class CDlgCopyFolderStyle : public CDialog {
public:
    CDlgCopyFolderStyle(CWnd* parent, LPCWSTR sourceFolder, LPCWSTR targetFile);
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    CString m_strTarget;
    CString m_strSource;
    HICON m_hIcon[2]{};

private:
    void OnRenameCopy();
    void OnRenameExisting();
    void OnSkip();
    DECLARE_MESSAGE_MAP()
};

// DoModal: 1 yes (overwrite), 4 no (ask again), 2 cancel.
class CDlgOverWrite : public CDialog {
public:
    static constexpr INT_PTR kNo = 4;

    CDlgOverWrite(CWnd* parent, LPCWSTR existing);
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    CString m_strPath;
    HICON m_hIcon = nullptr;

private:
    void OnNo();
    DECLARE_MESSAGE_MAP()
};
