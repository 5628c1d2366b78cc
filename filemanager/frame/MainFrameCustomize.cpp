// The customisation command: the frame fills the sheet's record from the settings' owners,
// lets the sheet edit a copy, and after OK hands the values back to their owners in a fixed
// order. Each owner's setter stores its own values; what the frame writes itself is only
// what changed, apart from the start-up options, the navigate mode and the network flag.
#include "MainFrame.h"

#include "AppProfile.h"
#include "ColorTableStore.h"
#include "CommandIds.h"
#include "CustomizeValues.h"
#include "MainFrameApp.h"
#include "MainFrameInstances.h"

#include <algorithm>
#include <memory>

namespace {

constexpr wchar_t kInitOption[] = L"InitOption";
constexpr wchar_t kParameter[] = L"Parameter";
constexpr wchar_t kListView[] = L"ListView";
constexpr wchar_t kTreeView[] = L"TreeView";
constexpr wchar_t kInfoView[] = L"InfoView";
// The default for OpenExtLists when the profile has no such entry. It is only shown in the sheet
// and is not written back unless the user changes the text.
constexpr wchar_t kDefaultOpenExtLists[] = L"*.doc;*.xl*;*.ppt;*.obd;*.mdb;*.htm;*.html;*.hlp";

// The runner lives in a function so that it is built at the first call. Code that registers one
// during static initialisation therefore finds it ready. It is returned by reference, so the
// setter can replace it.
CMainFrame::CustomizeSheetRunner& SheetRunner()
{
    static CMainFrame::CustomizeSheetRunner runner;
    return runner;
}

// Null until an application registers itself; readers test for that. The pointer is only borrowed
// and is not deleted here.
ICustomizeApp* g_customizeApp = nullptr;
// The page the sheet opens on; kept for the run, never stored.
int g_lastCustomizePage = 0;

// The settings' owner of the program's application object, registered by it.
ICustomizeApp* CustomizeApp()
{
    return g_customizeApp;
}

// Stores the whole LOGFONTW as raw bytes, 92 of them, so a reader has to expect the same
// structure. The const_cast is needed because the profile function takes a non-const pointer; the
// font is only read.
void WriteFont(LPCWSTR section, const LOGFONTW& font)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileBinary(section, L"DisplayFontW", reinterpret_cast<LPBYTE>(const_cast<LOGFONTW*>(&font)),
                                sizeof font);
}

// A window that was never given a font answers WM_GETFONT with null. Such a window, like a missing
// one, gets the stock GUI font, so the record is filled in each case.
void GetWindowFont(CWnd* window, LOGFONTW& font)
{
    HFONT handle = window ? reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT)) : nullptr;
    if (!handle)
        handle = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    ::GetObjectW(handle, sizeof font, &font);
}

// The lowest of bits 0 to 3 that is set, or 1.
int ThreadCountChoice(int limit)
{
    // A limit of 12 has bits 2 and 3 set and gives 2; a limit of 16 has none of the four and gives
    // 1.
    for (int bit = 0; bit < 4; ++bit)
        if (limit & (1 << bit))
            return bit;
    return 1;
}

// Translates a sort style through a table of five entries. A style outside 0 to 4 gives 0 and does
// not read past the table, which matters because the style can come from stored settings.
int MapSortStyle(const int (&map)[5], int style)
{
    return style >= 0 && style < 5 ? map[style] : 0;
}

}  // namespace

// Installs a runner and hands back the one before it, so a caller can put the old one back. An
// empty runner switches the command off.
CMainFrame::CustomizeSheetRunner CMainFrame::SetCustomizeSheetRunner(CustomizeSheetRunner runner)
{
    CustomizeSheetRunner previous = std::move(SheetRunner());
    SheetRunner() = std::move(runner);
    return previous;
}

BOOL CMainFrame::HasCustomizeSheet()
{
    return SheetRunner() != nullptr;
}

