/*
 * Each entry of the folder travels twice: out to a temporary folder under its number, then back
 * under its own name. OK runs Rewrite, which picks a free temporary folder, writes the list of
 * numbers and names, and makes both passes over m_arrNames. The index in m_arrNames ties the
 * passes together, so the array must not be reordered or shortened in between. A name emptied by
 * the first pass tells the second to leave that entry alone.
 */
#include "DlgSortWrite.h"

#include "FileToolsResource.h"
#include "FolderCreation.h"
#include "PathForms.h"

#include <string>
#include <vector>

namespace {

constexpr wchar_t kSortWriteWarning[] =
    L"この操作を行うと、カレントディレクトリの全てのファイル及びディレクトリがテンポラリディレクトリに移動され、"
    L"再度書き戻されますのでファイル数によっては相当時間がかかる場合があります。\r\n"
    L"カレントディレクトリに他のソフトでオープンされたファイル等があると書き込みに失敗しますので注意してください。\r\n"
    L"\r\n"
    L"書き込みに失敗するとファイルが失われる可能性もありますので、使用する場合は各自の責任で十分に注意して実行してください。\r\n"
    L"\r\n"
    L"問題がなければ「OK」ボタンを押してください。書き込みを開始します。";

// Asks for the file system name alone; a folder without a root or a volume that does not answer
// gives an empty string.
CString SortWriteSystemQuery(LPCWSTR folder)
{
    CString root;
    GetRootPath(root, folder);
    wchar_t name[MAX_PATH + 1] = {};
    if (root.IsEmpty() ||
        !::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return CString();
    return name;
}

// One pointer shared by the whole program, not one for each dialog. It starts at the system query
// and SetFileSystemQuery never stores null in it, so FileSystemOf can call it unchecked.
CDlgSortWrite::FileSystemQuery g_sortWriteFileSystemQuery = SortWriteSystemQuery;

// Paths past the system's 260 characters in their long form.
CString SortWriteCallPath(const CString& path)
{
    CString longPath;
    if (NeedsLongPath(path) && MakeLongPath(path, longPath))
        return longPath;
    return path;
}

// An empty name gives the folder with its closing backslash, which Rewrite uses as the stem of the
// temporary folder's path.
CString SortWriteJoin(const CString& folder, LPCWSTR name)
{
    CString path(folder);
    AddTrailingBackslash(path);
    return path + name;
}

// Index 12 becomes "00000012". Both passes build the path here, so an entry is found again from
// its index alone.
CString SortWriteNumbered(const CString& folder, INT_PTR index)
{
    CString number;
    number.Format(L"%08d", static_cast<int>(index));
    return SortWriteJoin(folder, number);
}

// The list of the entries that are in the temporary folder, as UTF-8 lines.
bool WriteSortWriteList(const CString& temp, const std::vector<INT_PTR>& indices, const CStringArray& names)
{
    std::string text;
    for (INT_PTR i : indices) {
        CString line;
        line.Format(L"%08d\t%s\r\n", static_cast<int>(i), static_cast<LPCWSTR>(names[i]));
        // The first call measures and the second fills. GetLength leaves out the terminating null,
        // so no null bytes end up between the lines.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, line, line.GetLength(), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, line, line.GetLength(), bytes.data(), size, nullptr, nullptr);
        text += bytes;
    }
    // CREATE_ALWAYS lets the later list of stranded entries replace the full list written before
    // the first move.
    HANDLE file = ::CreateFileW(SortWriteCallPath(SortWriteJoin(temp, CDlgSortWrite::kListName)), GENERIC_WRITE, 0,
                                nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                       written == text.size();
    // The handle is closed first in the expression, so it is closed after a failed write too.
    return ::CloseHandle(file) && whole;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSortWrite, CDialog)
END_MESSAGE_MAP()

CDlgSortWrite::CDlgSortWrite(CWnd* parent) : CDialog(IDD_SORT_WRITE, parent) {}

CString CDlgSortWrite::FileSystemOf(LPCWSTR folder)
{
    return g_sortWriteFileSystemQuery(folder);
}

CDlgSortWrite::FileSystemQuery CDlgSortWrite::SetFileSystemQuery(FileSystemQuery query)
{
    FileSystemQuery previous = g_sortWriteFileSystemQuery;
    // Null brings the system query back; the returned previous query lets a caller restore what
    // was set before.
    g_sortWriteFileSystemQuery = query ? query : SortWriteSystemQuery;
    return previous;
}

BOOL CDlgSortWrite::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_FT_SW_PROGRESS, this);
    SetDlgItemText(IDC_FT_SW_WARNING, kSortWriteWarning);
    // The warning is read, not selected: the focus starts on "OK".
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE keeps the dialog manager from moving the focus to its own default control.
    return FALSE;
}

void CDlgSortWrite::OnOK()
{
    Rewrite();
    EndDialog(IDOK);
}

CString CDlgSortWrite::TemporaryRoot()
{
    CString root;
    return GetRootPath(root, m_strFolder);
}

BOOL CDlgSortWrite::MoveEntry(LPCWSTR from, LPCWSTR to)
{
    return ::MoveFileW(SortWriteCallPath(from), SortWriteCallPath(to));
}

void CDlgSortWrite::ReportStranded(const CString& text)
{
    AfxShowMessageBox(GetSafeHwnd(), text, L"ソートの書き込み", MB_OK | MB_ICONERROR);
}

void CDlgSortWrite::ShowCurrent(LPCWSTR path)
{
    // Rewrite can run without a window, and then there is no field to fill.
    if (m_hWnd)
        SetDlgItemText(IDC_FT_SW_CURRENT, path);
}

BOOL CDlgSortWrite::Rewrite()
{
    const INT_PTR count = m_arrNames.GetSize();
    const bool shown = m_hWnd != nullptr;
    if (shown) {
        if (!m_progress.GetSafeHwnd())
            m_progress.SubclassDlgItem(IDC_FT_SW_PROGRESS, this);
        // Both passes share one bar: with 5 entries the range is 0 to 10, the way out ends at 5
        // and the way back runs from 6 to 10.
        m_progress.SetRange32(0, static_cast<int>(2 * count));
        m_progress.SetPos(0);
        GetDlgItem(IDOK)->EnableWindow(FALSE);
        GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    }
    CWaitCursor wait;
    auto enableAgain = [&] {
        if (shown) {
            GetDlgItem(IDOK)->EnableWindow(TRUE);
            GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
        }
    };

    // The first free number; a name taken by a file moves on as a folder does.
    m_strTempFolder.Empty();
    const CString root = TemporaryRoot();
    CString temp;
    for (int k = 0; k < 100000; ++k) {
        CString candidate;
        candidate.Format(L"%s%s%03d", static_cast<LPCWSTR>(SortWriteJoin(root, L"")), kTempPrefix, k);
        // A failed attribute query is taken as a free name. If "$KZQ99$.000" exists, "$KZQ99$.001"
        // is tried next; when no number is free, temp stays empty and nothing is moved.
        if (::GetFileAttributesW(SortWriteCallPath(candidate)) == INVALID_FILE_ATTRIBUTES) {
            temp = candidate;
            break;
        }
    }
    if (temp.IsEmpty() || !CreateFolderTree(temp)) {
        enableAgain();
        return FALSE;
    }
    // Set after the folder has been created, so a failed attempt leaves the member empty.
    m_strTempFolder = temp;

    std::vector<INT_PTR> all;
    for (INT_PTR i = 0; i < count; ++i)
        if (!m_arrNames[i].IsEmpty())
            all.push_back(i);
    // Written before the first move, so that the names belonging to the numbers are on disk while
    // the entries are away.
    WriteSortWriteList(temp, all, m_arrNames);

    for (INT_PTR i = 0; i < count; ++i) {
        if (!m_arrNames[i].IsEmpty()) {
            const CString source = SortWriteJoin(m_strFolder, m_arrNames[i]);
            ShowCurrent(source);
            // An entry that would not move is still in its folder under its own name. Emptying its
            // slot, rather than removing it, keeps the numbers of the later entries valid.
            if (!MoveEntry(source, SortWriteNumbered(temp, i)))
                m_arrNames[i].Empty();
        }
        if (shown)
            m_progress.SetPos(static_cast<int>(i + 1));
    }

    std::vector<INT_PTR> stranded;
    // Ascending index is what produces the new order: each move back adds one entry to the folder
    // after the ones before it in the list.
    for (INT_PTR i = 0; i < count; ++i) {
        if (!m_arrNames[i].IsEmpty()) {
            const CString target = SortWriteJoin(m_strFolder, m_arrNames[i]);
            ShowCurrent(target);
            if (!MoveEntry(SortWriteNumbered(temp, i), target))
                stranded.push_back(i);
        }
        if (shown)
            m_progress.SetPos(static_cast<int>(count + i + 1));
    }

    // The list file goes first, because RemoveDirectoryW removes only an empty folder.
    if (stranded.empty()) {
        ::DeleteFileW(SortWriteCallPath(SortWriteJoin(temp, kListName)));
        ::RemoveDirectoryW(SortWriteCallPath(temp));
    } else {
        // What is left in the temporary folder stays listed there, so that it can be named
        // back by hand.
        WriteSortWriteList(temp, stranded, m_arrNames);
        CString text = L"次のオブジェクトを元に戻せませんでした。一時フォルダに番号の名前で残っています。\n";
        text += temp + L"\n";
        for (size_t j = 0; j < stranded.size(); ++j) {
            CString line;
            line.Format(L"\n%s → %08d", static_cast<LPCWSTR>(m_arrNames[stranded[j]]), static_cast<int>(stranded[j]));
            text += line;
        }
        ReportStranded(text);
    }
    enableAgain();
    return stranded.empty();
}
