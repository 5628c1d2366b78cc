// The file list's creation, settings, document protocol and commands.
#include "KeltoView.h"

#include "AppProfile.h"
#include "CommandIds.h"
#include "DocumentHost.h"
#include "HkcuDefaultString.h"
#include "KeltoViewFolderChoosers.h"
#include "KeltoViewNameCommands.h"
#include "KeltoViewNetwork.h"
#include "KeyAssign.h"
#include "ListViewResource.h"
#include "ListViewServices.h"
#include "ShellMenu.h"
#include "VersionTests.h"

#include <mmsystem.h>
#include <vfw.h>

// The framework creates the view through its runtime class, so the constructor must stay free of
// arguments. In the map below, a command and its update handler are separate entries; a new
// command needs both if its menu item is to follow the state of the list.
IMPLEMENT_DYNCREATE(CKeltoView, CView)

BEGIN_MESSAGE_MAP(CKeltoView, CView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_TIMER()
    ON_WM_DEVICECHANGE()
    ON_COMMAND(ID_VIEW_LIST_ICONS, &CKeltoView::OnToggleListIcons)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LIST_ICONS, &CKeltoView::OnUpdateToggleListIcons)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CKeltoView::OnToolTipNotify)
    ON_COMMAND(ID_GO_INITIAL_SEARCH, &CKeltoView::OnInitialSearch)
    ON_COMMAND(ID_FILE_OPEN, &CKeltoView::OnFileOpen)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CKeltoView::OnUpdateFileOpen)
    ON_COMMAND(ID_TOOL_TEXT_VIEWER, &CKeltoView::OnTextViewer)
    ON_COMMAND(ID_TOOL_IMAGE_VIEWER, &CKeltoView::OnPictureViewer)
    ON_UPDATE_COMMAND_UI(ID_TOOL_TEXT_VIEWER, &CKeltoView::OnUpdateViewerCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_IMAGE_VIEWER, &CKeltoView::OnUpdateViewerCommand)
    ON_COMMAND(ID_FILE_COPY, &CKeltoView::OnCopyFiles)
    ON_COMMAND(ID_FILE_MOVE, &CKeltoView::OnMoveFiles)
    ON_COMMAND(ID_FILE_DELETE, &CKeltoView::OnDeleteFiles)
    ON_COMMAND(ID_EDIT_CUT, &CKeltoView::OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, &CKeltoView::OnEditCopy)
    ON_COMMAND(ID_EDIT_COPY_FILE_INFO, &CKeltoView::OnCopyFileInfo)
    ON_COMMAND(ID_EDIT_PASTE, &CKeltoView::OnEditPaste)
    ON_COMMAND(ID_EDIT_PASTE_LINK, &CKeltoView::OnPasteShortcut)
    ON_COMMAND(ID_FILE_PROPERTIES, &CKeltoView::OnFileProperties)
    // The typed-folder chooser.
    ON_COMMAND(ID_GO_CHANGE_FOLDER, &CKeltoView::OnChangeFolder)
    ON_UPDATE_COMMAND_UI(ID_GO_CHANGE_FOLDER, &CKeltoView::OnUpdateChangeFolder)
    // The drive chooser.
    ON_COMMAND(ID_GO_CHANGE_DRIVE, &CKeltoView::OnChangeDrive)
    ON_UPDATE_COMMAND_UI(ID_GO_CHANGE_DRIVE, &CKeltoView::OnUpdateChangeDrive)
    ON_UPDATE_COMMAND_UI(ID_FILE_COPY, &CKeltoView::OnUpdateCopyMove)
    ON_UPDATE_COMMAND_UI(ID_FILE_MOVE, &CKeltoView::OnUpdateCopyMove)
    ON_UPDATE_COMMAND_UI(ID_FILE_DELETE, &CKeltoView::OnUpdateDeleteCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CKeltoView::OnUpdateDeleteCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CKeltoView::OnUpdateDeleteCut)
    ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTIES, &CKeltoView::OnUpdateDeleteCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_FILE_INFO, &CKeltoView::OnUpdateCopyFileInfo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CKeltoView::OnUpdatePaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_LINK, &CKeltoView::OnUpdatePasteShortcut)
    // Archive commands.
    ON_COMMAND(ID_TOOL_COMPRESS, &CKeltoView::OnPackFiles)
    ON_COMMAND(ID_TOOL_COMPRESS_MOVE, &CKeltoView::OnPackMoveFiles)
    ON_COMMAND(ID_TOOL_EXTRACT, &CKeltoView::OnExtractArchive)
    ON_COMMAND(ID_TOOL_SELF_EXTRACTOR, &CKeltoView::OnMakeSelfExtractor)
    ON_UPDATE_COMMAND_UI(ID_TOOL_COMPRESS, &CKeltoView::OnUpdatePackFiles)
    ON_UPDATE_COMMAND_UI(ID_TOOL_COMPRESS_MOVE, &CKeltoView::OnUpdatePackFiles)
    ON_UPDATE_COMMAND_UI(ID_TOOL_EXTRACT, &CKeltoView::OnUpdateExtractArchive)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SELF_EXTRACTOR, &CKeltoView::OnUpdateMakeSelfExtractor)
    // Split and join.
    ON_COMMAND(ID_TOOL_SPLIT, &CKeltoView::OnSplitFile)
    ON_COMMAND(ID_TOOL_JOIN, &CKeltoView::OnJoinFiles)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SPLIT, &CKeltoView::OnUpdateSplitFile)
    ON_UPDATE_COMMAND_UI(ID_TOOL_JOIN, &CKeltoView::OnUpdateJoinFiles)
    // Mirror copy, find file and the shell's search.
    ON_COMMAND(ID_TOOL_MIRROR_COPY, &CKeltoView::OnMirrorCopy)
    ON_COMMAND(ID_TOOL_FIND_FILES, &CKeltoView::OnFindFile)
    ON_COMMAND(ID_TOOL_SHELL_FIND, &CKeltoView::OnShellFind)
    ON_UPDATE_COMMAND_UI(ID_TOOL_MIRROR_COPY, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_FIND_FILES, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SHELL_FIND, &CKeltoView::OnUpdateListCommand)
    // Decode attachments.
    ON_COMMAND(ID_TOOL_DECODE, &CKeltoView::OnDecodeAttachments)
    ON_UPDATE_COMMAND_UI(ID_TOOL_DECODE, &CKeltoView::OnUpdateDecodeAttachments)
    // The file tools.
    ON_COMMAND(ID_TOOL_ENCODE, &CKeltoView::OnEncodeFiles)
    ON_COMMAND(ID_VIEW_SORT, &CKeltoView::OnSortOrder)
    ON_COMMAND(ID_FILE_VOLUME_LABEL, &CKeltoView::OnVolumeLabel)
    ON_COMMAND(ID_FILE_WRITE_SORT, &CKeltoView::OnSortWrite)
    ON_COMMAND(ID_FILE_BATCH_RENAME, &CKeltoView::OnBatchRename)
    ON_COMMAND(ID_FILE_REPLACE_NAMES, &CKeltoView::OnReplaceNames)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ENCODE, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SORT, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_VOLUME_LABEL, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_WRITE_SORT, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_BATCH_RENAME, ID_FILE_REPLACE_NAMES, &CKeltoView::OnUpdateListCommand)
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_TOOL_NETWORK_COMPUTER, ID_TOOL_NETWORK_COMPUTER,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         // These commands are free functions rather than members, so a lambda
                         // without captures stands in for the member pointer. The downcast holds
                         // because this map belongs to CKeltoView. TRUE reports the command as
                         // handled.
                         RunNetworkComputerChooser(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_TOOL_NEARBY_COMPUTERS, ID_TOOL_NEARBY_COMPUTERS,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         RunNearbyComputerChooser(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_GO_RECENT_FOLDERS, ID_GO_RECENT_FOLDERS,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         RunRecentFolderChooser(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    fw::CommandEntry(WM_COMMAND, CN_UPDATE_COMMAND_UI, ID_GO_RECENT_FOLDERS, ID_GO_RECENT_FOLDERS,
                     [](CCmdTarget* view, fw::MsgCall& call) -> BOOL {
                         // For an update request the extra argument carries the CCmdUI object. The
                         // update function is passed on as a lambda, and RunUpdateHandler receives
                         // it together with the object and the view.
                         return fw::RunUpdateHandler(
                             static_cast<CCmdUI*>(call.extra),
                             [](CCmdTarget* t, CCmdUI* ui) { UpdateRecentFolderChooser(*static_cast<CKeltoView*>(t), ui); },
                             view);
                     }),
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_GO_CHOOSE_SYSTEM_FOLDER, ID_GO_CHOOSE_SYSTEM_FOLDER,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         RunSystemFolderChooser(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    fw::CommandEntry(WM_COMMAND, CN_UPDATE_COMMAND_UI, ID_GO_CHOOSE_SYSTEM_FOLDER, ID_GO_CHOOSE_SYSTEM_FOLDER,
                     [](CCmdTarget* view, fw::MsgCall& call) -> BOOL {
                         return fw::RunUpdateHandler(
                             static_cast<CCmdUI*>(call.extra),
                             [](CCmdTarget* t, CCmdUI* ui) { UpdateSystemFolderChooser(*static_cast<CKeltoView*>(t), ui); },
                             view);
                     }),
    // The folder tree window.
    // Run, tool, console and shell-menu commands.
    ON_COMMAND(ID_TOOL_TEXT_EDITOR, &CKeltoView::OnTextEditor)
    ON_COMMAND(ID_TOOL_BINARY_EDITOR, &CKeltoView::OnBinaryEditor)
    ON_COMMAND(ID_TOOL_OPEN_ARCHIVER, &CKeltoView::OnArchiverTool)
    ON_COMMAND(ID_TOOL_RUN_PROGRAM, &CKeltoView::OnRunProgram)
    ON_COMMAND(ID_TOOL_RUN_COMMAND, &CKeltoView::OnRunCommand)
    ON_COMMAND(ID_FILE_FORMAT, &CKeltoView::OnFormatDrive)
    ON_COMMAND(ID_FILE_OPEN_FOLDER, &CKeltoView::OnOpenFolder)
    ON_COMMAND(ID_FILE_EXPLORER, &CKeltoView::OnExplorer)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_TEXT_EDITOR, ID_TOOL_BINARY_EDITOR, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_OPEN_ARCHIVER, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_RUN_PROGRAM, ID_TOOL_RUN_COMMAND, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_FORMAT, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN_FOLDER, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_EXPLORER, &CKeltoView::OnUpdateListCommand)
    ON_COMMAND(ID_OPTION_CUSTOMIZE_KEYS, &CKeltoView::OnCustomizeKeys)
    ON_UPDATE_COMMAND_UI(ID_OPTION_CUSTOMIZE_KEYS, &CKeltoView::OnUpdateListCommand)
    ON_COMMAND(ID_OPTION_QUICK_ACCESS, &CKeltoView::OnQuickAccess)
    ON_UPDATE_COMMAND_UI(ID_OPTION_QUICK_ACCESS, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI_RANGE(32801, 33000, &CKeltoView::OnUpdateListCommand)
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_MENUCHAR()

    ON_COMMAND(ID_GO_TREE_DISPLAY, &CKeltoView::OnTreeWindow)
    ON_UPDATE_COMMAND_UI(ID_GO_TREE_DISPLAY, &CKeltoView::OnUpdateTreeWindow)
    // The popup lists.
    ON_COMMAND(ID_OPTION_ASSOCIATIONS, &CKeltoView::OnRunRuleList)
    ON_COMMAND(ID_OPTION_MACRO, &CKeltoView::OnUserMacroList)
    ON_COMMAND(ID_GO_JUMP, &CKeltoView::OnJumpFolderList)
    ON_UPDATE_COMMAND_UI(ID_OPTION_ASSOCIATIONS, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_OPTION_MACRO, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_GO_JUMP, &CKeltoView::OnUpdateListCommand)
    // Mouse and scroll bar.
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_XBUTTONUP, &CKeltoView::OnXButtonUp)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    // Navigation, marking and display commands, each with the rule of its command.
    ON_COMMAND(ID_GO_ROOT_FOLDER, &CKeltoView::OnRootFolder)
    ON_COMMAND(ID_EDIT_SELECT_ALL_FILES, &CKeltoView::OnSelectAllFiles)
    ON_COMMAND(ID_EDIT_SELECT_ALL_OBJECTS, &CKeltoView::OnSelectAllObjects)
    ON_COMMAND(ID_EDIT_INVERT_SELECTION, &CKeltoView::OnInvertSelection)
    ON_COMMAND(ID_GO_PATROL, &CKeltoView::OnCycleFolders)
    ON_COMMAND_RANGE(ID_VIEW_DATE_CREATED, ID_VIEW_DATE_ACCESSED, &CKeltoView::OnDateKind)
    ON_COMMAND(ID_VIEW_DATE_MODE, &CKeltoView::OnDateKindStep)
    ON_COMMAND_RANGE(ID_VIEW_MODE1, ID_VIEW_MODE_AUTO, &CKeltoView::OnDisplayMode)
    ON_UPDATE_COMMAND_UI(ID_GO_ROOT_FOLDER, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_SELECT_ALL_OBJECTS, ID_EDIT_INVERT_SELECTION, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_GO_PATROL, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_DATE_CREATED, ID_VIEW_DATE_ACCESSED, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DATE_MODE, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_MODE1, ID_VIEW_MODE_AUTO, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_NETWORK_COMPUTER, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_NEARBY_COMPUTERS, &CKeltoView::OnUpdateListCommand)
    // Letter case, display mask and marking by mask.
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_FILE_CHANGE_CASE, ID_FILE_CHANGE_CASE,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         // Same pattern as the chooser commands above: the work is in a free
                         // function that receives the view by reference.
                         RunLetterCaseCommand(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_VIEW_MASK, ID_VIEW_MASK,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         RunDisplayMaskCommand(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_EDIT_SELECT_BY_MASK, ID_EDIT_SELECT_BY_MASK,
                     [](CCmdTarget* view, fw::MsgCall&) -> BOOL {
                         RunMarkByMaskCommand(*static_cast<CKeltoView*>(view));
                         return TRUE;
                     }),
    ON_UPDATE_COMMAND_UI(ID_FILE_CHANGE_CASE, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MASK, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_BY_MASK, &CKeltoView::OnUpdateListCommand)
    // Rename, new items.
    ON_COMMAND(ID_FILE_RENAME, &CKeltoView::OnRenameEntries)
    ON_COMMAND(ID_FILE_ATTRIBUTES, &CKeltoView::OnChangeAttributes)
    ON_COMMAND(ID_OPTION_SPECIAL_ATTRIBUTES, &CKeltoView::OnShownAttributes)
    ON_COMMAND(ID_FILE_NEW_HARDLINK, &CKeltoView::OnCreateHardLinks)
    ON_COMMAND(ID_FILE_TIMESTAMP, &CKeltoView::OnChangeTimestamps)
    ON_UPDATE_COMMAND_UI(ID_FILE_TIMESTAMP, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW_HARDLINK, &CKeltoView::OnUpdateListCommand)
    ON_COMMAND(ID_FILE_CREATE_SHORTCUT, &CKeltoView::OnCreateShortcut)
    ON_UPDATE_COMMAND_UI(ID_FILE_CREATE_SHORTCUT, &CKeltoView::OnUpdateListCommand)
    ON_COMMAND(ID_VIEW_SUBFOLDER_SIZE, &CKeltoView::OnSubfolderSizes)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SUBFOLDER_SIZE, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_ATTRIBUTES, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_OPTION_SPECIAL_ATTRIBUTES, &CKeltoView::OnUpdateListCommand)
    ON_COMMAND(ID_FILE_NEW_FOLDER, &CKeltoView::OnNewFolder)
    ON_COMMAND(ID_FILE_NEW_FILE, &CKeltoView::OnNewFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_RENAME, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW_FOLDER, &CKeltoView::OnUpdateListCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW_FILE, &CKeltoView::OnUpdateListCommand)
    // The web viewer: its address box's Enter and the text size.
    ON_COMMAND(IDOK, &CKeltoView::OnAddressOk)
    ON_COMMAND_RANGE(ID_WEB_FONT_LARGEST, ID_WEB_FONT_SMALLEST, &CKeltoView::OnTextSize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WEB_FONT_LARGEST, ID_WEB_FONT_SMALLEST, &CKeltoView::OnUpdateTextSize)
    // Media preview.
    ON_MESSAGE(MM_MCINOTIFY, &CKeltoView::OnMciNotify)
    ON_MESSAGE(MCIWNDM_NOTIFYMODE, &CKeltoView::OnMediaNotifyMode)
    ON_MESSAGE(MCIWNDM_NOTIFYPOS, &CKeltoView::OnMediaNotifyPos)
    ON_MESSAGE(MCIWNDM_NOTIFYSIZE, &CKeltoView::OnMediaNotifySize)
    // Special-folder jumps, eject, initial search, sort bar, picture-viewer options, icons.
    ON_COMMAND_RANGE(ID_GO_DESKTOP, ID_GO_FAVORITES, &CKeltoView::OnJumpCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GO_DESKTOP, ID_GO_FAVORITES, &CKeltoView::OnUpdateJumpCommand)
    ON_COMMAND_RANGE(ID_GO_START_MENU, ID_GO_MY_VIDEOS, &CKeltoView::OnJumpCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GO_START_MENU, ID_GO_MY_VIDEOS, &CKeltoView::OnUpdateJumpCommand)
    ON_COMMAND_RANGE(ID_GO_COMMON_DOCUMENTS, ID_GO_COMMON_DESKTOP, &CKeltoView::OnJumpCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GO_COMMON_DOCUMENTS, ID_GO_COMMON_DESKTOP, &CKeltoView::OnUpdateJumpCommand)
    ON_COMMAND_RANGE(ID_GO_APPDATA_LOCAL, ID_GO_APPDATA_LOCAL, &CKeltoView::OnJumpCommand)
    ON_UPDATE_COMMAND_UI(ID_GO_APPDATA_LOCAL, &CKeltoView::OnUpdateJumpCommand)
    ON_COMMAND_RANGE(ID_GO_APPDATA_ROAMING, ID_GO_COMMON_MUSIC, &CKeltoView::OnJumpCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GO_APPDATA_ROAMING, ID_GO_COMMON_MUSIC, &CKeltoView::OnUpdateJumpCommand)
    ON_COMMAND_RANGE(ID_GO_PUBLIC_DOWNLOADS, ID_GO_PUBLIC_DOWNLOADS, &CKeltoView::OnJumpCommand)
    ON_UPDATE_COMMAND_UI(ID_GO_PUBLIC_DOWNLOADS, &CKeltoView::OnUpdateJumpCommand)
    ON_COMMAND(ID_FILE_EJECT, &CKeltoView::OnEjectMedia)
    ON_UPDATE_COMMAND_UI(ID_FILE_EJECT, &CKeltoView::OnUpdateEjectMedia)
    ON_UPDATE_COMMAND_UI(ID_GO_INITIAL_SEARCH, &CKeltoView::OnUpdateInitialSearch)
    ON_COMMAND_RANGE(ID_SORT_BY_NAME, ID_SORT_DESCENDING, &CKeltoView::OnSortCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SORT_BY_NAME, ID_SORT_DESCENDING, &CKeltoView::OnUpdateSortCommand)
    ON_COMMAND(ID_OPTION_IMAGE_VIEWER, &CKeltoView::OnPictureViewerOptions)
    ON_UPDATE_COMMAND_UI(ID_OPTION_IMAGE_VIEWER, &CKeltoView::OnUpdatePictureViewerOptions)
    ON_COMMAND(ID_VIEW_LARGE_ICONS, &CKeltoView::OnLargeIcons)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LARGE_ICONS, &CKeltoView::OnUpdateLargeIcons)
    ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kBackImageSection[] = L"ListView\\BackImage";

}  // namespace

// Runs before there is a window. The settings are read this early because PreCreateWindow needs
// the scroll bar choice; the display mode records wait until OnCreate.
CKeltoView::CKeltoView()
{
    m_shell5 = GetShell32VersionPacked() >= 0x50000;
    LoadSettings();
    // Number of folder changes that OnUpdate lets pass without the navigation sound: one on
    // Windows XP or later, two before it. The sound's registry key is chosen by the same test.
    m_silentFolderChanges = IsWindowsXPOrLater() ? 1 : 2;
    ReadHkcuDefaultString(IsWindowsXPOrLater() ? IDS_NAVIGATION_SOUND_KEY : IDS_NAVIGATION_SOUND_KEY_OLD,
                          m_navigationSound);
}

// Releases what OnDestroy has not. LoadSettings can build the image list in the constructor, so it
// may exist even if no window was ever created. After a normal OnDestroy the list and the library
// handle are null and are skipped here, but EndIconWorkers runs a second time and must accept
// that.
CKeltoView::~CKeltoView()
{
    EndIconWorkers();
    if (m_ownImageList)
        ImageList_Destroy(m_ownImageList);
    FreeBackImage();
    if (m_viewerLibrary)
        ::FreeLibrary(m_viewerLibrary);
}

void CKeltoView::LoadSettings()
{
    m_scrollBarType = ProfileInt(kSection, L"ScrollBarType", 0);
    // 0 means a horizontal bar and 1 a vertical one. Any other stored value becomes -1, which the
    // next assignment turns into no bar at all.
    if (m_scrollBarType != 0 && m_scrollBarType != 1)
        m_scrollBarType = -1;
    m_scrollBarPresent = m_scrollBarType >= 0;
    m_maxExtensionLength = ProfileInt(kSection, L"MaxExtLen", 16);
    m_toolTipType = ProfileInt(kSection, L"ToolTipType", 2);
    m_ownFont = ProfileInt(kSection, L"FontEnable", 0) != 0;
    if (m_ownFont) {
        BYTE* data = nullptr;
        UINT bytes = 0;
        CWinApp* app = AfxGetApp();
        // The stored bytes are copied over the structure as they are, so their size must match
        // exactly. A missing or differently sized value switches the separate font off instead of
        // leaving a half-filled LOGFONTW in use.
        if (app && app->GetProfileBinary(kSection, L"DisplayFontW", &data, &bytes) && bytes == sizeof(LOGFONTW))
            memcpy(&m_listFont, data, sizeof(LOGFONTW));
        else
            m_ownFont = FALSE;
        // GetProfileBinary hands over a buffer that the caller must free. This line serves both
        // outcomes: a value of the wrong size was allocated too, and deleting null does nothing.
        delete[] data;
    }
    m_lineGap = ProfileInt(kSection, L"LineGap", 0);
    m_markType = ProfileInt(kSection, L"TagMarkType", 0);
    // The entry names are the keys under which the user's choices are stored, spelled exactly as
    // here. With any other spelling the default would be read in place of the stored value.
    m_cursorPageChange = ProfileInt(kSection, L"CorsorPageChange", 1) != 0;
    m_cursorWrapAround = ProfileInt(kSection, L"CorsorRapAround", 0) != 0;
    m_iconsVisible = ProfileInt(kSection, L"IconVisible", 1) != 0;
    m_homeKeyAction = ProfileInt(kSection, L"HomeKeyAction", 0);
    m_endKeyAction = ProfileInt(kSection, L"EndKeyAction", 0);
    m_escKeyAction = ProfileInt(kSection, L"EscKeyAction", 0);
    // Two sizes exist: a stored 16 stays 16 and everything else, 24 for example, becomes 32. The
    // size must be settled before the shell flags below are derived from it.
    m_iconSize = ProfileInt(kSection, L"IconSize", 16) == 16 ? 16 : 32;
    // Hidden icons take no room, so the column width is zero for them.
    m_iconColumnWidth = m_iconsVisible ? IconColumnPixels() : 0;
    m_fileInfoFlags = m_iconSize == 16 ? SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE : SHGFI_ICON;
    m_diamondCursor = ProfileInt(kParameterSection, L"DiamondCursor", 0) != 0;
    m_useTextViewer = ProfileInt(kParameterSection, L"UseTextViewer", 1) != 0;
    m_usePictViewer = ProfileInt(kParameterSection, L"UsePictViewer", 1) != 0;
    m_typedSearchShift = ProfileInt(L"Parameter\\InitSearch", L"ShiftKey", 0);
    LoadCustomizedSettings();
    LoadEnterKeyActions();
    // An existing list is kept, so calling LoadSettings again does not build a second one over a
    // handle still in use.
    if (m_iconsVisible && !m_ownImageList)
        BuildImageLists();
}

// Reads the record at the zero-based index n; the stored entries count from one, so index 0 is
// "LineSetting-1". Only a value of exactly the structure's size is accepted. On FALSE the record
// in memory is left untouched, and the caller has to supply one, as OnCreate does with the
// built-in mode.
BOOL CKeltoView::LoadModeRecord(int n)
{
    CString entry;
    entry.Format(L"LineSetting-%d", n + 1);
    BYTE* data = nullptr;
    UINT bytes = 0;
    CWinApp* app = AfxGetApp();
    BOOL taken = FALSE;
    if (app && app->GetProfileBinary(kSection, entry, &data, &bytes) && bytes == sizeof(DisplayModeRecord)) {
        memcpy(&m_records[n], data, sizeof(DisplayModeRecord));
        // The size field must say what was read, or the record could not be stored again.
        m_records[n].v[kModeSize] = sizeof(DisplayModeRecord);
        taken = TRUE;
    }
    delete[] data;
    return taken;
}

// Stores the structure byte for byte under the name LoadModeRecord reads. A change to the size of
// DisplayModeRecord therefore makes stored records unreadable, and the built-in modes take their
// place. A change of layout at the same size would not be noticed when reading.
BOOL CKeltoView::SaveModeRecord(int n)
{
    CString entry;
    entry.Format(L"LineSetting-%d", n + 1);
    CWinApp* app = AfxGetApp();
    return app && app->WriteProfileBinary(kSection, entry, reinterpret_cast<LPBYTE>(&m_records[n]),
                                          sizeof(DisplayModeRecord));
}

// The base class fills in its styles first, and only then are they corrected. Both scroll bar bits
// are cleared before at most one is set again, so the window starts with the bar the settings ask
// for and no other.
BOOL CKeltoView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CView::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.style &= ~(WS_VSCROLL | WS_HSCROLL);
    if (m_scrollBarPresent)
        cs.style |= m_scrollBarType == 1 ? WS_VSCROLL : WS_HSCROLL;
    return TRUE;
}

