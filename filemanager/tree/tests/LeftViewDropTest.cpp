// Drops onto the pane through its registered drop target, with a data object of files as
// another program's drag hands it over (a drag between processes cannot be driven here).
#include "TreeTestSupport.h"

#include "MessagePump.h"

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// The shell's data object of entries of one folder, as a drag from a shell window hands it
// over: the file list (CF_HDROP) and the shell's item list.
class FileListData {
public:
    // Paths the shell cannot parse are skipped. The parent folder is bound once, from the first
    // path that parses, so all paths must lie in one folder: each child id is just the last part
    // of a full list and means something only relative to that parent.
    explicit FileListData(const std::vector<std::wstring>& paths)
    {
        IShellFolder* parent = nullptr;
        std::vector<LPITEMIDLIST> absolute;
        std::vector<LPCITEMIDLIST> children;
        for (const std::wstring& path : paths) {
            LPITEMIDLIST id = nullptr;
            if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &id, 0, nullptr)) || !id)
                continue;
            absolute.push_back(id);
            if (!parent)
                SHBindToParent(id, IID_IShellFolder, reinterpret_cast<void**>(&parent), nullptr);
            // ILFindLastID points into the full list and copies nothing, so the lists in absolute
            // must stay allocated until GetUIObjectOf has returned.
            children.push_back(ILFindLastID(id));
        }
        // When no path parsed or the call fails, m_data stays null, which DropOn turns into a
        // failed expectation.
        if (parent && !children.empty())
            parent->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(), IID_IDataObject,
                                  nullptr, reinterpret_cast<void**>(&m_data));
        if (parent)
            parent->Release();
        for (LPITEMIDLIST id : absolute)
            CoTaskMemFree(id);
    }
    ~FileListData()
    {
        if (m_data)
            m_data->Release();
    }
    // Lets a test write &data where an IDataObject* is expected. No reference is added, so the
    // pointer must not be used after this object is gone unless the receiver takes its own.
    IDataObject* operator&() const { return m_data; }

private:
    IDataObject* m_data = nullptr;
};

// The shell's target of an item, which takes whatever it is offered and records its calls.
class FakeDropTarget final : public IDropTarget {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Counts without ever deleting, because the object is a member of the fixture. The count
    // starts at 1, so a test that finds 1 again knows the pane gave back every reference it took.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        ++entered;
        *effect &= accepted;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect &= accepted;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override
    {
        ++left;
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject*, DWORD keys, POINTL, DWORD* effect) override
    {
        // DropOn strips the mouse buttons from the keys it passes, so a button seen here was put
        // back by the pane.
        dropKeys = keys;
        ++dropped;
        *effect &= accepted;
        return S_OK;
    }

    ULONG refs = 1;
    // Each call masks the offered effects with this. With DROPEFFECT_NONE the result is always
    // none, which is how a test makes the item refuse.
    DWORD accepted = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    int entered = 0, left = 0, dropped = 0;
    DWORD dropKeys = 0;
};

// Fixture with a folder and a file to drag, made on disk before the pane opens, and a fake target
// in place of the shell's for every item the pane asks about.
class TreeDrops : public TreePane {
protected:
    void SetUp() override
    {
        TreePane::SetUp();
        folder.MakeFolders(L"src\\inner");
        ASSERT_TRUE(ktest::WriteBytes(folder / L"src\\inner\\b.txt", "inner text"));
        ASSERT_TRUE(ktest::WriteBytes(folder / L"a.txt", "a text"));
        Open();
        beta = Child(BaseItem(), L"beta");
        alpha = Child(BaseItem(), L"alpha");
        ASSERT_NE(beta, nullptr);
        ASSERT_NE(alpha, nullptr);
        // Wine's folder targets refuse every drop: a target that takes them stands in.
        pane->m_itemDropTargetSource = [this](HTREEITEM item) -> IDropTarget* {
            targetOf = item;
            // The pane receives a reference of its own and has to release it; the tests check this
            // through shell.refs.
            shell.AddRef();
            return &shell;
        };
    }
    void TearDown() override
    {
        // The function captures this fixture, so the pane must let go of it before the base class
        // tears down.
        if (pane)
            pane->m_itemDropTargetSource = nullptr;
        TreePane::TearDown();
    }
    // The centre of the item's text, not of its whole row, in screen coordinates as IDropTarget
    // expects them.
    POINTL ScreenCentre(HTREEITEM item)
    {
        CRect rect;
        Tree().GetItemRect(item, &rect, TRUE);
        CPoint at = rect.CenterPoint();
        pane->ClientToScreen(&at);
        return POINTL{at.x, at.y};
    }
    // Enter, move onto the item and drop there with these keys; the effect the drop reports.
    DWORD DropOn(HTREEITEM item, IDataObject* data, DWORD keys)
    {
        // A function that returns a value cannot use ASSERT_NE, so the failure is recorded and the
        // drop is left out by hand.
        EXPECT_NE(data, nullptr);
        if (!data)
            return DROPEFFECT_NONE;
        IDropTarget* target = pane->m_dropTarget.GetDropTarget();
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        POINTL at = ScreenCentre(item);
        target->DragEnter(data, keys, at, &effect);
        // The effect is both input and output: the previous call may have narrowed it, so the full
        // offer is restored before each further call.
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        target->DragOver(keys, at, &effect);
        // Read between DragOver and Drop, because the highlight is expected to be gone once the
        // drop is over.
        highlighted = Tree().GetDropHilightItem();
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        // A drop comes with the button already up.
        target->Drop(data, keys & ~(MK_LBUTTON | MK_RBUTTON), at, &effect);
        return effect;
    }
    // Waits (pumping) until the copy's worker is done.
    bool CopyEnded(const std::wstring& path)
    {
        // Neither condition is enough alone: the file can exist while the worker is still writing,
        // and the count is also 0 before a copy starts.
        return ktest::PumpUntil([&] { return ktest::Exists(path) && doc->m_backgroundCopies == 0; }, 20000);
    }

