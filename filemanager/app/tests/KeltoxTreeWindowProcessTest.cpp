// The folder tree window in the running program: T in the file list opens it at the folder;
// Enter goes there, Esc and the close box change nothing; K makes a folder in place.
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

std::wstring TreeWindowTitle(const std::wstring& folder)
{
    return folder.substr(folder.rfind(L'\\') + 1) + L" - Kelto2008";
}

// T in the list, then the tree window and its popup once they show.
HWND OpenTreeWindow(const Program& program, HWND list)
{
    // Key down and key up are posted as a pair, as a real press gives them; in the second number
    // the top two bits mark a key that was down and is now released.
    PostMessageW(list, WM_KEYDOWN, 'T', 1);
    PostMessageW(list, WM_KEYUP, 'T', 0xC0000001);
    // The expectations here do not end the caller's test, so a missing window comes back as null
    // and callers assert on it.
    HWND tree = WaitForProcessWindow(program, L"KeltoTree");
    EXPECT_NE(tree, nullptr) << "the tree window";
    EXPECT_TRUE(SeesCaption(program, L"カレントファイル一覧"));
    return tree;
}

// The 32-bit pixels of a screen rectangle (top-down rows).
std::vector<DWORD> ScreenPixels(const RECT& area)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // The bitmap is taken out of the memory context first, because GetDIBits requires that it is
    // not selected into one.
    SelectObject(memory, old);
    BITMAPINFO info{};
    // The negative height asks for the top row first. Rows of 32-bit pixels need no padding, so
    // width times height elements hold the picture exactly.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The colour a folder's small icon shows most, as the shell draws any folder.
DWORD FolderIconColour()
{
    // The name need not exist on the disk: with SHGFI_USEFILEATTRIBUTES the shell goes by the
    // directory attribute alone. A result of 0 stands for failure, and the caller asserts against
    // it.
    SHFILEINFOW file{};
    if (!SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &file, sizeof file,
                        SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON))
        return 0;
    // Marks the pixels the icon leaves untouched. Red and blue are equal in this colour, so it
    // reads the same in the bitmap's byte order and in that of RGB, which is reversed.
    const DWORD back = 0x00FF00FF;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
    RECT all{0, 0, 16, 16};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, file.hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    SelectObject(memory, old);
    std::vector<DWORD> pixels(256);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    GetDIBits(memory, bitmap, 0, 16, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // An icon obtained with SHGFI_ICON belongs to the caller, who has to destroy it.
    DestroyIcon(file.hIcon);
    std::map<DWORD, int> counts;
    for (DWORD pixel : pixels)
        if ((pixel & 0xFFFFFF) != back)
            ++counts[pixel & 0xFFFFFF];
    // The greater-than keeps the first of equal counts, and the map runs in ascending order, so a
    // tie goes to the lower colour value and the result is stable.
    DWORD most = 0;
    int seen = 0;
    for (const auto& [colour, count] : counts)
        if (count > seen)
            most = colour, seen = count;
    return most;
}

void TreeWindowKey(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
}

bool TreeWindowClosed(HWND tree)
{
    return ktest::WaitFor([&] { return !IsWindow(tree); }, "the tree window closed");
}

// The window is opened three times in one program: left with Esc, left with the close box, and
// left with Enter on another folder. The second opening relies on the rectangle the first one
// stored.
TEST_F(KeltoxProcess, TOpensTheTreeWindowAtTheFolderAndEnterGoesToTheChosenOne)
{
    TempFolder root(L"ツリー窓");
    const std::wstring data = root.MakeFolders(L"資料\\下位");
    const std::wstring folder = root / L"資料";
    ktest::WriteBytes(folder + L"\\一覧.txt", "1");
    Program program(L"\"" + folder + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(WaitForTitle(frame, TreeWindowTitle(folder)), TreeWindowTitle(folder));

    // With no rectangle stored: 640 x 480, centred; the main window is disabled meanwhile.
    HWND tree = OpenTreeWindow(program, list);
    ASSERT_NE(tree, nullptr);
    RECT rect{}, desktop{};
    GetWindowRect(tree, &rect);
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
    // Centring worked through: on a desktop 1920 wide starting at 0, the left edge is (1920 - 640)
    // / 2 = 640.
    EXPECT_EQ(rect.left, desktop.left + (desktop.right - desktop.left - 640) / 2);
    EXPECT_FALSE(IsWindowEnabled(frame));
    SaveWindowPicture(tree, L"keltox-tree-window");
    // The folders are drawn with the shell's folder icon: its main colour shows on their rows.
    const DWORD folderColour = FolderIconColour();
    ASSERT_NE(folderColour, 0u);
    // The pixels are read from the screen itself, so the window must have finished painting first.
    ASSERT_TRUE(program.WaitUntilReady(tree));
    int shown = 0;
    for (DWORD pixel : ScreenPixels(rect))
        shown += (pixel & 0xFFFFFF) == folderColour ? 1 : 0;
    EXPECT_GE(shown, 40) << "the folder icon's colour " << std::hex << folderColour;

    // Esc changes nothing and enables the main window again; the rectangle is stored.
    TreeWindowKey(tree, VK_ESCAPE);
    ASSERT_TRUE(TreeWindowClosed(tree));
    EXPECT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(frame) != FALSE; }, "the main window enabled"));
    EXPECT_EQ(WaitForTitle(frame, TreeWindowTitle(folder)), TreeWindowTitle(folder));
    // Stored as unsigned numbers, so they are cast back to signed ones before the comparison; a
    // coordinate left of or above the origin would not match otherwise.
    EXPECT_EQ(static_cast<LONG>(ReadNumber(L"KeltoTree", L"Left")), rect.left);
    EXPECT_EQ(static_cast<LONG>(ReadNumber(L"KeltoTree", L"Bottom")), rect.bottom);

    // The close box changes nothing either; the stored rectangle is used again.
    ASSERT_TRUE(program.WaitUntilReady(frame));
    tree = OpenTreeWindow(program, list);
    ASSERT_NE(tree, nullptr);
    RECT again{};
    GetWindowRect(tree, &again);
    // Equal in all four edges, so the window has kept its place as well as its size.
    EXPECT_TRUE(EqualRect(&again, &rect));
    PostMessageW(tree, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(TreeWindowClosed(tree));
    EXPECT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(frame) != FALSE; }, "the main window enabled"));
    EXPECT_EQ(WaitForTitle(frame, TreeWindowTitle(folder)), TreeWindowTitle(folder));

    // The cursor stands on the folder, expanded: Down is its subfolder, Enter goes there.
    ASSERT_TRUE(program.WaitUntilReady(frame));
    tree = OpenTreeWindow(program, list);
    ASSERT_NE(tree, nullptr);
    TreeWindowKey(tree, VK_DOWN);
    // Posted messages of one thread to one window keep their order, so Enter is handled after Down
    // has moved the cursor.
    TreeWindowKey(tree, VK_RETURN);
    ASSERT_TRUE(TreeWindowClosed(tree));
    EXPECT_EQ(WaitForTitle(frame, TreeWindowTitle(data)), TreeWindowTitle(data));
    EXPECT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(frame) != FALSE; }, "the main window enabled"));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// The first three foldings of the name must succeed and the fourth must fail, all in one tree
