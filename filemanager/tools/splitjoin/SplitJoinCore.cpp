/*
 * Holds the arithmetic and text building of split and join, working on values and strings without
 * opening a file. The unit functions turn sizes between bytes, kilobytes and megabytes, and the
 * part counts rest on them being in bytes. BuildDivideHeader lays out the record that describes
 * the original file, and SelfJoiningPartCount allows for its room in the first part.
 * BuildBatchText writes a command script that joins the parts again, with names passed through
 * BatchQuote and its length check through JoinLineLength.
 */
#include "SplitJoinCore.h"

#include "SplitTail.h"

#include <cstdio>
#include <cstring>

namespace splitjoin {

uint64_t UnitFactor(int unit)
{
    switch (unit) {
    case kKilobytes: return 1024;
    case kMegabytes: return 1048576;
    default: return 1;
    }
}

uint64_t ToBytes(uint64_t number, int unit)
{
    const uint64_t factor = UnitFactor(unit);
    // The division tests for overflow before multiplying, so a number too large for 64 bits gives
    // UINT64_MAX instead of wrapping to a small size.
    return number > UINT64_MAX / factor ? UINT64_MAX : number * factor;
}

uint64_t SizeInUnit(uint64_t bytes, int unit)
{
    return unit == kKilobytes ? bytes >> 10 : unit == kMegabytes ? bytes >> 20 : bytes;
}

// Going to a larger unit rounds down but never to 0: 1,500,000 bytes become 1 MB, and so do 500
// KB. SizeInUnit, by contrast, can give 0.
uint64_t ConvertUnit(uint64_t number, int from, int to)
{
    if (from == to)
        return number;
    switch (to) {
    case kBytes:
        // Capped at 4095 MB, or 4293918720 bytes, the most whole megabytes whose byte count fits
        // in 32 bits.
        if (from == kMegabytes)
            return (number < 4095 ? number : 4095) * 1048576;
        return ToBytes(number, kKilobytes);
    case kKilobytes:
        if (from == kBytes)
            return number <= 1023 ? 1 : number / 1024;
        // A megabyte is 1024 kilobytes, so the kilobyte factor serves here as well.
        return ToBytes(number, kKilobytes);
    default: {
        const uint64_t result = from == kBytes ? number / 1048576 : number / 1024;
        return result ? result : 1;
    }
    }
}

uint64_t PartCount(uint64_t fileSize, uint64_t partBytes)
{
    if (fileSize == 0 || partBytes == 0)
        return 0;
    // 10 bytes in parts of 4 give 2 + 1 = 3. Adding 1 for a remainder avoids the overflow that
    // rounding up before the division could cause.
    return fileSize / partBytes + (fileSize % partBytes ? 1 : 0);
}

std::vector<unsigned char> BuildDivideHeader(const DivideHeader& header)
{
    static const char kMarker[] = "- ZRPK -";
    // The length counts the closing null and is written lowest byte first: "a.txt" gives 06 00 00
    // 00.
    const uint32_t nameBytes = static_cast<uint32_t>(header.ansiName.size() + 1);
    std::vector<unsigned char> bytes(kMarker, kMarker + 8);
    bytes.push_back(0xAA);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(nameBytes >> shift));
    bytes.insert(bytes.end(), header.ansiName.begin(), header.ansiName.end());
    bytes.push_back(0);
    tagDivideInfo info{};
    info.recordSize = sizeof info;
    info.originalSize = header.fileSize;
    info.lastWrite.dwLowDateTime = static_cast<uint32_t>(header.lastWrite);
    info.lastWrite.dwHighDateTime = static_cast<uint32_t>(header.lastWrite >> 32);
    info.creation.dwLowDateTime = static_cast<uint32_t>(header.creation);
    info.creation.dwHighDateTime = static_cast<uint32_t>(header.creation >> 32);
    info.attributes = header.attributes;
    info.partCount = header.partCount;
    // The record is copied as it lies in memory, so the layout of tagDivideInfo is the stored
    // format; a changed field or packing changes the bytes.
    const auto* raw = reinterpret_cast<const unsigned char*>(&info);
    bytes.insert(bytes.end(), raw, raw + sizeof info);
    return bytes;
}

