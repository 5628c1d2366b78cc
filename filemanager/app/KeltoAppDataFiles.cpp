// The per-user list files: their names in the data folder, the one-time carry-over from
// the older product's folder, the folder history and the last folder of each drive.
#include "KeltoApp.h"

#include "FolderCreation.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "PathForms.h"
#include "SystemServices.h"
#include "VolumeInfo.h"

#include <string>
#include <vector>

// Locates, creates and carries over the list files, and keeps the folder history in one of them.
// GetDataFilePath is the centre: it makes sure the data folder exists and calls MigrateDataFile
// when the wanted file is missing. MigrateDataFile copies a file with the current prefix as it is,
// and sends one with the oldest prefix through ConvertAnsiFileToUtf8. SetUpUserDataFolder does
// this ahead of time for a fixed list of extensions and records that in the profile. The history
// functions get their file from GetHistoryFilePath, which remembers the path between calls.
BOOL ConvertAnsiFileToUtf8(LPCWSTR target, HANDLE source);

namespace {

// The extension follows directly, so the folder history is "Kelto2kW.HIP"; under the oldest prefix
// it is "Kelto2k.HIP", and that text is ANSI.
constexpr wchar_t kListFilePrefix[] = L"Kelto2kW";
constexpr wchar_t kOldestListFilePrefix[] = L"Kelto2k";
constexpr wchar_t kDataFilesParameter[] = L"Parameter";
// Lists are small; anything larger is not one of ours.
constexpr DWORD kMaxListFileBytes = 16 * 1024 * 1024;
// Limits what LoadPathHistory puts into the combo box; AddPathHistory writes the list back without
// cutting it to this length.
constexpr int kPathHistoryShown = 51;

const wchar_t* const kMigratedExtensions[] = {L".HIE", L".HIP", L".HIW", L".HIC", L".WLD", L".HIL", L".JMP",
                                              L".RUN", L".REN", L".MIR", L".MCL", L".MCR", L".NET", L".HIU"};

bool FileExists(LPCWSTR path)
{
    DWORD attributes = FsGetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(LPCWSTR path)
{
    DWORD attributes = FsGetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Roots keep (or gain) their backslash; other paths lose one trailing separator.
std::wstring HistoryForm(std::wstring path)
{
    // For example "C:\Work\" becomes "C:\Work", so both spellings compare equal in the history
    // functions.
    if (IsRootPath(path.c_str())) {
        if (path.empty() || path.back() != L'\\')
            path += L'\\';
    } else if (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    return path;
}

}  // namespace

BOOL ConvertAnsiFileToUtf8(LPCWSTR target, HANDLE source)
{
    // The function takes over the source handle: it is closed on each way out, so the caller must
    // not close it again.
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closeSource{source};
    LARGE_INTEGER size{};
    // The limit also keeps the sizes small enough for the DWORD and int casts below.
    if (!GetFileSizeEx(source, &size) || size.QuadPart > kMaxListFileBytes)
        return FALSE;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(source, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return FALSE;
    // Cuts the buffer to what was really read. An empty source is no failure: it gives a target
    // holding just the three-byte mark.
    bytes.resize(read);
    // The whole text at once, so that no double-byte character is split between pieces.
    int wide = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    if (wide)
        MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), wide);
    // Text mode: CR LF in, LF inside, CR LF out.
    std::wstring lines;
    lines.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops the CR of a pair because the LF that follows writes its own. So "a\r\nb\n" becomes
        // "a\r\nb\r\n", while a CR without an LF after it is kept.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        if (text[i] == L'\n')
            lines += L'\r';
        lines += text[i];
    }
    std::string utf8 = "\xEF\xBB\xBF";
    int length = WideCharToMultiByte(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), nullptr, 0, nullptr, nullptr);
    size_t start = utf8.size();
    utf8.resize(start + static_cast<size_t>(length));
    if (length)
        WideCharToMultiByte(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), utf8.data() + start, length,
                            nullptr, nullptr);
    HANDLE out = FsCreateFile(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    // A write that stores fewer bytes than asked counts as a failure too.
    BOOL ok = WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) && written == utf8.size();
    CloseHandle(out);
    // A partial target must not stay: GetDataFilePath would find it and not try the migration
    // again. The handle is closed first because it was opened without sharing, which would block
    // the delete.
    if (!ok)
        FsDeleteFile(target);
    return ok;
}

BOOL CKeltoApp::BuildDataFolder(LPWSTR buffer, DWORD size)
{
    return GetAppDataFolder(buffer, size);
}

BOOL CKeltoApp::BuildOldDataFolder(LPWSTR buffer, DWORD size)
{
    wchar_t roaming[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, roaming)) || !roaming[0])
        return FALSE;
    CString path = roaming;
    AddTrailingBackslash(path) += L"Vendrel\\Kelto2000";
    // A length equal to the size is refused as well, since the terminating zero needs a place: a
    // size of 260 admits 259 characters.
    if (static_cast<DWORD>(path.GetLength()) >= size)
        return FALSE;
    lstrcpynW(buffer, path, static_cast<int>(size));
    return TRUE;
}

// Returns an empty string when the folder path cannot be built and the bare folder when it cannot
// be created. Otherwise it returns the full path, whether or not the file exists, because the
// result of the migration is not checked.
CString CKeltoApp::GetDataFilePath(LPCWSTR extension)
{
    wchar_t folder[kFullPathChars] = {};
    if (!BuildDataFolder(folder, kFullPathChars))
        return CString();
    if (!FolderExists(folder) && !CreateFolderTree(folder))
        return CString(folder);
    CString path = folder;
    AddTrailingBackslash(path) += kListFilePrefix;
    path += extension ? extension : L"";
    if (!FileExists(path))
        MigrateDataFile(path, extension);
    return path;
}

