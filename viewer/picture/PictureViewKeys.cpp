// The viewer's keyboard and the close paths. Every shortcut that names a command posts it
// to the window, so the command's enable rule decides for the keys as for the menus.
#include "DlgSelectFile.h"
#include "PictureHostCallbacks.h"
#include "PictureView.h"

#include <algorithm>

namespace {

// Turns keys, characters and double clicks into posted commands, picture steps, scrolling or
// closing. OnKeyDown takes navigation, editing and closing keys, and OnChar takes the
// single-character commands and ends a slide show. Closing either destroys the window at once or,
// during a load, sets m_bCloseWhenIdle, which CloseIfAsked honours once the load is over. The
// object can go with its window, so nothing may touch a member after a close.
void SystemBeep(UINT type)
{
    LogViewerEvent("beep");
    ::MessageBeep(type);
}

PictureViewBeepProc g_pictureViewBeep = SystemBeep;

// GetKeyState sets the top bit of a SHORT for a key that is down, which makes the value negative.
bool KeysHeld(int key)
{
    return ::GetKeyState(key) < 0;
}

}  // namespace

// Null brings back SystemBeep, so the pointer is never null and PictureViewBeep calls it
// unchecked. The previous procedure is returned for the caller to restore.
PictureViewBeepProc SetPictureViewBeep(PictureViewBeepProc beep)
{
    const PictureViewBeepProc previous = g_pictureViewBeep;
    g_pictureViewBeep = beep ? beep : SystemBeep;
    return previous;
}

void PictureViewBeep(UINT type)
{
    g_pictureViewBeep(type);
}

// Undoes one layer per call: the selection dialog first, then full screen, and the window itself
// only when neither is there. During a load it just beeps, unlike RequestClose, which remembers
// the wish.
void CPictureView::CloseAction()
{
    if (m_bBusy) {
        PictureViewBeep(0);
        return;
    }
    if (m_pSelectDialog) {
        m_pSelectDialog->DestroyWindow();
        return;
    }
    if (m_bFullScreen) {
        PostMessage(WM_COMMAND, kFullScreenCommand, 0);
        return;
    }
    DestroyWindow();
}

void CPictureView::RequestClose()
{
    if (m_bBusy || m_bDepthChanging) {
        LogViewerEvent("close waits for the load");
        m_bCloseWhenIdle = 1;
        m_picture.CancelLoad();
        return;
    }
    DestroyWindow();
}

// Call it after m_bBusy has been cleared, or it does nothing. A true result means the window was
// destroyed, so the caller must leave the object alone.
bool CPictureView::CloseIfAsked()
{
    if (!m_bCloseWhenIdle || m_bBusy || m_bDepthChanging)
        return false;
    // Cleared before DestroyWindow, because the member may no longer exist afterwards.
    m_bCloseWhenIdle = 0;
    LogViewerEvent("closed after the load");
    DestroyWindow();
    return true;
}

void CPictureView::EndSlideShow()
{
    m_nSlideShow = 0;
    StopTimer(kSlideTimer);
    PostMessage(WM_COMMAND, kFullScreenCommand, 0);
}

void CPictureView::OnCloseCommand()
{
    RequestClose();
}

void CPictureView::OnLButtonDblClk(UINT, CPoint)
{
    if (m_bFullScreen)
        PostMessage(WM_COMMAND, kFullScreenCommand, 0);
    else
        RequestClose();
}

