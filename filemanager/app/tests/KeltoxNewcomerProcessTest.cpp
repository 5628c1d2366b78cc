// What a new user meets first in the real program: texts of every code set read right in a
// fresh profile, the tree's current folder readable while the list has the focus, the
// compress dialog naming the selection with its size, an address typed again after browsing
// away, and the picture viewer handing over only the picture it shows.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxProgram.h"
#include "KeltoxTreeAccess.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

std::string Encoded(UINT codePage, const std::wstring& text)
{
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string Cp932(const std::wstring& text)
{
    return Encoded(932, text);
}

std::string Utf16BigEndianWithMark(const std::wstring& text)
{
    std::string bytes = "\xFE\xFF";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

void PressOn(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// The first text rows of the viewer on the screen.
std::vector<COLORREF> TopTextRows(HWND viewer)
{
    std::vector<COLORREF> pixels;
    for (int y = 24; y < 56; y += 2)
        for (int x = 0; x < 160; x += 2)
            pixels.push_back(ScreenPixelAt(viewer, POINT{x, y}));
    return pixels;
}

// Ctrl+A, Ctrl+C in the viewer once its first rows show text and stay so between two looks
// (the layout takes no selection while it runs): the text it shows, as the clipboard gets it.
::testing::AssertionResult ViewerShows(HWND viewer, const std::string& expected, const char* what)
{
    std::vector<COLORREF> last, now;
    auto bright = [](COLORREF c) { return GetRValue(c) > 0xC0 && GetGValue(c) > 0xC0 && GetBValue(c) > 0xC0; };
    if (auto settled = ktest::WaitFor(
            [&] {
                now = TopTextRows(viewer);
                const bool same = now == last && std::any_of(now.begin(), now.end(), bright);
                last = now;
                return same;
            },
            "the text laid out");
        !settled)
        return settled;
    EmptyTheClipboard();
    if (auto sent = SendKeys(viewer, {VK_CONTROL}, 'A'); !sent)
        return sent;
    if (auto sent = SendKeys(viewer, {VK_CONTROL}, 'C'); !sent)
        return sent;
    std::string shown;
    if (ktest::WaitFor([&] { return (shown = ClipboardBytes()) == expected; }, what))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": shown \"" << shown << "\"";
}

const std::wstring kText = L"日本語の文章を表示します。\r\n二行目はひらがなとカタカナ。\r\n";

}  // namespace

// A fresh profile detects the code set: UTF-8 after a kilobyte of ASCII, UTF-8 with
// characters beyond code page 932, EUC-JP, UTF-16BE with its mark and Shift-JIS that starts
// with half-width katakana all show their text; a stored Shift-JIS choice still shows the
// bytes as Shift-JIS.
TEST_F(KeltoxProcess, AFreshProfileShowsTextsOfEveryCodeSetRight)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    TempFolder root(L"初めての文章");
    std::string asciiHead;
    while (asciiHead.size() < 1100)
        asciiHead += ".\\\" a manual page starts with plain ASCII markup\r\n";
    std::wstring kana;
    for (int i = 0; i < 6; ++i)
        kana += L"ｶﾀｶﾅﾉｷﾞｮｳ ﾃﾞｽ\r\n";
    // More lines that only Shift-JIS has than lines that fit EUC too: the file is Shift-JIS.
    const std::wstring sjisBody = kText + kText + kText + kText + L"最後の行も漢字です。\r\n";
    // The EUC-JP bytes of eucText, as iconv writes them.
    const std::string euc =
        "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xCA\xB8\xBE\xCF\xA4\xF2\x45\x55\x43\xA4\xC7\xC6\xC9\xA4\xE0\xA1\xA3\r\n"
        "\xC6\xF3\xB9\xD4\xCC\xDC\xA4\xE2\xB4\xC1\xBB\xFA\xA4\xC7\xA4\xB9\xA1\xA3\r\n";
    const std::wstring eucText = L"日本語の文章をEUCで読む。\r\n二行目も漢字です。\r\n";
    struct Case {
        LPCWSTR name;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {L"a_ascii_first.txt", asciiHead + Encoded(CP_UTF8, kText), asciiHead + Cp932(kText)},
        {L"b_emoji.txt", Encoded(CP_UTF8, L"絵文字\U0001F600と\U00020BB7も\r\n" + kText),
         Cp932(L"絵文字?と?も\r\n" + kText)},
        {L"c_euc.txt", euc, Cp932(eucText)},
        {L"d_utf16be.txt", Utf16BigEndianWithMark(kText), Cp932(kText)},
        {L"e_kana_first.txt", Cp932(kana + sjisBody), Cp932(kana + sjisBody)},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(ktest::WriteBytes(root / c.name, c.bytes));

    // The program on the folder, V on its first file; each look at the open viewer; then
    // the viewer and the program closed.
    auto session = [&](const std::function<void(HWND viewer)>& look) {
        Program program(L"\"" + root.Path() + L"\"");
        HWND frame = nullptr;
        HWND list = IdleFileList(program, frame);
        ASSERT_NE(list, nullptr);
        PressOn(list, VK_END);
        for (size_t i = 1; i < std::size(cases); ++i)
            PressOn(list, VK_UP);
        PressOn(list, 'V');
        HWND viewer = WaitForProcessWindow(program, (L"Pavix2008 - " + std::wstring(cases[0].name)).c_str(), 20000);
        ASSERT_NE(viewer, nullptr);
        look(viewer);
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer closed"));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.Ended());
    };
    // X steps on through the files in the same window.
    session([&](HWND viewer) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const std::wstring title = L"Pavix2008 - " + std::wstring(c.name);
            if (i > 0)
                PressOn(viewer, 'X');
            ASSERT_EQ(WaitForTitle(viewer, title), title);
            EXPECT_TRUE(ViewerShows(viewer, c.shown, ktest::Narrow(c.name).c_str()));
            if (i <= 1)
                SaveWindowPicture(viewer, i == 0 ? L"newcomer-first-utf8-text" : L"newcomer-utf8-emoji-text");
        }
    });

    // Shift-JIS chosen and stored: the UTF-8 bytes are shown as they are.
    DWORD shiftJis = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Parameter").c_str(), L"CodePageSet", REG_DWORD,
                    &shiftJis, sizeof shiftJis);
    session([&](HWND viewer) { EXPECT_TRUE(ViewerShows(viewer, cases[0].bytes, "the UTF-8 bytes unchanged")); });
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
}

