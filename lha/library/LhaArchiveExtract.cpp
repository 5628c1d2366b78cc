// Extract, test and print: the selection of entries, their output paths (always inside
// the base folder), the overwrite rule, folders, the output file and its times.
#include "LhaArchive.h"

#include "DlgExtMsg.h"
#include "LhaDecodeInput.h"
#include "LhaDecoder.h"
#include "LhaMethods.h"
#include "LhaPrompts.h"
#include "LhaSafePath.h"
#include "LhaText.h"
#include "LhaTime.h"
#include "ZoneMark.h"

#include <shlwapi.h>

namespace {

// The cast to DWORD keeps the low 32 bits and the shift brings down the high ones; FromFileTime is
// the reverse.
FILETIME ToFileTime(uint64_t value)
{
    return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// High 1 and low 2 give 0x100000002.
uint64_t FromFileTime(const FILETIME& time)
{
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

bool IsExistingDirectory(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // When the attributes can't be read, the search in the parent folder may still find the entry.
    // FindFirstFileW fails on a trailing separator, so these are removed first, but a lone "\" is
    // left.
    std::wstring bare = path;
    while (bare.size() > 1 && EndsWithSeparator(bare))
        bare.pop_back();
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(bare.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Case-sensitive matching of -i1 to -i3: '?' one character, '*' at the end the rest, '*'
// before a character c everything up to the first c.
bool CaseSensitiveMatch(const std::wstring& name, const std::wstring& spec)
{
    std::size_t i = 0;
    for (std::size_t j = 0; j < spec.size(); ++j) {
        const wchar_t c = spec[j];
        if (c == L'?') {
            if (i >= name.size())
                return false;
            ++i;
        } else if (c == L'*') {
            if (j + 1 == spec.size())
                return true;
            // The search stops at the first such character and does not go back. "*.txt" matches
            // "ab.txt": i moves to 2 and the rest agrees. It does not match "a.b.txt", where the
            // first dot is followed by 'b'.
            const wchar_t next = spec[j + 1];
            while (i < name.size() && name[i] != next)
                ++i;
            if (i >= name.size())
                return false;
        } else {
            if (i >= name.size() || name[i] != c)
                return false;
            ++i;
        }
    }
    // Left-over characters are a mismatch: "abc" does not match "ab".
    return i == name.size();
}

}  // namespace

// Each header goes through SelectEntry, which sets m_strOutPath, and then ExtractEntry, which
// decodes to that path. Skips, refused names and, when extracting, damaged data let the walk go
// on; another nonzero code ends it. What was left out is gathered on the way and shown once at the
// end, after the progress dialog is gone.
int CLhaArchive::ExtractCmd()
{
    int result = OpenArchive();
    if (result != 0)
        return result;
    PrintCommandBanner();
    CreateProgressDialog(0);
    int64_t skipped = 0;
    bool refused = false;
    // Extraction goes on past a damaged entry to the whole ones; a test stops at the first.
    const bool extracting = !m_bTest && !m_bPrint;
    // A marked archive's files are marked too.
    m_zoneMark = extracting ? zone_mark::Read(m_strArcName) : std::string();
    int damage = 0;
    std::vector<std::wstring> leftOut;
    m_nExtracted = 0;
    result = Guarded([&] {
        for (;;) {
            uint32_t status = 0;
            if (!ReadHeader(status))
                return static_cast<int>(status);
            const std::wstring name = GetEntryDisplayName();
            if (m_pDlg) {
                m_pDlg->SetFile(name, m_header.m_nOriginalSize);
                m_pDlg->CountStep();
            }
            bool done = false;
            if (SelectEntry(name)) {
                const int r = ExtractEntry(m_strOutPath);
                if (r == 0)
                    done = true;
                else if (r == LhaCode::kSkipped)
                    ++skipped;
                else if (extracting && IsDamagedData(r)) {
                    // The first damage code is kept as the result of the command; later ones only
                    // add lines to the report.
                    if (damage == 0)
                        damage = r;
                    leftOut.push_back(name + L"  (データが壊れています)");
                    WriteW(L"データが壊れているため展開しません: %s\n", name.c_str());
                    continue;
                } else
                    return r;
            } else if (m_strOutPath.empty() && m_bUnsafeName) {
                refused = true;
                leftOut.push_back(name + L"  (不正なパス名)");
                WriteW(L"不正なパス名のため展開しません: %s\n", name.c_str());
                continue;
            }
            if (!done) {
                if (m_pDlg)
                    m_pDlg->SetStatus(L"skipping...");
                if (!m_bTest && !m_bPrint)
                    WriteW(L"      %5sing: %-22s  \n", L"skipp", m_strEntryNameW.c_str());
            }
        }
    });
    // Skipped, refused and damaged entries were found, so they hold back the "not found" message.
    if (result == 0 && m_nExtracted == 0 && skipped == 0 && !refused && damage == 0)
        WriteW(L"\nファイルが見つかりません\n");
    const bool cutShort = extracting && IsHeaderStatus(result);
    // A code that ended the walk comes first, then damaged data, then a refused name. A run that
    // left something out therefore does not return 0.
    if (result == 0 && damage != 0)
        result = damage;
    if (result == 0 && refused)
        result = LhaCode::kSkipped;
    CloseArchiveFile();
    DestroyProgressDialog();
    if (extracting && (!leftOut.empty() || cutShort))
        ReportLeftOut(leftOut, cutShort);
    return result;
}

// These codes concern the data of a single entry, so ExtractCmd can go on to the next header after
// them.
bool CLhaArchive::IsDamagedData(int code)
{
    return code == static_cast<int>(LhaResult::kBadData) || code == static_cast<int>(LhaResult::kCrcMismatch) ||
           code == static_cast<int>(LhaResult::kReadError);
}

// The range test relies on the enumerators from kHeaderChecksum to kHeaderDamaged staying together
// in LhaResult. A new header code placed outside them needs its own test, as kHeaderCrc has.
bool CLhaArchive::IsHeaderStatus(int code)
{
    return (code >= static_cast<int>(LhaResult::kHeaderChecksum) &&
            code <= static_cast<int>(LhaResult::kHeaderDamaged)) ||
           code == static_cast<int>(LhaResult::kHeaderCrc);
}

void CLhaArchive::ReportLeftOut(const std::vector<std::wstring>& lines, bool cutShort)
{
    constexpr std::size_t kShown = 20;
    CString text = lines.empty() ? L"" : L"次のファイルは展開しませんでした。\n";
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i)
        text += (L"\n" + lines[i]).c_str();
    // At most 20 names are shown so that the message box stays usable; with 23 entries the last
    // line counts the other 3.
    if (lines.size() > kShown) {
        CString more;
        more.Format(L"\nほか %d 個", static_cast<int>(lines.size() - kShown));
        text += more;
    }
    if (cutShort)
        text += CString(lines.empty() ? L"" : L"\n\n") + L"書庫が途中から壊れているため、その先のファイルは読めません。";
    ShowMessage(text, MB_ICONEXCLAMATION);
}

// Returns whether the entry is to be handled and leaves its path in m_strOutPath, which callers
// read afterwards. Both members are reset first, so a path or a refusal from the previous entry
// can't be taken for this one's.
bool CLhaArchive::SelectEntry(const std::wstring& name)
{
    m_bUnsafeName = false;
    m_strOutPath.clear();
    if (!m_bAllFiles) {
        bool any = false;
        for (const std::wstring& spec : m_aFileSpecs) {
            if (MatchEntry(name, spec)) {
                any = true;
                break;
            }
        }
        if (!any)
            return false;
    }
    if (m_nCommand >= 3) {
        // Listing and editing write nothing: every entry keeps its name as it is stored.
        if (m_bNoPath && EndsWithSeparator(name))
            return false;
        m_strOutPath = name;
        ToBackslashes(m_strOutPath);
        return !m_strOutPath.empty();
    }
    m_strOutPath = MakeOutputPath(name);
    if (m_strOutPath.empty())
        return false;
    // Folders, tests, printing and extraction to memory replace no file, so the overwrite rule is
    // not consulted and no question appears.
    if (EndsWithSeparator(m_strOutPath) || m_bTest || m_bExtractMem || m_bPrint)
        return true;
    return CheckOverwrite(m_strOutPath);
}

bool CLhaArchive::MatchEntry(const std::wstring& name, const std::wstring& spec) const
{
    // A spec that contains a separator can match only against the full name. Otherwise the file
    // part is compared: "*.txt" is tried on "a.txt" for the entry "docs/a.txt", and a folder
    // entry, which has no file part, does not match.
    const bool whole = m_nMatchMode == 1 || m_nMatchMode == 2 || spec.find_first_of(L"\\/") != std::wstring::npos;
    if (whole)
        return MatchSpec(name, spec);
    if (EndsWithSeparator(name))
        return false;
    const std::size_t slash = FindLastSlash(name);
    return MatchSpec(slash == std::wstring::npos ? name : name.substr(slash + 1), spec);
}

bool CLhaArchive::MatchSpec(const std::wstring& name, const std::wstring& spec) const
{
    // PathMatchSpecW ignores case, so it serves as the first filter; the case-sensitive match can
    // only narrow its result.
    if (!PathMatchSpecW(name.c_str(), spec.c_str()))
        return false;
    if (m_nNameCase >= 1 && m_nNameCase <= 3)
        return CaseSensitiveMatch(name, spec);
    return true;
}

// An empty result has two meanings, told apart by m_bUnsafeName: set, the name was refused and
// ExtractCmd reports it; clear, there is simply nothing to write.
std::wstring CLhaArchive::MakeOutputPath(const std::wstring& entryName) const
{
    m_bUnsafeName = false;
    std::wstring name = entryName;
    // Both '/' and 0xFFFF count as separators, and they are turned into backslashes before the
    // name is split or checked, so the later steps see a single form.
    for (wchar_t& c : name) {
        if (c == L'/' || c == 0xFFFF)
            c = L'\\';
    }
    std::wstring base = m_strBaseDir;
    AppendBackslash(base);
    if (m_bNoPath) {
        const std::size_t slash = FindLastSlash(name);
        const std::wstring file = slash == std::wstring::npos ? name : name.substr(slash + 1);
        // A folder entry such as "docs\" has no file part, so no folder is made when paths are
        // dropped. "." and ".." name folders, not files.
        if (file.empty() || file == L"." || file == L"..")
            return {};
        if (IsReservedComponent(file)) {
            m_bUnsafeName = true;
            return {};
        }
        return base + file;
    }
    std::wstring relative;
    if (IsAbsoluteEntryName(name) && m_nAbsPathMode == 2) {
        // Absolute names as they stand only when the caller asked for them (-jf2).
        std::wstring root = name.substr(0, EntryRootLength(name));
        // "\\?\" and "\\.\" lead past the normal Win32 path handling or to devices, so they are
        // refused even in this mode. What follows the root must still pass the same check as a
        // relative name.
        if (root.rfind(L"\\\\?\\", 0) == 0 || root.rfind(L"\\\\.\\", 0) == 0 ||
            !MakeRelativeEntryPath(std::wstring_view(name).substr(root.size()), relative)) {
            m_bUnsafeName = true;
            return {};
        }
        if (relative.empty())
            return {};
        AppendBackslash(root);
        return root + relative;
    }
    if (!MakeRelativeEntryPath(name, relative)) {
        m_bUnsafeName = true;
        return {};
    }
    if (relative.empty())
        return {};
    return base + relative;
}

// Answers whether the file may be written. The time rule is applied before the user is asked, so a
// file it rules out raises no question, even after an "overwrite all" answer.
bool CLhaArchive::CheckOverwrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A failed attribute query is taken to mean that there is no file to replace.
    if (m_bNoTimeCheck || m_nTimeMode == 0 || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return true;
    if (m_bSkipAll)
        return false;
    const FILETIME entry = ToFileTime(m_header.m_ftWrite);
    // Negative means the file on disk is older than the entry, positive that it is newer. Mode 1
    // therefore keeps newer files on disk and mode 2 keeps older ones.
    const LONG order = CompareFileTime(&data.ftLastWriteTime, &entry);
    if (order == 0) {
        const uint64_t size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        // With equal times the file is left alone, except in mode 3 when the sizes differ.
        if (m_nTimeMode != 3 || size == m_header.m_nOriginalSize)
            return false;
    } else if (order < 0) {
        if (m_nTimeMode == 2)
            return false;
    } else if (m_nTimeMode == 1) {
        return false;
    }
    if (m_bOverwriteAll || m_bYesAll || m_bNoTimeCheck)
        return true;
    // 'A' and 'N' are remembered for the following files, and each clears the opposite flag so
    // that the two can't both be set. 'Y' and 'n' settle this file and clear the standing
    // overwrite answer, so the next one is asked about again.
    switch (AskOverwrite(path)) {
    case 'A':
        m_bOverwriteAll = true;
        m_bSkipAll = false;
        return true;
    case 'Y':
        m_bOverwriteAll = m_bSkipAll = false;
        return true;
    case 'N':
        m_bOverwriteAll = false;
        m_bSkipAll = true;
        return false;
    case 'n':
        m_bOverwriteAll = m_bYesAll = false;
        return false;
    default:
        return true;
    }
}

int CLhaArchive::AskOverwrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The file can vanish after CheckOverwrite looked at it. The -1 then falls into the default
    // case there, and the write goes ahead.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    tagOverwriteQuestion question;
    question.path = path;
    question.tArc = FileTimeToUnixTime(m_header.m_ftWrite);
    question.nArcSize = m_header.m_nOriginalSize;
    question.tDisk = FileTimeToUnixTime(FromFileTime(data.ftLastWriteTime));
    question.nDiskSize = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    MessageBeep(MB_ICONASTERISK);
    return PromptOverwrite(m_hOwner, question);
}

int CLhaArchive::ExtractEntry(const std::wstring& path)
{
    if (EndsWithSeparator(path)) {
        if (m_bTest || m_bPrint || IsExistingDirectory(path))
            return 0;
        return CreateDirectories(path);
    }
    if (m_bPrint) {
        if (m_pDlg)
            m_pDlg->SetStatus(L"extracting...");
        if (!m_pOutPosA)
            return -1;
        // Printed entries follow one another in the caller's buffer: with a size of 100 and 40
        // bytes used, 60 remain. The comparison stops the unsigned difference from wrapping once
        // the buffer is full.
        const uint64_t room = m_nOutSize > m_nOutLen ? m_nOutSize - m_nOutLen : 0;
        uint64_t written = 0;
        const int r = DecodeEntryToMemory(m_pOutPosA, room, &written);
        // The position and the length move together, and they move even if decoding failed, so the
        // next entry starts after whatever was written.
        m_pOutPosA += written;
        m_nOutLen += written;
        return r;
    }
    // An unknown method is turned away before OpenOutputFile, which would otherwise empty an
    // existing file for nothing.
    if (!FindLhaMethod(std::string_view(m_header.m_szMethod, 5)))
        return -1;
    if (const int r = OpenOutputFile(path))
        return r;
    ++m_nExtracted;
    if (m_pDlg) {
        m_pDlg->SetStatus(m_bTest ? L"testing..." : L"extracting...");
        if (!m_bTest)
            m_pDlg->SetOutput(path, m_header.m_nOriginalSize);
    }
    WriteW(L"[%3d] %5sing: %-22s  ", static_cast<int>(m_nExtracted), m_bTest ? L"test" : L"extract", path.c_str());
    int r;
    if (m_bTest) {
        // A test decodes without an output stream, so the data is checked while no file is
        // touched.
        r = DecodeCurrentEntry(nullptr);
    } else {
        CLhaFileStream output(m_fileOut, [this](CFileException* e) { return static_cast<uint32_t>(FileExceptionToCode(e)); });
        r = DecodeCurrentEntry(&output);
    }
    if (r != 0) {
        WriteW(L"\n");
        if (!m_bTest) {
            // Abort closes the file without throwing. It has to come before DeleteFileW, which
            // can't remove the half-written file while this handle is open.
            m_fileOut.Abort();
            DeleteFileW(path.c_str());
        }
        return r;
    }
    if (!m_bTest)
        RestoreFileInfo();
    WriteW(L" OK\n");
    return 0;
}

int CLhaArchive::CreateDirectories(const std::wstring& pathIn)
{
    if (m_bSkipAllMkdir)
        return LhaCode::kSkipped;
    // Answer 2 creates this folder and stops asking; 3 skips this and later folders; 1 skips just
    // this one. The skip code goes back through OpenOutputFile, so a file whose folder was
    // declined is skipped too.
    if (m_bConfirmMkdir) {
        switch (PromptConfirm(0, pathIn)) {
        case -1:
            return static_cast<int>(LhaResult::kCancelled);
        case 1:
            return LhaCode::kSkipped;
        case 2:
            m_bConfirmMkdir = false;
            break;
        case 3:
            m_bSkipAllMkdir = true;
            return LhaCode::kSkipped;
        default:
            break;
        }
    }
    // Succeeds at once when just the last level is missing. A failure is not reported yet: a
    // parent may be missing, or the folder may already exist, and the walk below deals with both.
    if (CreateDirectoryW(pathIn.c_str(), nullptr))
        return 0;
    std::wstring path = pathIn;
    ToBackslashes(path);
    AppendBackslash(path);
    // Counts the separators that belong to the root, where no folder can be created.
    // "\\server\share\a\" has 4, so the first level tried is "\\server\share\a"; "C:\a\b\" has 1,
    // so the levels are "C:\a" and "C:\a\b". The backslash added at the end makes the last level
    // count as well.
    std::size_t rootSeparators = 0;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\')
        rootSeparators = 4;
    else if ((path.size() >= 3 && path[1] == L':' && path[2] == L'\\') || path[0] == L'\\')
        rootSeparators = 1;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != L'\\')
            continue;
        if (++seen <= rootSeparators)
            continue;
        const std::wstring level = path.substr(0, i);
        if (level.empty() || IsExistingDirectory(level))
            continue;
        if (!CreateDirectoryW(level.c_str(), nullptr)) {
            // Read straight after the failure, before another call can replace the error code.
            const DWORD error = GetLastError();
            CString text;
            if (error != 0) {
                wchar_t* buffer = nullptr;
                // The system allocates the buffer, so it is copied into the CString and released
                // with LocalFree. IGNORE_INSERTS is needed because no arguments are supplied for
                // placeholders in the message.
                FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
                CString system = buffer ? buffer : L"";
                if (buffer)
                    LocalFree(buffer);
                system.TrimRight(L"\r\n ");
                text.Format(L"ディレクトリの作成に失敗しました。\n%s\n%s", level.c_str(), system.GetString());
            } else {
                text.Format(L"ディレクトリの作成に失敗しました。\n%s", level.c_str());
            }
            ShowMessage(text, MB_ICONEXCLAMATION);
            WriteW(L"%s\n", text.GetString());
            return LhaCode::kMkdirFailed;
        }
    }
    return 0;
}