BOOL CKeltoApp::MigrateDataFile(LPCWSTR target, LPCWSTR extension)
{
    wchar_t old[kFullPathChars] = {};
    // Without an extension there is no particular file to look for, so GetDataFilePath(nullptr)
    // carries nothing over.
    if (!extension || !BuildOldDataFolder(old, kFullPathChars) || !FolderExists(old))
        return FALSE;
    CString folder = old;
    AddTrailingBackslash(folder);
    CString current = folder + kListFilePrefix + extension;
    if (FileExists(current))
        return FsCopyFile(current, target, TRUE);
    CString oldest = folder + kOldestListFilePrefix + extension;
    HANDLE source = FsCreateFile(oldest, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE)
        return FALSE;
    // The handle is handed over here; ConvertAnsiFileToUtf8 closes it.
    return ConvertAnsiFileToUtf8(target, source);
}

void CKeltoApp::SetUpUserDataFolder()
{
    wchar_t folder[kFullPathChars] = {};
    if (GetProfileInt(kDataFilesParameter, L"UsersFolder", 0) || !BuildDataFolder(folder, kFullPathChars))
        return;
    if (IsFolderAccessible(folder, FALSE) != 1)
        CreateFolderTree(folder);
    // Leaves before the profile mark is written, so the next call tries again when the folder
    // could not be made.
    if (!FolderExists(folder))
        return;
    CString base = folder;
    AddTrailingBackslash(base) += kListFilePrefix;
    for (LPCWSTR extension : kMigratedExtensions) {
        CString target = base + extension;
        if (!FileExists(target))
            MigrateDataFile(target, extension);
    }
    // Set after one pass, even when some files had no older copy. GetDataFilePath still looks for
    // those whenever they are asked for.
    WriteProfileInt(kDataFilesParameter, L"UsersFolder", 1);
}

CString CKeltoApp::GetHistoryFilePath()
{
    // Drops a remembered path that has become unusable. It may be a folder, since GetDataFilePath
    // returns the bare folder when creation fails, or its parent folder may have gone.
    if (!m_historyFilePath.IsEmpty()) {
        CString parent;
        GetParentPath(m_historyFilePath, parent);
        if (FolderExists(m_historyFilePath) || !FolderExists(parent))
            m_historyFilePath.Empty();
    }
    if (m_historyFilePath.IsEmpty())
        m_historyFilePath = GetDataFilePath(L".HIP");
    return m_historyFilePath;
}

void CKeltoApp::LoadPathHistory(CComboBox* combo)
{
    std::vector<std::wstring> lines;
    if (!combo || !ReadListFileLines(GetHistoryFilePath(), lines))
        return;
    std::vector<std::wstring> taken;
    for (const std::wstring& line : lines) {
        if (line.empty())
            continue;
        std::wstring path = HistoryForm(line);
        // Compares the normalised forms exactly, so the first of several equal lines keeps its
        // place. Spellings that differ in case both stay.
        bool seen = false;
        for (const std::wstring& other : taken)
            seen = seen || other == path;
        if (seen)
            continue;
        taken.push_back(path);
        if (static_cast<int>(taken.size()) >= kPathHistoryShown)
            break;
    }
    for (const std::wstring& path : taken)
        combo->AddString(path.c_str());
}

// Rewrites the file with the new path first and the combo box entries after it in their order.
// Entries equal to the new path, ignoring case, are left out so that it does not appear twice.
void CKeltoApp::SavePathHistory(LPCWSTR path, CComboBox* combo)
{
    std::wstring first = HistoryForm(path ? path : L"");
    std::vector<std::wstring> lines{first};
    int count = combo ? combo->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        CString item;
        combo->GetLBText(i, item);
        // Texts shorter than three characters are kept as they are, so "C:" is not turned into
        // "C:\" here.
        std::wstring text = item.GetLength() >= 3 ? HistoryForm(static_cast<LPCWSTR>(item)) : std::wstring(item);
        if (lstrcmpiW(text.c_str(), first.c_str()) == 0)
            continue;
        lines.push_back(text);
    }
    WriteListFileLines(GetHistoryFilePath(), lines);
}

// Does the same as SavePathHistory for callers without a combo box: the older entries come from
// the file itself.
void CKeltoApp::AddPathHistory(LPCWSTR path)
{
    std::wstring first = HistoryForm(path ? path : L"");
    CString file = GetHistoryFilePath();
    std::vector<std::wstring> old;
    ReadListFileLines(file, old);
    std::vector<std::wstring> lines{first};
    for (const std::wstring& line : old) {
        if (line.empty())
            continue;
        std::wstring kept = HistoryForm(line);
        if (lstrcmpiW(kept.c_str(), first.c_str()) != 0)
            lines.push_back(kept);
    }
    WriteListFileLines(file, lines);
}

LPCWSTR CKeltoApp::GetDriveLastFolder(int drive)
{
    // Bit 0 of the mask is drive A, so drive 2 tests bit 2, which is C. A drive that is not
    // present gives a null pointer.
    if (drive < 0 || drive > 25 || !((GetLogicalDrives() >> drive) & 1))
        return nullptr;
    // Before the document exists the drive's root stands in.
    CStringArray& folders = m_driveFolders ? *m_driveFolders : m_driveRoots;
    // Growing keeps the entries already there and makes index 25, drive Z, valid.
    if (folders.GetSize() < 27)
        folders.SetSize(27);
    CString& entry = folders[drive];
    if (entry.IsEmpty()) {
        entry = CString(static_cast<wchar_t>(L'A' + drive));
        entry += L":\\";
    }
    // The pointer is into the array's own string, so it holds only until that entry changes or the
    // array goes.
    return entry;
}
