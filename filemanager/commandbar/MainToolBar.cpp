/*
 * Runs the command bar from creation through customisation. CreateBar loads the buttons and
 * images, records them as the catalogue and only then applies the saved layout, so commands that
 * are not on the bar stay known. OnNotify opens the drop-down menus and drives the customise
 * dialog, with m_customising and m_changed deciding when the layout is saved. A timer that
 * UpdateRecycleBinButton rearms polls the recycle bin, and m_busy holds back the test and the
 * image change while a menu is open or a button is dragged.
 */
#include "MainToolBar.h"

#include "DpiScale.h"
#include "RecycleBin.h"
#include "ShellResources.h"
#include "ShellVerbs.h"
#include "VersionTests.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMainToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CMainToolBar, CToolBar)
    ON_WM_CREATE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSection[] = L"MainToolBar";

// Commands whose 32-bit images are the consecutive images of the 32-bit strip.
constexpr UINT kImageTable32[] = {
    57601, 33112, 33122, 32773, 32790, 57635, 57634, 57637, 32779, 33354, 32777, 32778, 32798, 32797, 32784,
    33036, 32800, 33218, 33034, 33031, 33169, 33035, 33204, 33247, 33192, 33193, 33140, 33142, 33212, 33197,
    33249, 33206, 33152, 33153, 33111, 33233, 33146, 33191, 33190, 33171, 33183, 33134, 33135, 33136, 33180};

// Each command here has its case in OnDropDown; a new entry needs one as well.
constexpr UINT kDropDownCommands[] = {ID_GO_BACK, ID_GO_FORWARD, ID_FILE_OPEN,
                                      ID_LAUNCH_BAR1_NEXT_PAGE, ID_LAUNCH_BAR2_NEXT_PAGE, ID_RECYCLE_BIN_BUTTON};

// Limits positions in the history list, not items shown. Item ids run from the button's own id to
// that id plus 9, so this range must not overlap other commands.
constexpr int kHistoryItems = 10;

// With TPM_RETURNCMD the result is the chosen command id, not just a success flag; ShowHistoryMenu
// relies on this.
BOOL TrackWithSystem(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    return ::TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

bool IsSeparator(WCHAR c)
{
    return c == L'\\' || c == L'/';
}

}  // namespace

CMainToolBar::CMainToolBar() : m_pfnIsRecycleBinFull(&IsRecycleBinFull), m_pfnTrackMenu(&TrackWithSystem) {}

// The bar owns both icons. The image list keeps its own copies, so destroying them here does not
// affect it.
CMainToolBar::~CMainToolBar()
{
    if (m_emptyIcon)
        ::DestroyIcon(m_emptyIcon);
    if (m_fullIcon)
        ::DestroyIcon(m_fullIcon);
}

int CMainToolBar::OnCreate(LPCREATESTRUCT cs)
{
    return static_cast<int>(Default()) == -1 ? -1 : 0;
}

CSize CMainToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    return CToolBar::CalcFixedLayout(stretch, horizontal);
}

