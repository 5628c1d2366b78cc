#include "DlgSetBkImage.h"

#include "resource.h"

#include <shlobj.h>

#include <string>

namespace {

// Far beyond any history the program writes.
constexpr LONGLONG kMaxHistoryBytes = 1024 * 1024;

CString HistoryPath()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder)))
        return CString();
    return CString(folder) + L"\\Vendrel\\Kelto2008\\Kelto2kW.BKI";
}

}  // namespace

std::vector<CString> ReadPictureHistory()
{
    std::vector<CString> lines;
    CString path = HistoryPath();
    HANDLE file = path.IsEmpty() ? INVALID_HANDLE_VALUE
                                 : ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lines;
    LARGE_INTEGER size{};
    std::string bytes;
    DWORD read = 0;
    if (::GetFileSizeEx(file, &size) && size.QuadPart <= kMaxHistoryBytes) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        if (bytes.empty() || !::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            read = 0;
    }
    ::CloseHandle(file);
    bytes.resize(read);
    size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        size_t length = end - at;
        if (length && bytes[at + length - 1] == '\r')
            --length;
        int chars = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + at, static_cast<int>(length), nullptr, 0);
        CString line;
        if (chars > 0) {
            ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + at, static_cast<int>(length), line.GetBuffer(chars), chars);
            line.ReleaseBuffer(chars);
        }
        if (!line.IsEmpty())
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

BEGIN_MESSAGE_MAP(CDlgSetBkImage, CDialog)
    ON_BN_CLICKED(IDC_BKIMAGE_ENABLE, &CDlgSetBkImage::OnEnableClicked)
    ON_BN_CLICKED(IDC_BKIMAGE_BROWSE, &CDlgSetBkImage::OnBrowse)
END_MESSAGE_MAP()

CDlgSetBkImage::CDlgSetBkImage(CWnd* owner) : CDialog(IDD_SET_BK_IMAGE, owner) {}

BOOL CDlgSetBkImage::OnInitDialog()
{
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
    EnablePictureControls(IsDlgButtonChecked(IDC_BKIMAGE_ENABLE) == BST_CHECKED);
}

void CDlgSetBkImage::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       L"ピクチャ ファイル|*.bmp;*.jpg;*.jpeg;*.gif;*.png|すべてのファイル(*.*)|*.*||", this);
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_BKIMAGE_PATH, dialog.GetPathName());
}
