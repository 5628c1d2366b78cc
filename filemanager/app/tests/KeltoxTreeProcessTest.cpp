// The folder tree pane of the real program as a process: its main-menu commands, keys,
// context menu and renaming in place, and the file list's folder choosers.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "KeltoxTreeAccess.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The program on a folder with the tree shown and the tree's selection on that folder.
struct KeltoxTree : KeltoxProcess {
    // Holds fatal assertions, which end just this function, so tests call it inside
    // ASSERT_NO_FATAL_FAILURE. The setting is written before the program is created, so that it is
    // there when the program starts.
    void Start(const std::wstring& folder)
    {
        WriteNumber(L"TreeView", L"Visible", 1);
        program = std::make_unique<Program>(L"\"" + folder + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(WaitForTitle(frame, Title(folder)), Title(folder));
        // A splitter numbers its first pane AFX_IDW_PANE_FIRST, the same id the frame gives its
        // own first pane. The id is therefore looked up twice: the frame's pane is the splitter,
        // and the splitter's pane is the tree.
        HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        tree = TreeOf{program->Handle(), GetDlgItem(splitter, AFX_IDW_PANE_FIRST)};
        ASSERT_TRUE(IsWindowVisible(tree.tree));
        // The title can be right before the tree has caught up, so the selection is waited for by
        // its text before its handle is kept as the base.
        ASSERT_TRUE(ktest::WaitFor([&] { return tree.Text(tree.Selected()) == LastName(folder); },
                                   "the tree's selection of the folder"));
        base = tree.Selected();
    }
    void TearDown() override
    {
        // A test may have closed the program itself, or failed before there was a frame; in both
        // cases no close is posted.
        if (program && frame && IsWindow(frame)) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        program.reset();
        // A child process inherits the environment of the test process, so a variable left set
        // here would reach the programs of later tests.
        SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
        KeltoxProcess::TearDown();
    }
    // The tree becomes the active pane, as Ctrl+F6 makes it.
    void ActivateTree()
    {
        // The command is posted, so the focus changes some time later; keys or commands meant for
        // the tree must wait until it has it.
        PostMessageW(frame, WM_COMMAND, ID_NEXT_PANE_KEY, 0);
        ASSERT_TRUE(ktest::WaitFor([&] { return FocusOf(frame) == tree.tree; }, "the tree's focus"));
    }
    // Selects a child of the base item; the list follows.
    void SelectChild(const std::wstring& name, const std::wstring& path)
    {
        // Searches the direct children of the base and no deeper, so a test that goes down a level
        // has to move the base first.
        HTREEITEM child = tree.Child(base, name);
        ASSERT_NE(child, nullptr) << ktest::Narrow(name);
        tree.Select(child);
        ASSERT_EQ(WaitForTitle(frame, Title(path)), Title(path));
        ASSERT_TRUE(program->WaitUntilReady(frame));
    }
    HWND WaitForMenu()
    {
        ktest::WindowSpec spec;
        // The window class the system gives its popup menus. The process id keeps out a menu some
        // other program has open.
        spec.className = L"#32768";
        spec.process = program->Id();
        HWND menu = nullptr;
        ktest::WaitFor([&] { return (menu = ktest::FindTopWindow(spec)) != nullptr; }, "the context menu");
        return menu;
    }

    std::unique_ptr<Program> program;
    HWND frame = nullptr;
    HWND list = nullptr;
    TreeOf tree{};
    // The item under which SelectChild looks for names. It starts as the start folder's item, and
    // tests reassign it as they move through the tree.
    HTREEITEM base = nullptr;
};

// Answers the shell's question of a deletion with its Yes button.
void AnswerYes(const Program& program)
{
    // Window and button are found by their Japanese texts, so the shell has to show its question
    // in that language.
    HWND box = WaitForProcessWindow(program, L"フォルダーの削除の確認");
    ASSERT_NE(box, nullptr);
    ktest::WindowSpec spec;
    spec.caption = L"はい(&Y)";
    HWND yes = ktest::FindChildWindow(box, spec);
    ASSERT_NE(yes, nullptr);
    // Posted, so the test does not hang in the call while the program carries out the deletion.
    PostMessageW(yes, BM_CLICK, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the question answered"));
}

// One run through three steps, each relying on the one before: copy from the tree, paste in the
// list of a sibling folder, then delete another sibling from the tree into the trash.
TEST_F(KeltoxTree, CopyPasteAndDeleteOfATreeItemWorkOnTheDisk)
{
    TempFolder root(L"木の操作");
    root.MakeFolders(L"元\\中");
    ASSERT_TRUE(ktest::WriteBytes(root / L"元\\a.txt", "abc"));
    root.MakeFolders(L"先");
    root.MakeFolders(L"消す");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    ASSERT_NO_FATAL_FAILURE(SelectChild(L"元", root / L"元"));
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    // Emptied first, so the file format waited for below can come from this copy and not from
    // something already on the clipboard.
    EmptyTheClipboard();
    PostMessageW(frame, WM_COMMAND, ID_EDIT_COPY, 0);
    ASSERT_TRUE(ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }, "files on the clipboard"));

