// The folder tree window over folders made for the test: building and unfolding, keys and
// cursor rules, clicks, new folders in place, the file popup and speech.
#include "TreeTestSupport.h"

#include "DocumentHost.h"
#include "FakeNetwork.h"
#include "FsWrappers.h"
#include "KeltoTreeFileWnd.h"
#include "KeltoTreeWnd.h"
#include "MessageBox.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The window reports its choice through a plain function pointer with no context argument, so the
// result has to land in a global. SetUp empties it, which lets each test count its choices from
// zero.
std::vector<std::wstring> g_treeWndChoices;

void TreeWndChosen(CWnd*, LPCWSTR folder) { g_treeWndChoices.emplace_back(folder); }

// Takes its argument by value, so the upper-casing happens in place on a private copy. The listing
// test uses the result as its sort key, which makes its expected order independent of letter case.
std::wstring TreeWndUpper(std::wstring text)
{
    CharUpperW(text.data());
    return text;
}

// Records what the window would say.
class TreeWndSpeechHost : public IDocumentHost {
public:
    int GetActiveReaderKind() override { return 1; }
    int Speak(LPCWSTR text) override
    {
        // Copies the text into a string of its own, so a test can compare it after the window has
        // reused or released the buffer it passed.
        spoken.emplace_back(text);
        return 1;
    }
    std::vector<std::wstring> spoken;
};

