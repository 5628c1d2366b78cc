/*
 * Connects network shares to drive letters and disconnects them again. The text of the selected
 * drive entry carries the state: OnConnect and OnDisconnect take the letter from its first
 * character and tell a mapped drive by its length, so DriveEntryText and those length tests must
 * change together. After each attempt the drive list is built anew from the system. The share box
 * takes its contents from the history, the browser or a search, and OnCancel stores them for the
 * next time.
 */
#include "DlgNetConnect.h"

#include "DlgNethood.h"
#include "Histories.h"
#include "NetSearch.h"
#include "NetworkApi.h"
#include "NetworkResource.h"
#include "VersionTests.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDlgNetConnect, CDialog)

BEGIN_MESSAGE_MAP(CDlgNetConnect, CDialog)
    ON_BN_CLICKED(IDC_NET_CONNECT, &CDlgNetConnect::OnConnect)
    ON_BN_CLICKED(IDC_NET_DISCONNECT, &CDlgNetConnect::OnDisconnect)
    ON_BN_CLICKED(IDC_NET_BROWSE, &CDlgNetConnect::OnBrowse)
    ON_BN_CLICKED(IDC_NET_SEARCH, &CDlgNetConnect::OnSearch)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSection[] = L"NetConnect";
constexpr wchar_t kHistory[] = L".NET";
constexpr int kEntryChars = 300;
constexpr int kShareChars = 1000;
constexpr DWORD kRemoteChars = 512;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The text of an edit into a buffer that is wiped when it goes, on every path.
class CWipedText {
public:
    // The buffer gets its full size before the text is read and never grows, so no earlier block
    // with the text is left behind. A missing control yields just the terminating null, which
    // OrNull can still read.
    CWipedText(CWnd* dialog, int id)
    {
        HWND edit = ::GetDlgItem(dialog->m_hWnd, id);
        int length = edit ? ::GetWindowTextLengthW(edit) : 0;
        m_chars.assign(static_cast<size_t>(length) + 1, L'\0');
        if (edit)
            ::GetWindowTextW(edit, m_chars.data(), length + 1);
    }
    // SecureZeroMemory is used because a compiler may drop an ordinary clearing of memory that is
    // about to be freed.
    ~CWipedText() { SecureZeroMemory(m_chars.data(), m_chars.size() * sizeof(wchar_t)); }
    CWipedText(const CWipedText&) = delete;
    CWipedText& operator=(const CWipedText&) = delete;
    // Null when empty: the current credentials are used.
    LPCWSTR OrNull() const { return m_chars[0] ? m_chars.data() : nullptr; }

private:
    std::vector<wchar_t> m_chars;
};

}  // namespace

CDlgNetConnect::CDlgNetConnect(CWnd* parent) : CDialog(IDD_NET_CONNECT, parent) {}

// Two characters of drive and two blanks come first, so a free letter gives exactly 4 characters,
// as in "E:  ", while "E:  \\srv\pub" has 13. More than 4 therefore means mapped.
CString CDlgNetConnect::DriveEntryText(LPCWSTR drive, LPCWSTR remote)
{
    CString text;
    text.Format(L"%2.2s  %s", drive, remote ? remote : L"");
    return text.Left(kEntryChars);
}

DWORD CDlgNetConnect::LogicalDrives() { return ::GetLogicalDrives(); }

UINT CDlgNetConnect::DriveType(LPCWSTR root) { return ::GetDriveTypeW(root); }

