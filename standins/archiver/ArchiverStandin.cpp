// A common-archiver library as a recorder. Every call is appended to the file that
// KELTO_ARCHIVER_LOG names, one line each: the ANSI command export as "<library> <command
// line>" with the bytes as received, every other export as "<library> <export> <arguments>"
// (UTF-16 texts written as UTF-8).
//
// Its archives are text files whose first line is "STANDIN" and the libraries that accept
// them ("*": all); each further line is an entry: attributes and last-write time in hex,
// then the name; a line "!hostile" lists as an entry with an unterminated name and
// impossible dates. A command whose first quoted argument names no file yet makes such an
// archive of the other quoted arguments and the names of its response (@) files, folders
// with their contents; with KELTO_ARCHIVER_REMOVE set it then deletes the files it took, as
// a move that leaves the folders behind. The command answers KELTO_ARCHIVER_RESULT (0 when
// unset), 0x8000 for a line that names a "broken" archive; its ANSI form answers a listing
// that repeats the command line. "UnzipGetVersion" answers KELTO_ARCHIVER_VERSION.
#include "../../lha/library/LhaEntryInfo.h"
#include "../StandinLog.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef STANDIN_FUNCTION
#error STANDIN_FUNCTION names the command function
#endif

// The extra layer is needed because ## pastes its operands unexpanded: STANDIN_CAT lets
// STANDIN_FUNCTION be replaced first and STANDIN_CAT2 then joins the results. With
// STANDIN_FUNCTION defined as Foo, STANDIN_EXPORT(OpenArchive) becomes FooOpenArchive.
#define STANDIN_CAT2(a, b) a##b
#define STANDIN_CAT(a, b) STANDIN_CAT2(a, b)
#define STANDIN_EXPORT(suffix) STANDIN_CAT(STANDIN_FUNCTION, suffix)
// The same detour for #, which would otherwise yield the text "STANDIN_FUNCTION" and not the name
// it is defined as.
#define STANDIN_TEXT2(a) #a
#define STANDIN_TEXT(a) STANDIN_TEXT2(a)

namespace {

// One line of an archive file: MakeArchive writes these from what is on disk and Open reads them
// back. A folder's name carries the trailing backslash that AddEntry gives it. A time of 0 counts
// as no time, for which GetWriteTimeEx answers FALSE.
struct StandinEntry {
    DWORD attributes = 0;
    ULONGLONG time = 0;
    std::wstring name;
    bool hostile = false;
};

// What an archive HANDLE points to. Open allocates it, the find functions move current, the
// attribute and time queries read the entry there, and CloseArchive deletes it, after which the
// handle must not be used. At the end of a walk current is at or past entries.size().
struct StandinArchive {
    std::vector<StandinEntry> entries;
    size_t current = 0;
};

// A length of -1 makes the conversion count the terminator, so the last byte is cut off again: "é"
// measures 3 bytes and leaves 2. A failed measurement gives 0 and the result is empty.
std::string Utf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// Only with length -1 does the result hold a converted terminator to remove; with an explicit
// length, popping would lose a real character. Null text gives an empty string, and so does a
// length of 0, for which the conversion fails.
std::wstring FromCodePage(UINT codePage, const char* text, int length = -1)
{
    if (!text)
        return {};
    int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text, length, out.data(), n);
    if (length == -1 && !out.empty())
        out.pop_back();
    return out;
}

