/*
 * Lets the user switch a background picture on, choose its file and set its brightness, and keeps
 * a history of the chosen paths. OnInitDialog fills the combo box from ReadPictureHistory; OnOK
 * checks the choice and passes the combo box to WritePictureHistory, which puts the new path
 * first. Both history functions get the file's place from HistoryPath, whose empty result means
 * that the data folder is unknown. The file is UTF-8 with one path a line, and reader and writer
 * must agree on that.
 */
#include "DlgSetBkImage.h"

#include "ViewerPaths.h"
#include "resource.h"

#include <shlobj.h>

#include <algorithm>
#include <string>

namespace {

// Far beyond any history the program writes.
constexpr LONGLONG kMaxHistoryBytes = 1024 * 1024;

// The history shared with the host's own background dialog: "Kelto2kW.BKI" in the
// per-user data folder, which is made when asked to.
CString HistoryPath(bool makeFolder = false)
{
    wchar_t folder[MAX_PATH] = {};
    CWnd* main = AfxGetMainWnd();
    if (FAILED(::SHGetFolderPathW(main ? main->GetSafeHwnd() : nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder)))
        return CString();
    // CreateDirectoryW makes one level at a time, so each level is created in turn. Its result is
    // ignored, since an existing folder also counts as a failure; a folder that is really missing
    // shows up when the file is opened.
    CString path = CString(folder) + L"\\Vendrel";
    if (makeFolder)
        ::CreateDirectoryW(path, nullptr);
    path += L"\\Kelto2008";
    if (makeFolder)
        ::CreateDirectoryW(path, nullptr);
    return path + L"\\Kelto2kW.BKI";
}

// The history keeps the edit text and 49 older entries.
constexpr int kBkImageOlderEntries = 49;

bool BkImageSameNameNoCase(const CString& a, const CString& b)
{
    // An ordinal comparison does not depend on the user's locale.
    return ::CompareStringOrdinal(a, a.GetLength(), b, b.GetLength(), TRUE) == CSTR_EQUAL;
}

std::string BkImageUtf8(const CString& text)
{
    std::string bytes;
    // The first call only measures. GetLength leaves out the terminator, so no zero byte gets into
    // the result; "あ" is one character here and three bytes there.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (length > 0) {
        bytes.resize(static_cast<size_t>(length));
        ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), bytes.data(), length, nullptr, nullptr);
    }
    return bytes;
}

}  // namespace

std::vector<CString> ReadPictureHistory()
{
    std::vector<CString> lines;
    CString path = HistoryPath();
    // Write sharing lets the file be read while another program has it open for writing.
    HANDLE file = path.IsEmpty() ? INVALID_HANDLE_VALUE
                                 : ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lines;
    LARGE_INTEGER size{};
    std::string bytes;
    DWORD read = 0;
    // A file over the limit is not read at all: read stays 0 and the history comes out empty.
    if (::GetFileSizeEx(file, &size) && size.QuadPart <= kMaxHistoryBytes) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        if (bytes.empty() || !::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            read = 0;
    }
    ::CloseHandle(file);
    // Cut to what really arrived; after a failed read nothing is left and the loop below does not
    // run.
    bytes.resize(read);
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        // The last line may lack its line feed.
        if (end == std::string::npos)
            end = bytes.size();
        size_t length = end - at;
        // For "ab\r\ncd" the first line feed is at 3; the carriage return is taken off, leaving
        // length 2, and the next line starts at 4.
        if (length && bytes[at + length - 1] == '\r')
            --length;
        // An empty line has length 0, for which the conversion returns 0; line then stays empty
        // and is skipped.
        int chars = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + at, static_cast<int>(length), nullptr, 0);
        CString line;
        if (chars > 0) {
            ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + at, static_cast<int>(length), line.GetBuffer(chars), chars);
            // The length is given because the conversion of a counted text adds no terminator.
            line.ReleaseBuffer(chars);
        }
        if (!line.IsEmpty())
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

