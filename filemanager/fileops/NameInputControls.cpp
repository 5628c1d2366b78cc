/*
 * Input controls for file names, masks and paths: an edit that turns away unsuitable characters, a
 * combo that holds such an edit, a combo that moves the mouse pointer off its opened list, and an
 * editor for a single name that reports through a callback. Typed and pasted characters both go
 * through CheckChar, and ShowRefusal tells the user about a refusal. The name editor is filled by
 * BeginEdit and closes through DestroyWindow, which asks Commit first. The two profile settings
 * are kept in statics shared by the controls.
 */
#include "NameInputControls.h"

#include "FileOpsHost.h"
#include "VersionTests.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

int s_filtering = -1;     // -1 until the first edit reads the setting
int s_movePointer = -1;   // the same for the combo's pointer moving
CFileNameEdit::BalloonHook& Hook()
{
    static CFileNameEdit::BalloonHook hook;
    return hook;
}

constexpr wchar_t kNameRefused[] = L"\\/:*?\"<>|";
// Unlike a name, a mask may hold the wildcards * and ?.
constexpr wchar_t kMaskRefused[] = L"\\/:\"<>|";
constexpr wchar_t kPathRefused[] = L"*?\"<>|";  // and the colon, by its own rule

CString RefusedList(LPCWSTR firstLine, LPCWSTR chars)
{
    CString text = firstLine;
    text += L"\n\t";
    for (LPCWSTR c = chars; *c; ++c) {
        if (c != chars)
            text += L' ';
        text += *c;
    }
    return text;
}

bool DrivePresent(wchar_t upperLetter)
{
    // Bit 0 stands for drive A, so C is found by shifting two places. The letter must be A to Z,
    // or the shift leaves the mask.
    return (::GetLogicalDrives() >> (upperLetter - L'A')) & 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CFileNameEdit, CEdit)

BEGIN_MESSAGE_MAP(CFileNameEdit, CEdit)
    ON_WM_CHAR()
    ON_MESSAGE(WM_PASTE, &CFileNameEdit::OnPaste)
END_MESSAGE_MAP()

CFileNameEdit::CFileNameEdit()
{
    // Read by the first control and shared by later ones. After ForgetSettings the filter counts
    // as off until another control is constructed.
    if (s_filtering < 0)
        s_filtering = FileOpsHost().GetProfileInt(L"Parameter", L"FileNameChar", 1) != 0;
}

CFileNameEdit::~CFileNameEdit() = default;

bool CFileNameEdit::IsFilteringEnabled() { return s_filtering > 0; }
void CFileNameEdit::ForgetSettings() { s_filtering = -1; }
void CFileNameEdit::SetBalloonHook(BalloonHook hook) { Hook() = std::move(hook); }

CFileNameEdit::Refusal CFileNameEdit::CheckChar(int mode, wchar_t ch, LPCWSTR text, int selStart)
{
    Refusal r;
    // A mode outside this range means no filtering, and each character is accepted.
    if (mode < kFileName || mode > kMask)
        return r;
    // The edit would otherwise insert this code as a visible character. It carries no message, so
    // ShowRefusal just beeps.
    if (ch == 127) {  // Ctrl+Backspace
        r.refused = true;
        return r;
    }
    if (mode == kPath && ch == L':') {
        std::wstring current = text ? text : L"";
        if (current.size() > 512)
            current.resize(512);
        // A colon typed as the second character makes a drive: after "c" it asks for drive C. The
        // limit of 128 keeps out letters such as "é", which iswalpha may accept but DrivePresent
        // cannot handle.
        if (selStart == 1 && !current.empty() && std::iswalpha(current[0]) && current[0] < 128) {
            wchar_t letter = static_cast<wchar_t>(std::towupper(current[0]));
            if (DrivePresent(letter))
                return r;
            r.refused = true;
            r.title = L"ドライブが存在しません";
            r.message.Format(L"\t%c:\\", letter);
            return r;
        }
        // Lets a file: address be entered; upper and lower case are the same.
        if (current.size() >= 4 && _wcsnicmp(current.c_str(), L"file", 4) == 0)
            return r;
        r.refused = true;
        r.message = L" : の前の文字は、file: または有効なドライブ文字（A-Z）でなければなりません";
        return r;
    }
    LPCWSTR refused = mode == kFileName ? kNameRefused : mode == kMask ? kMaskRefused : kPathRefused;
    // wcschr also finds the closing null, so character 0 has to be let through first. Control
    // codes such as Backspace are not in the lists and pass.
    if (!ch || !wcschr(refused, ch))
        return r;
    r.refused = true;
    // Where balloons cannot be shown, ShowRefusal does nothing, not even beep, but the character
    // is still refused.
    r.needsBalloons = true;
    if (mode == kFileName)
        r.message = RefusedList(L"ファイル名には次の文字は使えません。", kNameRefused);
    else if (mode == kMask)
        r.message = RefusedList(L"ファイルマスクには次の文字は使えません。", kMaskRefused);
    else
        r.message = RefusedList(L"パス名には次の文字は使えません。", L":*?\"<>|");
    return r;
}