// Works as Utf8 does, but characters that the ANSI code page lacks are replaced, so a name may not
// convert back to itself.
std::string ToAnsi(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

void Log(const std::string& line)
{
    AppendStandinLog(L"KELTO_ARCHIVER_LOG", line + "\n");
}

// The fallback covers an unset or empty variable and one too long for the buffer, for which n is
// the size needed (64 or more). Base 0 accepts prefixes: "0x8000" is 32768 and "010" is 8. Text
// without digits gives 0, not the fallback.
long NumberFromEnvironment(LPCWSTR name, long missing)
{
    wchar_t text[64] = {};
    DWORD n = GetEnvironmentVariableW(name, text, 64);
    return n == 0 || n >= 64 ? missing : std::wcstol(text, nullptr, 0);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    // Sharing write access lets the file be read while another handle still has it open for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so both conditions are needed to
    // stop.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(file);
    return true;
}

// Takes LF and CRLF alike. A final line break adds no empty line, but an empty line in the middle
// is kept: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The archive's lines when this library accepts it.
bool ReadStandinArchive(const std::wstring& path, std::vector<std::string>& lines)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    lines = SplitLines(bytes);
    // The compared text includes the space after the word, so a first line of just "STANDIN" is
    // refused and substr(8) below always starts within or at the end of the line.
    if (lines.empty() || lines[0].compare(0, 8, "STANDIN ") != 0)
        return false;
    // GCC 12 reports an overlapping copy inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wrestrict"
    std::string accepted = " " + lines[0].substr(8) + " ";
    #pragma GCC diagnostic pop
    // The padding spaces make this a whole-word search: "STANDIN AB C" becomes " AB C ", in which
    // " C " is found but " A " is not.
    return accepted.find(" * ") != std::string::npos ||
           accepted.find(" " STANDIN_LIBRARY " ") != std::string::npos;
}