// Prepares everything that needs a window handle or belongs to the window's lifetime. Only a
// failure of the base class makes creation fail; the tooltip, the viewer library and the
// background picture are optional, and the list goes on without them. The first layout is not done
// here but waits for the document's entries.
int CKeltoView::OnCreate(LPCREATESTRUCT cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_uiThreadId = ::GetCurrentThreadId();
    // Each mode gets a usable record, either the stored one or the built-in one, because the
    // layout relies on the records.
    for (int n = 0; n < kDisplayModeCount; ++n)
        if (!LoadModeRecord(n))
            m_records[n] = BuiltInDisplayMode(n);

    if (m_scrollBarPresent) {
        int bar = m_scrollBarType == 1 ? SB_VERT : SB_HORZ;
        ::SetScrollRange(m_hWnd, bar, 0, 0, FALSE);
        ::EnableScrollBar(m_hWnd, bar, ESB_DISABLE_BOTH);
        ::ShowScrollBar(m_hWnd, bar, TRUE);
        // The bar is visible but disabled with an empty range, as nothing has been laid out yet.
        // The flag has to agree with the state just given to the window.
        m_scrollBarEnabled = FALSE;
    }

    m_toolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                  AfxGetInstanceHandle(), nullptr);
    // If the tooltip window could not be created, the handle stays null and OnDestroy has nothing
    // to destroy. The maximum width is set to 400 pixels, which also lets a long tip break into
    // several lines.
    if (m_toolTip) {
        ::SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 400);
        RECT margins = {4, 4, 4, 4};
        ::SendMessageW(m_toolTip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margins));
        ::SendMessageW(m_toolTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 5000);
        ::SendMessageW(m_toolTip, TTM_SETDELAYTIME, TTDT_RESHOW, 500);
        ::SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
    }
    m_toolShortened.clear();
    m_toolCount = 0;
    // Drops from other programs (and the shell) come to OnDragEnter and the others.
    m_oleDropTarget.Register(this);

    // The viewer library comes from the program's own folder only: the current folder is
    // the folder being browsed, and a library planted there or on the path must never load.
    wchar_t libraryPath[MAX_PATH + 16];
    DWORD length = ::GetModuleFileNameW(nullptr, libraryPath, MAX_PATH);
    // A cut-off path comes back with a length of MAX_PATH, so only a smaller length is used. The
    // pointer stands on the last backslash; writing after it swaps the program's file name for the
    // library's and keeps the folder. The 16 characters beyond MAX_PATH leave room for a library
    // name longer than the program's.
    LPWSTR fileName = length && length < MAX_PATH ? wcsrchr(libraryPath, L'\\') : nullptr;
    if (fileName) {
        lstrcpyW(fileName + 1, kViewerLibraryName);
        // The file test avoids a load attempt when the library is not installed, which is no
        // error. Because the path is absolute, the altered search order looks for the library's
        // own dependencies in its folder instead of starting at the program's.
        if (::GetFileAttributesW(libraryPath) != INVALID_FILE_ATTRIBUTES)
            m_viewerLibrary = ::LoadLibraryExW(libraryPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // The export serves as proof that this is the expected library. Without it the module is
        // unloaded and the handle cleared, and the rest of the view treats the viewer as not
        // installed.
        if (m_viewerLibrary && !::GetProcAddress(m_viewerLibrary, "GetPavixVersion")) {
            // Saved at once, since the calls that build the message could overwrite it.
            DWORD error = ::GetLastError();
            if (error != 0) {
                LPWSTR text = nullptr;
                ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
                // The system allocates the text and LocalFree releases it. If there is no text for
                // the error, the library's name is shown instead, and freeing a null pointer does
                // no harm.
                AfxMessageBox(text ? text : kViewerLibraryName, MB_OK | MB_ICONERROR);
                ::LocalFree(text);
            }
            ::FreeLibrary(m_viewerLibrary);
            m_viewerLibrary = nullptr;
        }
    }

    if (ProfileInt(kBackImageSection, L"Enable", 0)) {
        CString path;
        int brightness = 0;
        ReadBackImageSettings(path, brightness);
        // The flag records whether the picture was really loaded, so a missing or unreadable file
        // leaves the background plain even though the setting is on.
        if (!path.IsEmpty())
            m_backImageOn = LoadBackImage(path, brightness);
    }

    m_initialDisplayMode = ProfileInt(kSection, L"InitDispMode", 1);
    // A stored mode below the first record selects the first one.
    if (m_initialDisplayMode < 0)
        m_initialDisplayMode = 0;
    // The stored number counts from zero and m_displayMode from one: the default 1 gives mode 2,
    // and a stored -3, raised to 0 above, gives mode 1.
    m_displayMode = m_initialDisplayMode + 1;
    // The start folder is read before the first layout.
    ShareNameMeasuring();
    return 0;
}

