/*
 * Wraps an argument in quotes, holding back each run of backslashes until the next character
 * decides how many to write.
 */
#include "CommandLineQuote.h"

namespace picture {

std::wstring QuoteCommandLineArgument(const std::wstring& argument)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows this run, so it doubles too.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

}  // namespace picture