// window that stays open until Esc.
TEST_F(KeltoxProcess, KInTheTreeWindowMakesFoldersNamedInPlace)
{
    TempFolder root(L"新規窓");
    const std::wstring folder = root.MakeFolders(L"親");
    ktest::WriteBytes(folder + L"\\ファイル.txt", "x");
    Program program(L"\"" + folder + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(WaitForTitle(frame, TreeWindowTitle(folder)), TreeWindowTitle(folder));
    HWND tree = OpenTreeWindow(program, list);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(program.WaitUntilReady(tree));

    // Each case: K, then the name typed (or the suggestion left), then Enter in the editor.
    auto name = [&](LPCWSTR typed) -> HWND {
        TreeWindowKey(tree, 'K');
        ktest::WindowSpec spec;
        spec.className = L"Edit";
        HWND edit = nullptr;
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                // The editor is a child of the tree window and appears some time after the key, so
                // it is searched for until found.
                edit = ktest::FindChildWindow(tree, spec);
                return edit != nullptr;
            },
            "the name editor"));
        if (!edit)
            return nullptr;
        if (typed) {
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
            // WM_SETTEXT clears an edit control's modified flag, while typing sets it. Setting it
            // here makes the text look typed and not like the untouched suggestion.
            SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
        }
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        return edit;
    };
    // A null name accepts the suggestion. The second case creates the plain suggested name, so the
    // third is offered the same name with (2) behind it.
    const struct {
        LPCWSTR typed, made;
    } cases[] = {{L"Work", L"Work"}, {nullptr, L"新しいフォルダ"}, {nullptr, L"新しいフォルダ (2)"}};
    for (const auto& c : cases) {
        HWND edit = name(c.typed);
        ASSERT_NE(edit, nullptr);
        const std::wstring made = folder + L"\\" + c.made;
        EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(made); }, "the folder " + ktest::Narrow(made)));
        // The old editor must be gone before the next round, or the search for an Edit child could
        // find it instead of the new one.
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(edit); }, "the editor closed"));
        // Back on the parent for the next one.
        TreeWindowKey(tree, VK_UP);
        ASSERT_TRUE(program.WaitUntilReady(tree));
    }
    SaveWindowPicture(tree, L"keltox-tree-window-new-folders");
    // The history is expected to hold the new folder's full path with a closing backslash.
    const std::string history = ktest::ReadBytes(dataFolder + L"\\Kelto2kW.HIP");
    EXPECT_NE(history.find(ktest::Narrow(folder + L"\\Work\\")), std::string::npos) << history;

    // A taken name shows the message and makes nothing.
    HWND edit = name(L"ファイル.txt");
    // This name belongs to a file made at the start of the test, so a file blocks the making of a
    // folder just as a folder would.
    ASSERT_NE(edit, nullptr);
    ktest::WindowSpec box;
    // The system's class for dialog boxes; together with the process id it finds the message
    // without knowing its caption.
    box.className = L"#32770";
    box.process = program.Id();
    HWND message = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            message = ktest::FindTopWindow(box);
            return message != nullptr;
        },
        "the message that the name is taken"));
    std::wstring texts;
    // The callback captures nothing, as a plain function pointer is required, so the string
    // reaches it through the LPARAM. It collects the text of every child, whichever of them holds
    // the message.
    EnumChildWindows(
        message,
        [](HWND child, LPARAM all) -> BOOL {
            *reinterpret_cast<std::wstring*>(all) += ktest::WindowText(child) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    EXPECT_NE(texts.find(L"同名のフォルダ"), std::wstring::npos) << ktest::Narrow(texts);
    EXPECT_NE(texts.find(folder + L"\\ファイル.txt"), std::wstring::npos) << ktest::Narrow(texts);
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(message); }, "the message closed"));

    TreeWindowKey(tree, VK_ESCAPE);
    // The main window is disabled while the tree window is open, so the tree window has to be gone
    // before the frame is asked to close.
    ASSERT_TRUE(TreeWindowClosed(tree));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

}  // namespace