BOOL CMainToolBar::CreateBar(CFrameWnd* parent, BOOL rebar)
{
    CWinApp* app = AfxGetApp();
    int dropDown = static_cast<int>(app->GetProfileInt(kSection, L"DropDown", -1));
    // -1 means that the profile has no value yet; the default of 1 is then written so that the
    // setting exists there. A stored 0 turns the drop-down arrows off.
    if (dropDown == -1) {
        app->WriteProfileInt(kSection, L"DropDown", 1);
        dropDown = 1;
    }
    BOOL xp = IsWindowsXPOrLater();
    DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!rebar) {
        style |= CBRS_GRIPPER | CBRS_BORDER_BOTTOM;
        if (dropDown == 0)
            style |= CBRS_SIZE_DYNAMIC;
    }
    DWORD controlStyle = TBSTYLE_FLAT | CCS_ADJUSTABLE | (xp ? TBSTYLE_TRANSPARENT : 0);
    CRect borders = GetComctl32VersionNumber() >= 600 ? CRect(0, 0, 0, 0) : CRect(2, 2, 2, 2);
    if (!CreateEx(parent, controlStyle, style, borders, IDW_COMMAND_BAR) || !LoadToolBar(IDR_COMMAND_BAR))
        return FALSE;
    ModifyStyle(0, CCS_ADJUSTABLE);

    CToolBarCtrl& bar = GetToolBarCtrl();
    if (dropDown) {
        // Without this extended style the drop-down buttons would have no separate arrow part.
        bar.SetExtendedStyle(bar.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
        for (UINT id : kDropDownCommands)
            SetDropDownStyle(id);
    }
    if (xp) {
        bar.SetExtendedStyle(bar.GetExtendedStyle() | TBSTYLE_EX_DOUBLEBUFFER);
        LoadImages32();
    }
    ScaleToolBar(*this);
    // Must come after LoadImages32, which can add buttons, and before ApplySavedLayout, which
    // deletes them, because the catalogue is read from the buttons on the bar at this moment.
    TakeCatalogue();
    ApplySavedLayout();

    m_recyclerCheck = static_cast<int>(app->GetProfileInt(L"Parameter", L"RecyclerCheck", 1));
    if (m_recyclerCheck != 0) {
        // At lower colour depths both icons stay null and UpdateRecycleBinButton falls back to the
        // bitmaps. FALSE lets the picture be set even for an empty bin, the state that
        // m_recycleBinEmpty starts with.
        if (GetShellIconBpp() >= 16) {
            GetRecycleBinIcons(&m_emptyIcon, &m_fullIcon);
            UpdateRecycleBinButton(FALSE);
        } else {
            UpdateRecycleBinButton(TRUE);
        }
    }
    SetWindowText(L"\u30b3\u30de\u30f3\u30c9 \u30d0\u30fc");
    return TRUE;
}

void CMainToolBar::LoadImages32()
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bar.SendMessage(TB_GETIMAGELIST));
    if (!images)
        return;
    HIMAGELIST strip = ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_COMMAND_BAR32), 16, 0,
                                            CLR_DEFAULT, IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADTRANSPARENT);
    if (strip) {
        int count = ImageList_GetImageCount(strip);
        // Image i belongs to entry i of the table, so image 1 goes to command 33112. The loop
        // stops at the shorter of strip and table.
        for (int i = 0; i < count && i < static_cast<int>(std::size(kImageTable32)); ++i) {
            UINT id = kImageTable32[i];
            HICON icon = ImageList_GetIcon(strip, i, ILD_NORMAL);
            if (!icon)
                continue;
            int button = bar.CommandToIndex(id);
            if (button < 0) {
                // A command the tool-bar resource lacks: a new button at the end.
                int image = ImageList_AddIcon(images, icon);
                if (image >= 0) {
                    TBBUTTON added{};
                    added.iBitmap = image;
                    added.idCommand = static_cast<int>(id);
                    added.fsState = TBSTATE_ENABLED;
                    added.fsStyle = TBSTYLE_BUTTON;
                    added.iString = -1;
                    bar.AddButtons(1, &added);
                }
            } else {
                // The icon overwrites the slot that the button already uses, so the button's image
                // index stays valid.
                TBBUTTON existing{};
                bar.GetButton(button, &existing);
                ImageList_ReplaceIcon(images, existing.iBitmap, icon);
            }
            ::DestroyIcon(icon);
        }
        ImageList_Destroy(strip);
    }
    HIMAGELIST history = ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_COMMAND_BAR_HISTORY32),
                                              16, 0, CLR_DEFAULT, IMAGE_BITMAP,
                                              LR_CREATEDIBSECTION | LR_LOADTRANSPARENT);
    if (history) {
        for (int i = 0; i < 2 && i < ImageList_GetImageCount(history); ++i) {
            if (HICON icon = ImageList_GetIcon(history, i, ILD_NORMAL)) {
                // The two history images go straight to slots 2 and 3 of the bar's list, without a
                // lookup by command.
                ImageList_ReplaceIcon(images, 2 + i, icon);
                ::DestroyIcon(icon);
            }
        }
        ImageList_Destroy(history);
    }
    bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
}

