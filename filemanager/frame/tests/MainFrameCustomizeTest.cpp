/*
 * Runs the frame's customize command without a real sheet and checks where the values go. The
 * fixture puts in a sheet runner that keeps a copy of the values the frame filled in, lets the
 * test edit them and answers OK or Cancel. The frame then hands accepted values to the settings,
 * to its own windows and to a fake application, and the tests read all three. The runner and the
 * fake are installed for the whole program, so the fixture puts the earlier ones back when a test
 * ends.
 */
#include "MainFrameTestSupport.h"

#include "CommandIds.h"
#include "CustomizeValues.h"
#include "KeltoDoc.h"
#include "MainFrameInstances.h"

#include <functional>
#include <map>
#include <vector>

namespace {

// The default handed to GetProfileInt, a number none of the tests store. A missing entry therefore
// never passes for a stored 0 or 1.
constexpr int kAbsent = -12345;

// GetProfileInt returns an unsigned number, and the cast turns a missing entry back into the
// negative kAbsent. A check such as Stored(...) == 0 thus proves that a 0 was really written.
int Stored(LPCWSTR section, LPCWSTR entry)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section, entry, kAbsent));
}

// Asks the registry itself whether an entry exists, whatever its type, so it also serves for
// strings and for the font entries that Stored cannot read. The null buffers mean that no data is
// fetched.
bool HasValue(LPCWSTR section, LPCWSTR entry)
{
    // This must be the key the application's profile functions write to, or every check for an
    // absent entry would pass without testing anything. The checks that expect an entry, such as
    // the one for DisplayFontW, guard against that. A section with a backslash in it, such as
    // Parameter\InitSearch, simply names a deeper key.
    CString key = CString(L"Software\\KeltoFrameTests\\Keltox64\\") + section;
    return ::RegGetValueW(HKEY_CURRENT_USER, key, entry, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The application's side, recorded.
class FakeCustomizeApp : public ICustomizeApp {
public:
    // Indexing the map adds an empty string for a kind it does not have, so asking for an unknown
    // kind gives an empty path and no failure.
    CString GetToolProgram(int kind) override { return programs[kind]; }
    CString GetToolOptions(int kind) override { return options[kind]; }
    // Counts every call, also one that brings the same programs again. That lets a test tell OK,
    // which calls once, from Cancel, which must not call at all. Of the values passed in, just
    // kinds 1 and 4 are kept.
    void SetToolPrograms(const CustomizeToolValues& t) override
    {
        ++toolSets;
        programs[1] = t.textEditor;
        programs[4] = t.graphViewer;
    }
    void SetToolOptions(const CustomizeToolValues& t) override { options[1] = t.textEditorOptions; }
    // Fills in the face name alone; the other members stay as the caller set them.
    void GetTreeWindowFont(LOGFONTW& font) override { lstrcpyW(font.lfFaceName, L"Tahoma"); }
    CString GetHomeFolder() override { return home; }
    void SetHomeFolder(LPCWSTR path) override { home = path; }
    BOOL GetPlayEventSound() override { return sound; }
    void SetPlayEventSound(BOOL on) override { sound = on; }
    int GetRefTreeType() override { return refTree; }
    void SetRefTreeType(int type) override { refTree = type; }
    int GetNavigateMode() override { return navigate; }
    void SetNavigateMode(int mode) override { navigate = mode; }
    // Both lists come back equally long, one name for each colour.
    void GetColors(std::vector<COLORREF>& colors, std::vector<CString>& names) override
    {
        colors = table;
        names.assign(table.size(), L"colour");
    }
    // Compares before it takes the new table over; the other way round the answer would always be
    // "unchanged". The counter goes up for an unchanged table too.
    BOOL UpdateColors(const std::vector<COLORREF>& colors) override
    {
        ++colorUpdates;
        BOOL changed = colors != table;
        table = colors;
        return changed;
    }

    // The same two kinds that SetToolPrograms writes, so a handed-back value replaces what was
    // shown.
    std::map<int, CString> programs{{1, L"notepad.exe"}, {4, L"C:\\Tools\\viewer.exe"}};
    std::map<int, CString> options;
    CString home = L"C:\\Home";
    BOOL sound = FALSE;
    int refTree = 0;
    int navigate = 0;
    std::vector<COLORREF> table{RGB(0, 0, 64), RGB(255, 255, 0)};
    int toolSets = 0;
    int colorUpdates = 0;
};

// Each test makes its own frame, either bare or through MakeFrameWithDocument, and then calls
// Customize once for every time the sheet is to open.
class MainFrameCustomize : public FrameWindowTest {
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        // Both setters return what was installed before, which is kept for TearDown.
        m_previousApp = CMainFrame::SetCustomizeApp(&app);
        m_previousRunner = CMainFrame::SetCustomizeSheetRunner([this](CMainFrame*, CustomizeValues& values, int* page) {
            // The page the frame asks for is noted before the same variable is overwritten with
            // the page the sheet is left on.
            openedOn.push_back(*page);
            // Copied before the edit, so "shown" holds what the frame filled in and not what the
            // test made of it.
            shown = values;
            if (edit)
                edit(values);
            *page = leaveOnPage;
            return result;
        });
    }
    // The list is taken off the document while both still exist, then the document goes, and only
    // then does the base class clean up. The runner has to be replaced as well, since its lambda
    // holds a pointer to this fixture.
    void TearDown() override
    {
        if (doc && frame && frame->GetFileList())
            doc->RemoveView(frame->GetFileList());
        doc.reset();
        CMainFrame::SetCustomizeSheetRunner(std::move(m_previousRunner));
        CMainFrame::SetCustomizeApp(m_previousApp);
        FrameWindowTest::TearDown();
    }
    // A frame whose list shows a document, so that the sort settings have an owner.
    void MakeFrameWithDocument()
    {
        frame = MakeMainFrame();
        ASSERT_NE(frame, nullptr);
        doc = std::make_unique<CKeltoDoc>();
        // An MFC document deletes itself when its last view is removed. The unique_ptr owns this
        // one, so without this line RemoveView in TearDown would lead to a second delete.
        doc->m_bAutoDelete = FALSE;
        doc->AddView(frame->GetFileList());
    }
    // Opens the sheet once. SendMessage returns after the runner has answered, so "shown" and
    // "openedOn" are already filled; the pumping afterwards lets messages posted by the command
    // arrive. A null change leaves the values as the frame gave them.
    void Customize(std::function<void(CustomizeValues&)> change, INT_PTR answer = IDOK)
    {
        edit = std::move(change);
        result = answer;
        frame->SendMessage(WM_COMMAND, ID_OPTION_CUSTOMIZE);
        PumpFrame(50);
    }

    FakeCustomizeApp app;
    std::unique_ptr<CKeltoDoc> doc;
    std::function<void(CustomizeValues&)> edit;
    INT_PTR result = IDOK;
    int leaveOnPage = 0;
    // One entry for each time the sheet opened, so its size also tells how often the runner was
    // called.
    std::vector<int> openedOn;
    CustomizeValues shown;

private:
    ICustomizeApp* m_previousApp = nullptr;
    CMainFrame::CustomizeSheetRunner m_previousRunner;
};

TEST_F(MainFrameCustomize, WithoutASheetTheCommandIsDisabled)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->GetFileList()->SetFocus();
    // Takes out the fixture's runner and keeps it, because the second half of the test needs it
    // again.
    auto runner = CMainFrame::SetCustomizeSheetRunner(nullptr);
    CFrameCmdUI without(ID_OPTION_CUSTOMIZE);
    without.Ask(frame);
    EXPECT_FALSE(without.enabled);
    CMainFrame::SetCustomizeSheetRunner(std::move(runner));
    CFrameCmdUI with(ID_OPTION_CUSTOMIZE);
    with.Ask(frame);
    EXPECT_TRUE(with.enabled);
}

