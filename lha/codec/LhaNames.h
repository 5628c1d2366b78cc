#pragma once
// Separators of stored names. When read, '\', '/' and 0xFF (0xFFFF in UTF-16) all
// separate; a trail byte of a double-byte character is never taken for one.
#include "LhaCodePages.h"

#include <cstddef>
#include <string>
#include <string_view>

// Turns every separator of path into separator; returns the offset of the file part
// (after the last separator).
std::size_t ReplaceSeparatorsA(std::string& path, char separator, uint32_t codePage, const LhaCodePages& codePages);
std::size_t ReplaceSeparatorsW(std::wstring& path, wchar_t separator);
// The offset after the last '\' or '/' of a path given to the writer.
std::size_t FilePartA(std::string_view path, uint32_t codePage, const LhaCodePages& codePages);
std::size_t FilePartW(std::wstring_view path);
// Converts with the code page, or with the thread's ANSI code page when it is 0.
std::wstring MultiByteToCString(uint32_t codePage, std::string_view text, const LhaCodePages& codePages);
