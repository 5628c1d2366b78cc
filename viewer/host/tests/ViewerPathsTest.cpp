// The path, long-path and version helpers.
#include "ViewerPaths.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace viewertest;

namespace {

// The position a helper points at, -1 for null.
template <class P>
int At(P found, LPCWSTR text)
{
    // An index instead of a pointer lets the tables hold plain numbers. A match on the first
    // character gives 0, so null needs the -1.
    return found ? static_cast<int>(found - text) : -1;
}

TEST(ViewerPaths, ExtensionSeparatorAndAppendedCharacter)
{
    // Positions count wchar_t units from 0. In the first row the dot at 6 lies before the last
    // separator at 8, so it belongs to the folder and the file has no extension. A dot that ends
    // the name still counts, as at 11 in the third row. Both kinds of slash are separators and the
    // later one wins, whichever kind it is.
    struct Case {
        LPCWSTR path;
        int extension, separator;
    } cases[] = {
        {L"C:\\dir.x\\file", -1, 8},
        {L"a.tar.gz", 5, -1},
        {L"C:\\dir\\name.", 11, 6},
        {L"C:/a\\b", -1, 4},
        {L"C:\\a/b.txt", 6, 4},
        {L"", -1, -1},
        {L"日本語.テキスト", 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(GetPathExtension(c.path), c.path), c.extension) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(At(FindLastPathSeparator(c.path), c.path), c.separator) << testing::PrintToString(std::wstring(c.path));
    }
    EXPECT_EQ(GetPathExtension(nullptr), nullptr);
    EXPECT_EQ(FindLastPathSeparator(static_cast<LPCWSTR>(nullptr)), nullptr);

    // The character is added unless the text already ends in that very character: a path ending in
    // a forward slash still gets the backslash, and an empty path becomes a lone one.
    struct Append {
        LPCWSTR path, expected;
    } appends[] = {{L"C:\\", L"C:\\"}, {L"C:/dir/", L"C:/dir/\\"}, {L"C:\\dir", L"C:\\dir\\"}, {L"", L"\\"}};
    for (const Append& a : appends) {
        // The helper writes into the caller's buffer, which needs room for one more character; the
        // longest row needs 9 with its terminator.
        wchar_t buffer[32];
        lstrcpyW(buffer, a.path);
        EXPECT_STREQ(AppendPathChar(buffer, L'\\'), a.expected);
    }
}

TEST(ViewerPaths, LongPathFormsAsStrings)
{
    TempFolder folder(L"viewer");
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    // The relative row is completed from the current directory, so the test moves into a folder
    // whose path it knows. The setting belongs to the whole process, so it is put back after the
    // last conversion.
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.Path().c_str()));
    // A network path trades its two leading backslashes for the UNC prefix, a drive path gets the
    // prefix put in front, and a path that already has it comes back as it was. Only the empty
    // path is refused.
    struct Case {
        LPCWSTR path;
        int result;
        std::wstring expected;
    } cases[] = {
        {L"relative.txt", 1, L"\\\\?\\" + folder.Path() + L"\\relative.txt"},
        {L"\\\\server\\share\\x", 1, L"\\\\?\\UNC\\server\\share\\x"},
        {L"C:\\dir\\file", 1, L"\\\\?\\C:\\dir\\file"},
        {L"\\\\?\\C:\\already", 1, L"\\\\?\\C:\\already"},
        {L"", 0, L"unchanged"},
    };
    for (const Case& c : cases) {
        // The marker text shows that a refused path leaves the output alone: the last row expects
        // to find it again.
        CString out = L"unchanged";
        EXPECT_EQ(ToLongPathForm(c.path, out), c.result) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(std::wstring(out), c.expected);
    }
    // A full path far beyond 520 characters still gets its form.
    std::wstring deep = L"C:\\" + std::wstring(600, L'd');
    // The path has 603 characters, its form 607. No disk could hold a 600-character name, so the
    // conversion has to work on the text alone.
    CString out;
    EXPECT_EQ(ToLongPathForm(deep.c_str(), out), 1);
    EXPECT_EQ(std::wstring(out), L"\\\\?\\" + deep);
    ::SetCurrentDirectoryW(previous);

    // The network prefix is matched in either letter case and gives back the two leading
    // backslashes. Paths without a prefix, a plain network path among them, must come through
    // unchanged.
    struct Strip {
        LPCWSTR buffer, expected;
    } strips[] = {
        {L"\\\\?\\UNC\\server\\share", L"\\\\server\\share"},
        {L"\\\\?\\unc\\server\\share", L"\\\\server\\share"},
        {L"\\\\?\\C:\\dir", L"C:\\dir"},
        {L"C:\\plain", L"C:\\plain"},
        {L"\\\\server\\share", L"\\\\server\\share"},
    };
    for (const Strip& s : strips) {
        // The prefix is taken off in place, so each row needs a writable copy; 64 is the buffer's
        // size in characters.
        wchar_t buffer[64];
        lstrcpyW(buffer, s.buffer);
        StripLongPathPrefix(buffer, 64);
        EXPECT_STREQ(buffer, s.expected);
    }
}

