// The text viewer keeps its text in code page 932 (the Western code set in 1252), whatever
// the system's ANSI code page: conversions of its bytes name the page, never CP_ACP.
#pragma once
#include "Framework.h"
#include "TextLineCore.h"

#include <string>

namespace viewertext {

constexpr UINT kShiftJisPage = 932;
constexpr UINT kWesternPage = 1252;

inline bool IsBufferLead(UINT codePage, uint8_t byte)
{
    return codePage == kShiftJisPage && textline::ShiftJisLeadByte(byte);
}

inline std::wstring WideOfBytes(UINT codePage, const char* bytes, int length)
{
    std::wstring out;
    const int n = length > 0 ? ::MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0) : 0;
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        ::MultiByteToWideChar(codePage, 0, bytes, length, out.data(), n);
    }
    return out;
}

inline std::string BytesOfWide(UINT codePage, const wchar_t* text, int length)
{
    std::string out;
    const int n = length > 0 ? ::WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        ::WideCharToMultiByte(codePage, 0, text, length, out.data(), n, nullptr, nullptr);
    }
    return out;
}

}  // namespace viewertext