    // The base is taken from the tree again: the selected folder is a child of the start folder,
    // so its parent is the item whose children are searched next.
    base = tree.Next(tree.Selected(), TVGN_PARENT);
    // Pasted in the list of the other folder.
    ASSERT_NO_FATAL_FAILURE(SelectChild(L"先", root / L"先"));
    PostMessageW(frame, WM_COMMAND, ID_LIST_PANE_KEY, 0);
    // The paste is meant for the list, so it is posted once the list really has the focus.
    ASSERT_TRUE(ktest::WaitFor([&] { return FocusOf(frame) == list; }, "the list's focus"));
    PostMessageW(frame, WM_COMMAND, ID_EDIT_PASTE, 0);
    // Both the file and the empty subfolder must arrive, which shows that the copy goes down into
    // the folder. The check after it shows that the source was copied, not moved.
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"先\\元\\a.txt") && ktest::Exists(root / L"先\\元\\中"); },
                               "the pasted copy"));
    EXPECT_TRUE(ktest::Exists(root / L"元\\a.txt"));

    const std::wstring trash = TrashFolder();
    ASSERT_FALSE(trash.empty()) << "XDG_DATA_HOME";
    // An entry of this name left by an earlier run would satisfy the check of the trash below
    // without this deletion having put anything there.
    RemoveTrashedEntry(trash, L"消す");
    base = tree.Next(tree.Selected(), TVGN_PARENT);
    ASSERT_NO_FATAL_FAILURE(SelectChild(L"消す", root / L"消す"));
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    PostMessageW(frame, WM_COMMAND, ID_FILE_DELETE, 0);
    ASSERT_NO_FATAL_FAILURE(AnswerYes(*program));
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(root / L"消す"); }, "the folder gone"));
    EXPECT_TRUE(ktest::Exists(TrashedEntry(trash, L"消す")));
    RemoveTrashedEntry(trash, L"消す");
}

