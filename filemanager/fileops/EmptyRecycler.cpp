/*
 * Lists the fixed drives with the number and size of the items in their recycle bins, and empties
 * the bins of the checked ones. Filling the list checks the drives whose bin holds something, and
 * the list's change notifications keep the OK button's caption in step with the checks. OK empties
 * the bins and fills the list again instead of ending the dialog, so with nothing checked it just
 * refreshes. Cancelling closes the dialog and stores the confirmation setting.
 */
#include "EmptyRecycler.h"

#include "FileOpsResource.h"
#include "RecycleBin.h"
#include "ShellResources.h"
#include "SizeTexts.h"
#include "ThemeTests.h"

#include <shellapi.h>
#include <vector>

BEGIN_MESSAGE_MAP(CEmptyRecycler, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_RECYCLER_LIST, &CEmptyRecycler::OnItemChanged)
END_MESSAGE_MAP()

CEmptyRecycler::CEmptyRecycler(CWnd* parent) : CDialog(IDD_EMPTY_RECYCLER, parent) {}

CEmptyRecycler::~CEmptyRecycler()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

int CEmptyRecycler::DriveCount() const { return static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }

BOOL CEmptyRecycler::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a stored value the confirmation is on.
    m_bConfirm = AfxGetApp()->GetProfileInt(L"Parameter", L"ConfirmEmptyRecycler", 1) != 0;
    CheckDlgButton(IDC_RECYCLER_CONFIRM, m_bConfirm ? BST_CHECKED : BST_UNCHECKED);
    if (HICON icon = LoadShellResourceIcon(16777, 32, 32))
        SendDlgItemMessage(IDC_RECYCLER_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon));
    HWND list = List();
    // The check box style has to be set before FillList runs, since that sets the check state of
    // its rows.
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP |
                                                LVS_EX_DOUBLEBUFFER);
    SetExplorerTheme(list);
    const int depth = GetShellIconBpp();
    const UINT colour = depth >= 32 ? ILC_COLOR32 : depth >= 24 ? ILC_COLOR24 : depth >= 16 ? ILC_COLOR16
                        : depth >= 8 ? ILC_COLOR8 : ILC_COLOR4;
    m_images = ImageList_Create(16, 16, colour | ILC_MASK, 2, 10);
    HICON empty = nullptr, full = nullptr;
    GetRecycleBinIcons(&empty, &full);
    // The order gives the indexes FillList uses: 0 for an empty bin, 1 for one that holds
    // something. The list copies the images, so both icons can be destroyed afterwards.
    ImageList_AddIcon(m_images, empty);
    ImageList_AddIcon(m_images, full);
    if (empty)
        ::DestroyIcon(empty);
    if (full)
        ::DestroyIcon(full);
    ListView_SetImageList(list, m_images, LVSIL_SMALL);
    // Widths in letters "W" of the list's font.
    HDC dc = ::GetDC(list);
    // A window DC starts with the system font, so the list's own font is selected for measuring
    // and the old one put back before the release. If "W" is 11 pixels wide, the first column
    // becomes 8 * 11 = 88 pixels.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE letter{};
    ::GetTextExtentPoint32W(dc, L"W", 1, &letter);
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    struct Column {
        LPCWSTR title;
        int letters;
        int format;
    } columns[] = {{L"ドライブ", 8, LVCFMT_LEFT},
                   {L"ボリューム名", 10, LVCFMT_LEFT},
                   {L"ファイル数", 7, LVCFMT_RIGHT},
                   {L"ごみ箱内のサイズ", 11, LVCFMT_RIGHT},
                   {L"ファイル システム", 8, LVCFMT_LEFT}};
    for (int i = 0; i < 5; ++i) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, columns[i].format, columns[i].letters * letter.cx,
                         const_cast<LPWSTR>(columns[i].title)};
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    FillList();
    return TRUE;
}