TEST(ViewerPaths, ShortNamesAndFileInformationOfPathsBeyond260Characters)
{
    TempFolder folder(L"長い");
    std::wstring deep = folder.Path();
    // Each turn adds 41 characters, so the path ends at 300 or more however short the temporary
    // folder's own path is. The levels are made one at a time because CreateDirectoryW creates
    // only the last one of a path.
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(40, L'f');
        CString form;
        ToLongPathForm(deep.c_str(), form);
        // The prefixed form is needed here: without it CreateDirectoryW normally refuses paths of
        // this length.
        ASSERT_TRUE(::CreateDirectoryW(form, nullptr)) << ::GetLastError();
    }
    const std::wstring file = deep + L"\\メモ.txt";
    CString form;
    ToLongPathForm(file.c_str(), form);
    // The file has to exist before the calls below, as the system gives short names only for what
    // is on the disk.
    HANDLE h = ::CreateFileW(form, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);

    wchar_t shortPath[600];
    // The helper gets the plain path, not the prefixed form, so it must cope with the length
    // itself.
    DWORD length = GetShortPathNameLong(file.c_str(), shortPath, 600);
    ASSERT_GT(length, 0u);
    // A length of 600 or more could not have fitted the buffer with its terminator.
    ASSERT_LT(length, 600u);
    // In a prefixed path the character at index 2 is the question mark; in a drive path it is the
    // backslash after the colon.
    EXPECT_NE(shortPath[2], L'?') << "the long-path prefix stays off the result";
    EXPECT_TRUE(FileExists(file.c_str()));
    // The missing name sits in the same deep folder, so the two checks differ only in whether the
    // file is there.
    EXPECT_FALSE(FileExists((deep + L"\\missing.txt").c_str()));
}