BOOL WritePictureHistory(HWND combo)
{
    if (!::IsWindow(combo))
        return FALSE;
    CString edit;
    const int editLength = ::GetWindowTextLengthW(combo);
    ::GetWindowTextW(combo, edit.GetBuffer(editLength + 1), editLength + 1);
    edit.ReleaseBuffer();
    // Written as the C library's UTF-8 text mode writes: a byte-order mark, CR LF lines.
    std::string bytes = "\xEF\xBB\xBF";
    // The edit text goes first, so the latest choice heads the list at the next opening.
    if (!edit.IsEmpty())
        bytes += BkImageUtf8(edit) + "\r\n";
    // The limit counts list positions, not written lines: with 60 entries and the edit text equal
    // to the third, 48 of the first 49 are written, 49 lines in all. A CB_ERR of -1 simply skips
    // the loop.
    const int count = std::min(static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)), kBkImageOlderEntries);
    for (int i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == CB_ERR)
            break;
        CString entry;
        ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(entry.GetBuffer(static_cast<int>(length) + 1)));
        entry.ReleaseBuffer();
        // Entries are compared with the edit text only, not with each other.
        if (!entry.IsEmpty() && !BkImageSameNameNoCase(entry, edit))
            bytes += BkImageUtf8(entry) + "\r\n";
    }
    const CString path = HistoryPath(true);
    if (path.IsEmpty())
        return FALSE;
    // The list is replaced only by a complete file: a failed write keeps the old one.
    const CString fresh = path + L".new";
    HANDLE file = ::CreateFileW(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    // A short write counts as a failure, and the data is flushed before the rename, so the old
    // list gives way only to contents already handed to the disk.
    const BOOL complete = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                          written == bytes.size() && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    if (!complete || !::MoveFileExW(fresh, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(fresh);
        return FALSE;
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CDlgSetBkImage, CDialog)
    ON_BN_CLICKED(IDC_BKIMAGE_ENABLE, &CDlgSetBkImage::OnEnableClicked)
    ON_BN_CLICKED(IDC_BKIMAGE_BROWSE, &CDlgSetBkImage::OnBrowse)
END_MESSAGE_MAP()

CDlgSetBkImage::CDlgSetBkImage(CWnd* owner) : CDialog(IDD_SET_BK_IMAGE, owner) {}

BOOL CDlgSetBkImage::OnInitDialog()
{
    // The range is set and the list filled before the base call, whose data exchange then places
    // the slider and the path. The ticks and the page step of 4 divide 0 to 32 into eight parts.
    SendDlgItemMessage(IDC_BKIMAGE_BRIGHTNESS, TBM_SETRANGE, FALSE, MAKELPARAM(0, 32));
    SendDlgItemMessage(IDC_BKIMAGE_BRIGHTNESS, TBM_SETLINESIZE, 0, 1);
    SendDlgItemMessage(IDC_BKIMAGE_BRIGHTNESS, TBM_SETPAGESIZE, 0, 4);
    SendDlgItemMessage(IDC_BKIMAGE_BRIGHTNESS, TBM_SETTICFREQ, 4, 0);
    for (const CString& line : ReadPictureHistory())
        SendDlgItemMessage(IDC_BKIMAGE_PATH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(line)));
    CDialog::OnInitDialog();
    EnablePictureControls(m_bEnable);
    return TRUE;
}

void CDlgSetBkImage::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_BKIMAGE_ENABLE, m_bEnable);
    DDX_CBString(dx, IDC_BKIMAGE_PATH, m_strPath);
    DDX_Slider(dx, IDC_BKIMAGE_BRIGHTNESS, m_nBrightness);
}

void CDlgSetBkImage::EnablePictureControls(BOOL enable)
{
    for (int id : {IDC_BKIMAGE_PATH, IDC_BKIMAGE_BROWSE, IDC_BKIMAGE_BRIGHTNESS, IDC_BKIMAGE_GROUP})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

void CDlgSetBkImage::OnEnableClicked()
{
    // Read straight from the check box; the members do not change until OK.
    EnablePictureControls(IsDlgButtonChecked(IDC_BKIMAGE_ENABLE) == BST_CHECKED);
}

void CDlgSetBkImage::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                       L"ピクチャ ファイル|*.bmp;*.jpg;*.jpeg;*.gif;*.pcd;*.mag;*.cam;*.j6i||", this);
    dialog.m_ofn.lpstrTitle = L"画像ファイルの選択";
    // Cancelling the file dialog leaves the path as it was.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_BKIMAGE_PATH, dialog.GetPathName());
}

void CDlgSetBkImage::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Switched off, the path is neither checked nor added to the history.
    if (!m_bEnable) {
        EndDialog(IDOK);
        return;
    }
    if (m_strPath.IsEmpty())
        return;
    // A path can also be typed, so the file dialog's own existence check is not enough. The dialog
    // stays open for a correction.
    if (!FileExists(m_strPath)) {
        CString text;
        text.Format(L"指定されたファイル\n'%s'\nは存在しません。", static_cast<LPCWSTR>(m_strPath));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A history that cannot be written costs nothing but the history.
    WritePictureHistory(::GetDlgItem(m_hWnd, IDC_BKIMAGE_PATH));
    EndDialog(IDOK);
}
