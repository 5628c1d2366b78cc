/*
 * Runs an editable address list whose items are kept in a list file between sessions. Create fills
 * the list from the file and OnDestroy writes it back. Text that the user types or picks reaches
 * the owner's callback through HandOver, which drops a repeat of m_lastAddress. SetCurrentPath
 * works the other way: it shows a folder and records it as that last address without calling the
 * owner.
 */
#include "AddressBox.h"

#include "DataFilePaths.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "PathNames.h"

#include <vector>

IMPLEMENT_DYNAMIC(CAddressBox, CComboBoxEx)

BEGIN_MESSAGE_MAP(CAddressBox, CComboBoxEx)
    ON_NOTIFY_REFLECT(CBEN_ENDEDITW, &CAddressBox::OnEndEdit)
    ON_CONTROL_REFLECT(CBN_SELENDOK, &CAddressBox::OnSelEndOk)
    ON_COMMAND(IDOK, &CAddressBox::OnOk)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kAddressHistory[] = L".HIU";
// The longest line the history gives one item.
constexpr std::size_t kAddressLineLimit = 511;
// Entries written after the edit text.
constexpr int kAddressItemsKept = 49;

// Accepts a drive path from "C:\" on, or a network path with a server name that is not empty. In
// "\\srv\x" the search from index 2 finds the backslash at 5; in "\\\x" it finds it at 2, so the
// text is refused.
bool IsFullAddressPath(const std::wstring& text)
{
    if (text.size() >= 3 && iswalpha(text[0]) && text[1] == L':' && text[2] == L'\\')
        return true;
    if (text.size() >= 3 && text[0] == L'\\' && text[1] == L'\\') {
        std::size_t slash = text.find(L'\\', 2);
        return slash != std::wstring::npos && slash > 2;
    }
    return false;
}

}  // namespace

bool CAddressBox::SameAddress(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z')
            x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z')
            y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y)
            return false;
    }
    return true;
}

std::wstring CAddressBox::NormalForm(const std::wstring& text)
{
    if (!IsFullAddressPath(text))
        return text;
    wchar_t buffer[264] = {};
    // A path that cannot be normalised, or comes back empty, is kept as typed, so the caller still
    // has something to show or hand over.
    if (!NormalizeUserPath(text.c_str(), buffer, static_cast<DWORD>(std::size(buffer))) || !buffer[0])
        return text;
    return buffer;
}

BOOL CAddressBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CComboBoxEx::Create(style, rect, parent, id))
        return FALSE;
    LoadHistory();
    return TRUE;
}

void CAddressBox::LoadHistory()
{
    CString path = GetDataFilePath(kAddressHistory);
    if (path.IsEmpty() || FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return;
    std::vector<std::wstring> lines;
    if (!ReadListFileLines(path, lines))
        return;
    int next = 0;
    for (std::wstring& line : lines) {
        if (line.empty())
            continue;
        // A line longer than any address is cut to one item.
        if (line.size() > kAddressLineLimit)
            line.resize(kAddressLineLimit);
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT;
        // The index counts inserted items and not lines, so a skipped empty line leaves no gap in
        // the positions.
        item.iItem = next++;
        item.pszText = line.data();
        InsertItem(&item);
    }
}

void CAddressBox::SaveHistory()
{
    CString path = GetDataFilePath(kAddressHistory);
    if (!m_hWnd || path.IsEmpty())
        return;
    std::vector<std::wstring> lines;
    std::wstring edit = EditText();
    if (!edit.empty())
        lines.push_back(edit);
    // The edit text went in first, so its twin in the list is left out here. With 49 items looked
    // at, the file gets at most 50 lines.
    for (int i = 0, count = std::min(GetItemCount(), kAddressItemsKept); i < count; ++i) {
        std::wstring text = GetItemText(i);
        if (!text.empty() && !SameAddress(text, edit))
            lines.push_back(text);
    }
    WriteListFileLines(path, lines);
}

void CAddressBox::OnDestroy()
{
    // The items and the edit text are read from the window by messages, so they must be saved
    // before the base class handles its end.
    SaveHistory();
    CComboBoxEx::OnDestroy();
}

int CAddressBox::GetItemCount() const
{
    LRESULT count = m_hWnd ? ::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0) : 0;
    return count > 0 ? static_cast<int>(count) : 0;
}

std::wstring CAddressBox::GetItemText(int index) const
{
    wchar_t text[kAddressLineLimit + 1] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    if (!::SendMessageW(m_hWnd, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return {};
    // The control may point pszText at a text of its own instead of filling the buffer, so the
    // answer is read through the item.
    return item.pszText ? item.pszText : L"";
}

std::wstring CAddressBox::EditText() const
{
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, CBEM_GETEDITCONTROL, 0, 0));
    HWND source = edit ? edit : m_hWnd;
    int length = ::GetWindowTextLengthW(source);
    // The extra character is room for the terminating null; the resize then cuts the text to the
    // length really copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(source, text.data(), length + 1)));
    return text;
}

void CAddressBox::SetCurrentPath(LPCWSTR path)
{
    if (!m_hWnd)
        return;
    std::wstring text = NormalForm(path ? path : L"");
    for (int i = 0, count = GetItemCount(); i < count; ++i)
        if (SameAddress(GetItemText(i), text)) {
            // The old item goes before the new one is put on top, so going back to a listed folder
            // moves it up instead of doubling it. Deleting shifts the later items, which is
            // harmless as the loop ends here.
            DeleteItem(i);
            break;
        }
    if (HWND edit = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, CBEM_GETEDITCONTROL, 0, 0)))
        ::SetWindowTextW(edit, text.c_str());
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = 0;
    item.pszText = text.data();
    InsertItem(&item);
    // The shown folder is the last address: only a repeat of it is ignored, so that a folder
    // typed again after browsing away by the list, the tree or the history is gone to.
    m_lastAddress = text;
}

void CAddressBox::HandOver(const std::wstring& text)
{
    if (!m_target || SameAddress(text, m_lastAddress))
        return;
    // Recorded before the call, so that a callback which comes back here with the same text is
    // stopped by the test above.
    m_lastAddress = text;
    m_target(m_owner, text.c_str());
}

void CAddressBox::GoToTypedPath()
{
    if (!m_target || !m_hWnd)
        return;
    HandOver(NormalForm(EditText()));
}

void CAddressBox::OnEndEdit(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* end = reinterpret_cast<const NMCBEENDEDITW*>(header);
    if (!m_owner || !m_target)
        return;
    // Enter always hands the text over; the other ends of an edit only without the flag.
    if (end->iWhy == CBENF_RETURN || (!m_endEditFlag && end->fChanged))
        GoToTypedPath();
}

void CAddressBox::OnSelEndOk()
{
    if (!m_owner || !m_target)
        return;
    LRESULT selected = ::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when no item is selected.
    if (selected < 0)
        return;
    HandOver(GetItemText(static_cast<int>(selected)));
}

void CAddressBox::OnOk()
{
    if (m_owner && m_target)
        GoToTypedPath();
}
