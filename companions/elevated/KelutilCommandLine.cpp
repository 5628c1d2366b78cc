/*
 * Splits the command line at blanks and compares each token, without its lead character, with a
 * small table of switches. The first match ends the scan, so later switches have no effect.
 */
#include "KelutilCommandLine.h"

namespace {

bool EqualsAsciiNoCase(std::wstring_view a, std::wstring_view b)
{
    // Whole lengths must agree, so "RegServerPerUser" is not taken for "RegServer".
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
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

bool IsBlank(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }

}  // namespace

KelutilAction ParseKelutilCommandLine(std::wstring_view line)
{
    static constexpr struct {
        std::wstring_view name;
        KelutilAction action;
    } switches[] = {
        {L"RegServer", KelutilAction::RegServer},
        {L"UnregServer", KelutilAction::UnregServer},
        {L"RegServerPerUser", KelutilAction::RegServerPerUser},
        {L"UnregServerPerUser", KelutilAction::UnregServerPerUser},
    };
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        size_t end = pos;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        // Quotes get no special treatment: a token that begins with one fails the lead-character
        // test and is skipped.
        std::wstring_view token = line.substr(pos, end - pos);
        pos = end;
        // Trailing blanks produce an empty token; the length test rejects it before token[0] is
        // read, and drops a lone "/" too.
        if (token.size() < 2 || (token[0] != L'/' && token[0] != L'-'))
            continue;
        token.remove_prefix(1);
        for (const auto& s : switches)
            if (EqualsAsciiNoCase(token, s.name))
                return s.action;
    }
    return KelutilAction::Serve;
}