TEST_F(MainFrameCustomize, ThePagesAreFilledFromTheOwners)
{
    // The settings are written before the frame is made, so it starts with them. The sort style
    // belongs to the document, which is told to load it separately below.
    AfxGetApp()->WriteProfileInt(L"InitOption", L"DisplayMask", 2);
    AfxGetApp()->WriteProfileInt(L"ListView", L"NumThreads", 4);
    AfxGetApp()->WriteProfileInt(L"ListView", L"WatchIntervalLocal", 2500);
    AfxGetApp()->WriteProfileInt(L"Parameter", L"SortStyle", 1);
    MakeFrameWithDocument();
    doc->LoadSortSettings(nullptr);
    Customize(nullptr, IDCANCEL);
    ASSERT_EQ(openedOn.size(), 1u);
    EXPECT_EQ(shown.tool.textEditor, CString(L"notepad.exe"));
    EXPECT_EQ(shown.tool.graphViewer, CString(L"C:\\Tools\\viewer.exe"));
    EXPECT_EQ(shown.tool.pictureExtensions, CString(L".bmp;.gif;.jpg;.jpeg;.tif;.png"));
    EXPECT_EQ(shown.style.colors, app.table);
    EXPECT_STREQ(shown.style.treeWindowFont.lfFaceName, L"Tahoma");
    EXPECT_EQ(shown.init.displayMask, 2);
    EXPECT_TRUE(shown.init.trayChangeable);
    EXPECT_EQ(shown.option1.openExtensions, CString(L"*.doc;*.xl*;*.ppt;*.obd;*.mdb;*.htm;*.html;*.hlp"));
    EXPECT_EQ(shown.option1.enterKeys[3].action, 1);
    EXPECT_EQ(shown.option2.sortStyle, 2);          // stored style 1 is the page's choice 2
    EXPECT_EQ(shown.option2.threadCountChoice, 2);  // 4 workers: bit 2
    // The setting is in milliseconds and the page in whole seconds: 2500 shows as 2, and the half
    // second is dropped. On the way back, 9 seconds are stored as 9000.
    EXPECT_EQ(shown.option3.localIntervalSeconds, 2);
    // The display modes travel as a block of bytes, so the size is the number of records times the
    // size of one.
    EXPECT_EQ(shown.list.displayModes.size(), kDisplayModeCount * sizeof(DisplayModeRecord));
    EXPECT_EQ(shown.bar.separateBars, !CMainFrame::IsReBarEnabled());
    EXPECT_EQ(shown.bar.commandBar, TRUE);
    EXPECT_EQ(shown.bar.launchBar2, FALSE);
}

