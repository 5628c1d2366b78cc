/*
 * Turns what the user types or picks into an accepted folder. ValidateFolderInput takes the text
 * through the character check, expansion, length check, normalisation and access checks, and
 * CDlgChgFolder closes on OK only when it returns nonzero. The folder-tree window is opened
 * through one opener shared by all these dialogs and answers through OnTreeFolderChosen, which
 * writes to the combo. The combo's text is therefore the current input, and m_strFolder is
 * refreshed from it when needed. CDlgGetPathName reuses the controls but accepts the text
 * unchecked.
 */
#include "DlgChgFolder.h"

#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FolderBrowser.h"
#include "FolderCreation.h"
#include "CurrentFolderTree.h"
#include "ErrorBoxes.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "PathNames.h"
#include "VolumeInfo.h"

#include <shlwapi.h>
#include <commctrl.h>

#include <string>

namespace {

// Posted by OnInitDialog, so that the tree opens only after initialisation has returned.
constexpr UINT kOpenTreeNow = WM_USER + 1;
// The folder history shared with the file list's recent folders.
constexpr wchar_t kFolderHistory[] = L".HIP";

// A local static is built on first use, so an opener can be installed even during the start-up of
// other static objects.
CDlgChgFolder::TreeWindowOpener& TreeOpener()
{
    static CDlgChgFolder::TreeWindowOpener opener;
    return opener;
}

int FolderInputSetting(LPCWSTR entry, int fallback)
{
    return FileOpsHost().GetProfileInt(L"Parameter", entry, fallback);
}

// The last separator that is not one of a doubled pair (as at the start of a UNC path).
int LastSingleSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (path[i] != L'\\' && path[i] != L'/')
            continue;
        const bool doubledBefore = i > 0 && (path[i - 1] == L'\\' || path[i - 1] == L'/');
        const bool doubledAfter = i + 1 < path.GetLength() && (path[i + 1] == L'\\' || path[i + 1] == L'/');
        if (!doubledBefore && !doubledAfter)
            return i;
    }
    return -1;
}

// The buffer starts zero-filled, so the result is empty when nothing is written to it.
CString Normalized(LPCWSTR text)
{
    std::wstring buffer(kLongestPathChars + 1, L'\0');
    NormalizeUserPath(text, buffer.data(), static_cast<DWORD>(buffer.size()));
    return buffer.c_str();
}

// The full path's length when its long form is more than the system takes, else 0.
int OverlongPathChars(const CString& path)
{
    CString longForm;
    // Without a long form, the path's own length decides. A length of exactly kLongestPathChars
    // still passes.
    if (!MakeLongPath(path, longForm))
        return path.GetLength() > kLongestPathChars ? path.GetLength() : 0;
    if (longForm.GetLength() <= kLongestPathChars)
        return 0;
    const std::wstring full = FullPathWithoutLimit(path);
    return full.empty() ? path.GetLength() : static_cast<int>(full.size());
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgChgFolder, CDialog)

BEGIN_MESSAGE_MAP(CDlgChgFolder, CDialog)
    ON_BN_CLICKED(IDC_FO_BROWSE, &CDlgChgFolder::OnBrowse)
    ON_MESSAGE(kOpenTreeNow, &CDlgChgFolder::OnOpenTreeNow)
END_MESSAGE_MAP()

CDlgChgFolder::CDlgChgFolder(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_bSkipInput(FolderInputSetting(L"SkipInputPath", 0))
{
}

CDlgChgFolder::~CDlgChgFolder() = default;

CDlgChgFolder::TreeWindowOpener CDlgChgFolder::SetTreeWindowOpener(TreeWindowOpener opener)
{
    // The previous opener is returned so that a caller can put it back later.
    TreeWindowOpener previous = TreeOpener();
    TreeOpener() = std::move(opener);
    return previous;
}

void CDlgChgFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_FO_FOLDER_COMBO, m_strFolder);
}

BOOL CDlgChgFolder::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_FO_FOLDER_COMBO);
    LoadComboHistory(combo, kFolderHistory);
    ::SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    if (FolderInputSetting(L"AutoComplete", 1)) {
        COMBOBOXINFO info{sizeof info};
        if (::GetComboBoxInfo(combo, &info) && info.hwndItem)
            ::SHAutoComplete(info.hwndItem, 0x40000039);
    }
    m_combo.AttachCombo(IDC_FO_FOLDER_COMBO, this, CFileNameEdit::kPath);
    if (m_bSkipInput) {
        PostMessage(kOpenTreeNow);
        // FALSE tells the dialog manager not to set the focus; OpenTreeWindow gives it to the
        // tree, or to the combo when no tree opens.
        return FALSE;
    }
    return TRUE;
}

LRESULT CDlgChgFolder::OnOpenTreeNow(WPARAM, LPARAM)
{
    // MFC shows a modal dialog once its message queue runs idle, so the posted message can arrive
    // first. Pending messages are dispatched and the dialog is shown here, so that the tree does
    // not open over an invisible owner.
    if (!IsWindowVisible()) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        CenterWindow();
        ShowWindow(SW_SHOW);
    }
    CString start = m_strFolder;
    if (start.IsEmpty())
        start = ProcessCurrentFolder();
    OpenTreeWindow(start);
    return 1;
}

