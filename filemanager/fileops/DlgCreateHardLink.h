// "ハードリンクの作成" (356): the folder that receives hard links to the selected files
// and, for one file, the link's name; a folder on another volume is questioned first,
// since a hard link cannot cross volumes.
#pragma once
#include "DlgChgFolder.h"

class CDlgCreateHardLink : public CDlgChgFolder {
public:
    explicit CDlgCreateHardLink(CWnd* parent = nullptr);
    ~CDlgCreateHardLink() override;

    // The text of the name for several files: each link keeps its file's name.
    static constexpr wchar_t kSameName[] = L"元ファイルと同じ名前";

    // The folder of the files; the process's current folder when left empty.
    CString m_strSourceFolder;
    CFileNameEdit m_nameEdit;
    CString m_strSourceName;
    CString m_strLinkName;
    int m_nCount = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    HICON m_hIcon = nullptr;
    bool m_ownsIcon = false;
};
