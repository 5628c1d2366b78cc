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
    const BOOL changed = PropSheet_SetCurSel(m_hWnd, nullptr, index);
    KeepFocusInShownPage();
    return changed;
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

namespace {

// A page of the sheet: a dialog among its children.
bool IsPageWindow(HWND window)
{
    wchar_t cls[16] = {};
    return ::GetClassNameW(window, cls, 16) && lstrcmpW(cls, L"#32770") == 0;
}

wchar_t UpperLetter(WPARAM letter)
{
    return static_cast<wchar_t>(
        reinterpret_cast<UINT_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(letter & 0xFFFF)))));
}

// The mnemonic of a window's text: the letter after a single '&', upper-cased; 0 when none.
wchar_t MnemonicOf(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    for (const wchar_t* c = text; *c; ++c) {
        if (*c != L'&')
            continue;
        if (c[1] == L'&') {
            ++c;
            continue;
        }
        return UpperLetter(c[1]);
    }
    return 0;
}

bool TakesMnemonics(HWND window)
{
    if (!::IsWindowVisible(window) || !::IsWindowEnabled(window))
        return false;
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    const LRESULT code = ::SendMessageW(window, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC)
        return (style & SS_NOPREFIX) == 0;
    return (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) != 0 ||
           (style & 0x0F) == BS_GROUPBOX;
}

// The first shown, enabled control under parent (pages of the sheet passed over) whose
// text names the letter.
HWND FindMnemonic(HWND sheet, HWND parent, wchar_t letter)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (parent == sheet && IsPageWindow(child))
            continue;
        if (TakesMnemonics(child) && MnemonicOf(child) == letter)
            return child;
        if (::IsWindowVisible(child) && (::GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            if (HWND inner = FindMnemonic(sheet, child, letter))
                return inner;
    }
    return nullptr;
}

void FocusControl(HWND control)
{
    ::SetFocus(control);
    if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageW(control, EM_SETSEL, 0, -1);
}

// What a dialog does with a mnemonic: a label hands the focus to the control after it, a
// button takes the focus and is pressed (a check box toggles, a radio button is chosen).
void RunMnemonic(HWND control)
{
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const LRESULT code = ::SendMessageW(control, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_STATIC) || (style & 0x0F) == BS_GROUPBOX) {
        HWND dialog = ::GetParent(control);
        HWND next = ::GetNextDlgTabItem(dialog, control, FALSE);
        // A label after the last control names the first again only through a wrap.
        if (next && ::IsWindowVisible(next))
            FocusControl(next);
        return;
    }
    FocusControl(control);
    ::SendMessageW(control, BM_CLICK, 0, 0);
}

}  // namespace

void CPropertySheet::KeepFocusInShownPage()
{
    HWND page = m_hWnd ? PropSheet_GetCurrentPageHwnd(m_hWnd) : nullptr;
    if (!page)
        return;
    HWND focus = ::GetFocus();
    if (focus && focus != m_hWnd && !::IsChild(m_hWnd, focus))
        return;  // another window has the keyboard
    if (focus && focus != m_hWnd && focus != page && ::IsWindowVisible(focus) && ::IsWindowEnabled(focus))
        return;
    HWND first = ::GetNextDlgTabItem(page, nullptr, FALSE);
    if (first && ::IsChild(page, first))
        FocusControl(first);
    else
        ::SetFocus(PropSheet_GetTabControl(m_hWnd));
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    // Keys go only to the page in front: a focus left behind on a page just hidden moves in.
    KeepFocusInShownPage();
    HWND focus = ::GetFocus();
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        // A dropped list closes first; otherwise Esc is the Cancel button, in every state.
        HWND combo = focus;
        wchar_t cls[16] = {};
        if (combo && ::GetClassNameW(combo, cls, 16) && lstrcmpiW(cls, L"ComboBox") != 0)
            combo = ::GetParent(combo);
        if (!(combo && ::GetClassNameW(combo, cls, 16) && lstrcmpiW(cls, L"ComboBox") == 0 &&
              ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))) {
            ::SendMessageW(m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return TRUE;
        }
    }
    const bool alt = msg->message == WM_SYSCHAR && msg->wParam != L' ';
    const bool plain = msg->message == WM_CHAR && msg->wParam > L' ' && focus &&
                       !(::SendMessageW(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) &
                         (DLGC_WANTCHARS | DLGC_WANTMESSAGE));
    if (alt || plain) {
        // Mnemonics are looked up on the shown page and the sheet's own controls only.
        const wchar_t letter = UpperLetter(msg->wParam);
        HWND page = PropSheet_GetCurrentPageHwnd(m_hWnd);
        HWND control = page ? FindMnemonic(m_hWnd, page, letter) : nullptr;
        if (!control)
            control = FindMnemonic(m_hWnd, m_hWnd, letter);
        if (control)
            RunMnemonic(control);
        else if (alt)
            ::MessageBeep(0);
        // A letter no shown control names goes nowhere: the focus wants no characters, and
        // the system's own look-up would reach the hidden pages.
        return TRUE;
    }
    const BOOL handled = PropSheet_IsDialogMessage(m_hWnd, msg);
    // Ctrl+Tab and Ctrl+Page Down change the page under a focus that stays behind.
    KeepFocusInShownPage();
    return handled;
}