void CFileNameEdit::ShowRefusal(const Refusal& refusal)
{
    if (refusal.needsBalloons && !(IsWindowsXPOrLater() && GetSafeHwnd()))
        return;
    ::MessageBeep(0);
    if (refusal.message.IsEmpty())
        return;
    LPCWSTR title = refusal.title.IsEmpty() ? nullptr : refusal.title.GetString();
    // A hook takes the place of the balloon and receives an empty title instead of null.
    if (Hook())
        Hook()(m_hWnd, title ? title : L"", refusal.message);
    else
        ShowBalloonTip(title, refusal.message, TTI_NONE);
}

void CFileNameEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (IsFilteringEnabled() && m_nEditMode >= kFileName && m_nEditMode <= kMask) {
        CString text;
        // Only the colon rule looks at the text, so it is not fetched for other keys.
        if (ch == L':' && m_nEditMode == kPath)
            GetWindowText(text);
        int start = 0, end = 0;
        GetSel(start, end);
        Refusal refusal = CheckChar(m_nEditMode, static_cast<wchar_t>(ch), text, start);
        if (refusal.refused) {
            ShowRefusal(refusal);
            // Leaving without the base handler is what keeps the character out of the edit.
            return;
        }
    }
    CEdit::OnChar(ch, repeat, flags);
}

