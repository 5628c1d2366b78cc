/*
 * Drives the folder tree pane through its context menu, menu commands, keys and renaming in place,
 * and checks the outcome in the tree, in the commands posted to the frame and on disk. The pane
 * asks a replaceable source for its shell menu, and the fixture has it hand out a fake that
 * records the messages and item offsets it receives. Each handout adds a reference, so a count
 * back at 1 shows that the pane has let go of the menu. The source is set after the pane is opened
 * and removed before it is torn down.
 */
#include "TreeTestSupport.h"

#include "CommandIds.h"
#include "Readiness.h"
#include "ShellMenu.h"
#include "WindowPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A shell menu of two items, the first drawn by its owner, that records what reaches it.
class FakeContextMenu final : public IContextMenu3 {
public:
    // One object answers for all the context menu interfaces, so the pane gets the same recorder
    // whichever one it asks for. As COM requires, a success adds a reference and a refusal sets
    // the pointer to null.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IContextMenu || iid == IID_IContextMenu2 || iid == IID_IContextMenu3) {
            *out = static_cast<IContextMenu3*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Only counts and does not delete at zero, because the object is a member of the fixture.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT, UINT) override
    {
        // An owner-drawn item makes Windows send WM_MEASUREITEM and WM_DRAWITEM to the window that
        // shows the menu. This is how the test sees whether the pane passes them on.
        InsertMenuW(menu, index, MF_BYPOSITION | MF_OWNERDRAW, first, reinterpret_cast<LPCWSTR>(this));
        InsertMenuW(menu, index + 1, MF_BYPOSITION | MF_STRING, first + 1, L"コピー");
        // The result tells the caller how many ids were used: the highest offset plus one, here 1
        // + 1 = 2.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2);
    }
    STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override
    {
        // The verb field can hold a string pointer or an item offset in its low word. This reads
        // it as an offset, so the pane has to invoke by number, counted from the first id: 0 for
        // open and 1 for copy.
        invoked.push_back(static_cast<int>(LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb))));
        return S_OK;
    }
    STDMETHODIMP GetCommandString(UINT_PTR offset, UINT flags, UINT*, LPSTR name, UINT size) override
    {
        // Only ANSI verb names for offsets 0 and 1 are answered. The pane finds the item for a
        // verb by comparing these names.
        if (flags != GCS_VERBA || offset > 1)
            return E_INVALIDARG;
        lstrcpynA(name, offset == 0 ? "open" : "copy", static_cast<int>(size));
        return S_OK;
    }
    STDMETHODIMP HandleMenuMsg(UINT message, WPARAM, LPARAM lParam) override
    {
        messages.push_back(message);
        if (message == WM_MEASUREITEM) {
            auto* item = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
            item->itemWidth = 80;
            item->itemHeight = 20;
        }
        return S_OK;
    }
    STDMETHODIMP HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) override
    {
        return HandleMenuMsg(message, wParam, lParam);
    }

    bool Got(UINT message) const { return std::find(messages.begin(), messages.end(), message) != messages.end(); }

    ULONG refs = 1;
    std::vector<UINT> messages;
    std::vector<int> invoked;
};

