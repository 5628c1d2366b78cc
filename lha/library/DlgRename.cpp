/*
 * Asks for an entry's new name in a modal dialog that edits the folder part and the file part in
 * separate fields. PromptRename copies the name, time and size into the dialog's members before it
 * is shown; OnInitDialog splits the name at its last separator, and OnOK checks the fields and
 * joins them again. Names use '/' outside the dialog and '\' in its fields, so both ends convert.
 * The result travels back in m_strName, which OnSkip empties while still ending with IDOK.
 */
#include "DlgRename.h"

#include "LhaFormat.h"
#include "LhaOwnerWindow.h"
#include "LhaPrompts.h"
#include "resource.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CDlgRename, CDialog)
    ON_BN_CLICKED(IDC_SKIP, &CDlgRename::OnSkip)
END_MESSAGE_MAP()

const wchar_t CDlgRename::kFolderForbidden[] = L":*?\"<>|";
// The separators are forbidden here but not in the folder field, which may hold several levels.
const wchar_t CDlgRename::kFileForbidden[] = L"\\/:*?\"<>|";

namespace {

constexpr int kMaxName = 511;

bool IsNameSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

void ShowBalloon(HWND edit, const wchar_t* title, const wchar_t* text, INT icon)
{
    EDITBALLOONTIP tip{sizeof tip, title, text, icon};
    // The message returns FALSE when no balloon can be shown; a beep then tells the user instead.
    if (!::SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)))
        ::MessageBeep(MB_ICONWARNING);
}

}  // namespace

CDlgRename::CDlgRename(CWnd* parent) : CDialog(IDD_RENAME, parent) {}

std::wstring CDlgRename::ItemText(int id) const
{
    wchar_t buffer[kMaxName + 1] = {};
    GetDlgItemText(id, buffer, kMaxName + 1);
    return buffer;
}

// Cuts the name at its last separator: "docs/2024/a.txt" gives the folder "docs\2024" and the file
// "a.txt". "docs/2024/" has nothing after the cut, so it is taken as a folder and the file field
// is disabled.
BOOL CDlgRename::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::wstring name = m_strName.substr(0, kMaxName);
    for (wchar_t& c : name) {
        if (c == L'/')
            c = L'\\';
    }
    const std::size_t slash = name.find_last_of(L'\\');
    if (slash != std::wstring::npos) {
        HWND label = ::GetDlgItem(m_hWnd, IDC_PATH);
        const LONG_PTR style = ::GetWindowLongPtrW(label, GWL_STYLE);
        ::SetWindowLongPtrW(label, GWL_STYLE, (style & ~SS_ELLIPSISMASK) | SS_PATHELLIPSIS);
    }
    SetDlgItemText(IDC_PATH, name.c_str());
    bool focusFolder = false;
    if (slash == std::wstring::npos) {
        SetDlgItemText(IDC_NEW_FOLDER, L"");
        m_strFile = name;
        SetDlgItemText(IDC_NEW_NAME, m_strFile.c_str());
    } else {
        m_strDir = name.substr(0, slash);
        SetDlgItemText(IDC_NEW_FOLDER, m_strDir.c_str());
        if (slash + 1 == name.size()) {
            m_bFolder = true;
            ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NEW_NAME), FALSE);
            SetDlgItemText(IDC_SIZE_TEXT, L"ファイル フォルダ");
            focusFolder = true;
        } else {
            m_strFile = name.substr(slash + 1);
            SetDlgItemText(IDC_NEW_NAME, m_strFile.c_str());
        }
    }
    if (!m_bFolder) {
        CString size;
        size.Format(L"%s バイト", FormatThousands(m_nSize).c_str());
        SetDlgItemText(IDC_SIZE_TEXT, size);
    }
    SetDlgItemText(IDC_TIME, CTime(m_tTime).Format(L"%Y/%m/%d %H:%M:%S"));
    // A name that already holds such a character is not held to the rule.
    if (!m_strName.empty() && m_strName.find_first_of(kFolderForbidden) != std::wstring::npos)
        m_bCheckChars = false;
    if (focusFolder) {
        ::SetFocus(::GetDlgItem(m_hWnd, IDC_NEW_FOLDER));
        // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move
        // the focus to the first control.
        return FALSE;
    }
    return TRUE;
}

