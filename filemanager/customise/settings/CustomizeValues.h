// The values the customisation sheet shows and edits: one record per page, the sort settings
// the start-up and sort pages share, and the page the sheet opens on. The frame fills the
// record from the settings' owners before the sheet runs and hands the edited copy back to
// them after OK; the pages only read and write this record.
#pragma once
#include "Framework.h"

#include <vector>

struct CustomizeListValues {
    // The five display-mode records as the file list copies them out.
    std::vector<BYTE> displayModes;
    int initialDisplayMode = 0;
    // The record the page selects first.
    int selectedRecord = 0;
};

struct CustomizeToolValues {
    CString textEditor;
    CString binaryEditor;
    CString textViewer;
    CString graphViewer;
    CString archiver;
    CString textEditorOptions;
    CString binaryEditorOptions;
    CString textViewerOptions;
    CString graphViewerOptions;
    CString pictureExtensions;
    CString archiverExtensions;
};

struct CustomizeStyleValues {
    // The colours the page edits, with their display names, in the page's order.
    std::vector<COLORREF> colors;
    std::vector<CString> colorNames;
    // The parts of the first colour (the list background and the transparency key).
    int keyRed = 0;
    int keyGreen = 0;
    int keyBlue = 0;
    LOGFONTW infoFont{};
    LOGFONTW listFont{};
    int lineGap = 0;
    LOGFONTW treeFont{};
    LOGFONTW treeWindowFont{};
    int markType = 0;
    CString backImagePath;
    BOOL backImageOn = FALSE;
    int backImageBrightness = 0;
    // Set by the page when the user changed the background picture.
    BOOL backImageChanged = FALSE;
    BOOL layered = FALSE;
    int transparentMode = 2;  // 1 colour key, 2 alpha
    int alpha = 192;
};

struct CustomizeInitValues {
    int initOpenMode = 0;
    BOOL exceptRemovable = TRUE;
    CString initOpenPath;
    int displayMask = 0;
    BOOL splashScreen = TRUE;
    int sortType = 0;
    int ascending = 0;
    BOOL taskbarTray = FALSE;
    // FALSE while another running copy owns the notification-area icon.
    BOOL trayChangeable = TRUE;
};

// One Enter-key slot: the action and the shell-open mode that goes with it.
struct EnterKeyPair {
    int action = 0;
    int shellOpenMode = 1;
    bool operator==(const EnterKeyPair&) const = default;
};

struct CustomizeOption1Values {
    BOOL enableNameEdit = TRUE;
    BOOL playEventSound = FALSE;
    BOOL searchWithShift = FALSE;
    BOOL navigationSoundExists = FALSE;
    EnterKeyPair enterKeys[4];
    // The plain Enter key's pair, shown on its own.
    EnterKeyPair enterKey;
    BOOL cursorPageChange = TRUE;
    BOOL cursorWrapAround = FALSE;
    CString openExtensions;
};

struct CustomizeOption2Values {
    // The page's order of the sort styles (not the stored one).
    int sortStyle = 0;
    BOOL compareNoCase = TRUE;
    BOOL rapidSort = FALSE;
    BOOL sortContinue = TRUE;
    BOOL noFolderExtensions = FALSE;
    int refTreeType = 0;
    int navigateMode = 0;
    CString homeFolder;
    int iconCacheMode = 2;
    int cachedIconCount = 100;
    BOOL iconThread = TRUE;
    // The worker limit is 2 to this power; -1 leaves the stored limit as it is.
    int threadCountChoice = 1;
    // The stored worker limit (0: by the processor count).
    int iconThreadLimit = 0;
};

struct CustomizeOption3Values {
    BOOL folderWatch = TRUE;
    BOOL reloadOnSetFocus = FALSE;
    int localIntervalSeconds = 0;
    int remoteIntervalSeconds = 0;
    BOOL tagClearReload = FALSE;
};

struct CustomizeDetailValues {
    BOOL initPathChgFolder = FALSE;
    BOOL initPathCopyFile = FALSE;
    BOOL initPathUnpack = FALSE;
    BOOL initPathPackFile = FALSE;
    int homeKeyAction = 0;
    int endKeyAction = 0;
    int escKeyAction = 0;
    BOOL clockDispSec = TRUE;
    BOOL globalNet = TRUE;
    int scrollBarType = 0;
    BOOL useTextViewer = TRUE;
    BOOL usePictViewer = TRUE;
    int toolTipType = 2;
    BOOL treeHasLines = FALSE;
    BOOL treeTrackSelect = FALSE;
};

struct CustomizeBarValues {
    BOOL separateBars = FALSE;
    BOOL commandBar = TRUE;
    BOOL driveBar = TRUE;
    BOOL launchBar1 = TRUE;
    BOOL launchBar2 = TRUE;
    BOOL sortBar = TRUE;
};

// The document's sort settings in their stored order.
enum CustomizeSortSetting : int {
    kCustomizeSortType = 0,
    kCustomizeAscending = 1,
    kCustomizeSortStyle = 2,
    kCustomizeCompareNoCase = 3,
    kCustomizeRapidSort = 4,
    kCustomizeSortContinue = 5,
    kCustomizeNotUseFolderExt = 6,
    kCustomizeSortSettingCount = 7,
};

struct CustomizeValues {
    CustomizeListValues list;
    CustomizeToolValues tool;
    CustomizeStyleValues style;
    CustomizeInitValues init;
    CustomizeOption1Values option1;
    CustomizeOption2Values option2;
    CustomizeOption3Values option3;
    CustomizeDetailValues detail;
    CustomizeBarValues bar;
    int sortSettings[kCustomizeSortSettingCount] = {0, 0, 0, 1, 0, 1, 0};
};

// The page's sort-style order and the stored one.
constexpr int kSortStyleToPage[5] = {0, 2, 3, 4, 1};
constexpr int kSortStyleFromPage[5] = {0, 4, 1, 2, 3};

// What the customisation reads from and hands back to the application object. The
// program's own answers for CKeltoApp; tests install their own.
class ICustomizeApp {
public:
    virtual ~ICustomizeApp() = default;
    virtual CString GetToolProgram(int kind) = 0;
    virtual CString GetToolOptions(int kind) = 0;
    virtual void SetToolPrograms(const CustomizeToolValues& tools) = 0;
    virtual void SetToolOptions(const CustomizeToolValues& tools) = 0;
    virtual void GetTreeWindowFont(LOGFONTW& font) = 0;
    virtual CString GetHomeFolder() = 0;
    virtual void SetHomeFolder(LPCWSTR path) = 0;
    virtual BOOL GetPlayEventSound() = 0;
    virtual void SetPlayEventSound(BOOL on) = 0;
    virtual int GetRefTreeType() = 0;
    virtual void SetRefTreeType(int type) = 0;
    virtual int GetNavigateMode() = 0;
    virtual void SetNavigateMode(int mode) = 0;
    // The colour table with its display names; the edited colours back, TRUE when any changed.
    virtual void GetColors(std::vector<COLORREF>& colors, std::vector<CString>& names) = 0;
    virtual BOOL UpdateColors(const std::vector<COLORREF>& colors) = 0;
};