// Copies the buttons by value, so they can be put back after they are deleted from the bar.
// Deleting a button leaves its picture in the image list, so the indexes in m_imageMap also hold
// for commands that are not shown.
void CMainToolBar::TakeCatalogue()
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    int count = bar.GetButtonCount();
    m_catalogue.assign(static_cast<size_t>(std::max(count, 0)), TBBUTTON{});
    m_imageMap.clear();
    for (int i = 0; i < count; ++i) {
        TBBUTTON& button = m_catalogue[static_cast<size_t>(i)];
        bar.GetButton(i, &button);
        // Separators have no command id and get no entry, since their iBitmap is a width and not
        // an image index. They stay in the catalogue.
        if (button.idCommand != 0)
            m_imageMap[static_cast<UINT>(button.idCommand)] = button.iBitmap;
    }
}

// The value must hold exactly count ids of 4 bytes. For a count of 3, 12 bytes pass, 11 fail
// because 3 is more than 11 / 4 = 2, and 13 fail because 12 is not 13. On failure ids is left
// empty.
BOOL CMainToolBar::ParseSavedButtons(const BYTE* data, UINT bytes, UINT count, std::vector<UINT>& ids)
{
    ids.clear();
    // The count is checked before it is multiplied so that a huge one cannot wrap.
    if (!data || count == 0 || count > bytes / 4 || static_cast<ULONGLONG>(count) * 4 != bytes)
        return FALSE;
    ids.resize(count);
    memcpy(ids.data(), data, bytes);
    return TRUE;
}

void CMainToolBar::ApplySavedLayout()
{
    CWinApp* app = AfxGetApp();
    CToolBarCtrl& bar = GetToolBarCtrl();
    UINT entries = app->GetProfileInt(kSection, L"EntryCount", 0);
    if (entries == 0) {
        // Without a saved layout the first 24 buttons stay. The others remain in the catalogue,
        // from which the customise dialog offers them.
        while (bar.GetButtonCount() > kDefaultButtons)
            bar.DeleteButton(bar.GetButtonCount() - 1);
        return;
    }
    BYTE* data = nullptr;
    UINT bytes = 0;
    app->GetProfileBinary(kSection, L"Buttons", &data, &bytes);
    std::vector<UINT> ids;
    BOOL usable = ParseSavedButtons(data, bytes, entries, ids);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller. For a missing
    // value the pointer stays null, which ParseSavedButtons rejects.
    delete[] data;
    if (!usable)
        return;  // a damaged value: the whole catalogue stays
    while (bar.GetButtonCount() > 0)
        bar.DeleteButton(0);
    int position = 0;
    for (UINT id : ids) {
        auto found = std::find_if(m_catalogue.begin(), m_catalogue.end(), [id](const TBBUTTON& b) {
            // A saved 0 stands for a separator. Each one matches the first separator of the
            // catalogue, so a layout can have more separators than the catalogue.
            return id == 0 ? (b.fsStyle & TBSTYLE_SEP) != 0 : static_cast<UINT>(b.idCommand) == id;
        });
        if (found == m_catalogue.end())
            continue;  // a command that no longer exists leaves no gap
        TBBUTTON button = *found;
        if (bar.InsertButton(position, &button))
            ++position;
    }
}

BOOL CMainToolBar::SaveLayout()
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    int count = bar.GetButtonCount();
    // An empty bar is not saved and the previous layout stays in the profile, because an
    // EntryCount of 0 means that there is no saved layout.
    if (count <= 0)
        return FALSE;
    std::vector<UINT> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        bar.GetButton(i, &button);
        ids[static_cast<size_t>(i)] = (button.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(button.idCommand);
    }
    CWinApp* app = AfxGetApp();
    // Written as 4 bytes for each button, as ParseSavedButtons expects: 24 buttons give 96 bytes
    // and an EntryCount of 24. The count follows only when this write succeeds.
    if (!app->WriteProfileBinary(kSection, L"Buttons", reinterpret_cast<LPBYTE>(ids.data()),
                                 static_cast<UINT>(ids.size() * sizeof(UINT))))
        return FALSE;
    return app->WriteProfileInt(kSection, L"EntryCount", count);
}