void CDlgChgFolder::OpenTreeWindow(LPCWSTR folder)
{
    // One tree per dialog. The IsWindow test lets a new one open when the old window is gone but
    // its handle is still stored.
    if (m_hTreeWnd && ::IsWindow(m_hTreeWnd))
        return;
    m_hTreeWnd = TreeOpener() ? TreeOpener()(this, folder) : nullptr;
    if (m_hTreeWnd)
        ::SetFocus(m_hTreeWnd);
    else
        GetDlgItem(IDC_FO_FOLDER_COMBO)->SetFocus();
}

void CDlgChgFolder::OnTreeFolderChosen(CWnd* owner, LPCWSTR folder)
{
    // The cast gives null for a null owner or a window of another class, and a dialog already
    // closed has no handle; the choice is then dropped.
    auto* dialog = DYNAMIC_DOWNCAST(CDlgChgFolder, owner);
    if (!dialog || !dialog->GetSafeHwnd())
        return;
    dialog->SetDlgItemText(IDC_FO_FOLDER_COMBO, folder ? folder : L"");
    dialog->m_hTreeWnd = nullptr;
}

// For C:\Data\Rep the search is C:\Data\Rep* and the kept part C:\Data\, so a folder Reports gives
// C:\Data\Reports, while a matching file is passed over. A path ending in a separator matches the
// first subfolder, and in that search "." and ".." turn up and must be skipped. The path is
// unchanged on FALSE.
BOOL CDlgChgFolder::CompleteFolderName(CString& path)
{
    const int separator = LastSingleSeparator(path);
    if (separator < 0)
        return FALSE;
    const CString kept = path.Left(separator + 1);
    CString pattern;
    pattern.Format(L"%s*", static_cast<LPCWSTR>(path));
    WIN32_FIND_DATAW found{};
    HANDLE search = FsFindFirstFile(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL completed = FALSE;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(found.cFileName, L".") != 0 &&
            wcscmp(found.cFileName, L"..") != 0) {
            path = kept + found.cFileName;
            completed = TRUE;
        }
    } while (!completed && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return completed;
}

