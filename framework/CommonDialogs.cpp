/*
 * Puts the system's file, colour and font choosers behind modal dialog classes. Each constructor
 * fills the Windows structure of its dialog, DoModal adds the owner window and makes the system
 * call, and the accessors read what the system wrote back. The structures hold pointers into
 * members of the same object (file buffer, filter, extension, font), so those members must stay in
 * place during the call. The colour dialogs share one table of custom colours.
 */
#include "CommonDialogs.h"

#include "CDC.h"
#include "ModuleState.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent, DWORD size, BOOL vistaStyle)
    : m_bOpenFileDialog(openFileDialog), m_strDefaultExtension(defaultExtension)
{
    m_pParentWnd = parent;
    // Several files come back as one long list, so that case gets 32768 characters against 520 for
    // a single path (MAX_PATH is 260). The size follows the constructor's flags; setting
    // OFN_ALLOWMULTISELECT in m_ofn later does not enlarge it.
    m_fileBuffer.assign(flags & OFN_ALLOWMULTISELECT ? 32768 : MAX_PATH * 2, L'\0');
    // A name too long for the buffer is cut, and the terminating zero is kept.
    if (fileName)
        lstrcpynW(m_fileBuffer.data(), fileName, static_cast<int>(m_fileBuffer.size()));
    // The system wants zeros where the filter has bars.
    m_strFilter = filter;
    // "Text|*.txt||" becomes two strings followed by the empty one that ends the list.
    m_strFilter.Replace(L'|', L'\0');

    m_ofn.lStructSize = size ? size : sizeof m_ofn;
    // OFN_EXPLORER makes a multiple choice come back separated by zeros, the layout
    // GetNextPathName reads.
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrDefExt = m_strDefaultExtension.IsEmpty() ? nullptr : m_strDefaultExtension.GetString();
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = PreModal();
    // Replaces any buffer a caller put in m_ofn, because the path methods read only m_fileBuffer.
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // A failed call also ends as IDCANCEL; CommDlgExtendedError gives 0 for a real cancel.
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT))
        return m_fileBuffer.data();
    POSITION pos = GetStartPosition();
    return pos ? GetNextPathName(pos) : CString();
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    // A dot in first place does not count: ".profile" stays whole, while "a.tar.gz" gives "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind(L'\\');
    return slash >= 0 ? path.Left(slash) : CString();
}

POSITION CFileDialog::GetStartPosition() const
{
    return m_fileBuffer[0] ? reinterpret_cast<POSITION>(const_cast<wchar_t*>(m_fileBuffer.data())) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& position) const
{
    const wchar_t* first = m_fileBuffer.data();
    auto* at = reinterpret_cast<const wchar_t*>(position);
    if (!at) {
        return {};
    }
    // One file: the buffer holds its path. Several: the folder, then each name.
    const wchar_t* second = first + wcslen(first) + 1;
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !*second) {
        position = nullptr;
        return first;
    }
    // With C:\a, x.txt and y.txt in the buffer, the first call returns C:\a\x.txt and moves to
    // y.txt; the second returns C:\a\y.txt and, meeting the empty string, sets the position to
    // null.
    const wchar_t* name = at == first ? second : at;
    const wchar_t* next = name + wcslen(name) + 1;
    position = *next ? reinterpret_cast<POSITION>(const_cast<wchar_t*>(next)) : nullptr;
    CString folder(first);
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        folder += L'\\';
    return folder + name;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
{
    m_pParentWnd = parent;
    m_cc.lStructSize = sizeof m_cc;
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    static COLORREF colours[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    };
    return colours;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = PreModal();
    return ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC* printer, CWnd* parent)
{
    m_pParentWnd = parent;
    m_cf.lStructSize = sizeof m_cf;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
    // Without CF_INITTOLOGFONTSTRUCT the system would ignore the font passed in.
    if (initial) {
        m_lf = *initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (printer) {
        m_cf.hDC = printer->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = PreModal();
    m_cf.lpLogFont = &m_lf;
    return ::ChooseFontW(&m_cf) ? IDOK : IDCANCEL;
}
