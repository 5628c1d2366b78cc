/*
 * Checks how the pane takes its colours and styles from the colour table and the stored profile,
 * what it writes back, and the size it reports. Values the pane needs at creation are put in place
 * before Open, while later changes go through its setters and are read back from the window. The
 * colour tables live on the stack, so each test takes the pointer back before its table is gone.
 */
#include "TreeTestSupport.h"

#include "ColorTable.h"
#include "DocumentHost.h"

namespace {

// Returned for an entry that does not exist, so a test can tell "never written" from a stored 0.
constexpr int kAbsent = -12345;

int Stored(LPCWSTR entry)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(L"TreeView", entry, kAbsent));
}

TEST_F(TreePane, TheColoursComeFromTheColourTable)
{
    Open();
    ColorTable table{};
    table.colors[kColorSlotTreeBack] = RGB(10, 20, 30);
    table.colors[kColorSlotTreeText] = RGB(200, 100, 50);
    pane->m_pColors = &table;
    // Changing the pointer alone is not relied on to repaint the control; this call passes the new
    // colours to it.
    pane->ApplyTreeColors();
    EXPECT_EQ(TreeView_GetBkColor(pane->m_hWnd), RGB(10, 20, 30));
    EXPECT_EQ(TreeView_GetTextColor(pane->m_hWnd), RGB(200, 100, 50));
    pane->m_pColors = nullptr;
}

TEST_F(TreePane, TheWindowIsMadeWithTheColoursAndTheChosenStyles)
{
    // A white tree takes the Explorer look, which shows a lost selection in its own way.
    ColorTable table{};
    table.colors[kColorSlotTreeBack] = RGB(255, 255, 255);
    table.colors[kColorSlotTreeText] = RGB(1, 2, 3);
    // Both entries are written before Open, because the styles are checked on the freshly made
    // window.
    AfxGetApp()->WriteProfileInt(L"Parameter", L"EnableNameEdit", 0);
    AfxGetApp()->WriteProfileInt(L"TreeView", L"HasLines", 1);
    Open(&table);
    EXPECT_EQ(TreeView_GetBkColor(pane->m_hWnd), RGB(255, 255, 255));
    EXPECT_EQ(TreeView_GetTextColor(pane->m_hWnd), RGB(1, 2, 3));
    const DWORD style = pane->GetStyle();
    EXPECT_FALSE(style & TVS_SHOWSELALWAYS);
    EXPECT_FALSE(style & TVS_EDITLABELS);
    EXPECT_TRUE(style & TVS_HASLINES);
    EXPECT_TRUE(style & TVS_HASBUTTONS);
    EXPECT_TRUE(style & TVS_INFOTIP);
    // Without TVS_EDITLABELS the control must refuse to start editing, which it reports with a
    // null edit window.
    EXPECT_EQ(Tree().SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Selected())), 0);
    doc->m_pColorTable = nullptr;
}

TEST_F(TreePane, AnotherBackgroundKeepsShowingTheSelectionAndEditsLabels)
{
    ColorTable table{};
    table.colors[kColorSlotTreeBack] = RGB(0, 0, 64);
    Open(&table);
    EXPECT_TRUE(pane->GetStyle() & TVS_SHOWSELALWAYS);
    EXPECT_TRUE(pane->GetStyle() & TVS_EDITLABELS);
    doc->m_pColorTable = nullptr;
}

TEST_F(TreePane, LabelEditingFollowsTheChoiceAndIsNotStored)
{
    Open();
    pane->SetEditLabels(TRUE);
    EXPECT_TRUE(pane->GetStyle() & TVS_EDITLABELS);
    pane->SetEditLabels(FALSE);
    EXPECT_FALSE(pane->GetStyle() & TVS_EDITLABELS);
    EXPECT_EQ(Stored(L"EnableNameEdit"), kAbsent);
}

TEST_F(TreePane, LineStylesAreStoredOnlyWhenTheStyleChanges)
{
    // Asking for the styles the pane already has must write nothing. Then both are flipped: if
    // track was on, TrackSelect is stored as 0, otherwise as 1.
    Open();
    const BOOL track = (pane->GetStyle() & TVS_TRACKSELECT) != 0;
    pane->SetLineStyles(FALSE, track);  // the pane starts without lines
    EXPECT_EQ(Stored(L"HasLines"), kAbsent);
    EXPECT_EQ(Stored(L"TrackSelect"), kAbsent);
    pane->SetLineStyles(TRUE, !track);
    EXPECT_TRUE(pane->GetStyle() & TVS_HASLINES);
    EXPECT_EQ((pane->GetStyle() & TVS_TRACKSELECT) != 0, !track);
    EXPECT_EQ(Stored(L"HasLines"), 1);
    EXPECT_EQ(Stored(L"TrackSelect"), track ? 0 : 1);
}

}  // namespace

namespace {

// Records the size the pane reports to the application.
struct TreeSizeRecorder : IDocumentHost {
    int width = -1;
    int height = -1;
    void SetTreePaneSize(int w, int h) override
    {
        width = w;
        height = h;
    }
};

}  // namespace

TEST_F(TreePane, ASizeChangeReportsThePanesWindowSizeToTheApplication)
{
    TreeSizeRecorder recorder;
    // Puts the previous host back even when the test ends early. It is declared after recorder and
    // so destroyed first, which means the application never keeps a pointer to a dead recorder.
    struct Installed {
        IDocumentHost* previous;
        ~Installed() { SetDocumentHost(previous); }
    } installed{SetDocumentHost(&recorder)};
    Open();
    frame->MoveWindow(20, 20, 380, 500);
    // Lets messages still waiting after the move be handled before the sizes are compared.
    PumpMessages(0);
    CRect window;
    pane->GetWindowRect(&window);
    // The reported size is that of the whole window with its borders, not of the client area.
    EXPECT_EQ(recorder.width, window.Width());
    EXPECT_EQ(recorder.height, window.Height());
}
