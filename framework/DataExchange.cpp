/*
 * Moves values between a dialog's controls and variables in the direction m_bSaveAndValidate
 * gives: true reads the controls, false fills them. The exchange functions get their windows from
 * PrepareCtrl or PrepareEditCtrl, which also note the last control. The range and length checks
 * receive only a value, so they rely on that note and must follow the exchange of the value they
 * check. Bad input shows a message and throws through Fail, so later exchanges do not run, while
 * variables already written keep their new values.
 */
#include "DataExchange.h"

#include "CException.h"
#include "CWnd.h"
#include "MessageBox.h"

#include <cmath>
#include <cwchar>

namespace {

CString TextOf(HWND control)
{
    CString text;
    int n = ::GetWindowTextLengthW(control);
    ::GetWindowTextW(control, text.GetBuffer(n + 1), n + 1);
    text.ReleaseBuffer();
    return text;
}

// Does not return, because Fail throws. The box comes first so that the focus moves to the control
// after the user has closed it.
void FailWith(CDataExchange* dx, LPCTSTR message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
}

// Whole numbers with an optional sign and blanks around; nothing else.
bool ParseSigned(const CString& text, long long& out)
{
    CString t(text);
    t.Trim();
    if (t.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    // A successful conversion leaves errno as it was, so an old ERANGE would pass for an overflow
    // here.
    errno = 0;
    out = std::wcstoll(t, &end, 10);
    // For "12a" end stops at the a, and for a lone "+" it stays at the start; both are refused.
    return errno == 0 && end && *end == 0;
}

bool ParseUnsigned(const CString& text, unsigned long long& out)
{
    CString t(text);
    t.Trim();
    // wcstoull accepts a minus and wraps the result: "-18446744073709551615" would come out as 1
    // and pass the caller's limit.
    if (t.IsEmpty() || t[0] == L'-')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    out = std::wcstoull(t, &end, 10);
    return errno == 0 && end && *end == 0;
}

// Parses in 64 bits and compares before narrowing to T, so 3000000000 for an int is refused, not
// wrapped. Because FailWith throws, value changes only after the tests pass.
template <class T>
void ExchangeSigned(CDataExchange* dx, int id, T& value, long long lo, long long hi)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseSigned(TextOf(control), parsed) || parsed < lo || parsed > hi)
            FailWith(dx, L"整数を入力してください。");
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format(L"%I64d", static_cast<long long>(value));
        ::SetWindowTextW(control, text);
    }
}

template <class T>
void ExchangeUnsigned(CDataExchange* dx, int id, T& value, unsigned long long hi)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        unsigned long long parsed = 0;
        if (!ParseUnsigned(TextOf(control), parsed) || parsed > hi)
            FailWith(dx, L"正の整数を入力してください。");
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format(L"%I64u", static_cast<unsigned long long>(value));
        ::SetWindowTextW(control, text);
    }
}

// Both limits are allowed values. The format needs two specifiers that fit T, lo first, such as %u
// for UINT.
template <class T>
void CheckRange(CDataExchange* dx, T value, T lo, T hi, LPCTSTR format)
{
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    CString message;
    message.Format(format, lo, hi);
    FailWith(dx, message);
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
        AfxThrowInvalidArgException();
    m_hWndLastControl = control;
    // Cleared so that a button after an edit does not inherit the flag; PrepareEditCtrl must set
    // it after this call.
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

// When loading, or before a control has been noted, this throws without moving the focus.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = TextOf(control);
    else
        ::SetWindowTextW(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeSigned(dx, id, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeSigned(dx, id, value, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeUnsigned(dx, id, value, UINT_MAX); }
void DDX_Text(CDataExchange* dx, int id, DWORD& value) { ExchangeUnsigned(dx, id, value, ULONG_MAX); }

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        CString text = TextOf(control);
        text.Trim();
        wchar_t* end = nullptr;
        // wcstod also reads words such as inf and gives infinity for 1e999; isfinite turns these
        // away. Blank text is refused although parsed is then 0.
        double parsed = text.IsEmpty() ? 0 : std::wcstod(text, &end);
        if (text.IsEmpty() || !end || *end != 0 || !std::isfinite(parsed))
            FailWith(dx, L"数値を入力してください。");
        value = parsed;
    } else {
        CString text;
        // Fifteen digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001.
        text.Format(L"%.15g", value);
        ::SetWindowTextW(control, text);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// WS_GROUP is tested after stepping to the next sibling, so the first button's own group flag does
// not end the loop. Loading -1 clears the whole group.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The group runs from the first button to the next control that starts a group.
    do {
        if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (dx->m_bSaveAndValidate) {
                if (::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                ::SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            // Other controls take no index: with two buttons, a label and a third button, the
            // third is 2.
            ++index;
        }
        control = ::GetWindow(control, GW_HWNDNEXT);
    } while (control && !(::GetWindowLongPtrW(control, GWL_STYLE) & WS_GROUP));
}

// CB_ERR is -1, so no selection is saved as -1, and loading -1 clears the selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

// CB_SELECTSTRING accepts an item that merely begins with value, so loading "Ab" can select "Abc",
// which the next save returns.
void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = TextOf(control);
    } else if (::SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        ::SetWindowTextW(control, value);
    }
}

// Matches the whole string, though without regard to case, so "Ab" does not select "Abc".
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = TextOf(control);
        return;
    }
    LRESULT at = ::SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(value.GetString()));
    if (at != CB_ERR)
        ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    else
        ::SetWindowTextW(control, value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT at = ::SendMessageW(control, LB_GETCURSEL, 0, 0);
        // Emptied first, so that a list without a selection gives an empty string and not the
        // former value.
        value.Empty();
        if (at != LB_ERR) {
            LRESULT n = ::SendMessageW(control, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
            ::SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(at),
                           reinterpret_cast<LPARAM>(value.GetBuffer(static_cast<int>(n) + 1)));
            value.ReleaseBuffer();
        }
    } else {
        ::SendMessageW(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    }
}

void DDX_Slider(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, TBM_GETPOS, 0, 0));
    else
        ::SendMessageW(control, TBM_SETPOS, TRUE, value);
}

// Works in either direction, but only until control has a window. After that it returns before
// PrepareCtrl, so the last control noted stays that of the preceding exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND window = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(window))
        AfxThrowInvalidArgException();
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    CheckRange(dx, value, minValue, maxValue, L"%d から %d までの整数を入力してください。");
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    CheckRange(dx, value, minValue, maxValue, L"%u から %u までの整数を入力してください。");
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue)
{
    CheckRange(dx, value, minValue, maxValue, L"%ld から %ld までの整数を入力してください。");
}

void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue)
{
    CheckRange(dx, value, minValue, maxValue, L"%lu から %lu までの整数を入力してください。");
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue)
{
    CheckRange(dx, value, minValue, maxValue, L"%g から %g までの数値を入力してください。");
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (!dx->m_bSaveAndValidate) {
        // The edit takes no more than the limit.
        if (dx->m_hWndLastControl && dx->m_bEditLastControl)
            ::SendMessageW(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    // EM_LIMITTEXT restrains typing but not text set by the program, so a long initial value is
    // still caught here.
    if (value.GetLength() > maxChars) {
        CString message;
        message.Format(L"%d 文字以内で入力してください。", maxChars);
        FailWith(dx, message);
    }
}