// Pasted text goes through the same tests as typed text, so that no way of entering a
// name lets the refused characters in; the refused ones are dropped.
LRESULT CFileNameEdit::OnPaste(WPARAM, LPARAM)
{
    // With no filter to apply, or in a read-only edit, the control's own paste handling runs.
    if (!IsFilteringEnabled() || m_nEditMode < kFileName || m_nEditMode > kMask || (GetStyle() & ES_READONLY))
        return Default();
    std::wstring pasted;
    if (::IsClipboardFormatAvailable(CF_UNICODETEXT) && ::OpenClipboard(m_hWnd)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (auto* chars = static_cast<LPCWSTR>(::GlobalLock(data))) {
                // The search for the end is bounded by the block's size, since the data might lack
                // a closing null. The clipboard owns the block, so the text is copied and the
                // handle is not freed.
                size_t limit = ::GlobalSize(data) / sizeof(wchar_t);
                size_t n = 0;
                while (n < limit && chars[n])
                    ++n;
                pasted.assign(chars, n);
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    // A single-line edit takes the text up to its first line break.
    if (!(GetStyle() & ES_MULTILINE)) {
        size_t lineEnd = pasted.find_first_of(L"\r\n");
        if (lineEnd != std::wstring::npos)
            pasted.resize(lineEnd);
    }
    CString current;
    GetWindowText(current);
    int start = 0, end = 0;
    GetSel(start, end);
    std::wstring whole = current.GetString();
    // Keeps both positions inside the text, because substr throws when it starts beyond the end.
    start = std::min<int>(start, static_cast<int>(whole.size()));
    end = std::clamp<int>(end, start, static_cast<int>(whole.size()));
    std::wstring prefix = whole.substr(0, start), suffix = whole.substr(end), accepted;
    Refusal first;
    for (wchar_t ch : pasted) {
        // Each character is judged as if typed after those accepted so far. Pasting "C:\a" into an
        // empty path field tests the colon against "C" at position 1, so the drive rule applies.
        // In a name field "a*b?c" becomes "abc".
        Refusal r = CheckChar(m_nEditMode, ch, (prefix + accepted + suffix).c_str(),
                              static_cast<int>(prefix.size() + accepted.size()));
        if (!r.refused)
            accepted += ch;
        else if (!first.refused)
            first = r;
    }
    // TRUE lets the user undo the paste as one step.
    ReplaceSel(accepted.c_str(), TRUE);
    if (first.refused)
        ShowRefusal(first);
    return 0;
}

// ---------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CFileNameCombo, CComboBox)

BEGIN_MESSAGE_MAP(CFileNameCombo, CComboBox)
END_MESSAGE_MAP()

CFileNameCombo::CFileNameCombo() = default;
CFileNameCombo::~CFileNameCombo() = default;

BOOL CFileNameCombo::AttachCombo(UINT id, CWnd* parent, int mode)
{
    HWND item = parent ? ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id)) : nullptr;
    if (!item)
        return FALSE;
    // Subclassing a window twice is an error, so a combo already attached to this item is left as
    // it is.
    if (m_hWnd != item && !SubclassDlgItem(id, parent))
        return FALSE;
    // Also when the owner's dialog was closed and opened again: the old edit window is gone.
    if (m_nAttachedMode == -1 || !m_edit.GetSafeHwnd()) {
        COMBOBOXINFO info{};
        HWND edit = GetComboBoxInfo(&info) ? info.hwndItem : nullptr;
        wchar_t className[16] = L"";
        // A combo without an edit field may report no item window or its own, so the class is
        // checked before m_edit takes it over. Finding no edit does not make the call fail.
        if (edit && edit != m_hWnd && ::GetClassNameW(edit, className, 16) && _wcsicmp(className, L"Edit") == 0)
            m_edit.SubclassWindow(edit);
    }
    // Set on each call, so calling again with another mode changes the filter of an edit already
    // attached.
    m_edit.m_nEditMode = mode;
    m_nAttachedMode = mode;
    return TRUE;
}

// ---------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CComboMouse, CFileNameCombo)

BEGIN_MESSAGE_MAP(CComboMouse, CFileNameCombo)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, &CComboMouse::OnDropDown)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, &CComboMouse::OnCloseUp)
END_MESSAGE_MAP()

CComboMouse::CComboMouse()
{
    if (s_movePointer < 0)
        s_movePointer = FileOpsHost().GetProfileInt(L"Parameter", L"CtrlMouse", 0) != 0;
}

CComboMouse::~CComboMouse() = default;

bool CComboMouse::IsPointerMoving() { return s_movePointer > 0; }
void CComboMouse::ForgetSettings() { s_movePointer = -1; }

CComboMouse::Pointer& CComboMouse::PointerOps()
{
    static Pointer pointer;
    return pointer;
}

void CComboMouse::OnDropDown()
{
    if (IsPointerMoving()) {
        RECT list{}, combo{};
        SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
        GetWindowRect(&combo);
        // The rectangle reported includes the combo itself; starting at the combo's bottom leaves
        // the list.
        list.top = combo.bottom;
        // PtInRect finds no point in a rectangle whose edges are reversed, so they are put in
        // order.
        if (list.left > list.right)
            std::swap(list.left, list.right);
        if (list.top > list.bottom)
            std::swap(list.top, list.bottom);
        POINT pointer{};
        if (PointerOps().get(&pointer) && ::PtInRect(&list, pointer)) {
            m_ptSaved = pointer;
            // PtInRect leaves out the right edge, so this point lies just outside the list. With
            // the list's right edge at 300 and its top at 120, the pointer goes to (300, 120).
            m_ptMovedTo = {list.right, list.top};
            PointerOps().set(m_ptMovedTo.x, m_ptMovedTo.y);
        }
    }
    m_strLastText.Empty();
}

