// Add, update, freshen and move: the files are collected, compared with the entries of
// the existing archive, and a new archive of copied, replaced and added entries is written.
#include "LhaArchive.h"

#include "DlgExtMsg.h"
#include "LhaSafePath.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>

namespace {

// CollectFiles searches levels 0 to 64 and returns 0 beyond them, which bounds the recursion in
// very deep trees.
constexpr int kMaxCollectDepth = 64;

// A junction or symbolic link (or one whose tag the system does not tell), as opposed to a
// reparse point that holds data of its own.
bool IsFolderLink(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (data.dwReserved0 == 0 || IsReparseTagNameSurrogate(data.dwReserved0));
}

uint64_t FileTimeValue(const FILETIME& time)
{
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

uint64_t SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::wstring FullPathOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : path;
}

// Builds the format that StoreOrCopy fills with the step number, the path and the action. Twelve
// steps give "[%2d/12] %s\n  %-8s  ==> ", so the numbers line up at the width of the largest.
std::wstring MakeProgressLineFormat(int steps)
{
    CString format;
    format.Format(L"[%%%dd/%d] %%s\n  %%-8s  ==> ", static_cast<int>(std::to_wstring(steps).size()), steps);
    return format.GetString();
}

double PercentOf(uint64_t packed, uint64_t original)
{
    return original ? static_cast<double>(packed) * 100.0 / static_cast<double>(original) : 0.0;
}

}  // namespace

// Collects and filters the files, counts the work, writes a complete new archive under a temporary
// name and puts it in place of the old one at the end. The old archive is read twice:
// MarkReplacements drops the files that need no storing, then the copy loop copies or replaces
// each entry. The old archive is only read until ReplaceArchiveFile runs, so an error before that
// point leaves it unchanged.
int CLhaArchive::AddCmd()
{
    m_bArcExists = GetFileAttributesW(m_strArcName.c_str()) != INVALID_FILE_ATTRIBUTES;
    PrintCommandBanner();
    if (m_bFreshen && !m_bArcExists)
        return LhaCode::kNoArchive;
    CreateProgressDialog(1);
    int stored = 0;
    int result = Guarded([&] {
        m_listAddFiles.clear();
        m_listAdded.clear();
        uint64_t total = 0;
        for (const std::wstring& spec : m_aFileSpecs) {
            if (!spec.empty())
                total += CollectFiles(spec);
        }
        ApplyExclusions();
        ApplyTimeFilters();
        int steps;
        if (m_bArcExists) {
            if (const int r = OpenArchive())
                return r;
            steps = MarkReplacements(total);
        } else {
            steps = static_cast<int>(m_listAddFiles.size());
        }
        if (steps == 0 || m_listAddFiles.empty())
            return 0;
        m_strLineFmt = MakeProgressLineFormat(steps);
        if (m_pDlg)
            m_pDlg->SetTotalCount(steps, static_cast<int64_t>(total));
        m_tNewest = 0;
        m_nDone = 0;
        if (!CreateTempArchive())
            return static_cast<int>(LhaResult::kFileError);
        if (m_bArcExists) {
            for (;;) {
                uint32_t status = 0;
                if (!ReadHeader(status)) {
                    if (status != 0)
                        throw LhaError(status);
                    break;
                }
                const std::wstring name = GetEntryPathBackslash();
                const auto found = std::find_if(m_listAddFiles.begin(), m_listAddFiles.end(),
                                                [&](const std::wstring& path) { return SameStoredName(path, name); });
                if (found != m_listAddFiles.end()) {
                    // The path is copied first, because erase destroys the string that found
                    // points to. What is still in the list after the loop had no entry to replace.
                    const std::wstring path = *found;
                    m_listAddFiles.erase(found);
                    stored += ReplaceOrCopyEntry(path);
                } else {
                    CopyCurrentEntry(name, L"copying");
                }
            }
        }
        if (!m_bFreshen) {
            for (const std::wstring& path : m_listAddFiles)
                stored += AddNewFile(path);
        }
        CloseTempArchive();
        return 0;
    });
    // Still open when an exception came before CloseTempArchive. Abort closes it without throwing,
    // which matters because this line is outside Guarded.
    if (m_fileTemp.m_hFile != CFile::hFileNull)
        m_fileTemp.Abort();
    CloseArchiveFile();
    // stored counts only entries written from files. At 0 the old entries were merely copied, so
    // the old archive stays and the new one is discarded.
    if (result == 0 && stored > 0) {
        result = ReplaceArchiveFile(m_strTempName, m_strArcName);
        if (result == 0) {
            if (m_bArcTime)
                SetArchiveTime();
            // Only a new archive that is in place lets the sources go.
            if (m_bMove)
                DeleteSources();
        }
    }
    if (!m_strTempName.empty())
        DeleteFileW(m_strTempName.c_str());
    DestroyProgressDialog();
    return result;
}