int CLhaArchive::OpenOutputFile(const std::wstring& path)
{
    if (m_bTest)
        return 0;
    const std::size_t slash = FindLastSlash(path);
    // The parent folders are made here because an archive need not hold an entry for each folder.
    if (slash != std::wstring::npos && slash > 0) {
        const std::wstring parent = path.substr(0, slash + 1);
        if (!IsExistingDirectory(parent)) {
            if (const int r = CreateDirectories(parent))
                return r;
        }
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    constexpr DWORD kSpecial = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // Windows refuses to recreate a read-only file, and likewise a hidden or system file opened
    // without those attributes. m_nReadOnlyMode decides: 0 asks, 1 clears them, 2 skips the file.
    // Answers 2 and 3 change the mode, so the question does not come back.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kSpecial)) {
        if (m_nReadOnlyMode == 2)
            return LhaCode::kSkipped;
        // -y answers this question too.
        if (m_nReadOnlyMode == 0 && !m_bYesAll) {
            switch (PromptConfirm(1, path)) {
            case -1:
                return static_cast<int>(LhaResult::kCancelled);
            case 1:
                return LhaCode::kSkipped;
            case 2:
                m_nReadOnlyMode = 1;
                break;
            case 3:
                m_nReadOnlyMode = 2;
                return LhaCode::kSkipped;
            default:
                break;
            }
        }
        if (!SetFileAttributesW(path.c_str(), attributes & ~kSpecial))
            return LhaCode::kSpecialAttributes;
    }
    CFileException error;
    // modeCreate empties an existing file, so the questions about overwriting and attributes must
    // be settled by now.
    if (!m_fileOut.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary,
                        &error)) {
        wchar_t message[512];
        if (error.GetErrorMessage(message, 512)) {
            ShowMessage(message, MB_ICONEXCLAMATION);
            WriteW(L"%s\n", message);
        }
        return static_cast<int>(LhaResult::kFileError);
    }
    return 0;
}

