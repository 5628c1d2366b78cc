// One page of the quick launcher: the shortcuts of one launch-bar page in a list, each with
// a key (1 to 9, 0, then A to Z); a key, a double click or OK picks an item and ends the
// sheet with the first command id of the bar plus the item's index.
#pragma once
#include "Framework.h"

#include <string>
#include <vector>

class CPageQLaunch : public CPropertyPage {
public:
    // paths, names and images (shared, the caller's) must outlive the page; *chosenPage
    // receives pageIndex when the page becomes the shown one.
    CPageQLaunch(UINT captionId, int pageIndex, int* chosenPage, const std::vector<std::wstring>& paths,
                 const std::vector<std::wstring>& names, HIMAGELIST images, UINT firstId);

    // The key text of item index; what follows Z in the character table for index 36 on.
    static CString KeyLabel(int index);
    // The item that a virtual key picks among count items, or -1.
    static int ItemOfKey(UINT key, int count);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnOK() override;

protected:
    void OnKeyDownList(NMHDR* header, LRESULT* result);
    void OnDblClkList(NMHDR* header, LRESULT* result);
    void Pick(int index);

    CListCtrl m_list;
    int m_nPageIndex;
    int* m_pChosenPage;
    const std::vector<std::wstring>& m_paths;
    const std::vector<std::wstring>& m_names;
    HIMAGELIST m_images;
    UINT m_nFirstId;

    DECLARE_MESSAGE_MAP()
};
