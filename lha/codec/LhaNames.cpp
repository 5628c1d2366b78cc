/*
 * Scans paths from the left for separators and reports where the file part begins, 0 when there is
 * no separator and the path's length when it ends in one. The multibyte scans step over
 * double-byte characters whole, since a second byte may equal '\', as in 0x83 0x5C of code page
 * 932.
 */
#include "LhaNames.h"

std::size_t ReplaceSeparatorsA(std::string& path, char separator, uint32_t codePage, const LhaCodePages& codePages)
{
    std::size_t filePart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<uint8_t>(path[i]);
        // 0xFF is tested before the lead-byte check, so it separates in any code page.
        if (c == '\\' || c == '/' || c == 0xFF) {
            path[i] = separator;
            filePart = i + 1;
        } else if (codePages.IsLeadByte(codePage, c) && i + 1 < path.size()) {
            ++i;
        }
    }
    return filePart;
}

std::size_t ReplaceSeparatorsW(std::wstring& path, wchar_t separator)
{
    std::size_t filePart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == L'\\' || path[i] == L'/' || static_cast<uint32_t>(path[i]) == 0xFFFF) {
            path[i] = separator;
            filePart = i + 1;
        }
    }
    return filePart;
}

std::size_t FilePartA(std::string_view path, uint32_t codePage, const LhaCodePages& codePages)
{
    std::size_t filePart = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<uint8_t>(path[i]);
        // Unlike ReplaceSeparatorsA, this takes 0xFF for an ordinary byte.
        if (c == '\\' || c == '/')
            filePart = i + 1;
        else if (codePages.IsLeadByte(codePage, c) && i + 1 < path.size())
            ++i;
    }
    return filePart;
}

std::size_t FilePartW(std::wstring_view path)
{
    const std::size_t last = path.find_last_of(L"\\/");
    return last == std::wstring_view::npos ? 0 : last + 1;
}

std::wstring MultiByteToCString(uint32_t codePage, std::string_view text, const LhaCodePages& codePages)
{
    return codePages.ToWide(codePage ? codePage : codePages.AnsiCodePage(), text);
}
