// The customisation sheet's page "詳細": many small options as one tree of groups, check
// items and radio groups, toggled by mouse or Space. Most items are read from and written
// to the profile by the page itself; the owner-held ones travel in its record.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"

#include <vector>

class CPageCustDetail : public CCustomizePage<CustomizeDetailValues> {
public:
    // Item images: check boxes and radio buttons off and on; the rest are group icons.
    enum Image { kCheckOff = 0, kCheckOn = 1, kRadioOff = 2, kRadioOn = 3 };

    CPageCustDetail(CustomizeDetailValues& values, int pageNumber, int* lastActivePage);
    ~CPageCustDetail() override;

    BOOL OnInitDialog() override;
    // Hands the owner-held items to the record and writes the others to the profile.
    void OnOK() override;

    // Flips a check item or turns a radio item on (its siblings off); groups and a radio
    // that is on stay. The copy counter's rules follow. TRUE when something changed.
    BOOL ToggleItem(HTREEITEM item);
    // The state the screen reader says of an item ("有効 ", "無効 ", "選択 ", "非選択 "; a
    // group says nothing).
    CString StateText(HTREEITEM item) const;

    CTreeCtrl m_tree;

protected:
    int ImageOf(HTREEITEM item) const;
    void SetImage(HTREEITEM item, int image);
    // A check item: 1 when on. A radio group: the position of its child that is on, or -1.
    int ShownValue(size_t entry) const;
    void ShowValue(size_t entry, int value);
    // The entry of the table with this profile value.
    size_t EntryOf(LPCWSTR key) const;
    void BuildImages();
    void FillTree();
    void OnClickTree(NMHDR* header, LRESULT* result);
    void OnKeyDownTree(NMHDR* header, LRESULT* result);
    void OnSelChangedTree(NMHDR* header, LRESULT* result);

    // Per table entry: its tree item (a radio group's group item) and its value as read.
    std::vector<HTREEITEM> m_items;
    std::vector<int> m_readValues;
    HIMAGELIST m_images = nullptr;

    DECLARE_MESSAGE_MAP()
};
