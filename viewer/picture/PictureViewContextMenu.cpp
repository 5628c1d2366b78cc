// The viewer's context menu, built afresh by the window's state each time, and Send To.
#include "PavixApp.h"
#include "PictureHostCallbacks.h"
#include "PictureView.h"
#include "SendToMenu.h"

namespace {

// Send To hands over a file of the disk: an archive member's or a pasted picture's path
// names none.
bool IsExistingFile(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void CPictureView::OnContextMenu(CWnd*, CPoint point)
{
    if (m_nSlideShow) {
        EndSlideShow();
        return;
    }
    const bool selection = !::IsRectEmpty(&m_picture.m_rcSelection);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    auto add = [&](UINT id, LPCWSTR text) { menu.AppendMenu(MF_STRING, id, text); };
    auto separator = [&] { menu.AppendMenu(MF_SEPARATOR); };
    if (m_bFullScreen)
        add(kFullScreenCommand, L"ウィンドウ表示(&W)");
    else
        add(kCloseCommand, L"閉じる(&X)");
    // Stays null while the window is busy, the path names no file or no popup could be made; the
    // clean-up after tracking goes by it.
    HMENU sendTo = nullptr;
    if (!m_bBusy) {
        separator();
        if (IsExistingFile(m_strPath)) {
            // Fetched from the application once and kept; under another application class the cast
            // gives null and the submenu is left out.
            if (!m_pSendToMenu)
                if (auto* app = dynamic_cast<CPavixApp*>(AfxGetApp()))
                    m_pSendToMenu = app->GetSendToMenu();
            if (m_pSendToMenu && (sendTo = ::CreatePopupMenu()) != nullptr) {
                m_pSendToMenu->Attach(sendTo);
                m_pSendToMenu->Prepare(this, kSendToFirst, kSendToLast);
                // Appending hands the popup to the menu, whose DestroyMenu destroys it as well.
                menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sendTo), L"送る(&T)");
                separator();
            }
        }
        if (!IsAnimated() && m_picture.m_nLoadResult) {
            add(kCopyCommand, selection ? L"選択範囲をコピー(&C)" : L"画像全体をコピー(&C)");
            if (::IsClipboardFormatAvailable(CF_DIB))
                add(kPasteCommand, L"貼り付け(&P)");
            separator();
            add(kSaveAsCommand, selection ? L"選択範囲を保存(&A)" : L"名前を付けて保存(&A)");
            // At 50 percent the menu offers resizing and the way back to 100; at 100 it offers
            // opening in an application instead.
            if (m_picture.GetZoom() != 100) {
                separator();
                add(kResizeCommand, L"サイズ変更(&Z)...");
                add(kZoom100Command, L"元の倍率に戻す(&R)");
            } else {
                add(kOpenInAppCommand, L"アプリケーションで開く(&E)");
            }
            separator();
        }
        if (m_bHScroll || m_bVScroll) {
            add(kDragSelectCommand, L"範囲選択(&R)");
            add(kDragScrollCommand, L"スクロール(&S)");
            separator();
        }
        // A host that navigates ends the test early, so CountPictures(TRUE) reads no folder just
        // to open the menu.
        if (GetPictureHostCallbacks().navigate || m_folderList.CountPictures(TRUE) > 0) {
            add(kNextCommand, L"次の画像(&N)");
            add(kPreviousCommand, L"前の画像(&P)");
            separator();
        }
        add(kInfoCommand, L"画像情報(&I)...");
        add(kOptionsCommand, L"オプション(&O)");
    }
    // Position 0 is the first item added, so the default is leaving full screen or, in a normal
    // window, closing.
    menu.SetDefaultItem(0, TRUE);

    // The context-menu key's point (-1, -1) lies outside: the client's top-left corner.
    RECT client{};
    GetClientRect(&client);
    POINT inside = point;
    ScreenToClient(&inside);
    if (!::PtInRect(&client, inside)) {
        POINT corner{0, 0};
        ClientToScreen(&corner);
        point = CPoint(corner.x, corner.y);
    }
    // The choice is posted as WM_COMMAND, so OnSendTo runs after the popup is gone and needs only
    // the id and m_pSendToMenu.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    // The shared object stays; its popup goes with the menu.
    if (sendTo && m_pSendToMenu && m_pSendToMenu->m_hMenu == sendTo)
        m_pSendToMenu->Detach();
    menu.DestroyMenu();
}

void CPictureView::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    // The entries are rebuilt only as the Send To popup itself opens; the test for a handle keeps
    // a detached object from matching.
    if (m_pSendToMenu && popup && m_pSendToMenu->m_hMenu && popup->m_hMenu == m_pSendToMenu->m_hMenu)
        m_pSendToMenu->Rebuild();
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CPictureView::OnSendTo(UINT id)
{
    // The file is looked for again, since it may have gone after the menu was built.
    if (!m_pSendToMenu || !IsExistingFile(m_strPath))
        return;
    CStringArray paths;
    paths.Add(m_strPath);
    m_pSendToMenu->SendFileTo(id, paths);
    // Posted rather than called, so this handler returns before the close command can destroy the
    // window and free the object.
    PostMessage(WM_COMMAND, kCloseCommand, 0);
}