TEST_F(MainFrameCustomize, CancelStoresNothing)
{
    MakeFrameWithDocument();
    Customize([](CustomizeValues& v) {
        v.tool.textEditor = L"C:\\edit.exe";
        v.init.displayMask = 3;
        v.option1.playEventSound = TRUE;
        v.detail.globalNet = FALSE;
        v.bar.commandBar = FALSE;
    }, IDCANCEL);
    EXPECT_EQ(app.toolSets, 0);
    EXPECT_FALSE(app.sound);
    // Holds entries that OK writes even when nothing changed, such as InitOpenMode and
    // DisplayFontW, next to ones edited above. If any of them appears, part of the OK path has
    // run.
    const struct {
        LPCWSTR section, entry;
    } values[] = {{L"InitOption", L"InitOpenMode"}, {L"InitOption", L"DisplayMask"}, {L"Parameter", L"PlayEventSound"},
                  {L"TreeView", L"GlobalNet"},      {L"Parameter", L"NavigateMode"}, {L"KeltoTree", L"DisplayFontW"},
                  {L"InfoView", L"FontEnable"},     {L"ListView", L"FontEnable"}};
    for (const auto& value : values)
        EXPECT_FALSE(HasValue(value.section, value.entry)) << CStringA(value.entry).GetString();
    EXPECT_TRUE(frame->GetTreePane()->m_bGlobalNet);
    EXPECT_TRUE(frame->GetCommandBar().IsWindowVisible());
}