// The shell is given neither a folder past MAX_PATH nor one whose name Win32 would take for
// its neighbour's (a final dot), and the bin takes neither: the tree's delete asks before
// deleting for good, removes that folder with all it holds (read-only entries too, on a
// volume without short names) and leaves the neighbour; the tree goes to the parent.
TEST_F(KeltoxTree, DeleteOfADeepOrLookAlikeFolderAsksAndRemovesJustIt)
{
    TempFolder root(L"木の届かない削除");
    // The name is sized so that the parent's path is about 200 characters whatever the root's
    // length: a root of 40 gives 160 letters, with the separator 201. The root must be shorter
    // than 200, or the unsigned subtraction wraps.
    const std::wstring parent = root.MakeFolders(std::wstring(200 - root.Path().size(), L'p'));
    const std::wstring deep = root.MakeFolders(LastName(parent) + L"\\" + std::wstring(70, L'd') + L"\\下\\底");
    // Cuts the two inner folders, four characters with their separators, off the deepest path.
    // With a parent of 201 the target has 201 + 1 + 70 = 272 characters, past the 260 of MAX_PATH,
    // while the parent stays below it.
    const std::wstring target = deep.substr(0, deep.size() - std::wstring(L"\\下\\底").size());
    ASSERT_GE(target.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(ktest::WriteBytes(deep + L"\\a.txt", "a"));
    ASSERT_TRUE(ktest::WriteBytes(target + L"\\ro.txt", "r"));
    SetFileAttributesW(ktest::Long(target + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // Win32 drops a final dot when it normalises a path, so a plain call on the first name would
    // reach the second folder. Its file keep.txt shows later whether that happened.
    root.MakeFolders(L"同名.");
    ASSERT_TRUE(ktest::WriteBytes(root / L"同名.\\b.txt", "b"));
    root.MakeFolders(L"同名");
    ASSERT_TRUE(ktest::WriteBytes(root / L"同名\\keep.txt", "k"));
    // Set before Start, because a process gets its copy of the environment when it is created.
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // Expects the folder to be selected in the tree already. The message is looked up by the
    // quoted name, so a question about another folder would not be answered. Callers need
    // ASSERT_NO_FATAL_FAILURE, as for Start.
    const auto deleteAnswered = [&](const std::wstring& name) {
        ASSERT_NO_FATAL_FAILURE(ActivateTree());
        PostMessageW(frame, WM_COMMAND, ID_FILE_DELETE, 0);
        HWND box = MessageBoxStarting(*program, L"'" + name + L"' はごみ箱へ移動できません。");
        ASSERT_NE(box, nullptr) << ktest::Narrow(name);
        PostMessageW(box, WM_COMMAND, IDYES, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the question answered"));
    };

    // Keeps the start folder's item, since the base moves down to the long-named parent for the
    // first deletion and has to come back for the second.
    const HTREEITEM top = base;
    ASSERT_NO_FATAL_FAILURE(SelectChild(LastName(parent), parent));
    base = tree.Selected();
    // The child item can be found once the tree has filled in the parent's children, hence the
    // expansion and the wait before the deep folder is picked.
    PostMessageW(tree.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(base));
    HTREEITEM item = nullptr;
    ASSERT_TRUE(ktest::WaitFor([&] { return (item = tree.Child(base, LastName(target))) != nullptr; }, "the deep item"));
    // Posted: the selection waits for the answer to the long-path question.
    PostMessageW(tree.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    // SelectChild would not do here: it sends the selection and would block in that call, with
    // nobody left to answer this box.
    HWND question = MessageBoxStarting(*program, L"パス名の長さが 260文字を超える");
    ASSERT_NE(question, nullptr);
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    ASSERT_EQ(WaitForTitle(frame, Title(target)), Title(target));
    ASSERT_NO_FATAL_FAILURE(deleteAnswered(LastName(target)));
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(target); }, "the deep folder gone"));
    // The parent must outlive its child: the deletion takes the target and what lies below it,
    // nothing above.
    EXPECT_TRUE(ktest::Exists(parent));
    EXPECT_TRUE(ktest::WaitFor([&] { return tree.Selected() == base; }, "the tree on the parent"));

    base = top;
    ASSERT_NO_FATAL_FAILURE(SelectChild(L"同名.", root / L"同名."));
    ASSERT_NO_FATAL_FAILURE(deleteAnswered(L"同名."));
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(root / L"同名."); }, "the look-alike gone"));
    EXPECT_TRUE(ktest::Exists(root / L"同名\\keep.txt"));
    EXPECT_TRUE(ktest::WaitFor([&] { return tree.Selected() == base; }, "the tree on the parent"));
}

// The steps share one running program, and hiding the tree comes last because the steps before it
// need the tree visible.
TEST_F(KeltoxTree, KeysOfTheTreeMoveTheFocusRefreshHideAndOpenTheContextMenu)
{
    TempFolder root(L"木の鍵");
    root.MakeFolders(L"下");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    HTREEITEM child = tree.Child(base, L"下");
    ASSERT_NE(child, nullptr);

    // The context menu on a right click of an item, and on the menu key. The item is scrolled
    // into view first: the window can be as small as an earlier test left it.
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    SendMessageW(tree.tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(child));
    const POINT inTree = tree.Centre(child);
    RECT client{};
    GetClientRect(tree.tree, &client);
    // A place outside the client area would put the click beside the item, so the test stops here
    // rather than wait for a menu that does not come.
    ASSERT_TRUE(PtInRect(&client, inTree));
    // Two forms of one point: the posted mouse messages take client coordinates, the pointer takes
    // screen coordinates.
    POINT at = inTree;
    ClientToScreen(tree.tree, &at);
    // The press and release go to the tree itself: the system's input is routed by where the
    // server last saw each window, which under load can still be an earlier place.
    SetForegroundWindow(frame);
    // The pointer is brought to the same place as the posted click, so that the message and the
    // cursor position agree.
    ASSERT_TRUE(ktest::MovePointerTo(at));
    ASSERT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == frame; }, "the frame in front"));
    PostMessageW(tree.tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(inTree.x, inTree.y));
    PostMessageW(tree.tree, WM_RBUTTONUP, 0, MAKELPARAM(inTree.x, inTree.y));
    HWND menu = WaitForMenu();
    ASSERT_NE(menu, nullptr);
    SaveWindowPicture(frame, L"tree-process-context-menu");
    SaveWindowPicture(menu, L"tree-process-context-menu-only");
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    // A window that is hidden and one that is destroyed both count as not visible, so this holds
    // whichever way the menu goes away. The first menu must be gone before the second is looked
    // for.
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(menu); }, "the menu closed"));
    ASSERT_TRUE(program->WaitUntilReady(frame));
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    PostMessageW(tree.tree, WM_KEYDOWN, VK_APPS, 0);
    menu = WaitForMenu();
    ASSERT_NE(menu, nullptr);
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(menu); }, "the menu closed"));
    ASSERT_TRUE(program->WaitUntilReady(frame));

    // Enter and Tab give the list the focus.
    for (WORD key : {VK_RETURN, VK_TAB}) {
        // Each key takes the focus away from the tree, so the tree is activated anew in every
        // round.
        ASSERT_NO_FATAL_FAILURE(ActivateTree());
        PostMessageW(tree.tree, WM_KEYDOWN, key, 1);
        EXPECT_TRUE(ktest::WaitFor([&] { return FocusOf(frame) == list; }, "the list's focus")) << key;
    }

    // F5 reads the folder again, and the tree with it: a new subfolder shows.
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    // Made while the program is already running and the tree has been read, so the item has to
    // come from a later reading.
    root.MakeFolders(L"新");
    PostMessageW(tree.tree, WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return tree.Child(base, L"新") != nullptr; }, "the new folder in the tree"));

    // F6 hides the tree.
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    PostMessageW(tree.tree, WM_KEYDOWN, VK_F6, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(tree.tree); }, "the tree hidden"));
}