void CEmptyRecycler::FillList()
{
    HWND list = List();
    ListView_DeleteAllItems(list);
    const DWORD drives = ::GetLogicalDrives();
    int row = 0;
    for (int letter = 0; letter < 26; ++letter) {
        // Bit 0 stands for A:, so a mask of 0xC yields C: and D:.
        if (!(drives & (1u << letter)))
            continue;
        wchar_t root[4] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', 0};
        if (::GetDriveTypeW(root) != DRIVE_FIXED)
            continue;
        SHQUERYRBINFO info{sizeof info};
        // A drive whose query fails is still listed, with 0 items, size 0 and no check.
        const bool counted = SUCCEEDED(::SHQueryRecycleBinW(root, &info));
        const bool holds = counted && info.i64NumItems > 0;
        LVITEMW item{LVIF_TEXT | LVIF_IMAGE, row, 0, 0, 0, root};
        item.iImage = holds ? 1 : 0;
        // The later calls use the index that the list returns and not row, since a sorting list
        // may insert the item elsewhere.
        const int index = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // The buffers start empty, so a failed volume query leaves these two columns blank.
        wchar_t volume[MAX_PATH] = {}, system[MAX_PATH] = {};
        ::GetVolumeInformationW(root, volume, MAX_PATH, nullptr, nullptr, nullptr, system, MAX_PATH);
        wchar_t count[32] = {}, size[64] = {};
        FormatUInt64(counted ? static_cast<ULONGLONG>(info.i64NumItems) : 0, count);
        FormatSizeShort(counted ? static_cast<ULONGLONG>(info.i64Size) : 0, size, 64);
        LPCWSTR texts[4] = {volume, count, size, system};
        for (int column = 1; column <= 4; ++column) {
            LVITEMW sub{};
            sub.iSubItem = column;
            sub.pszText = const_cast<LPWSTR>(texts[column - 1]);
            ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        }
        // This raises LVN_ITEMCHANGED when it changes the state, and so OnItemChanged also follows
        // the checks set here.
        ListView_SetCheckState(list, index, holds);
        ++row;
    }
}

bool CEmptyRecycler::AnyChecked() const
{
    for (int i = 0; i < DriveCount(); ++i)
        if (ListView_GetCheckState(List(), i))
            return true;
    return false;
}

void CEmptyRecycler::OnItemChanged(NMHDR*, LRESULT* result)
{
    const bool any = AnyChecked();
    // The notification also arrives for selection and focus changes. Comparing with the last state
    // sets the caption only when it flips between no drive checked and at least one.
    if (any != m_anyChecked) {
        m_anyChecked = any;
        SetDlgItemText(IDOK, any ? L"削除(&D)" : L"更新(&M)");
    }
    *result = 0;
}

void CEmptyRecycler::OnOK()
{
    m_bConfirm = IsDlgButtonChecked(IDC_RECYCLER_CONFIRM) == BST_CHECKED;
    const DWORD quiet = m_bConfirm ? 0 : SHERB_NOCONFIRMATION;
    const int count = DriveCount();
    // The roots are collected before anything is emptied, because the choice between one call and
    // several, and which call is the last, depends on their number.
    std::vector<CString> checked;
    for (int i = 0; i < count; ++i)
        if (ListView_GetCheckState(List(), i)) {
            wchar_t root[8] = {};
            ListView_GetItemText(List(), i, 0, root, 8);
            checked.emplace_back(root);
        }
    // A null root means the bins of all drives, so a single call and a single question do. The
    // test for an empty selection matters: in a list without rows 0 would equal 0, and everything
    // would be emptied.
    if (!checked.empty() && static_cast<int>(checked.size()) == count) {
        ::SHEmptyRecycleBinW(m_hWnd, nullptr, quiet);
    } else {
        // Each call but the last is silent: with three drives checked only the third may play the
        // sound. With confirmation on, the shell asks for each drive separately.
        for (size_t i = 0; i < checked.size(); ++i)
            ::SHEmptyRecycleBinW(m_hWnd, checked[i], quiet | (i + 1 < checked.size() ? SHERB_NOSOUND : 0));
    }
    // Read again whatever the outcome, so the list shows what is left even after the user declined
    // the question.
    FillList();
}

void CEmptyRecycler::OnCancel()
{
    m_bConfirm = IsDlgButtonChecked(IDC_RECYCLER_CONFIRM) == BST_CHECKED;
    // OK uses the check box for its own run only; the setting is written to the profile here.
    AfxGetApp()->WriteProfileInt(L"Parameter", L"ConfirmEmptyRecycler", m_bConfirm ? 1 : 0);
    CDialog::OnCancel();
}
