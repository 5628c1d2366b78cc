/*
 * Turns byte counts into short texts, with digits grouped in threes and a unit behind them. Both
 * size functions try the units from the largest down and fall through to the plain count, with
 * FormatThousands behind the whole numbers and FourCharacters behind the fractions. A unit is used
 * when the size is above it, not equal to it. Nothing is kept between calls.
 */
#include "LhaFormat.h"

#include <cstdio>

namespace {

constexpr uint64_t kKB = 1024;
constexpr uint64_t kMB = kKB * 1024;
constexpr uint64_t kGB = kMB * 1024;
constexpr uint64_t kTB = kGB * 1024;

// "%.3lf" of a value, cut to its first four characters ("1.00", "99.9").
std::wstring FourCharacters(double value)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.3f", value);
    return std::wstring(text).substr(0, 4);
}

// "%-4.4s": cut to four and padded to four.
std::wstring Padded4(std::wstring text)
{
    text = text.substr(0, 4);
    text.resize(4, L' ');
    return text;
}

const wchar_t kBytes[] = L" バイト";

}  // namespace

std::wstring FormatThousands(uint64_t value)
{
    std::wstring digits = std::to_wstring(value);
    std::wstring out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes where the number of digits still to come is a multiple of three: for
        // 1234567 that is at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (n - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

std::wstring FormatProgressSize(uint64_t size)
{
    if (size > kTB) {
        const uint64_t whole = size / kTB;
        if (whole >= 100)
            return FormatThousands(whole) + L"TB";
        // The integer division goes to the next smaller unit first, and the division by 1024.0
        // brings back the fraction: 1.5 TB is 1536 GB, which gives "1.50TB".
        return FourCharacters(static_cast<double>(size / kGB) / 1024.0) + L"TB";
    }
    if (size > kGB) {
        const uint64_t whole = size / kGB;
        if (whole >= 100)
            return FormatThousands(whole) + L"GB";
        return FourCharacters(static_cast<double>(size / kMB) / 1024.0) + L"GB";
    }
    if (size > kMB) {
        const uint64_t whole = size / kMB;
        if (whole > 100)
            return FormatThousands(whole) + L"MB";
        return FourCharacters(static_cast<double>(size / kKB) / 1024.0) + L"MB";
    }
    // 1000000 is the first count with seven digits and becomes "976KB"; 1048576 is not above kMB
    // and shows as "1,024KB".
    if (size >= 1000000)
        return FormatThousands(size / kKB) + L"KB";
    return FormatThousands(size);
}

std::wstring FormatSizeAndByteCount(uint64_t size)
{
    const std::wstring exact = L" (" + FormatThousands(size) + kBytes + L")";
    if (size > kGB) {
        const uint64_t whole = size / kGB;
        if (whole < 10)
            return Padded4(FourCharacters(static_cast<double>(size / kMB) / 1024.0)) + L"GB" + exact;
        return FormatThousands(whole) + L"GB" + exact;
    }
    if (size > kMB) {
        if (size / kMB < 100)
            return Padded4(FourCharacters(static_cast<double>(size) / static_cast<double>(kMB))) + L"MB" + exact;
        return FormatThousands(size / kMB) + L"MB" + exact;
    }
    if (size > kKB) {
        if (size / kKB < 100)
            return Padded4(FourCharacters(static_cast<double>(size) / static_cast<double>(kKB))) + L"KB" + exact;
        return FormatThousands(size / kKB) + L"KB" + exact;
    }
    return FormatThousands(size) + kBytes + exact;
}