TEST_F(KeltoxTree, TheSizeTheTreeIsDraggedToIsStoredAtTheEnd)
{
    TempFolder root(L"木の幅");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    RECT treeRect{}, listRect{};
    GetWindowRect(tree.tree, &treeRect);
    GetWindowRect(list, &listRect);
    // The tree lies to the left with a gap before the list. The bar is taken as the middle of that
    // gap: edges at 200 and 204 give x = 202.
    ASSERT_LT(treeRect.right, listRect.left);
    // The split bar between the panes, dragged 60 pixels to the right.
    POINT bar{(treeRect.right + listRect.left) / 2, (treeRect.top + treeRect.bottom) / 2};
    POINT to{bar.x + 60, bar.y};
    SetForegroundWindow(frame);
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            // The pointer is set again on every try, as it or the windows may move meanwhile. The
            // point counts as the bar when it belongs to the frame but to neither the tree nor the
            // list.
            SetCursorPos(bar.x, bar.y);
            return GetForegroundWindow() == frame && GetAncestor(WindowFromPoint(bar), GA_ROOT) == frame &&
                   WindowFromPoint(bar) != tree.tree && WindowFromPoint(bar) != list;
        },
        "the split bar in front under the pointer"));
    // Press on the bar, a move of 30 pixels, a move to the full 60, and the release there, so the
    // drag is seen as movement and not as one jump.
    INPUT drag[] = {MouseAt(bar, MOUSEEVENTF_LEFTDOWN), MouseAt(POINT{bar.x + 30, bar.y}, 0), MouseAt(to, 0),
                    MouseAt(to, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(4, drag, sizeof(INPUT)), 4u);
    const LONG width = treeRect.right - treeRect.left;
    RECT dragged{};
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            GetWindowRect(tree.tree, &dragged);
            // Asks for more than 40 of the 60 pixels, which leaves room for the bar not following
            // the pointer exactly: a tree 200 wide passes from 241.
            return dragged.right - dragged.left > width + 40;
        },
        "the wider tree"));
    ASSERT_TRUE(program->WaitUntilReady(frame));
    // Measured again once the program is idle, since the wait may have ended in the middle of the
    // drag. It has to happen before the close, which destroys the window.
    GetWindowRect(tree.tree, &dragged);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    // With the program gone the stored numbers are final. The empty pointer also tells TearDown
    // that there is nothing left to close.
    program.reset();
    EXPECT_EQ(ReadNumber(L"TreeView", L"Width"), static_cast<DWORD>(dragged.right - dragged.left));
    // The height follows the frame, whose bars go away while it closes.
    EXPECT_GE(ReadNumber(L"TreeView", L"Height", 0), static_cast<DWORD>(dragged.bottom - dragged.top));
}

