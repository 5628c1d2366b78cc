// The viewer's commands that ask through its dialogs, sent to a real viewer window as its
// menu sends them.
#include "DialogTestSupport.h"
#include "DisplayAreas.h"
#include "DlgSelectFile.h"
#include "PictureHostCallbacks.h"
#include "WindowSearch.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

// The three keys lie below kTestKey, and the tests use them both to prepare settings before a
// command and to read what it stored.
const std::wstring kDialogsGraphicsKey = std::wstring(picturetest::kTestKey) + L"\\Graphics";
const std::wstring kDialogsRecentKey = std::wstring(picturetest::kTestKey) + L"\\Recent List";
const std::wstring kDialogsSlideKey = std::wstring(picturetest::kTestKey) + L"\\SlideShow";

using PictureViewDialogs = ViewerOnFolder;

TEST_F(PictureViewDialogs, ResizeShowsTheNewSizeAtFullScaleAndStoresTheInterpolation)
{
    // 8 matches none of the choices, and it must be written before the command, as the dialog
    // picks its choice while it opens.
    WriteRegistryNumber(kDialogsGraphicsKey, L"ResizeInterpolation", 8);
    bool fastChosen = false;
    std::wstring width, height;
    // The lambda runs while the dialog is open. What it reads goes into locals, because the
    // controls no longer exist once the command has returned.
    CommandWithDialog(CPictureView::kResizeCommand, [&](HWND d) {
        fastChosen = ::IsDlgButtonChecked(d, IDC_RESIZE_FAST) == BST_CHECKED;
        width = ItemText(d, IDC_RESIZE_WIDTH);
        height = ItemText(d, IDC_RESIZE_HEIGHT);
        ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"50");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(fastChosen) << "a stored value outside the table shows the fast choice";
    EXPECT_EQ(width, L"100");
    EXPECT_EQ(height, L"80");
    EXPECT_EQ(view->m_picture.m_nWidth, 50);
    // Only the width was typed. The height followed in proportion: 80 * 50 / 100 = 40.
    EXPECT_EQ(view->m_picture.m_nHeight, 40);
    EXPECT_EQ(Title(), L"Pavix2008 - a.bmp (50x40)");
    // OK stored the choice that was shown, so the 8 has given way to 2.
    EXPECT_EQ(ReadRegistryNumber(kDialogsGraphicsKey, L"ResizeInterpolation"), 2u);

    // Cancel changes neither the picture nor the setting.
    CommandWithDialog(CPictureView::kResizeCommand, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"20");
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(view->m_picture.m_nWidth, 50);
    EXPECT_EQ(ReadRegistryNumber(kDialogsGraphicsKey, L"ResizeInterpolation"), 2u);
}

TEST_F(PictureViewDialogs, AResizeThatCannotBeDoneIsToldAndKeepsThePicture)
{
    // Too large for a picture: the dialog's question answered Yes, then the resize fails.
    for (const wchar_t* interpolation : {L"4", L"0"}) {
        // The digit minus L'0' gives the number to store, 4 or 0, while the string itself names
        // the round in a failure message.
        WriteRegistryNumber(kDialogsGraphicsKey, L"ResizeInterpolation", interpolation[0] - L'0');
        // The answers are used in order: Yes to the question about the size, then OK to the
        // message that the resize failed. At 24 bits a pixel, 40000 x 40000 would need
        // 4,800,000,000 bytes, more than 32 bits can count.
        CMessageBoxAnswers answers({IDYES, IDOK});
        CommandWithDialog(CPictureView::kResizeCommand, [&](HWND d) {
            ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"40000");
            ::SetDlgItemTextW(d, IDC_RESIZE_HEIGHT, L"40000");
            ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        });
        // Must hold before the second message is read from index 1.
        ASSERT_EQ(answers.GetCount(), 2u) << interpolation;
        EXPECT_NE(std::wstring(answers.GetShown()[1].text).find(L"変更できませんでした"), std::wstring::npos);
        // The second round starts from this picture, so a failed resize has to leave size and
        // title as they were.
        EXPECT_EQ(view->m_picture.m_nWidth, 100);
        EXPECT_EQ(view->m_picture.m_nHeight, 80);
        EXPECT_EQ(Title(), L"Pavix2008 - a.bmp (100x80)");
    }
}

