// The real program as a process in folders past 260 characters: the long-path question on a
// trip down and back up, and a volume without short names (KELTO_NO_SHORT_NAMES), where such
// a folder is read and watched by its full path and programs are not started there.
#include "CommandIds.h"
#include "FileOpsResource.h"
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace keltox_deep_folders {

using namespace keltox_process;
using ktest::TempFolder;

constexpr wchar_t kLongPathQuestion[] = L"パス名の長さが 260文字を超える";

std::wstring FolderTitle(const std::wstring& name)
{
    return name + L" - Kelto2008";
}

std::wstring LastName(const std::wstring& path)
{
    return path.substr(path.rfind(L'\\') + 1);
}

// Level names of 61 characters with the separator: 19 of them below the test folder come to
// about 1,200 characters.
std::vector<std::wstring> LevelNames(int levels)
{
    std::vector<std::wstring> names;
    for (int level = 0; level < levels; ++level) {
        wchar_t start[8];
        swprintf(start, 8, L"%02d", level);
        names.push_back(start + std::wstring(L"階の長い名前") + std::wstring(52, L'n'));
    }
    return names;
}

// The folders of the names, one in the other below the base; the deepest, empty on failure.
std::wstring MadeLevels(const std::wstring& base, const std::vector<std::wstring>& names)
{
    std::wstring deepest = base;
    for (const std::wstring& name : names)
        deepest += L"\\" + name;
    return ktest::MakeFolders(deepest) ? deepest : std::wstring();
}

struct KeltoxDeepFolders : KeltoxListProcess {
    void TearDown() override
    {
        KeltoxListProcess::TearDown();
        SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
    }

    // The key, then the wait until the title names the folder; every long-path question met
    // on the way is answered yes. The number of questions.
    int Go(WORD key, const std::wstring& name)
    {
        Key(key);
        return Reach(name);
    }
    // The wait until the title names the folder, answering the long-path questions on the
    // way; their number.
    int Reach(const std::wstring& name)
    {
        int questions = 0;
        std::set<HWND> answered;
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = program->Id();
        const bool reached = ktest::WaitFor(
            [&] {
                for (HWND box : ktest::FindTopWindows(spec)) {
                    if (answered.count(box) ||
                        ktest::WindowText(GetDlgItem(box, 0xFFFF)).rfind(kLongPathQuestion, 0) != 0)
                        continue;
                    answered.insert(box);
                    ++questions;
                    PostMessageW(box, WM_COMMAND, IDYES, 0);
                }
                const std::wstring title = WindowTitle(frame);
                return title == FolderTitle(name) || title == FolderTitle(name) + L" (Administrator)";
            },
            "the folder " + ktest::Narrow(name) + " shown");
        EXPECT_TRUE(reached) << "the title is " << ktest::Narrow(WindowTitle(frame));
        return questions;
    }
    // Into the only folder of the shown one.
    int Down(const std::wstring& name)
    {
        CursorOnFirstEntry();
        Key(VK_DOWN);
        return Go(VK_RETURN, name);
    }
    // The full path of the entry under the cursor, as the copy of its details gives it.
    std::wstring CursorPath()
    {
        EmptyTheClipboard();
        Command(ID_EDIT_COPY_FILE_INFO);
        std::wstring path;
        ktest::WaitFor([&] { return !(path = ClipboardText()).empty(); }, "the cursor's path copied");
        return path;
    }
};

TEST_F(KeltoxDeepFolders, TheLongPathQuestionComesOnceOnATripOf19LevelsDownAndBackUp)
{
    TempFolder root(L"深い旅");
    const std::vector<std::wstring> names = LevelNames(19);
    const std::wstring deepest = MadeLevels(root.Path(), names);
    ASSERT_FALSE(deepest.empty());
    ASSERT_GT(deepest.size(), 1100u);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    ASSERT_EQ(WaitForTitle(frame, FolderTitle(LastName(root.Path()))), FolderTitle(LastName(root.Path())));

    int down = 0;
    for (const std::wstring& name : names) {
        down += Down(name);
        ASSERT_FALSE(HasFailure()) << ktest::Narrow(name);
    }
    SaveWindowPicture(frame, L"deep-folders-bottom");
    EXPECT_EQ(down, 1) << "asked once, where the shown folder crossed 260 characters";

    int up = 0;
    for (size_t level = names.size(); level-- > 0;) {
        up += Go(VK_BACK, level ? names[level - 1] : LastName(root.Path()));
        ASSERT_FALSE(HasFailure()) << level;
    }
    EXPECT_EQ(up, 0) << "never asked on the way up";

    // Back in the short area, the way in asks again.
    EXPECT_EQ(Down(names[0]) + Down(names[1]) + Down(names[2]) + Down(names[3]), 1);
}

TEST_F(KeltoxDeepFolders, WithoutShortNamesADeepFolderIsReadAndWatchedAndRunsNoProgram)
{
    TempFolder root(L"短い名前なし");
    const std::vector<std::wstring> names = LevelNames(6);
    const std::wstring deepest = MadeLevels(root.Path(), names);
    ASSERT_FALSE(deepest.empty());
    ASSERT_GT(deepest.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(ktest::WriteBytes(deepest + L"\\a中身.txt", "x"));
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    for (const std::wstring& name : names) {
        Down(name);
        ASSERT_FALSE(HasFailure()) << ktest::Narrow(name);
    }
    EXPECT_TRUE(ProcessDialogs(program->Id()).empty()) << "no error box about the folder";
    CursorOnFirstEntry();
    Key(VK_DOWN);
    EXPECT_EQ(CursorPath(), deepest + L"\\a中身.txt");

    // A file made from outside shows: the folder is watched by its full path.
    ASSERT_TRUE(ktest::WriteBytes(deepest + L"\\b新しい.txt", "y"));
    std::wstring last;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            Key(VK_END);
            return (last = CursorPath()) == deepest + L"\\b新しい.txt";
        },
        "the new file in the list"))
        << ktest::Narrow(last);

    // The command prompt cannot be started there; the user is told so.
    Command(ID_FILE_COMMAND_PROMPT);
    HWND refused = MessageBoxStarting(*program, L"このフォルダーはパス名が長すぎるため");
    ASSERT_NE(refused, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(refused));
    SaveWindowPicture(refused, L"deep-folders-no-program");
    PostMessageW(refused, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(refused); }, "the message closed"));

    // The way up works from there as anywhere.
    Go(VK_BACK, names[names.size() - 2]);
}