// Holds the program's copy mutex as a running copy does.
class HeldCopyMutex {
public:
    // The TRUE makes the creating thread the owner at once. A mutex belongs to a thread, so the
    // object must be destroyed on the thread that made it, as ReleaseMutex works for the owner
    // alone.
    HeldCopyMutex() : m_mutex(CreateMutexW(nullptr, TRUE, L"mutexKeltoCopy00")) {}
    ~HeldCopyMutex()
    {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }

private:
    HANDLE m_mutex;
};

// Sent, not posted, because the answer is the handle of the label's edit control; null means that
// no editing began.
HWND EditLabel(const TreeOf& tree, HTREEITEM item)
{
    return reinterpret_cast<HWND>(SendMessageW(tree.tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
}

TEST_F(KeltoxTree, RenamingInPlaceRenamesTheFolderUnlessACopyRunsOrTheShellRefuses)
{
    TempFolder root(L"木の名前");
    root.MakeFolders(L"旧\\奥");
    root.MakeFolders(L"隣");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    HTREEITEM item = tree.Child(base, L"旧");
    ASSERT_NE(item, nullptr);

    {
        // The block limits how long the mutex is held: it is released at the closing brace, before
        // the next attempt, which must succeed.
        HeldCopyMutex copy;
        EXPECT_EQ(EditLabel(tree, item), nullptr);
    }

    // A name the folder's sibling has: the shell refuses, the old text stays.
    HWND edit = EditLabel(tree, item);
    ASSERT_NE(edit, nullptr);
    // The system carries the text of WM_SETTEXT across processes itself, so a local pointer is
    // enough here, unlike for the tree's own messages.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"隣"));
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(edit); }, "the edit ended"));
    ASSERT_TRUE(program->WaitUntilReady(frame));
    // The item, the disk and the title are checked in turn: a refused renaming must change none of
    // them.
    EXPECT_EQ(tree.Text(item), L"旧");
    EXPECT_TRUE(ktest::Exists(root / L"旧\\奥"));
    EXPECT_EQ(WaitForTitle(frame, Title(root.Path())), Title(root.Path()));

    edit = EditLabel(tree, item);
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"新しい名前"));
    SaveWindowPicture(frame, L"tree-process-rename");
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    // Looks for the subfolder under the new name, so the folder must have been moved with its
    // contents and not made afresh.
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"新しい名前\\奥"); }, "the folder renamed"));
    EXPECT_FALSE(ktest::Exists(root / L"旧"));
    // Asked of the same item handle as before: the renaming gives the item a new text and does not
    // replace it.
    EXPECT_EQ(tree.Text(item), L"新しい名前");
    // The pane goes to the renamed folder, and the list shows it.
    EXPECT_EQ(WaitForTitle(frame, L"新しい名前 - Kelto2008"), L"新しい名前 - Kelto2008");

    // F2 in the pane renames the selected folder as well.
    ASSERT_NO_FATAL_FAILURE(SelectChild(L"新しい名前", root / L"新しい名前"));
    ASSERT_NO_FATAL_FAILURE(ActivateTree());
    ASSERT_EQ(tree.Text(tree.Selected()), L"新しい名前");
    // Goes to whatever has the focus in the frame, which is why the tree was activated and its
    // selection checked first.
    ASSERT_TRUE(SendKeys(frame, {}, VK_F2));
    // A key gives back no handle, so the tree is asked for its edit control until there is one;
    // the condition stores it for the lines below.
    ASSERT_TRUE(ktest::WaitFor([&] { return (edit = TreeView_GetEditControl(tree.tree)) != nullptr; }, "the editor"));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"三番目"));
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"三番目\\奥"); }, "the folder renamed by F2"));
}

}  // namespace

namespace {

// Works as TreeOf::Text does, with the structure at the start of the remote block and the text
// behind it. The row travels in the message and the column in the structure.
std::wstring ListCell(HANDLE process, HWND list, int row, int column)
{
    RemoteBuffer remote(process, 4096);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<LPWSTR>(remote.At(sizeof item));
    item.cchTextMax = 260;
    remote.Write(&item, sizeof item);
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.At()));
    wchar_t text[261] = {};
    remote.Read(text, 260 * sizeof(wchar_t), sizeof item);
    return text;
}

// The mask names the bits to change and the state their new values; with both equal, the row
// becomes selected and focused.
void SelectListRow(HANDLE process, HWND list, int row)
{
    RemoteBuffer remote(process, sizeof(LVITEMW));
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    remote.Write(&item, sizeof item);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.At()));
}