// With the counter setting at its default the compress dialog reads like the copy dialog:
// the one entry by its name and size, several by their count and total size.
TEST_F(KeltoxListProcess, TheCompressDialogNamesTheSelectionWithItsSize)
{
    TempFolder root(L"圧縮の案内");
    ASSERT_TRUE(ktest::WriteBytes(root / L"一.txt", std::string(65000, 'a')));
    ASSERT_TRUE(ktest::WriteBytes(root / L"二.txt", std::string(780, 'b')));
    Start(root.Path());
    auto summary = [&](const std::wstring& expected) {
        Command(ID_TOOL_COMPRESS);
        HWND pack = WaitForProcessWindow(*program, L"ファイルの圧縮");
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(ktest::ItemText(pack, 1467), expected);
        SaveWindowPicture(pack, L"newcomer-compress-summary");
        PostMessageW(pack, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(pack); }, "the dialog closed"));
    };
    Key(VK_END);
    summary(L"'二.txt (780 バイト)' を圧縮します。");
    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    summary(L"'2 個 のファイル (65,780 バイト)' を圧縮します。");
}

namespace {

constexpr int kAddressBandId = 59397, kWebHostId = 59401;

HWND WebUnavailableMessage(const Program& program)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    for (HWND box : ktest::FindTopWindows(spec))
        if (ktest::FindChildWindow(box, ktest::WindowSpec{L"Static", L"Web ビューアは使用できません。"}))
            return box;
    return nullptr;
}

}  // namespace

