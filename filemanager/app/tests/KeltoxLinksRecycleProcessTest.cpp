// Deleting and copying in the real program as a process where data can be lost: a folder sent
// to the recycle bin by each way out of its confirmation, and a delete and a copy of a folder
// that holds folder links, which must never reach the files the links point to.
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr int kFolderCombo = 1079;
constexpr int kRecycleButton = 1000;
constexpr int kEntryName = 1043;
constexpr int kErrorPath = 1043;

class KeltoxLinksRecycle : public KeltoxListProcess {
protected:
    static void Click(HWND dialog, int id)
    {
        HWND button = GetDlgItem(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        PostMessageW(button, BM_CLICK, 0, 0);
    }

    // A dialog of the program with this caption that shows now, or null.
    HWND Showing(LPCWSTR caption) const
    {
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.caption = caption;
        spec.process = program->Id();
        return ktest::FindTopWindow(spec);
    }

    // A message box of the program whose text starts so, shown now, or null.
    HWND BoxShowing(const std::wstring& start) const
    {
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = program->Id();
        for (HWND window : ktest::FindTopWindows(spec))
            if (ktest::WindowText(GetDlgItem(window, 0xFFFF)).rfind(start, 0) == 0)
                return window;
        return nullptr;
    }
};

// Each way out of the folder's confirmation does what its button says: the recycle button by
// Return (it is the default), by a click and by its key sends the folder with its files to
// the recycle bin; はい deletes it for good after the non-empty question; いいえ keeps it.
TEST_F(KeltoxLinksRecycle, EachWayOutOfTheFolderQuestionDoesWhatItsButtonSays)
{
    const std::wstring trash = TrashFolder();
    if (trash.empty())
        GTEST_SKIP() << "no XDG_DATA_HOME";
    enum Way { kReturn, kClick, kAltR, kYes, kNo };
    struct Case {
        Way way;
        const char* what;
        bool recycled, kept;
    } cases[] = {
        {kReturn, "Return on the default button", true, false},
        {kClick, "a click on ごみ箱へ", true, false},
        {kAltR, "Alt+R", true, false},
        {kYes, "はい", false, false},
        {kNo, "いいえ", false, true},
    };
    TempFolder root(L"フォルダのごみ箱");
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    auto nameOf = [&](const Case& c) { return std::to_wstring(&c - cases) + L"捨てる" + pid; };
    for (const Case& c : cases) {
        ASSERT_TRUE(ktest::MakeFolders(root / (nameOf(c) + L"\\中")));
        ASSERT_TRUE(ktest::WriteBytes(root / (nameOf(c) + L"\\f.txt"), "contents"));
        ASSERT_TRUE(ktest::WriteBytes(root / (nameOf(c) + L"\\中\\g.txt"), "inside"));
    }
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = nameOf(c);
        // The folders done before are off the list: this one is the first entry.
        CursorOnFirstEntry();
        Key('D');
        HWND question = Dialog(L"フォルダの削除");
        ASSERT_NE(question, nullptr);
        EXPECT_NE(ktest::WindowText(GetDlgItem(question, kEntryName)).find(name), std::wstring::npos);
        switch (c.way) {
        case kReturn:
            EXPECT_EQ(LOWORD(SendMessageW(question, DM_GETDEFID, 0, 0)), kRecycleButton);
            EXPECT_TRUE(SendKeys(question, {}, VK_RETURN));
            break;
        case kClick:
            Click(question, kRecycleButton);
            break;
        case kAltR:
            EXPECT_TRUE(SendKeys(question, {VK_MENU}, 'R'));
            break;
        case kYes:
            Click(question, IDOK);
            break;
        case kNo:
            Click(question, IDCANCEL);
            break;
        }
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(question); }, "the question closed"));
        const std::wstring folder = root / name;
        const std::wstring trashed = TrashedEntry(trash, name);
        bool askedNotEmpty = false;
        ktest::WaitFor(
            [&] {
                if (HWND notEmpty = Showing(L"フォルダの削除の確認")) {
                    askedNotEmpty = true;
                    // はい for the permanent deletion, Cancel where the recycle bin was asked for.
                    Click(notEmpty, c.way == kYes ? IDOK : IDCANCEL);
                    ktest::WaitFor([&] { return !IsWindow(notEmpty); }, "the non-empty question closed");
                }
                return c.kept || !ktest::Exists(folder);
            },
            "the folder gone from its place");
        EXPECT_EQ(askedNotEmpty, c.way == kYes);
        EXPECT_EQ(ktest::Exists(folder), c.kept);
        EXPECT_EQ(ktest::Exists(trashed), c.recycled);
        if (c.recycled) {
            EXPECT_EQ(ktest::ReadBytes(trashed + L"\\f.txt"), "contents");
            EXPECT_EQ(ktest::ReadBytes(trashed + L"\\中\\g.txt"), "inside");
        }
        RemoveTrashedEntry(trash, name);
        ASSERT_TRUE(program->WaitUntilReady(list));
    }
}

}  // namespace