// The order of the passes matters: the untouched OK comes first, because once the second pass has
// stored an entry its absence can no longer be checked.
TEST_F(MainFrameCustomize, ChangedValuesReachTheirOwnersAndUnchangedOnesAreNotWritten)
{
    MakeFrameWithDocument();
    Customize(nullptr);
    // What OK writes whatever changed.
    EXPECT_EQ(Stored(L"InitOption", L"InitOpenMode"), 0);
    EXPECT_EQ(Stored(L"InitOption", L"SplashScreen"), 1);
    EXPECT_EQ(Stored(L"Parameter", L"NavigateMode"), 0);
    EXPECT_EQ(Stored(L"TreeView", L"GlobalNet"), 1);
    EXPECT_TRUE(HasValue(L"KeltoTree", L"DisplayFontW"));
    EXPECT_EQ(app.toolSets, 1);
    // What is written only when it changed.
    const struct {
        LPCWSTR section, entry;
    } onlyWhenChanged[] = {
        {L"InitOption", L"DisplayMask"},  {L"Parameter", L"TaskbarTray"},    {L"Parameter\\InitSearch", L"ShiftKey"},
        {L"Parameter", L"EnableNameEdit"}, {L"Parameter", L"PlayEventSound"}, {L"Parameter", L"OpenExtLists"},
        {L"Parameter", L"RefTreeType"},    {L"ListView", L"TagMarkType"},     {L"InfoView", L"ClockDispSec"},
        {L"ListView", L"HomeKeyAction"},   {L"Parameter", L"UseTextViewer"},  {L"ListView", L"ToolTipType"},
        {L"MainFrame", L"EnableReBar"},    {L"MainFrame", L"Transparent"},    {L"MainFrame", L"EnableLayered"},
        {L"Parameter", L"SortType"},       {L"Parameter", L"SortStyle"},      {L"ListView", L"CorsorPageChange"},
        {L"TreeView", L"HasLines"},        {L"ListView", L"ExternPictureExt"},
        // 0 means "by processor count", which no choice stands for.
        {L"ListView", L"NumThreads"},
    };
    for (const auto& value : onlyWhenChanged)
        EXPECT_FALSE(HasValue(value.section, value.entry)) << CStringA(value.entry).GetString();

    Customize([](CustomizeValues& v) {
        v.init.displayMask = 1;
        v.option1.searchWithShift = TRUE;
        v.option1.enableNameEdit = FALSE;
        v.option1.playEventSound = TRUE;
        v.option1.openExtensions = L"*.DOC;*.XL*;*.PPT;*.OBD;*.MDB;*.HTM;*.HTML;*.HLP";  // case only
        // One key is stored as two entries with its index in their names: here EnterKey1 becomes 3
        // and ShellOpenMode1 becomes 0.
        v.option1.enterKeys[1] = {3, 0};
        v.option2.refTreeType = 2;
        v.option2.navigateMode = 1;
        v.option2.homeFolder = L"D:\\Home";
        v.style.markType = 1;
        v.detail.clockDispSec = FALSE;
        v.detail.endKeyAction = 2;
        v.detail.globalNet = FALSE;
        v.detail.usePictViewer = FALSE;
        v.detail.toolTipType = 0;
        v.detail.treeHasLines = TRUE;
        v.init.sortType = 2;
        v.tool.textEditor = L"C:\\edit.exe";
        v.init.initOpenPath = L"D:\\Start";
        v.list.initialDisplayMode = 2;
        // The choice is a power of two: 3 stands for 1 << 3 = 8 workers, which is what NumThreads
        // must hold below.
        v.option2.threadCountChoice = 3;
        v.option3.localIntervalSeconds = 9;
        v.detail.initPathCopyFile = TRUE;
    });
    EXPECT_EQ(AfxGetApp()->GetProfileString(L"InitOption", L"InitOpenPath", L""), CString(L"D:\\Start"));
    const struct {
        LPCWSTR section, entry;
        int value;
    } written[] = {
        {L"InitOption", L"DisplayMask", 1}, {L"Parameter\\InitSearch", L"ShiftKey", 1},
        {L"Parameter", L"EnableNameEdit", 0}, {L"Parameter", L"PlayEventSound", 1},
        {L"Parameter", L"RefTreeType", 2},  {L"Parameter", L"NavigateMode", 1},
        {L"ListView", L"TagMarkType", 1},   {L"InfoView", L"ClockDispSec", 0},
        {L"ListView", L"EndKeyAction", 2},  {L"TreeView", L"GlobalNet", 0},
        {L"Parameter", L"UsePictViewer", 0}, {L"ListView", L"ToolTipType", 0},
        {L"TreeView", L"HasLines", 1},      {L"Parameter", L"SortType", 2},
        {L"Parameter", L"EnterKey1", 3},    {L"Parameter", L"ShellOpenMode1", 0},
        {L"ListView", L"InitDispMode", 2},  {L"ListView", L"NumThreads", 8},
        {L"ListView", L"WatchIntervalLocal", 9000}, {L"ListView", L"InitPathCopyFile", 1},
    };
    for (const auto& value : written)
        EXPECT_EQ(Stored(value.section, value.entry), value.value) << CStringA(value.entry).GetString();
    // The list was edited in its capitals only, which does not count as a change, so nothing is
    // stored. The shorter list that follows is a real change and is.
    EXPECT_FALSE(HasValue(L"Parameter", L"OpenExtLists"));
    Customize([](CustomizeValues& v) { v.option1.openExtensions = L"*.doc"; });
    EXPECT_EQ(AfxGetApp()->GetProfileString(L"Parameter", L"OpenExtLists", L""), CString(L"*.doc"));
    // Their neighbours EndKeyAction and UsePictViewer were changed and written. These two were
    // not, which shows that values are compared one by one and not page by page.
    EXPECT_FALSE(HasValue(L"ListView", L"HomeKeyAction"));
    EXPECT_FALSE(HasValue(L"Parameter", L"UseTextViewer"));

    // The settings alone are not enough: the running windows and the application must have taken
    // the new values without a restart.
    FileListClass* list = frame->GetFileList();
    TreePaneClass* tree = frame->GetTreePane();
    EXPECT_EQ(list->GetTypedSearchShift(), 1);
    EXPECT_FALSE(list->m_enableNameEdit);
    // Turning off name editing reaches the tree as well as the list.
    EXPECT_FALSE(tree->GetStyle() & TVS_EDITLABELS);
    EXPECT_TRUE(tree->GetStyle() & TVS_HASLINES);
    EXPECT_FALSE(tree->m_bGlobalNet);
    EXPECT_EQ(list->GetMarkType(), 1);
    EXPECT_EQ(list->GetDisplayMode(), 3);
    EXPECT_EQ(list->GetWatchIntervalLocal(), 9000);
    // Index 1 is the End key, which was given action 2 above.
    EXPECT_EQ(list->GetEdgeKeyAction(1), 2);
    EXPECT_FALSE(list->GetUsePictViewer());
    EXPECT_TRUE(app.sound);
    EXPECT_EQ(app.refTree, 2);
    EXPECT_EQ(app.navigate, 1);
    EXPECT_EQ(app.home, CString(L"D:\\Home"));
    EXPECT_EQ(app.programs[1], CString(L"C:\\edit.exe"));
}