// Takes the window's helpers down while the handle is still valid, in an order that lets users of
// a resource go before the resource. Handles and pointers are cleared as they are released, so the
// destructor and late messages do not meet a stale one. The base class comes last.
void CKeltoView::OnDestroy()
{
    // The workers draw into this window and read its lists: they end first.
    EndIconWorkers();
    EndMedia();
    StopFolderWatch();
    // The browser lets go of its events and its interface before its window goes.
    if (m_webMode)
        EndWebWindows(FALSE);
    // The drop target is registered by window, so it has to be withdrawn while the window still
    // exists.
    m_oleDropTarget.Revoke();
    {
        // With both locks held, code that takes either one finds the image list either whole or
        // gone. scoped_lock acquires the pair without a deadlock, whatever order another thread
        // uses. The inner block releases them before the remaining steps.
        std::scoped_lock both(m_extensionListLock, m_cacheLock);
        if (m_ownImageList) {
            ImageList_Destroy(m_ownImageList);
            m_ownImageList = nullptr;
        }
    }
    if (m_toolTip) {
        ::DestroyWindow(m_toolTip);
        m_toolTip = nullptr;
    }
    if (m_viewerLibrary) {
        ::FreeLibrary(m_viewerLibrary);
        m_viewerLibrary = nullptr;
        // These point into the library just unloaded. Left as they were, a later call through one
        // of them would jump into memory that is no longer mapped.
        m_pfnOpenPavix = m_pfnOpenGView = m_pfnIsPicture = m_pfnIsPicture2 = m_pfnSetEditorName = nullptr;
    }
    if (CKeltoDoc* doc = GetDocument())
        if (doc->m_pCursorContext == this) {
            doc->m_pfnCursorCallback = nullptr;
            doc->m_pCursorContext = nullptr;
        }
    CView::OnDestroy();
}

