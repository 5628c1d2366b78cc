/*
 * Implements a wide string on top of std::wstring and a narrow one on top of std::string. ANSI
 * input goes through Widen, the substring methods end in Mid, and printf-style formatting ends in
 * AppendFormatV. Lengths and positions are ints outside and size_t inside, so negative values are
 * clamped or rejected before a cast could turn them into huge ones. A caller that writes through
 * GetBuffer must finish with ReleaseBuffer, which sets the real length again.
 */
#include "CString.h"

#include "ModuleState.h"

#include <cwchar>
#include <oleauto.h>

namespace {

// Converts in two passes, first measuring and then filling a string of that size. A negative
// length means zero-terminated input: "abc" with -1 measures 4 and ends up with length 3. Null,
// zero length or a failed measurement gives an empty string.
std::wstring Widen(const char* text, int length)
{
    if (!text || length == 0)
        return {};
    // The code page belongs to the calling thread, so the same bytes can convert differently on
    // another thread.
    int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, length, out.data(), n);
    if (length < 0 && !out.empty())
        out.pop_back();  // the terminator that a measured conversion includes
    return out;
}

// Case folding of the "C" locale: the letters A to Z only.
wchar_t FoldUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }
// The two cases lie 32 apart, so 'A' (65) becomes 'a' (97); accented letters pass through
// unchanged.
wchar_t FoldLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

// Blank trimming uses this test, so it removes tabs and line breaks as well as spaces.
bool IsSpace(wchar_t c) { return iswspace(c) != 0; }

int ClampCount(int count) { return count < 0 ? 0 : count; }

}  // namespace

CString::CString(PCXSTR text)
{
    // A pointer whose value fits in 16 bits is a resource id, so MAKEINTRESOURCE(100) loads string
    // 100. Null would pass that test too, hence the check before it. A failed load leaves the
    // string empty.
    if (text && IS_INTRESOURCE(text))
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
    else if (text)
        m_text = text;
}

// Copies exactly length characters, embedded zeros included, so text must have that many readable
// ones.
CString::CString(PCXSTR text, int length)
{
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
}

// Without the clamp a negative repeat would become an enormous size_t.
CString::CString(wchar_t ch, int repeat) : m_text(static_cast<size_t>(ClampCount(repeat)), ch) {}

CString::CString(const char* text) : m_text(Widen(text, -1)) {}

// A negative length is turned into zero here, because Widen would read it as "zero-terminated";
// CString("abc", -1) is therefore empty.
CString::CString(const char* text, int length) : m_text(Widen(text, length < 0 ? 0 : length)) {}

CString::CString(const CStringA& text) : m_text(Widen(text.GetString(), text.GetLength())) {}

CString& CString::operator=(PCXSTR text)
{
    // No resource id test on this path: unlike in the constructor, the pointer is read as text.
    SetString(text);
    return *this;
}

CString& CString::operator=(const char* text)
{
    m_text = Widen(text, -1);
    return *this;
}