// A folder typed into the address box, left by the folder tree, and typed again: the
// view goes there again; only the folder already shown is a repeat.
TEST_F(KeltoxListProcess, AFolderTypedAgainInTheAddressBoxAfterBrowsingAwayIsGoneTo)
{
    WriteNumber(L"TreeView", L"Visible", 1);
    TempFolder root(L"住所の欄");
    const std::wstring sub = root.MakeFolders(L"下位");
    Start(root.Path());
    const std::wstring rootTitle = Title(root.Path());
    Key(VK_F12);
    HWND band = nullptr, message = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            HWND host = FindChildById(list, kWebHostId);
            band = host && IsWindowVisible(host) ? FindChildById(GetDlgItem(frame, AFX_IDW_REBAR), kAddressBandId)
                                                 : nullptr;
            message = WebUnavailableMessage(*program);
            return band || message;
        },
        "the web viewer or its message"));
    if (message) {
        PostMessageW(message, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(message); }, "the message closed"));
        GTEST_SKIP() << "no browser here: the address box comes only with the web viewer";
    }
    HWND edit = FindWindowExW(band, nullptr, nullptr, nullptr);
    while (edit && ktest::WindowClass(edit) != L"Edit")
        edit = FindWindowExW(edit, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr) << "the band's edit field";
    auto type = [&](const std::wstring& address) {
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address.c_str()));
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(edit, WM_CHAR, VK_RETURN, 1);
    };
    const std::wstring subTitle = L"下位 - Kelto2008";
    type(sub);
    ASSERT_EQ(WaitForTitle(frame, subTitle), subTitle);
    // Away by the tree: the selection's parent, the folder first shown.
    HWND tree = GetDlgItem(GetDlgItem(frame, AFX_IDW_PANE_FIRST), AFX_IDW_PANE_FIRST);
    HTREEITEM shown = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            shown = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            return shown && SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(shown)) &&
                   WindowTitle(frame).rfind(L"下位", 0) == 0;
        },
        "the tree on the typed folder"));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET,
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(shown)));
    ASSERT_EQ(WaitForTitle(frame, rootTitle), rootTitle);
    EXPECT_TRUE(ktest::WaitFor([&] { return ControlText(edit) == root.Path(); }, "the box showing the folder"))
        << ktest::Narrow(ControlText(edit));
    type(sub);
    EXPECT_EQ(WaitForTitle(frame, subTitle), subTitle) << "the folder typed again";
    Key(VK_F12);
    EXPECT_TRUE(ktest::WaitFor([&] { return FindChildById(list, kWebHostId) == nullptr; }, "the browser gone"));
}

namespace {

// 8 × 4 of 24 bits, all green, as a packed bitmap for the clipboard.
bool PutGreenPictureOnTheClipboard()
{
    const int width = 8, height = 4, stride = 24;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * height);
    if (!block)
        return false;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    auto* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (int i = 0; i < stride * height; ++i)
        pixels[i] = i % 3 == 1 ? 0xC0 : 0x20;
    GlobalUnlock(block);
    if (!ktest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, "the clipboard")) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}

}  // namespace

// Shift+Enter on an archive member hands the application that member written out, never the
// file of the same name beside the archive; on a pasted picture it hands over nothing.
TEST_F(KeltoxListProcess, ShiftEnterInThePictureViewerHandsOverOnlyTheShownPicture)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    TempFolder root(L"画像の引き渡し");
    // The archive holds one.bmp of 40 × 30; the folder's own one.bmp is another picture.
    ASSERT_TRUE(CopyFileW(KELTO_PICTURE_ARCHIVE_W, (root / L"1-二枚.lzh").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", (root / L"one.bmp").c_str(), FALSE));
    TempFolder tools(L"画像の道具");
    const std::wstring tool = tools / L"viewer.exe";
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), tool.c_str(), FALSE));
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameGraphViewer", REG_SZ,
                    tool.c_str(), static_cast<DWORD>((tool.size() + 1) * sizeof(wchar_t)));
    Start(root.Path());
    // Tells a wrong start apart from a wrong step below.
    ASSERT_EQ(WaitForTitle(frame, Title(root.Path())), Title(root.Path()));

    Key(VK_END);
    Key(VK_UP);
    Command(ID_TOOL_IMAGE_VIEWER);
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - one.bmp (40x30)");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    std::vector<std::wstring> arguments;
    std::wstring folder;
    ASSERT_TRUE(ToolRan(tool, arguments, folder));
    ASSERT_EQ(arguments.size(), 1u);
    wchar_t handed[MAX_PATH] = {}, unrelated[MAX_PATH] = {};
    GetLongPathNameW(arguments[0].c_str(), handed, MAX_PATH);
    GetLongPathNameW((root / L"one.bmp").c_str(), unrelated, MAX_PATH);
    EXPECT_NE(_wcsicmp(handed, unrelated), 0) << "the folder's own one.bmp";
    const std::string bytes = ktest::ReadBytes(arguments[0]);
    ASSERT_GE(bytes.size(), 26u) << ktest::Narrow(arguments[0]);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes.data() + 18), 40);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes.data() + 22), 30);
    const std::wstring written(handed);
    if (written.find(L'\\') != std::wstring::npos)
        ktest::RemoveTree(written.substr(0, written.rfind(L'\\')));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer closed"));

    // A pasted picture is no file: nothing goes out and the viewer stays.
    Key(VK_END);
    Command(ID_TOOL_IMAGE_VIEWER);
    viewer = WaitForWindowTitled(*program, L"Pavix2008 - one.bmp", true);
    ASSERT_NE(viewer, nullptr);
    const std::wstring fileTitle = WindowTitle(viewer);
    ASSERT_TRUE(PutGreenPictureOnTheClipboard());
    PostMessageW(viewer, WM_COMMAND, 57637, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return WindowTitle(viewer) != fileTitle; }, "the pasted picture shown"));
    const std::wstring pastedTitle = WindowTitle(viewer);
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    // A key after it that changes the title: Shift+Enter has been handled by then.
    ASSERT_TRUE(SendKeys(viewer, {}, VK_OEM_6));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer) || WindowTitle(viewer) != pastedTitle; },
                               "the zoom after Shift+Enter"));
    EXPECT_TRUE(IsWindow(viewer)) << "the viewer stays";
    EXPECT_FALSE(ktest::Exists(tool + L".log")) << "nothing handed over";
    if (IsWindow(viewer)) {
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer closed"));
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
}