// Size messages already arrive while the window is being created, before there are entries to
// arrange. Until OnUpdate has made the first layout they are passed over. In web mode the browser
// fills the view, and the list's grid is left alone.
void CKeltoView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_webMode) {
        LayOutWebViewer();
        return;
    }
    if (!m_firstUpdatePending) {
        // The grid comes first, because the pages are counted from its rows and columns.
        Relayout();
        UpdatePages();
    }
}

void CKeltoView::OnInitialUpdate()
{
    Relayout();
    if (CKeltoDoc* doc = GetDocument()) {
        // Registered before the base class goes on, so that cursor changes made by the document
        // from then on reach this view. The pair is function and context; OnDestroy recognises its
        // own registration by the context.
        doc->m_pfnCursorCallback = &CKeltoView::DocumentCursorCallback;
        doc->m_pCursorContext = this;
    }
    CView::OnInitialUpdate();
}

// The document holds a plain function pointer, which knows no object, so the view travels as the
// context. It must be a live CKeltoView, which is why OnDestroy clears the registration.
void CKeltoView::DocumentCursorCallback(void* context, INT_PTR index, BOOL notify)
{
    static_cast<CKeltoView*>(context)->SetCursor(index, notify, FALSE);
}

// Brings the view in line with a list that has been read again. Work on the old list is stopped
// first, then the cursor is placed, the folder watch started, and layout and pages renewed. The
// rebuild value decides about the cursor: 0 works it out from the previous folder, a positive
// number is the new index, a negative one keeps the present index. Other hints are ignored.
void CKeltoView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    if (hint != kHintInitial && hint != kHintRebuild)
        return;
    // The web viewer's rule comes first: in the mode the list is not rebuilt.
    if (WebFolderChangeStep())
        return;
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    INT_PTR value = hint == kHintRebuild ? HintValue(hintObject) : 0;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    INT64 count = ShownCount();
    bool laidOut = false;
    // Pending icon work refers to positions in the old list, which now may hold other entries.
    CancelIconWorkers();
    // The watch of the folder shown again stays armed: it saw what changed while it was read.
    if (m_watchPath.CompareNoCase(folder) != 0)
        StopFolderWatch();
    CloseMediaOnFolderChange(folder);

    if (value != 0) {
        if (value > 0)
            m_cursor = value;
    } else {
        if (m_previousFolder.IsEmpty()) {
            m_cursor = 0;
        } else {
            bool wentUp = folder.GetLength() > 0 && m_previousFolder.GetLength() >= folder.GetLength() &&
                          folder.CompareNoCase(m_previousFolder.Left(folder.GetLength())) == 0;
            // Neither a drive letter nor a network path: such a folder's path says nothing about
            // its entries, so the prefix test cannot tell and the previous folder is simply looked
            // for in the list.
            bool virtualFolder = folder.GetLength() < 2 || (folder[1] != L':' && folder.Left(2) != L"\\\\");
            if (m_returnToPrevious || virtualFolder || wentUp) {
                m_cursor = 0;
                // The document's folders end in a backslash, its entries' paths do not.
                CString previous = m_previousFolder;
                if (previous.GetLength() > 3 && previous[previous.GetLength() - 1] == L'\\')
                    previous = previous.Left(previous.GetLength() - 1);
                // Puts the cursor on the folder just left. If it is not among the shown entries,
                // the 0 set above remains.
                for (INT64 i = 0; i < count; ++i)
                    if (ItemPath(i).CompareNoCase(previous) == 0) {
                        m_cursor = i;
                        break;
                    }
                m_previousFolder.Empty();
                m_returnToPrevious = FALSE;
            } else {
                m_cursor = 0;
            }
        }
        // Keeps the index within the list; an empty list gives 0. This happens before the document
        // is told, so it does not receive an index past the end.
        if (m_cursor >= count)
            m_cursor = count > 0 ? count - 1 : 0;
        if (m_cursor < 0)
            m_cursor = 0;
        doc->SetCursorIndex(static_cast<INT_PTR>(m_cursor));
        // Follows SetCursorIndex, so the document's cursor is already up to date when the
        // information pane is refreshed.
        DocumentHost().InfoPaneUpdateFileInfo();
    }
    // Needed for the nonzero values, which skipped the check above: an index kept or handed over
    // may lie past the end of a list that has become shorter.
    if (m_cursor >= count)
        m_cursor = count > 0 ? count - 1 : 0;

    if (value == 0) {
        if (!m_previousFolder.IsEmpty() && m_previousFolder == folder) {
            // A reload: no sound, the previous folder stays.
        } else {
            // The first changes after the start only use up the counter set in the constructor.
            // After that the sound is played if the setting is on and a file is known; the call
            // returns at once and does not hold up the display.
            if (m_silentFolderChanges != 0)
                --m_silentFolderChanges;
            else if (ProfileInt(kParameterSection, L"PlayEventSound", 0) && !m_navigationSound.IsEmpty())
                ::PlaySoundW(m_navigationSound, nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC);
            // Remembered for the next change, where it decides whether the user went up and which
            // entry gets the cursor.
            m_previousFolder = folder;
        }
        // laidOut records that the grid is already fresh, so the later conditions do not compute
        // it a second time.
        if (!m_firstUpdatePending && m_modeKind == 2) {
            Relayout();
            laidOut = true;
        }
    }

    StartFolderWatch();
    // The old state is kept because the flag is cleared just below, while the end of the method
    // still has to know whether this was the first update.
    BOOL wasFirst = m_firstUpdatePending;
    if (m_firstUpdatePending) {
        // From here on OnSize arranges the list itself.
        m_firstUpdatePending = FALSE;
        Relayout();
        laidOut = true;
    }
    // These modes are arranged anew for new contents; for the others the existing grid still fits,
    // and the pages alone are recounted.
    if (!laidOut && (m_modeKind == 2 || m_displayMode >= kAutomaticDisplayMode))
        Relayout();
    UpdatePages();
    // After the first update neither a forced repaint nor the spoken entry follows; both belong to
    // changes of a list already on screen.
    if (!wasFirst) {
        Invalidate(TRUE);
        SpeakEntry(m_cursor);
    }
}

