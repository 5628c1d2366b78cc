// The popup menu of a bar's hidden buttons: owner-drawn items, each the button's picture
// with its text beside it, in the system's menu font and colours, with the usual looks of
// the selected, disabled and checked states.
#pragma once
#include "Framework.h"

#include <vector>

class CChevronMenu : public CMenu {
public:
    CChevronMenu();
    ~CChevronMenu() override;

    // Appends an owner-drawn item. The bitmap (the button's picture on the menu colour)
    // stays the caller's and must outlive the menu; an item without one stays blank.
    BOOL AppendBitmapItem(UINT id, LPCWSTR text, CBitmap* bitmap);

    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    bool IsItemBitmap(ULONG_PTR data) const;

    CFont m_menuFont;
    // The bitmaps handed to the items: item data is drawn only when it is one of them.
    std::vector<CBitmap*> m_bitmaps;
};
