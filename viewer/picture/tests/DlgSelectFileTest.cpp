// The picture list beside a real viewer on a folder of pictures: keys, steps, clicks, its
// place kept across openings and its end.
#include "DialogTestSupport.h"
#include "DlgSelectFile.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

const std::wstring kSelectFileKey = std::wstring(picturetest::kTestKey) + L"\\Picture Select";

// Holds Shift down for this thread's key state while it lives.
class SelectFileShiftHeld {
public:
    SelectFileShiftHeld()
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::copy(std::begin(m_saved), std::end(m_saved), state);
        state[VK_SHIFT] = 0x80;
        ::SetKeyboardState(state);
    }
    ~SelectFileShiftHeld() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

struct DlgSelectFileTest : ViewerOnFolder {
    CDlgSelectFile* Open()
    {
        Command(CPictureView::kPictureListCommand);
        return view->m_pSelectDialog;
    }
    static HWND ListOf(CDlgSelectFile* dialog) { return ::GetDlgItem(dialog->m_hWnd, IDC_SELECT_FILE_LIST); }
    static int Line(CDlgSelectFile* dialog)
    {
        return static_cast<int>(::SendMessageW(ListOf(dialog), LB_GETCURSEL, 0, 0));
    }
    static void Key(CDlgSelectFile* dialog, UINT key) { ::SendMessageW(ListOf(dialog), WM_KEYDOWN, key, 0); }
};

TEST_F(DlgSelectFileTest, ListsTheFolderAndShowsTheLineChosenByKeysAndSteps)
{
    CDlgSelectFile* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND list = ListOf(dialog);
    EXPECT_TRUE(::IsWindowVisible(dialog->m_hWnd));
    EXPECT_TRUE(::GetWindowLongPtrW(dialog->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(WindowText(dialog->m_hWnd), L"画像の選択");
    ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    wchar_t name[32] = {};
    ::SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(name));
    EXPECT_STREQ(name, L"c.bmp");
    EXPECT_EQ(Line(dialog), 0);
    // The viewer counts the folder in its title while the list is open.
    EXPECT_EQ(Title(), L"Pavix2008 - a.bmp (100x80) 1/3");
    SaveDialogPicture(dialog->m_hWnd, L"picture-select-file");

    // A second opening while it is open does nothing.
    EXPECT_EQ(Open(), dialog);

    // Steps go one line, no wrap-around.
    dialog->Step(FALSE);
    EXPECT_EQ(Line(dialog), 0);
    dialog->Step(TRUE);
    dialog->Step(TRUE);
    EXPECT_EQ(Line(dialog), 2);
    EXPECT_EQ(Title(), L"Pavix2008 - c.bmp (30x20) 3/3");
    dialog->Step(TRUE);
    EXPECT_EQ(Line(dialog), 2);

    // Down on the last line does nothing; with Shift it goes round to the first.
    Key(dialog, VK_DOWN);
    EXPECT_EQ(Line(dialog), 2);
    EXPECT_EQ(view->m_folderList.m_nCurrent, 2);
    {
        SelectFileShiftHeld shift;
        Key(dialog, VK_DOWN);
        EXPECT_EQ(Line(dialog), 0);
        EXPECT_EQ(Title(), L"Pavix2008 - a.bmp (100x80) 1/3");
        Key(dialog, VK_UP);
        EXPECT_EQ(Line(dialog), 2);
        EXPECT_EQ(view->m_folderList.m_nCurrent, 2);
    }
    // Without Shift the list moves as usual and reports the change.
    Key(dialog, VK_UP);
    EXPECT_EQ(Line(dialog), 1);
    EXPECT_EQ(Title(), L"Pavix2008 - b.bmp (60x40) 2/3");

    // Esc closes the list only.
    Key(dialog, VK_ESCAPE);
    EXPECT_EQ(view->m_pSelectDialog, nullptr);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(list));
}

TEST_F(DlgSelectFileTest, AClickShowsTheLineAndADoubleClickCloses)
{
    CDlgSelectFile* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND list = ListOf(dialog);
    ::SendMessageW(list, LB_SETCURSEL, 1, 0);
    ::SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SELECT_FILE_LIST, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(view->m_folderList.m_nCurrent, 1);
    EXPECT_EQ(dialog->m_nSelected, 1);
    ::SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SELECT_FILE_LIST, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(view->m_pSelectDialog, nullptr);
    EXPECT_EQ(Title(), L"Pavix2008 - b.bmp (60x40) 2/3");

    // Backspace closes too, and closing the viewer takes an open list with it.
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Key(dialog, VK_BACK);
    EXPECT_EQ(view->m_pSelectDialog, nullptr);
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    HWND listWindow = dialog->m_hWnd;
    ::DestroyWindow(window);
    EXPECT_FALSE(::IsWindow(listWindow));
}

TEST_F(DlgSelectFileTest, ReopensWhereItWasClosedAndCentresOnTheViewerWhenThatIsOffEveryScreen)
{
    CDlgSelectFile* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ::SetWindowPos(dialog->m_hWnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    dialog->DestroyWindow();
    EXPECT_EQ(ReadRegistryNumber(kSelectFileKey, L"Left"), 40u);
    EXPECT_EQ(ReadRegistryNumber(kSelectFileKey, L"Top"), 30u);
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT placed{};
    ::GetWindowRect(dialog->m_hWnd, &placed);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
    dialog->DestroyWindow();

    // A monitor no longer there: centred on the viewer, and that place is kept.
    ::SetWindowPos(window, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    WriteRegistryNumber(kSelectFileKey, L"Left", static_cast<DWORD>(-30000));
    WriteRegistryNumber(kSelectFileKey, L"Top", static_cast<DWORD>(-30000));
    dialog = Open();
    ASSERT_NE(dialog, nullptr);
    RECT viewer{};
    ::GetWindowRect(window, &viewer);
    ::GetWindowRect(dialog->m_hWnd, &placed);
    EXPECT_NEAR((placed.left + placed.right) / 2, (viewer.left + viewer.right) / 2, 1);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (viewer.top + viewer.bottom) / 2, 1);
    const LONG left = placed.left, top = placed.top;
    dialog->DestroyWindow();
    EXPECT_EQ(static_cast<LONG>(ReadRegistryNumber(kSelectFileKey, L"Left")), left);
    EXPECT_EQ(static_cast<LONG>(ReadRegistryNumber(kSelectFileKey, L"Top")), top);
}

}  // namespace