// Gives 0 without a document, so loops and limits built on the count need no check of their own.
INT64 CKeltoView::ShownCount() const
{
    CKeltoDoc* doc = GetDocument();
    return doc ? doc->m_shownItems.GetSize() : 0;
}

// The document is used only when the count is 1, and ShownCount can return 1 only if there is a
// document. Reordering the condition would lose that protection. An empty list and a list holding
// just the parent entry both give FALSE.
BOOL CKeltoView::HasEntriesBesidesParent() const
{
    CKeltoDoc* doc = GetDocument();
    INT64 count = ShownCount();
    return count > 1 || (count == 1 && !doc->IsParentEntry(0));
}

// The parent frame is preferred; a view without one falls back to the main window its host
// reports.
HWND CKeltoView::MainWindow() const
{
    if (CFrameWnd* frame = GetParentFrame())
        return frame->GetSafeHwnd();
    return DocumentHost().GetMainWindow();
}

// Posted rather than sent, so the present handler finishes before the command runs. Without a main
// window the command is dropped.
void CKeltoView::PostToMain(UINT command) const
{
    if (HWND main = MainWindow())
        ::PostMessageW(main, WM_COMMAND, command, 0);
}

// The path stays empty without a document, so callers can test for that.
CString CKeltoView::ItemPath(INT64 index)
{
    CString path;
    if (CKeltoDoc* doc = GetDocument())
        doc->GetItemPath(path, static_cast<INT_PTR>(index));
    return path;
}