void CDlgChgFolder::OnBrowse()
{
    GetDlgItemText(IDC_FO_FOLDER_COMBO, m_strFolder);
    if (!m_strFolder.IsEmpty()) {
        CString path = Normalized(m_strFolder);
        // The browser should start at a folder that exists: the typed one, else its completion,
        // else the part before the last separator. C:\Data\Xyz with no match starts at C:\Data.
        if (IsFolderAccessible(path, TRUE) != 1 && !CompleteFolderName(path)) {
            const int separator = LastSingleSeparator(path);
            if (separator >= 0)
                path = path.Left(separator);
        }
        m_strFolder = path;
    }
    // m_strFolder is both the starting folder and the result; the combo changes only when a folder
    // was chosen.
    if (BrowseForFolder(m_hWnd, m_strFolder, L"フォルダを選択してください。")) {
        SetDlgItemText(IDC_FO_FOLDER_COMBO, m_strFolder);
        SendDlgItemMessage(IDC_FO_FOLDER_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    }
}

BOOL CDlgChgFolder::CheckPathChars(const CString& text)
{
    // The colon and the slashes are not in this set because paths need them.
    static const wchar_t kRefused[] = L"*?\"<>|";
    const int at = text.FindOneOf(kRefused);
    if (at < 0)
        return TRUE;
    SendDlgItemMessage(IDC_FO_FOLDER_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(at, at + 1));
    COMBOBOXINFO info{sizeof info};
    if (::GetComboBoxInfo(::GetDlgItem(m_hWnd, IDC_FO_FOLDER_COMBO), &info) && info.hwndItem) {
        EDITBALLOONTIP tip{sizeof tip};
        tip.pszTitle = L"パス名には次の文字は使えません。";
        tip.pszText = L"* ? \" < > |";
        tip.ttiIcon = TTI_NONE;
        ::SendMessageW(info.hwndItem, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
    }
    ::MessageBeep(MB_OK);
    return FALSE;
}

CString CDlgChgFolder::ExpandInputText(const CString& typed)
{
    CString path = typed;
    if (path.Find(L'%') >= 0) {
        // The first call returns the size needed, including the terminating null. A length of 1 is
        // thus an empty result, and in that case or on failure the typed text stays.
        const DWORD needed = ::ExpandEnvironmentStringsW(typed, nullptr, 0);
        std::wstring expanded(needed, L'\0');
        const DWORD length = needed ? ::ExpandEnvironmentStringsW(typed, expanded.data(), needed) : 0;
        if (length > 1 && length <= needed && expanded[0])
            path = expanded.c_str();
    }
    if (path.GetLength() > 5 && _wcsnicmp(path, L"file:", 5) == 0) {
        std::wstring local(kLongestPathChars + 1, L'\0');
        DWORD size = static_cast<DWORD>(local.size());
        if (SUCCEEDED(::PathCreateFromUrlW(path, local.data(), &size, 0)) && local[0])
            path = local.c_str();
    }
    return path;
}

CString CDlgChgFolder::ExpandInputPath(const CString& typed)
{
    return Normalized(ExpandInputText(typed));
}

int CDlgChgFolder::ValidateFolderInput()
{
    UpdateData(TRUE);
    if (!CheckPathChars(m_strFolder))
        return 0;
    if (m_strFolder.IsEmpty()) {
        std::wstring current;
        // Repeats until the current folder is known or the user declines to retry.
        while ((current = ProcessCurrentFolder()).empty())
            if (ShowLastErrorRetryBox(this, L"エラー", L"カレントディレクトリの取得に失敗しました。") != IDRETRY)
                return 0;
        m_strFolder = current.c_str();
        // A setting of 0 selects the tree window, other values the shell's browser, and holding
        // Shift swaps the two. Empty input returns 0 either way, so the dialog stays open for the
        // choice.
        BOOL tree = FolderInputSetting(L"RefTreeType", 0) == 0;
        if (::GetKeyState(VK_SHIFT) < 0)
            tree = !tree;
        if (tree) {
            OpenTreeWindow(m_strFolder);
        } else {
            SetDlgItemText(IDC_FO_FOLDER_COMBO, m_strFolder);
            OnBrowse();
        }
        return 0;
    }
    const CString expanded = ExpandInputText(m_strFolder);
    // Must come before Normalized, whose buffer holds no more than kLongestPathChars characters
    // and the null.
    if (const int chars = OverlongPathChars(expanded)) {
        CString tooLong;
        tooLong.Format(L"指定されたパスは長すぎます。\n\n'%s…' (%d 文字)\n\nシステムが扱えるパス名の長さ (%d 文字) を超えています。",
                       static_cast<LPCWSTR>(expanded.Left(64)), chars, kLongestPathChars);
        AfxMessageBox(tooLong, MB_ICONHAND);
        return 0;
    }
    CString path = Normalized(expanded);
    CString notFound;
    if (path.IsEmpty()) {
        notFound.Format(IDS_PATH_NOT_FOUND, static_cast<LPCWSTR>(m_strFolder));
        AfxMessageBox(notFound, MB_ICONHAND);
        return 0;
    }
    // CDialog::OnOK runs UpdateData again and reloads m_strFolder from the combo, so the combo has
    // to hold the normalised path too.
    if (path != m_strFolder)
        SetDlgItemText(IDC_FO_FOLDER_COMBO, path);
    if (!CheckVolumeReady(path, TRUE))
        return 0;
    switch (IsFolderAccessible(path, FALSE)) {
    case 1:
        break;
    // Moves the input up to the parent folder and keeps the dialog open for another try.
    case -1: {
        CString parent;
        GetParentPath(path, parent);
        m_strFolder = parent;
        SetDlgItemText(IDC_FO_FOLDER_COMBO, parent);
        return 0;
    }
    default:
        // A root cannot be created, so it ends with 0 here, with a message if the connection
        // attempt fails as well. For other paths the connection result is not decisive: creating
        // the folder is tried next, and its failure keeps the dialog open.
        if (!EnsureNetworkConnection(path) && IsRootPath(path)) {
            notFound.Format(IDS_PATH_NOT_FOUND, static_cast<LPCWSTR>(path));
            AfxMessageBox(notFound, MB_ICONHAND);
            return 0;
        }
        if (IsRootPath(path) || !CreateFolderWithOptions(this, path))
            return 0;
        break;
    }
    m_strFolder = path;
    // Reached only by accepted folders, so rejected input does not enter the history.
    PushPathHistory(path, kFolderHistory);
    return 1;
}

void CDlgChgFolder::OnOK()
{
    if (ValidateFolderInput())
        CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgGetPathName, CDlgChgFolder)
    ON_BN_CLICKED(IDC_FO_TREE_BUTTON, &CDlgGetPathName::OnTreeButton)
END_MESSAGE_MAP()

CDlgGetPathName::CDlgGetPathName(CWnd* parent) : CDlgChgFolder(IDD_GET_PATH_NAME, parent) {}

// Bypasses ValidateFolderInput, so m_strFolder may come back empty or name a folder that does not
// exist, and the history is not updated.
void CDlgGetPathName::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDlgGetPathName::OnTreeButton()
{
    UpdateData(TRUE);
    CString folder = m_strFolder;
    if (!folder.IsEmpty()) {
        const CString normalized = Normalized(folder);
        // The normalised form replaces the text only if it can be opened; otherwise the tree gets
        // the text as typed. Empty input starts at the current folder.
        if (IsFolderAccessible(normalized, TRUE) == 1)
            folder = normalized;
    } else {
        folder = ProcessCurrentFolder().c_str();
    }
    if (!folder.IsEmpty())
        OpenTreeWindow(folder);
}