bool CDlgRename::CheckCharacters(int id, const std::wstring& text, const wchar_t* forbidden)
{
    const std::size_t at = text.find_first_of(forbidden);
    if (at == std::wstring::npos)
        return true;
    HWND edit = ::GetDlgItem(m_hWnd, id);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, at, at + 1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    std::wstring shown;
    for (const wchar_t* c = forbidden; *c; ++c) {
        if (!shown.empty())
            shown += L' ';
        shown += *c;
    }
    ShowBalloon(edit, L"名前に次の文字は使えません。", shown.c_str(), TTI_NONE);
    return false;
}

void CDlgRename::AskForName(int id)
{
    HWND edit = ::GetDlgItem(m_hWnd, id);
    ::SetFocus(edit);
    ShowBalloon(edit, L"", L"新しい名前を入力してください。", TTI_WARNING);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

// A failed check returns with the dialog still open, and m_strName changes only after the checks
// have passed. The folder "docs" and the file "b.txt" become "docs\b.txt" and then "docs/b.txt".
void CDlgRename::OnOK()
{
    std::wstring folder = ItemText(IDC_NEW_FOLDER);
    std::wstring result;
    if (folder.empty()) {
        if (m_bFolder) {
            // An emptied field gets its original text back before AskForName selects it, so that
            // the user can edit from there.
            SetDlgItemText(IDC_NEW_FOLDER, m_strDir.c_str());
            AskForName(IDC_NEW_FOLDER);
            return;
        }
        const std::wstring file = ItemText(IDC_NEW_NAME);
        if (file.empty()) {
            SetDlgItemText(IDC_NEW_NAME, m_strFile.c_str());
            AskForName(IDC_NEW_NAME);
            return;
        }
        if (m_bCheckChars && !CheckCharacters(IDC_NEW_NAME, file, kFileForbidden))
            return;
        result = file;
    } else {
        // The added separator joins the file name on, and for a folder entry it becomes the final
        // '/' that marks it as one.
        if (!IsNameSeparator(folder.back()))
            folder += L'\\';
        if (m_bCheckChars && !CheckCharacters(IDC_NEW_FOLDER, folder, kFolderForbidden))
            return;
        result = folder;
        if (!m_bFolder) {
            const std::wstring file = ItemText(IDC_NEW_NAME);
            if (file.empty()) {
                SetDlgItemText(IDC_NEW_NAME, m_strFile.c_str());
                AskForName(IDC_NEW_NAME);
                return;
            }
            if (m_bCheckChars && !CheckCharacters(IDC_NEW_NAME, file, kFileForbidden))
                return;
            result += file;
        }
    }
    for (wchar_t& c : result) {
        if (c == L'\\')
            c = L'/';
    }
    if (result.empty() || result == m_strName) {
        AskForName(m_bFolder ? IDC_NEW_FOLDER : IDC_NEW_NAME);
        return;
    }
    m_strName = result;
    EndDialog(IDOK);
}

void CDlgRename::OnSkip()
{
    m_strName.clear();
    EndDialog(IDOK);
}

// name is changed only on IDOK. It comes back empty after a skip, so a caller must test for that
// before using it; a cancelled dialog leaves it untouched.
INT_PTR PromptRename(HWND owner, std::wstring& name, __time64_t time, uint64_t size)
{
    CLhaOwnerWindow parent(owner);
    CDlgRename dialog(parent.Get());
    dialog.m_strName = name;
    dialog.m_tTime = time;
    dialog.m_nSize = size;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK)
        name = dialog.m_strName;
    return result;
}