TEST_F(PictureViewDialogs, AResizeWhoseDisplayCannotBePreparedSaysSoAndFitsTheWindowToTheNewPicture)
{
    // A palette screen whose median cut stops at once: the new pixels are in place, their
    // reduction for the screen is not.
    SetScreenDepthOverride(8);
    view->m_picture.SetReductionOptions(kReduceMedianCut, 256, 0, 1);
    // Set before the command, so the reduction finds itself cancelled as soon as it starts, while
    // the resize itself goes through.
    view->m_picture.m_bLoadCancelled = 1;
    CMessageBoxAnswers answers;
    CommandWithDialog(CPictureView::kResizeCommand, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"50");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // The depth override outlives the viewer, so it is taken back before the first ASSERT could
    // leave the test.
    SetScreenDepthOverride(0);
    view->m_picture.m_bLoadCancelled = 0;
    ASSERT_EQ(answers.GetCount(), 1u);
    const std::wstring told = static_cast<LPCWSTR>(answers.GetShown()[0].text);
    // Position 0 means that the message begins with the new size, so the user learns that the
    // picture did change.
    EXPECT_EQ(told.find(L"50 x 40 に変更しましたが"), 0u) << ktest::Narrow(told);
    EXPECT_EQ(view->m_picture.m_nWidth, 50);
    EXPECT_EQ(view->m_picture.m_nZoom, 100);
    EXPECT_EQ(Title(), L"Pavix2008 - a.bmp (50x40)");
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 40);
}