BOOL CDlgNetConnect::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_driveCombo.SubclassDlgItem(IDC_NET_DRIVE, this);
    m_shareCombo.AttachCombo(IDC_NET_SHARE, this, CFileNameEdit::kNone);
    // Cue banners in edit controls came with Windows XP.
    if (IsWindowsXPOrLater()) {
        SendDlgItemMessage(IDC_NET_USER, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"ユーザー名を入力"));
        SendDlgItemMessage(IDC_NET_PASSWORD, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"パスワードを入力"));
    }
    FillDriveList();
    m_shareCombo.SetExtendedUI(TRUE);
    LoadComboHistory(&m_shareCombo, kHistory);
    CWinApp* app = AfxGetApp();
    CheckDlgButton(IDC_NET_GLOBAL, app->GetProfileInt(kSection, L"GlobalScan", 0) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NET_RECONNECT, app->GetProfileInt(kSection, L"UpdateProfile", 1) ? BST_CHECKED : BST_UNCHECKED);
    // The box uses the image list without owning it, so the list is a member and outlives this
    // call. Magenta is the transparent colour; image 0 stands for a free letter and 1 for a mapped
    // one.
    if (m_driveImages.Create(IDB_NET_DRIVES, 16, 1, RGB(255, 0, 255)))
        m_driveCombo.SetImageList(&m_driveImages);
    m_driveCombo.SetExtendedUI(TRUE);
    // Comes after the history is loaded, so that the last share used ends up in the edit field.
    CString share = app->GetProfileString(kSection, L"DefaultUnc", L"");
    if (!share.IsEmpty())
        m_shareCombo.SetWindowText(share);
    return TRUE;
}

// Lists the letters from D to Z that are free or belong to a network drive, and keeps the selected
// position if it still exists, otherwise choosing the first entry.
void CDlgNetConnect::FillDriveList()
{
    int selected = m_driveCombo.GetCurSel();
    m_driveCombo.ResetContent();
    const DWORD present = LogicalDrives();
    INetworkApi& net = NetworkApi();
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        wchar_t root[4] = {letter, L':', L'\\', L'\0'};
        UINT type = DriveType(root);
        // DRIVE_REMOVABLE is 2, and the values below it stand for an unknown type or no root,
        // which is what an unused letter reports. Local disks, CD drives and RAM disks are
        // skipped.
        if (type != DRIVE_REMOTE && type >= DRIVE_REMOVABLE)
            continue;
        wchar_t local[3] = {letter, L':', L'\0'};
        wchar_t remote[kRemoteChars] = {};
        bool mapped = false;
        // Bit 0 is drive A, so E is bit 4. Letters that are not present are not asked for a
        // connection.
        if (present & (1u << (letter - L'A'))) {
            DWORD length = kRemoteChars;
            // If the query fails, the remote name is emptied, so that the entry keeps its 4
            // characters and counts as not mapped.
            mapped = net.GetConnection(local, remote, &length) == NO_ERROR;
            if (!mapped)
                remote[0] = L'\0';
        }
        CString text = DriveEntryText(local, remote);
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = -1;
        item.pszText = const_cast<LPWSTR>(text.GetString());
        item.iImage = item.iSelectedImage = mapped ? 1 : 0;
        m_driveCombo.InsertItem(&item);
    }
    int count = m_driveCombo.GetCount();
    if (count > 0)
        m_driveCombo.SetCurSel(selected >= 0 && selected < count ? selected : 0);
}

// Returns an empty string when nothing is selected or the entry cannot be read; both callers then
// do nothing.
CString CDlgNetConnect::SelectedDriveText()
{
    CString text;
    int selected = m_driveCombo.GetCurSel();
    if (selected < 0)
        return text;
    wchar_t buffer[kEntryChars + 1] = {};
    COMBOBOXEXITEMW item = {};
    item.mask = CBEIF_TEXT;
    item.iItem = selected;
    item.pszText = buffer;
    item.cchTextMax = kEntryChars;
    if (m_driveCombo.GetItem(&item))
        text = buffer;
    return text;
}