COLORREF CKeltoView::Color(int slot) const
{
    return ListViewServices().GetColor(slot);
}

void CKeltoView::OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result)
{
    *result = 0;
    // The map routes tooltip requests of every control id here, including those from other
    // tooltips, so the sender is compared with the view's own window.
    if (header && header->hwndFrom == m_toolTip)
        OnToolTipNeedText(header, result);
}

void CKeltoView::OnToggleListIcons()
{
    SetIconVisible(!m_iconsVisible);
}

void CKeltoView::OnUpdateToggleListIcons(CCmdUI* ui)
{
    // The key text is refreshed on each update, so the menu shows the present assignment even
    // after the keys were customised.
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    ui->SetCheck(m_iconsVisible);
}

void CKeltoView::OnInitialSearch()
{
    m_typedSearch = !m_typedSearch;
}

void CKeltoView::OnFileOpen()
{
    OpenShellItem(m_cursor);
}

void CKeltoView::OnUpdateFileOpen(CCmdUI* ui)
{
    CKeltoDoc* doc = GetDocument();
    // Unavailable while the list holds nothing but the parent entry, or while the document is
    // busy.
    ui->Enable(doc && HasEntriesBesidesParent() && doc->m_busyCount == 0);
}

void CKeltoView::OnTextViewer()
{
    CKeltoDoc* doc = GetDocument();
    // The viewer opens files; on a folder the command does nothing.
    if (!doc || doc->IsItemFolder(static_cast<INT_PTR>(m_cursor)))
        return;
    OpenTextViewer(ItemPath(m_cursor));
}

