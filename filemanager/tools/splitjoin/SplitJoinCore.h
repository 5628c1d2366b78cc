// What splitting and joining files needs of no system call: the size units and the part
// count of the split dialog, the names of the parts, the self-joining first part's header
// (the record the joiner stub reads), the joining batch file's text and the name that the
// join proposes. Names in the header and the batch file are bytes of the system's ANSI code
// page; the caller converts them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace splitjoin {

// Split types and size units of the split dialog.
enum DivideType : int { kPartsOnly = 0, kSelfJoining = 1, kWithBatch = 2 };
enum SizeUnit : int { kBytes = 0, kKilobytes = 1, kMegabytes = 2 };

// 1, 1024 or 1,048,576.
uint64_t UnitFactor(int unit);
// The number in the unit as bytes (saturating instead of wrapping).
uint64_t ToBytes(uint64_t number, int unit);
// The file size expressed in the unit, cut down (as the dialog rewrites a too large size).
uint64_t SizeInUnit(uint64_t bytes, int unit);
// The dialog's number carried from one unit to another: kilobytes and megabytes to bytes
// multiply (megabytes first limited to 4095); down to kilobytes a number of bytes under
// 1024 gives 1; down to megabytes a result of 0 gives 1.
uint64_t ConvertUnit(uint64_t number, int from, int to);
// Parts of partBytes for a file of fileSize, rounded up; 0 when either is 0.
uint64_t PartCount(uint64_t fileSize, uint64_t partBytes);
// The largest part size the split takes, in bytes.
constexpr uint64_t kMaxPartBytes = 0xFFFFFFFFull;

// The self-joining first part: the stub, then this header, then the first data.
// Marker, 0xAA, the name's length, the name with its zero, the 52-byte record.
constexpr uint64_t kHeaderFixedBytes = 8 + 1 + 4 + 52;
struct DivideHeader {
    std::string ansiName;  // without its zero
    uint64_t fileSize = 0;
    uint64_t lastWrite = 0;  // FILETIME as one number
    uint64_t creation = 0;
    uint32_t attributes = 0;
    uint32_t partCount = 0;
};
std::vector<unsigned char> BuildDivideHeader(const DivideHeader& header);
// Parts of the self-joining split: the stub and the header count against the first part.
// 0 when the part size leaves the first part no room for data.
uint64_t SelfJoiningPartCount(uint64_t stubSize, uint64_t ansiNameBytes, uint64_t fileSize, uint64_t partBytes);

// ".F01", ".F02", ... (".F100" from the hundredth part); ".exe" for the self-joining
// type's first part.
std::wstring PartExtension(unsigned part, bool selfJoining);
// Folder, a backslash when the folder ends in none, base name, extension.
std::wstring PartPath(const std::wstring& folder, const std::wstring& baseName, const std::wstring& extension);

// The join's proposed output: the name without its last extension ("data.avi.F01" gives
// "data.avi"); a name whose last component has no dot stays whole.
std::wstring ProposedJoinName(const std::wstring& name);

// A name as the command interpreter of the batch file must read it: in double quotes, each
// '%' doubled (a batch file would expand it).
std::string BatchQuote(const std::string& ansiName);
// The same doubling for names in remark lines, which the interpreter expands as well.
std::string BatchRemark(const std::string& ansiText);

struct BatchFacts {
    std::string sourceName;  // ANSI
    uint64_t fileSize = 0;
    std::string creationText;  // ANSI time texts
    std::string lastWriteText;
    std::vector<std::string> parts;  // ANSI part names without folder
};
// The length that decides between one "copy /b a+b+c" line and a copy followed by append
// lines: every quoted part and the quoted source name, each with one separator.
size_t JoinLineLength(const BatchFacts& facts);
constexpr size_t kSingleLineLimit = 119;
// The whole batch file, lines ended by CR LF, in the ANSI code page (the texts of its
// remarks and its error line are given as ANSI by the caller).
struct BatchTexts {
    std::string title;        // remark after "rem ====== "
    std::string nameLabel;    // "ファイル名　　："
    std::string sizeLabel;
    std::string createdLabel;
    std::string writtenLabel;
    std::string countLabel;
    std::string missingText;  // the error line's text
};
std::string BuildBatchText(const BatchFacts& facts, const BatchTexts& texts);

}  // namespace splitjoin