void CComboMouse::OnCloseUp()
{
    // The pair -1, -1 means that opening the list did not move the pointer.
    if (m_ptSaved.x != -1 || m_ptSaved.y != -1) {
        POINT pointer{};
        // The pointer goes back only if it still stands where it was put; once the user has moved
        // it, it stays.
        if (PointerOps().get(&pointer) && pointer.x == m_ptMovedTo.x && pointer.y == m_ptMovedTo.y)
            PointerOps().set(m_ptSaved.x, m_ptSaved.y);
        m_ptSaved = m_ptMovedTo = {-1, -1};
    }
    // Emptied when the list opens and filled here, so the text is the one present as the list
    // closes.
    GetWindowText(m_strLastText);
}

// ---------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CNameEdit, CFileNameEdit)

BEGIN_MESSAGE_MAP(CNameEdit, CFileNameEdit)
    ON_WM_KEYDOWN()
    ON_CONTROL_REFLECT(EN_KILLFOCUS, &CNameEdit::OnEditKillFocus)
    ON_WM_CREATE()
    ON_WM_NCDESTROY()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CNameEdit::CNameEdit() = default;
CNameEdit::~CNameEdit() = default;

void CNameEdit::ResetState()
{
    m_nCancelValue = m_nCommitValue = 0;
    m_bBusy = m_bCancelled = 0;
    m_pContext = nullptr;
    m_pfnCallback = nullptr;
    m_strOldName.Empty();
    m_strFolder.Empty();
    m_pEditing = nullptr;
    m_font.DeleteObject();
    m_destroying = false;
}

int CNameEdit::OnCreate(LPCREATESTRUCT cs)
{
    // Lets one object serve several windows in turn. The callback, its context, m_pEditing and the
    // font must therefore be set after the window is created, or they are lost here.
    ResetState();
    return CFileNameEdit::OnCreate(cs) == -1 ? -1 : 0;
}

void CNameEdit::SetEditFont(const LOGFONT* font)
{
    m_font.DeleteObject();
    // Only stored here; BeginEdit hands the font to the window.
    if (!font || !m_font.CreateFontIndirect(font))
        m_font.CreateStockObject(SYSTEM_FIXED_FONT);
}

BOOL CNameEdit::BeginEdit(LPCWSTR folder, LPCWSTR name)
{
    if (!m_font.GetSafeHandle())
        m_font.CreateStockObject(SYSTEM_FIXED_FONT);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_strFolder = folder ? folder : L"";
    m_strOldName = name ? name : L"";
    // A folder as long as a whole path leaves room for one character, not an unlimited
    // text (a limit of 0 would lift the limit).
    int room = kNameChars - m_strFolder.GetLength();
    SetLimitText(static_cast<UINT>(std::max(room, 1)));
    SetWindowText(m_strOldName);
    SetSel(0, -1, TRUE);
    SendMessage(EM_SCROLLCARET);
    // From here on the modify flag stands for the user's own change, which Commit reads. It must
    // come after the text is set.
    SetModify(FALSE);
    return 1;
}