// The order matters. The file is closed first because it was opened denying write access to
// others; the mark comes before the times, as writing can change the write time; the attributes
// come last. It works on m_strOutPath, which must still be the path that ExtractEntry opened.
void CLhaArchive::RestoreFileInfo()
{
    m_fileOut.Close();
    // Before the attributes: a read-only file takes no new stream.
    zone_mark::Write(m_strOutPath, m_zoneMark);
    HANDLE file = CreateFileW(m_strOutPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The data is complete by now, so a failure here costs the times and attributes but does not
    // fail the entry.
    if (file == INVALID_HANDLE_VALUE)
        return;
    // Whole seconds, as the entry's times are kept.
    const FILETIME creation = ToFileTime(UnixTimeToFileTime(FileTimeToUnixTime(m_header.m_ftCreation)));
    const FILETIME write = ToFileTime(UnixTimeToFileTime(FileTimeToUnixTime(m_header.m_ftWrite)));
    // The null argument leaves the last access time as it is.
    SetFileTime(file, &creation, nullptr, &write);
    CloseHandle(file);
    // Just these four bits are taken over, so a directory or other bit in the header does not
    // reach the file. If none is left, FILE_ATTRIBUTE_NORMAL clears what the file had.
    const DWORD attributes = m_header.m_dwAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                        FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesW(m_strOutPath.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

// Handles the first entry that is selected and then stops. The count is zeroed at once, so it is
// valid even if the archive does not open.
int CLhaArchive::ExtractMemCmd(void* block, uint64_t size, __time64_t* time, WORD* attributes, uint64_t* written)
{
    if (written)
        *written = 0;
    // Must be set before SelectEntry runs, which then leaves out the overwrite check: a file of
    // the same name on disk has no bearing here.
    m_bExtractMem = true;
    int result = OpenArchive();
    if (result != 0)
        return result;
    bool selected = false;
    result = Guarded([&] {
        for (;;) {
            uint32_t status = 0;
            if (!ReadHeader(status))
                return static_cast<int>(status);
            if (!SelectEntry(GetEntryDisplayName()))
                continue;
            selected = true;
            if (EndsWithSeparator(m_strOutPath))
                return 0;  // a folder has no data
            const int r = DecodeEntryToMemory(block, size, written);
            // A block that is too small still yields the time and attributes along with the part
            // that fitted, while the return code tells the caller that the data is cut short.
            if (r == 0 || r == static_cast<int>(LhaResult::kMemoryFull)) {
                if (time)
                    *time = m_header.m_tEntryTime;
                if (attributes)
                    *attributes = static_cast<WORD>(m_header.m_dwAttributes);
            }
            return r;
        }
    });
    CloseArchiveFile();
    // Nothing selected is no success: the caller's block holds nothing.
    if (result == 0 && !selected)
        result = static_cast<int>(LhaResult::kFileNotFound);
    return result;
}

// Serves both ExtractMemCmd and printing. The count is handed back even when decoding fails, so
// the caller knows how much of the block was filled; it stays 0 if the parameters can't be set up.
int CLhaArchive::DecodeEntryToMemory(void* block, uint64_t size, uint64_t* written)
{
    if (written)
        *written = 0;
    tagDecodeParams params;
    if (!EntryDecodeParams(params))
        return -1;
    // Without a block the decoder is given no room, whatever size the caller named, so it has
    // nowhere to write.
    if (!block)
        size = 0;
    CLhaDecoder decoder;
    uint64_t count = 0;
    // Extraction to memory has no dialog; the user's input still stops it.
    CLhaDecodeInput input(nullptr);
    const uint32_t r = decoder.DecodeToMemory(m_arcStream, block, size, &count, params, &input);
    if (written)
        *written = count;
    return static_cast<int>(r);
}