void CMainToolBar::SetDropDownStyle(UINT id)
{
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    CToolBarCtrl& bar = GetToolBarCtrl();
    // Setting the style replaces it as a whole, so the present one is read first and extended. A
    // command that is not on the bar gives a negative index and is skipped.
    if (bar.GetButtonInfo(id, &info) < 0)
        return;
    info.fsStyle |= BTNS_DROPDOWN;
    bar.SetButtonInfo(id, &info);
}

int CMainToolBar::GetCommandImage(UINT id) const
{
    if (id == ID_RECYCLE_OPEN)
        id = ID_RECYCLE_BIN_BUTTON;
    auto found = m_imageMap.find(id);
    return found == m_imageMap.end() ? -1 : found->second;
}

HICON CMainToolBar::GetCommandIcon(UINT id)
{
    int image = GetCommandImage(id);
    if (image < 0 || !m_hWnd)
        return nullptr;
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
    return images ? ImageList_GetIcon(images, image, ILD_NORMAL) : nullptr;
}

// Tests the bin, swaps the picture in the button's image slot and arms the timer for the next
// test. A busy or hidden bar skips the test but still arms the timer. When the button is missing
// or the check is off, no timer is set, so polling lapses until a later call finds the button
// again.
void CMainToolBar::UpdateRecycleBinButton(BOOL onlyIfChanged)
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    if (m_recyclerCheck == 0 || !m_hWnd || bar.CommandToIndex(ID_RECYCLE_BIN_BUTTON) < 0)
        return;
    if (!m_busy && IsWindowVisible()) {
        BOOL full = m_pfnIsRecycleBinFull(m_hWnd, m_recyclerCheck);
        // The stored state and !full are both 0 or 1, so they compare correctly whatever nonzero
        // value the test returns for a full bin.
        if (!onlyIfChanged || m_recycleBinEmpty != !full) {
            m_recycleBinEmpty = !full;
            int index = bar.CommandToIndex(ID_RECYCLE_BIN_BUTTON);
            TBBUTTON button{};
            bar.GetButton(index, &button);
            HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
            HICON icon = full ? m_fullIcon : m_emptyIcon;
            BOOL replaced = images && icon && ImageList_ReplaceIcon(images, button.iBitmap, icon) >= 0;
            // The bitmap serves when there is no icon or the icon could not be put in. It is
            // loaded on first use and kept for later changes.
            if (!replaced && images) {
                CBitmap& bitmap = full ? m_fullBitmap : m_emptyBitmap;
                if (!bitmap.GetSafeHandle())
                    bitmap.LoadBitmap(full ? IDB_RECYCLE_BIN_FULL : IDB_RECYCLE_BIN_EMPTY);
                if (bitmap.GetSafeHandle())
                    replaced = ImageList_Replace(images, button.iBitmap, static_cast<HBITMAP>(bitmap.GetSafeHandle()),
                                                 nullptr);
            }
            if (replaced) {
                // Changing the image list does not repaint the bar, so the button's rectangle is
                // invalidated here.
                CRect rect;
                bar.GetItemRect(index, &rect);
                InvalidateRect(&rect);
            }
        }
    }
    if (!m_timerRunning) {
        SetTimer(kRecycleTimer, kRecycleInterval, nullptr);
        m_timerRunning = TRUE;
    }
}

void CMainToolBar::OnTimer(UINT_PTR id)
{
    if (id == kRecycleTimer) {
        // The timer is stopped and its flag cleared first, because UpdateRecycleBinButton arms it
        // only when the flag is FALSE. The 5 seconds thus count from the end of one test to the
        // next. During customisation it is not rearmed; EndCustomise starts it again.
        KillTimer(kRecycleTimer);
        m_timerRunning = FALSE;
        if (!m_customising)
            UpdateRecycleBinButton(TRUE);
    }
    Default();
}