TEST_F(MainFrameCustomize, TheInformationPaneTakesTheFontAndTheClockChoice)
{
    MakeFrameWithDocument();
    CSplitterText& pane = frame->GetSplitter();
    CWnd* list = frame->GetFileList();
    // Measures the list's top edge in the splitter's client coordinates, so that it can be
    // compared directly with the height of the band.
    auto listTop = [&] {
        CRect r;
        list->GetWindowRect(&r);
        pane.ScreenToClient(&r);
        return r.top;
    };
    const CSize stock = pane.GetCell();
    EXPECT_EQ(listTop(), pane.GetBoxHeight() + 1);
    // Hides the fixture's member of the same name for the rest of this test.
    LOGFONTW shown{};
    pane.GetInfoFont(shown);

    // A font of its own: stored, and the band follows its cell.
    Customize([](CustomizeValues& v) {
        LOGFONTW font{};
        // A negative height asks Windows for the height of the characters, without the internal
        // leading that a positive one would include.
        font.lfHeight = -30;
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpyW(font.lfFaceName, L"Courier New");
        v.style.infoFont = font;
        v.detail.clockDispSec = FALSE;
    });
    EXPECT_EQ(Stored(L"InfoView", L"FontEnable"), 1);
    EXPECT_TRUE(HasValue(L"InfoView", L"DisplayFontW"));
    EXPECT_EQ(Stored(L"InfoView", L"ClockDispSec"), 0);
    EXPECT_FALSE(pane.IsClockDispSec());
    const CSize own = pane.GetCell();
    EXPECT_GT(own.cy, stock.cy);
    // Half a line, six full lines and 4 pixels, in whole numbers: a cell 33 high gives 16 + 198 +
    // 4 = 218.
    EXPECT_EQ(pane.GetBoxHeight(), own.cy / 2 + 6 * own.cy + 4);
    EXPECT_EQ(listTop(), pane.GetBoxHeight() + 1);
    pane.GetInfoFont(shown);
    EXPECT_STREQ(shown.lfFaceName, L"Courier New");

    // The system's fixed font by name, in capitals, turns the own font off.
    Customize([](CustomizeValues& v) { lstrcpyW(v.style.infoFont.lfFaceName, L"FIXEDSYS"); });
    EXPECT_EQ(Stored(L"InfoView", L"FontEnable"), 0);
    EXPECT_EQ(pane.GetCell(), stock);
    EXPECT_EQ(listTop(), pane.GetBoxHeight() + 1);
}

