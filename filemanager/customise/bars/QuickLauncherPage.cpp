/*
 * Shows the names of one launch-bar page in a report list in which the row number is the common
 * key. It selects the label, the image and, added to the first command id, the result that closes
 * the sheet. KeyLabel and ItemOfKey are inverse mappings for rows 0 to 35 and have to change
 * together. Key presses, double clicks and OK all end in Pick, which closes the whole sheet and
 * not just this page.
 */
#include "QuickLauncherPage.h"

#include "CustomiseBarsResource.h"
#include "VersionTests.h"

#include <uxtheme.h>

BEGIN_MESSAGE_MAP(CPageQLaunch, CPropertyPage)
    ON_NOTIFY(LVN_KEYDOWN, IDC_QUICK_LAUNCHER_LIST, &CPageQLaunch::OnKeyDownList)
    ON_NOTIFY(NM_DBLCLK, IDC_QUICK_LAUNCHER_LIST, &CPageQLaunch::OnDblClkList)
END_MESSAGE_MAP()

CPageQLaunch::CPageQLaunch(UINT captionId, int pageIndex, int* chosenPage, const std::vector<std::wstring>& paths,
                           const std::vector<std::wstring>& names, HIMAGELIST images, UINT firstId)
    : CPropertyPage(IDD_QUICK_LAUNCHER, captionId),
      m_nPageIndex(pageIndex),
      m_pChosenPage(chosenPage),
      m_paths(paths),
      m_names(names),
      m_images(images),
      m_nFirstId(firstId)
{
}

// Index 10 gives 55 + 10 = 65, the code of 'A', and index 35 gives 90, 'Z'.
CString CPageQLaunch::KeyLabel(int index)
{
    wchar_t key[2] = {};
    if (index < 9)
        key[0] = static_cast<wchar_t>(L'1' + index);
    else if (index == 9)
        key[0] = L'0';
    else
        key[0] = static_cast<wchar_t>(55 + index);
    return key;
}

// Virtual key codes of digits and letters equal their upper-case characters, so they compare
// directly.
int CPageQLaunch::ItemOfKey(UINT key, int count)
{
    int index = -1;
    if (key >= '1' && key <= '9')
        index = static_cast<int>(key - '1');
    else if (key == '0')
        index = 9;
    else if (key >= 'A' && key <= 'Z')
        index = static_cast<int>(key - 'A') + 10;
    // With 5 items the key '7' gives index 6 and so -1; an unmapped key keeps its -1.
    return index < count ? index : -1;
}

BOOL CPageQLaunch::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_QUICK_LAUNCHER_LIST, this);
    int letter = ListView_GetStringWidth(m_list.m_hWnd, L"W");
    m_list.InsertColumn(0, L"名前", LVCFMT_LEFT, letter * 32);
    m_list.InsertColumn(1, L"キー", LVCFMT_LEFT, letter * 4, 1);
    // The key column is displayed first, while the name stays column 0, the column that carries
    // the item image.
    int order[] = {1, 0};
    ListView_SetColumnOrderArray(m_list.m_hWnd, 2, order);
    if (m_images) {
        ImageList_SetBkColor(m_images, CLR_NONE);
        ListView_SetImageList(m_list.m_hWnd, m_images, LVSIL_SMALL);
    }
    for (size_t i = 0; i < m_names.size(); ++i) {
        int item = m_list.InsertItem(static_cast<int>(i), m_names[i].c_str(), static_cast<int>(i));
        m_list.SetItemText(item, 1, KeyLabel(static_cast<int>(i)));
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.SetTextBkColor(CLR_NONE);
    if (IsWindowsVistaOrLater())
        ::SetWindowTheme(m_list.m_hWnd, L"Explorer", nullptr);
    return TRUE;
}

BOOL CPageQLaunch::OnSetActive()
{
    if (m_pChosenPage)
        *m_pChosenPage = m_nPageIndex;
    return CPropertyPage::OnSetActive();
}

void CPageQLaunch::Pick(int index)
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->EndDialog(static_cast<int>(m_nFirstId) + index);
}

void CPageQLaunch::OnKeyDownList(NMHDR* header, LRESULT* result)
{
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    int index = ItemOfKey(key->wVKey, m_list.GetItemCount());
    if (index >= 0) {
        Pick(index);
        *result = 1;
    }
}

void CPageQLaunch::OnDblClkList(NMHDR*, LRESULT*)
{
    int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0)
        Pick(focused);
}

void CPageQLaunch::OnOK()
{
    // The list has a window only after OnInitDialog; without one there is no row to pick.
    int focused = m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_FOCUSED) : -1;
    if (focused >= 0 && focused < static_cast<int>(m_names.size()))
        Pick(focused);
}
