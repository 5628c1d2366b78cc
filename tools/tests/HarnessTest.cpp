// The environment every other test relies on: the Japanese code page, Japanese
// file names, a desktop to create windows on, and deliverables of the right kind.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Converts UTF-8 in two calls, first for the length and then for the text. Input that cannot be
// converted gives an empty string.
std::wstring Widen(const char* text)
{
    // The length of -1 makes the count include the terminator: "ab" gives 3, and the string gets 2
    // characters. The second call writes the terminator onto the string's own.
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
    return out;
}

// A Unix path as Wine sees it.
std::wstring WinePath(const char* unixPath)
{
    std::wstring path = Widen(unixPath);
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    // Wine maps the Unix root to drive Z: by default, so /tmp/out becomes Z:\tmp\out. A path that
    // starts with a drive letter or is relative only has its slashes turned.
    return path[0] == L'\\' ? L"Z:" + path : path;
}

TEST(Harness, RunsUnderTheJapaneseCodePage)
{
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(GetOEMCP(), 932u);
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_JAPANESE);

    // 日本語 in code page 932 is six bytes and needs no default character.
    const wchar_t text[] = L"\u65e5\u672c\u8a9e";
    char bytes[16] = {};
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, bytes, sizeof bytes, nullptr, &usedDefault);
    // Three characters of two bytes each, and the terminator that the length of -1 includes.
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x93u);
}

// Creates a file with a Japanese name in a Japanese folder and compares the name the directory
// listing reports, not the string passed in.
TEST(Harness, JapaneseFileNamesRoundTrip)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    std::wstring folder = std::wstring(temp) + L"harness\u30c6\u30b9\u30c8";
    // The result is not checked because the folder may be left from an earlier run; CREATE_ALWAYS
    // replaces a left file in the same way.
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file = folder + L"\\\u540d\u524d.txt";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Opened without sharing, the file could not be deleted below while this handle is open.
    CloseHandle(h);

    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, L"\u540d\u524d.txt");
    // An open search can keep the folder from being removed, and RemoveDirectoryW takes only an
    // empty folder, so the file goes first.
    FindClose(find);
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

TEST(Harness, WindowsCanBeCreatedOnTheDesktop)
{
    HWND desktop = GetDesktopWindow();
    RECT area{};
    ASSERT_TRUE(GetWindowRect(desktop, &area));
    EXPECT_GT(area.right - area.left, 0);

    // STATIC is a system window class, so the test needs no class registration or window procedure
    // of its own.
    HWND wnd = CreateWindowExW(0, L"STATIC", L"\u30c6\u30b9\u30c8", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    wchar_t caption[32] = {};
    GetWindowTextW(wnd, caption, 32);
    EXPECT_STREQ(caption, L"\u30c6\u30b9\u30c8");
    EXPECT_TRUE(DestroyWindow(wnd));
}

struct PeKind {
    WORD machine;
    WORD subsystem;
    bool dll;
};

// Reads machine, subsystem and DLL flag from the first 4096 bytes of a file. A file that cannot be
// opened or is no PE image gives zeros, which match no row of the table below, so a missing
// deliverable fails the test.
PeKind ReadPeKind(const std::wstring& path)
{
    PeKind kind{};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return kind;
    std::vector<unsigned char> head(4096);
    DWORD got = 0;
    ReadFile(h, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
    CloseHandle(h);
    if (got < sizeof(IMAGE_DOS_HEADER))
        return kind;
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    // The last field read ends 94 bytes after the PE signature starts (4 + 20 + 68 + 2), within
    // the 0x60 required here. With e_lfanew = 0x80, at least 0xE0 bytes must have been read.
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew + 0x60 > LONG(got))
        return kind;
    auto pe = head.data() + dos->e_lfanew;
    if (memcmp(pe, "PE\0\0", 4) != 0)
        return kind;
    auto file = reinterpret_cast<const IMAGE_FILE_HEADER*>(pe + 4);
    kind.machine = file->Machine;
    kind.dll = (file->Characteristics & IMAGE_FILE_DLL) != 0;
    // Subsystem sits at the same offset in both optional-header forms.
    kind.subsystem = *reinterpret_cast<const WORD*>(pe + 4 + sizeof(IMAGE_FILE_HEADER) + 68);
    return kind;
}

TEST(Harness, DeliverablesAreOfTheirKind)
{
    struct Expected {
        const wchar_t* name;
        WORD machine;
        WORD subsystem;
        bool dll;
    };
    const Expected table[] = {
        {L"Keltox64.exe", IMAGE_FILE_MACHINE_AMD64, IMAGE_SUBSYSTEM_WINDOWS_GUI, false},
        {L"Pavix64.dll", IMAGE_FILE_MACHINE_AMD64, IMAGE_SUBSYSTEM_WINDOWS_GUI, true},
        {L"QelLHA64.dll", IMAGE_FILE_MACHINE_AMD64, IMAGE_SUBSYSTEM_WINDOWS_GUI, true},
        {L"Kelutil64.exe", IMAGE_FILE_MACHINE_AMD64, IMAGE_SUBSYSTEM_WINDOWS_GUI, false},
        {L"Joinix.bin", IMAGE_FILE_MACHINE_I386, IMAGE_SUBSYSTEM_WINDOWS_GUI, false},
        {L"Konsit64.exe", IMAGE_FILE_MACHINE_AMD64, IMAGE_SUBSYSTEM_WINDOWS_CUI, false},
        {L"Konsit32.exe", IMAGE_FILE_MACHINE_I386, IMAGE_SUBSYSTEM_WINDOWS_CUI, false},
        {L"Tramlet.dll", IMAGE_FILE_MACHINE_AMD64, IMAGE_SUBSYSTEM_WINDOWS_GUI, true},
    };
    const std::wstring folder = WinePath(KELTO_OUTPUT_DIR) + L"\\";
    for (const auto& e : table) {
        // Puts the file name into the failure message. The EXPECT checks let the loop go on to the
        // remaining files after a mismatch.
        SCOPED_TRACE(e.name);
        PeKind kind = ReadPeKind(folder + e.name);
        EXPECT_EQ(kind.machine, e.machine);
        EXPECT_EQ(kind.subsystem, e.subsystem);
        EXPECT_EQ(kind.dll, e.dll);
    }
}

} // namespace