TEST_F(MainFrameCustomize, TheSheetOpensOnThePageLastShown)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    // Both sheets are cancelled, as the page is remembered whatever the answer. The first leaves
    // on 6, so the second opens there; it leaves on 2, where the third opens.
    leaveOnPage = 6;
    Customize(nullptr, IDCANCEL);
    leaveOnPage = 2;
    Customize(nullptr, IDCANCEL);
    ASSERT_EQ(openedOn.size(), 2u);
    EXPECT_EQ(openedOn[1], 6);
    Customize(nullptr, IDCANCEL);
    EXPECT_EQ(openedOn[2], 2);
}

TEST_F(MainFrameCustomize, AnotherCopysNotificationIconIsNotChangedOrWritten)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    // A second main window of this program owns the icon.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"D:\\Other - Kelto2008", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100),
                               nullptr, 0));
    SetTrayOwner(other.m_hWnd);
    // The edit asks for the icon although the page was told it cannot be changed, so it is the
    // frame that has to ignore the request.
    Customize([](CustomizeValues& v) { v.init.taskbarTray = TRUE; });
    EXPECT_FALSE(shown.init.trayChangeable);
    EXPECT_FALSE(HasValue(L"Parameter", L"TaskbarTray"));
    EXPECT_FALSE(frame->IsTrayIconShown());
    // The registration is dropped before the window goes, so the next sheet finds the icon free.
    SetTrayOwner(nullptr);
    other.DestroyWindow();

    Customize([](CustomizeValues& v) { v.init.taskbarTray = TRUE; });
    EXPECT_TRUE(shown.init.trayChangeable);
    EXPECT_EQ(Stored(L"Parameter", L"TaskbarTray"), 1);
    EXPECT_TRUE(frame->IsTrayIconShown());
    Customize([](CustomizeValues& v) { v.init.taskbarTray = FALSE; });
    EXPECT_EQ(Stored(L"Parameter", L"TaskbarTray"), 0);
    EXPECT_FALSE(frame->IsTrayIconShown());
}

TEST_F(MainFrameCustomize, TransparencyIsWrittenOnlyWhenItMatters)
{
    // Mode 1 is the colour key. It has to be stored before the frame is made, so that the frame
    // starts in it.
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"Transparent", 1);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    // With the colour key the alpha does not count.
    Customize([](CustomizeValues& v) { v.style.alpha = 100; });
    EXPECT_FALSE(HasValue(L"MainFrame", L"Alphablend"));
    EXPECT_FALSE(HasValue(L"MainFrame", L"EnableLayered"));
    EXPECT_EQ(Stored(L"MainFrame", L"Transparent"), 1);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_LAYERED);

    // In mode 2 the alpha does count, so the same 100 that was passed over before is now stored,
    // and the window becomes layered at once.
    Customize([](CustomizeValues& v) {
        v.style.layered = TRUE;
        v.style.transparentMode = 2;
        v.style.alpha = 100;
    });
    EXPECT_EQ(Stored(L"MainFrame", L"EnableLayered"), 1);
    EXPECT_EQ(Stored(L"MainFrame", L"Transparent"), 2);
    EXPECT_EQ(Stored(L"MainFrame", L"Alphablend"), 100);
    EXPECT_TRUE(frame->IsLayered());
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_LAYERED);
}