namespace {

double Luminance(COLORREF c)
{
    return 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c);
}

// The label of the tree's selection on the screen: its fill (the commonest colour) and the
// luminance between the fill and the pixel that differs most from it.
double SelectedLabelContrast(const Program& program, HWND tree)
{
    const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return 0;
    RECT rect{};
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    void* remote = VirtualAllocEx(program.Handle(), nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(program.Handle(), remote, &rect, sizeof rect, nullptr);
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(program.Handle(), remote, &rect, sizeof rect, nullptr);
    VirtualFreeEx(program.Handle(), remote, 0, MEM_RELEASE);
    std::vector<COLORREF> pixels;
    // Inside the frame a selection may have.
    for (int y = rect.top + 2; y < rect.bottom - 2; ++y)
        for (int x = rect.left + 2; x < rect.right - 2; ++x)
            pixels.push_back(ScreenPixelAt(tree, POINT{x, y}));
    if (pixels.empty())
        return 0;
    COLORREF fill = pixels[0];
    size_t most = 0;
    for (COLORREF c : pixels) {
        const size_t n = static_cast<size_t>(std::count(pixels.begin(), pixels.end(), c));
        if (n > most)
            most = n, fill = c;
    }
    double contrast = 0;
    for (COLORREF c : pixels)
        contrast = std::max(contrast, std::abs(Luminance(c) - Luminance(fill)));
    return contrast;
}

}  // namespace

// The tree keeps its current folder on show while the list has the focus, in colours that
// can be read, and in the focus's own colours while it has it.
TEST_F(KeltoxListProcess, TheTreesCurrentFolderCanBeReadInBothFocusStates)
{
    WriteNumber(L"TreeView", L"Visible", 1);
    TempFolder root(L"木の選択色");
    root.MakeFolders(L"下");
    Start(root.Path());
    HWND tree = GetDlgItem(GetDlgItem(frame, AFX_IDW_PANE_FIRST), AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(IsWindowVisible(tree));
    SetForegroundWindow(frame);
    ASSERT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == frame; }, "the frame in front"));
    ASSERT_TRUE(ktest::WaitFor([&] { return SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) != 0; },
                               "the tree's selection"));
    double contrast = 0;
    EXPECT_TRUE(ktest::WaitFor([&] { return (contrast = SelectedLabelContrast(*program, tree)) > 100; },
                               "a readable selection with the focus in the list"))
        << contrast;
    SaveWindowPicture(frame, L"newcomer-tree-list-focused");
    PostMessageW(frame, WM_COMMAND, ID_NEXT_PANE_KEY, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return FocusOf(frame) == tree; }, "the tree's focus"));
    EXPECT_TRUE(ktest::WaitFor([&] { return (contrast = SelectedLabelContrast(*program, tree)) > 100; },
                               "a readable selection with the focus in the tree"))
        << contrast;
    SaveWindowPicture(frame, L"newcomer-tree-tree-focused");
}
