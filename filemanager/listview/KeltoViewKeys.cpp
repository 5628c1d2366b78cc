// The file list's keys: typed-prefix search, quick-key digits, display-mode keys, the
// control-letter cursor keys, the key-assignment tables, then the fixed cursor keys.
#include "KeltoView.h"

#include "AppProfile.h"
#include "CursorKeys.h"
#include "DlgSetQuickAccess.h"
#include "DocumentHost.h"
#include "KeyAssign.h"
#include "KeyState.h"
#include "LeftView.h"
#include "ListViewResource.h"
#include "ListViewServices.h"

#include <imm.h>

namespace {

// The digit of a main-row or keypad digit key, "0" counting as ten; 0 for other keys. Digit d
// leads to quick-key slot d - 1, with Ctrl to slot d + 9.
int DigitOfKey(UINT key)
{
    // Both branches give 1 to 9 for themselves and 10 for zero, so a result of 0 is free to mean
    // "not a digit".
    if (key >= '0' && key <= '9')
        return key == '0' ? 10 : static_cast<int>(key - '0');
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return key == VK_NUMPAD0 ? 10 : static_cast<int>(key - VK_NUMPAD0);
    return 0;
}

}  // namespace

void CKeltoView::OnCustomizeKeys()
{
    // The dialog's tables replace the application's on OK, so the next key uses them.
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        keys->Customize(this);
}

void CKeltoView::OnQuickAccess()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The dialog edits its own copy of the slots; they go back to the document only on OK, so
    // Cancel changes nothing.
    CDlgSetQuickAccess dialog(this);
    doc->LoadQuickKeys(dialog.m_slots);
    if (dialog.DoModal() == IDOK)
        doc->SaveQuickKeys(dialog.m_slots);
}

// Works on copies because TranslateDiamond takes its own types by reference. The caller's key and
// modifiers are written only when the key was translated, so on FALSE they are untouched.
BOOL CKeltoView::TranslateDiamondKey(UINT& key, BOOL& shift, BOOL& ctrl)
{
    unsigned k = key;
    bool s = shift != FALSE, c = ctrl != FALSE;
    if (!TranslateDiamond(k, s, c))
        return FALSE;
    key = k;
    shift = s;
    ctrl = c;
    return TRUE;
}

