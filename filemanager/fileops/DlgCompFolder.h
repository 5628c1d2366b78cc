// "フォルダの比較": before a mirror copy acts, the target entries it will delete and the
// source entries it will copy, with the choice to skip either step and whether deletions
// go to the recycle bin.
#pragma once
#include "DlgCopyProg.h"
#include "Framework.h"

#include <vector>

// FALSE for an empty or network path and for one without a root; otherwise whether the
// root's drive is fixed or a RAM disk.
BOOL IsLocalFixedDrive(LPCWSTR path);

class CDlgCompFolder : public CDialog {
public:
    // Images of the lists: folder, new folder, file, new file.
    enum Image { kFolder = 0, kNewFolder = 1, kFile = 2, kNewFile = 3 };
    static int ImageOf(DWORD sourceAttributes, DWORD targetAttributes);

    explicit CDlgCompFolder(CWnd* parent = nullptr);
    ~CDlgCompFolder() override;

    const std::vector<tagMirrorItem>* m_pUpdateList = nullptr;
    const CStringArray* m_pDeleteList = nullptr;
    CListCtrl m_updateView;
    CListCtrl m_deleteView;
    CString m_strSourceFolder;
    CString m_strTargetFolder;
    int m_bExecuteDelete = TRUE;
    int m_bExecuteUpdate = TRUE;
    int m_bDeleteToRecycle = FALSE;
    // Whether the recycle choice was offered (and may be written back).
    BOOL m_bRecycleOffered = FALSE;
    HIMAGELIST m_hImages = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void FillDeleteView(int unit);
    void FillUpdateView(int unit);
};