void CDlgNetConnect::OnConnect()
{
    CString entry = SelectedDriveText();
    if (entry.IsEmpty())
        return;
    wchar_t local[3] = {entry[0], L':', L'\0'};
    INetworkApi& net = NetworkApi();
    // The letter is already mapped, so the user has to agree before the old connection is
    // cancelled, by force and together with its stored profile entry.
    if (entry.GetLength() > 4) {
        if (AfxMessageBox(LoadText(IDS_NET_REPLACE_MAPPING), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CWaitCursor wait;
        net.CancelConnection(local, CONNECT_UPDATE_PROFILE, TRUE);
    }
    CString share;
    GetDlgItemText(IDC_NET_SHARE, share);
    share = share.Left(kShareChars);
    CString user;
    GetDlgItemText(IDC_NET_USER, user);
    const bool reconnect = IsDlgButtonChecked(IDC_NET_RECONNECT) == BST_CHECKED;
    DWORD result;
    {
        // The block ends right after the connection attempt, so the password is wiped before any
        // message box can wait for the user.
        CWipedText password(this, IDC_NET_PASSWORD);
        NETRESOURCEW resource = {};
        resource.dwType = RESOURCETYPE_DISK;
        resource.lpLocalName = local;
        resource.lpRemoteName = const_cast<LPWSTR>(share.GetString());
        CWaitCursor wait;
        result = net.AddConnection(resource, password.OrNull(), user.IsEmpty() ? nullptr : user.GetString(),
                                   reconnect ? CONNECT_UPDATE_PROFILE : 0);
    }
    // The reconnect choice is remembered only when the connection succeeded.
    if (result != NO_ERROR)
        AfxMessageBox(LoadText(IDS_NET_CONNECT_FAILED), MB_OK | MB_ICONERROR);
    else
        AfxGetApp()->WriteProfileInt(kSection, L"UpdateProfile", reconnect ? 1 : 0);
    // Needed after a failure too, because the old mapping may already have been cancelled.
    FillDriveList();
}

void CDlgNetConnect::OnDisconnect()
{
    CString entry = SelectedDriveText();
    if (entry.IsEmpty())
        return;
    // No remote name follows the letter, so there is nothing to disconnect.
    if (entry.GetLength() <= 4) {
        AfxMessageBox(LoadText(IDS_NET_NOT_CONNECTED), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString question;
    question.Format(LoadText(IDS_NET_DISCONNECT_QUERY), entry.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    int position = m_driveCombo.GetCurSel();
    {
        CWaitCursor wait;
        wchar_t local[3] = {entry[0], L':', L'\0'};
        NetworkApi().CancelConnection(local, CONNECT_UPDATE_PROFILE, TRUE);
    }
    // The freed letter stays in the list as an unused one, so the old position can be selected
    // again.
    FillDriveList();
    if (position >= 0 && position < m_driveCombo.GetCount())
        m_driveCombo.SetCurSel(position);
}

void CDlgNetConnect::OnBrowse()
{
    CNetWorkComputer browser(this);
    if (browser.DoModal() == IDOK)
        m_shareCombo.SetWindowText(browser.m_strPath);
}

void CDlgNetConnect::OnSearch()
{
    const bool global = IsDlgButtonChecked(IDC_NET_GLOBAL) == BST_CHECKED;
    // A search of the whole network needs the user's consent; refusing leaves the share box as it
    // was.
    if (global && AfxMessageBox(LoadText(IDS_NET_WHOLE_NETWORK_QUERY), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Search results replace the history entries that the box held until now.
    m_shareCombo.ResetContent();
    (new CNetSearch(nullptr))->SearchShares(this, global, &m_shareCombo);
    // Only a search that found something stores its scope and opens the list.
    if (m_shareCombo.GetCount() > 0) {
        AfxGetApp()->WriteProfileInt(kSection, L"GlobalScan", global ? 1 : 0);
        m_shareCombo.SetFocus();
        m_shareCombo.SetCurSel(0);
        m_shareCombo.ShowDropDown(TRUE);
    }
}

void CDlgNetConnect::OnCancel()
{
    // An empty list, as after a search without results, is not saved, so the stored history is not
    // overwritten with nothing. An empty share text likewise leaves the earlier default in place.
    if (m_shareCombo.GetCount() > 0)
        SaveComboHistory(&m_shareCombo, kHistory);
    CString share;
    GetDlgItemText(IDC_NET_SHARE, share);
    if (!share.IsEmpty())
        AfxGetApp()->WriteProfileString(kSection, L"DefaultUnc", share);
    CDialog::OnCancel();
}