// Cases that return have answered the notification themselves; those that break pass it on to
// CToolBar as well.
BOOL CMainToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    *result = 0;
    switch (header->code) {
    case TBN_GETBUTTONINFOW:
        return OnGetButtonInfo(reinterpret_cast<NMTOOLBARW*>(lParam), result);
    case TBN_DROPDOWN:
        OnDropDown(static_cast<UINT>(reinterpret_cast<NMTOOLBARW*>(lParam)->iItem));
        *result = TBDDRET_DEFAULT;
        return TRUE;
    case TBN_TOOLBARCHANGE:
        if (!m_customising) {
            // A button dragged with Alt: saved at once.
            m_busy = TRUE;
            SaveLayout();
            GetToolBarCtrl().AutoSize();
            m_busy = FALSE;
            *result = 1;
            return TRUE;
        }
        // Inside the dialog a change is only noted; EndCustomise then saves the final layout once.
        m_changed = TRUE;
        break;
    // A nonzero answer allows the button to be removed or another to be placed beside it; 0 would
    // forbid it.
    case TBN_QUERYDELETE:
    case TBN_QUERYINSERT:
        *result = 1;
        return TRUE;
    case TBN_RESET:
        if (m_customising) {
            ResetToSnapshot();
            // The bar is back to its layout from the start of the dialog, so there is nothing to
            // save.
            m_changed = FALSE;
        }
        break;
    case TBN_ENDADJUST:
        if (m_customising) {
            // Runs while m_customising is still set, so a change reported during the clean-up is
            // not taken for a drag with Alt.
            EndCustomise();
            m_customising = FALSE;
        }
        break;
    case TBN_BEGINADJUST:
        if (header->idFrom == IDW_COMMAND_BAR) {
            m_customising = TRUE;
            m_changed = FALSE;
            BeginCustomise();
        }
        break;
    case TBN_BEGINDRAG:
        // Stays set until TBN_ENDDRAG, so a timer tick does not change the recycle-bin picture
        // during the drag.
        m_busy = TRUE;
        return TRUE;
    case TBN_ENDDRAG:
        m_busy = FALSE;
        break;
    default:
        break;
    }
    return FrameworkNotify(wParam, lParam, result);
}

BOOL CMainToolBar::OnGetButtonInfo(NMTOOLBARW* info, LRESULT* result)
{
    if (info->iItem < 0 || info->iItem >= m_availableCount ||
        info->iItem >= static_cast<int>(m_customiseList.size())) {
        *result = 0;
        return FALSE;  // no more entries: the dialog stops asking
    }
    // The index counts through the list of BeginCustomise: the buttons on the bar first, then
    // those on offer.
    info->tbButton = m_customiseList[static_cast<size_t>(info->iItem)];
    if (info->pszText && info->cchText > 0) {
        CString text;
        text.LoadString(static_cast<UINT>(info->tbButton.idCommand));
        // The dialog shows the short text after the line feed, or the whole string if there is
        // none. The copy below is cut to the dialog's buffer, terminator included.
        int tip = text.Find(L'\n');
        CString shown = tip >= 0 ? text.Mid(tip + 1) : text;
        lstrcpynW(info->pszText, shown, info->cchText);
    }
    *result = 1;
    return TRUE;
}

