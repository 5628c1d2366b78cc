// The viewer's context menu on windows of this process, read while it is open: its items
// by the window's state, their rules, its default item and where it opens.
#include "PavixApp.h"
#include "PictureViewInputSupport.h"
#include "Readiness.h"
#include "SendToMenu.h"
#include "SendToTestSupport.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inputtest;

namespace {

// A copy of one menu item. The menu itself is gone once it closes, so the tests work on these
// copies.
struct MenuItem {
    std::wstring text;
    UINT id;
    bool enabled;
    bool popup;
};

// What was read from a menu while it was open. If no menu appeared, shown stays false and the list
// is empty. The window rectangle is in screen coordinates.
struct OpenMenu {
    std::vector<MenuItem> items;
    int defaultItem = -1;
    RECT window{};
    bool shown = false;
};

OpenMenu ReadMenu(HWND menuWindow)
{
    OpenMenu menu;
    menu.shown = true;
    ::GetWindowRect(menuWindow, &menu.window);
    // A popup menu is a window of its own; this message asks it for the menu handle it displays.
    HMENU h = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    const int count = ::GetMenuItemCount(h);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        // Filled anew for each item, because GetMenuItemInfoW overwrites cch with the length of
        // the text it found, and a reused value would cut the next one short.
        MENUITEMINFOW info{sizeof info, MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU};
        info.dwTypeData = text;
        info.cch = 128;
        ::GetMenuItemInfoW(h, i, TRUE, &info);
        // Separators are left out, so an index into items is not always the item's position in the
        // menu.
        if (info.fType & MFT_SEPARATOR)
            continue;
        menu.items.push_back({text, info.wID, !(info.fState & MFS_GRAYED), info.hSubMenu != nullptr});
    }
    // A position that counts separators, or -1 when there is no default item. It agrees with an
    // index into items only before the first separator.
    menu.defaultItem = static_cast<int>(::GetMenuDefaultItem(h, TRUE, 0));
    return menu;
}

std::vector<std::wstring> Texts(const OpenMenu& menu)
{
    std::vector<std::wstring> texts;
    for (const MenuItem& item : menu.items)
        texts.push_back(item.text);
    return texts;
}

// The text has to match in full, with its & mnemonic and any dots at the end.
bool Has(const OpenMenu& menu, const std::wstring& text)
{
    for (const MenuItem& item : menu.items)
        if (item.text == text)
            return true;
    return false;
}

