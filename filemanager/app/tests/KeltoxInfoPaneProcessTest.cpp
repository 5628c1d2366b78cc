// The information pane of the real program: its switches, its label styles, the guidance
// keys and the font and clock that the customisation hands it.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace keltox_process;
using ktest::TempFolder;
using ktest::WriteBytes;

// The pane's character cell: the system's fixed font measured on "W", as the program does.
SIZE StockCell()
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FIXED_FONT));
    SIZE cell{};
    GetTextExtentPoint32W(screen, L"W", 1, &cell);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return cell;
}

// A window's rectangle in the client coordinates of another.
RECT RectIn(HWND window, HWND parent)
{
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

struct InfoPane : KeltoxProcess {
    // Held by the fixture: the program keeps the folder open while it runs, and only after
    // the program's end can the folder be removed.
    TempFolder& Folder(const std::wstring& name)
    {
        rootFolder = std::make_unique<TempFolder>(name);
        return *rootFolder;
    }
    void Start(const std::wstring& folder)
    {
        program = std::make_unique<Program>(L"\"" + folder + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
        splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        ASSERT_NE(splitter, nullptr);
        tree = GetDlgItem(splitter, AFX_IDW_PANE_FIRST);
        cell = StockCell();
    }
    void TearDown() override
    {
        if (program && frame) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        KeltoxProcess::TearDown();
    }
    void Command(UINT id) { PostMessageW(frame, WM_COMMAND, id, 0); }
    LONG ListTop() { return RectIn(list, splitter).top; }
    bool WaitForListTop(LONG top, const char* what)
    {
        return ktest::WaitFor([&] { return ListTop() == top; }, what);
    }
    bool WaitForNumber(LPCWSTR section, LPCWSTR value, DWORD expected)
    {
        return ktest::WaitFor([&] { return ReadNumber(section, value) == expected; },
                              ktest::Narrow(std::wstring(section) + L"\\" + value));
    }
    // A button press and release in the splitter, at cells of the guidance line.
    void Click(int downColumn, int upColumn)
    {
        LPARAM down = MAKELPARAM(downColumn * cell.cx + cell.cx / 2, cell.cy / 2);
        LPARAM up = MAKELPARAM(upColumn * cell.cx + cell.cx / 2, cell.cy / 2);
        PostMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, down);
        PostMessageW(splitter, WM_LBUTTONUP, 0, up);
    }

    std::unique_ptr<TempFolder> rootFolder;
    std::unique_ptr<Program> program;
    HWND frame = nullptr, list = nullptr, splitter = nullptr, tree = nullptr;
    SIZE cell{};
};

// The band: half a cell, five rows of the box, the guidance line and 4 pixels, then the
// pane's border of one pixel.
LONG BandBottom(SIZE cell, bool guide)
{
    return cell.cy / 2 + 5 * cell.cy + (guide ? cell.cy : 0) + 4 + 1;
}

TEST_F(InfoPane, ShowsItsSectionsInBothLabelStylesAndItsSwitchesMoveTheList)
{
    TempFolder& root = Folder(L"情報");
    ASSERT_TRUE(WriteBytes(root / L"readme.txt", std::string(1234, 'x')));
    ASSERT_TRUE(CreateDirectoryW((root / L"sub").c_str(), nullptr));
    Start(root.Path());
    ASSERT_NE(list, nullptr);

    // Japanese labels first, the band above the list.
    EXPECT_EQ(ListTop(), BandBottom(cell, true));
    EXPECT_EQ(RectIn(list, splitter).left, cell.cx / 2 + 1);
    SaveWindowPicture(frame, L"infopane-japanese");
    Command(ID_VIEW_TAKMIRE_TITLE);
    EXPECT_TRUE(WaitForNumber(L"InfoView", L"Language", 1));
    ASSERT_TRUE(program->WaitUntilReady(list));
    SaveWindowPicture(frame, L"infopane-english");
    // Without the attribute and mask fields the file line spreads; the band stays.
    Command(ID_VIEW_FILE_MASK);
    EXPECT_TRUE(WaitForNumber(L"InfoView", L"DispAttributes", 0));
    ASSERT_TRUE(program->WaitUntilReady(list));
    EXPECT_EQ(ListTop(), BandBottom(cell, true));
    SaveWindowPicture(frame, L"infopane-no-attributes");

    // Without the guidance line the list moves up one cell; without the box to the top.
    Command(ID_VIEW_KEY_GUIDANCE);
    EXPECT_TRUE(WaitForListTop(BandBottom(cell, false), "the list below a band without guidance"));
    EXPECT_TRUE(WaitForNumber(L"InfoView", L"KeyGuidance", 0));
    Command(ID_VIEW_INFO_BOX);
    EXPECT_TRUE(WaitForListTop(1, "the list at the top"));
    EXPECT_TRUE(WaitForNumber(L"InfoView", L"Visible", 0));
    // The guidance switch does nothing while the box is hidden.
    Command(ID_VIEW_KEY_GUIDANCE);
    Command(ID_VIEW_INFO_BOX);
    EXPECT_TRUE(WaitForListTop(BandBottom(cell, false), "the band back, still without guidance"));
    EXPECT_EQ(ReadNumber(L"InfoView", L"KeyGuidance"), 0u);

    // The tree: shown beside the list, and hidden again the list takes the whole inside.
    RECT alone = RectIn(list, splitter);
    Command(ID_VIEW_FOLDER_TREE);
    EXPECT_TRUE(ktest::WaitFor([&] { return IsWindowVisible(tree) && RectIn(list, splitter).left > alone.left; },
                               "the tree beside the list"));
    RECT treeRect = RectIn(tree, splitter);
    EXPECT_EQ(treeRect.top, alone.top);
    EXPECT_EQ(treeRect.left, alone.left);
    Command(ID_VIEW_FOLDER_TREE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(tree) && RectIn(list, splitter).left == alone.left; },
                               "the tree to hide"));
    RECT back = RectIn(list, splitter);
    EXPECT_EQ(back.right, alone.right);
    EXPECT_EQ(back.top, alone.top);
    EXPECT_EQ(back.bottom, alone.bottom);
}

