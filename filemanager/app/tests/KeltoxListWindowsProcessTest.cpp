// The popup lists of the real program as a process: a second opening of a list brings its
// open window forward instead of a second window with its own copy of the slots, and the
// rule and macro editors refuse what the list or the macro runner could not keep whole.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The whole text of a control of the program, however long.
std::wstring ControlTextWhole(HWND control)
{
    std::wstring text(static_cast<size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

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

TEST_F(KeltoxListWindows, EditorsRefuseARuleOrMacroTheListOrTheRunnerCouldNotKeep)
{
    TempFolder root(L"lists-long");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "a"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    const std::wstring x250(250, L'x');
    struct Case {
        LPCWSTR list;
        WORD key;
        LPCWSTR editor;
        int firstField, commandField;
        LPCWSTR extension;
        std::wstring first, tooLongCommand, refusal, fitting, stored;
    } cases[] = {
        // A 260-character command the editor takes is more than the runner runs.
        {L"Extention", VK_F4, L"拡張子の対応設定", 1292, 1293, L".RUN", L"txt", std::wstring(260, L'x'),
         L"実行プログラムが長すぎます。", x250, L"txt," + x250},
        // 255 characters run, but with these patterns the line passes what the list keeps.
        {L"Extention", VK_F4, L"拡張子の対応設定", 1292, 1293, L".RUN", L"txt;log", std::wstring(255, L'x'),
         L"拡張子と実行プログラムが長すぎます。", x250, L"txt;log," + x250},
        {L"Macro", VK_F2, L"マクロの設定", 1296, 1297, L".MCR", L"記録", std::wstring(256, L'x'),
         L"マクロが長すぎます。", x250, L"記録," + x250},
    };
    for (const Case& c : cases) {
        DeleteFileW(DataFile(c.extension).c_str());
        Key(c.key);
        HWND list = Dialog(c.list);
        ASSERT_NE(list, nullptr);
        PostKey(list, VK_INSERT);
        HWND editor = Dialog(c.editor);
        ASSERT_NE(editor, nullptr);
        SendDlgItemMessageW(editor, c.firstField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.first.c_str()));
        SendDlgItemMessageW(editor, c.commandField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.tooLongCommand.c_str()));
        PostMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
        HWND refusal = MessageBoxStarting(*program, c.refusal);
        ASSERT_NE(refusal, nullptr) << ktest::Narrow(c.refusal);
        if (&c == &cases[0])
            SaveWindowPicture(refusal, L"process-rule-refused");
        EXPECT_TRUE(IsWindow(editor));
        EXPECT_EQ(GetFileAttributesW(DataFile(c.extension).c_str()), INVALID_FILE_ATTRIBUTES) << "nothing saved";
        PostMessageW(refusal, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(Gone(refusal));
        // The field keeps what was typed, whole, to be shortened.
        EXPECT_EQ(ControlTextWhole(GetDlgItem(editor, c.commandField)), c.tooLongCommand);
        SendDlgItemMessageW(editor, c.commandField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.fitting.c_str()));
        PostMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
        ASSERT_TRUE(Gone(editor));
        const std::string want = "\xEF\xBB\xBF" + ktest::Narrow(c.stored) + "\r\n";
        EXPECT_EQ(BytesOnceReplaced(DataFile(c.extension), FileStamp{}, "the list saved").rfind(want, 0), 0u)
            << "the fitting line saved whole";
        PostKey(list, VK_ESCAPE);
        ASSERT_TRUE(Gone(list));
    }
}

}  // namespace
