// The popup lists of the real program as a process: a second opening of a list brings its
// open window forward instead of a second window with its own copy of the slots.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

class KeltoxListWindows : public KeltoxListProcess {
protected:
    std::wstring DataFile(LPCWSTR extension) const { return dataFolder + L"\\Kelto2kW" + extension; }

    std::vector<HWND> Windows(LPCWSTR caption) const
    {
        ktest::WindowSpec spec;
        spec.caption = caption;
        spec.process = program->Id();
        return ktest::FindTopWindows(spec);
    }

    static void PostKey(HWND window, WORD key)
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }

    static bool Gone(HWND window)
    {
        return ktest::WaitFor([&] { return !IsWindow(window); }, "the window closed");
    }
};

TEST_F(KeltoxListWindows, SecondOpeningOfAListBringsItsOpenWindowForward)
{
    TempFolder root(L"lists-once");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "a"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    struct Case {
        LPCWSTR caption;
        std::function<void()> open;
        HWND first;
    } cases[] = {
        {L"Extention", [&] { Key(VK_F4); }, nullptr},
        {L"Macro", [&] { Key(VK_F2); }, nullptr},
        {L"JumpFolder", [&] { Command(ID_GO_JUMP); }, nullptr},
    };
    for (Case& c : cases) {
        c.open();
        c.first = Dialog(c.caption);
        ASSERT_NE(c.first, nullptr);
    }
    for (const Case& c : cases)
        c.open();
    // The copy dialog comes after the second openings in the program's queue: once it shows,
    // they have all been handled.
    CursorOnFirstEntry();
    Key('C');
    HWND copy = Dialog(L"ファイルの複写");
    ASSERT_NE(copy, nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(Windows(c.caption), std::vector<HWND>{c.first}) << ktest::Narrow(c.caption);
        EXPECT_TRUE(IsWindowVisible(c.first));
    }
    PostMessageW(GetDlgItem(copy, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(Gone(copy));
    for (const Case& c : cases) {
        for (HWND window : Windows(c.caption))
            PostKey(window, VK_ESCAPE);
        EXPECT_TRUE(ktest::WaitFor([&] { return Windows(c.caption).empty(); }, "no window of the list left"));
    }
}

}  // namespace