// The stages run in a fixed order and most end with a return, so an earlier stage hides a key from
// the later ones. Only keys that reach the end go through FinishCursorMove, which is the one place
// here that adopts a new cursor and page.
void CKeltoView::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // A key stops what plays and does nothing else.
    if (StopMediaOnInput())
        return;
    // In the web viewer a key of the view's own goes to the address box's navigation.
    if (m_webMode) {
        OnAddressOk();
        return;
    }
    if (m_toolTip)
        ::SendMessageW(m_toolTip, TTM_POP, 0, 0);
    // Typed search is asked before the digits, so while it is on it can claim a digit before the
    // quick keys see it.
    if (m_typedSearch && TypedSearchKey(key))
        return;

    BOOL shift = KeyHeld(VK_SHIFT);
    BOOL ctrl = KeyHeld(VK_CONTROL);
    // Key 3 alone goes to slot 2, Ctrl+3 to slot 12 and Ctrl+0 to slot 19. With both Shift and
    // Ctrl held no branch matches and the digit goes on to the stages below.
    if (int digit = DigitOfKey(key)) {
        if (!shift && !ctrl) {
            doc->GoToQuickKey(digit - 1);
            return;
        }
        if (ctrl && !shift) {
            doc->GoToQuickKey(digit + 9);
            return;
        }
        if (shift && !ctrl) {
            // Only main-row 1 to 5 and 9 choose a display mode, and only when entries are shown.
            // Other digits with Shift are still swallowed by the return below.
            if (ShownCount() > 0 && key >= '1' && key <= '9' && (key <= '5' || key == '9')) {
                m_displayMode = key == '9' ? 9 : static_cast<int>(key - '0');
                // Relayout must come first: it sets the entries per page that UpdatePages divides
                // by.
                Relayout();
                UpdatePages();
                Invalidate(TRUE);
            }
            return;
        }
    }

    // Rewrites key and modifiers in place, so everything from here on sees the translated key.
    if (m_diamondCursor)
        TranslateDiamondKey(key, shift, ctrl);

    // Action 1 swaps Home and Shift+Home. Action 2 turns Home into Ctrl+Home, Shift+Home into
    // plain Home and Ctrl+Shift+Home into Shift+Home.
    if (key == VK_HOME && m_homeKeyAction == 1 && !ctrl) {
        shift = !shift;
    } else if (key == VK_HOME && m_homeKeyAction == 2) {
        if (!shift) {
            ctrl = TRUE;
        } else {
            shift = !ctrl ? FALSE : TRUE;
            ctrl = FALSE;
        }
    }

    // The key-assignment tables come before the fixed keys.
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign(); keys && keys->TranslateKey(this, key, shift, ctrl))
        return;

    // Ctrl with an arrow moves the selection of an active folder tree.
    if (ctrl && key >= VK_LEFT && key <= VK_DOWN && doc->m_pLinkedTree && doc->m_pLinkedTree->IsTreeActive() &&
        doc->m_pLinkedTree->GetSafeHwnd()) {
        ::SendMessageW(doc->m_pLinkedTree->GetSafeHwnd(), WM_KEYDOWN, key, 0);
        return;
    }

    const INT64 count = ShownCount();
    // Compared with the count at the end, so that a toggled mark is repainted even when the cursor
    // stays put.
    const int marksBefore = doc->m_markedCount;
    const INT64 oldCursor = m_cursor;
    INT64 newCursor = m_cursor;
    INT64 newPage = m_page;

    switch (key) {
    case VK_BACK:
        m_returnToPrevious = TRUE;
        PostToMain(ID_GO_UP_FOLDER);
        return;
    case VK_RETURN:
        // With no entries there is nothing to open, so Enter then leads up a folder just as it
        // does on the parent entry.
        if (count == 0 || doc->IsParentEntry(static_cast<INT_PTR>(m_cursor))) {
            m_returnToPrevious = TRUE;
            PostToMain(ID_GO_UP_FOLDER);
        } else {
            OpenEntry(m_cursor, shift, ctrl);
        }
        return;
    case VK_ESCAPE:
        // Action 0 posts the exit choice, action 1 asks before exiting, and other values exit
        // without asking.
        if (m_escKeyAction == 0)
            PostToMain(ID_WINDOW_EXIT_CHOICE);
        else if (m_escKeyAction != 1 ||
                 AfxMessageBox(L"Kelto2008を終了しますか？", MB_YESNO | MB_ICONQUESTION) == IDYES)
            PostToMain(ID_APP_EXIT);
        return;
    case VK_DELETE:
        PostMessage(WM_COMMAND, ID_FILE_DELETE, 0);
        return;
    case VK_DIVIDE:
    case VK_OEM_2:
        PostMessage(WM_COMMAND, ID_GO_PATROL, 0);
        return;
    case VK_END:
        if (m_endKeyAction != 0) {
            PostToMain(ID_APP_EXIT);
            return;
        }
        break;
    case VK_SPACE:
        // Space marks the entry and steps down one; on the last entry the mark toggles but the
        // cursor stays.
        if (count > 0) {
            doc->ToggleItemMark(static_cast<INT_PTR>(m_cursor));
            if (m_cursor + 1 < count)
                newCursor = m_cursor + 1;
            newPage = FollowCursorPage(newCursor, m_page, m_entriesPerPage);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        // The mark toggles on the entry being left; the move itself happens below with the other
        // cursor keys.
        if (shift && count > 0)
            doc->ToggleItemMark(static_cast<INT_PTR>(m_cursor));
        break;
    default:
        break;
    }
    // Space has already set its target above. The other keys that get here are worked out on a
    // snapshot of the grid, so the view's own cursor and page stay unchanged until
    // FinishCursorMove.
    if (key != VK_SPACE && count > 0) {
        CursorGrid grid;
        grid.count = count;
        grid.cursor = m_cursor;
        grid.page = m_page;
        grid.rows = m_rowsPerColumn;
        grid.columns = m_columnsPerPage;
        grid.perPage = m_entriesPerPage;
        grid.pageChange = m_cursorPageChange != FALSE;
        grid.wrap = m_cursorWrapAround != FALSE;
        int64_t cursor = 0, page = 0;
        MoveCursorByKey(key, shift != FALSE, ctrl != FALSE, grid, cursor, page);
        newCursor = cursor;
        newPage = page;
    }
    FinishCursorMove(oldCursor, newCursor, newPage, doc->m_markedCount != marksBefore, key);
}

// Must run while m_page still holds the old page, since comparing it with newPage decides between
// drawing the whole page and redrawing single entries.
void CKeltoView::FinishCursorMove(INT64 oldCursor, INT64 newCursor, INT64 newPage, BOOL marksChanged, UINT key)
{
    CKeltoDoc* doc = GetDocument();
    // Pressing Shift or Ctrl alone also arrives as a key press; without this test the entry would
    // be spoken each time.
    const bool modifierKey = key == VK_SHIFT || key == VK_CONTROL;
    if (newCursor == oldCursor && !marksChanged && newPage == m_page) {
        doc->SetCursorIndex(static_cast<INT_PTR>(m_cursor));
        DocumentHost().InfoPaneUpdateFileInfo();
        if (!modifierKey)
            SpeakEntry(m_cursor);
        return;
    }
    m_cursor = newCursor;
    newPage = FollowCursorPage(m_cursor, newPage, m_entriesPerPage);
    if (newPage != m_page) {
        m_page = newPage;
        SyncScrollPos();
        DrawPage(m_page);
    } else {
        // After Shift with an arrow the toggled entry is the old one, so this redraw also shows
        // its new mark.
        if (oldCursor != m_cursor)
            RedrawEntry(oldCursor);
        RedrawEntry(m_cursor);
    }
    doc->SetCursorIndex(static_cast<INT_PTR>(m_cursor));
    DocumentHost().InfoPaneUpdateFileInfo();
    if (!modifierKey)
        SpeakEntry(m_cursor);
}

