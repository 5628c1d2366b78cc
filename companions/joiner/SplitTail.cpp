/*
 * Finds and reads the tail behind the stub's program and derives names and texts from it.
 * ReadSplitTail scans for the marker byte by byte, then reads in fixed order the name's length,
 * the name and the record; the position after that is where part 1's data starts. The other
 * functions work on strings and numbers alone: they make the stored name fit for a file, format
 * sizes and name the parts.
 */
#include "SplitTail.h"

#include <cstdio>
#include <cstring>
#include <cwctype>

namespace {

// The marker is put together at run time so that the stub's own image never
// holds it: the scan starts at the stub's first byte.
void MakeMarker(unsigned char (&marker)[9])
{
    static const unsigned char masked[9] = {'-' ^ 0x5A, ' ' ^ 0x5A, 'Z' ^ 0x5A, 'R' ^ 0x5A, 'P' ^ 0x5A,
                                            'K' ^ 0x5A, ' ' ^ 0x5A, '-' ^ 0x5A, 0xAA ^ 0x5A};
    for (int i = 0; i < 9; ++i)
        marker[i] = masked[i] ^ 0x5A;
}

// The tail of a sane split file names one file; anything longer is damage.
constexpr uint32_t kMaxNameBytes = 1024;

} // namespace

bool ReadSplitTail(CFileObj& file, SplitTail& tail)
{
    // A sliding window, so that a '-' just before the marker cannot hide it.
    unsigned char marker[9];
    MakeMarker(marker);
    unsigned char window[9] = {};
    size_t seen = 0;
    for (;;) {
        int c = file.ReadByte();
        if (c < 0)
            return false;
        // Moves the window on by one byte per step; seen keeps the zeros it starts with from
        // counting as file content.
        std::memmove(window, window + 1, 8);
        window[8] = static_cast<unsigned char>(c);
        if (++seen >= 9 && std::memcmp(window, marker, 9) == 0)
            break;
    }
    uint32_t n = 0;
    // The length is checked before the allocation, so a damaged value cannot ask for gigabytes.
    if (file.Read(&n, 4) != 4 || n == 0 || n > kMaxNameBytes)
        return false;
    std::string name(n, '\0');
    if (file.Read(name.data(), n) != n)
        return false;
    // The stored length may include a terminating zero; the name ends at the first one.
    name.resize(name.find('\0') == std::string::npos ? n : name.find('\0'));
    tagDivideInfo info;
    if (file.Read(&info, sizeof info) != sizeof info)
        return false;
    tail.ansiName = name;
    tail.info = info;
    // Taken counts the scanned bytes as well, so this is an offset from the file's start as long
    // as the scan began there.
    tail.dataOffset = file.Taken();
    return true;
}

std::wstring SafeOutputName(const std::wstring& name)
{
    const size_t cut = name.find_last_of(L"\\/");
    std::wstring leaf = cut == std::wstring::npos ? name : name.substr(cut + 1);
    // Trailing dots and blanks are dropped by the file system; judge what it would create.
    while (!leaf.empty() && (leaf.back() == L'.' || leaf.back() == L' '))
        leaf.pop_back();
    if (leaf.empty() || leaf.find_first_of(L":*?\"<>|") != std::wstring::npos)
        return {};
    for (wchar_t c : leaf)
        if (c < 0x20)
            return {};
    // Windows takes a device name for the device even with an extension, so "nul.txt" is judged by
    // "NUL". Blanks before the dot are dropped for the same reason.
    std::wstring stem = leaf.substr(0, leaf.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (auto& c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* d : devices)
        if (stem == d)
            return {};
    if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
        stem[3] >= L'1' && stem[3] <= L'9')
        return {};
    return leaf;
}

std::wstring GroupDigits(uint64_t value)
{
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: in 1234567 before index 1 (6
        // left) and index 4 (3 left).
        if (i && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

std::wstring FormatSizeText(uint64_t size)
{
    const std::wstring exact = GroupDigits(size);
    if (size < 1025)
        return exact + L" \u30d0\u30a4\u30c8 (" + exact + L" \u30d0\u30a4\u30c8)";
    const bool mega = size > 1048576;
    const uint64_t unit = mega ? 1048576 : 1024;
    const wchar_t* suffix = mega ? L"MB" : L"KB";
    std::wstring amount;
    // Small amounts are cut to four characters: 1536 bytes give "1.500" and then "1.50KB". From
    // 101 units on whole units are enough: 250000 / 1024 gives "244KB".
    if (size / unit < 101) {
        wchar_t text[64];
        std::swprintf(text, 64, L"%.3f", static_cast<double>(size) / static_cast<double>(unit));
        amount = std::wstring(text).substr(0, 4);
        amount.resize(4, L' ');
    } else {
        amount = GroupDigits(size / unit);
    }
    return amount + suffix + L" (" + exact + L" \u30d0\u30a4\u30c8)";
}

std::wstring PartPath(const std::wstring& stubPath, unsigned part)
{
    const size_t slash = stubPath.find_last_of(L"\\/");
    const size_t dot = stubPath.rfind(L'.');
    // A dot before the last separator belongs to a folder name, so such a path has no extension to
    // replace.
    std::wstring base = (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
                            ? stubPath
                            : stubPath.substr(0, dot);
    wchar_t ext[16];
    // Two digits are the minimum and not the limit: part 2 gives ".F02", part 100 gives ".F100".
    std::swprintf(ext, 16, L".F%02u", part);
    return base + ext;
}