// Builds the list for the dialog and for a reset: the bar's buttons in order, then the catalogue
// commands that are not on the bar. With a catalogue of 4 commands and 1 separator and a bar of 2
// commands and 1 separator, the capacity is 5 + 1 = 6, m_snapshotCount becomes 3 and
// m_availableCount 5.
void CMainToolBar::BeginCustomise()
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    int onBar = bar.GetButtonCount();
    m_snapshotCount = onBar;
    m_customiseList.clear();
    m_availableCount = 0;
    // Also an empty bar offers the catalogue, so that buttons can be added back to it.
    int separators = 0;
    std::vector<TBBUTTON> current(static_cast<size_t>(std::max(onBar, 0)));
    for (int i = 0; i < onBar; ++i) {
        bar.GetButton(i, &current[static_cast<size_t>(i)]);
        if (current[static_cast<size_t>(i)].fsStyle & TBSTYLE_SEP)
            ++separators;
    }
    size_t capacity = m_catalogue.size() + static_cast<size_t>(separators);
    for (const TBBUTTON& button : current)
        if (m_customiseList.size() < capacity)
            m_customiseList.push_back(button);
    m_snapshotCount = static_cast<int>(m_customiseList.size());
    for (const TBBUTTON& button : m_catalogue) {
        if (m_customiseList.size() >= capacity)
            break;
        if (button.idCommand == 0 || bar.CommandToIndex(static_cast<UINT>(button.idCommand)) >= 0)
            continue;
        TBBUTTON offered = button;
        // The catalogue keeps the state from when it was taken, so a button that was disabled then
        // is offered as enabled.
        offered.fsState = TBSTATE_ENABLED;
        m_customiseList.push_back(offered);
    }
    m_availableCount = static_cast<int>(m_customiseList.size());
}

// Keeps the leading buttons that still match the snapshot and rebuilds the rest. If the snapshot
// was 10, 11, 12, 13 and the bar is now 10, 12, 11, 13, the comparison stops at index 1, three
// buttons are deleted from the end, and 11, 12 and 13 are inserted at 1 to 3.
void CMainToolBar::ResetToSnapshot()
{
    CToolBarCtrl& bar = GetToolBarCtrl();
    int snapshot = std::min(m_snapshotCount, static_cast<int>(m_customiseList.size()));
    int first = 0;
    for (; first < snapshot && first < bar.GetButtonCount(); ++first) {
        TBBUTTON button{};
        bar.GetButton(first, &button);
        if (button.idCommand != m_customiseList[static_cast<size_t>(first)].idCommand)
            break;
    }
    while (bar.GetButtonCount() > first)
        bar.DeleteButton(bar.GetButtonCount() - 1);
    for (int i = first; i < snapshot; ++i) {
        TBBUTTON button = m_customiseList[static_cast<size_t>(i)];
        bar.InsertButton(i, &button);
    }
}

void CMainToolBar::EndCustomise()
{
    if (m_changed) {
        SaveLayout();
        m_changed = FALSE;
    }
    m_customiseList.clear();
    m_availableCount = 0;
    m_snapshotCount = 0;
    // The bar takes its new size first, so that the frame lays out its windows around it.
    GetToolBarCtrl().AutoSize();
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
    // Starts the polling again if the timer ran out during the dialog or the button has just been
    // put back.
    UpdateRecycleBinButton(TRUE);
}

POINT CMainToolBar::ButtonCorner(UINT id) const
{
    CRect rect;
    // GetRect looks the button up by command id, unlike GetItemRect, which takes an index.
    GetToolBarCtrl().GetRect(id, &rect);
    POINT corner{rect.left, rect.bottom};
    ::ClientToScreen(m_hWnd, &corner);
    return corner;
}

// The window that gets the commands of the drop-down menus: the application's main window, or else
// the parent frame, or else the plain parent.
HWND CMainToolBar::MainWindow() const
{
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        return main->GetSafeHwnd();
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->GetSafeHwnd() : ::GetParent(m_hWnd);
}

void CMainToolBar::OnDropDown(UINT id)
{
    switch (id) {
    case ID_GO_BACK:
        ShowHistoryMenu(TRUE);
        break;
    case ID_GO_FORWARD:
        ShowHistoryMenu(FALSE);
        break;
    case ID_FILE_OPEN:
        ShowOpenMenu();
        break;
    case ID_LAUNCH_BAR1_NEXT_PAGE:
    case ID_LAUNCH_BAR2_NEXT_PAGE:
        ShowPageMenu(id);
        break;
    case ID_RECYCLE_BIN_BUTTON:
        ShowRecycleBinMenu();
        break;
    default:
        break;
    }
}

