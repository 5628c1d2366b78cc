/*
 * Fills the About box with a fixed note and a title that carries the build text of a module's
 * version resource. OnInitDialog sets the note, lets the base class transfer it, then builds the
 * title. If the version string cannot be read, the title stays without a build.
 */
#include "DlgAbout.h"

#include "SizeText.h"
#include "resource.h"

#include <vector>

CString ReadVersionString(HMODULE module, LPCWSTR name)
{
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    // A return value equal to the buffer size means the path was cut off.
    if (!length || length >= MAX_PATH)
        return CString();
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    if (!size)
        return CString();
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(path, 0, size, block.data()))
        return CString();
    CString query = CString(L"\\StringFileInfo\\041104b0\\") + name;
    LPVOID value = nullptr;
    UINT chars = 0;
    if (!::VerQueryValueW(block.data(), query, &value, &chars) || !value || !chars)
        return CString();
    // value points into block, so the text is copied out before block is freed.
    return CString(static_cast<LPCWSTR>(value));
}

CDlgAbout::CDlgAbout(CWnd* parent) : CDialog(IDD_ABOUT, parent), m_hVersionModule(AfxGetInstanceHandle()) {}

void CDlgAbout::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_ABOUT_NOTE, m_strNote);
}

BOOL CDlgAbout::OnInitDialog()
{
    // Set before the base call, whose data exchange copies it into the control.
    m_strNote = L"x64 unicode version";
    CDialog::OnInitDialog();
    CString title;
    title.LoadString(IDS_ABOUT_TITLE);
    CString build = ReadVersionString(m_hVersionModule, L"PrivateBuild");
    if (!build.IsEmpty()) {
        wchar_t suffix[20];
        FormatText20(suffix, L" (Build %s)", static_cast<LPCWSTR>(build));
        title += suffix;
    }
    SetDlgItemText(IDC_ABOUT_TITLE, title);
    return TRUE;
}