class TreeWnd : public ::testing::Test {
protected:
    TreeWnd() : folder(L"treewnd") {}
    void SetUp() override
    {
        ClearTreeTestProfile();
        g_treeWndChoices.clear();
        // A real, visible owner is needed because the tests check that it is disabled while the
        // tree is open and enabled again once the tree has closed.
        ASSERT_TRUE(owner.Create(nullptr, L"tree owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    }
    void TearDown() override
    {
        // Many tests close the window themselves and leave the old handle in this field, so
        // IsWindow decides whether anything is left to destroy. The tree goes before its owner,
        // which would otherwise take it down first.
        if (window && ::IsWindow(window))
            ::DestroyWindow(window);
        if (owner.m_hWnd)
            owner.DestroyWindow();
        PumpMessages(0);
        ClearTreeTestProfile();
    }
    // Opens the window at a folder; the object is the window's from then on.
    CKeltoTreeWnd* Open(const std::wstring& start, DWORD hideMask = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)
    {
        auto* made = new CKeltoTreeWnd;
        // The fields are the window's input and must be filled before CreateTreeWindow, which
        // unfolds the tree down to m_strFolder. There is no matching delete here, because the
        // object belongs to the window once that is created.
        made->m_strFolder = start.c_str();
        made->m_pOwner = &owner;
        made->m_pfnCallback = &TreeWndChosen;
        made->m_dwHideMask = hideMask;
        window = made->CreateTreeWindow(&owner);
        EXPECT_NE(window, nullptr);
        // Without a window the pointer is null, so ASSERT_TRUE(Open(...)) ends a test before it
        // touches an object that has no window.
        tree = window ? made : nullptr;
        PumpMessages(0);
        return tree;
    }
    // Sent rather than posted: the key has been handled in full when the call returns, so a test
    // can look at the cursor in its next line. The message also bypasses the queue and leaves the
    // keyboard state as it was.
    void Key(UINT key) { ::SendMessageW(window, WM_KEYDOWN, key, 0); }
    const CTreeData& Cursor() const { return tree->m_nodes[tree->m_nCursor]; }
    // Compares whole paths without regard to case. Drive and folder rows carry a trailing
    // backslash, so callers append one, while server rows such as \\srv have none. A result of -1
    // must be caught by an assertion before it is used as an index.
    INT64 IndexOf(const std::wstring& path) const
    {
        for (INT64 i = 0; i < tree->m_nodes.GetSize(); ++i)
            if (lstrcmpiW(tree->m_nodes[i].m_strPath, path.c_str()) == 0)
                return i;
        return -1;
    }
    // The nodes form one flat list in which the rows below a parent follow it with higher levels.
    // With a parent at level 3 followed by levels 4, 5, 4, 3, the two rows at level 4 are taken,
    // the 5 is skipped as a grandchild, and the 3 ends the walk.
    std::vector<std::wstring> ChildParts(INT64 parent) const
    {
        std::vector<std::wstring> parts;
        const INT64 level = tree->m_nodes[parent].m_nLevel;
        for (INT64 i = parent + 1; i < tree->m_nodes.GetSize() && tree->m_nodes[i].m_nLevel > level; ++i)
            if (tree->m_nodes[i].m_nLevel == level + 1)
                parts.emplace_back(tree->m_nodes[i].GetLastPart().GetString());
        return parts;
    }

    ktest::TempFolder folder;
    CFrameWnd owner;
    HWND window = nullptr;
    CKeltoTreeWnd* tree = nullptr;
};

TEST(TreeWndRules, TheCursorStaysInTheRowsWithAndWithoutWrapAround)
{
    const struct {
        const char* name;
        INT64 cursor, top, rows, perPage;
        BOOL wrap;
        INT64 cursorAfter, topAfter;
    } cases[] = {
        {"down past the last row", 30, 20, 30, 10, FALSE, 29, 20},
        {"down past the last row, wrapping", 30, 20, 30, 10, TRUE, 0, 0},
        {"up past row 0", -1, 0, 30, 10, FALSE, 0, 0},
        {"up past row 0, wrapping", -1, 0, 30, 10, TRUE, 29, 20},
        {"page down near the end", 35, 30, 30, 10, FALSE, 29, 20},
        {"fewer rows than a page never give a negative top", 12, 4, 5, 10, FALSE, 4, 0},
        {"below the page", 15, 0, 30, 10, FALSE, 15, 6},
        {"above the page", 3, 8, 30, 10, FALSE, 3, 3},
    };
    for (const auto& c : cases) {
        INT64 cursor = c.cursor, top = c.top;
        // The cursor and top row are changed by reference, hence the copies. The fifth argument is
        // the highest top row: 30 - 10 = 20 for a full list, but 5 - 10 = -5 for the short one,
        // where the top must still come out as 0. For cursor 15 below a page of 10, the top
        // becomes 15 - 10 + 1 = 6.
        ApplyTreeCursorRules(cursor, top, c.rows, c.perPage, c.rows - c.perPage, c.wrap);
        EXPECT_EQ(cursor, c.cursorAfter) << c.name;
        EXPECT_EQ(top, c.topAfter) << c.name;
    }
}

TEST(TreeWndRules, ARowOf16WithText13HasABoxOf10AndAMarginOf3)
{
    // The arguments are row height, character width, text height, level and the row's place below
    // the top row. Place 3 gives y0 = 3 * 16 = 48, and level 2 gives x0 = 2 * 2 * 7 = 28, two
    // characters for each level. The box of 10 leaves (16 - 10) / 2 = 3 above it, and the text of
    // 13 leaves (16 - 13) / 2 = 1.
    const TreeRowGeometry g = ComputeTreeRowGeometry(16, 7, 13, 2, 3);
    EXPECT_EQ(g.box, 10);
    EXPECT_EQ(g.margin, 3);
    EXPECT_EQ(g.y0, 48);
    EXPECT_EQ(g.x0, 28);
    EXPECT_EQ(g.iconY, g.y0);
    EXPECT_EQ(g.textY, g.y0 + 1);
    EXPECT_EQ(g.iconX, 28 + 21 + 2);
    EXPECT_EQ(g.textX, g.iconX + 20);
    EXPECT_EQ(g.AncestorX(1), 5 + 14);
    // An odd size loses one.
    EXPECT_EQ(ComputeTreeRowGeometry(20, 7, 13, 1, 0).box, 12);
}

TEST(TreeWndRules, AStoredRectangleIsPulledIntoTheWorkAreaAndShrunkToIt)
{
    const CRect area(0, 0, 1000, 700);
    const struct {
        // A rectangle that fits keeps its size and is only moved. The third one is 400 by 300 and
        // reaches 300 too far right and 200 too far down, so it becomes 600, 400, 1000, 700. The
        // last is 1600 by 1000, larger than the area both ways, and is cut to the area itself.
        CRect stored, expected;
    } cases[] = {
        {CRect(100, 100, 500, 400), CRect(100, 100, 500, 400)},
        {CRect(-50, 10, 350, 310), CRect(0, 10, 400, 310)},
        {CRect(900, 600, 1300, 900), CRect(600, 400, 1000, 700)},
        {CRect(-100, -100, 1500, 900), CRect(0, 0, 1000, 700)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitTreeWindowRect(c.stored, area), c.expected);
}

TEST_F(TreeWnd, OpensUnfoldedDownToTheFolderWithTheCursorOnIt)
{
    const std::wstring deep = folder.MakeFolders(L"Data\\深い\\c");
    folder.MakeFolders(L"Data\\b");
    folder.MakeFolders(L"Data\\A");
    folder.MakeFolders(L"Data\\z");
    // The attributes are set after the folders exist. One folder is hidden only and the other
    // system only, so that each bit of the mask and its effect on the order is covered separately.
    SetFileAttributesW((folder / L"Data\\z").c_str(), FILE_ATTRIBUTE_HIDDEN);
    folder.MakeFolders(L"Data\\y");
    SetFileAttributesW((folder / L"Data\\y").c_str(), FILE_ATTRIBUTE_SYSTEM);
    // Hidden and system folders are shown when the mask lets them.
    ASSERT_TRUE(Open(deep, 0));
    EXPECT_EQ(tree->m_nodes[0].m_strName, CString(L"My Computer"));
    EXPECT_EQ(tree->m_nodes[0].m_nKind, kTreeKindComputer);
    EXPECT_EQ(tree->m_nodes[tree->m_nodes.GetSize() - 1].m_nKind, kTreeKindNetwork);
    // Right after opening, the row count covers the whole node list, from My Computer at index 0
    // to the network root at the end.
    EXPECT_EQ(tree->m_nRows, tree->m_nodes.GetSize());
    EXPECT_TRUE(SameText(Cursor().m_strPath, (deep + L"\\").c_str()));
    EXPECT_EQ(Cursor().m_nState, kTreeNodeLeaf);
    const INT64 data = IndexOf(folder / L"Data\\");
    ASSERT_GE(data, 0);
    EXPECT_EQ(tree->m_nodes[data].m_nState, kTreeNodeExpanded);
    // The system folder y and the hidden folder z come ahead of the plain ones, although by name
    // they would follow b. Within each group the order is by name.
    EXPECT_EQ(ChildParts(data), (std::vector<std::wstring>{L"y", L"z", L"A", L"b", L"深い"}));
    // The caller's folder keeps its letters.
    EXPECT_EQ(std::wstring(tree->m_strFolder.GetString()), deep);
    // The tree acts like a modal dialog: its owner takes no input until the window closes. The
    // tests that close it check that the owner is enabled again.
    EXPECT_FALSE(owner.IsWindowEnabled());
    ktest::WindowSpec popup;
    popup.caption = L"カレントファイル一覧";
    EXPECT_NE(ktest::FindTopWindow(popup), nullptr);
}

TEST_F(TreeWnd, AFolderOnADriveThatIsGoneLeavesTheCursorOnMyComputer)
{
    const DWORD drives = GetLogicalDrives();
    wchar_t gone = 0;
    // Bit 0 of the mask is A, so 25 is Z and the search stops at 3, which is D. A, B and C are not
    // considered. If every letter from D to Z is in use, the assertion below ends the test.
    for (int letter = 25; letter >= 3 && !gone; --letter)
        if (!(drives & (1u << letter)))
            gone = static_cast<wchar_t>(L'A' + letter);
    ASSERT_NE(gone, 0);
    ASSERT_TRUE(Open(std::wstring(1, gone) + L":\\nowhere\\deeper"));
    EXPECT_EQ(tree->m_nCursor, 0);
    // The two roots are at level 1 and their drives or servers at level 2. A deeper row would mean
    // that some other branch had been unfolded while looking for the absent drive.
    for (INT64 i = 1; i < tree->m_nodes.GetSize(); ++i)
        EXPECT_LE(tree->m_nodes[i].m_nLevel, 2) << CStringA(tree->m_nodes[i].m_strPath).GetString();
}

TEST_F(TreeWnd, EscDuringAListingKeepsTheRowsFoundSoFarSorted)
{
    const std::wstring many = folder.MakeFolders(L"many");
    // 7919 and 600 share no factor, so the 600 names are all different, yet they are created out
    // of order: d0, d119, d238 and so on. The sorted result checked below therefore does not come
    // from the order of creation.
    for (int i = 0; i < 600; ++i)
        CreateDirectoryW((many + L"\\d" + std::to_wstring((i * 7919) % 600)).c_str(), nullptr);
    // Opened on the parent, so that the folder with 600 entries is a collapsed row whose
    // subfolders have yet to be listed when ExpandNode is called.
    ASSERT_TRUE(Open(folder.Path()));
    const INT64 index = IndexOf(many + L"\\");
    ASSERT_GE(index, 0);
    ASSERT_EQ(tree->m_nodes[index].m_nState, kTreeNodeCollapsed);
    int steps = 0;
    tree->m_listingStepHook = [&] {
        // The key is posted, so it takes effect only if the listing looks into the message queue
        // while it runs. The test for equality posts it once, although the hook is called again
        // for later steps.
        if (++steps == 100)
            ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    tree->m_nCursor = index;
    tree->ExpandNode();
    tree->m_listingStepHook = nullptr;
    EXPECT_TRUE(tree->m_bListingStopped);
    std::vector<std::wstring> parts = ChildParts(index);
    // The limits are loose because the exact step at which the listing notices the key is not
    // fixed. More than 50 rows shows that the ones found were kept, and fewer than 600 that the
    // listing really stopped early.
    EXPECT_GT(parts.size(), 50u);
    EXPECT_LT(parts.size(), 600u);
    std::vector<std::wstring> sorted = parts;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::wstring& a, const std::wstring& b) { return TreeWndUpper(a) < TreeWndUpper(b); });
    EXPECT_EQ(parts, sorted);
    // Outside a listing Esc closes the window. Here the listing has used the key up, so the window
    // must still stand.
    EXPECT_TRUE(IsWindow(window));

    // The close box during a listing ends it first; the window closes afterwards.
    Key(VK_LEFT);
    // The node has to be collapsed again, otherwise the second ExpandNode would have no listing to
    // run and the hook would not post its message.
    ASSERT_EQ(tree->m_nodes[index].m_nState, kTreeNodeCollapsed);
    steps = 0;
    tree->m_listingStepHook = [&] {
        if (++steps == 100)
            ::PostMessageW(window, WM_CLOSE, 0, 0);
    };
    tree->ExpandNode();
    // WM_CLOSE arrives while ExpandNode is still running on the tree object. Destroying the window
    // at that point would pull the object away from under its own method, so the close has to wait
    // until the pump below.
    EXPECT_TRUE(IsWindow(window));
    PumpMessages(0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(TreeWnd, KeysMoveCollapseExpandAndChoose)
{
    // MakeFolders returns the deepest folder it made, so data is the path of sub, not of Data. The
    // last part of the test opens the tree at sub and expects exactly this path back.
    const std::wstring data = folder.MakeFolders(L"Data\\sub");
    folder.MakeFolders(L"Kilo");
    ASSERT_TRUE(Open(folder / L"Data"));
    const INT64 dataRow = IndexOf(folder / L"Data\\");
    ASSERT_GE(dataRow, 0);
    // The cursor is on Data; Left collapses it, Right expands it again.
    EXPECT_EQ(tree->m_nCursor, dataRow);
    const INT64 rows = tree->m_nRows;
    Key(VK_LEFT);
    EXPECT_EQ(Cursor().m_nState, kTreeNodeCollapsed);
    // Data has the single subfolder sub, so collapsing it takes exactly one row away.
    EXPECT_EQ(tree->m_nRows, rows - 1);
    Key(VK_RIGHT);
    EXPECT_EQ(Cursor().m_nState, kTreeNodeExpanded);
    // On a row that is already expanded, Right moves to the first child instead. Backspace then
    // goes from the child back to its parent.
    Key(VK_RIGHT);
    EXPECT_TRUE(SameText(Cursor().GetLastPart(), L"sub"));
    Key(VK_BACK);
    EXPECT_EQ(tree->m_nCursor, dataRow);
    // Shift+K finds the next row beginning with K.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as held down. A sent message does not change the key table, so
    // Shift is set by hand around the K and cleared afterwards. Without Shift, K starts a new
    // folder instead of searching.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    Key('K');
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(SameText(Cursor().GetLastPart(), L"Kilo"));
    // Home and Up without wrap-around stay on row 0; Enter on the root does nothing.
    Key(VK_HOME);
    Key(VK_UP);
    EXPECT_EQ(tree->m_nCursor, 0);
    Key(VK_RETURN);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(g_treeWndChoices.empty());
    // A drive hands its root; a folder its path without the backslash.
    Key(VK_DOWN);
    // Copied before Enter, because the choice closes the window and the nodes can no longer be
    // read after that.
    const CString drive = Cursor().m_strPath;
    SaveWindowPicture(window, L"tree-window");
    Key(VK_RETURN);
    ASSERT_EQ(g_treeWndChoices.size(), 1u);
    EXPECT_EQ(g_treeWndChoices[0], std::wstring(drive.GetString()));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(owner.IsWindowEnabled());
    ASSERT_TRUE(Open(data));
    Key(VK_RETURN);
    ASSERT_EQ(g_treeWndChoices.size(), 2u);
    EXPECT_TRUE(SameText(g_treeWndChoices[1].c_str(), data.c_str()));
}

TEST_F(TreeWnd, EscAndTheCloseBoxCloseWithoutAChoice)
{
    for (bool closeBox : {false, true}) {
        ASSERT_TRUE(Open(folder.Path()));
        if (closeBox)
            ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            Key(VK_ESCAPE);
        PumpMessages(0);
        EXPECT_FALSE(IsWindow(window)) << closeBox;
        EXPECT_TRUE(owner.IsWindowEnabled()) << closeBox;
    }
    EXPECT_TRUE(g_treeWndChoices.empty());
}

TEST_F(TreeWnd, TheWheelMovesTheCursorALineAndClicksToggleTheBox)
{
    const std::wstring many = folder.MakeFolders(L"many");
    for (int i = 0; i < 60; ++i)
        CreateDirectoryW((many + L"\\f" + std::to_wstring(i)).c_str(), nullptr);
    ASSERT_TRUE(Open(many));
    ASSERT_GT(tree->m_nRows, tree->m_nPerPage + 1);
    Key(VK_HOME);
    // Three messages with deltas of -120, -1 and -360 move the cursor to row 3. Each message
    // counts as one line whatever its size, and only its direction matters.
    for (int delta : {-WHEEL_DELTA, -1, -WHEEL_DELTA * 3})
        ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(delta)), 0);
    PumpMessages(0);
    EXPECT_EQ(tree->m_nCursor, 3);
    // The top row moves along with the cursor, so the list scrolls at once rather than only when
    // the cursor reaches the edge of the page.
    EXPECT_EQ(tree->m_nTop, 3);
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    PumpMessages(0);
    EXPECT_EQ(tree->m_nCursor, 2);
    EXPECT_EQ(tree->m_nTop, 2);
    // PageDown at the end leaves the cursor on the last row and the last page shown. The
    // rows count the temporary folder's siblings, which other tests running beside add.
    for (INT64 i = 0; i <= tree->m_nRows / tree->m_nPerPage + 1; ++i)
        Key(VK_NEXT);
    // The loop presses PageDown more often than there are pages: 75 rows at 10 a page give 9
    // presses. The surplus ones show that the cursor stays on the last row instead of wrapping to
    // the first.
    EXPECT_EQ(tree->m_nCursor, tree->m_nRows - 1);
    EXPECT_EQ(tree->m_nTop, tree->m_nRows - tree->m_nPerPage);
    // A click on the box of "My Computer" collapses it.
    Key(VK_HOME);
    // The click point is computed from the window's own measures, so it holds for any font. My
    // Computer is at level 1, and its place on the page is its index 0 less the top row.
    const TreeRowGeometry g = ComputeTreeRowGeometry(tree->m_nRowHeight, tree->m_nCharWidth, tree->m_nTextHeight, 1,
                                                     0 - tree->m_nTop);
    ::SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(g.boxLeft + g.box / 2, g.y0 + tree->m_nRowHeight / 2));
    PumpMessages(0);
    EXPECT_EQ(tree->m_nodes[0].m_nState, kTreeNodeCollapsed);
    // With My Computer collapsed only the two roots remain, so the click ten row heights down
    // lands below the list.
    EXPECT_EQ(tree->m_nRows, 2);
    // Below the last row nothing changes.
    ::SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(50, tree->m_nRowHeight * 10));
    EXPECT_EQ(tree->m_nCursor, 0);
    // A double click on the name chooses nothing for the root, and expands nothing.
    ::SendMessageW(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(g.textX + 5, g.y0 + tree->m_nRowHeight / 2));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(g_treeWndChoices.empty());
}

TEST_F(TreeWnd, ANewFolderIsNamedInPlace)
{
    const std::wstring data = folder.MakeFolders(L"Data");
    ktest::WriteBytes(folder / L"Data\\taken.txt", "x");
    std::vector<std::wstring> boxes;
    // Answers each message box with OK and keeps its text, so that no real box waits for a user.
    // The handler refers to the local list, which is why the previous one is put back at the end.
    AfxMessageBoxHandler previous = AfxSetMessageBoxHandler([&](HWND, LPCTSTR text, LPCTSTR, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    });
    ASSERT_TRUE(Open(data));
    auto name = [&](LPCWSTR typed) {
        const INT64 parent = tree->m_nCursor;
        Key('K');
        ASSERT_TRUE(tree->m_nameEdit.m_hWnd);
        // The placeholder row goes directly below the parent, wherever its final name will sort.
        // Overlay 2 marks it until the folder exists, and afterwards the overlay is 0 again.
        EXPECT_EQ(tree->m_nCursor, parent + 1);
        EXPECT_EQ(tree->m_nodes[tree->m_nCursor].m_nOverlay, 2);
        // SetWindowText clears the edit control's modified flag, so it is set by hand to look like
        // typing. A null name leaves the suggested text and the flag alone, which is the case of
        // Enter pressed at once.
        if (typed)
            tree->m_nameEdit.SetWindowText(typed), tree->m_nameEdit.SetModify(TRUE);
        ::SendMessageW(tree->m_nameEdit.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
        PumpMessages(0);
    };
    const struct {
        // The order of the cases matters: the second unnamed folder gets (2) only because the
        // first one has taken the plain name.
        LPCWSTR typed, made;
    } cases[] = {
        {L"Work", L"Work"},
        {nullptr, L"新しいフォルダ"},
        {nullptr, L"新しいフォルダ (2)"},
    };
    for (const auto& c : cases) {
        // After a success the cursor stands on the new folder, so it is set back to Data before
        // each case. Otherwise the next folder would be made inside the last one.
        tree->m_nCursor = IndexOf(data + L"\\");
        name(c.typed);
        EXPECT_TRUE(IsDirectoryByFind((data + L"\\" + c.made).c_str())) << CStringA(c.made).GetString();
        EXPECT_TRUE(SameText(Cursor().m_strPath, (data + L"\\" + c.made + L"\\").c_str()));
        EXPECT_EQ(Cursor().m_nOverlay, 0);
        // The tree's current folder follows the new one, held without the trailing backslash that
        // the row's path has.
        EXPECT_TRUE(SameText(tree->m_strFolder, (data + L"\\" + c.made).c_str()));
    }
    EXPECT_TRUE(boxes.empty());
    // Taken names: a message with the path tried, nothing made, the cursor back on the parent.
    for (LPCWSTR taken : {L"Work", L"taken.txt"}) {
        // Work is taken by a folder and taken.txt by a file, and both must refuse the name. The
        // parent's index is looked up again, since rows may have moved.
        const INT64 parent = IndexOf(data + L"\\");
        tree->m_nCursor = parent;
        const INT64 rows = tree->m_nRows;
        name(taken);
        EXPECT_EQ(tree->m_nCursor, parent);
        EXPECT_EQ(tree->m_nRows, rows);
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().find(data + L"\\" + taken), std::wstring::npos);
    }
    // Esc removes the placeholder.
    tree->m_nCursor = IndexOf(data + L"\\");
    const INT64 rows = tree->m_nRows;
    Key('K');
    ::SendMessageW(tree->m_nameEdit.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(tree->m_nRows, rows);
    EXPECT_TRUE(SameText(Cursor().m_strPath, (data + L"\\").c_str()));
    // K on the roots does nothing.
    Key(VK_HOME);
    Key('K');
    EXPECT_EQ(tree->m_nRows, rows);
    AfxSetMessageBoxHandler(previous);
}

TEST_F(TreeWnd, ThePopupListsTheFilesOfTheCursorsFolderOnly)
{
    const std::wstring data = folder.MakeFolders(L"Data\\inner");
    ktest::WriteBytes(folder / L"Data\\one.txt", "1");
    ktest::WriteBytes(folder / L"Data\\二.txt", "2");
    ktest::WriteBytes(folder / L"Data\\hidden.txt", "h");
    SetFileAttributesW((folder / L"Data\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(Open(folder / L"Data"));
    CKeltoTreeFileWnd* popup = tree->m_pFileWnd;
    ASSERT_NE(popup, nullptr);
    std::vector<std::wstring> names;
    for (INT_PTR i = 0; i < popup->m_names.GetSize(); ++i)
        names.emplace_back(popup->m_names[i].GetString());
    std::sort(names.begin(), names.end());
    // The subfolder inner is left out because it is no file, and hidden.txt because Open's default
    // mask hides it. The names are sorted first, so the popup's own order is not tested here.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"one.txt", L"二.txt"}));
    // Down typed into the popup moves the tree's cursor; on a folder without files it empties.
    const INT64 cursor = tree->m_nCursor;
    ::SendMessageW(popup->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages(0);
    // The popup hands the key to the tree. The next row is inner, which holds no files, so the
    // list must be emptied rather than keep the files of Data.
    EXPECT_EQ(tree->m_nCursor, cursor + 1);
    EXPECT_EQ(popup->m_names.GetSize(), 0);
    Key(VK_UP);
    EXPECT_EQ(popup->m_names.GetSize(), 2);
    PumpMessages(0);
    EXPECT_TRUE(IsWindowVisible(popup->m_hWnd));
    EXPECT_EQ(GetWindow(popup->m_hWnd, GW_OWNER), window);
    // The popup is owned by the tree window, and an owned window stays above its owner. Nothing
    // may stand between the two in the Z order.
    EXPECT_EQ(GetWindow(window, GW_HWNDPREV), popup->m_hWnd);
    SaveWindowPicture(window, L"tree-window-with-files");
    SaveWindowPicture(popup->m_hWnd, L"tree-window-files");
    // Without a stored rectangle it stands inside the tree's right edge.
    CRect treeRect, popupRect;
    GetWindowRect(window, &treeRect);
    GetWindowRect(popup->m_hWnd, &popupRect);
    // For a tree at 0, 0, 800, 600 this is 530, 30, 770, 590: a popup 240 wide, 30 in from the
    // right, 30 below the top and 10 above the bottom.
    EXPECT_EQ(popupRect, CRect(treeRect.right - 270, treeRect.top + 30, treeRect.right - 30, treeRect.bottom - 10));
}

TEST_F(TreeWnd, TheRowUnderTheCursorIsSpokenWithItsState)
{
    const std::wstring data = folder.MakeFolders(L"Data\\sub");
    TreeWndSpeechHost host;
    IDocumentHost* previous = SetDocumentHost(&host);
    ASSERT_TRUE(Open(folder / L"Data"));
    // Drops whatever was said while the window opened, so that index 0 is the answer to the first
    // key.
    host.spoken.clear();
    Key(VK_RIGHT);  // onto sub, which has no subfolder
    Key(VK_UP);     // back onto the expanded Data
    Key(VK_LEFT);   // collapsed
    Key(VK_SPACE);  // expanded again
    // The host is a local object, so the previous one is restored before the checks, any of which
    // could end the test early.
    SetDocumentHost(previous);
    ASSERT_GE(host.spoken.size(), 4u);
    // A row without subfolders is spoken by name alone. An expanded one gets the word マイナス in
    // front, and a collapsed one a plus sign.
    EXPECT_EQ(host.spoken[0], L"sub");
    EXPECT_EQ(host.spoken[1], L"マイナス Data");
    EXPECT_EQ(host.spoken[2], L"+Data");
    EXPECT_EQ(host.spoken[3], L"マイナス Data");
}

TEST_F(TreeWnd, ALowerCaseServerUnfoldsAndAPrefixServerStaysFolded)
{
    FakeNetwork net;
    // The map leads from a container's name to its contents, and the empty name holds the servers
    // at the top of the network.
    net.tree[L""] = {FakeNetwork::Container(L"\\\\srv", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"\\\\SRV2", RESOURCEDISPLAYTYPE_SERVER)};
    net.tree[L"\\\\SRV"] = {FakeNetwork::Share(L"\\\\srv\\share")};
    net.tree[L"\\\\SRV2"] = {FakeNetwork::Share(L"\\\\SRV2\\share")};
    const struct {
        LPCWSTR folder;
        // \\SRV is the beginning of \\SRV2, so comparing only the first letters would unfold \\srv
        // for the second folder as well. The first case shows that a difference in case must still
        // match.
        LPCWSTR unfolded, folded;
    } cases[] = {
        {L"\\\\SRV\\SHARE\\dir", L"\\\\srv", L"\\\\SRV2"},
        {L"\\\\SRV2\\share", L"\\\\SRV2", L"\\\\srv"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Open(c.folder));
        const INT64 unfolded = IndexOf(c.unfolded), folded = IndexOf(c.folded);
        ASSERT_GE(unfolded, 0) << CStringA(c.folder).GetString();
        ASSERT_GE(folded, 0);
        EXPECT_EQ(tree->m_nodes[unfolded].m_nState, kTreeNodeExpanded) << CStringA(c.folder).GetString();
        EXPECT_EQ(tree->m_nodes[folded].m_nState, kTreeNodeCollapsed) << CStringA(c.folder).GetString();
        // The network root is level 1, the server 2 and the share 3. For the first folder the
        // cursor stops on the share, as dir is not among the rows, while m_strFolder keeps the
        // full path asked for.
        EXPECT_EQ(Cursor().m_nLevel, 3);
        EXPECT_TRUE(SameText(Cursor().m_strPath, (std::wstring(c.unfolded) + L"\\share\\").c_str()));
        EXPECT_EQ(std::wstring(tree->m_strFolder.GetString()), c.folder);
        ::DestroyWindow(window);
        PumpMessages(0);
    }
}

// Drives as the device probes report them.
class TreeWndDriveProbe : public ITreeDriveProbe {
public:
    UINT DriveType(LPCWSTR root) override { return type; }
    int FloppyKind(int) override { return floppy; }
    CString OpticalKindName(int) override { return L"DVD"; }
    UINT type = DRIVE_REMOVABLE;
    int floppy = 0;
};

TEST(TreeWndDrives, CaptionsAndImagesFollowTheDriveKind)
{
    TreeWndDriveProbe probe;
    ITreeDriveProbe* previous = SetTreeDriveProbe(&probe);
    // This object gets no window, so nothing else will free it and the test deletes it itself.
    auto* tree = new CKeltoTreeWnd;
    const struct {
        UINT type;
        int floppy;
        BOOL probed;
        int image;
        // A null caption means that only the image number is checked for that case.
        LPCWSTR caption;
    } cases[] = {
        {DRIVE_REMOVABLE, 350, TRUE, 4, L"3.5 インチ FD (A:)"},
        {DRIVE_REMOVABLE, 525, TRUE, 6, nullptr},
        {DRIVE_REMOVABLE, 0, FALSE, 5, L"リムーバブル ディスク (A:)"},
        {DRIVE_CDROM, 0, TRUE, 8, L"DVD ドライブ (A:)"},
        {DRIVE_RAMDISK, 0, TRUE, 9, nullptr},
    };
    for (const auto& c : cases) {
        probe.type = c.type;
        probe.floppy = c.floppy;
        CString caption;
        EXPECT_EQ(tree->GetDriveImageAndCaption(L"A:\\", caption, c.probed), c.image) << c.type << " " << c.floppy;
        if (c.caption) {
            EXPECT_STREQ(caption, c.caption);
        }
    }
    delete tree;
    SetTreeDriveProbe(previous);
}

TEST_F(TreeWnd, TheDriveChooserRunsFirstWhenAsked)
{
    AfxGetApp()->WriteProfileInt(L"Parameter", L"SkipSelectDrive", 0);
    int asked = -1;
    BOOL answer = FALSE;
    // The chooser captures answer by reference, so the same function cancels the first time and
    // accepts once answer is set to TRUE. Drive numbers count from A as 0, so its choice of 2 is
    // C.
    TreeDriveChooser previous = SetTreeDriveChooser([&](CWnd*, int current, int& chosen) {
        asked = current;
        chosen = 2;
        return answer;
    });
    // Cancel: no window, the owner stays enabled.
    auto* made = new CKeltoTreeWnd;
    made->m_strFolder = L"z:\\somewhere";
    EXPECT_EQ(made->CreateTreeWindow(&owner), nullptr);
    // The lower-case z gives 25, the same number as Z, so the drive is found without regard to
    // case.
    EXPECT_EQ(asked, 25);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // A drive chosen: the tree opens at that drive's remembered folder (its root here).
    answer = TRUE;
    ASSERT_TRUE(Open(L"Z:\\"));
    EXPECT_TRUE(SameText(tree->m_strFolder, L"C:\\"));
    EXPECT_TRUE(SameText(Cursor().m_strPath, L"C:\\"));
    SetTreeDriveChooser(previous);
}

TEST_F(TreeWnd, DigitKeysOpenTheirDrivesAndBranchEndsStopTheLines)
{
    const std::wstring data = folder.MakeFolders(L"Data\\a");
    folder.MakeFolders(L"Data\\b");
    ASSERT_TRUE(Open(folder / L"Data"));
    const INT64 dataRow = tree->m_nCursor;
    // a is followed by its sibling b; b is the last of its level.
    EXPECT_EQ(tree->IsBranchEnd(dataRow + 1, tree->m_nodes[dataRow + 1].m_nLevel), 0);
    EXPECT_EQ(tree->IsBranchEnd(dataRow + 2, tree->m_nodes[dataRow + 2].m_nLevel), 1);
    // The last row is the network root, which ends the branch of level 1.
    EXPECT_EQ(tree->IsBranchEnd(tree->m_nRows - 1, 1), 1);
    // 0 stands for J, absent here: nothing; 3 is C: its remembered folder, the root.
    if (!(GetLogicalDrives() & (1u << 9))) {
        Key('0');
        EXPECT_EQ(tree->m_nCursor, dataRow);
    }
    Key('3');
    EXPECT_TRUE(SameText(tree->m_strFolder, L"C:\\"));
    EXPECT_TRUE(SameText(Cursor().m_strPath, L"C:\\"));
    // A double click inside the line area toggles, outside it chooses.
    Key(VK_HOME);
    ::SendMessageW(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(tree->m_nCharWidth, tree->m_nRowHeight / 2));
    EXPECT_EQ(tree->m_nodes[0].m_nState, kTreeNodeCollapsed);
    ::SendMessageW(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(tree->m_nCharWidth, tree->m_nRowHeight / 2));
    EXPECT_EQ(tree->m_nodes[0].m_nState, kTreeNodeExpanded);
    // The row of C is looked up after the two toggles, because collapsing and expanding My
    // Computer rebuilds what lies below it. The row's place on the page is its index less the top
    // row: index 1 with rows of 16 gives y = 16 + 8 = 24.
    const INT64 c = IndexOf(L"C:\\");
    ASSERT_GE(c, 0);
    ::SendMessageW(window, WM_LBUTTONDBLCLK, 0,
                   MAKELPARAM(tree->m_nCharWidth * 12, (c - tree->m_nTop) * tree->m_nRowHeight + tree->m_nRowHeight / 2));
    ASSERT_EQ(g_treeWndChoices.size(), 1u);
    EXPECT_TRUE(SameText(g_treeWndChoices[0].c_str(), L"C:\\"));
}

}  // namespace
