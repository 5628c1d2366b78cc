// Two running copies of the program, each copying under its own copy mutex: one copy
// waiting on a question in the first window holds neither the second window's copy nor the
// second window's tree.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "KeltoxTreeAccess.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// Files on the clipboard as the shell's copy puts them there.
bool PutFilesOnClipboard(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const std::wstring& path : paths)
        names += path + L'\0';
    names += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!memory)
        return false;
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!OpenClipboardWhenFree()) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_HDROP, memory) != nullptr;
    CloseClipboard();
    if (!put)
        GlobalFree(memory);
    return put;
}

// Some thread holds the named mutex now.
bool MutexHeld(LPCWSTR name)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (!mutex)
        return false;
    const DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return wait == WAIT_TIMEOUT;
}

// One running copy of the program on a folder, with its tree.
struct Window {
    std::unique_ptr<Program> program;
    HWND frame = nullptr;
    TreeOf tree{};

    void Start(const std::wstring& folder, int instance)
    {
        program = std::make_unique<Program>(L"\"" + folder + L"\"");
        frame = program->WaitForWindow(instance);
        ASSERT_NE(frame, nullptr) << "instance " << instance;
        ASSERT_EQ(WaitForTitle(frame, Title(folder)), Title(folder));
        HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        tree = TreeOf{program->Handle(), GetDlgItem(splitter, AFX_IDW_PANE_FIRST)};
        ASSERT_TRUE(ktest::WaitFor([&] { return tree.Text(tree.Selected()) == LastName(folder); },
                                   "the tree's selection of the folder"));
    }
    // Pasted into the list.
    void Paste()
    {
        PostMessageW(frame, WM_COMMAND, ID_LIST_PANE_KEY, 0);
        PostMessageW(frame, WM_COMMAND, ID_EDIT_PASTE, 0);
    }
    void Close()
    {
        if (!program || !frame || !IsWindow(frame))
            return;
        EXPECT_TRUE(WaitForBackgroundWork(*program, frame));
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program->Ended());
    }
};

struct KeltoxCopyLock : KeltoxProcess {
    void TearDown() override
    {
        second.Close();
        first.Close();
        KeltoxProcess::TearDown();
    }
    Window first;
    Window second;
};

TEST_F(KeltoxCopyLock, TwoInstancesCopyAtTheSameTimeEachUnderItsOwnMutex)
{
    TempFolder root(L"二つのコピー");
    root.MakeFolders(L"元");
    root.MakeFolders(L"先0");
    root.MakeFolders(L"先1\\下");
    ASSERT_TRUE(ktest::WriteBytes(root / L"元\\a.txt", "new"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"先0\\a.txt", "old"));
    // Each instance keeps its tree's settings in a section of its own.
    WriteNumber(L"TreeView", L"Visible", 1);
    WriteNumber(L"TreeView1", L"Visible", 1);
    ASSERT_NO_FATAL_FAILURE(first.Start(root / L"先0", 0));
    ASSERT_NO_FATAL_FAILURE(second.Start(root / L"先1", 1));

    // The first window's copy meets an existing file and waits on the question, holding the
    // first instance's mutex.
    ASSERT_TRUE(PutFilesOnClipboard({root / L"元\\a.txt"}));
    first.Paste();
    HWND question = WaitForProcessWindow(*first.program, L"複写・移動の方法");
    ASSERT_NE(question, nullptr);
    // Shown is not yet in front: a question that came in front later would take the front
    // from the second window.
    ASSERT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == question; }, "the question in front"));
    EXPECT_TRUE(MutexHeld(L"mutexKeltoCopy00"));
    EXPECT_FALSE(MutexHeld(L"mutexKeltoCopy01"));

    // Meanwhile the second window copies under its own mutex...
    second.Paste();
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(root / L"先1\\a.txt") == "new"; },
                               "the second window's copy"));
    // ...and when it has ended, its progress window hands the front back to the second
    // window, not to the first window's question that came next...
    ASSERT_TRUE(WaitForBackgroundWork(*second.program, second.frame));
    ASSERT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == second.frame; }, "the second window in front"));
    // ...and its tree, the active pane of the window in front, follows a new selection.
    PostMessageW(second.frame, WM_COMMAND, ID_NEXT_PANE_KEY, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return FocusOf(second.frame) == second.tree.tree; }, "the second tree's focus"));
    HTREEITEM below = second.tree.Child(second.tree.Selected(), L"下");
    ASSERT_NE(below, nullptr);
    second.tree.Select(below);
    EXPECT_EQ(WaitForTitle(second.frame, Title(root / L"先1\\下")), Title(root / L"先1\\下"));
    EXPECT_EQ(second.tree.Selected(), below);
    EXPECT_TRUE(IsWindow(question));
    SaveWindowPicture(question, L"copy-lock-first-waits");

    // The first window's copy goes on when the question is answered.
    ktest::WindowSpec overwrite;
    overwrite.caption = L"上書きで複写・移動する(&O)";
    HWND button = ktest::FindChildWindow(question, overwrite);
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(root / L"先0\\a.txt") == "new"; },
                               "the first window's copy"));
    EXPECT_TRUE(ktest::WaitFor([] { return !MutexHeld(L"mutexKeltoCopy00"); }, "the first mutex let go"));
}

}  // namespace
