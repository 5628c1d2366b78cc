/*
 * Turns the names stored in an archive into relative paths and refuses those that Windows would
 * not take as plain file names. MakeRelativeEntryPath() joins the pieces: it skips the root that
 * EntryRootLength() measures, splits the rest at separators, drops what a parent reference leaves
 * behind and puts the other components through IsReservedComponent(). StripParentRefs() works on
 * its own and just cuts the front off a name. The functions share no state.
 */
#include "LhaSafePath.h"

#include "LhaText.h"

#include <array>
#include <vector>

namespace {

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t Upper(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
}

// The second text must already be in capitals, since the folding is applied to the first one
// alone.
bool EqualsUpper(std::wstring_view text, std::wstring_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Upper(text[i]) != upper[i])
            return false;
    }
    return true;
}

bool IsDeviceName(std::wstring_view component)
{
    // The system ignores an extension and trailing blanks and dots after a device name.
    std::wstring_view base = component.substr(0, component.find(L'.'));
    while (!base.empty() && (base.back() == L' ' || base.back() == L'.'))
        base.remove_suffix(1);
    static constexpr std::array<std::wstring_view, 7> kPlain = {L"CON", L"PRN", L"AUX", L"NUL",
                                                                L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (std::wstring_view device : kPlain) {
        if (EqualsUpper(base, device))
            return true;
    }
    // The length test keeps "COM" and "COM10" out, while "com1.log" arrives here as "com1" and
    // matches.
    if (base.size() == 4 && (EqualsUpper(base.substr(0, 3), L"COM") || EqualsUpper(base.substr(0, 3), L"LPT"))) {
        const wchar_t d = base[3];
        // Superscript one, two and three count as digits here too.
        return (d >= L'0' && d <= L'9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
    }
    return false;
}

}  // namespace

std::wstring StripParentRefs(std::wstring_view path)
{
    if (path == L"..")
        return L".";
    std::size_t resultStart = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        // The result starts behind the last ".." component, so "a/../b/../c" gives "c" and "a/.."
        // gives an empty text.
        if (path.substr(start, end - start) == L"..")
            resultStart = end < path.size() ? end + 1 : end;
        if (end >= path.size())
            break;
        start = end + 1;
    }
    return std::wstring(path.substr(resultStart));
}

bool IsAbsoluteEntryName(std::wstring_view name)
{
    if (name.empty())
        return false;
    // 0xFFFF counts as a separator here, in EntryRootLength() and in MakeRelativeEntryPath(),
    // beside the two characters that IsSeparator() knows.
    if (IsSeparator(name[0]) || name[0] == 0xFFFF)
        return true;
    return name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == L':';
}

std::size_t EntryRootLength(std::wstring_view name)
{
    const auto sep = [&](std::size_t i) { return i < name.size() && (IsSeparator(name[i]) || name[i] == 0xFFFF); };
    if (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == L':')
        return sep(2) ? 3 : 2;
    if (!sep(0))
        return 0;
    if (!sep(1))
        return 1;
    // "\\server\share\" or "\\?\X\": two components after the double separator.
    std::size_t i = 2;
    // For "\\server\share\x" i goes from 2 to 9 and then to 15, the position of x. A name that
    // ends early gives its full length.
    for (int part = 0; part < 2 && i < name.size(); ++part) {
        while (i < name.size() && !sep(i))
            ++i;
        if (i < name.size())
            ++i;
    }
    return i;
}

bool IsReservedComponent(std::wstring_view component)
{
    bool onlyDotsAndBlanks = true;
    for (wchar_t c : component) {
        if (c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|')
            return true;
        if (c != L'.' && c != L' ')
            onlyDotsAndBlanks = false;
    }
    // An empty component counts as reserved too, since the loop has nothing to clear the flag
    // with.
    return onlyDotsAndBlanks || IsDeviceName(component);
}

bool MakeRelativeEntryPath(std::wstring_view name, std::wstring& out)
{
    out.clear();
    const bool folder = !name.empty() && (IsSeparator(name.back()) || name.back() == 0xFFFF);
    std::size_t i = EntryRootLength(name);
    std::vector<std::wstring_view> parts;
    while (i < name.size()) {
        std::size_t end = i;
        while (end < name.size() && !IsSeparator(name[end]) && name[end] != 0xFFFF)
            ++end;
        const std::wstring_view part = name.substr(i, end - i);
        if (part == L"..") {
            // What a parent reference would leave above the folder is dropped with it.
            parts.clear();
        } else if (!part.empty() && part != L".") {
            // The check comes before a later ".." can drop the part, so "con/../a" is refused
            // although "a" alone would pass.
            if (IsReservedComponent(part))
                return false;
            parts.push_back(part);
        }
        i = end + 1;
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k)
            out += L'\\';
        out += parts[k];
    }
    // Without the test for an empty result, a name like "../" would become a lone backslash, which
    // is a root.
    if (folder && !out.empty())
        out += L'\\';
    return true;
}