TEST_F(InfoPane, TheQuitKeyOpensTheExitChoiceAndAReleaseElsewherePostsNothing)
{
    TempFolder& root = Folder(L"終了");
    Start(root.Path());
    ASSERT_NE(list, nullptr);
    // "D" pressed and released over "Q": nothing. "D" pressed, then a move without the
    // button: the tracking ends, nothing.
    Click(51, 74);
    PostMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(51 * cell.cx + 2, 2));
    PostMessageW(splitter, WM_MOUSEMOVE, 0, MAKELPARAM(51 * cell.cx + 2, 2));
    ASSERT_TRUE(program->WaitUntilReady(list));
    EXPECT_TRUE(ProcessDialogs(program->Id()).empty());
    // "Q" (column 74 in both styles) pressed and released on it.
    Click(74, 74);
    HWND choice = WaitForProcessWindow(*program, L"Keltoの終了");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(ProcessDialogs(program->Id()).size(), 1u);
    PostMessageW(choice, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(choice); }, "the exit choice to close"));
}

TEST_F(InfoPane, TheFolderFieldOpensTheFoldersShellMenu)
{
    TempFolder& root = Folder(L"メニュー");
    Start(root.Path());
    ASSERT_NE(list, nullptr);
    // Column 30 of row 2 lies in the path field whatever the extra size columns.
    POINT at{30 * cell.cx + 2, 2 * cell.cy + cell.cy / 2};
    ClientToScreen(splitter, &at);
    PostMessageW(splitter, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(splitter), MAKELPARAM(at.x, at.y));
    ktest::WindowSpec spec;
    spec.className = L"#32768";
    spec.process = program->Id();
    HWND menu = nullptr;
    ASSERT_TRUE(ktest::WaitFor([&] { return (menu = ktest::FindTopWindow(spec)) != nullptr; }, "the shell menu"));
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(menu); }, "the menu to close"));
}

// The dialog of the program that is neither of the given windows.
HWND OtherProcessDialog(const Program& program, std::initializer_list<HWND> known)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    for (HWND window : ktest::FindTopWindows(spec))
        if (IsWindowVisible(window) && std::find(known.begin(), known.end(), window) == known.end())
            return window;
    return nullptr;
}

TEST_F(InfoPane, AFontChosenInTheCustomisationSheetSizesTheBand)
{
    TempFolder& root = Folder(L"書体");
    Start(root.Path());
    ASSERT_NE(list, nullptr);
    const LONG stockTop = ListTop();

    PostMessageW(list, WM_KEYDOWN, VK_F10, 1);
    PostMessageW(list, WM_KEYUP, VK_F10, 0xC0000001);
    HWND sheet = WaitForProcessWindow(*program, L"カスタマイズ");
    ASSERT_NE(sheet, nullptr);
    SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    HWND button = GetDlgItem(page, 1204);
    ASSERT_NE(button, nullptr);
    // The system's font dialog, which lists the fixed faces: one of them and a large size.
    PostMessageW(button, BM_CLICK, 0, 0);
    HWND fonts = nullptr;
    ASSERT_TRUE(ktest::WaitFor([&] { return (fonts = OtherProcessDialog(*program, {sheet, page})) != nullptr; },
                               "the font dialog"));
    HWND faces = GetDlgItem(fonts, 1136), sizes = GetDlgItem(fonts, 1138);
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(sizes, nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return SendMessageW(faces, CB_GETCOUNT, 0, 0) > 0; }, "the faces listed"));
    const LRESULT face = SendMessageW(faces, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"MS Gothic"));
    ASSERT_NE(face, CB_ERR) << "no MS Gothic among the fixed faces";
    SendMessageW(fonts, WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
    SetWindowTextW(sizes, L"28");
    SendMessageW(fonts, WM_COMMAND, MAKEWPARAM(1138, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(sizes));
    SaveWindowPicture(fonts, L"infopane-font-dialog");
    PostMessageW(fonts, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(fonts); }, "the font dialog closed"));
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the sheet closed"));

    EXPECT_TRUE(WaitForNumber(L"InfoView", L"FontEnable", 1));
    EXPECT_TRUE(ktest::WaitFor([&] { return ListTop() > stockTop; }, "the band taller with the larger cell"));
    ASSERT_TRUE(program->WaitUntilReady(list));
    SaveWindowPicture(frame, L"infopane-own-font");
}

}  // namespace
