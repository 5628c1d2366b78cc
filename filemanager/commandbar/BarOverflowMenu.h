// The overflow menu of a rebar band whose tool bar is too short for its buttons: the
// buttons from the last visible one on, as chevron-menu items with their images.
#pragma once
#include "Framework.h"

#include "ChevronMenu.h"

#include <memory>
#include <vector>

class COverflowMenu {
public:
    COverflowMenu() = default;
    ~COverflowMenu();
    COverflowMenu(const COverflowMenu&) = delete;
    COverflowMenu& operator=(const COverflowMenu&) = delete;

    // The text that a bar gives for a button (drive and launch bars); FALSE: none.
    using ItemTextFn = BOOL (*)(void* context, UINT id, CString& text);

    // Fills the menu from the band of the chevron; FALSE (and nothing made) when the sender
    // is not a rebar of ours or the band's child not one of our tool bars.
    BOOL Build(const NMREBARCHEVRON* chevron, ItemTextFn itemText = nullptr, void* context = nullptr);
    // Opens the built menu below the chevron with the frame as owner; the chosen command
    // reaches the frame as a command.
    BOOL Track(const NMREBARCHEVRON* chevron, CWnd* frame);
    // The index of the first button that goes into the menu, or -1.
    int FirstListedButton() const { return m_firstButton; }
    CChevronMenu& Menu() { return m_menu; }

    // Shows the overflow menu of a chevron; FALSE when the framework should handle it.
    static BOOL ShowFor(const NMREBARCHEVRON* chevron, CWnd* frame, ItemTextFn itemText = nullptr,
                        void* context = nullptr);

private:
    CChevronMenu m_menu;
    std::vector<std::unique_ptr<CBitmap>> m_bitmaps;  // the items' pictures
    int m_firstButton = -1;
};
