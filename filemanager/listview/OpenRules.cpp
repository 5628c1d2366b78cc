/*
 * Decides from text alone how an entry is opened: it finds a name's extension, compares it with
 * configured or built-in extensions, and composes the argument text for a tool. The comparisons
 * share one case-blind test, and no function touches the disk or keeps state.
 */
#include "OpenRules.h"

#include <cwchar>

namespace {

// Folds only a to z, so the result does not depend on the locale; other letters must match
// exactly.
wchar_t FoldAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool EqualNoCase(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength)
{
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

}  // namespace

const wchar_t* FindNameExtension(const wchar_t* name)
{
    if (!name)
        return nullptr;
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L'.')
            dot = p;
        else if (*p == L'\\' || *p == L'/')
            dot = nullptr;
    }
    return dot;
}

bool IsExtensionInList(const wchar_t* name, const wchar_t* list)
{
    const wchar_t* extension = FindNameExtension(name);
    if (!extension || !list)
        return false;
    size_t extensionLength = wcslen(extension);
    const wchar_t* p = list;
    while (*p) {
        while (*p == L',' || *p == L';' || *p == L' ')
            ++p;
        // A token ends at the next separator; the list "txt;.doc" yields "txt", which the dot test
        // refuses, and ".doc".
        const wchar_t* start = p;
        while (*p && *p != L',' && *p != L';' && *p != L' ')
            ++p;
        if (p > start && *start == L'.' && EqualNoCase(start, p - start, extension, extensionLength))
            return true;
    }
    return false;
}

bool IsExecutableExtension(const wchar_t* extension, bool batchCounts)
{
    if (!extension)
        return false;
    size_t length = wcslen(extension);
    // Must come before the table, which also lists .BAT and would accept it whatever batchCounts
    // says.
    if (EqualNoCase(extension, length, L".BAT", 4))
        return batchCounts;
    // Table entries have at most four characters with the dot, so ".html" with five cannot match.
    if (length == 0 || length > 4)
        return false;
    static const wchar_t* const kExecutables[] = {L".COM", L".EXE", L".BAT", L".CMD", L".VBS", L".VBE",
                                                  L".JS",  L".JSE", L".WSF", L".WSH", L".MSI"};
    for (const wchar_t* candidate : kExecutables)
        if (EqualNoCase(extension, length, candidate, wcslen(candidate)))
            return true;
    return false;
}

std::wstring QuoteArgument(const std::wstring& file)
{
    // File names cannot hold '"'; anything else is kept as it is inside the quotes.
    std::wstring quoted = L"\"";
    for (wchar_t c : file)
        if (c != L'"')
            quoted += c;
    quoted += L'"';
    return quoted;
}

std::wstring BuildToolParameters(const std::wstring& options, const std::wstring& fileArgument)
{
    // Without options no leading blank is added, so the argument stands alone.
    if (options.empty())
        return fileArgument;
    return options + L" " + fileArgument;
}