// The tree pane follows as far as the shell gives it folders; past that the list goes on by
// path, down and back up, and no level is taken for one that cannot be reached.
TEST_F(KeltoxDeepFolders, WithTheTreeShownDeepFoldersAreEnteredAndLeftWithoutAnErrorBox)
{
    TempFolder root(L"木と深い旅");
    const std::vector<std::wstring> names = LevelNames(6);
    const std::wstring deepest = MadeLevels(root.Path(), names);
    ASSERT_FALSE(deepest.empty());
    ASSERT_GT(deepest.size(), 380u);
    ASSERT_TRUE(ktest::WriteBytes(deepest + L"\\底.txt", "x"));
    WriteNumber(L"TreeView", L"Visible", 1);
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    const auto noBox = [&](const std::wstring& where) {
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = program->Id();
        for (HWND box : ktest::FindTopWindows(spec))
            ADD_FAILURE() << ktest::Narrow(where) << ": " << ktest::Narrow(ktest::WindowText(box)) << " "
                          << ktest::Narrow(ktest::WindowText(GetDlgItem(box, 0xFFFF)));
    };
    for (const std::wstring& name : names) {
        Down(name);
        noBox(name);
        ASSERT_FALSE(HasFailure()) << ktest::Narrow(name);
    }
    CursorOnFirstEntry();
    Key(VK_DOWN);
    EXPECT_EQ(CursorPath(), deepest + L"\\底.txt");
    SaveWindowPicture(frame, L"deep-folders-tree");

    for (size_t level = names.size(); level-- > 0;) {
        Go(VK_BACK, level ? names[level - 1] : LastName(root.Path()));
        noBox(level ? names[level - 1] : L"the top");
        ASSERT_FALSE(HasFailure()) << level;
    }
}

// The history records the folder the list shows, whether the tree or the list led there:
// a deep path typed in is recorded as typed, and back and forward across folders too deep
// for the tree land on the folders visited, in order.
TEST_F(KeltoxDeepFolders, WithTheTreeShownTheHistoryHoldsTheDeepFoldersTheListShowed)
{
    TempFolder root(L"木と深い履歴");
    const std::vector<std::wstring> names = LevelNames(6);
    const std::wstring deepest = MadeLevels(root.Path(), names);
    ASSERT_FALSE(deepest.empty());
    WriteNumber(L"TreeView", L"Visible", 1);
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    const std::wstring top = LastName(root.Path());
    const auto step = [&](UINT command, const std::wstring& name) {
        Command(command);
        Reach(name);
    };

    Command(ID_GO_CHANGE_FOLDER);
    HWND chooser = Dialog(L"カレントフォルダの変更");
    ASSERT_NE(chooser, nullptr);
    HWND edit = GetWindow(GetDlgItem(chooser, IDC_FO_FOLDER_COMBO), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(deepest.c_str()));
    PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    Reach(names.back());
    ASSERT_FALSE(HasFailure()) << "the typed folder";
    step(ID_GO_BACK, top);
    step(ID_GO_FORWARD, names.back());
    step(ID_GO_BACK, top);
    ASSERT_FALSE(HasFailure()) << "back and forward over the typed folder";

    for (const std::wstring& name : names) {
        Down(name);
        ASSERT_FALSE(HasFailure()) << ktest::Narrow(name);
    }
    std::vector<std::wstring> visited{top};
    visited.insert(visited.end(), names.begin(), names.end());
    for (size_t at = visited.size() - 1; at-- > 0;) {
        step(ID_GO_BACK, visited[at]);
        ASSERT_FALSE(HasFailure()) << "back to " << at;
    }
    for (size_t at = 1; at < visited.size(); ++at) {
        step(ID_GO_FORWARD, visited[at]);
        ASSERT_FALSE(HasFailure()) << "forward to " << at;
    }
}

}  // namespace keltox_deep_folders
