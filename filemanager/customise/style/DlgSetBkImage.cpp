/*
 * Runs the dialog that picks the file list's background picture and its brightness. The caller
 * fills the public members before DoModal and reads them back after IDOK. In between, the controls
 * hold the current state: the check box enables the picture controls, Browse puts a chosen file
 * into the path box, and OnOK takes everything over and checks it before closing.
 */
#include "DlgSetBkImage.h"

#include "CustomiseStylePagesResource.h"
#include "FsWrappers.h"
#include "Histories.h"

namespace {

constexpr wchar_t kHistoryExtension[] = L".BKI";

BOOL ChooseImageWithFileDialog(CWnd* owner, LPCWSTR initialFolder, CString& path)
{
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOVALIDATE | OFN_FILEMUSTEXIST,
                       L"ピクチャ ファイル|*.bmp;*.jpg;*.jpeg;*.gif;*.pcd;*.mag;*.cam;*.j6i||", owner);
    dialog.m_ofn.lpstrInitialDir = initialFolder;
    dialog.m_ofn.lpstrTitle = L"画像ファイルの指定";
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return !path.IsEmpty();
}

// Shared by all instances of the dialog, so a chooser set once stays until it is replaced or reset
// with null.
CDlgSetBkImage::FileChooser g_fileChooser = ChooseImageWithFileDialog;

bool IsImagePathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetBkImage, CDialog)
    ON_BN_CLICKED(IDC_BKIMAGE_ENABLE, &CDlgSetBkImage::OnEnableClicked)
    ON_BN_CLICKED(IDC_BKIMAGE_BROWSE, &CDlgSetBkImage::OnBrowse)
END_MESSAGE_MAP()

CDlgSetBkImage::CDlgSetBkImage(CWnd* parent) : CDialog(IDD_BKIMAGE, parent) {}

void CDlgSetBkImage::SetFileChooser(FileChooser chooser)
{
    g_fileChooser = chooser ? chooser : ChooseImageWithFileDialog;
}

BOOL CDlgSetBkImage::OnInitDialog()
{
    m_slider.SubclassDlgItem(IDC_BKIMAGE_BRIGHTNESS, this);
    m_slider.SetRange(0, kBrightnessMax);
    m_slider.SetLineSize(1);
    m_slider.SetPageSize(4);
    m_slider.SetTicFreq(4);
    // The base class call below sends the members to the controls, so the brightness must be valid
    // before it. A value outside 0 to 32 becomes the middle, 16, rather than the nearest end.
    if (m_nBrightness < 0 || m_nBrightness > kBrightnessMax)
        m_nBrightness = kBrightnessMiddle;
    m_slider.SetPos(m_nBrightness);
    CDialog::OnInitDialog();
    m_pathBox.SubclassDlgItem(IDC_BKIMAGE_PATH, this);
    // The history is outside input: the loader gives up on a file it cannot read.
    LoadComboHistory(&m_pathBox, kHistoryExtension);
    m_pathBox.SendMessage(CB_SETEXTENDEDUI, TRUE);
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
    for (int id : {IDC_BKIMAGE_PATH, IDC_BKIMAGE_BRIGHTNESS, IDC_BKIMAGE_BROWSE, IDC_BKIMAGE_GROUP})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

// Asks the button itself, because m_bEnable stays at its old value until OnOK exchanges the data.
void CDlgSetBkImage::OnEnableClicked()
{
    EnablePictureControls(IsDlgButtonChecked(IDC_BKIMAGE_ENABLE) == BST_CHECKED);
}

// Scans backwards for a separator with no other separator beside it. "C:\pics\a.bmp" is cut at
// index 7 and gives "C:\pics". In "\\server" both separators are doubled, so there is no cut; a
// cut at index 0, as in "\a.bmp", leaves nothing either. Both cases fall back to the Windows
// folder.
CString CDlgSetBkImage::InitialFolder(const CString& path)
{
    int cut = -1;
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (!IsImagePathSeparator(path[i]))
            continue;
        bool doubled = (i > 0 && IsImagePathSeparator(path[i - 1])) || (i + 1 < path.GetLength() && IsImagePathSeparator(path[i + 1]));
        if (!doubled) {
            cut = i;
            break;
        }
    }
    CString folder = cut > 0 ? path.Left(cut) : CString();
    if (folder.IsEmpty()) {
        wchar_t windows[MAX_PATH] = {};
        UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
        // A result of MAX_PATH or more is the size needed, not a length written, so it must not be
        // used to read the buffer.
        folder = CString(windows, length < MAX_PATH ? static_cast<int>(length) : 0);
    }
    return folder;
}

// Starts from the text in the box, which may have been typed since the last exchange and not be in
// m_strPath yet.
void CDlgSetBkImage::OnBrowse()
{
    CString path;
    m_pathBox.GetWindowText(path);
    CString chosen;
    if (!g_fileChooser(this, InitialFolder(path), chosen))
        return;
    m_strPath = chosen;
    m_pathBox.SetWindowText(chosen);
}

// The base OnOK is not called; each path that accepts the input ends the dialog itself. With the
// box unchecked the path is not tested. Otherwise an empty or missing file keeps the dialog open,
// and the path history is saved only after the file was found.
void CDlgSetBkImage::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_bEnable) {
        EndDialog(IDOK);
        return;
    }
    if (m_strPath.IsEmpty())
        return;
    if (FsGetFileAttributes(m_strPath) == INVALID_FILE_ATTRIBUTES) {
        CString text;
        text.Format(L"指定されたファイル\n'%s'\nは存在しません。", static_cast<LPCWSTR>(m_strPath));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SaveComboHistory(&m_pathBox, kHistoryExtension);
    EndDialog(IDOK);
}