struct PictureContextMenu : ViewerInput {
    void SetUp() override
    {
        // Emptied so that a picture the user happens to have copied does not bring the paste item
        // into the menu. If another window holds the clipboard, it stays as it is.
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    CPictureView* OpenFile(int width, int height)
    {
        path = folder.Path() + L"\\単色.bmp";
        EXPECT_TRUE(viewertest::WriteFileBytes(path, SolidPicture(width, height)));
        auto* view = new CPictureView;
        // Gives null when the picture does not open, so each test asserts the view before using
        // it.
        if (!view->OpenPicture(nullptr, path.c_str(), nullptr, 0, 0))
            return nullptr;
        Settle(view->m_hWnd);
        return view;
    }
    // The menu a message opens, read and closed; picture names a screenshot to save.
    static OpenMenu Open(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LPCWSTR picture = nullptr)
    {
        OpenMenu menu;
        // The send does not return while the menu is open, so the menu has to be read from the
        // callback. EndMenu there closes it and lets the send come back.
        ktest::RunWhenShown(
            ktest::MenuOfThisThread(),
            [&](HWND shown) {
                menu = ReadMenu(shown);
                if (picture)
                    SaveWindowPicture(shown, picture);
                ::EndMenu();
            },
            [&] { ::SendMessageW(window, message, wParam, lParam); });
        return menu;
    }
    static OpenMenu ContextMenu(CPictureView* view, LPCWSTR picture = nullptr)
    {
        // WM_CONTEXTMENU carries screen coordinates, so the client point (5, 5) is converted
        // before it is packed.
        POINT p{5, 5};
        ::ClientToScreen(view->m_hWnd, &p);
        return Open(view->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(p.x, p.y),
                    picture);
    }
    // The application that holds the shared Send-To menu.
    CPavixApp app;
    viewertest::TempFolder folder{L"右クリック"};
    std::wstring path;
};

TEST_F(PictureContextMenu, AFileAtItsOwnSizeOffersSendToAndOpeningInAnApplication)
{
    CPictureView* view = OpenFile(40, 30);
    ASSERT_NE(view, nullptr);
    const OpenMenu menu = ContextMenu(view, L"picture-context-menu");
    ASSERT_FALSE(menu.items.empty());
    EXPECT_EQ(menu.items[0].text, L"閉じる(&X)");
    EXPECT_EQ(menu.items[0].id, CPictureView::kCloseCommand);
    // The default is compared by position; the close item comes first, ahead of any separator, so
    // both ways of counting give 0.
    EXPECT_EQ(menu.defaultItem, 0);
    ASSERT_GE(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[1].text, L"送る(&T)");
    EXPECT_TRUE(menu.items[1].popup);
    EXPECT_TRUE(Has(menu, L"画像全体をコピー(&C)"));
    EXPECT_TRUE(Has(menu, L"名前を付けて保存(&A)"));
    EXPECT_TRUE(Has(menu, L"アプリケーションで開く(&E)"));
    EXPECT_FALSE(Has(menu, L"サイズ変更(&Z)..."));
    EXPECT_FALSE(Has(menu, L"貼り付け(&P)")) << "the clipboard holds no picture";
    EXPECT_FALSE(Has(menu, L"範囲選択(&R)")) << "no scroll bar";
    const std::vector<std::wstring> texts = Texts(menu);
    ASSERT_GE(texts.size(), 2u);
    // Counted from the end, since the number of items before these two changes with the window's
    // state.
    EXPECT_EQ(texts[texts.size() - 2], L"画像情報(&I)...");
    EXPECT_EQ(texts.back(), L"オプション(&O)");
    EXPECT_EQ(menu.items.back().id, CPictureView::kOptionsCommand);
    // The rules of the window's menu hold here too: copying, saving, information enabled.
    for (const MenuItem& item : menu.items)
        EXPECT_TRUE(item.enabled) << ktest::Narrow(item.text);
}

TEST_F(PictureContextMenu, ItemsFollowSelectionZoomBusyAndFullScreen)
{
    CPictureView* view = OpenFile(40, 30);
    ASSERT_NE(view, nullptr);
    // Any rectangle that is not empty counts as a selection. It is emptied again below, so the
    // zoom checks see a single changed state.
    view->m_picture.m_rcSelection = {2, 2, 10, 10};
    OpenMenu menu = ContextMenu(view);
    EXPECT_TRUE(Has(menu, L"選択範囲をコピー(&C)"));
    EXPECT_TRUE(Has(menu, L"選択範囲を保存(&A)"));
    EXPECT_FALSE(Has(menu, L"画像全体をコピー(&C)"));
    ::SetRectEmpty(&view->m_picture.m_rcSelection);

    view->ApplyZoom(200);
    Settle(view->m_hWnd);
    menu = ContextMenu(view);
    EXPECT_TRUE(Has(menu, L"サイズ変更(&Z)..."));
    EXPECT_TRUE(Has(menu, L"元の倍率に戻す(&R)"));
    EXPECT_FALSE(Has(menu, L"アプリケーションで開く(&E)"));
    // Back to 100 percent, since the zoom's own items would otherwise mix with the next checks.
    view->ApplyZoom(100);
    Settle(view->m_hWnd);

    view->m_bBusy = 1;
    menu = ContextMenu(view);
    // The whole list is compared here: while the window is busy, closing is the one item offered.
    EXPECT_EQ(Texts(menu), std::vector<std::wstring>{L"閉じる(&X)"});
    view->m_bBusy = 0;

    view->m_bFullScreen = 1;
    menu = ContextMenu(view);
    ASSERT_FALSE(menu.items.empty());
    // In full screen the way back to a window takes the first place, which the close item holds
    // otherwise.
    EXPECT_EQ(menu.items[0].text, L"ウィンドウ表示(&W)");
    EXPECT_EQ(menu.items[0].id, CPictureView::kFullScreenCommand);
    view->m_bFullScreen = 0;
}

TEST_F(PictureContextMenu, NoSendToWithoutAFileOfTheDisk)
{
    CPictureView* view = OpenFile(40, 30);
    ASSERT_NE(view, nullptr);
    // An archive member's path is only its name.
    view->m_strPath = L"メンバー.bmp";
    OpenMenu menu = ContextMenu(view);
    EXPECT_FALSE(Has(menu, L"送る(&T)"));
    // The menu still opens with its other items; the missing file on disk takes away Send-To
    // alone.
    EXPECT_TRUE(Has(menu, L"画像情報(&I)..."));
    // A picture without any path has to behave like the archive member.
    view->m_strPath = L"";
    menu = ContextMenu(view);
    EXPECT_FALSE(Has(menu, L"送る(&T)"));
}

TEST_F(PictureContextMenu, TheButtonsReleaseAndTheKeyOpenItTheKeyAtTheClientsCorner)
{
    CPictureView* view = OpenFile(40, 30);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // Unlike WM_CONTEXTMENU, the button message carries client coordinates, so (7, 9) is packed as
    // it is and converted for the comparison afterwards.
    OpenMenu menu = Open(window, WM_RBUTTONUP, 0, MAKELPARAM(7, 9));
    EXPECT_TRUE(menu.shown);
    POINT at{7, 9};
    ::ClientToScreen(window, &at);
    EXPECT_EQ(menu.window.left, at.x);
    EXPECT_EQ(menu.window.top, at.y);

    // The key's point (-1, -1) lies outside the client.
    menu = Open(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(-1, -1));
    POINT corner{0, 0};
    ::ClientToScreen(window, &corner);
    EXPECT_EQ(menu.window.left, corner.x);
    EXPECT_EQ(menu.window.top, corner.y);
}

TEST_F(PictureContextMenu, ARightClickDuringASlideShowEndsItWithoutAMenu)
{
    CPictureView* view = OpenFile(40, 30);
    ASSERT_NE(view, nullptr);
    view->m_nSlideShow = 1;
    bool shown = false;
    {
        // Not RunWhenShown, as no menu is expected. Should one open after all, the guard notes it
        // and closes it, so the send does not hang; the block ends the watch before the checks.
        ktest::WhenShown guard(ktest::MenuOfThisThread(), [&](HWND) {
            shown = true;
            ::EndMenu();
        });
        ::SendMessageW(view->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(-1, -1));
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(view->m_nSlideShow, 0);
    MSG posted{};
    // The command is posted and not sent, so it is still in the queue. Taking it out checks it and
    // keeps it from running later.
    EXPECT_TRUE(::PeekMessageW(&posted, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(posted.wParam, CPictureView::kFullScreenCommand);
}

TEST_F(PictureContextMenu, SendToHandsTheShownFileToTheChosenTargetAndCloses)
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring sendTo = sendtotest::SendToFolderPath();
    ::CreateDirectoryW(sendTo.c_str(), nullptr);
    const std::wstring item = sendTo + L"\\aa 画像の送り先.txt";
    ASSERT_TRUE(viewertest::WriteFileBytes(item, "target"));
    sendtotest::RecordingDropTarget recorder;
    // A global pointer to a local object, so it has to be cleared before the test returns.
    sendtotest::g_sendToRecorder = &recorder;
    // Puts the test's own functions in place of the real ones; the nulls at the end take them out
    // again, so later tests are not affected.
    SetSendToSeams(&sendtotest::SendToTestDriveType, &sendtotest::SendToTestNeverWritable,
                   &sendtotest::SendToTestRecorder);

    CPictureView* view = OpenFile(40, 30);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // The submenu is filled when it opens: read while the context menu is open.
    int items = 0;
    ktest::RunWhenShown(
        ktest::MenuOfThisThread(),
        [&](HWND shown) {
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(shown, MN_GETHMENU, 0, 0));
            HMENU popup = nullptr;
            // Stops at the first item that has a submenu, which is Send-To in this menu.
            for (int i = 0; !popup && i < ::GetMenuItemCount(menu); ++i)
                popup = ::GetSubMenu(menu, i);
            // Nobody moves the mouse over the item, so the message that Windows sends when a
            // submenu opens is sent by hand to have it filled.
            if (popup) {
                ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 2);
                items = ::GetMenuItemCount(popup);
            }
            ::EndMenu();
        },
        [&] { ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(-1, -1)); });
    EXPECT_GE(items, 1);
    ASSERT_NE(view->m_pSendToMenu, nullptr);
    EXPECT_EQ(view->m_pSendToMenu->m_hMenu, nullptr) << "the popup went with the context menu";

    // The first item: the shown file goes to its drop target, then the viewer closes.
    ::PostMessageW(window, WM_COMMAND, CPictureView::kSendToFirst, 0);
    // The command was only posted, so nothing happens until the queue is worked off.
    ktest::Pump();
    // The first command of the range, kSendToFirst, stands for target 0.
    EXPECT_EQ(recorder.index, 0);
    EXPECT_EQ(recorder.steps, L"enter over drop");
    ASSERT_EQ(recorder.files.size(), 1u);
    EXPECT_EQ(lstrcmpiW(recorder.files[0].c_str(), path.c_str()), 0) << ktest::Narrow(recorder.files[0]);
    // The drop is followed by closing, so the handle saved earlier no longer names a window and
    // the view must not be used from here on.
    EXPECT_FALSE(::IsWindow(window));

    SetSendToSeams(nullptr, nullptr, nullptr);
    sendtotest::g_sendToRecorder = nullptr;
    ::DeleteFileW(item.c_str());
    ::CoUninitialize();
}

}  // namespace
