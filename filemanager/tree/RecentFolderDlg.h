// The recent-folder chooser (dialog 351 "最近開いたフォルダ"): the document's history,
// newest first, with the current entry selected; the result is the chosen entry.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <vector>

class CDlgRecentFolder : public CDialog {
    DECLARE_DYNAMIC(CDlgRecentFolder)
public:
    explicit CDlgRecentFolder(CWnd* parent = nullptr);

    int m_nCurrent = -1;
    CString m_strResult;
    const CStringArray* m_pHistory = nullptr;  // oldest first
    int m_bNamespace = 0;
    CListCtrl m_list;
    CImageList m_images;
    std::vector<const CString*> m_rows;

    // The absolute item of a path of display names below the desktop; the desktop itself
    // when the first name is not the desktop's, or when no level is found. The caller frees it.
    static LPITEMIDLIST ResolveDisplayPath(HWND owner, LPCWSTR path);
    // The row texts of an entry: the name after its last single separator (or the whole
    // entry) and the location of the working path cut there.
    static void SplitRowTexts(LPCWSTR entry, LPCWSTR workingPath, CString& name, CString& location);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
