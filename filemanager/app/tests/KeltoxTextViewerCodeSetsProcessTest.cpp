// The text viewer of the real program on code sets that the automatic detection once took
// amiss: a Shift-JIS text of half-width katakana alone, whose bytes all lie in EUC's range;
// and its text, layout, selection, copy and search in code page 932 whatever the system's
// ANSI code page (Wine takes it from the locale a program starts in: the case runs again in
// programs started so, for UTF-8 and for the Western code page).
#include "FolderLink.h"
#include "KeltoxViewerProcess.h"
#include "Processes.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace textviewer_codesets {

using namespace keltox_process;

struct KeltoxTextViewerCodeSets : KeltoxViewerProcess {
    KeltoxTextViewerCodeSets() : KeltoxViewerProcess(L"codesets") {}
    // V on the list's last entry, or on that of the index (0 the first after ".."), and the
    // viewer it opens.
    HWND ViewLast(const std::wstring& title)
    {
        Key(VK_END);
        return ViewOpened(title);
    }
    HWND ViewAt(int index, const std::wstring& title)
    {
        CursorOnFirstEntry();
        for (int i = 0; i < index; ++i)
            Key(VK_DOWN);
        return ViewOpened(title);
    }
    HWND ViewOpened(const std::wstring& title)
    {
        Key('V');
        HWND viewer = WaitForWindowTitled(*program, title);
        EXPECT_TRUE(viewer && program->WaitUntilReady(viewer)) << ktest::Narrow(title);
        return viewer;
    }
};