bool CLhaArchive::SameStoredName(const std::wstring& path, const std::wstring& entryName) const
{
    const std::wstring stored = StoredName(path);
    // In modes 1 to 3 "A.TXT" and "a.txt" are two entries; in mode 0 and the default 4 a file
    // matches its entry whatever the case.
    if (m_nNameCase >= 1 && m_nNameCase <= 3)
        return stored == entryName;
    return EqualNoCase(stored, entryName);
}

// Adds the files that spec names to m_listAddFiles and returns the sum of their sizes, which
// AddCmd uses for the progress total. A last part with a wildcard is searched for; otherwise spec
// is taken as one file or one folder.
uint64_t CLhaArchive::CollectFiles(const std::wstring& spec, int depth)
{
    if (depth > kMaxCollectDepth)
        return 0;
    uint64_t total = 0;
    const std::size_t last = FindLastSlash(spec);
    const std::wstring lastPart = last == std::wstring::npos ? spec : spec.substr(last + 1);
    if (lastPart.find_first_of(L"*?") != std::wstring::npos) {
        std::wstring folder = last == std::wstring::npos ? std::wstring() : spec.substr(0, last + 1);
        ToBackslashes(folder);
        const std::wstring pattern = last == std::wstring::npos ? std::wstring() : lastPart;
        // A folder is listed with "*.*" and filtered by name below, so that subfolders which do
        // not fit the pattern are still met: with recursion "src\*.cpp" also reaches "src\lib". A
        // mask without a folder goes to the system as it stands, and its hits need no second
        // match.
        std::wstring search = last == std::wstring::npos ? spec : folder + L"*.*";
        ToBackslashes(search);
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(search.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            const std::wstring longName = data.cFileName;
            if (longName == L"." || longName == L"..")
                continue;
            // Skips a hidden or system folder with all it holds, since the recursion comes below.
            // Only the search does this: a file named outright is added whatever its attributes.
            if (m_nAttrMode == 0 && (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
                continue;
            const std::wstring name =
                !m_bNoShortName && data.cAlternateFileName[0] ? std::wstring(data.cAlternateFileName) : longName;
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (pattern.empty() || PathMatchSpecW(name.c_str(), pattern.c_str())) {
                if (!isFolder) {
                    AddToFileList(folder + name);
                    total += static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
                } else if (m_bWithDirs && m_nAttrMode == 2 && m_nRecurse == 2) {
                    AddToFileList(folder + name + L"\\");
                }
            }
            // A link may lead back to a folder above: it is stored as a folder at most.
            if (m_nRecurse != 0 && isFolder && !IsFolderLink(data))
                total += CollectFiles(folder + name + L"\\" + (pattern.empty() ? spec : pattern), depth + 1);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return total;
    }

    std::wstring path = spec;
    if (!m_bNoShortName) {
        wchar_t shortPath[MAX_PATH * 2];
        // 0 means failure, and a value not below the size means a buffer too small; in both cases
        // the name stays as given.
        const DWORD n = GetShortPathNameW(path.c_str(), shortPath, static_cast<DWORD>(std::size(shortPath)));
        if (n > 0 && n < std::size(shortPath))
            path = shortPath;
    }
    ToBackslashes(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        AddToFileList(path);
        return SizeOf(data);
    }
    // A folder named outright gives its contents only in recursion mode 2; in other modes it adds
    // nothing.
    if (m_nRecurse == 2) {
        AppendBackslash(path);
        if (m_bWithDirs && m_nAttrMode == 2)
            AddToFileList(path);
        total += CollectFiles(path + L"*.*", depth + 1);
    }
    return total;
}

void CLhaArchive::AddToFileList(std::wstring path)
{
    // The archive never goes into itself.
    if (!m_strArcName.empty() && EqualNoCase(FullPathOf(path), FullPathOf(m_strArcName)))
        return;
    const std::size_t slash = FindLastSlash(path);
    const std::size_t filePart = slash == std::wstring::npos ? 0 : slash + 1;
    wchar_t* text = path.data();
    const DWORD length = static_cast<DWORD>(path.size());
    // Modes 0 and 3 change the whole path, 1 and 2 only what follows the last separator:
    // "Src\Main.c" becomes "SRC\MAIN.C", "Src\MAIN.C", "Src\main.c" or "src\main.c" in modes 0 to
    // 3. A folder path ends in its separator, so modes 1 and 2 leave it alone.
    switch (m_nNameCase) {
    case 0:
        CharUpperBuffW(text, length);
        break;
    case 1:
        CharUpperBuffW(text + filePart, length - static_cast<DWORD>(filePart));
        break;
    case 2:
        CharLowerBuffW(text + filePart, length - static_cast<DWORD>(filePart));
        break;
    case 3:
        CharLowerBuffW(text, length);
        break;
    default:
        break;
    }
    m_listAddFiles.push_back(std::move(path));
}

void CLhaArchive::ApplyTimeFilters()
{
    if (m_tAfter == 0 && m_tBefore == 0)
        return;
    std::erase_if(m_listAddFiles, [&](const std::wstring& path) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        // An unreadable file is kept for now: MarkReplacements drops it later, or StoreOrCopy
        // reports it when there is no old archive.
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            return false;
        const __time64_t time = FileTimeToUnixTime(FileTimeValue(data.ftLastWriteTime));
        // Both limits are inclusive: with 1000 and 2000 the times 1000 and 2000 stay, 999 and 2001
        // go. A limit of 0 is off.
        return (m_tAfter != 0 && time < m_tAfter) || (m_tBefore != 0 && time > m_tBefore);
    });
}

// A mask without a separator matches a file's or folder's own name, one with a separator
// the path as it was collected.
void CLhaArchive::ApplyExclusions()
{
    if (m_aExcludeSpecs.empty())
        return;
    std::vector<std::wstring> masks = m_aExcludeSpecs;
    for (std::wstring& mask : masks)
        ToBackslashes(mask);
    std::erase_if(m_listAddFiles, [&](const std::wstring& path) {
        std::wstring whole = path;
        // Without this a folder's own name would come out empty. A mask "lib" thus removes the
        // entry "src\lib\" but not "src\lib\a.c", whose own name is "a.c".
        if (EndsWithSeparator(whole))
            whole.pop_back();
        const std::size_t slash = FindLastSlash(whole);
        const std::wstring own = slash == std::wstring::npos ? whole : whole.substr(slash + 1);
        return std::any_of(masks.begin(), masks.end(), [&](const std::wstring& mask) {
            const bool byPath = mask.find(L'\\') != std::wstring::npos;
            return PathMatchSpecW((byPath ? whole : own).c_str(), mask.c_str()) != FALSE;
        });
    });
}

// Goes through the old archive without writing, cuts m_listAddFiles down to the files to be stored
// and returns the number of steps for the progress display. With the entries a, b and c and the
// files a (newer) and d, the entries b and c count as copies and a and d as files: 4 steps.
// Freshening drops d and gives 3.
int CLhaArchive::MarkReplacements(uint64_t& total)
{
    if (m_pDlg)
        m_pDlg->SetStatus(L"checking...");
    // keep runs parallel to m_listAddFiles. Freshening starts at 0, so a file needs a matching
    // entry to stay; otherwise a file stays until its entry turns out to be the one to keep.
    std::vector<char> keep(m_listAddFiles.size(), m_bFreshen ? 0 : 1);
    int steps = 0;
    for (;;) {
        uint32_t status = 0;
        if (!ReadHeader(status)) {
            if (status != 0)
                throw LhaError(status);
            break;
        }
        const std::wstring name = GetEntryPathBackslash();
        std::size_t index = 0;
        while (index < m_listAddFiles.size() && !SameStoredName(m_listAddFiles[index], name))
            ++index;
        if (index < m_listAddFiles.size()) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            const bool readable =
                GetFileAttributesExW(m_listAddFiles[index].c_str(), GetFileExInfoStandard, &data) != FALSE;
            // An empty file replaces its entry like any other: it is stored as an empty entry.
            if (readable && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsNewerThanEntry(data)) {
                keep[index] = 1;
                if (m_bFreshen) {
                    ++steps;
                    total += SizeOf(data);
                }
            } else {
                keep[index] = 0;
                ++steps;
                total += m_header.m_nPackedSize;
            }
        } else {
            ++steps;
            total += m_header.m_nPackedSize;
        }
    }
    // Without freshening, accepted files are counted here rather than above, so that a replacement
    // is not counted twice.
    if (!m_bFreshen) {
        for (std::size_t i = 0; i < m_listAddFiles.size(); ++i) {
            if (!keep[i])
                continue;
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (GetFileAttributesExW(m_listAddFiles[i].c_str(), GetFileExInfoStandard, &data)) {
                total += SizeOf(data);
                ++steps;
            } else {
                keep[i] = 0;
            }
        }
    }
    std::vector<std::wstring> kept;
    for (std::size_t i = 0; i < m_listAddFiles.size(); ++i) {
        if (keep[i])
            kept.push_back(std::move(m_listAddFiles[i]));
    }
    m_listAddFiles = std::move(kept);
    // AddCmd reads the headers again from the first one, so the walk must be rewound.
    m_header.m_nNextHeaderPos = m_header.m_nFirstHeaderPos;
    return steps;
}

// Compares with the entry whose header was read last, so it must be called before the next
// ReadHeader. Without an update command or with the time check off it accepts the file at once.
bool CLhaArchive::IsNewerThanEntry(const WIN32_FILE_ATTRIBUTE_DATA& data) const
{
    if (!m_bUpdate || m_bNoTimeCheck)
        return true;
    const __time64_t entryTime = m_header.m_bWinTimes ? FileTimeToUnixTime(m_header.m_ftWrite) : m_header.m_tEntryTime;
    const __time64_t fileTime = FileTimeToUnixTime(FileTimeValue(data.ftLastWriteTime));
    switch (m_nTimeMode) {
    case 0:
        return true;
    case 2:
        return fileTime < entryTime;
    case 3:
        return fileTime != entryTime || SizeOf(data) != m_header.m_nOriginalSize;
    default:
        return fileTime > entryTime;
    }
}

int CLhaArchive::ReplaceOrCopyEntry(const std::wstring& path)
{
    return StoreOrCopy(path, true);
}

int CLhaArchive::AddNewFile(const std::wstring& path)
{
    return StoreOrCopy(path, false);
}

// Stores one file, or when replacing copies the old entry if the file does not qualify. Returns 1
// only for a stored file; AddCmd adds these up to decide whether the archive is replaced. A
// failure to read the attributes or open the file throws and ends the whole command.
int CLhaArchive::StoreOrCopy(const std::wstring& path, bool replacing)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        if (error != 0) {
            CString text;
            text.Format(L"ファイル属性の取得でエラー発生\n\n\"%s\"", path.c_str());
            ReportSystemError(error, text, MB_ICONEXCLAMATION);
        }
        throw LhaError(LhaCode::kAttributes);
    }
    CFile input;
    // A folder has no data to read, so input stays closed. For a file, writing by others is denied
    // while it is open here.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CFileException error;
        if (!input.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
            CString text;
            text.Format(L"ファイルオープンでエラー発生\n\n\"%s\"", path.c_str());
            ReportSystemError(static_cast<DWORD>(error.m_lOsError), text, MB_ICONEXCLAMATION);
            throw LhaError(LhaResult::kFileNotFound);
        }
    }
    tagNewEntry entry;
    FillNewEntry(path, data, entry);
    // Checked again with fresh attributes, as the file may have changed since MarkReplacements.
    if (replacing && !IsNewerThanEntry(data)) {
        CopyCurrentEntry(path, L"copying");
        return 0;
    }
    if (m_pDlg) {
        m_pDlg->CountStep();
        m_pDlg->SetFile(path, entry.nOriginalSize);
        m_pDlg->SetStatus(replacing ? L"updating..." : L"adding...");
    }
    ++m_nDone;
    WriteW(m_strLineFmt.c_str(), m_nDone, path.c_str(), replacing ? L"updating" : L"adding");
    StoreFile(input, entry);
    WriteW(L"%3.0lf%% OK\n", PercentOf(entry.nPackedSize, entry.nOriginalSize));
    m_tNewest = std::max<__time64_t>(m_tNewest, entry.tWrite);
    // Reached only after StoreFile has returned, so DeleteSources never gets a file whose old
    // entry was copied instead.
    if (m_bMove)
        m_listAdded.push_back(path);
    return 1;
}

