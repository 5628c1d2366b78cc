/*
 * Turns byte counts and other large numbers into display text. A value is grouped in threes,
 * scaled down by shifts of 10 bits where it is large, given a unit and copied into the caller's
 * buffer through one bounded copy. Small scaled values go through FormatUnitFraction for a few
 * decimals; larger ones are whole units rounded down. The formatters differ mainly in their
 * thresholds and largest unit, and none keeps state between calls.
 */
#include "SizeTexts.h"

#include <cwchar>
#include <string>

namespace {

constexpr ULONGLONG kKB = 1024;
constexpr ULONGLONG kMB = kKB * 1024;
constexpr ULONGLONG kGB = kMB * 1024;
constexpr ULONGLONG kTB = kGB * 1024;

const wchar_t kBytesWord[] = L" \u30d0\u30a4\u30c8";  // " バイト"

// The bounded print of the framework: as much as fits, always terminated.
void CopyBounded(const CString& text, LPWSTR buffer, int size)
{
    // Without room for even the terminator nothing is written, so the buffer keeps what it held.
    if (!buffer || size <= 0)
        return;
    // One place is kept for the terminator, and the cut is silent: "12,345" in a buffer of 5
    // becomes "12,3".
    int count = text.GetLength() < size - 1 ? text.GetLength() : size - 1;
    wmemcpy(buffer, text.GetString(), static_cast<size_t>(count));
    buffer[count] = L'\0';
}

CString Grouped(ULONGLONG value) { return GroupDigits(value); }

CString WithUnit(ULONGLONG whole, LPCWSTR unit)
{
    CString text = Grouped(whole);
    text += unit;
    return text;
}

CString FractionWithUnit(double value, LPCWSTR unit)
{
    CString text = FormatUnitFraction(value);
    text += unit;
    return text;
}

}  // namespace

CString GroupDigits(ULONGLONG value)
{
    std::wstring digits = std::to_wstring(value);
    std::wstring grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // The count of digits left, this one included, places the comma: 1234567 has six left at i
        // = 1 and three at i = 4, giving "1,234,567". The test on i keeps "123" from starting with
        // a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += L',';
        grouped += digits[i];
    }
    return CString(grouped);
}

CString FormatUnitFraction(double value)
{
    CString text;
    text.Format(L"%.3lf", value);
    // The print rounds to three decimals and the cut then drops digits without rounding: 12.345
    // gives "12.3", and 1.4996 gives "1.50" by way of "1.500".
    text = text.Left(4);
    // A value that rounds up to the next power of ten ("99.9996" printed "100.000") would
    // otherwise end in a bare point.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L'.')
        text = text.Left(text.GetLength() - 1);
    return text;
}

LPWSTR FormatUInt32(DWORD value, LPWSTR buffer)
{
    CopyBounded(Grouped(value), buffer, kGroupedNumberChars);
    return buffer;
}

LPWSTR FormatUInt64(ULONGLONG value, LPWSTR buffer)
{
    CopyBounded(Grouped(value), buffer, kGroupedNumberChars);
    return buffer;
}

LPWSTR FormatCountWithUnit(ULONGLONG value, LPWSTR buffer, BOOL noScaling)
{
    // The larger limit is tested first, since a value above it also passes the smaller one.
    // 10,000,000,000 becomes "9,765,625 K" and 1,000,000,000,000 becomes "953,674 MB".
    CString text;
    if (value <= 0xFFFFFFFFull || noScaling)
        text = Grouped(value);
    else if (value > 999999999999ull)
        text = WithUnit(value >> 20, L" MB");
    else if (value > 9999999999ull)
        text = WithUnit(value >> 10, L" K");
    else
        text = Grouped(value);
    CopyBounded(text, buffer, kGroupedNumberChars);
    return buffer;
}

LPWSTR FormatSizeShort(ULONGLONG bytes, LPWSTR buffer, int size)
{
    CString text;
    if (bytes <= 999999) {
        text = Grouped(bytes) + kBytesWord;
    } else if (bytes <= kMB) {
        // Reached only from 1,000,000 to 1,048,576 bytes, so it shows "976KB" to "1,024KB".
        text = WithUnit(bytes >> 10, L"KB");
    } else if ((bytes >> 20) < 100) {
        // The shift drops the part below a whole KB before the division: 1,572,864 bytes are 1536
        // KB, and 1536 / 1024 gives "1.50MB".
        text = FractionWithUnit(static_cast<double>(bytes >> 10) / 1024.0, L"MB");
    } else {
        text = WithUnit(bytes >> 20, L"MB");
    }
    CopyBounded(text, buffer, size);
    return buffer;
}

void FormatSizeCompact(ULONGLONG bytes, LPWSTR buffer, int size)
{
    CString text;
    if (bytes <= 999999) {
        text = Grouped(bytes);
    } else if (bytes <= kMB) {
        // The upper limits are inclusive: exactly 1 GB still shows as "1,024MB", and one byte more
        // as "1.00GB".
        text = WithUnit(bytes >> 10, L"KB");
    } else if (bytes <= kGB) {
        text = (bytes >> 20) < 100 ? FractionWithUnit(static_cast<double>(bytes >> 10) / 1024.0, L"MB")
                                   : WithUnit(bytes >> 20, L"MB");
    } else if (bytes <= kTB) {
        text = (bytes >> 30) < 100 ? FractionWithUnit(static_cast<double>(bytes >> 20) / 1024.0, L"GB")
                                   : WithUnit(bytes >> 30, L"GB");
    } else {
        text = (bytes >> 40) < 100 ? FractionWithUnit(static_cast<double>(bytes >> 30) / 1024.0, L"TB")
                                   : WithUnit(bytes >> 40, L"TB");
    }
    CopyBounded(text, buffer, size);
}

void FormatSizeWithBytes(ULONGLONG bytes, LPWSTR buffer, int size)
{
    CString all = Grouped(bytes);
    CString head;
    if (bytes <= kKB) {
        head = all + kBytesWord;
    } else if (bytes <= kMB) {
        head = (bytes >> 10) < 100 ? FractionWithUnit(static_cast<double>(bytes) / 1024.0, L"KB")
                                   : WithUnit(bytes >> 10, L"KB");
    } else if (bytes <= kGB) {
        head = (bytes >> 20) < 100 ? FractionWithUnit(static_cast<double>(bytes) / 1048576.0, L"MB")
                                   : WithUnit(bytes >> 20, L"MB");
    } else {
        // Whole units start at 10 GB here, not at 100 as in the smaller ranges: 10.5 GB shows as
        // "10GB". GB is the last unit, so 2 TB shows as "2,048GB".
        head = (bytes >> 30) < 10 ? FractionWithUnit(static_cast<double>(bytes >> 20) / 1024.0, L"GB")
                                  : WithUnit(bytes >> 30, L"GB");
    }
    CString text = head + L" (" + all + kBytesWord + L")";
    CopyBounded(text, buffer, size);
}