TEST_F(PictureViewDialogs, ResizeAtHalfSizeAsksForTheShownSizeAndShowsTheResultAtFullSize)
{
    // The second fixed zoom is 50 percent, which shows the 100x80 picture as 50x40.
    Command(CPictureView::kFixedZoomFirst + 1);
    ASSERT_EQ(view->m_picture.GetZoom(), 50);
    std::wstring width, height;
    CommandWithDialog(CPictureView::kResizeCommand, [&](HWND d) {
        width = ItemText(d, IDC_RESIZE_WIDTH);
        height = ItemText(d, IDC_RESIZE_HEIGHT);
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(width, L"50");
    EXPECT_EQ(height, L"40");
    // OK without typing makes the shown size the real one. The zoom has to return to 100 with it;
    // staying at 50 would show the new picture at 25x20.
    EXPECT_EQ(view->m_picture.m_nWidth, 50);
    EXPECT_EQ(view->m_picture.m_nZoom, 100);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 40);
}

// Does nothing, as the tests need just its presence: a navigate callback that is set tells the
// viewer that the host has the list of pictures.
int __cdecl DialogsHostNavigate(void*, int, PavixCallbackData*)
{
    return 0;
}

TEST_F(PictureViewDialogs, TheFileMenuReadsTheFolderOnlyWhenTheHostGivesNoPictures)
{
    HMENU file = ::GetSubMenu(::GetMenu(window), 0);
    ASSERT_NE(file, nullptr);
    // Sends the message that Windows sends before a menu drops down, so the viewer updates its
    // items without showing the menu. For a missing item GetMenuState returns all bits set, which
    // reads as grayed here and so fails the test too.
    auto listEnabled = [&] {
        ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        return !(::GetMenuState(file, CPictureView::kPictureListCommand, MF_BYCOMMAND) & MF_GRAYED);
    };
    {
        // The host's list gives the pictures, as it does for the arrow keys: the menu reads
        // nothing, and the picture list reads the folder once it is chosen.
        GetPictureHostCallbacks().navigate = DialogsHostNavigate;
        EXPECT_TRUE(listEnabled());
        // -1 means that the folder has not been read, which differs from a folder read and found
        // empty.
        EXPECT_EQ(view->m_folderList.CountPictures(FALSE), -1) << "the folder was read";
        Command(CPictureView::kPictureListCommand);
        // The callbacks are shared by the process. This one goes before the ASSERT below, and the
        // second viewer needs it gone.
        GetPictureHostCallbacks().navigate = nullptr;
        // The list is a modeless dialog: the command has returned while the dialog is still open,
        // and the viewer keeps its pointer.
        ASSERT_NE(view->m_pSelectDialog, nullptr);
        EXPECT_EQ(view->m_folderList.CountPictures(FALSE), 3);
        view->m_pSelectDialog->DestroyWindow();
        ktest::Pump();
        // Once the dialog is destroyed and the messages are pumped, the viewer must have dropped
        // its pointer, or it would refer to a window that is gone.
        ASSERT_EQ(view->m_pSelectDialog, nullptr);
    }
    // Without the host the folder is the source: read when the menu opens.
    CPictureView* alone = new CPictureView;
    // A fresh viewer is needed, since the first has read its folder by now and could not show that
    // opening the menu does so.
    HWND second = alone->OpenPicture(nullptr, (folder / L"b.bmp").c_str(), nullptr, 0, 0);
    ASSERT_NE(second, nullptr);
    HMENU secondFile = ::GetSubMenu(::GetMenu(second), 0);
    ::SendMessageW(second, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(secondFile), 0);
    EXPECT_FALSE(::GetMenuState(secondFile, CPictureView::kPictureListCommand, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(alone->m_folderList.CountPictures(FALSE), 3);
    ::DestroyWindow(second);
}

TEST_F(PictureViewDialogs, ATypedZoomScalesTheWindow)
{
    std::wstring shown;
    CommandWithDialog(CPictureView::kTypedZoomCommand, [&](HWND d) {
        shown = ItemText(d, IDC_SCALE_PERCENT);
        ::SetDlgItemTextW(d, IDC_SCALE_PERCENT, L"200");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // The dialog starts from the current zoom.
    EXPECT_EQ(shown, L"100");
    EXPECT_EQ(view->m_picture.GetZoom(), 200);
    RECT client{};
    ::GetClientRect(window, &client);
    // 80 rows at 200 percent make 160.
    EXPECT_EQ(client.bottom, 160);
}

TEST_F(PictureViewDialogs, TheSlideShowIntervalIsAskedInSecondsAndStoredInMilliseconds)
{
    WriteRegistryNumber(kDialogsSlideKey, L"Interval", 2500);
    std::wstring shown;
    CommandWithDialog(CPictureView::kSlideShowCommand, [&](HWND d) {
        shown = ItemText(d, IDC_SLIDE_SECONDS);
        ::SetDlgItemTextW(d, IDC_SLIDE_SECONDS, L"1.25");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // 2500 ms are shown as 2.5 without trailing zeros, and the typed 1.25 is stored as 1250, so
    // fractions of a second survive both ways.
    EXPECT_EQ(shown, L"2.5");
    EXPECT_EQ(view->m_nSlideInterval, 1250u);
    EXPECT_EQ(ReadRegistryNumber(kDialogsSlideKey, L"Interval"), 1250u);
}

// Width in the high 16 bits and height in the low 16, as the registry values hold them: 640 x 480
// gives 640 * 65536 + 480 = 41943520. A height above 65535 would run into the width.
DWORD PackedSize(int width, int height)
{
    return static_cast<DWORD>(width) * 65536 + static_cast<DWORD>(height);
}

TEST_F(PictureViewDialogs, TheSelectionSizeSelectsFromTheCornerAndRemembersTheLastTwoSizes)
{
    // The command works in this drag mode; the default one refuses it, as the last test shows.
    view->m_nLeftDragMode = 0;
    // One choice with both registry values before and after it. A new 300x200 moves the old first
    // size, 200x100, to second place. Choosing the size that is already first moves nothing. When
    // both places hold the chosen size, the second is cleared to 0, so no size is listed twice.
    struct Step {
        const wchar_t *width, *height;
        DWORD size1Before, size2Before;
        DWORD size1, size2;
    } steps[] = {
        // A preset becomes the first size and leaves the second.
        {L"640", L"480", 0, 7, PackedSize(640, 480), 7},
        {L"300", L"200", PackedSize(200, 100), 0, PackedSize(300, 200), PackedSize(200, 100)},
        {L"300", L"200", PackedSize(300, 200), PackedSize(200, 100), PackedSize(300, 200), PackedSize(200, 100)},
        {L"300", L"200", PackedSize(300, 200), PackedSize(300, 200), PackedSize(300, 200), 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(ktest::Narrow(s.width) + " x " + ktest::Narrow(s.height));
        // Both values are written anew for each step, so no step depends on what the one before it
        // stored.
        WriteRegistryNumber(kDialogsRecentKey, L"Size1", s.size1Before);
        WriteRegistryNumber(kDialogsRecentKey, L"Size2", s.size2Before);
        CommandWithDialog(CPictureView::kSelectionSizeCommand, [&](HWND d) {
            ::SetDlgItemTextW(d, IDC_SELSIZE_WIDTH, s.width);
            ::SetDlgItemTextW(d, IDC_SELSIZE_HEIGHT, s.height);
            ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(ReadRegistryNumber(kDialogsRecentKey, L"Size1"), s.size1);
        EXPECT_EQ(ReadRegistryNumber(kDialogsRecentKey, L"Size2"), s.size2);
        // Kept inside the 100 × 80 picture where the window shows it (centred in a client
        // wider than the picture).
        const RECT& selection = view->m_picture.m_rcSelection;
        const RECT& shown = view->m_picture.m_rcShown;
        // Rules out that the two rectangles are equal merely because both are empty. Each size
        // asked for is larger than 100x80, so the selection is cut down to the whole shown
        // picture.
        EXPECT_EQ(shown.right - shown.left, 100);
        EXPECT_TRUE(::EqualRect(&selection, &shown));
    }
}

TEST_F(PictureViewDialogs, TheSelectionSizeWaitsForTheRangeSelectMode)
{
    // The default drag mode scrolls: the command is refused and no dialog opens.
    WriteRegistryNumber(kDialogsRecentKey, L"Size1", 5);
    // Sent without a dialog handler, as none should open. The 5 is a marker that an accepted size
    // would have replaced.
    Command(CPictureView::kSelectionSizeCommand);
    EXPECT_EQ(ReadRegistryNumber(kDialogsRecentKey, L"Size1"), 5u);
}

}  // namespace