class TreeCommands : public TreePane {
protected:
    void SetUp() override
    {
        TreePane::SetUp();
        Open();
        pane->m_contextMenuSource = [this](HWND, IShellFolder*, LPCITEMIDLIST) -> IContextMenu* {
            // The caller receives a reference of its own and must release it, as with a menu from
            // the shell.
            fake.AddRef();
            return &fake;
        };
        alpha = Child(BaseItem(), L"alpha");
        ASSERT_NE(alpha, nullptr);
    }
    void TearDown() override
    {
        // The source captures this fixture, so the pane must not keep it while the base class
        // takes the pane down.
        if (pane)
            pane->m_contextMenuSource = nullptr;
        TreePane::TearDown();
    }
    CPoint CentreOf(HTREEITEM item)
    {
        // TRUE asks for the rectangle of the text alone, so the centre falls on the label and not
        // on empty space to its right.
        CRect rect;
        Tree().GetItemRect(item, &rect, TRUE);
        return rect.CenterPoint();
    }
    // The command the pane posted to its frame, or 0.
    UINT PostedCommand()
    {
        MSG msg;
        UINT id = 0;
        // Takes every waiting WM_COMMAND out of the queue and keeps the last one. Calling it once
        // before a key therefore clears older commands.
        while (PeekMessageW(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            id = LOWORD(msg.wParam);
        return id;
    }

    FakeContextMenu fake;
    HTREEITEM alpha = nullptr;
};

ktest::WindowSpec OpenMenu()
{
    ktest::WindowSpec spec;
    // The class name that Windows gives to its popup menu windows.
    spec.className = L"#32768";
    return spec;
}

TEST_F(TreeCommands, TheContextMenuForwardsItsMessagesAndRunsTheChosenItem)
{
    // While the menu is open its ids are enabled; the menu's own messages reach the shell's.
    BOOL enabledMeanwhile = FALSE;
    // ShowContextMenu does not return while the menu is up, so the checks run from the first
    // callback once the menu window appears. That callback also has to end the menu, which it does
    // with the posted keys: two Downs reach the second item, and Enter runs it.
    ktest::RunWhenShown(
        OpenMenu(),
        [&](HWND menu) {
            struct Probe : CCmdUI {
                BOOL* seen;
                void Enable(BOOL on) override { *seen = on; }
            } probe;
            probe.m_nID = ID_SHELL_MENU_FIRST + 1;
            probe.seen = &enabledMeanwhile;
            pane->OnCmdMsg(probe.m_nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
            SaveWindowPicture(menu, L"tree-context-menu");
            // The second item, by keys.
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
        },
        [&] { pane->ShowContextMenu(CentreOf(alpha)); });
    EXPECT_TRUE(enabledMeanwhile);
    EXPECT_TRUE(fake.Got(WM_INITMENUPOPUP));
    EXPECT_TRUE(fake.Got(WM_MEASUREITEM));
    EXPECT_TRUE(fake.Got(WM_DRAWITEM));
    EXPECT_EQ(fake.invoked, std::vector<int>{1});
    EXPECT_EQ(pane->m_pShellMenu, nullptr);
    EXPECT_EQ(fake.refs, 1u) << "the menu was released";

    // Without a menu of the pane the ids are off and a popup gets the default handling.
    fake.messages.clear();
    pane->SendMessage(WM_INITMENUPOPUP, 0, 0);
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(TreeCommands, TheRootAndEmptySpaceGetNoMenu)
{
    // A menu that opens all the same is closed again and fails the test.
    ktest::WhenShown guard(OpenMenu(), [](HWND) { EndMenu(); }, 3000);
    pane->ShowContextMenu(CentreOf(Tree().GetRootItem()));
    // Below the last item: only the root is left.
    Tree().Expand(Tree().GetRootItem(), TVE_COLLAPSE);
    CRect client;
    pane->GetClientRect(&client);
    // Makes sure that the point really misses the items, or the call below would test the root a
    // second time.
    ASSERT_EQ(Tree().HitTest(CPoint(client.left + 2, client.bottom - 2)), nullptr);
    pane->ShowContextMenu(CPoint(client.left + 2, client.bottom - 2));
    EXPECT_FALSE(guard.Ran());
    EXPECT_EQ(fake.refs, 1u);
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(TreeCommands, TheAppsKeyOpensTheMenuOnTheSelectedItem)
{
    Tree().SelectItem(alpha);
    ktest::RunWhenShown(
        OpenMenu(), [](HWND) { EndMenu(); }, [&] { Tree().SendMessage(WM_KEYDOWN, VK_APPS, 0); });
    EXPECT_TRUE(fake.Got(WM_INITMENUPOPUP));
}

TEST_F(TreeCommands, MainMenuCommandsRunTheVerbOnTheSelection)
{
    Tree().SelectItem(alpha);
    pane->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    pane->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    // Copy is offset 1 and open is offset 0, in the order in which the commands were sent.
    EXPECT_EQ(fake.invoked, (std::vector<int>{1, 0}));
    // A verb the menu does not have runs nothing.
    EXPECT_EQ(pane->InvokeVerbOnSelection("delete"), 0);
    EXPECT_EQ(fake.invoked.size(), 2u);
    EXPECT_EQ(fake.refs, 1u);
}

TEST_F(TreeCommands, CommandsAreEnabledByTheItemsAttributes)
{
    struct Probe : CCmdUI {
        // Starts at -1, so a command whose handler did not call Enable at all differs from one
        // that was switched off.
        int state = -1;
        void Enable(BOOL on) override { state = on ? 1 : 0; }
    };
    auto enabled = [&](UINT id) {
        Probe probe;
        probe.m_nID = id;
        pane->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.state;
    };
    Tree().SelectItem(alpha);
    // A folder of the file system can be copied, moved, deleted and shown.
    EXPECT_EQ(enabled(ID_FILE_OPEN), 1);
    EXPECT_EQ(enabled(ID_EDIT_COPY), (pane->m_dwItemAttributes & SFGAO_CANCOPY) ? 1 : 0);
    // The attributes are overwritten directly without selecting again, so each command's rule is
    // tested on chosen bits and not on what the shell reports for this folder.
    pane->m_dwItemAttributes = SFGAO_CANCOPY;
    EXPECT_EQ(enabled(ID_EDIT_COPY), 1);
    EXPECT_EQ(enabled(ID_EDIT_CUT), 0);
    EXPECT_EQ(enabled(ID_FILE_DELETE), 0);
    EXPECT_EQ(enabled(ID_FILE_PROPERTIES), 0);
    // The ids of the shell menu are on only while the pane has a menu open, and none is open here.
    EXPECT_EQ(enabled(ID_SHELL_MENU_FIRST), 0);
    pane->m_dwItemAttributes = SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_HASPROPSHEET;
    EXPECT_EQ(enabled(ID_EDIT_CUT), 1);
    EXPECT_EQ(enabled(ID_FILE_DELETE), 1);
    EXPECT_EQ(enabled(ID_FILE_PROPERTIES), 1);
    // Paste needs a drop target and files on the clipboard.
    pane->m_dwItemAttributes = SFGAO_DROPTARGET;
    // The clipboard is emptied so that files left there by something else cannot enable Paste. The
    // drop target attribute alone is not enough.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(enabled(ID_EDIT_PASTE), 0);
    // On the root nothing opens.
    Tree().SelectItem(Tree().GetRootItem());
    EXPECT_EQ(enabled(ID_FILE_OPEN), 0);
}

TEST_F(TreeCommands, KeysGiveTheListTheFocusRefreshAndHideThePane)
{
    Tree().SelectItem(alpha);
    // Clears commands already in the queue, so that the first key's check sees only its own.
    PostedCommand();
    const struct {
        WORD key;
        UINT command;
    } cases[] = {{VK_RETURN, ID_LIST_PANE_KEY}, {VK_TAB, ID_LIST_PANE_KEY}, {VK_F5, ID_VIEW_REFRESH},
                 {VK_F6, ID_VIEW_FOLDER_TREE}};
    for (const auto& c : cases) {
        Tree().SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(PostedCommand(), c.command) << c.key;
    }
    EXPECT_EQ(Selected(), alpha);
}

// Renaming in place: the control's edit with a new text, ended as Enter ends it.
bool RenameByEdit(CTreeCtrl& tree, HTREEITEM item, LPCWSTR name)
{
    // The control returns its edit window, or null if the edit was refused, which the caller gets
    // as false.
    HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
    if (!edit)
        return false;
    SetWindowTextW(edit, name);
    // FALSE means that the edit is not cancelled, so the new text is offered to the pane as on
    // Enter. A true result says only that an edit took place, not that the rename succeeded.
    tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
    return true;
}

TEST_F(TreeCommands, RenamingInPlaceRenamesOnDiskAndInTheDocument)
{
    ASSERT_TRUE(pane->GetStyle() & TVS_EDITLABELS);
    ASSERT_TRUE(RenameByEdit(Tree(), alpha, L"新しい名前"));
    EXPECT_EQ(Tree().GetItemText(alpha), L"新しい名前");
    EXPECT_TRUE(ktest::Exists(folder / L"新しい名前\\one"));
    EXPECT_FALSE(ktest::Exists(folder / L"alpha"));
    EXPECT_TRUE(SameText(pane->GetItemParsePath(alpha), Path(L"新しい名前")));
    // The renamed folder is where the document went.
    EXPECT_TRUE(SameText(doc->GetPathName(), Path(L"新しい名前")));
}

TEST_F(TreeCommands, ARefusedRenameKeepsTheNameTheCurrentFolderAndTheWatch)
{
    const int drive = towupper(folder.Path()[0]) - L'A';
    ASSERT_TRUE(pane->StartDriveWatch(drive));
    wchar_t before[MAX_PATH] = {};
    // The current directory is placed inside the folder about to be renamed. It has to be the same
    // after the refusal, as does the drive watch started above.
    SetCurrentDirectoryW(Path(L"alpha"));
    GetCurrentDirectoryW(MAX_PATH, before);
    // A sibling has the name already.
    ASSERT_TRUE(RenameByEdit(Tree(), alpha, L"beta"));
    EXPECT_EQ(Tree().GetItemText(alpha), L"alpha");
    EXPECT_TRUE(ktest::Exists(folder / L"alpha\\one"));
    wchar_t after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_TRUE(SameText(after, before));
    EXPECT_NE(pane->m_hDriveWatch[drive], nullptr);
    EXPECT_FALSE(pane->m_bBusy);
    // Windows does not delete a folder that is a process's current directory, so the test steps
    // out before its temporary folder is removed.
    SetCurrentDirectoryW(L"C:\\");
}

TEST_F(TreeCommands, ARunningCopyOrAnItemThatCannotBeRenamedStartsNoEdit)
{
    {
        // The holder lives only in this block, so the later edit on the same item starts and shows
        // that the copy was the reason for the refusal.
        CopyMutexHolder copy;
        EXPECT_EQ(Tree().SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(alpha)), 0);
    }
    EXPECT_EQ(Tree().SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Tree().GetRootItem())), 0);
    HWND edit = reinterpret_cast<HWND>(Tree().SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(alpha)));
    EXPECT_NE(edit, nullptr);
    Tree().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
}

}  // namespace