// Names for the libraries that take ANSI paths: exactly or by the short name, never by a
// best fit that turns U+00A5 into a separator or U+FF02 into a quote.
TEST(ViewerPaths, ExactAnsiPathsOrTheShortFormOrNone)
{
    TempFolder folder(L"書庫");
    const std::wstring plain = folder / L"日本語.cab";
    std::string ansi;
    // The comparison below presumes a thread code page that holds these Japanese characters.
    ASSERT_TRUE(ToExactAnsiPath(plain.c_str(), ansi));
    int n = ::WideCharToMultiByte(CP_THREAD_ACP, 0, plain.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // With -1 as the length, n counts the terminator too. The string is one byte shorter, and the
    // second call's last byte, a zero, lands on the string's own terminator.
    std::string expected(static_cast<size_t>(n - 1), '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, plain.c_str(), -1, expected.data(), n, nullptr, nullptr);
    EXPECT_EQ(ansi, expected);

    // With the yen signs turned into separators the first name would read v\..\w.cab, which is
    // w.cab in the same folder. With plain quotes the second would close a quoted argument early
    // and let -x stand as an option of its own.
    for (const std::wstring name : {L"v\u00A5..\u00A5w.cab", L"a\uFF02 -x \uFF02b\u0108.cab"}) {
        const std::wstring odd = folder / name;
        // The best-fit text serves only the failure messages; no check compares it.
        std::string best(600, '\0');
        best.resize(static_cast<size_t>(
            ::WideCharToMultiByte(CP_THREAD_ACP, 0, odd.c_str(), -1, best.data(), 600, nullptr, nullptr)));
        // Missing, the file has no short form: refused.
        EXPECT_FALSE(ToExactAnsiPath(odd.c_str(), ansi)) << best;
        // The string still held the path of the last success, so this shows that a refusal empties
        // it.
        EXPECT_TRUE(ansi.empty());
        HANDLE h = ::CreateFileW(odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::CloseHandle(h);
        // With the file now on the disk, the system's own short path is what the helper's answer
        // is held against.
        wchar_t shortPath[MAX_PATH] = {};
        ASSERT_GT(::GetShortPathNameW(odd.c_str(), shortPath, MAX_PATH), 0u);
        ASSERT_TRUE(ToExactAnsiPath(odd.c_str(), ansi)) << best;
        // Turned back into UTF-16 the answer must equal the short path exactly, which shows that
        // no character was replaced on the way. The 1 taken off is the terminator.
        std::wstring back(MAX_PATH, L'\0');
        back.resize(static_cast<size_t>(
            ::MultiByteToWideChar(CP_THREAD_ACP, 0, ansi.c_str(), -1, back.data(), MAX_PATH) - 1));
        EXPECT_EQ(back, shortPath);
        EXPECT_EQ(ansi.find('"'), std::string::npos);
    }
    EXPECT_FALSE(ToExactAnsiPath(nullptr, ansi));
}

TEST(ViewerPaths, FileTimesInLocalTimeAndOnesTheRunTimeCannotHoldAsZero)
{
    // Memory file systems hold any date; the disk's may not hold the year 3001.
    const bool memory = ::GetFileAttributesW(L"Z:\\dev\\shm") != INVALID_FILE_ATTRIBUTES;
    TempFolder temp(L"時刻");
    // Z: is Wine's usual drive for the Unix root, which makes this /dev/shm. Where that folder is
    // absent, the temporary folder serves and some dates may go untried.
    const std::wstring folder = memory ? L"Z:\\dev\\shm" : temp.Path();
    // The process id keeps test programs that run at the same time apart in the shared folder.
    const std::wstring file = folder + L"\\日付-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    ASSERT_TRUE(WriteFileBytes(file, "12345"));

    CFileStatus status{};
    // The 99 is a marker: a missing file must give 0 and leave the size as it was.
    status.m_size = 99;
    EXPECT_EQ(GetFileTimesLocal((temp / L"missing.txt").c_str(), status), 0);
    EXPECT_EQ(status.m_size, 99u);
    const std::wstring plain = temp / L"名前.txt";
    ASSERT_TRUE(WriteFileBytes(plain, "12345"));
    ASSERT_EQ(GetFileTimesLocal(plain.c_str(), status), 1);
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_NE(status.m_mtime.GetTime(), 0);
    EXPECT_EQ(lstrcmpiW(status.m_szFullName, plain.c_str()), 0) << testing::PrintToString(std::wstring(status.m_szFullName));

    // The run time's 64-bit times start in 1970 and end with the year 3000. The year 1700 is a
    // case of its own because struct tm counts years from 1900 and would hold -200.
    struct Case {
        const char* what;
        WORD year;
        bool representable;
    } cases[] = {
        {"2021", 2021, true},
        {"3001, beyond the run time", 3001, false},
        {"1960, before the run time's 1970", 1960, false},
        {"1700, before 1900", 1700, false},
    };
    for (const Case& c : cases) {
        // Noon in the middle of June keeps the year the same in every time zone. The third field,
        // the day of the week, is ignored by the conversion.
        SYSTEMTIME when{c.year, 6, 0, 15, 12, 0, 0, 0};
        FILETIME time;
        ASSERT_TRUE(::SystemTimeToFileTime(&when, &time));
        HANDLE h = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(::SetFileTime(h, &time, &time, &time)) << c.what;
        ::CloseHandle(h);
        WIN32_FILE_ATTRIBUTE_DATA stored;
        ASSERT_TRUE(::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &stored));
        // The time is read back because a file system may accept a date and store another; such a
        // row is reported and passed over instead of failing.
        if (::CompareFileTime(&stored.ftLastWriteTime, &time) != 0) {
            std::printf("not tried (the file system cannot hold the date): %s\n", c.what);
            continue;
        }
        CFileStatus s{};
        // A date that cannot be held does not fail the call: the result is still 1, with the size
        // and attributes filled in and only the times zero.
        ASSERT_EQ(GetFileTimesLocal(file.c_str(), s), 1) << c.what;
        EXPECT_EQ(s.m_size, 5u);
        EXPECT_EQ(s.m_attribute & FILE_ATTRIBUTE_DIRECTORY, 0u);
        if (c.representable) {
            // The year can be written out because 2021 is the only representable row.
            EXPECT_EQ(s.m_mtime.GetYear(), 2021) << c.what;
            EXPECT_NE(s.m_ctime.GetTime(), 0) << c.what;
        } else {
            EXPECT_EQ(s.m_mtime.GetTime(), 0) << c.what;
            EXPECT_EQ(s.m_atime.GetTime(), 0) << c.what;
        }
    }
    ::DeleteFileW(file.c_str());
}

TEST(ViewerPaths, VersionTestsAndTheSharedShellIcon)
{
    // Wine reports a version after Vista.
    EXPECT_TRUE(IsXPOrLater());
    EXPECT_TRUE(IsVistaOrLater());
    ::LoadLibraryW(L"shell32.dll");
    // The handle is not destroyed here: a shared icon stays with the system.
    HICON icon = LoadShell32Icon(1, 32, 32);
    EXPECT_NE(icon, nullptr);
}

}  // namespace
