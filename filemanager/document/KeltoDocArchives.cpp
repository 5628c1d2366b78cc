// CKeltoDoc: the archive type of a file, the compression, extraction and self-extractor
// command lines and their runs through the common-archiver libraries.
#include "KeltoDoc.h"

#include "ArchiveArguments.h"
#include "ArchiverDll.h"
#include "CurrentFolderTree.h"
#include "DocumentHost.h"

#include <shlwapi.h>

#include <algorithm>
#include <vector>

namespace {

struct ArchivePattern {
    LPCWSTR pattern;
    int type;
};

// The order is the order of preference, since the searches stop at the first library that accepts
// the file. A .zip file is offered to kArchiverQelZip, then kArchiverUnZip, then
// kArchiverSevenZip, so a later one serves when an earlier one is missing or refuses.
const ArchivePattern kArchivePatterns[] = {
    {L"*.LZH", kArchiverLha},      {L"*.ZIP", kArchiverQelZip},   {L"*.ZIP", kArchiverUnZip},
    {L"*.ZIP", kArchiverSevenZip}, {L"*.CAB", kArchiverCab},      {L"*.ARJ", kArchiverArj},
    {L"*.RAR", kArchiverRar},      {L"*.GCA", kArchiverGca},      {L"*.GZA", kArchiverBgaGzip},
    {L"*.BZA", kArchiverBgaBzip2}, {L"*.YZ1", kArchiverYz1},      {L"*.7Z", kArchiverSevenZip},
};

// One string with semicolons, which PathMatchSpecW takes as a list of patterns. These names are
// matched without asking a library.
constexpr wchar_t kTarPatterns[] = L"*.tar;*.taz;*.tgz;*.Z;*.gz;*.bz2;*tar.Z;*tar.gz;*tar.bz2;*tar.xz;*tar.lzma";

constexpr wchar_t kNotAnArchiveText[] =
    L"指定されたファイルは、圧縮書庫ファイルで無いか、または対応したDLLがインストールされていません。";
constexpr wchar_t kLeftoverQuestionText[] =
    L"アーカイバーにより、削除されなかったファイル、またはフォルダが存在しています。\n削除してもよろしいですか？。";
constexpr wchar_t kKeptSourcesText[] =
    L"次のファイルは書庫の中に見つからないため、削除せずに残しました。";
constexpr wchar_t kListFileFailedText[] = L"圧縮するファイルの一覧を書き出せませんでした。処理を中止します。";
constexpr wchar_t kListFileNotDeletedText[] = L"一時ファイルを削除できませんでした。";
constexpr wchar_t kNoAnsiNameText[] =
    L"このアーカイバーには渡せない文字がファイル名に含まれているため、処理を中止しました。";
constexpr wchar_t kBadPasswordText[] =
    L"パスワードに使えない文字（\" など）が含まれているため、処理を中止しました。";
constexpr wchar_t kTargetFolderFailedText[] = L"解凍先のフォルダを作成できませんでした。解凍を中止します。";

// A library whose check refuses the file may still read its first entry: an archive of its
// type that is damaged further on, whose whole entries are still worth extracting. Only the
// types the file's name stands for are asked.
int DamagedArchiveType(HWND owner, LPCWSTR path)
{
    for (const ArchivePattern& row : kArchivePatterns) {
        if (!PathMatchSpecW(path, row.pattern))
            continue;
        CArchiverDll dll;
        if (!dll.Load(row.type))
            continue;
        // The answer is kept in a variable so that the entries are closed and the library unloaded
        // whether or not an entry was found.
        const BOOL listed = dll.FindFirstEntry(owner, path);
        dll.CloseEntries();
        dll.Unload();
        if (listed)
            return row.type;
    }
    return -1;
}

HWND ArchiveOwnerWindow(CWnd* owner)
{
    return owner ? owner->GetSafeHwnd() : nullptr;
}

// Adds the quotes only and escapes nothing inside. Windows file names cannot contain a quote; for
// the password, IsUsablePassword rules it out.
CString ArchiveQuoted(const CString& text)
{
    return L"\"" + text + L"\"";
}

// An empty path would become a lone backslash, which is why AddToArchive and WriteArchiveListFile
// test the base and sub folders for empty before calling this.
CString WithBackslash(const CString& path)
{
    return path.Right(1) == L"\\" ? path : path + L"\\";
}

// An entry name in the archivers' comparable form: '\' separators, no leading ".\" or '\',
// no trailing separator.
CString ComparableEntryName(CString name)
{
    // Slashes are turned first, because the loops below look only for backslashes: "./a/b/"
    // becomes ".\a\b\" and then "a\b".
    name.Replace(L'/', L'\\');
    while (name.Left(2) == L".\\")
        name = name.Mid(2);
    while (name.Left(1) == L"\\")
        name = name.Mid(1);
    while (name.Right(1) == L"\\")
        name = name.Left(name.GetLength() - 1);
    return name;
}

// The names an archive lists, in comparable form.
std::vector<CString> ListArchiveNames(int type, LPCWSTR archive)
{
    // Comes back empty when the library cannot be loaded. ArchiveHolds then finds nothing, and
    // RemoveMovedSources keeps all the files.
    std::vector<CString> names;
    CArchiverDll dll;
    if (!dll.Load(type))
        return names;
    for (BOOL more = dll.FindFirstEntry(DocumentHost().GetMainWindow(), archive); more; more = dll.FindNextEntry())
        names.push_back(ComparableEntryName(dll.GetEntryName()));
    dll.CloseEntries();
    dll.Unload();
    return names;
}

// Whether the archive holds the file with this name relative to the current folder: as it
// is, or below a folder the command put in front of it.
bool ArchiveHolds(const std::vector<CString>& names, const CString& relative)
{
    CString wanted = ComparableEntryName(relative);
    for (const CString& name : names) {
        if (name.CompareNoCase(wanted) == 0)
            return true;
        // The longer name must end in the wanted one, right after a separator. For a.txt the entry
        // docs\a.txt has 5 extra characters and a backslash at index 4, so it matches; data.txt
        // has 3 extra and a "t" at index 2, so it does not.
        int extra = name.GetLength() - wanted.GetLength();
        if (extra > 0 && name[extra - 1] == L'\\' && name.Mid(extra).CompareNoCase(wanted) == 0)
            return true;
    }
    return false;
}

// The files below a folder (relative names) and its folders, deepest last.
void CollectLeftovers(const CString& relative, std::vector<CString>& files, std::vector<CString>& folders)
{
    // The name is resolved against the current folder. A source that no longer exists was already
    // removed and adds nothing to either list.
    DWORD attributes = GetFileAttributesW(relative);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        files.push_back(relative);
        return;
    }
    // Added before its children, so each parent stands ahead of what it contains;
    // RemoveMovedSources relies on that when it walks the list backwards.
    folders.push_back(relative);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return;  // a link: never followed
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(relative + L"\\*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        CString child = found.cFileName;
        if (child != L"." && child != L"..")
            CollectLeftovers(relative + L"\\" + child, files, folders);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// After a move: what the library left behind is deleted only when the archive holds it,
// folders only when empty; the rest stays and the user is told.
void RemoveMovedSources(HWND owner, int type, LPCWSTR archive, const CStringArray& sources)
{
    // Collects what is still there, asks once, deletes each file that the archive lists, then
    // tries the folders. Files that are not listed, or cannot be deleted, are named to the user at
    // the end.
    std::vector<CString> files, folders;
    for (const CString& source : sources)
        CollectLeftovers(source, files, folders);
    std::vector<CString> kept;
    // When only folders are left there is no question; they are simply removed if empty.
    if (!files.empty()) {
        // Any answer but Yes leaves everything in place, the empty folders included.
        if (ShowArchiveMessage(owner, kLeftoverQuestionText, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CWaitCursor wait;
        // The archive is listed once, after the user agreed, and all files are then checked
        // against that list.
        std::vector<CString> held = ListArchiveNames(type, archive);
        for (const CString& file : files) {
            if (!ArchiveHolds(held, file)) {
                kept.push_back(file);
                continue;
            }
            // DeleteFileW refuses a file marked read-only, so the attributes are cleared first.
            SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(file))
                kept.push_back(file);
        }
    }
    {
        CWaitCursor wait;
        // Deepest first; a folder that still holds something stays.
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            RemoveDirectoryW(*folder);
    }
    if (kept.empty())
        return;
    CString text = kKeptSourcesText;
    // Ten names at most, to keep the message box readable; with eleven kept files the tenth is
    // followed by "...".
    for (size_t i = 0; i < kept.size() && i < 10; ++i)
        text += L"\n" + kept[i];
    if (kept.size() > 10)
        text += L"\n...";
    ShowArchiveMessage(owner, text, MB_OK | MB_ICONWARNING);
}

// The archive path of a 7-Zip self-extractor: the extension becomes ".exe".
CString SelfExtractorPath(LPCWSTR archive)
{
    CString path = archive;
    int separator = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    int dot = path.ReverseFind(L'.');
    // The dot must come after the last separator, or it belongs to a folder: C:\out\pack.7z
    // becomes C:\out\pack.exe, while C:\v1.2\pack stays unchanged. The new path has dot + 4
    // characters; if that exceeds MAX_PATH, the old one is returned.
    if (dot > separator && dot >= 0 && dot + 4 <= MAX_PATH)
        path = path.Left(dot) + L".exe";
    return path;
}

// The type-11 password is usable on a command line: no '"', an exact ANSI form.
bool IsUsablePassword(const CString& password)
{
    CStringA ansi;
    // A quote would end the quoted argument early. A character without an exact ANSI form would be
    // replaced in an ANSI command line, and the archive would get another password than the one
    // typed.
    return password.Find(L'"') < 0 && ToExactAnsi(password, ansi);
}

void WipeText(CString& text)
{
    int length = text.GetLength();
    // The characters are overwritten in place before the string is emptied, since emptying alone
    // need not clear the memory. SecureZeroMemory is used because an ordinary fill before release
    // may be optimized away.
    if (length > 0)
        SecureZeroMemory(text.GetBuffer(length), length * sizeof(wchar_t));
    text.ReleaseBuffer(0);
    text.Empty();
}

// What one run of compress commands takes from the options, whether it makes one archive or
// one per entry: the 7-Zip password must be one a command line can carry and serves this
// run only; the zip library's exclusions go on its lines and are used up.
class ArchiveRunOptions {
public:
    // Keeps a reference to the caller's record, so what the destructor clears is the document's
    // own password and exclusions.
    explicit ArchiveRunOptions(tagArchiveOptions& options) : m_options(options) {}
    // Runs on each way out of the caller, early returns included, so a refused or failed run uses
    // up the password and the exclusions as well.
    ~ArchiveRunOptions()
    {
        WipeText(m_options.Password);
        m_options.Exclusions.Empty();
    }
    // A copy would clear the shared record as soon as it went away, while the run still needs it.
    ArchiveRunOptions(const ArchiveRunOptions&) = delete;
    ArchiveRunOptions& operator=(const ArchiveRunOptions&) = delete;

    // FALSE, the user told, when the password would break the command line.
    bool Accepts(HWND owner, int type) const
    {
        // Only the 7-Zip switches carry this password, so other types pass without a test, and so
        // does an empty password.
        if (type != kArchiverSevenZip || m_options.Password.IsEmpty() || IsUsablePassword(m_options.Password))
            return true;
        ShowArchiveMessage(owner, kBadPasswordText, MB_OK | MB_ICONERROR);
        return false;
    }
    // Only the zip library's exclusions dialog sets them; to the others they would be names.
    void AppendExclusions(CString& line, int type) const
    {
        if (type == kArchiverQelZip && !m_options.Exclusions.IsEmpty())
            line += L" -x " + m_options.Exclusions;
    }

private:
    tagArchiveOptions& m_options;
};

// One compress command; the line, which may hold the password, is wiped after it.
BOOL RunArchiveLine(CArchiverDll& dll, HWND owner, CString& line, BOOL elevate)
{
    // The caller's line is empty afterwards and cannot be used again; ArchiveEachItem builds a
    // fresh one for each entry.
    BOOL done = dll.Command(owner, line, TRUE, FALSE, elevate);
    WipeText(line);
    return done;
}

// Replaces any file already at `path`. It is opened without sharing, so the archiver can read the
// list only after the handle is closed here.
bool WriteListBytes(LPCWSTR path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // WriteFile may report success with fewer bytes; a shortened list would leave entries out of
    // the archive, so that counts as failure.
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    // CloseHandle stands on the left of && so that it also runs after a failed write.
    ok = CloseHandle(file) && ok;
    return ok;
}

// Seconds since 1970 as a FILETIME.
FILETIME ArchiveTimeToFileTime(INT64 seconds)
{
    // A FILETIME counts steps of 100 ns from 1601, and 11644473600 seconds lie between 1601 and
    // 1970. So 0 seconds becomes 116444736000000000 ticks, then split into its low and high 32
    // bits.
    ULONGLONG ticks = (static_cast<ULONGLONG>(seconds) + 11644473600ull) * 10000000ull;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

// FALSE covers both a library that cannot be loaded and one that refuses the file; the caller
// cannot tell them apart.
BOOL CKeltoDoc::IsArchiveOfType(int type, LPCWSTR path)
{
    CArchiverDll dll;
    if (!dll.Load(type))
        return FALSE;
    BOOL accepted = dll.CheckArchive(path) != 0;
    dll.Unload();
    return accepted;
}

// Three passes: libraries whose pattern fits the name, then the TAR names, then all libraries of
// the table whatever the name. The last one finds archives with a foreign extension. -1 means no
// type was found.
int CKeltoDoc::GetArchiverType(LPCWSTR path)
{
    if (!path || !path[0])
        return -1;
    LPCWSTR separator = std::max(wcsrchr(path, L'\\'), wcsrchr(path, L'/'));
    // Searching from the last separator keeps a dot in a folder name from counting as an
    // extension: C:\v1.2\pack has none, so the first pass is skipped.
    LPCWSTR dot = wcsrchr(separator ? separator : path, L'.');
    if (dot) {
        for (const ArchivePattern& row : kArchivePatterns)
            if (PathMatchSpecW(path, row.pattern) && IsArchiveOfType(row.type, path))
                return row.type;
    }
    // Decided by name alone, so this result does not show that the TAR library is installed or
    // that the file is intact.
    if (PathMatchSpecW(path, kTarPatterns))
        return kArchiverTar;
    for (const ArchivePattern& row : kArchivePatterns)
        if (IsArchiveOfType(row.type, path))
            return row.type;
    return -1;
}

int CKeltoDoc::GetCursorArchiverType()
{
    CString path;
    return GetArchiverType(GetItemPath(path, -1));
}

// Turns the stored options into the switch part of a compress command; the callers add the archive
// and the names. A type without a case gives an empty text. For 7-Zip the text can contain the
// password, so callers wipe their buffer after use.
void CKeltoDoc::BuildArchiveSwitches(int type, BOOL move, LPWSTR buffer, int size)
{
    const tagArchiveOptions& o = m_archiveOptions;
    CString text, number;
    switch (type) {
    case kArchiverLha:
        text = move ? L"m" : L"u";
        text += o.AddFolderMember ? L" -r2a2" : L" -r2a1";
        if (o.IncludePath)
            text += L"x1";
        text += GetLhaMethodSwitch(o.ArchType, o.HeaderLevel);
        if (o.UseTimeStump)
            text += L" -t1";
        if (o.PackArchive)
            text += L" -gd";
        break;
    case kArchiverQelZip: {
        // Newer switches are added only from the library version that is tested for: 200, 210 and
        // 220 are the steps, and a lower version leaves the case early with what it has so far.
        int version = GetQelZipVersion();
        text = move ? L"-rum -S" : L"-ru -S";
        if (!o.IncludePath)
            text += L" -j";
        else if (!o.ZipAddFolder)
            text += L" -D";
        if (o.UseTimeStump)
            text += L" -o";
        // Level 6 is also the default of CompSpeed in the profile; it is left unsaid on the line.
        if (o.CompSpeed != 6) {
            number.Format(L" -%d", o.CompSpeed);
            text += number;
        }
        if (version < 200)
            break;
        if (o.QelZipPassword)
            text += L" -e";
        if (version >= 210) {
            if (o.QelZipExtraSD)
                text += L" -ES";
            text += o.QelZipExtraNTFS ? L" -EN" : L" -EN-";
            text += o.QelZipExtraUnTime ? L" -EX" : L" -EX-";
        }
        if (o.QelZipForceZip64)
            text += L" -fz";
        static const LPCWSTR kZipMethods[] = {L"", L" -Z deflate64", L" -Z bzip2", L" -Z lzma", L" -Z ppmd"};
        // The value comes from the profile and could be anything, so it is checked before it
        // indexes the table; 0 adds no switch and 3 gives " -Z lzma".
        if (o.QelZipMethod >= 1 && o.QelZipMethod <= 4)
            text += kZipMethods[o.QelZipMethod];
        if (version < 220)
            break;
        static const LPCWSTR kCrypto[] = {L"", L" -Y=WzAes128", L" -Y=WzAes192", L" -Y=WzAes256"};
        // The cipher matters only together with the password switch, so it is left out when that
        // option is off.
        if (o.QelZipPassword && o.QelZipCryptoMethod >= 1 && o.QelZipCryptoMethod <= 3)
            text += kCrypto[o.QelZipCryptoMethod];
        static const LPCWSTR kUnicode[] = {L"", L" -UN=UTF8", L" -UN=Escape", L" -EU-"};
        if (o.QelZipUnicodeExtension >= 1 && o.QelZipUnicodeExtension <= 3)
            text += kUnicode[o.QelZipUnicodeExtension];
        break;
    }
    case kArchiverCab:
        text = L"-a -r";
        if (o.CabMutilVolume) {
            number.Format(L" -v:%d", o.CabVolumeSize);
            text += number;
        }
        // Type 0 gives -mz, type 1 gives -ml with the stored level raised by 15 (level 0 becomes
        // -ml:15, level 6 becomes -ml:21), and other values add no switch.
        if (o.CabCompType == 0) {
            text += L" -mz";
        } else if (o.CabCompType == 1) {
            number.Format(L" -ml:%d", o.CabCompLevel + 15);
            text += number;
        }
        break;
    case kArchiverTar: {
        static const LPCWSTR kTarForms[] = {L"-cv", L"-cv --gzip=%d", L"-cv --bzip2=%d", L"-cv --xz=%d",
                                            L"-cv --lzma=%d"};
        int kind = o.TarCompressionType;
        // Kinds outside 1 to 4 make a plain tar. The first two forms take the stored level plus
        // one, the other two take it as it is: level 5 gives --gzip=6 but --xz=5.
        if (kind < 1 || kind > 4)
            text = L"-cv";
        else
            text.Format(kTarForms[kind], kind <= 2 ? o.TarLevel + 1 : o.TarLevel);
        break;
    }
    case kArchiverBgaGzip:
    case kArchiverBgaBzip2:
        text = move ? L"m -a -r" : L"a -a -r";
        text += type == kArchiverBgaGzip ? L" -m1" : L" -m2";
        number.Format(L" -l%d", o.CompSpeed);
        text += number;
        break;
    case kArchiverSevenZip: {
        bool hasPassword = !o.Password.IsEmpty();
        if (o.SevenZipArchiveType == 0) {
            static const LPCWSTR kMethods[] = {L"LZMA", L"LZMA2", L"PPMd", L"BZip2", L"Deflate", L"Copy"};
            // A self-extractor is made with the add command and -sfx; an ordinary archive uses the
            // update command.
            text = o.SelfExtract ? L"a -sfx -t7z -ms=" : L"u -t7z -ms=";
            text += o.SevenZipSolidArchive ? L"on" : L"off";
            // Index 0 writes no method switch and leaves the choice to the library; 1 gives "
            // -m0=LZMA2". The zip branch below has its own table with another order, where 1 is
            // Deflate64.
            if (o.SevenZipMethod >= 1 && o.SevenZipMethod <= 5)
                text += CString(L" -m0=") + kMethods[o.SevenZipMethod];
            if (!o.SevenZipFilterExec)
                text += L" -mf=off";
            if (!o.SevenZipHeaderCompress)
                text += L" -mhc=off";
            // Encrypting the header needs a password, so the option has no effect without one.
            if (hasPassword && o.SevenZipHeaderEncrypt)
                text += L" -mhe=on";
        } else {
            static const LPCWSTR kMethods[] = {L"Deflate", L"Deflate64", L"BZip2", L"LZMA", L"PPMd", L"Copy"};
            text = o.SelfExtract ? L"a -sfx -tzip" : L"u -tzip";
            if (o.SevenZipMethod >= 1 && o.SevenZipMethod <= 5)
                text += CString(L" -mm=") + kMethods[o.SevenZipMethod];
            if (hasPassword && o.SevenZipEncryptZip != 0) {
                // The stored values 1, 2 and 3 become AES128, AES192 and AES256: (1 + 1) * 64 =
                // 128.
                number.Format(L" -mem=AES%d", (o.SevenZipEncryptZip + 1) * 64);
                text += number;
            }
        }
        if (o.SevenZipCompLevel != 5) {
            number.Format(L" -mx=%d", o.SevenZipCompLevel);
            text += number;
        }
        // Quoted: a blank in the password must not end it.
        if (hasPassword)
            text += L" -p" + ArchiveQuoted(o.Password);
        // "--" ends the switches, so that a file name starting with "-" is not read as one. It
        // must therefore stay the last switch of this case.
        text += L" -r --";
        break;
    }
    default:
        break;
    }
    // Text that does not fit is cut, and the buffer still ends in a null.
    if (buffer && size > 0)
        wcsncpy_s(buffer, size, text, _TRUNCATE);
    // The local text may hold the password too, so it is overwritten before its memory is
    // released.
    SecureZeroMemory(text.GetBuffer(text.GetLength()), text.GetLength() * sizeof(wchar_t));
}

// Writes one quoted name per line for the archiver to read. An empty `listPath` receives a new
// file name, and the caller deletes that file. On FALSE the last error tells AddToArchive whether
// a name had no ANSI form or the writing failed.
BOOL CKeltoDoc::WriteArchiveListFile(CString& listPath, int type, BOOL utf16, LPCWSTR baseFolder, LPCWSTR subFolder,
                                     BOOL writeBase)
{
    CString sub = subFolder ? subFolder : L"";
    CString base = baseFolder ? baseFolder : L"";
    std::vector<CString> lines;
    if (writeBase && !base.IsEmpty())
        lines.push_back(ArchiveQuoted(WithBackslash(base)));
    // Skips the parent entry and indices outside the list. A CAB folder needs a wildcard to take
    // in its contents: docs becomes docs\*.*.
    auto addEntry = [&](INT_PTR index) {
        LPCWSTR name = GetItemName(index);
        if (!name || IsParentEntry(index))
            return;
        CString line = sub.IsEmpty() ? MakeEntryArgument(name) : WithBackslash(sub) + name;
        if (type == kArchiverCab && IsItemFolder(index))
            line += L"\\*.*";
        lines.push_back(ArchiveQuoted(line));
    };
    bool anyMarked = false;
    for (INT_PTR i = 0; i < m_shownItems.GetSize(); ++i) {
        if (IsItemMarked(i)) {
            anyMarked = true;
            addEntry(i);
        }
    }
    // With nothing marked, the entry at the cursor is the only one written.
    if (!anyMarked)
        addEntry(-1);
    std::string bytes;
    if (utf16) {
        // The byte order mark at the start identifies the text as UTF-16.
        std::wstring text = L"\xFEFF";
        for (const CString& line : lines)
            text += line.GetString() + std::wstring(L"\r\n");
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    } else {
        for (const CString& line : lines) {
            CStringA ansi;
            // One name without an exact ANSI form stops the whole list, since a replaced character
            // would name another file. This happens before a file name is made, so no new file is
            // left behind.
            if (!ToExactAnsi(line, ansi)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return FALSE;
            }
            bytes += ansi.str() + "\r\n";
        }
    }
    if (listPath.IsEmpty() && !MakeArchiveListFileName(listPath))
        return FALSE;
    if (!WriteListBytes(listPath, bytes)) {
        // A short write can fail without setting an error, and the caller goes by the last error,
        // so one is supplied.
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// Packs the marked entries, or the one at the cursor, into a single archive. A single name goes
// straight on the command line, marked ones go through a list file. Clean-up of moved sources and
// the time stamp follow only when the command succeeded.
BOOL CKeltoDoc::AddToArchive(CWnd* owner, LPCWSTR archive, LPCWSTR baseFolder, LPCWSTR subFolder, int type,
                             BOOL move, BOOL elevate, BOOL selfExtract)
{
    HWND ownerWindow = ArchiveOwnerWindow(owner);
    tagArchiveOptions& o = m_archiveOptions;
    // Created before the first return, so the password and exclusions are cleared however this
    // method ends.
    ArchiveRunOptions run(o);
    CArchiverDll dll;
    if (!dll.Load(type) || !run.Accepts(ownerWindow, type))
        return FALSE;
    wchar_t switches[256] = {};
    BuildArchiveSwitches(type, move, switches, 256);

    CStringArray sources;
    // The names are copied before the command runs; afterwards RemoveMovedSources looks for them
    // relative to the current folder.
    if (move) {
        CArray<INT64, INT64> indices;
        GetSelectedIndices(indices);
        for (INT_PTR i = 0; i < indices.GetSize(); ++i) {
            INT_PTR index = static_cast<INT_PTR>(indices[i]);
            if (!IsParentEntry(index) && GetItemName(index))
                sources.Add(GetItemName(index));
        }
    }
    CString archiveArgument =
        type == kArchiverSevenZip && selfExtract ? SelfExtractorPath(archive) : CString(archive ? archive : L"");
    // Only 7-Zip and TAR archives are stamped afterwards; for LHA and kArchiverQelZip,
    // BuildArchiveSwitches passes the same option on as a switch. Self-extractors are not stamped.
    const bool stamp = !selfExtract && (type == kArchiverSevenZip || type == kArchiverTar) && o.UseTimeStump;
    CString base = baseFolder ? baseFolder : L"";
    CString sub = subFolder ? subFolder : L"";

    CString line = CString(switches) + L" " + ArchiveQuoted(archiveArgument);
    // The switches, possibly with a password, now live in `line`, which RunArchiveLine wipes in
    // its turn.
    SecureZeroMemory(switches, sizeof switches);
    CString listPath;
    if (m_markedCount == 0) {
        LPCWSTR cursorName = GetItemName(-1);
        if (!cursorName || IsParentEntry(-1))
            return FALSE;
        CString name = sub.IsEmpty() ? MakeEntryArgument(cursorName) : WithBackslash(sub) + cursorName;
        if (type == kArchiverCab && IsItemFolder(-1))
            name += L"\\*.*";
        if (!base.IsEmpty())
            line += L" " + ArchiveQuoted(WithBackslash(base));
        line += L" " + ArchiveQuoted(name);
    } else {
        // For 7-Zip a base folder goes on the command line below; the other libraries get it as
        // the first line of the list. With an empty base the list writer adds no such line,
        // whatever this flag says.
        BOOL writeBase = base.IsEmpty() || type != kArchiverSevenZip;
        // The encoding of the list follows what the library takes for this kind of run, so
        // `elevate` must be the same value as in the command further down.
        if (!WriteArchiveListFile(listPath, type, dll.TakesUnicodeLine(TRUE, elevate), base, sub, writeBase)) {
            // Read at once, because DeleteFileW below may change the last error.
            BOOL noAnsi = GetLastError() == ERROR_NO_UNICODE_TRANSLATION;
            if (!listPath.IsEmpty())
                DeleteFileW(listPath);
            ShowArchiveMessage(ownerWindow, noAnsi ? kNoAnsiNameText : kListFileFailedText, MB_OK | MB_ICONERROR);
            return FALSE;
        }
        CString argument;
        if (type == kArchiverSevenZip && !base.IsEmpty())
            line += L" " + MakePathArgument(argument, base, TRUE);
        line += L" @" + MakePathArgument(argument, listPath, FALSE);
    }
    run.AppendExclusions(line, type);
    BOOL done = RunArchiveLine(dll, ownerWindow, line, elevate);
    dll.Unload();
    // The library reads the list during the command, so it is deleted only now. Failing to delete
    // it brings a warning but does not change the result.
    if (!listPath.IsEmpty() && !DeleteFileW(listPath))
        ShowArchiveMessage(ownerWindow, CString(kListFileNotDeletedText) + L"\n" + listPath, MB_OK | MB_ICONWARNING);
    if (done)
        FinishArchive(ownerWindow, type, archive, move, sources, stamp);
    return done;
}

// Common end of both compress methods. The leftovers come first, and they are checked against the
// archive at `archive`.
void CKeltoDoc::FinishArchive(HWND owner, int type, LPCWSTR archive, BOOL move, const CStringArray& sources,
                              bool stamp)
{
    if (move)
        RemoveMovedSources(owner, type, archive, sources);
    if (stamp)
        StampArchiveTime(type, archive);
}

// Makes one archive per selected entry and stops at the first failure; archives made before it
// stay. The result is that of the last run, and FALSE when nothing was selected.
BOOL CKeltoDoc::ArchiveEachItem(CWnd* owner, LPCWSTR targetFolder, int type, BOOL move)
{
    HWND ownerWindow = ArchiveOwnerWindow(owner);
    CString folder = targetFolder ? targetFolder : L"";
    if (folder.GetLength() > 512)
        folder = folder.Left(512);
    folder = WithBackslash(folder);
    CString extension;
    switch (type) {
    case kArchiverLha: extension = L".lzh"; break;
    case kArchiverQelZip: extension = L".zip"; break;
    case kArchiverCab: extension = L".cab"; break;
    // The index runs parallel to the forms in BuildArchiveSwitches, so 1 is gzip in both and 3 is
    // xz; keep the two tables in step.
    case kArchiverTar: {
        static const LPCWSTR kTarExtensions[] = {L".tar", L".tar.gz", L".tar.bz2", L".tar.xz", L".tar.lzma"};
        int kind = m_archiveOptions.TarCompressionType;
        if (kind >= 0 && kind <= 4)
            extension = kTarExtensions[kind];
        break;
    }
    case kArchiverBgaGzip: extension = L".gza"; break;
    case kArchiverBgaBzip2: extension = L".bza"; break;
    case kArchiverSevenZip: extension = L".7z"; break;
    default: break;
    }
    ArchiveRunOptions run(m_archiveOptions);
    if (!run.Accepts(ownerWindow, type))
        return FALSE;
    wchar_t switches[256] = {};
    BuildArchiveSwitches(type, move, switches, 256);
    CStringArray names;
    CDWordArray attributes;
    GetSelectedPaths(names, attributes, FALSE);
    const INT64 cursor = m_cursor;
    // From here on the loop is left by `break` and not by a return, so that the count is lowered
    // and the cursor restored below.
    InterlockedIncrement(&m_busyCount);
    BOOL result = FALSE;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString& name = names[i];
        if (m_pfnCursorCallback) {
            // The selection is a list of names without indices, so the shown entry is looked up
            // again by name, ignoring case.
            for (INT_PTR shown = 0; shown < m_shownItems.GetSize(); ++shown) {
                LPCWSTR shownName = GetItemName(shown);
                if (shownName && CompareStringOrdinal(shownName, -1, name, -1, TRUE) == CSTR_EQUAL) {
                    // The cursor moves only for the callback and the info pane, to show the entry
                    // being packed, and is put back at once.
                    m_cursor = shown;
                    m_pfnCursorCallback(m_pCursorContext, shown, FALSE);
                    DocumentHost().InfoPaneUpdateFileInfo();
                    m_cursor = cursor;
                    break;
                }
            }
        }
        // The extension is added to the whole name: notes.txt packed into D:\out gives
        // D:\out\notes.txt.zip.
        CString archive = folder + name + extension;
        CString line = CString(switches) + L" " + ArchiveQuoted(archive) + L" " + ArchiveQuoted(MakeEntryArgument(name));
        run.AppendExclusions(line, type);
        CArchiverDll dll;
        if (!dll.Load(type)) {
            // RunArchiveLine, which normally wipes the line, is not reached on this path.
            WipeText(line);
            break;
        }
        result = RunArchiveLine(dll, ownerWindow, line, FALSE);
        dll.Unload();
        if (!result)
            break;
        // Only this entry is checked for leftovers, against the archive just made for it.
        CStringArray one;
        one.Add(name);
        // Archives made one per entry keep the time the archiver gives them.
        FinishArchive(ownerWindow, type, archive, move, one, false);
    }
    SecureZeroMemory(switches, sizeof switches);
    // Keeps the count from staying below zero.
    if (InterlockedDecrement(&m_busyCount) < 0)
        InterlockedExchange(&m_busyCount, 0);
    m_cursor = cursor;
    // This last call passes TRUE where the calls per entry pass FALSE, and it reports the original
    // cursor.
    if (m_pfnCursorCallback)
        m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    FilterItems();
    SortItems(m_sortKey, m_sortDirection, FALSE);
    return result;
}

// Sets the last-write time of the archive to that of its newest file. Returns FALSE and leaves the
// archive untouched when no file in it has a time.
BOOL CKeltoDoc::StampArchiveTime(int type, LPCWSTR archive)
{
    CArchiverDll dll;
    if (!dll.Load(type))
        return FALSE;
    INT64 newest = 0;
    {
        CWaitCursor wait;
        for (BOOL more = dll.FindFirstEntry(DocumentHost().GetMainWindow(), archive); more;
             more = dll.FindNextEntry()) {
            int attributes = dll.GetEntryAttributes();
            CString name = dll.GetEntryName();
            // A library that gives no attributes returns -1; a folder is then known by the
            // separator at the end of its name.
            bool folder = attributes != -1 ? (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                           : (name.Right(1) == L"/" || name.Right(1) == L"\\");
            // Folder times do not count, so an archive that holds only folders keeps its own time.
            if (!folder)
                newest = std::max(newest, dll.GetEntryTime());
        }
        dll.CloseEntries();
    }
    dll.Unload();
    if (newest == 0)
        return FALSE;
    // FILE_WRITE_ATTRIBUTES is all that SetFileTime needs; the contents are not opened for
    // writing.
    HANDLE file = CreateFileW(archive, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    FILETIME time = ArchiveTimeToFileTime(newest);
    // The two null arguments leave the creation and last-access times as they are.
    BOOL done = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return done;
}

// Builds the question switches for LHA and ARJ, which differ in their yes and no signs. With the
// default options LHA gets "-jyc1 -jyd1 -jyk0 -jyn0 -jyo0 ". Each switch ends in a blank, because
// the caller appends the next part directly.
CString CKeltoDoc::GetExtractConfirmSwitches(int type, const tagExtractOptions& o)
{
    const wchar_t yes = type == kArchiverLha ? L'1' : L'+';
    const wchar_t no = type == kArchiverLha ? L'0' : L'-';
    CString text;
    text.Format(L"-jyc%c -jyd%c -jyk%c -jyn%c ", o.NoInquiryMkDir ? yes : no, o.NoInquiryRemove ? yes : no,
                o.NoInquiryDiskSpace ? yes : no, o.NoInquiryNewName ? yes : no);
    if (o.OverWriteMode == 0)
        text += type == kArchiverLha ? L"-jyo1 " : L"-jyo+ ";
    else if (o.OverWriteMode == 1)
        text += type == kArchiverLha ? L"-jyo0 " : L"-jyo- ";
    else if (o.OverWriteMode == 2)
        text += L"-jn ";
    return text;
}

// Finds the library for the archive, translates the options into its switches, enters the target
// folder and runs one command. The switch pieces each end in a blank so that the quoted archive
// can follow directly.
BOOL CKeltoDoc::ExtractArchive(LPCWSTR archive, LPCWSTR targetFolder, BOOL ignoreTime, BOOL keepFolders,
                               BOOL noConfirmation, BOOL acceptWarnings, BOOL elevate)
{
    HWND main = DocumentHost().GetMainWindow();
    int type = GetArchiverType(archive);
    // The library itself names the damaged entries it leaves out.
    if (type < 0)
        type = DamagedArchiveType(main, archive);
    if (type < 0) {
        ShowArchiveMessage(main, kNotAnArchiveText, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    const tagExtractOptions& o = m_extractOptions;
    CString s, number;
    switch (type) {
    case kArchiverLha:
        s = keepFolders ? L"x -jf0 -p2 " : L"e -p2 ";
        if (o.RestoreAttribute)
            s += L"-a1 ";
        if (ignoreTime)
            s += L"-c ";
        // Without confirmation a single switch answers everything; otherwise each question follows
        // its own stored option.
        s += noConfirmation ? CString(L"-y1 ") : GetExtractConfirmSwitches(type, o);
        if (o.NoReplaceReadOnly)
            s += L"-ga0 ";
        number.Format(L"-gn%d ", o.GraphType);
        s += number;
        break;
    case kArchiverUnZip:
    case kArchiverQelZip:
        s = ignoreTime ? L"-x " : L"-u ";
        // The two zip libraries read "-j" the opposite way round.
        if (type == kArchiverUnZip ? !keepFolders : keepFolders)
            s += L"-j ";
        if (o.OverWriteMode == 0)
            s += L"-o ";
        else if (o.OverWriteMode == 2)
            s += L"-n ";
        break;
    case kArchiverCab:
        s = L"-x ";
        if (!keepFolders)
            s += L"-j ";
        // The skip mode goes first: with OverWriteMode 2, `ignoreTime` has no effect for CAB.
        if (o.OverWriteMode == 2)
            s += L"-n ";
        else if (ignoreTime)
            s += L"-o ";
        break;
    case kArchiverTar:
        s = keepFolders ? L"--check-all-path=1 -xvf " : L"--check-all-path=1 --use-directory=0 -xvf ";
        break;
    case kArchiverArj:
        s = keepFolders ? L"x -p -hk " : L"e -p -hk ";
        if (ignoreTime)
            s += L"-c ";
        s += noConfirmation ? CString(L"-y ") : GetExtractConfirmSwitches(type, o);
        // The option works the other way round from LHA: there the switch is added when
        // NoReplaceReadOnly is on, here when it is off.
        if (!o.NoReplaceReadOnly)
            s += L"-ha ";
        break;
    case kArchiverRar:
        s = keepFolders ? L"-x " : L"-e ";
        if (noConfirmation)
            s += L"-o ";
        break;
    case kArchiverGca:
        s = L"e -sx1 ";
        s += keepFolders ? L"-xx1 " : L"-xx0 ";
        s += noConfirmation ? L"-yx0 " : L"-yx1 ";
        break;
    case kArchiverBgaGzip:
    case kArchiverBgaBzip2:
        s = L"x -a ";
        if (!keepFolders)
            s += L"-j ";
        s += ignoreTime ? L"-o " : L"-n ";
        break;
    case kArchiverYz1:
        s = L"x ";
        s += keepFolders ? L"-x1 " : L"-x0 ";
        s += ignoreTime ? L"-c2 " : L"-c0 ";
        s += noConfirmation ? L"-y1 " : L"-y2 ";
        break;
    case kArchiverSevenZip:
        s = keepFolders ? L"x " : L"e ";
        if (ignoreTime)
            s += L"-aoa ";
        if (noConfirmation)
            s += L"-y ";
        break;
    default:
        break;
    }
    CString target = targetFolder ? targetFolder : L"";
    CString line = s + ArchiveQuoted(archive);
    // The libraries that are given the target work there by its path; the others extract
    // into the current folder, which must then be the target itself.
    const BOOL named = type != kArchiverCab && type != kArchiverTar;
    // An LHA line thus ends like "C:\a.lzh" "D:\out\", while CAB and TAR lines end after the
    // archive.
    if (named)
        line += L" " + ArchiveQuoted(WithBackslash(target));
    // Has to stay in scope until the command has returned, since CAB and TAR write into whatever
    // folder is current then.
    CEnteredFolderTree entered(target, named);
    // Going on without the target would let those two libraries unpack into some other folder, so
    // the run stops before a library is loaded.
    if (!entered.IsEntered()) {
        ShowArchiveMessage(main, CString(kTargetFolderFailedText) + L"\n" + target, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    CArchiverDll dll;
    if (!dll.Load(type))
        return FALSE;
    BOOL done = dll.Command(main, line, FALSE, acceptWarnings, elevate);
    dll.Unload();
    return done;
}

// A `type` of -1 takes the type from the entry at the cursor, and an empty `archive` takes its
// path from there as well. Only the LHA branch uses `outputFolder`, `kind`, `large` and the two
// language and dialog flags.
BOOL CKeltoDoc::MakeSelfExtractor(LPCWSTR archive, LPCWSTR outputFolder, int kind, BOOL large, int type,
                                  BOOL english, BOOL settingsDialog)
{
    if (type == -1)
        type = GetCursorArchiverType();
    CString archivePath;
    if (archive && archive[0])
        archivePath = archive;
    else
        GetItemPath(archivePath, -1);
    CString line;
    if (type == kArchiverLha) {
        // The PackArchive option is read below, so the options are loaded first if that has not
        // happened yet.
        if (m_archiveOptions.Version == 0)
            LoadArchiveOptions();
        const wchar_t c = english ? L'e' : L'j';
        const int x = large ? 1 : 0;
        const int d = settingsDialog ? 1 : 0;
        switch (kind) {
        // The settings dialog lowers the number by one: kind 1 gives 1 with it and 2 without, kind
        // 2 gives 3 or 4. An English, large kind 1 with the dialog becomes "s -jwe1 -x1 ". Kind 0
        // ignores the dialog flag.
        case 0: line.Format(L"s -jw%c0 -x%d ", c, x); break;
        case 1: line.Format(L"s -jw%c%d -x%d ", c, 2 - d, x); break;
        case 2: line.Format(L"s -jw%c%d -x%d ", c, 4 - d, x); break;
        case 3: line.Format(L"s -gw%d -x%d -gu1 ", 2 - d, x); break;
        case 4: line.Format(L"s -gw%d -x%d ", 4 - d, x); break;
        default: break;
        }
        if (m_archiveOptions.PackArchive)
            line += L"-gd ";
        line += archivePath.Find(L' ') >= 0 ? ArchiveQuoted(archivePath) : archivePath;
        line += L" ";
        CString output = outputFolder ? outputFolder : L"";
        bool quote = output.Find(L' ') >= 0;
        if (quote)
            line += L"\"";
        line += output;
        // Tested before the closing quote is added, which would otherwise be the last character:
        // D:\my out becomes "D:\my out\".
        if (line.Right(1) != L"\\")
            line += L"\\";
        if (quote)
            line += L"\"";
    } else if (type == kArchiverCab || type == kArchiverBgaGzip || type == kArchiverBgaBzip2 || type == kArchiverYz1) {
        // These libraries write the self-extractor into the document's own folder.
        CString folder;
        GetFolderPath(folder, FALSE);
        line = CString(type == kArchiverCab ? L"-f" : L"s") + L" " + ArchiveQuoted(archivePath) + L" " +
               ArchiveQuoted(WithBackslash(folder));
    } else {
        return FALSE;
    }
    CArchiverDll dll;
    if (!dll.Load(type))
        return FALSE;
    BOOL done = dll.Command(DocumentHost().GetMainWindow(), line, FALSE, FALSE, FALSE);
    dll.Unload();
    return done;
}