void CPictureView::OnKeyDown(UINT key, UINT, UINT)
{
    // A slide show takes no keys at all.
    if (m_nSlideShow)
        return;
    if (key < VK_BACK || key > VK_F1) {
        Default();
        return;
    }
    const bool ctrl = KeysHeld(VK_CONTROL), shift = KeysHeld(VK_SHIFT);
    auto post = [this](UINT command) { PostMessage(WM_COMMAND, command, 0); };
    switch (key) {
    case VK_ESCAPE:
    // Returns instead of breaking, since Default below would use a window that may be gone.
    case VK_BACK: CloseAction(); return;
    case 'Q':
        if (!m_bBusy) {
            // The others first, by handle: each one leaves the list as it goes.
            std::vector<HWND> others;
            for (CPictureView* view : g_pictureViews)
                if (view != this && view->m_hWnd)
                    others.push_back(view->m_hWnd);
            // One that is loading closes when its load has returned.
            for (HWND other : others)
                for (CPictureView* view : g_pictureViews)
                    if (view->m_hWnd == other) {
                        // Closing can take the view out of g_pictureViews and spoil this loop's
                        // iterator, so the search ends here and starts afresh for the next handle.
                        view->RequestClose();
                        break;
                    }
        }
        // This window then follows the path of the Enter key: it closes, or with Shift held opens
        // the picture in the application. While busy the others were left alone, and CloseAction
        // only beeps.
        [[fallthrough]];
    case VK_RETURN:
        if (!shift)
            CloseAction();
        else if (!m_bBusy)
            OpenInApplication();
        return;
    case VK_TAB:
        if (ctrl && g_pictureViews.size() >= 2) {
            // Both directions wrap round: with views A, B and C, Ctrl+Tab goes from C to A, and
            // with Shift from A to C.
            const auto begin = g_pictureViews.begin(), end = g_pictureViews.end();
            if (!shift) {
                const auto at = std::find(begin, end, this);
                if (at != end)
                    (at + 1 == end ? *begin : *(at + 1))->SetFocus();
            } else {
                const auto at = std::find(g_pictureViews.rbegin(), g_pictureViews.rend(), this);
                if (at != g_pictureViews.rend())
                    (at + 1 == g_pictureViews.rend() ? *g_pictureViews.rbegin() : *(at + 1))->SetFocus();
            }
        }
        break;
    case VK_SPACE:
    case VK_NEXT:
    case VK_PRIOR:
        if (!m_bBusy && CanNavigate()) {
            if (m_pSelectDialog)
                m_pSelectDialog->Step(key != VK_PRIOR);
            else
                StepPicture(key);
            return;
        }
        break;
    case VK_HOME:
        if (!m_pSelectDialog && !m_bBusy && m_folderList.CountPictures(TRUE) > 0)
            post(kPictureListCommand);
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
        const int range = horizontal ? m_nScrollRangeX : m_nScrollRangeY;
        const bool host = GetPictureHostCallbacks().navigate != nullptr;
        const bool archive = m_archiveMembers.GetSize() > 0;
        // The folder is scanned only when it is asked: a host's list or an archive's members
        // decide first, and a scan of a big folder reads the start of every file in it.
        auto folder = [this] { return m_folderList.CountPictures(TRUE) > 0; };
        // Arrows scroll when their axis has a range and either Shift is held or there is nothing
        // to step to. In a folder with pictures, Right on a wide picture steps and Shift+Right
        // scrolls. This comes before the busy test, so scrolling works during a load. folder()
        // stands last so that it is asked only when the rest has not decided.
        if (range != 0 && (shift || (!host && !archive && !folder()))) {
            ScrollByKey(key);
            break;
        }
        if (m_bBusy)
            break;
        // An archive's members alone do not make Left and Right step; Up and Down do count them.
        if (horizontal) {
            if (host || folder()) {
                StepPicture(key);
                return;
            }
        } else if (host || archive || folder()) {
            if (m_pSelectDialog)
                m_pSelectDialog->Step(key == VK_DOWN);
            else
                StepPicture(key);
            return;
        }
        break;
    }
    case VK_INSERT:
    case 'C':
        if (ctrl)
            post(kCopyCommand);
        break;
    case 'D':
    case 'U':
        if (m_picture.m_hMediaWnd)
            m_picture.SetMediaSpeed(key == 'U');
        break;
    case 'M':
        if (ctrl)
            ShowWindow(SW_MINIMIZE);
        break;
    case 'P':
        if (ctrl && !IsAnimated() && m_picture.m_nLoadResult)
            post(kPrintCommand);
        break;
    case 'S':
        // Saving needs Ctrl and a loaded picture that is not animated; every other press of S asks
        // for a resize.
        post(ctrl && !IsAnimated() && m_picture.m_nLoadResult ? kSaveAsCommand : kResizeCommand);
        break;
    case 'V':
        if (ctrl)
            post(kPasteCommand);
        break;
    case VK_F1: post(kHelpIndexCommand); break;
    default: break;
    }
    Default();
}

void CPictureView::OnChar(UINT ch, UINT, UINT)
{
    // The character that ends the show is used up by it. Escape arrives here too, as character 27,
    // after OnKeyDown has ignored the key.
    if (m_nSlideShow) {
        EndSlideShow();
        return;
    }
    if (m_bBusy)
        return;
    struct CharCommand {
        wchar_t ch;
        UINT command;
    };
    // Q, C, D, U, M, P, S and V are handled in OnKeyDown and must stay out of this table, or one
    // press would act twice.
    static constexpr CharCommand kCharCommands[] = {
        {L'1', kDepth1Command},        {L'4', kDepth4Command},         {L'8', kDepth8Command},
        {L':', kRotateRightCommand},   {L'R', kRotateRightCommand},    {L';', kRotateLeftCommand},
        {L'L', kRotateLeftCommand},    {L'A', kZoomToWindowCommand},   {L'F', kFitWindowCommand},
        {L'G', kGreyCommand},          {L'H', kSlideShowCommand},      {L'I', kInfoCommand},
        {L'N', kNegativeCommand},      {L'O', kZoom100Command},        {L'W', kFullScreenCommand},
        {L'X', kFlipHorizontalCommand}, {L'Y', kFlipVerticalCommand},  {L'[', kZoomOutCommand},
        {L']', kZoomInCommand},
    };
    // Letters in either case.
    const wchar_t c = ch >= L'a' && ch <= L'z' ? static_cast<wchar_t>(ch - L'a' + L'A') : static_cast<wchar_t>(ch);
    for (const CharCommand& entry : kCharCommands)
        if (entry.ch == c) {
            PostMessage(WM_COMMAND, entry.command, 0);
            return;
        }
}