TEST_F(MainFrameCustomize, SortSettingsGoBackInTheStoredOrder)
{
    MakeFrameWithDocument();
    // The page lists the styles in another order than the stored numbers. In the second round the
    // stored 4 equals the page's choice 4, yet 3 must be written, so the frame has to translate
    // before it compares.
    const struct {
        int pageChoice;
        int stored;
    } styles[] = {{1, 4}, {4, 3}, {0, 0}};
    for (const auto& style : styles) {
        Customize([&](CustomizeValues& v) {
            v.option2.sortStyle = style.pageChoice;
            v.option2.rapidSort = TRUE;
        });
        EXPECT_EQ(Stored(L"Parameter", L"SortStyle"), style.stored) << style.pageChoice;
    }
    // The next sheet shows the stored style in the page's order again.
    Customize(nullptr, IDCANCEL);
    EXPECT_EQ(shown.option2.sortStyle, 0);
    EXPECT_EQ(Stored(L"Parameter", L"RapidSort"), 1);
}

TEST_F(MainFrameCustomize, BarChoicesSeparateBarsAtTheNextStartAndTheCommandBarAtOnce)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    const BOOL separate = !CMainFrame::IsReBarEnabled();
    Customize([&](CustomizeValues& v) {
        v.bar.separateBars = !separate;
        v.bar.commandBar = FALSE;
    });
    // The entry says the opposite of the page: if the bars were separate, the page now asks for
    // joined ones and EnableReBar becomes 1.
    EXPECT_EQ(Stored(L"MainFrame", L"EnableReBar"), separate ? 1 : 0);
    CFrameCmdUI ui(ID_VIEW_TOOLBAR);
    ui.Ask(frame);
    EXPECT_EQ(ui.checked, 0);
    // A person may look at the frame now.
    wchar_t pause[16];
    // The variable holds seconds, so "5" pumps for 5 * 1000. When it is not set the call returns 0
    // and the test goes straight on.
    if (::GetEnvironmentVariableW(L"KELTO_FRAME_PAUSE", pause, 16))
        PumpFrame(static_cast<DWORD>(_wtoi(pause)) * 1000);
    // The choice that has not changed posts nothing: the bar stays hidden.
    Customize(nullptr);
    ui.Ask(frame);
    EXPECT_EQ(ui.checked, 0);
}

TEST_F(MainFrameCustomize, EmptyExtensionListsAreNotHandedBack)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    Customize([](CustomizeValues& v) {
        v.tool.pictureExtensions.Empty();
        v.tool.archiverExtensions = L".zip";
    });
    // The emptied list stays as it was; the other one is taken all the same.
    EXPECT_FALSE(HasValue(L"ListView", L"ExternPictureExt"));
    EXPECT_EQ(frame->GetFileList()->GetPictureExtensions(), CString(L".bmp;.gif;.jpg;.jpeg;.tif;.png"));
    EXPECT_EQ(frame->GetFileList()->GetArchiverExtensions(), CString(L".zip"));
    // The second round swaps the roles, so that each list is seen both emptied and changed.
    Customize([](CustomizeValues& v) {
        v.tool.pictureExtensions = L".png";
        v.tool.archiverExtensions.Empty();
    });
    EXPECT_EQ(frame->GetFileList()->GetPictureExtensions(), CString(L".png"));
    EXPECT_EQ(frame->GetFileList()->GetArchiverExtensions(), CString(L".zip"));
}

TEST_F(MainFrameCustomize, TheEditedColoursGoBackToTheTable)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    Customize(nullptr);
    // OK hands the table back even when no colour was edited; telling whether anything changed is
    // left to the return value of UpdateColors.
    EXPECT_EQ(app.colorUpdates, 1);
    Customize([](CustomizeValues& v) { v.style.colors[1] = RGB(1, 2, 3); });
    EXPECT_EQ(app.table[1], RGB(1, 2, 3));
}

}  // namespace
