/*
 * Loads the library under test at run time and gives the tests their tools for running commands,
 * listing archives and handling files. The first call of Dll() loads the library and fills one
 * shared table of function pointers, and RunW, RunA and EntryNames call through that table. Test
 * files live in a TempFolder, which removes its tree when it is destroyed. Archives meant for a
 * second program are copied to a folder that is emptied at its first use and listed there in a
 * manifest. Paths set at build time are Unix paths and are turned into drive paths before Windows
 * calls see them.
 */
#include "QelLhaDll.h"

#include <atomic>
#include <cstring>
#include <random>

namespace lhadll {

namespace {

// Wine maps drive Z: to the Unix root by default, so "/home/x" becomes "Z:\home\x". Bytes are
// widened one at a time, which is right for ASCII paths but does not decode UTF-8.
std::wstring WindowsPathOf(const char* unixPath)
{
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return path;
}

template <class T>
void Resolve(HMODULE module, T& function, const char* name)
{
    // T comes from the field passed in, so the declared pointer type decides the signature and
    // nothing checks it against the library. An export that isn't found leaves a null pointer
    // without any message.
    function = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Works from the leaves up, because RemoveDirectoryW takes only empty folders. A path that doesn't
// exist is harmless: the search fails and so does the final removal, and both results are ignored.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Following these two entries would recurse into the same folder again or climb out of
            // the tree.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            // DeleteFileW refuses read-only files, and the tests do create some, so the attributes
            // are reset first.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &data));
        // An open search handle can keep the folder from being removed, so it is closed before the
        // last call.
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

const Library& Dll()
{
    // The initializer runs once, at the first call, and C++ makes other threads wait for it. The
    // module is not freed here, so the pointers stay usable until the process ends.
    static Library library = [] {
        Library l;
        // The full path makes sure that the library from the build folder is loaded and not
        // another one on the search path.
        const std::wstring path = WindowsPathOf(KELTO_OUTPUT_DIR) + L"\\QelLHA64.dll";
        l.module = LoadLibraryW(path.c_str());
        // After a failed load no function is resolved. The null module is the sign of it, so it
        // has to be tested before a call through the table.
        if (!l.module)
            return l;
        HMODULE m = l.module;
        // Each field has the name of its export. A function added to the table needs its own line
        // here, or it stays unresolved.
        Resolve(m, l.Unlha, "Unlha");
        Resolve(m, l.UnlhaW, "UnlhaW");
        Resolve(m, l.UnlhaExtractMem, "UnlhaExtractMem");
        Resolve(m, l.UnlhaExtractMemW, "UnlhaExtractMemW");
        Resolve(m, l.UnlhaCheckArchive, "UnlhaCheckArchive");
        Resolve(m, l.UnlhaCheckArchiveW, "UnlhaCheckArchiveW");
        Resolve(m, l.UnlhaGetFileCount, "UnlhaGetFileCount");
        Resolve(m, l.UnlhaGetFileCountW, "UnlhaGetFileCountW");
        Resolve(m, l.UnlhaGetVersion, "UnlhaGetVersion");
        Resolve(m, l.UnlhaGetRunning, "UnlhaGetRunning");
        Resolve(m, l.UnlhaGetCursorInterval, "UnlhaGetCursorInterval");
        Resolve(m, l.UnlhaSetCursorInterval, "UnlhaSetCursorInterval");
        Resolve(m, l.UnlhaGetCursorMode, "UnlhaGetCursorMode");
        Resolve(m, l.UnlhaSetCursorMode, "UnlhaSetCursorMode");
        Resolve(m, l.UnlhaQueryFunctionList, "UnlhaQueryFunctionList");
        Resolve(m, l.UnlhaOpenArchive, "UnlhaOpenArchive");
        Resolve(m, l.UnlhaOpenArchiveW, "UnlhaOpenArchiveW");
        Resolve(m, l.UnlhaCloseArchive, "UnlhaCloseArchive");
        Resolve(m, l.UnlhaFindFirst, "UnlhaFindFirst");
        Resolve(m, l.UnlhaFindFirstW, "UnlhaFindFirstW");
        Resolve(m, l.UnlhaFindNext, "UnlhaFindNext");
        Resolve(m, l.UnlhaFindNextW, "UnlhaFindNextW");
        Resolve(m, l.UnlhaGetArcFileName, "UnlhaGetArcFileName");
        Resolve(m, l.UnlhaGetArcFileNameW, "UnlhaGetArcFileNameW");
        Resolve(m, l.UnlhaGetArcFileSize, "UnlhaGetArcFileSize");
        Resolve(m, l.UnlhaGetArcFileSizeEx, "UnlhaGetArcFileSizeEx");
        Resolve(m, l.UnlhaGetArcOriginalSize, "UnlhaGetArcOriginalSize");
        Resolve(m, l.UnlhaGetArcCompressedSize, "UnlhaGetArcCompressedSize");
        Resolve(m, l.UnlhaGetArcRatio, "UnlhaGetArcRatio");
        Resolve(m, l.UnlhaGetFileName, "UnlhaGetFileName");
        Resolve(m, l.UnlhaGetFileNameW, "UnlhaGetFileNameW");
        Resolve(m, l.UnlhaGetOriginalSize, "UnlhaGetOriginalSize");
        Resolve(m, l.UnlhaGetOriginalSizeEx, "UnlhaGetOriginalSizeEx");
        Resolve(m, l.UnlhaGetCompressedSize, "UnlhaGetCompressedSize");
        Resolve(m, l.UnlhaGetRatio, "UnlhaGetRatio");
        Resolve(m, l.UnlhaGetDate, "UnlhaGetDate");
        Resolve(m, l.UnlhaGetTime, "UnlhaGetTime");
        Resolve(m, l.UnlhaGetWriteTime, "UnlhaGetWriteTime");
        Resolve(m, l.UnlhaGetWriteTimeEx, "UnlhaGetWriteTimeEx");
        Resolve(m, l.UnlhaGetWriteTime64, "UnlhaGetWriteTime64");
        Resolve(m, l.UnlhaGetCRC, "UnlhaGetCRC");
        Resolve(m, l.UnlhaGetAttribute, "UnlhaGetAttribute");
        Resolve(m, l.UnlhaGetOSType, "UnlhaGetOSType");
        Resolve(m, l.UnlhaGetMethod, "UnlhaGetMethod");
        return l;
    }();
    return library;
}

const std::vector<const char*>& ExportNames()
{
    // This list is longer than the set resolved in Dll(): it also has names such as "UnlhaA" and
    // "UnlhaGetCreateTime", which get no pointer there. The two are kept by hand and don't follow
    // each other.
    static const std::vector<const char*> names = {
        "Unlha", "UnlhaA", "UnlhaW", "UnlhaExtractMem", "UnlhaExtractMemA", "UnlhaExtractMemW",
        "UnlhaCheckArchive", "UnlhaCheckArchiveA", "UnlhaCheckArchiveW", "UnlhaGetFileCount",
        "UnlhaGetFileCountA", "UnlhaGetFileCountW", "UnlhaGetVersion", "UnlhaGetRunning",
        "UnlhaGetCursorInterval", "UnlhaSetCursorInterval", "UnlhaGetCursorMode", "UnlhaSetCursorMode",
        "UnlhaQueryFunctionList", "UnlhaOpenArchive", "UnlhaOpenArchiveA", "UnlhaOpenArchiveW",
        "UnlhaCloseArchive", "UnlhaFindFirst", "UnlhaFindFirstA", "UnlhaFindFirstW", "UnlhaFindNext",
        "UnlhaFindNextA", "UnlhaFindNextW", "UnlhaGetArcFileName", "UnlhaGetArcFileNameW", "UnlhaGetArcFileSize",
        "UnlhaGetArcFileSizeEx", "UnlhaGetArcOriginalSize", "UnlhaGetArcOriginalSizeEx", "UnlhaGetArcCompressedSize",
        "UnlhaGetArcCompressedSizeEx", "UnlhaGetArcRatio", "UnlhaGetFileName", "UnlhaGetFileNameA",
        "UnlhaGetFileNameW", "UnlhaGetOriginalSize", "UnlhaGetOriginalSizeEx", "UnlhaGetCompressedSize",
        "UnlhaGetCompressedSizeEx", "UnlhaGetRatio", "UnlhaGetDate", "UnlhaGetTime", "UnlhaGetWriteTime",
        "UnlhaGetWriteTimeEx", "UnlhaGetWriteTime64", "UnlhaGetCreateTime", "UnlhaGetCreateTimeEx",
        "UnlhaGetCreateTime64", "UnlhaGetAccessTime", "UnlhaGetAccessTimeEx", "UnlhaGetAccessTime64",
        "UnlhaGetCRC", "UnlhaGetAttribute", "UnlhaGetAttributes", "UnlhaGetOSType", "UnlhaGetMethod"};
    return names;
}

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Process id and counter keep folders apart between and within processes, as in "lhat-1234-0"
    // and "lhat-1234-1". GetTempPathW already ends its result with a backslash.
    m_path = std::wstring(base) + L"lhat-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(counter++);
    // Process ids are used again, so a folder left by a run that broke off could have this name.
    RemoveTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    RemoveTree(m_path);
}

std::wstring FixturePath(const wchar_t* name)
{
    return WindowsPathOf(KELTO_SOURCE_DIR) + L"\\lha\\tests\\fixtures\\" + name;
}

std::wstring PeerFolder()
{
    // Emptied once per run, so that the tester sees only this run's archives.
    static const std::wstring path = [] {
        const std::wstring folder = WindowsPathOf(LHA_PEER_DIR);
        // Emptying happens at the first call only; later calls just return the path, so archives
        // already recorded are kept.
        RemoveTree(folder);
        CreateDirectoryW(folder.c_str(), nullptr);
        return folder;
    }();
    return path;
}

// The caller passes the number of entries it expects; it is not read from the archive. The
// manifest thus holds an independent figure, in lines such as "caller-marked.lzh 2".
void RecordForPeer(const std::wstring& archive, const std::wstring& name, int entries)
{
    const std::wstring target = PeerFolder() + L"\\" + name;
    CopyFileW(archive.c_str(), target.c_str(), FALSE);
    // Each call adds one line, hence append mode. PeerFolder() removed any older manifest when it
    // was first called, so the lines start afresh in each run.
    std::ofstream manifest(std::filesystem::path(PeerFolder() + L"\\manifest.txt"), std::ios::app);
    manifest << Narrow(name) << ' ' << entries << '\n';
}

std::vector<uint8_t> ReadBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    // Stream buffer iterators pass on every byte, blanks and line ends included. A file that can't
    // be opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    // Lets tests name files in folders that don't exist yet. A failure here throws.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // can be read right after. Existing content is replaced.
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::wstring& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetWriteTime(const std::wstring& path, __time64_t time)
{
    // The right to write attributes is enough for SetFileTime. The backup flag is what lets
    // CreateFileW open a folder as well as a file.
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A FILETIME counts steps of 100 ns from 1601, while time counts seconds from 1970; the
    // constant is the distance between them. 1650000000 becomes 16500000000000000 +
    // 116444736000000000 = 132944736000000000.
    const uint64_t value = static_cast<uint64_t>(time) * 10000000ULL + 116444736000000000ULL;
    const FILETIME ft{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    SetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
}

__time64_t GetWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A path that can't be read gives 0, which is also the value for the start of 1970.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    const uint64_t value = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                           data.ftLastWriteTime.dwLowDateTime;
    // The division drops fractions of a second, so a time set with SetWriteTime comes back
    // unchanged.
    return static_cast<__time64_t>((value - 116444736000000000ULL) / 10000000ULL);
}

std::vector<uint8_t> PatternBytes(std::size_t size, uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, and a plain remainder picks the
    // word, so size and seed alone decide the bytes. The few repeated words make data that
    // compresses well.
    std::mt19937 rng(seed);
    static const char* const kWords[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet ", "\r\n", "archive "};
    std::vector<uint8_t> out;
    while (out.size() < size) {
        const char* word = kWords[rng() % std::size(kWords)];
        out.insert(out.end(), word, word + std::strlen(word));
    }
    // The last word may overshoot, so the data is cut to the exact size, in the middle of a word
    // if need be.
    out.resize(size);
    return out;
}

int RunW(const std::wstring& line, std::wstring* output, HWND owner)
{
    // Zero-filled, so that output is an empty string if the library writes nothing. The size
    // passed on is 65536 characters, not bytes.
    std::vector<wchar_t> buffer(1 << 16, L'\0');
    const int result = Dll().UnlhaW(owner, line.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (output)
        *output = buffer.data();
    return result;
}

// The same call through the narrow entry point, with no owner window.
int RunA(const std::string& line, std::string* output)
{
    std::vector<char> buffer(1 << 16, '\0');
    const int result = Dll().Unlha(nullptr, line.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (output)
        *output = buffer.data();
    return result;
}

// Names come in archive order; a test that needs a fixed order has to sort them. An archive that
// can't be opened gives an empty list.
std::vector<std::wstring> EntryNames(const std::wstring& archive)
{
    std::vector<std::wstring> names;
    HARC handle = Dll().UnlhaOpenArchiveW(nullptr, archive.c_str(), 0);
    if (!handle)
        return names;
    tagArchiveEntryInfoW info;
    for (int r = Dll().UnlhaFindFirstW(handle, L"*", &info); r == 0; r = Dll().UnlhaFindNextW(handle, &info))
        names.push_back(info.szFileName);
    Dll().UnlhaCloseArchive(handle);
    return names;
}

std::string Narrow(const std::wstring& text)
{
    // With length -1 the count includes the terminator: "-lh5-" gives 6, so the string gets 5
    // characters. Characters missing from the ANSI code page are replaced by a substitute.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    // The second call writes the terminator too, onto the null that the string keeps behind its
    // last character. Empty text gives n = 1 and needs no call.
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::wstring Q(const std::wstring& path)
{
    // Nothing is escaped, so a folder ending in a backslash gets it right before the closing
    // quote. The tests rely on the library taking that backslash as part of the path.
    return L"\"" + path + L"\"";
}

}  // namespace lhadll