void CMainToolBar::ShowOpenMenu()
{
    if (!m_pfnOpen)
        return;
    // Timer messages still arrive while a menu is open; the flag makes UpdateRecycleBinButton skip
    // the test until the callback returns.
    m_busy = TRUE;
    m_pfnOpen(m_pOpenContext, ButtonCorner(ID_FILE_OPEN));
    m_busy = FALSE;
}

void CMainToolBar::ShowRecycleBinMenu()
{
    if (GetToolBarCtrl().CommandToIndex(ID_RECYCLE_BIN_BUTTON) < 0)
        return;
    m_busy = TRUE;
    ::ShowRecycleBinMenu(m_hWnd, ButtonCorner(ID_RECYCLE_BIN_BUTTON));
    m_busy = FALSE;
}

void CMainToolBar::ShowPageMenu(UINT id)
{
    UINT first = id == ID_LAUNCH_BAR1_NEXT_PAGE ? ID_LAUNCH_BAR1_PAGE1 : ID_LAUNCH_BAR2_PAGE1;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    // Page 1 has the id first and page 4 first + 3, so the four page commands of a launch bar must
    // be consecutive.
    for (int page = 1; page <= 4; ++page) {
        CString text;
        text.Format(L"\u30da\u30fc\u30b8 %d", page);
        ::AppendMenuW(menu, MF_STRING, first + static_cast<UINT>(page - 1), text);
    }
    POINT at = ButtonCorner(id);
    m_busy = TRUE;
    // Without TPM_RETURNCMD the menu itself sends the chosen command to the main window.
    m_pfnTrackMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, MainWindow());
    m_busy = FALSE;
    ::DestroyMenu(menu);
}

BOOL CMainToolBar::HistoryItemText(LPCWSTR path, BOOL navigate, CString& text)
{
    text.Empty();
    if (!path)
        return FALSE;
    if (navigate) {
        // The last part: a separator followed by another one does not end a part.
        int length = lstrlenW(path);
        int last = -1;
        // In C:\Data\Work the last separator is at index 7, so the text is Work. A path without
        // separators leaves last at -1 and is taken whole.
        for (int i = 0; i < length; ++i)
            if (IsSeparator(path[i]) && (i + 1 >= length || !IsSeparator(path[i + 1])))
                last = i;
        text = path + last + 1;
        return TRUE;
    }
    CString folder = CString(path).Left(512);
    int length = folder.GetLength();
    if (length > 0 && IsSeparator(folder[length - 1]) && length != 3)
        folder = folder.Left(length - 1);
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(folder, 0, &info, sizeof info, SHGFI_DISPLAYNAME) || info.szDisplayName[0] == 0)
        return FALSE;
    text = info.szDisplayName;
    return TRUE;
}

void CMainToolBar::ShowHistoryMenu(BOOL back)
{
    if (!m_pfnHistoryList)
        return;
    CArray<LPCWSTR, LPCWSTR> folders;
    BOOL navigate = m_pfnHistoryList(m_pHistorySource, back, folders);
    UINT first = back ? ID_GO_BACK : ID_GO_FORWARD;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    m_busy = TRUE;
    int made = 0;
    for (INT_PTR k = 0; k < folders.GetSize() && k < kHistoryItems; ++k) {
        CString text;
        // A skipped entry leaves a gap in the ids: if entry 1 has no text, the items get first and
        // first + 2. The id thus still gives the position in the history list.
        if (!HistoryItemText(folders[k], navigate, text))
            continue;
        if (::AppendMenuW(menu, MF_STRING, first + static_cast<UINT>(k), text))
            ++made;
    }
    if (made > 0) {
        POINT at = ButtonCorner(first);
        HWND main = MainWindow();
        // TPM_RETURNCMD returns the choice instead of sending it, and 0 means that nothing was
        // chosen. The command is posted, so the main window handles it after the menu is gone and
        // m_busy is cleared.
        UINT chosen = static_cast<UINT>(m_pfnTrackMenu(
            menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, main));
        if (chosen)
            ::PostMessageW(main, WM_COMMAND, chosen, 0);
    }
    m_busy = FALSE;
    ::DestroyMenu(menu);
}