// Swaps the settings' owner and returns the previous one. Null is allowed: the values that only
// the owner knows are then neither read nor written.
ICustomizeApp* CMainFrame::SetCustomizeApp(ICustomizeApp* app)
{
    ICustomizeApp* previous = g_customizeApp;
    g_customizeApp = app;
    return previous;
}

// Runs one round of customisation: gather the current values, let the sheet edit a copy, and apply
// the difference after OK. The runner can also update the page number, which brings the next sheet
// up on the same page.
void CMainFrame::OnCustomize()
{
    if (!HasCustomizeSheet())
        return;
    CustomizeValues before;
    GatherCustomizeValues(before);
    // The first record stays untouched, because ApplyCustomizeValues finds out what changed by
    // comparing the two.
    CustomizeValues edited = before;
    // Anything but OK stores nothing; the copies go with the records.
    if (SheetRunner()(this, edited, &g_lastCustomizePage) != IDOK)
        return;
    ApplyCustomizeValues(before, edited);
}

// Fills the record from the live objects and, where no object keeps the value, from the profile.
// The application, tree, list and document may each be missing; their fields then keep the values
// the record was created with.
void CMainFrame::GatherCustomizeValues(CustomizeValues& v)
{
    ICustomizeApp* app = CustomizeApp();
    TreePaneClass* tree = GetTreePane();
    FileListClass* list = GetFileList();
    CKeltoDoc* doc = list ? list->GetDocument() : nullptr;
    if (doc)
        doc->LoadSortSettings(v.sortSettings);

    if (list) {
        // The list allocates this array and the caller has to free it with delete[]. The bytes are
        // copied into the record's vector first.
        BYTE* copy = nullptr;
        v.list.initialDisplayMode = list->GetDisplayModes(&copy);
        v.list.displayModes.assign(copy, copy + kDisplayModeCount * sizeof(DisplayModeRecord));
        delete[] copy;
        // Display modes count from 1 and the records from 0: mode 3 selects record 2. Modes that
        // have no place among the four records select the first.
        int mode = list->GetDisplayMode() - 1;
        v.list.selectedRecord = mode >= 0 && mode < 4 ? mode : 0;
    }

    CustomizeToolValues& tool = v.tool;
    if (app) {
        tool.textEditor = app->GetToolProgram(1);
        // Empty viewers and archivers take the associated programs; an archiver found so
        // is stored at once.
        tool.binaryEditor = app->GetToolProgram(2);
        tool.textViewer = app->GetToolProgram(3);
        tool.graphViewer = app->GetToolProgram(4);
        tool.archiver = app->GetToolProgram(5);
        tool.textEditorOptions = app->GetToolOptions(1);
        tool.binaryEditorOptions = app->GetToolOptions(2);
        tool.textViewerOptions = app->GetToolOptions(3);
        tool.graphViewerOptions = app->GetToolOptions(4);
    }
    if (list) {
        tool.pictureExtensions = list->GetPictureExtensions();
        tool.archiverExtensions = list->GetArchiverExtensions();
    }

    CustomizeStyleValues& style = v.style;
    if (app)
        app->GetColors(style.colors, style.colorNames);
    // The colour is split into its parts for the sheet. ApplyCustomizeValues takes nothing back
    // from these three values.
    COLORREF key = MainFrameApp().GetBackgroundColor();
    style.keyRed = GetRValue(key);
    style.keyGreen = GetGValue(key);
    style.keyBlue = GetBValue(key);
    m_wndSplitter.GetInfoFont(style.infoFont);
    if (list) {
        style.listFont = *list->GetListFont();
        style.lineGap = list->GetLineGap();
        style.markType = list->GetMarkType();
        style.backImageOn = list->IsBackImageOn();
    }
    GetWindowFont(tree, style.treeFont);
    if (app)
        app->GetTreeWindowFont(style.treeWindowFont);
    style.backImagePath = ProfileString(L"ListView\\BackImage", L"PathName", L"");
    // Without a picture path the brightness is 0, whatever the profile still holds.
    style.backImageBrightness =
        style.backImagePath.IsEmpty() ? 0 : ProfileInt(L"ListView\\BackImage", L"Brightness", 0);
    style.layered = m_bLayered;
    style.transparentMode = m_nTransparentMode;
    style.alpha = m_nAlpha;

    CustomizeInitValues& init = v.init;
    init.initOpenMode = ProfileInt(kInitOption, L"InitOpenMode", 0);
    init.exceptRemovable = ProfileInt(kInitOption, L"ExceptRemovable", 1);
    init.initOpenPath = ProfileString(kInitOption, L"InitOpenPath", L"");
    init.displayMask = ProfileInt(kInitOption, L"DisplayMask", 0);
    init.splashScreen = ProfileInt(kInitOption, L"SplashScreen", 1);
    // These two belong to the sort settings but are edited with the start-up values.
    // ApplyCustomizeValues puts them back into the sort array.
    init.sortType = v.sortSettings[kCustomizeSortType];
    init.ascending = v.sortSettings[kCustomizeAscending];
    init.taskbarTray = ProfileInt(kParameter, L"TaskbarTray", 0);
    // The tray icon can be changed only if no copy owns one or this frame is the owner. The flag
    // is tested again when the values are applied.
    HWND trayOwner = FindTrayOwner();
    init.trayChangeable = !trayOwner || trayOwner == m_hWnd;

    CustomizeOption1Values& option1 = v.option1;
    // Only a stored 1 counts as on; another number reads as off.
    option1.searchWithShift = ProfileInt(L"Parameter\\InitSearch", L"ShiftKey", 0) == 1;
    option1.openExtensions = ProfileString(kParameter, L"OpenExtLists", kDefaultOpenExtLists);
    if (app)
        option1.playEventSound = app->GetPlayEventSound();
    if (list) {
        option1.enableNameEdit = list->m_enableNameEdit;
        option1.navigationSoundExists = list->HasNavigationSound();
        for (int slot = 0; slot < 4; ++slot)
            list->GetEnterKeyAction(slot, option1.enterKeys[slot].action, option1.enterKeys[slot].shellOpenMode);
        // A copy of the first slot for the sheet to work with. Only the enterKeys array is handed
        // back to the list, so an edit must end up there to take effect.
        option1.enterKey = option1.enterKeys[0];
        list->GetCursorOptions(option1.cursorPageChange, option1.cursorWrapAround);
    }

    CustomizeOption2Values& option2 = v.option2;
    // The page numbers the sort styles in its own way. ApplyCustomizeValues translates back with
    // the second table, so the two tables have to undo each other.
    option2.sortStyle = MapSortStyle(kSortStyleToPage, v.sortSettings[kCustomizeSortStyle]);
    option2.compareNoCase = v.sortSettings[kCustomizeCompareNoCase];
    option2.rapidSort = v.sortSettings[kCustomizeRapidSort];
    option2.sortContinue = v.sortSettings[kCustomizeSortContinue];
    option2.noFolderExtensions = v.sortSettings[kCustomizeNotUseFolderExt];
    if (app) {
        option2.refTreeType = app->GetRefTreeType();
        option2.navigateMode = app->GetNavigateMode();
        option2.homeFolder = app->GetHomeFolder();
    }
    if (list) {
        option2.iconCacheMode = list->GetIconCacheMode();
        option2.cachedIconCount = list->GetCachedIconCount();
        option2.iconThread = list->IsIconThreadOn();
        // A stored count the choices cannot show (0 is "by processor count") stays as it is
        // unless the page picks one: a sheet that never showed the page must not replace it.
        int limit = list->GetIconThreadLimit();
        // A limit of 4 has bit 2 set and gives choice 2. A limit of 0 or 16 has none of the low
        // four bits and gives -1, which stands for no choice.
        option2.threadCountChoice = (limit & 0xF) ? ThreadCountChoice(limit) : -1;
        option2.iconThreadLimit = limit;

        CustomizeOption3Values& option3 = v.option3;
        option3.folderWatch = list->IsFolderWatchOn();
        option3.reloadOnSetFocus = list->IsReloadOnSetFocus();
        // The list works in milliseconds and the sheet in whole seconds. The division drops the
        // rest, so 2500 becomes 2.
        option3.localIntervalSeconds = list->GetWatchIntervalLocal() / 1000;
        option3.remoteIntervalSeconds = list->GetWatchIntervalRemote() / 1000;
    }
    if (doc)
        v.option3.tagClearReload = doc->m_tagClearReload;

    CustomizeDetailValues& detail = v.detail;
    if (list) {
        // The indexes 0 to 3 follow the order of the arguments that SetInitialPathOptions takes
        // when the values go back.
        detail.initPathChgFolder = list->GetInitialPathOption(0);
        detail.initPathCopyFile = list->GetInitialPathOption(1);
        detail.initPathUnpack = list->GetInitialPathOption(2);
        detail.initPathPackFile = list->GetInitialPathOption(3);
        detail.homeKeyAction = list->GetEdgeKeyAction(0);
        detail.endKeyAction = list->GetEdgeKeyAction(1);
        detail.escKeyAction = list->GetEdgeKeyAction(2);
        detail.scrollBarType = list->GetScrollBarType();
        detail.useTextViewer = list->GetUseTextViewer();
        detail.usePictViewer = list->GetUsePictViewer();
        detail.toolTipType = list->GetToolTipType();
    }
    detail.clockDispSec = m_wndSplitter.IsClockDispSec();
    if (tree)
        detail.globalNet = tree->m_bGlobalNet;
    // The tree's own styles where it has them: newer systems turn track-select on whatever
    // is stored, and an untouched page must not turn it off.
    if (tree && tree->m_hWnd) {
        detail.treeHasLines = (tree->GetStyle() & TVS_HASLINES) != 0;
        detail.treeTrackSelect = (tree->GetStyle() & TVS_TRACKSELECT) != 0;
    } else {
        // Without a tree window there are no styles to ask, so the stored values serve.
        detail.treeHasLines = ProfileInt(kTreeView, L"HasLines", 0);
        detail.treeTrackSelect = ProfileInt(kTreeView, L"TrackSelect", 0);
    }

    CustomizeBarValues& bar = v.bar;
    // The sheet asks the opposite question to the setting, so the value is turned round here and
    // again when EnableReBar is written.
    bar.separateBars = !IsReBarEnabled();
    bar.commandBar = IsBarShown(GetBandBar(1));
    bar.driveBar = IsBarShown(GetBandBar(2));
    bar.launchBar1 = IsBarShown(GetBandBar(3));
    bar.launchBar2 = IsBarShown(GetBandBar(4));
    bar.sortBar = IsBarShown(GetBandBar(5));
}