// Takes one of two ways. A single selected entry with the picture viewer switched on is checked by
// IsViewerPictureFile and needs the loaded library. Several entries, or the viewer switched off,
// go through the loop, which judges by name.
void CKeltoView::OnPictureViewer()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CArray<INT64, INT64> indices;
    doc->GetSelectedIndices(indices);
    if (m_usePictViewer && indices.GetSize() == 1) {
        CFileObject* item = doc->GetItem(static_cast<INT_PTR>(indices[0]));
        // An empty picture goes to the viewer too, which says that it cannot show it.
        if (item && !item->IsFolder()) {
            CString path = ItemPath(indices[0]);
            // If the path is empty, the library is missing or the file is not recognised, nothing
            // is opened, and the return below keeps the entry from being tried again by the loop.
            if (!path.IsEmpty() && m_viewerLibrary && IsViewerPictureFile(path))
                OpenPictureViewer(path);
        }
        return;
    }
    for (INT_PTR i = 0; i < indices.GetSize(); ++i) {
        CFileObject* item = doc->GetItem(static_cast<INT_PTR>(indices[i]));
        // Unlike the single case, empty files are passed over here along with folders, so one of
        // them does not interrupt a series.
        if (!item || item->IsFolder() || item->GetSize() == 0)
            continue;
        CString path = ItemPath(indices[i]);
        // The first picture that cannot be opened ends the series, so one cause does not produce a
        // failure for every remaining file.
        if (IsPictureName(path) && !OpenPictureViewer(path))
            break;
    }
}

// Serves the text and the picture viewer alike and judges the entry under the cursor: it must be
// neither a folder nor virtual. The entry count is tested first, so the cursor index is not looked
// up in an empty list.
void CKeltoView::OnUpdateViewerCommand(CCmdUI* ui)
{
    if (CKeyAssign* keys = ListViewServices().GetKeyAssign())
        SetMenuKeyText(ui, *keys);
    CKeltoDoc* doc = GetDocument();
    ui->Enable(doc && HasEntriesBesidesParent() && !doc->IsItemFolder(static_cast<INT_PTR>(m_cursor)) &&
               !doc->IsItemVirtual(static_cast<INT_PTR>(m_cursor)) && doc->m_busyCount == 0);
}