// Splits at spaces outside quotes and drops the quote characters, so x"a b"y becomes the single
// token xa by. An unclosed quote runs to the end of the line. RunCommand has to go back to the
// line to learn whether a token was quoted.
std::vector<std::wstring> Tokens(const std::wstring& line)
{
    std::vector<std::wstring> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == L' ')
            ++i;
        if (i >= line.size())
            break;
        std::wstring token;
        bool quoted = false;
        while (i < line.size() && (quoted || line[i] != L' ')) {
            if (line[i] == L'"')
                quoted = !quoted;
            else
                token += line[i];
            ++i;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// The names of a response file: UTF-16LE after its byte-order mark, else ANSI.
std::vector<std::wstring> ResponseNames(const std::wstring& path)
{
    std::string bytes;
    std::vector<std::wstring> names;
    if (!ReadWholeFile(path, bytes))
        return names;
    std::wstring text;
    // The mark's two bytes are skipped and the rest is counted in 2-byte units; an odd last byte
    // is dropped, as in 7 bytes: (7 - 2) / 2 = 2 characters.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    else
        text = FromCodePage(CP_ACP, bytes.data(), static_cast<int>(bytes.size()));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        std::wstring name;
        // Quotes are removed wherever they stand, as a Windows file name cannot contain one. Lines
        // left empty are not reported, so callers may use back() on each name.
        for (wchar_t c : line)
            if (c != L'"')
                name += c;
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

// Adds the entry for name and, for a folder, those of its contents by calling itself, the folder
// before what it holds. A name that does not exist is passed over. Relative names depend on the
// process's current directory and are stored as given.
void AddEntry(const std::wstring& name, std::vector<StandinEntry>& entries)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
        return;
    StandinEntry entry;
    entry.attributes = data.dwFileAttributes;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    entry.time = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    entry.name = name;
    bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder)
        entry.name += L"\\";
    entries.push_back(entry);
    if (!folder)
        return;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((name + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring child = found.cFileName;
        // Following "." or ".." would lead back into this folder or its parent and never end.
        if (child != L"." && child != L"..")
            AddEntry(name + L"\\" + child, entries);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

void MakeArchive(const std::wstring& archive, const std::vector<std::wstring>& names)
{
    std::vector<StandinEntry> entries;
    for (const std::wstring& name : names) {
        std::wstring plain = name;
        // Brings the names into the form AddEntry can look up: "src\*.*" becomes "src", whose
        // contents are then walked, and ".\a.txt" becomes "a.txt".
        if (plain.size() > 4 && plain.compare(plain.size() - 4, 4, L"\\*.*") == 0)
            plain.resize(plain.size() - 4);
        if (plain.compare(0, 2, L".\\") == 0)
            plain = plain.substr(2);
        AddEntry(plain, entries);
    }
    std::string text = "STANDIN " STANDIN_LIBRARY "\n";
    for (const StandinEntry& entry : entries) {
        char head[64];
        std::snprintf(head, sizeof head, "%lx %llx ", entry.attributes, entry.time);
        text += head + Utf8(entry.name) + "\n";
    }
    // CREATE_NEW refuses to overwrite an existing file. The return on failure also comes before
    // the deletions, so no source is removed when the archive could not be created.
    HANDLE file = CreateFileW(archive.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (GetEnvironmentVariableW(L"KELTO_ARCHIVER_REMOVE", nullptr, 0) == 0)
        return;
    // Deleting comes last, after the sizes, times and names have been taken and the archive is
    // closed. The stored names serve as paths here, so the current directory must not change in
    // between.
    for (const StandinEntry& entry : entries)
        if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW(entry.name.c_str());
}

// Runs a command line for the ANSI and wide exports alike and answers its exit code. A line
// containing "broken" anywhere, in that case, wins over the code set in the environment and makes
// no archive.
int RunCommand(const std::wstring& line)
{
    int result = static_cast<int>(NumberFromEnvironment(L"KELTO_ARCHIVER_RESULT", 0));
    if (line.find(L"broken") != std::wstring::npos)
        return 0x8000;
    std::wstring archive;
    std::vector<std::wstring> names;
    bool first = true;
    for (const std::wstring& token : Tokens(line)) {
        // Looks for the token between quotes in the original line, because Tokens has removed
        // them. A switch such as -x"dir" becomes -xdir, which does not stand in quotes as a whole
        // and so is not taken as a name.
        size_t at = line.find(L"\"" + token + L"\"");
        bool quoted = at != std::wstring::npos;
        // Tested before the quotes, so a quoted "@list" is read as a response file too and never
        // becomes the archive. Names ending in a backslash are left out here and below.
        if (!token.empty() && token[0] == L'@') {
            for (const std::wstring& name : ResponseNames(token.substr(1)))
                if (name.back() != L'\\')
                    names.push_back(name);
        } else if (quoted && first) {
            archive = token;
            first = false;
        } else if (quoted && token.back() != L'\\') {
            names.push_back(token);
        }
    }
    // An archive is made only for a successful result, a path that does not exist yet and at least
    // one name; an existing archive is left as it is.
    if (result == 0 && !archive.empty() && GetFileAttributesW(archive.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !names.empty())
        MakeArchive(archive, names);
    return result;
}

// Writes a null pointer as "(null)", so that the log tells it from an empty string.
std::string Describe(LPCSTR text)
{
    return text ? text : "(null)";
}

[[maybe_unused]] std::string Describe(LPCWSTR text)
{
    return text ? Utf8(text) : "(null)";
}

// 1980 local calendar fields of a FILETIME as DOS date and time.
void DosTime(ULONGLONG time, WORD& date, WORD& clock)
{
    // Splits the 64-bit time into its halves. The conversion to local time follows the time zone
    // of the machine, so the same archive can list different times elsewhere.
    FILETIME utc{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)}, local{};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToDosDateTime(&local, &date, &clock);
}

// Serves the ANSI and wide records with one body. The caller must see to it that current is within
// entries, as FindAt does.
template <class Record>
void Fill(StandinArchive* archive, Record* record)
{
    // Fields that are not set below stay zero, for hostile entries too.
    std::memset(record, 0, sizeof *record);
    const StandinEntry& entry = archive->entries[archive->current];
    if (entry.hostile) {
        // Nothing of the record is terminated.
        for (auto& c : record->szFileName)
            c = 'N';
        for (auto& c : record->dummy1)
            c = 'R';
        for (auto& c : record->szAttribute)
            c = 'A';
        for (auto& c : record->szMode)
            c = 'M';
        // All bits set gives month 15, hour 31, minute 63 and second 62, which no calendar or
        // clock has.
        record->wDate = 0xFFFF;
        record->wTime = 0xFFFF;
        return;
    }
    DosTime(entry.time, record->wDate, record->wTime);
    // Chosen at compile time by the size of a name character, since each branch compiles for its
    // own record type only. With a size of 513 and _TRUNCATE, a long name is cut to 512 characters
    // and a terminator.
    if constexpr (sizeof(record->szFileName[0]) == 2) {
        wcsncpy_s(record->szFileName, 513, entry.name.c_str(), _TRUNCATE);
    } else {
        strncpy_s(record->szFileName, 513, ToAnsi(entry.name).c_str(), _TRUNCATE);
    }
}

// Null means that the file cannot be read or that this library does not accept it. An archive with
// nothing but its first line does open, and its first find then answers -1. The caller owns the
// result until CloseArchive.
HANDLE Open(const std::wstring& path)
{
    std::vector<std::string> lines;
    if (!ReadStandinArchive(path, lines))
        return nullptr;
    auto* archive = new StandinArchive;
    for (size_t i = 1; i < lines.size(); ++i) {
        StandinEntry entry;
        if (lines[i] == "!hostile") {
            entry.hostile = true;
        } else {
            char* end = nullptr;
            // Each number leaves end where it stopped: "20 0 a b.txt" gives attributes 0x20, time
            // 0 and, after one skipped space, the name "a b.txt" with its own space intact.
            entry.attributes = std::strtoul(lines[i].c_str(), &end, 16);
            entry.time = std::strtoull(end, &end, 16);
            if (*end == ' ')
                ++end;
            entry.name = FromCodePage(CP_UTF8, end);
        }
        archive->entries.push_back(entry);
    }
    return reinterpret_cast<HANDLE>(archive);
}

// Answers 0 with the record filled, or -1 at the end or for a null argument. The first find
// rewinds, so a walk can be repeated on one handle. A next without a first would start at the
// second entry, as Open leaves current at 0.
template <class Record>
int FindAt(HANDLE handle, Record* record, bool first)
{
    auto* archive = reinterpret_cast<StandinArchive*>(handle);
    if (!archive || !record)
        return -1;
    if (first)
        archive->current = 0;
    else
        ++archive->current;
    if (archive->current >= archive->entries.size())
        return -1;
    Fill(archive, record);
    return 0;
}

// The entry last found, or the first one before any find. Null once the walk has run past the end.
StandinEntry* Current(HANDLE handle)
{
    auto* archive = reinterpret_cast<StandinArchive*>(handle);
    if (!archive || archive->current >= archive->entries.size())
        return nullptr;
    return &archive->entries[archive->current];
}

}  // namespace

// With extern "C" the exports have no C++ name mangling and can be looked up by plain name; it
// also rules out overloads, hence separate names for the wide forms.
#define STANDIN_API extern "C" __declspec(dllexport)

// The call is logged before anything is checked, so a null command line leaves a line as well. On
// failure the output buffer is not touched.
STANDIN_API int WINAPI STANDIN_FUNCTION(HWND, LPCSTR commandLine, LPSTR output, DWORD size)
{
    Log(std::string(STANDIN_LIBRARY) + " " + (commandLine ? commandLine : ""));
    if (!commandLine)
        return 0x8000;
    int result = RunCommand(FromCodePage(CP_ACP, commandLine));
    if (result != 0)
        return result;
    std::string listing = std::string("Listing by " STANDIN_LIBRARY "\r\n") + commandLine + "\r\n";
    if (output && size) {
        // Leaves room for the terminator: a size of 10 takes at most 9 bytes, and a size of 1 only
        // the terminator. The test for size above keeps size - 1 from wrapping round.
        size_t n = listing.size() < size - 1 ? listing.size() : size - 1;
        std::memcpy(output, listing.data(), n);
        output[n] = '\0';
    }
    return 0;
}

STANDIN_API BOOL WINAPI STANDIN_EXPORT(SetCursorMode)(BOOL mode)
{
    Log(std::string(STANDIN_LIBRARY) + " SetCursorMode " + std::to_string(mode));
    return 0;
}

STANDIN_API BOOL WINAPI STANDIN_EXPORT(CheckArchive)(LPCSTR path, int mode)
{
    Log(std::string(STANDIN_LIBRARY) + " CheckArchive " + Describe(path) + " " + std::to_string(mode));
    std::vector<std::string> lines;
    return path && ReadStandinArchive(FromCodePage(CP_ACP, path), lines);
}

STANDIN_API HANDLE WINAPI STANDIN_EXPORT(OpenArchive)(HWND, LPCSTR path, DWORD mode)
{
    Log(std::string(STANDIN_LIBRARY) + " OpenArchive " + Describe(path) + " " + std::to_string(mode));
    return path ? Open(FromCodePage(CP_ACP, path)) : nullptr;
}

// The pattern is only logged; the walk covers all entries whatever it says.
STANDIN_API int WINAPI STANDIN_EXPORT(FindFirst)(HANDLE archive, LPCSTR pattern, tagArchiveEntryInfo* record)
{
    Log(std::string(STANDIN_LIBRARY) + " FindFirst " + Describe(pattern));
    return FindAt(archive, record, true);
}

STANDIN_API int WINAPI STANDIN_EXPORT(FindNext)(HANDLE archive, tagArchiveEntryInfo* record)
{
    return FindAt(archive, record, false);
}

// Frees what Open allocated. A null handle is harmless, as delete ignores null.
STANDIN_API int WINAPI STANDIN_EXPORT(CloseArchive)(HANDLE handle)
{
    Log(std::string(STANDIN_LIBRARY) + " CloseArchive");
    delete reinterpret_cast<StandinArchive*>(handle);
    return 0;
}

// Reads the entry the last find stopped at, so it has to be called between finds. A hostile entry
// answers -1, as does a walk that is over. Handles from either form of OpenArchive will do.
STANDIN_API int WINAPI STANDIN_EXPORT(GetAttribute)(HANDLE handle)
{
    StandinEntry* entry = Current(handle);
    return entry && !entry->hostile ? static_cast<int>(entry->attributes) : -1;
}

STANDIN_API BOOL WINAPI STANDIN_EXPORT(GetWriteTimeEx)(HANDLE handle, FILETIME* time)
{
    StandinEntry* entry = Current(handle);
    if (!entry || entry->hostile || !time || !entry->time)
        return FALSE;
    time->dwLowDateTime = static_cast<DWORD>(entry->time);
    time->dwHighDateTime = static_cast<DWORD>(entry->time >> 32);
    return TRUE;
}

#ifndef STANDIN_ANSI_ONLY
// Unlike the ANSI form it gives no listing: the buffer is set to an empty string, whatever the
// result.
STANDIN_API int WINAPI STANDIN_EXPORT(W)(HWND, LPCWSTR commandLine, LPWSTR output, DWORD size)
{
    Log(std::string(STANDIN_LIBRARY) + " " STANDIN_TEXT(STANDIN_FUNCTION) "W " + Describe(commandLine));
    if (output && size)
        output[0] = L'\0';
    return commandLine ? RunCommand(commandLine) : 0x8000;
}

STANDIN_API BOOL WINAPI STANDIN_EXPORT(CheckArchiveW)(LPCWSTR path, int mode)
{
    Log(std::string(STANDIN_LIBRARY) + " CheckArchiveW " + Describe(path) + " " + std::to_string(mode));
    std::vector<std::string> lines;
    return path && ReadStandinArchive(path, lines);
}

STANDIN_API HANDLE WINAPI STANDIN_EXPORT(OpenArchiveW)(HWND, LPCWSTR path, DWORD mode)
{
    Log(std::string(STANDIN_LIBRARY) + " OpenArchiveW " + Describe(path) + " " + std::to_string(mode));
    return path ? Open(path) : nullptr;
}

STANDIN_API int WINAPI STANDIN_EXPORT(FindFirstW)(HANDLE archive, LPCWSTR pattern, tagArchiveEntryInfoW* record)
{
    Log(std::string(STANDIN_LIBRARY) + " FindFirstW " + Describe(pattern));
    return FindAt(archive, record, true);
}

STANDIN_API int WINAPI STANDIN_EXPORT(FindNextW)(HANDLE archive, tagArchiveEntryInfoW* record)
{
    return FindAt(archive, record, false);
}
#endif

#ifdef STANDIN_ZIP_COMMANDS
STANDIN_API int WINAPI Zip(HWND, LPCSTR commandLine, LPSTR output, DWORD size)
{
    Log(std::string(STANDIN_LIBRARY) + " Zip " + Describe(commandLine));
    if (output && size)
        output[0] = '\0';
    return commandLine ? RunCommand(FromCodePage(CP_ACP, commandLine)) : 0x8000;
}

STANDIN_API int WINAPI ZipW(HWND, LPCWSTR commandLine, LPWSTR output, DWORD size)
{
    Log(std::string(STANDIN_LIBRARY) + " ZipW " + Describe(commandLine));
    if (output && size)
        output[0] = L'\0';
    return commandLine ? RunCommand(commandLine) : 0x8000;
}

// The cast keeps the low 16 bits: 0x10234 in the environment is answered as 0x0234.
STANDIN_API WORD WINAPI UnzipGetVersion()
{
    Log(std::string(STANDIN_LIBRARY) + " UnzipGetVersion");
    return static_cast<WORD>(NumberFromEnvironment(L"KELTO_ARCHIVER_VERSION", 0));
}
#endif