uint64_t SelfJoiningPartCount(uint64_t stubSize, uint64_t ansiNameBytes, uint64_t fileSize, uint64_t partBytes)
{
    const uint64_t overhead = stubSize + kHeaderFixedBytes + ansiNameBytes;
    // 0 means the first part would have no room for file data. With an overhead of 100, parts of
    // 100 give 0, while parts of 200 cut a 250-byte file into 2 (350 / 200, rounded up).
    if (partBytes <= overhead)
        return 0;
    return PartCount(overhead + fileSize, partBytes);
}

std::wstring PartExtension(unsigned part, bool selfJoining)
{
    if (part == 1 && selfJoining)
        return L".exe";
    wchar_t text[16];
    // Two digits are the minimum, not the limit: part 2 gives ".F02", part 100 gives ".F100".
    std::swprintf(text, 16, L".F%02u", part);
    return text;
}

std::wstring PartPath(const std::wstring& folder, const std::wstring& baseName, const std::wstring& extension)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path + baseName + extension;
}

std::wstring ProposedJoinName(const std::wstring& name)
{
    const size_t separator = name.find_last_of(L"\\/");
    const size_t dot = name.rfind(L'.');
    // A dot before the last separator belongs to a folder: "a.b\c" stays whole, while "c.txt.F01"
    // gives "c.txt".
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
        return name;
    return name.substr(0, dot);
}

// The command interpreter expands '%' in a batch file even inside quotes, so it is doubled:
// "50%.txt" becomes "50%%.txt".
std::string BatchRemark(const std::string& ansiText)
{
    std::string text;
    for (char c : ansiText) {
        text += c;
        if (c == '%')
            text += '%';
    }
    return text;
}

std::string BatchQuote(const std::string& ansiName)
{
    // GCC 12 reports an overlapping copy inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wrestrict"
    return "\"" + BatchRemark(ansiName) + "\"";
    #pragma GCC diagnostic pop
}

// Adds one separator to each quoted name, with doubled '%' counted as written; the copy command
// itself is not in the sum. Source a with parts b and c gives 4 + 4 + 4 = 12.
size_t JoinLineLength(const BatchFacts& facts)
{
    size_t length = BatchQuote(facts.sourceName).size() + 1;
    for (const std::string& part : facts.parts)
        length += BatchQuote(part).size() + 1;
    return length;
}

std::string BuildBatchText(const BatchFacts& facts, const BatchTexts& texts)
{
    const char* eol = "\r\n";
    std::string text = std::string("@echo off") + eol;
    text += "rem " + texts.title + eol;
    text += "rem " + texts.nameLabel + BatchRemark(facts.sourceName) + eol;
    text += "rem " + texts.sizeLabel + std::to_string(facts.fileSize) + eol;
    text += "rem " + texts.createdLabel + BatchRemark(facts.creationText) + eol;
    text += "rem " + texts.writtenLabel + BatchRemark(facts.lastWriteText) + eol;
    text += "rem " + texts.countLabel + std::to_string(facts.parts.size()) + eol;
    text += std::string("rem ========================================================") + eol;
    // Every part is tested before the first copy, so one missing at the start leaves no
    // half-joined file.
    for (const std::string& part : facts.parts)
        text += "if not exist " + BatchQuote(part) + " goto ERROR" + eol;
    const std::string source = BatchQuote(facts.sourceName);
    if (!facts.parts.empty()) {
        if (JoinLineLength(facts) < kSingleLineLimit) {
            // Without /b a join runs in text mode and would end a part at its first Ctrl+Z byte.
            text += "copy /b " + BatchQuote(facts.parts[0]);
            for (size_t i = 1; i < facts.parts.size(); ++i) {
                // GCC 12 reports an overlapping copy inside the string library for this
                // concatenation (a known false positive of that compiler).
                #pragma GCC diagnostic push
                #pragma GCC diagnostic ignored "-Wrestrict"
                text += "+" + BatchQuote(facts.parts[i]);
                #pragma GCC diagnostic pop
            }
            text += " " + source + eol;
        } else {
            // When one line would be too long, the first part becomes the target and the others
            // are appended to it one by one, in order.
            text += "copy " + BatchQuote(facts.parts[0]) + " " + source + eol;
            for (size_t i = 1; i < facts.parts.size(); ++i)
                text += "copy /b " + source + "+" + BatchQuote(facts.parts[i]) + " " + source + eol;
        }
    }
    text += std::string("goto EXIT") + eol + ":ERROR" + eol + "@echo " + texts.missingText + eol + ":EXIT" + eol;
    return text;
}

}  // namespace splitjoin