std::string Encoded(UINT codePage, const std::wstring& text)
{
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Pixels of the viewer's client area on the screen that pass a test, from top to bottom
// less the key guide, every second one.
template <typename Test>
int PixelsThat(HWND viewer, int top, int bottom, Test test)
{
    RECT client;
    GetClientRect(viewer, &client);
    POINT origin{0, 0};
    ClientToScreen(viewer, &origin);
    HDC screen = GetDC(nullptr);
    int count = 0;
    for (int y = top >= 0 ? top : client.bottom + top; y < client.bottom + bottom; y += 2)
        for (int x = 0; x < client.right / 2; x += 2)
            count += test(GetPixel(screen, origin.x + x, origin.y + y));
    ReleaseDC(nullptr, screen);
    return count;
}

// The message colour in the last text rows.
int RedPixelsAboveTheKeyGuide(HWND viewer)
{
    return PixelsThat(viewer, -60, 0,
                      [](COLORREF c) { return GetRValue(c) > 0xC0 && GetGValue(c) < 0x90 && GetBValue(c) < 0x90; });
}

// The found text, inverted on the dark background: a light yellow.
int FoundPixels(HWND viewer)
{
    return PixelsThat(viewer, 0, -60, [](COLORREF c) {
        return GetRValue(c) > 0xE0 && GetGValue(c) > 0xE0 && GetBValue(c) > 0x60 && GetBValue(c) < 0xE0;
    });
}

// The window that holds the mouse capture on the window's thread, or null.
HWND CaptureHolder(HWND window)
{
    GUITHREADINFO info{sizeof info};
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndCapture : nullptr;
}

// The display lines of a line of characters of those cells at a width: each display line
// takes the characters that fit whole, and a line end after a full one takes a line of its own.
int DisplayLines(const std::vector<int>& cells, int columns)
{
    int lines = 1, column = 0;
    for (int w : cells) {
        if (column + w > columns) {
            ++lines;
            column = 0;
        }
        column += w;
    }
    return lines + (column >= columns);
}

// Ctrl+A, Ctrl+C in the viewer until the clipboard's text is the expected one: the keys go
// again while the layout, which takes no selection, may still run.
template <typename Read, typename Text>
::testing::AssertionResult CopiesAs(HWND viewer, Read read, const Text& expected)
{
    Text copied;
    if (ktest::WaitFor(
            [&] {
                EmptyTheClipboard();
                return SendKeys(viewer, {VK_CONTROL}, 'A') && SendKeys(viewer, {VK_CONTROL}, 'C') &&
                       ktest::WaitFor([&] { return (copied = read()) == expected; }, "the text copied", 2000);
            },
            "the viewer's copy"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the copy differs: " << copied.size() << " units, " << expected.size() << " expected";
}

}  // namespace textviewer_codesets

using namespace keltox_process;
using textviewer_codesets::CaptureHolder;
using textviewer_codesets::CopiesAs;
using textviewer_codesets::DisplayLines;
using textviewer_codesets::Encoded;
using textviewer_codesets::FoundPixels;
using textviewer_codesets::KeltoxTextViewerCodeSets;
using textviewer_codesets::RedPixelsAboveTheKeyGuide;

// In a fresh profile (automatic detection), V on a Shift-JIS file of half-width katakana lines
// shows the katakana: the copy is the file's bytes, not kanji read from them as EUC.
TEST_F(KeltoxTextViewerCodeSets, AShiftJisTextOfHalfWidthKatakanaShowsItsKatakana)
{
    // ｶﾀｶﾅﾉﾐﾉﾌﾞﾝｼｮｳ ﾃｽﾄ, which EUC cannot read, and ｶﾀｶﾅ, which it can, in code page 932.
    const std::string kana = "\xB6\xC0\xB6\xC5\xC9\xD0\xC9\xCC\xDE\xDD\xBC\xAE\xB3 \xC3\xBD\xC4\r\n"
                             "\xB6\xC0\xB6\xC5\r\n";
    ASSERT_TRUE(ktest::WriteBytes(root / L"kana.txt", kana + kana));
    Start();
    HWND viewer = ViewLast(L"Pavix2008 - kana.txt");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(CopiesAs(viewer, ClipboardBytes, kana + kana));
    SaveWindowPicture(viewer, L"keltox-text-viewer-half-width-katakana");
    CloseViewer(viewer);
    EndProgram();
}

// The same text in Shift-JIS and in UTF-8 (decoded to code page 932), under whatever ANSI code
// page the program has: the copy is the text, a long line of full-width characters wraps at
// two cells a character, a selection that ends on half of one takes it whole, and a word of
// the text is found. KELTO_EXPECTED_ACP names the code page a run in another locale is for.
TEST_F(KeltoxTextViewerCodeSets, TheTextIsCode932WhateverTheAnsiCodePage)
{
    wchar_t expected[16] = {};
    if (GetEnvironmentVariableW(L"KELTO_EXPECTED_ACP", expected, 16)) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(_wtoi(expected))) << "the locale gave another code page";
    }
    const std::wstring wide = L"a" + std::wstring(150, L'\u3042');
    const std::wstring text = wide + L"\r\n日本語の文章、検索語はここ。\r\nASCII line\r\n";
    ASSERT_TRUE(ktest::WriteBytes(root / L"sjis.txt", Encoded(932, text)));
    ASSERT_TRUE(ktest::WriteBytes(root / L"utf8.txt", Encoded(CP_UTF8, text)));
    std::vector<int> cells(1, 1);
    cells.resize(wide.size(), 2);
    Start();
    for (int index : {0, 1}) {
        const std::wstring name = index == 0 ? L"sjis.txt" : L"utf8.txt";
        SCOPED_TRACE(ktest::Narrow(name));
        HWND viewer = ViewAt(index, L"Pavix2008 - " + name);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(CopiesAs(viewer, ClipboardText, text));

        // The file information: the columns and the display lines of the layout.
        PressOn(viewer, 'I');
        HWND info = WaitForProcessWindow(*program, L"ファイル情報");
        ASSERT_NE(info, nullptr);
        wchar_t page[64] = {}, lines[64] = {};
        GetDlgItemTextW(info, 1103, page, 64);
        GetDlgItemTextW(info, 1100, lines, 64);
        PostMessageW(info, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(Gone(info, "the file information to close"));
        int columns = 0, rows = 0;
        ASSERT_EQ(swscanf(page, L"%d 列 x %d 行", &columns, &rows), 2) << ktest::Narrow(page);
        ASSERT_GT(columns, 40);
        EXPECT_EQ(_wtoi(lines), DisplayLines(cells, columns) + 2) << columns << " columns";

        // A drag from the first cell to the first half of the second full-width character.
        RECT client{};
        GetClientRect(viewer, &client);
        const int cx = client.right / columns, cy = client.bottom / (rows + 3);
        // The drag reads the cell under the system's pointer.
        POINT from{cx / 2, cy + cy / 2}, to{3 * cx + cx / 2, cy + cy / 2};
        auto onScreen = [&](POINT p) {
            ClientToScreen(viewer, &p);
            return p;
        };
        EmptyTheClipboard();
        ASSERT_TRUE(ktest::MovePointerTo(onScreen(from)));
        PostMessageW(viewer, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        ASSERT_TRUE(ktest::WaitFor([&] { return CaptureHolder(viewer) == viewer; }, "the drag's capture"));
        ASSERT_TRUE(ktest::MovePointerTo(onScreen(to)));
        PostMessageW(viewer, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        PostMessageW(viewer, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        ASSERT_TRUE(ktest::WaitFor([&] { return CaptureHolder(viewer) == nullptr; }, "the drag's end"));
        ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'C'));
        std::wstring copied;
        EXPECT_TRUE(ktest::WaitFor([&] { return (copied = ClipboardText()) == L"a\u3042\u3042"; }, "the selection copied"))
            << ktest::Narrow(copied);

        FindInTextViewer(*program, viewer, L"検索語");
        EXPECT_TRUE(ktest::WaitFor([&] { return FoundPixels(viewer) > 20; }, "the word found"));
        SaveWindowPicture(viewer, (L"keltox-text-viewer-acp" + std::to_wstring(GetACP()) + L"-" + name).c_str());
        EXPECT_EQ(RedPixelsAboveTheKeyGuide(viewer), 0);
        FindInTextViewer(*program, viewer, L"見当たらない語");
        EXPECT_TRUE(ktest::WaitFor([&] { return RedPixelsAboveTheKeyGuide(viewer) > 10; }, "the missing word's message"));
        CloseViewer(viewer);
    }
    EndProgram();
}

// The case above in programs whose ANSI code page is UTF-8 (a locale of Unicode alone) and
// 1252: the test program runs it in a locale of its own, started from the host's side, and
// reads its result. Other programs, running or started meanwhile, keep their code page.
TEST(KeltoxTextViewerCodePages, TheViewerCaseRunsUnderTheUtf8AndTheWesternCodePage)
{
    ktest::TempFolder folder(L"codepage-runs");
    const std::wstring tests = ktest::UnixPathOf(ktest::TestProgramFolder() + L"keltoapp_tests.exe");
    ASSERT_FALSE(tests.empty());
    const std::wstring script = folder / L"run.sh";
    ASSERT_TRUE(ktest::WriteBytes(script, "KELTO_EXPECTED_ACP=$2 LC_ALL=$1 LANG=$1 wine \"$3\" "
                                          "--gtest_filter=KeltoxTextViewerCodeSets.TheTextIsCode932WhateverTheAnsiCodePage "
                                          ">\"$4.log\" 2>&1; echo $? >\"$4.tmp\"; mv \"$4.tmp\" \"$4\"\n"));
    struct Run {
        const wchar_t* locale;
        int codePage;
    } runs[] = {{L"hi_IN.UTF-8", 65001}, {L"C.UTF-8", 1252}};
    for (const Run& run : runs) {
        SCOPED_TRACE(ktest::Narrow(run.locale));
        const std::wstring done = folder / (L"done" + std::to_wstring(run.codePage));
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(system) + L"\\start.exe\" /unix /bin/sh \"" + ktest::UnixPathOf(script) +
                            L"\" " + run.locale + L" " + std::to_wstring(run.codePage) + L" \"" + tests +
                            L"\" \"" + ktest::UnixPathOf(folder.Path()) + L"/done" + std::to_wstring(run.codePage) + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &startup, &process));
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // start /unix does not wait for the host's program: the script leaves its exit code.
        std::string code;
        EXPECT_TRUE(ktest::WaitFor([&] { return !(code = ktest::ReadBytes(done)).empty(); }, "the run's end", 240000));
        EXPECT_EQ(code, "0\n") << ktest::ReadBytes(done + L".log");
    }
}
