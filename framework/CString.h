// UTF-16 string with value semantics, and a small ANSI counterpart for the places that
// need text in the thread's code page.
#pragma once
#include "FrameworkDefs.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

class CStringA;

class CString {
public:
    using XCHAR = wchar_t;
    using PXSTR = wchar_t*;
    using PCXSTR = const wchar_t*;

    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A resource id made with MAKEINTRESOURCE loads that string, as the framework always did.
    CString(PCXSTR text);
    CString(PCXSTR text, int length);
    CString(wchar_t ch, int repeat = 1);
    // ANSI text in the thread's code page.
    CString(const char* text);
    CString(const char* text, int length);
    CString(const CStringA& text);
    CString(std::wstring_view text) : m_text(text) {}
    CString(const std::wstring& text) : m_text(text) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(PCXSTR text);
    CString& operator=(const char* text);
    CString& operator=(wchar_t ch);

    CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
    CString& operator+=(PCXSTR text);
    CString& operator+=(wchar_t ch) { m_text += ch; return *this; }
    CString& operator+=(const char* text) { return *this += CString(text); }

    operator PCXSTR() const noexcept { return m_text.c_str(); }
    PCXSTR GetString() const noexcept { return m_text.c_str(); }
    int GetLength() const noexcept { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const noexcept { return m_text.empty(); }
    void Empty() noexcept { m_text.clear(); }
    wchar_t GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    void SetAt(int index, wchar_t ch) { m_text.at(static_cast<size_t>(index)) = ch; }
    wchar_t operator[](int index) const { return GetAt(index); }
    void SetString(PCXSTR text);
    void SetString(PCXSTR text, int length);
    void Append(PCXSTR text) { *this += text; }
    void Append(PCXSTR text, int length);
    void AppendChar(wchar_t ch) { m_text += ch; }

    // Ordinal comparison; the case-blind forms fold the letters A to Z only, as the
    // runtime's "C" locale does.
    int Compare(PCXSTR text) const;
    int CompareNoCase(PCXSTR text) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(PCXSTR chars) const;
    CString SpanExcluding(PCXSTR chars) const;
    CString Tokenize(PCXSTR delimiters, int& start) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(PCXSTR text, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(PCXSTR chars) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(wchar_t from, wchar_t to);
    int Replace(PCXSTR from, PCXSTR to);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(PCXSTR chars);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(PCXSTR chars);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(PCXSTR chars);

    // printf formatting with the Windows runtime's rules (%s is a wide string, %S and %hs
    // ANSI, %I64d, %I64x ...). A CString argument is passed as its text.
    template <class... Args>
    void Format(PCXSTR format, const Args&... args)
    {
        m_text.clear();
        AppendFormatRaw(format, PassArg(args)...);
    }
    template <class... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CString format;
        format.LoadString(formatId);
        Format(format.GetString(), args...);
    }
    template <class... Args>
    void AppendFormat(PCXSTR format, const Args&... args)
    {
        AppendFormatRaw(format, PassArg(args)...);
    }
    void FormatV(PCXSTR format, va_list args);
    void AppendFormatV(PCXSTR format, va_list args);
    // Inserts %1 ... %9 as the system's message formatting does; the arguments are strings.
    void FormatMessage(PCXSTR format, ...);

    // From a string table: of the framework's resource module, or of a given module.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE module, UINT id);

    // A writable buffer of at least minLength characters plus the terminator; the length
    // is undefined until ReleaseBuffer.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    // -1 takes the length up to the first zero within the buffer.
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void Preallocate(int length) { m_text.reserve(static_cast<size_t>(length)); }
    void FreeExtra() { m_text.shrink_to_fit(); }

    BSTR AllocSysString() const;

    const std::wstring& str() const noexcept { return m_text; }

private:
    template <class T>
    static const T& PassArg(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values and strings can be formatted");
        return value;
    }
    static PCXSTR PassArg(const CString& value) { return value.GetString(); }
    static const char* PassArg(const CStringA& value);
    void AppendFormatRaw(PCXSTR format, ...);

    std::wstring m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const wchar_t* b);
CString operator+(const wchar_t* a, const CString& b);
CString operator+(const CString& a, wchar_t b);
CString operator+(wchar_t a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
inline bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
inline bool operator!=(const wchar_t* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const wchar_t* b) { return a.Compare(b) < 0; }
inline bool operator<(const wchar_t* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const wchar_t* b) { return a.Compare(b) > 0; }
inline bool operator>(const wchar_t* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// ANSI text in the code page of the calling thread.
class CStringA {
public:
    CStringA() = default;
    CStringA(const char* text) : m_text(text ? text : "") {}
    CStringA(const char* text, int length) : m_text(text ? text : "", text ? static_cast<size_t>(length) : 0) {}
    CStringA(const wchar_t* text);
    CStringA(const CString& text) : CStringA(text.GetString()) {}

    operator const char*() const noexcept { return m_text.c_str(); }
    const char* GetString() const noexcept { return m_text.c_str(); }
    int GetLength() const noexcept { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const noexcept { return m_text.empty(); }
    void Empty() noexcept { m_text.clear(); }
    CStringA& operator+=(const char* text) { m_text += text ? text : ""; return *this; }
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);
    const std::string& str() const noexcept { return m_text; }

private:
    std::string m_text;
};

inline bool operator==(const CStringA& a, const char* b) { return a.str() == (b ? b : ""); }
inline bool operator==(const CStringA& a, const CStringA& b) { return a.str() == b.str(); }

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};