// Reports the outcome to the callback and returns its answer: nonzero lets the editor close, 0
// keeps it open.
int CNameEdit::Commit()
{
    // The callback may open a message box and so take the focus away; while this is set,
    // OnEditKillFocus ignores that.
    m_bBusy = 1;
    if (!m_pfnCallback) {
        m_bBusy = 0;
        return 1;
    }
    wchar_t buffer[kNameChars] = L"";
    BOOL modified = GetSafeHwnd() && GetModify();
    int result;
    if (m_bCancelled) {
        // A cancel passes null as the new name, which the callback can tell from the empty text
        // that stands for an unchanged name.
        result = m_pfnCallback(m_pContext, m_strOldName, nullptr, m_nCancelValue, 0);
        // Cleared even when the callback refuses, so that a later Enter is not taken for another
        // cancel.
        m_bCancelled = 0;
    } else {
        if (modified) {
            CString text;
            GetWindowText(text);
            int length = text.GetLength();
            // Trims white space at the end only; leading spaces remain part of the name.
            while (length > 0 && std::iswspace(text[length - 1]))
                --length;
            length = std::min(length, kNameChars - 1);
            wmemcpy(buffer, text.GetString(), static_cast<size_t>(length));
            buffer[length] = 0;
            SetWindowText(buffer);
        }
        result = m_pfnCallback(m_pContext, m_strOldName, buffer, 0, m_nCommitValue);
    }
    if (result) {
        // Once accepted, the callback is dropped. DestroyWindow calls Commit again after Enter,
        // and that second call then returns 1 without reporting twice.
        m_pContext = nullptr;
        m_pfnCallback = nullptr;
        m_nCancelValue = m_nCommitValue = 0;
    }
    m_bBusy = 0;
    return result;
}

BOOL CNameEdit::DestroyWindow()
{
    // Destroying a focused window can lead back here through its messages, so a nested call is
    // turned away.
    if (m_destroying)
        return FALSE;
    if (!Commit()) {
        // The callback refused, so the old name comes back fully selected and the editor takes the
        // focus again.
        if (GetSafeHwnd()) {
            SetWindowText(m_strOldName);
            SetSel(0, -1, TRUE);
            SendMessage(EM_SCROLLCARET);
            SetModify(FALSE);
            SetFocus();
        }
        return FALSE;
    }
    // Clears the owner's flag before the window goes, and then drops the pointer so that
    // OnNcDestroy does not write through it again.
    if (m_pEditing)
        *m_pEditing = 0;
    m_pEditing = nullptr;
    // The window goes first: it must not paint with a font that is already deleted.
    m_destroying = true;
    BOOL destroyed = GetSafeHwnd() ? CFileNameEdit::DestroyWindow() : TRUE;
    m_destroying = false;
    m_font.DeleteObject();
    return destroyed;
}

void CNameEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (ch == VK_RETURN) {
        if (Commit()) {
            DestroyWindow();
            return;
        }
        // The editor stays open with its text. With the flag cleared, another Enter without typing
        // reports an unchanged name.
        SetModify(FALSE);
        SetFocus();
    } else if (ch == VK_ESCAPE) {
        // Commit, called by DestroyWindow, turns this into the cancel report. The callback can
        // still refuse, and then the editor stays.
        m_bCancelled = 1;
        DestroyWindow();
        return;
    }
    CFileNameEdit::OnKeyDown(ch, repeat, flags);
}

// Also when the window goes with its owner's window, not through DestroyWindow: the
// owner's flag must not say that an editor still stands, and the font is freed.
void CNameEdit::OnNcDestroy()
{
    CFileNameEdit::OnNcDestroy();
    if (m_pEditing)
        *m_pEditing = 0;
    m_pEditing = nullptr;
    // When DestroyWindow is at work, it frees the font itself after this returns.
    if (!m_destroying)
        m_font.DeleteObject();
}

// Over a list inside a dialog, Enter and Esc belong to the editor, not to the dialog's
// default and cancel buttons.
UINT CNameEdit::OnGetDlgCode() { return CFileNameEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void CNameEdit::OnEditKillFocus()
{
    // Inside the callback, and while the window goes, the focus loss is no request.
    if (m_bBusy || m_destroying)
        return;
    // Losing the focus counts as a cancel, not as accepting the typed name.
    m_bCancelled = 1;
    DestroyWindow();
}

BOOL CreateDialogToolTips(CToolTipCtrl& tips, CWnd* dialog)
{
    if (!tips.Create(dialog))
        return FALSE;
    tips.Activate(TRUE);
    CRect margins(2, 2, 2, 2);
    tips.SetMargin(&margins);
    // Setting a width also lets the tips wrap and show line breaks; without it a tip stays on one
    // line.
    tips.SetMaxTipWidth(300);
    return TRUE;
}