    HTREEITEM alpha = nullptr;
    HTREEITEM beta = nullptr;
    HTREEITEM highlighted = nullptr;
    HTREEITEM targetOf = nullptr;
    FakeDropTarget shell;
};

// Drops a folder and a file together. The deepest file of src shows that the whole subtree was
// copied, and the source still being there tells a copy from a move.
TEST_F(TreeDrops, ALeftButtonDropOnAFolderCopiesThroughTheEngine)
{
    FileListData data({Path(L"src").GetString(), Path(L"a.txt").GetString()});
    // The program's copy took it: the shell's target reports nothing done.
    EXPECT_EQ(DropOn(beta, &data, MK_LBUTTON), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(highlighted, beta);
    ASSERT_TRUE(CopyEnded((folder / L"beta\\src\\inner\\b.txt")));
    EXPECT_EQ(ktest::ReadBytes(folder / L"beta\\a.txt"), "a text");
    EXPECT_EQ(ktest::ReadBytes(folder / L"beta\\src\\inner\\b.txt"), "inner text");
    EXPECT_TRUE(ktest::Exists(folder / L"src\\inner\\b.txt"));
    EXPECT_EQ(targetOf, beta);
    EXPECT_EQ(shell.dropped, 0);
    // The fake target saw the drag enter but gets no Drop, so it must be told that the drag left.
    EXPECT_GE(shell.left, 1);
    EXPECT_EQ(shell.refs, 1u);
    EXPECT_EQ(Tree().GetDropHilightItem(), nullptr);
    EXPECT_EQ(pane->m_pItemDropTarget, nullptr);
    EXPECT_FALSE(pane->m_bDragging);
}

TEST_F(TreeDrops, ShiftMovesThroughTheEngine)
{
    FileListData data({Path(L"src").GetString()});
    EXPECT_EQ(DropOn(beta, &data, MK_LBUTTON | MK_SHIFT), static_cast<DWORD>(DROPEFFECT_NONE));
    ASSERT_TRUE(CopyEnded(folder / L"beta\\src\\inner\\b.txt"));
    // Waited for separately, since the source may disappear only after the new file is in place.
    EXPECT_TRUE(ktest::PumpUntil([&] { return !ktest::Exists(folder / L"src"); }, 10000));
}

// With the right button the choice belongs to the shell's menu, so the drop is handed on, its
// effect is returned, and no file appears in beta.
TEST_F(TreeDrops, ARightButtonDropGoesToTheShellsTarget)
{
    FileListData data({Path(L"a.txt").GetString()});
    const DWORD effect = DropOn(beta, &data, MK_RBUTTON);
    EXPECT_EQ(highlighted, beta);
    // The shell's target shows its drop menu; the engine never runs.
    EXPECT_EQ(shell.dropped, 1);
    EXPECT_TRUE(shell.dropKeys & MK_RBUTTON);
    EXPECT_NE(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(doc->m_backgroundCopies, 0);
    EXPECT_FALSE(ktest::Exists(folder / L"beta\\a.txt"));
    EXPECT_EQ(pane->m_pItemDropTarget, nullptr);
    EXPECT_EQ(shell.refs, 1u);
}

// The offer masked with DROPEFFECT_NONE leaves nothing, so neither the shell's target nor the
// engine may act, even for a left button drop.
TEST_F(TreeDrops, AnItemWhoseTargetRefusesIsNotHighlightedAndTakesNothing)
{
    shell.accepted = DROPEFFECT_NONE;
    FileListData data({Path(L"a.txt").GetString()});
    EXPECT_EQ(DropOn(beta, &data, MK_LBUTTON), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(highlighted, nullptr);
    EXPECT_EQ(shell.dropped, 0);
    EXPECT_EQ(shell.refs, 1u);
    EXPECT_FALSE(ktest::Exists(folder / L"beta\\a.txt"));
}

// Drives the target by hand instead of through DropOn, because the drag has to rest on the item
// while messages are pumped.
TEST_F(TreeDrops, HoveringOverACollapsedFolderOpensItAfterASecond)
{
    FileListData data({Path(L"a.txt").GetString()});
    ASSERT_FALSE(IsExpanded(alpha));
    IDropTarget* target = pane->m_dropTarget.GetDropTarget();
    DWORD effect = DROPEFFECT_COPY;
    POINTL at = ScreenCentre(alpha);
    target->DragEnter(&data, MK_LBUTTON, at, &effect);
    effect = DROPEFFECT_COPY;
    target->DragOver(MK_LBUTTON, at, &effect);
    EXPECT_TRUE(pane->m_bHoverTimer);
    const DWORD start = GetTickCount();
    // Well short of the delay: the folder must still be closed here, so that merely passing over
    // it does not open it.
    ktest::Pump(300);
    EXPECT_FALSE(IsExpanded(alpha));
    EXPECT_TRUE(ktest::PumpUntil([&] { return IsExpanded(alpha); }, 5000));
    // The timer was started before start was read and tick counts are coarse, so 900 is accepted
    // for a delay of about 1000 milliseconds.
    EXPECT_GE(GetTickCount() - start, 900u);
    // Leaving without a drop must also end the drag state and clear the highlight.
    target->DragLeave();
    EXPECT_FALSE(pane->m_bDragging);
    EXPECT_EQ(Tree().GetDropHilightItem(), nullptr);
}

}  // namespace