// A ".." discards what came before it: "a\b\..\c.txt" gives "c.txt". Under m_bNoPath only the last
// part is left: "docs\2024\a.txt" gives "a.txt", and the folder "docs\2024\" gives "2024\". A path
// with no usable part gives an empty name, without a backslash.
std::wstring CLhaArchive::StoredName(const std::wstring& path) const
{
    const bool folder = EndsWithSeparator(path);
    std::vector<std::wstring> parts;
    std::size_t i = EntryRootLength(path);
    while (i < path.size()) {
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::wstring part = path.substr(i, end - i);
        if (part == L"..")
            parts.clear();
        else if (!part.empty() && part != L".")
            parts.push_back(part);
        i = end + 1;
    }
    if (m_bNoPath && parts.size() > 1)
        parts.erase(parts.begin(), parts.end() - 1);
    std::wstring name;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k)
            name += L'\\';
        name += parts[k];
    }
    if (folder && !name.empty())
        name += L'\\';
    return name;
}

void CLhaArchive::FillNewEntry(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& data,
                               tagNewEntry& entry) const
{
    entry = tagNewEntry();
    std::memcpy(entry.szMethod, "-lh0-", 6);
    entry.tWrite = FileTimeToUnixTime(FileTimeValue(data.ftLastWriteTime));
    entry.nPackedSize = 0;
    entry.nOriginalSize = SizeOf(data);
    entry.nAttributes = static_cast<uint8_t>(data.dwFileAttributes & 0x37);
    entry.nLevel = static_cast<uint8_t>(m_nHeaderLevel);
    std::wstring stored = StoredName(path);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        std::memcpy(entry.szMethod, "-lhd-", 6);
        entry.nOriginalSize = 0;
        if (!stored.empty() && !EndsWithSeparator(stored))
            stored += L'\\';
    }
    bool lost = false;
    // The wide name is filled in only when the conversion to the ANSI code page reports a loss.
    entry.strPath = m_codePages.FromWide(m_codePages.AnsiCodePage(), stored, &lost);
    if (lost)
        entry.strPathW = stored;
    entry.wCrc = 0;
    entry.ftCreation = FileTimeValue(data.ftCreationTime);
    entry.ftWrite = FileTimeValue(data.ftLastWriteTime);
    entry.ftAccess = FileTimeValue(data.ftLastAccessTime);
}

// Works on m_listAdded, which holds only paths that were stored, and leaves folders in place. A
// file that cannot be deleted is reported and passed over; the result of the add does not change.
int CLhaArchive::DeleteSources()
{
    int count = 0;
    for (const std::wstring& path : m_listAdded) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM))
            SetFileAttributesW(path.c_str(),
                               data.dwFileAttributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
        if (DeleteFileW(path.c_str())) {
            ++count;
            continue;
        }
        const LONG error = static_cast<LONG>(GetLastError());
        CFileException exception(CFileException::OsErrorToException(error), error, path.c_str());
        wchar_t message[512];
        if (exception.GetErrorMessage(message, 512)) {
            ShowMessage(message, MB_ICONEXCLAMATION);
            WriteW(L"%s\n", message);
        }
    }
    return count;
}