// A start of -1 searches from before the first row. The result is the index of the first selected
// row, or -1 when none is selected.
int SelectedListRow(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The chooser that a key of the list opens.
HWND OpenChooser(const Program& program, HWND frame, WORD modifier, LPCWSTR caption)
{
    // The key belongs to the file list, so the frame comes to the front and the list gets the
    // focus before it is sent. The result can be null, so callers check it.
    SetForegroundWindow(frame);
    PostMessageW(frame, WM_COMMAND, ID_LIST_PANE_KEY, 0);
    EXPECT_TRUE(SendKeys(frame, {modifier}, 'H'));
    return WaitForProcessWindow(program, caption);
}

// The name the shell displays, which can differ from the last part of the path, as the chooser's
// rows are compared with displayed names.
std::wstring ShellName(LPCWSTR path)
{
    SHFILEINFOW info{};
    SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

TEST_F(KeltoxProcess, CtrlHAndShiftHChooseARecentFolderAndASpecialFolder)
{
    TempFolder root(L"履歴");
    std::wstring sub = root.MakeFolders(L"下");
    Program program(L"\"" + sub + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(WaitForTitle(frame, Title(sub)), Title(sub));
    // Back goes up to the parent, so two folders have been visited by the time the chooser opens:
    // the start folder and then the root.
    PostMessageW(list, WM_KEYDOWN, VK_BACK, 1);
    PostMessageW(list, WM_KEYUP, VK_BACK, 0xC0000001);
    ASSERT_EQ(WaitForTitle(frame, Title(root.Path())), Title(root.Path()));
    ASSERT_TRUE(program.WaitUntilReady(frame));

    // Newest first, the current folder selected; the other one is entered.
    HWND dialog = OpenChooser(program, frame, VK_CONTROL, L"最近開いたフォルダ");
    ASSERT_NE(dialog, nullptr);
    HWND rows = GetDlgItem(dialog, 1194);
    ASSERT_EQ(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 2);
    // The second column holds the folder that contains the row's folder: for the root that is the
    // path above it, for its subfolder the root.
    const std::wstring above = root.Path().substr(0, root.Path().rfind(L'\\'));
    EXPECT_EQ(ListCell(program.Handle(), rows, 0, 0), LastName(root.Path()));
    EXPECT_EQ(ListCell(program.Handle(), rows, 0, 1), above);
    EXPECT_EQ(ListCell(program.Handle(), rows, 1, 0), L"下");
    EXPECT_EQ(ListCell(program.Handle(), rows, 1, 1), root.Path());
    EXPECT_EQ(SelectedListRow(rows), 0);
    SaveWindowPicture(dialog, L"keltox-recent-folders");
    SelectListRow(program.Handle(), rows, 1);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(frame, Title(sub)), Title(sub));
    ASSERT_TRUE(program.WaitUntilReady(frame));

    // The special folders: the Windows folder is chosen, and offered selected next time.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring windowsName = ShellName(windows);
    dialog = OpenChooser(program, frame, VK_SHIFT, L"システム フォルダの選択");
    ASSERT_NE(dialog, nullptr);
    rows = GetDlgItem(dialog, 1190);
    const int count = static_cast<int>(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_GE(count, 20);
    EXPECT_EQ(SelectedListRow(rows), 0);
    // Stays -1 if no row matches, which the assertion below catches; the loop condition ends the
    // search at the first match.
    int windowsRow = -1;
    for (int row = 0; row < count && windowsRow < 0; ++row)
        if (ListCell(program.Handle(), rows, row, 0) == windowsName)
            windowsRow = row;
    ASSERT_GE(windowsRow, 0) << ktest::Narrow(windowsName);
    SaveWindowPicture(dialog, L"keltox-system-folders");
    SelectListRow(program.Handle(), rows, windowsRow);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(frame, windowsName + L" - Kelto2008"), windowsName + L" - Kelto2008");
    ASSERT_TRUE(program.WaitUntilReady(frame));
    dialog = OpenChooser(program, frame, VK_SHIFT, L"システム フォルダの選択");
    ASSERT_NE(dialog, nullptr);
    // The same row as was chosen before, not row 0 as on the first opening, shows that the choice
    // is remembered. Cancel then leaves the folder as it is.
    EXPECT_EQ(SelectedListRow(GetDlgItem(dialog, 1190)), windowsRow);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the chooser closed"));

    // The program is a local of this test and not the fixture's, so the test closes it and waits
    // for its end itself.
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

}  // namespace