CString& CString::operator=(wchar_t ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(PCXSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

void CString::SetString(PCXSTR text)
{
    if (text)
        m_text.assign(text);  // also safe when text points into this string
    else
        m_text.clear();
}

void CString::SetString(PCXSTR text, int length)
{
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
    else
        m_text.clear();
}

// Null or a length of zero or less changes nothing, whereas SetString clears the string for the
// same arguments.
void CString::Append(PCXSTR text, int length)
{
    if (text && length > 0)
        m_text.append(text, static_cast<size_t>(length));
}

int CString::Compare(PCXSTR text) const
{
    // The comparison stops at the first zero character, so text behind an embedded zero is
    // ignored; null counts as empty.
    int r = std::wcscmp(m_text.c_str(), text ? text : L"");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(PCXSTR text) const
{
    const wchar_t* a = m_text.c_str();
    const wchar_t* b = text ? text : L"";
    // Both strings advance together, and the shorter one sorts first because its terminator is
    // below any character: "ab" against "abc" gives -1. Folding to lower case decides where
    // punctuation goes: '_' (95) sorts before 'A', which is compared as 97.
    for (;; ++a, ++b) {
        wchar_t ca = FoldLower(*a), cb = FoldLower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

// Out-of-range requests are cut to what exists instead of failing: Mid(3, 10) of "hello" reduces
// count to 2 and returns "lo".
CString CString::Mid(int first, int count) const
{
    first = ClampCount(first);
    count = ClampCount(count);
    if (first >= GetLength())
        return {};
    // Comparing with the remaining length avoids first + count, which could overflow for a very
    // large count.
    if (count > GetLength() - first)
        count = GetLength() - first;
    return CString(std::wstring_view(m_text).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = ClampCount(count);
    if (count >= GetLength())
        return *this;
    // For "hello" and a count of 2 this is Mid(3, 2), giving "lo".
    return Mid(GetLength() - count, count);
}

// The leading run made up of the given characters; a null set gives an empty result.
CString CString::SpanIncluding(PCXSTR chars) const
{
    return Left(static_cast<int>(std::wcsspn(m_text.c_str(), chars ? chars : L"")));
}

// The leading run before the first of the given characters; a null set stops nothing but the
// terminator.
CString CString::SpanExcluding(PCXSTR chars) const
{
    return Left(static_cast<int>(std::wcscspn(m_text.c_str(), chars ? chars : L"")));
}

// start is the caller's cursor: pass 0 first and hand the same variable back until it becomes -1.
// Runs of delimiters are skipped, so empty tokens are not returned. "a,,b" split at "," gives "a"
// with start 2, then "b" with start 4, then an empty string with start -1.
CString CString::Tokenize(PCXSTR delimiters, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return {};
    }
    std::wstring_view all(m_text);
    std::wstring_view delims(delimiters ? delimiters : L"");
    size_t from = all.find_first_not_of(delims, static_cast<size_t>(start));
    if (from == std::wstring_view::npos) {
        start = -1;
        return {};
    }
    size_t to = all.find_first_of(delims, from);
    if (to == std::wstring_view::npos)
        to = all.size();
    // Steps over the delimiter that ended the token; at the end of the text start equals the
    // length, and the next call reports -1.
    start = static_cast<int>(to < all.size() ? to + 1 : to);
    return CString(all.substr(from, to - from));
}

int CString::Find(wchar_t ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::Find(PCXSTR text, int start) const
{
    // start may equal the length here, unlike in the single-character form, because an empty text
    // matches at the very end.
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(PCXSTR chars) const
{
    if (!chars || !*chars)
        return -1;
    size_t at = m_text.find_first_of(chars);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper()
{
    for (auto& c : m_text)
        c = FoldUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& c : m_text)
        c = FoldLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(wchar_t from, wchar_t to)
{
    int count = 0;
    for (auto& c : m_text)
        if (c == from) {
            c = to;
            ++count;
        }
    return count;
}

// Scans left to right without overlaps and does not search inserted text again: replacing "aa" by
// "b" in "aaa" gives "ba" and returns 1. The result is built in a separate string, so from and to
// may point into this one.
int CString::Replace(PCXSTR from, PCXSTR to)
{
    // An empty search text would match without moving pos on, and the loop would not end.
    if (!from || !*from)
        return 0;
    std::wstring_view what(from);
    std::wstring_view with(to ? to : L"");
    std::wstring out;
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t at = m_text.find(what, pos);
        if (at == std::wstring::npos)
            break;
        out.append(m_text, pos, at - pos);
        out.append(with);
        pos = at + what.size();
        ++count;
    }
    // Adds the tail after the last match; without a match the string is left untouched.
    if (count) {
        out.append(m_text, pos, std::wstring::npos);
        m_text.swap(out);
    }
    return count;
}

int CString::Remove(wchar_t ch)
{
    size_t before = m_text.size();
    // std::remove only moves the kept characters forward; erase then cuts off the leftover tail.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, wchar_t ch)
{
    // A position past the end appends, and a negative one inserts at the front.
    index = std::min(ClampCount(index), GetLength());
    m_text.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, PCXSTR text)
{
    index = std::min(ClampCount(index), GetLength());
    // The temporary copy lets text point into this string, whose buffer the insertion may move.
    if (text)
        m_text.insert(static_cast<size_t>(index), std::wstring(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = ClampCount(index);
    if (count > 0 && index < GetLength())
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// The right end is cut first, so the left trim has fewer characters to shift.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(PCXSTR chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_text.size() && IsSpace(m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(wchar_t ch)
{
    size_t n = m_text.find_first_not_of(ch);
    // npos means that every character is ch, and the whole string goes.
    m_text.erase(0, n == std::wstring::npos ? m_text.size() : n);
    return *this;
}

CString& CString::TrimLeft(PCXSTR chars)
{
    if (!chars || !*chars)
        return *this;
    size_t n = m_text.find_first_not_of(chars);
    m_text.erase(0, n == std::wstring::npos ? m_text.size() : n);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

CString& CString::TrimRight(wchar_t ch)
{
    size_t n = m_text.find_last_not_of(ch);
    // The last kept character is at n, so the new length is n + 1: trimming '-' from "ab--" finds
    // n = 1 and keeps 2.
    m_text.resize(n == std::wstring::npos ? 0 : n + 1);
    return *this;
}

CString& CString::TrimRight(PCXSTR chars)
{
    if (!chars || !*chars)
        return *this;
    size_t n = m_text.find_last_not_of(chars);
    m_text.resize(n == std::wstring::npos ? 0 : n + 1);
    return *this;
}

// The old text is cleared before the arguments are read, so they must not point into this string.
void CString::FormatV(PCXSTR format, va_list args)
{
    m_text.clear();
    AppendFormatV(format, args);
}

// Measures first, then grows the string and prints behind the existing text. Arguments must not
// point into this string, because resize may move its characters between the two passes.
void CString::AppendFormatV(PCXSTR format, va_list args)
{
    if (!format)
        return;
    va_list measure;
    // A va_list can be walked only once, so the measuring pass uses a copy and leaves args for the
    // printing pass.
    va_copy(measure, args);
    int n = _vscwprintf(format, measure);
    va_end(measure);
    // Negative means the format failed and zero that nothing was produced; the existing text stays
    // as it was.
    if (n <= 0)
        return;
    size_t old = m_text.size();
    m_text.resize(old + static_cast<size_t>(n));
    // The buffer holds n characters plus the terminator that std::wstring keeps.
    _vsnwprintf(m_text.data() + old, static_cast<size_t>(n) + 1, format, args);
}

// The variadic end of the Format and AppendFormat templates; PassArg has already turned string
// objects into plain pointers.
void CString::AppendFormatRaw(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatMessage(PCXSTR format, ...)
{
    m_text.clear();
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    wchar_t* out = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // out, which is why the address of the pointer is passed. On failure out stays null and the
    // string stays empty.
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                               reinterpret_cast<LPWSTR>(&out), 0, &args);
    va_end(args);
    if (out) {
        m_text.assign(out, n);
        LocalFree(out);
    }
}

BOOL CString::LoadString(UINT id)
{
    return LoadString(AfxGetResourceHandle(), id);
}

BOOL CString::LoadString(HINSTANCE module, UINT id)
{
    // With a zero buffer size the system hands out a pointer into the resource itself.
    const wchar_t* text = nullptr;
    int n = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    // A missing string and an empty one both end here: the text is cleared and FALSE is returned.
    if (n <= 0 || !text) {
        m_text.clear();
        return FALSE;
    }
    // Strings in a resource table carry a length and need no terminator, so exactly n characters
    // are copied.
    m_text.assign(text, static_cast<size_t>(n));
    return TRUE;
}

CString::PXSTR CString::GetBuffer()
{
    return m_text.data();
}

// Grows but does not shrink: on "hi", GetBuffer(10) leaves GetLength at 10 until ReleaseBuffer.
// The zero filling lets ReleaseBuffer find the end of what was written. The pointer is good only
// until the string next changes.
CString::PXSTR CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength), L'\0');
    return m_text.data();
}

CString::PXSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(ClampCount(length)), L'\0');
    return m_text.data();
}

// Can only shorten, since a larger newLength is capped at the current size. After GetBuffer(260)
// and five characters written with their zero, the default argument sets the length to 5.
void CString::ReleaseBuffer(int newLength)
{
    size_t n = newLength < 0 ? wcsnlen(m_text.data(), m_text.size()) : static_cast<size_t>(newLength);
    m_text.resize(std::min(n, m_text.size()));
}

// The caller owns the result and frees it with SysFreeString; embedded zeros are kept.
BSTR CString::AllocSysString() const
{
    return ::SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
}

// Defined here because CStringA is only declared where the header names this overload. The pointer
// is good as long as value lives unchanged.
const char* CString::PassArg(const CStringA& value)
{
    return value.GetString();
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const wchar_t* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const wchar_t* a, const CString& b)
{
    // The left operand passes through the pointer constructor, so a resource id is loaded here,
    // while a right operand is taken as text.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, wchar_t b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(wchar_t a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CStringA::CStringA(const wchar_t* text)
{
    if (!text || !*text)
        return;
    int n = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminator, so 1 means no text and 0 a failed conversion.
    if (n <= 1)
        return;
    m_text.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, m_text.data(), n, nullptr, nullptr);
    m_text.pop_back();
}

char* CStringA::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength), '\0');
    return m_text.data();
}

void CStringA::ReleaseBuffer(int newLength)
{
    // Lengths here count bytes, not characters, which matters in multi-byte code pages.
    size_t n = newLength < 0 ? strnlen(m_text.data(), m_text.size()) : static_cast<size_t>(newLength);
    m_text.resize(std::min(n, m_text.size()));
}
