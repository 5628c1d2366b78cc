/*
 * Runs the system print dialog and answers questions about the printer chosen in it, all from the
 * one PRINTDLGW structure m_pd. DoModal fills that structure, and the getters read the names block
 * and device mode it refers to, so before a successful run they give empty texts and one copy.
 * CreatePrinterDC combines those names and settings into a new device context. The two memory
 * blocks stay with the object between runs and are freed with it.
 */
#include "CPrintDialog.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
{
    m_pParentWnd = parent;
    m_pd.lStructSize = sizeof m_pd;
    m_pd.nCopies = 1;
    // The two modes exclude each other: setup only drops PD_RETURNDC even if the caller passed it,
    // while a print dialog gets it added, so GetPrinterDC has something to return.
    m_pd.Flags = printSetupOnly ? (flags | PD_PRINTSETUP) & ~PD_RETURNDC : flags | PD_RETURNDC;
}

CPrintDialog::~CPrintDialog()
{
    // Only the two global blocks are freed here; the DC is left alone because it belongs to the
    // caller.
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = PreModal();
    // A DC of an earlier run belongs to whoever took it.
    m_pd.hDC = nullptr;
    m_dwError = 0;
    if (::PrintDlgW(&m_pd))
        return IDOK;
    // Read at once, since it reports on the latest common dialog call.
    m_dwError = ::CommDlgExtendedError();
    return IDCANCEL;
}

// The member pointer picks which of the offsets in DEVNAMES to follow, so the three name getters
// share one locked, bounded read.
CString CPrintDialog::DevNamesText(WORD DEVNAMES::*offset) const
{
    CString text;
    if (!m_pd.hDevNames)
        return text;
    const SIZE_T size = ::GlobalSize(m_pd.hDevNames);
    const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    if (!names)
        return text;
    const SIZE_T chars = size / sizeof(wchar_t);
    const WORD start = names->*offset;
    // Bytes are turned into characters first: a block of 200 bytes holds 100, so an offset of 100
    // gives an empty text, and one of 90 reads at most 10 characters even without a terminating
    // null.
    if (size >= sizeof(DEVNAMES) && start < chars) {
        // The block's texts are offsets in characters from its start; stay inside it.
        const wchar_t* base = reinterpret_cast<const wchar_t*>(names);
        SIZE_T length = 0;
        while (start + length < chars && base[start + length])
            ++length;
        text = CString(base + start, static_cast<int>(length));
    }
    ::GlobalUnlock(m_pd.hDevNames);
    return text;
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesText(&DEVNAMES::wDeviceOffset);
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesText(&DEVNAMES::wDriverOffset);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesText(&DEVNAMES::wOutputOffset);
}

int CPrintDialog::GetCopies() const
{
    if (m_pd.hDevMode) {
        if (const auto* mode = static_cast<const DEVMODEW*>(::GlobalLock(m_pd.hDevMode))) {
            // With PD_USEDEVMODECOPIES the count may sit in the device mode while nCopies stays 1:
            // dmCopies of 3 marked by DM_COPIES gives 3. Without that mark the field is not
            // meaningful and nCopies counts.
            const int copies = (mode->dmFields & DM_COPIES) ? mode->dmCopies : m_pd.nCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return copies;
        }
    }
    return m_pd.nCopies;
}

HDC CPrintDialog::CreatePrinterDC()
{
    const CString driver = GetDriverName(), device = GetDeviceName();
    if (device.IsEmpty())
        return nullptr;
    // The lock is held across CreateDCW, which reads the settings through this pointer; a null
    // mode means the driver's defaults.
    const DEVMODEW* mode = m_pd.hDevMode ? static_cast<const DEVMODEW*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    HDC dc = ::CreateDCW(driver.IsEmpty() ? nullptr : static_cast<LPCWSTR>(driver), device, nullptr, mode);
    if (mode)
        ::GlobalUnlock(m_pd.hDevMode);
    return dc;
}
