#include "CPropertySheet.h"

#include "CWinApp.h"
#include "WindowMap.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

thread_local CPropertySheet* t_pendingSheet = nullptr;

UINT CALLBACK PageCallback(HWND, UINT message, LPPROPSHEETPAGEW page)
{
    // The page's dialog is made next: it becomes the page object's window.
    if (message == PSPCB_CREATE)
        fw::HookWindowCreate(reinterpret_cast<CWnd*>(page->lParam));
    return TRUE;
}

int CALLBACK SheetCallback(HWND window, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED && t_pendingSheet) {
        t_pendingSheet->SubclassWindow(window);
        t_pendingSheet = nullptr;
    }
    return 0;
}

// The sheet's record of a page: the page's own, with the framework's dialog procedure,
// callback and caption.
PROPSHEETPAGEW SheetPageOf(CPropertyPage* page)
{
    PROPSHEETPAGEW psp = page->m_psp;
    psp.dwSize = sizeof psp;
    psp.dwFlags |= PSP_USECALLBACK | (page->m_strCaption.IsEmpty() ? 0 : PSP_USETITLE);
    psp.hInstance = AfxGetResourceHandle();
    psp.pszTemplate = page->m_lpszTemplateName;
    psp.pfnDlgProc = &AfxDlgProc;
    psp.lParam = reinterpret_cast<LPARAM>(page);
    psp.pfnCallback = &PageCallback;
    psp.pszTitle = page->m_strCaption;
    return psp;
}

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    if (captionId)
        m_strCaption.LoadString(captionId);
}

CPropertyPage::CPropertyPage(LPCTSTR templateName, UINT captionId) : CDialog(templateName)
{
    if (captionId)
        m_strCaption.LoadString(captionId);
}

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    HWND sheet = ::GetParent(m_hWnd);
    if (changed)
        PropSheet_Changed(sheet, m_hWnd);
    else
        PropSheet_UnChanged(sheet, m_hWnd);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    switch (header->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        return TRUE;
    case PSN_KILLACTIVE:
        *result = OnKillActive() ? FALSE : TRUE;
        return TRUE;
    case PSN_APPLY:
        if (OnApply()) {
            *result = PSNRET_NOERROR;
            if (m_pSheet)
                m_pSheet->m_bApplied = TRUE;
        } else {
            *result = PSNRET_INVALID_NOCHANGEPAGE;
        }
        return TRUE;
    case PSN_RESET:
        OnReset();
        return TRUE;
    case PSN_QUERYCANCEL:
        *result = OnQueryCancel() ? FALSE : TRUE;
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT startPage) : m_pParentWnd(parent)
{
    m_strCaption.LoadString(captionId);
    m_psh.nStartPage = startPage;
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT startPage)
    : m_strCaption(caption), m_pParentWnd(parent)
{
    m_psh.nStartPage = startPage;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    m_pages.push_back(page);
    page->m_pSheet = this;
    if (m_hWnd) {
        PROPSHEETPAGEW psp = SheetPageOf(page);
        PropSheet_AddPage(m_hWnd, ::CreatePropertySheetPageW(&psp));
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    if (m_hWnd)
        PropSheet_RemovePage(m_hWnd, index, nullptr);
    m_pages.erase(m_pages.begin() + index);
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    if (!m_hWnd)
        return m_psh.nStartPage < m_pages.size() ? m_pages[m_psh.nStartPage] : nullptr;
    return static_cast<CPropertyPage*>(FromHandlePermanent(PropSheet_GetCurrentPageHwnd(m_hWnd)));
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    HWND tab = PropSheet_GetTabControl(m_hWnd);
    return tab ? TabCtrl_GetCurSel(tab) : -1;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return PropSheet_SetCurSel(m_hWnd, nullptr, index);
}

void CPropertySheet::SetTitle(LPCTSTR title, UINT style)
{
    m_strCaption = title;
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (style & PSH_PROPTITLE);
    if (m_hWnd)
        PropSheet_SetTitle(m_hWnd, style, title);
}

INT_PTR CPropertySheet::DoModal()
{
    std::vector<PROPSHEETPAGEW> pages(m_pages.size());
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        pages[i] = SheetPageOf(page);
        page->m_bFirstSetActive = TRUE;
    }
    HWND ownerWindow = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : fw::MainWindowHandle();
    while (ownerWindow && (::GetWindowLongPtrW(ownerWindow, GWL_STYLE) & WS_CHILD))
        ownerWindow = ::GetParent(ownerWindow);

    m_psh.dwSize = sizeof m_psh;
    // Apply is not offered unless the caller cleared this itself after construction.
    if (!(m_psh.dwFlags & PSH_HASHELP) && !m_applyOffered)
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK;
    m_psh.hwndParent = ownerWindow;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = static_cast<UINT>(pages.size());
    m_psh.ppsp = pages.data();
    m_psh.pfnCallback = &SheetCallback;
    if (m_psh.nStartPage >= m_psh.nPages)
        m_psh.nStartPage = 0;

    bool enableOwner = ownerWindow && ::IsWindowEnabled(ownerWindow);
    if (enableOwner)
        ::EnableWindow(ownerWindow, FALSE);
    m_bApplied = FALSE;
    m_bEndedByCode = FALSE;
    m_nModalResult = IDCANCEL;
    t_pendingSheet = this;
    auto window = reinterpret_cast<HWND>(::PropertySheetW(&m_psh));
    t_pendingSheet = nullptr;
    fw::UnhookWindowCreate();
    if (!window || window == reinterpret_cast<HWND>(-1)) {
        if (enableOwner)
            ::EnableWindow(ownerWindow, TRUE);
        return -1;
    }
    if (!m_hWnd)
        SubclassWindow(window);
    RunModalLoop(0);
    if (!m_bEndedByCode)
        m_nModalResult = m_bApplied ? IDOK : IDCANCEL;
    if (enableOwner)
        ::EnableWindow(ownerWindow, TRUE);
    if (ownerWindow && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(ownerWindow);
    if (m_hWnd)
        DestroyWindow();
    return m_nModalResult;
}

void CPropertySheet::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEndedByCode = TRUE;
    // Closing as Cancel does: the pages are left as they are.
    ::PostMessageW(m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // The sheet has closed itself once it has no current page.
    return m_hWnd && PropSheet_GetCurrentPageHwnd(m_hWnd) != nullptr;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    return PropSheet_IsDialogMessage(m_hWnd, msg);
}