// Moves the cursor without speaking. UpdatePages derives the page from the new cursor, so the old
// page has to be remembered before that call. The index is taken as it is, without a range check.
void CKeltoView::SetCursor(INT64 index, BOOL notify, BOOL forceRedraw)
{
    INT64 oldCursor = m_cursor;
    INT64 oldPage = m_page;
    m_cursor = index;
    UpdatePages();
    if (forceRedraw || m_page != oldPage) {
        SyncScrollPos();
        DrawPage(m_page);
    } else {
        if (oldCursor != m_cursor)
            RedrawEntry(oldCursor);
        RedrawEntry(m_cursor);
    }
    if (notify) {
        GetDocument()->SetCursorIndex(static_cast<INT_PTR>(m_cursor));
        DocumentHost().InfoPaneUpdateFileInfo();
    }
}

// Returns FALSE and does nothing when the cursor is already there. Unlike SetCursor it takes the
// page from FollowCursorPage, always notifies the document and speaks the entry.
BOOL CKeltoView::MoveCursorTo(INT64 index)
{
    if (index == m_cursor)
        return FALSE;
    INT64 oldCursor = m_cursor;
    m_cursor = index;
    INT64 page = FollowCursorPage(m_cursor, m_page, m_entriesPerPage);
    if (page == m_page) {
        RedrawEntry(oldCursor);
        RedrawEntry(m_cursor);
    } else {
        m_page = page;
        SyncScrollPos();
        DrawPage(m_page);
    }
    GetDocument()->SetCursorIndex(static_cast<INT_PTR>(m_cursor));
    DocumentHost().InfoPaneUpdateFileInfo();
    SpeakEntry(m_cursor);
    return TRUE;
}

void CKeltoView::SpeakEntry(INT64 index)
{
    IDocumentHost& host = DocumentHost();
    int reader = host.GetActiveReaderKind();
    // The row is formatted with the current display mode's record, which is null until
    // ApplyDisplayMode has run; then nothing is spoken.
    if ((reader != 1 && reader != 2) || !m_currentRecord)
        return;
    CKeltoDoc* doc = GetDocument();
    wchar_t row[512] = {};
    if (doc->FormatItemRow(static_cast<INT_PTR>(index), row, 512, m_currentRecord->v, m_dateKind, nullptr) <= 0)
        return;
    CString text = row;
    if (doc->IsItemMarked(static_cast<INT_PTR>(index)))
        text = L"マーク " + text;
    host.Speak(text);
}

void CKeltoView::OnSetFocus(CWnd* old)
{
    CView::OnSetFocus(old);
    // Set before the redraw below, so that drawing already finds the new focus state.
    m_hasFocus = TRUE;
    // The web viewer's folder is the browser's business: no reload, no cursor drawn.
    if (ProfileInt(kSection, L"ReloadOnSetFocus", 0) && !m_webMode) {
        StopSound();
        CloseMediaWindow();
        PostToMain(ID_RELOAD);
    } else if (ShownCount() > 0 && !m_webMode && !m_mediaWindow) {
        RedrawEntry(m_cursor);
    }
    // A window without an input context gives null here; a context that was obtained must be
    // released again.
    if (HIMC context = ::ImmGetContext(m_hWnd)) {
        if (AfxGetApp() && AfxGetApp()->GetProfileInt(kParameterSection, L"ImeAutoDisable", 0) &&
            ::ImmGetOpenStatus(context))
            ::ImmSetOpenStatus(context, FALSE);
        ::ImmReleaseContext(m_hWnd, context);
    }
    // The palette is realized once per pending request, and the previous one is selected back
    // before the device context goes away.
    if (m_paletteRealizePending && m_backPalette) {
        CWindowDC dc(this);
        HPALETTE old = ::SelectPalette(dc, m_backPalette, FALSE);
        ::RealizePalette(dc);
        ::UpdateColors(dc);
        ::SelectPalette(dc, old, TRUE);
        m_paletteRealizePending = FALSE;
    }
}

void CKeltoView::OnKillFocus(CWnd* next)
{
    CView::OnKillFocus(next);
    // Cleared before the cursor entry is redrawn, mirroring OnSetFocus.
    m_hasFocus = FALSE;
    if (ShownCount() > 0 && !m_webMode && !m_mediaWindow)
        RedrawEntry(m_cursor);
}