// Hands the edited values to their owners, using the first record only to detect changes. The sort
// settings are collected on the way and saved last, when each page has contributed, so that the
// document filters and sorts once with everything in place.
void CMainFrame::ApplyCustomizeValues(const CustomizeValues& before, const CustomizeValues& after)
{
    ICustomizeApp* app = CustomizeApp();
    TreePaneClass* tree = GetTreePane();
    FileListClass* list = GetFileList();
    CKeltoDoc* doc = list ? list->GetDocument() : nullptr;
    int sort[kCustomizeSortSettingCount];
    // Starts from the values in the record, so entries that no page overwrites below are saved as
    // they were loaded.
    std::copy(std::begin(after.sortSettings), std::end(after.sortSettings), sort);

    // Display modes, tools and extension lists.
    if (list && after.list.displayModes.size() == kDisplayModeCount * sizeof(DisplayModeRecord)) {
        // The list takes the copy and frees it.
        auto* copy = new BYTE[after.list.displayModes.size()];
        std::copy(after.list.displayModes.begin(), after.list.displayModes.end(), copy);
        list->SetDisplayModes(copy, after.list.initialDisplayMode);
    }
    if (app) {
        app->SetToolPrograms(after.tool);
        app->SetToolOptions(after.tool);
    }
    // An emptied list is not taken; each list stands on its own, so that an emptied picture
    // list does not lose a changed archive list.
    if (list && !after.tool.pictureExtensions.IsEmpty())
        list->SetPictureExtensions(after.tool.pictureExtensions);
    if (list && !after.tool.archiverExtensions.IsEmpty())
        list->SetArchiverExtensions(after.tool.archiverExtensions);

    // Fonts, marks, colours, background picture and transparency.
    const CustomizeStyleValues& style = after.style;
    m_wndSplitter.SetInfoFont(&style.infoFont);
    if (list)
        list->SetListFont(&style.listFont, style.lineGap);
    if (tree)
        tree->SetTreeFont(style.treeFont);
    // The font of the tree window is only stored here; no open window is given it.
    WriteFont(L"KeltoTree", style.treeWindowFont);
    if (style.markType != before.style.markType) {
        WriteProfileInt(kListView, L"TagMarkType", style.markType);
        if (list) {
            list->SetMarkType(style.markType);
            list->Invalidate();
        }
    }
    // The colour table is empty if no application filled it. The repaint depends on UpdateColors
    // returning true, and the tree takes its colours first so that the redraw of all children
    // shows them.
    if (app && !style.colors.empty() && app->UpdateColors(style.colors)) {
        if (tree)
            tree->ApplyTreeColors();
        if (m_hWnd)
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // The flag comes from the sheet, not from a comparison, because GatherCustomizeValues does not
    // set it. Without it the picture is left as it is.
    if (list && style.backImageChanged)
        list->SetBackImage(style.backImageOn, style.backImagePath, style.backImageBrightness);
    const CustomizeStyleValues& was = before.style;
    // Any value but 0 means on, so both sides are reduced to true or false before they are
    // compared; 1 and 2 count as equal. The other switches below are compared in the same way.
    const bool layeredChanged = (style.layered != 0) != (was.layered != 0);
    // The alpha value counts only in mode 2. If the mode stays 1 and alpha goes from 200 to 150,
    // nothing is applied or stored.
    if (layeredChanged || style.transparentMode != was.transparentMode ||
        (style.transparentMode == 2 && style.alpha != was.alpha)) {
        if (layeredChanged) {
            m_bLayered = style.layered ? TRUE : FALSE;
            WriteProfileInt(L"MainFrame", L"EnableLayered", m_bLayered);
        }
        m_nTransparentMode = style.transparentMode;
        WriteProfileInt(L"MainFrame", L"Transparent", m_nTransparentMode);
        if (style.transparentMode == 2) {
            m_nAlpha = style.alpha;
            WriteProfileInt(L"MainFrame", L"Alphablend", m_nAlpha);
        }
        // With layering off the window gets mode 0, while the member keeps the chosen mode for the
        // next time OnTransparent switches it on.
        SetTransparency(m_bLayered ? m_nTransparentMode : 0, m_nAlpha);
    }

    // Start-up.
    const CustomizeInitValues& init = after.init;
    WriteProfileInt(kInitOption, L"InitOpenMode", init.initOpenMode);
    WriteProfileInt(kInitOption, L"ExceptRemovable", init.exceptRemovable);
    WriteProfileText(kInitOption, L"InitOpenPath", init.initOpenPath);
    WriteProfileInt(kInitOption, L"SplashScreen", init.splashScreen);
    // Remembered for the last step, where the document is told whether its filter has changed.
    BOOL maskChanged = FALSE;
    if (init.displayMask != before.init.displayMask) {
        WriteProfileInt(kInitOption, L"DisplayMask", init.displayMask);
        maskChanged = TRUE;
    }
    sort[kCustomizeSortType] = init.sortType;
    sort[kCustomizeAscending] = init.ascending;
    // Another copy's icon is not this one's to change.
    if (before.init.trayChangeable && (init.taskbarTray != 0) != (m_bTrayIcon != 0)) {
        WriteProfileInt(kParameter, L"TaskbarTray", init.taskbarTray ? 1 : 0);
        if (init.taskbarTray)
            AddTrayIcon();
        else
            RemoveTrayIcon();
    }

    // Operation.
    const CustomizeOption1Values& option1 = after.option1;
    if ((option1.searchWithShift != 0) != (before.option1.searchWithShift != 0)) {
        if (list)
            list->SetTypedSearchShift(option1.searchWithShift ? 1 : 0);
        WriteProfileInt(L"Parameter\\InitSearch", L"ShiftKey", option1.searchWithShift ? 1 : 0);
    }
    if ((option1.enableNameEdit != 0) != (before.option1.enableNameEdit != 0)) {
        if (list)
            list->m_enableNameEdit = option1.enableNameEdit ? TRUE : FALSE;
        WriteProfileInt(kParameter, L"EnableNameEdit", option1.enableNameEdit ? 1 : 0);
    }
    // Outside the comparison above, so the tree receives the setting after each OK, changed or
    // not.
    if (tree)
        tree->SetEditLabels(option1.enableNameEdit);
    if ((option1.playEventSound != 0) != (before.option1.playEventSound != 0)) {
        if (app)
            app->SetPlayEventSound(option1.playEventSound ? TRUE : FALSE);
        WriteProfileInt(kParameter, L"PlayEventSound", option1.playEventSound ? 1 : 0);
    }
    if (list) {
        for (int slot = 0; slot < 4; ++slot)
            list->SetEnterKeyAction(slot, option1.enterKeys[slot].action, option1.enterKeys[slot].shellOpenMode);
        list->SetCursorOptions(option1.cursorPageChange, option1.cursorWrapAround);
    }
    // The comparison ignores case: changing *.doc to *.DOC alone is not written.
    if (option1.openExtensions.CompareNoCase(before.option1.openExtensions) != 0)
        WriteProfileText(kParameter, L"OpenExtLists", option1.openExtensions);

    // Settings 1: tree reference, sort, icons, navigation and home folder.
    const CustomizeOption2Values& option2 = after.option2;
    if (app && option2.refTreeType != before.option2.refTreeType) {
        app->SetRefTreeType(option2.refTreeType);
        WriteProfileInt(kParameter, L"RefTreeType", option2.refTreeType);
    }
    // Back from the page's numbering to the stored one. The sort array takes this and the next
    // four values in place of those it was copied with.
    sort[kCustomizeSortStyle] = MapSortStyle(kSortStyleFromPage, option2.sortStyle);
    sort[kCustomizeCompareNoCase] = option2.compareNoCase;
    sort[kCustomizeRapidSort] = option2.rapidSort;
    sort[kCustomizeSortContinue] = option2.sortContinue;
    sort[kCustomizeNotUseFolderExt] = option2.noFolderExtensions;
    if (list)
        list->SetIconOptions(option2.iconCacheMode, option2.cachedIconCount, option2.iconThread,
                             option2.threadCountChoice);
    if (app) {
        app->SetNavigateMode(option2.navigateMode);
        WriteProfileInt(kParameter, L"NavigateMode", option2.navigateMode);
        app->SetHomeFolder(option2.homeFolder);
    }

    // Settings 2 and details.
    const CustomizeOption3Values& option3 = after.option3;
    const CustomizeDetailValues& detail = after.detail;
    if (list) {
        // The intervals go back in seconds, as the sheet holds them. The tagClearReload value was
        // read from the document but is handed over through the list.
        list->SetFolderWatchOptions(option3.folderWatch, option3.reloadOnSetFocus, option3.localIntervalSeconds,
                                    option3.remoteIntervalSeconds, option3.tagClearReload);
        list->SetInitialPathOptions(detail.initPathChgFolder, detail.initPathCopyFile, detail.initPathUnpack,
                                    detail.initPathPackFile);
    }
    if ((detail.clockDispSec != 0) != (before.detail.clockDispSec != 0)) {
        WriteProfileInt(kInfoView, L"ClockDispSec", detail.clockDispSec ? 1 : 0);
        m_wndSplitter.SetClockDispSec(detail.clockDispSec != 0);
    }
    if (list) {
        list->SetEdgeKeyAction(0, detail.homeKeyAction);
        list->SetEdgeKeyAction(1, detail.endKeyAction);
        list->SetEdgeKeyAction(2, detail.escKeyAction);
    }
    if (tree)
        tree->m_bGlobalNet = detail.globalNet ? TRUE : FALSE;
    // Written even without a tree, so the choice is not lost when there is no object to hold it.
    WriteProfileInt(kTreeView, L"GlobalNet", detail.globalNet ? 1 : 0);
    if (list)
        list->SetScrollBarType(detail.scrollBarType);
    // An untouched page passes back the styles that were read from the tree itself, so its present
    // look is kept.
    if (tree)
        tree->SetLineStyles(detail.treeHasLines, detail.treeTrackSelect);
    if (list) {
        if ((detail.useTextViewer != 0) != (before.detail.useTextViewer != 0)) {
            list->SetUseTextViewer(detail.useTextViewer ? TRUE : FALSE);
            WriteProfileInt(kParameter, L"UseTextViewer", detail.useTextViewer ? 1 : 0);
        }
        if ((detail.usePictViewer != 0) != (before.detail.usePictViewer != 0)) {
            list->SetUsePictViewer(detail.usePictViewer ? TRUE : FALSE);
            WriteProfileInt(kParameter, L"UsePictViewer", detail.usePictViewer ? 1 : 0);
        }
        if (detail.toolTipType != before.detail.toolTipType) {
            list->SetToolTipType(detail.toolTipType);
            WriteProfileInt(kListView, L"ToolTipType", detail.toolTipType);
        }
    }

    // Bars: the rebar choice holds from the next start; the shown bars follow at once.
    const CustomizeBarValues& bar = after.bar;
    if ((bar.separateBars != 0) != (before.bar.separateBars != 0))
        WriteProfileInt(L"MainFrame", L"EnableReBar", bar.separateBars ? 0 : 1);
    // Pairs each bar's wanted and earlier state with the command that toggles it.
    const struct {
        BOOL shown;
        BOOL wasShown;
        UINT command;
    } toggles[] = {{bar.commandBar, before.bar.commandBar, ID_VIEW_TOOLBAR},
                   {bar.driveBar, before.bar.driveBar, ID_VIEW_DRIVE_BAR},
                   {bar.launchBar1, before.bar.launchBar1, ID_VIEW_LAUNCH_BAR1},
                   {bar.launchBar2, before.bar.launchBar2, ID_VIEW_LAUNCH_BAR2},
                   {bar.sortBar, before.bar.sortBar, ID_VIEW_SORT_BAR}};
    // The commands toggle and do not set, so one is posted only for a bar whose state differs;
    // posting it for an unchanged bar would flip it. Being posted, they reach OnViewBar after this
    // method has returned.
    for (const auto& toggle : toggles)
        if ((toggle.shown != 0) != (toggle.wasShown != 0))
            PostMessage(WM_COMMAND, toggle.command);

    // The document stores the sort settings that changed, then filters and sorts again.
    if (doc) {
        // By now each page has written its part of the sort array and a changed DisplayMask is in
        // the profile. The document gets both change flags, so it can tell which of the two has to
        // be taken up.
        BOOL sortChanged = doc->SaveSortSettings(sort);
        doc->ApplyDisplayMaskSetting(sortChanged, maskChanged);
    }
}
