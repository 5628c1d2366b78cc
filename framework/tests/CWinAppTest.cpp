/*
 * Tests the application object of the framework: its profile functions, its names and help file,
 * and its work beside a library that has an application object too. The profile tests write
 * through theTestApp and check the result either with the registry API or by reading back through
 * the same object. The library tests load a DLL, call its exported functions by name and unload it
 * at the end. All tests share the one theTestApp, so a setting changed on it stays changed for
 * later tests.
 */
#include "TestApp.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kCompany[] = L"KeltoFrameworkTest";

// Settings of the test program under a company key of its own, removed afterwards.
class Profile : public ::testing::Test {
protected:
    // Deletes the key first as well, so values left by a run that ended before TearDown cannot
    // satisfy a test that expects a missing entry.
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + kCompany);
        theTestApp.SetRegistryKey(kCompany);
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + kCompany); }

    // Spells out the expected layout: company key, then the application name FwTests, then the
    // section. A section containing a backslash, such as ListView\\BackImage, therefore becomes
    // two nested keys.
    static CString KeyOf(LPCTSTR section) { return CString(L"Software\\") + kCompany + L"\\FwTests\\" + section; }
};

TEST_F(Profile, ValuesLandWhereTheProgramExpectsThem)
{
    EXPECT_TRUE(theTestApp.WriteProfileInt(L"MainFrame1", L"LocX", -1));
    EXPECT_TRUE(theTestApp.WriteProfileString(L"MainFrame", L"Handle640", L"00000000000a0b0c"));
    BYTE block[5] = {1, 2, 0, 4, 5};
    EXPECT_TRUE(theTestApp.WriteProfileBinary(L"ListView\\BackImage", L"Data", block, sizeof block));

    // Read back with the registry API itself.
    DWORD value = 0, size = sizeof value;
    // The RRF_RT flag makes the call fail for a value of any other type, so these reads check the
    // stored type as well as the content.
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, KeyOf(L"MainFrame1"), L"LocX", RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    // The -1 written above is stored as the same 32 bits, which read as 0xFFFFFFFF unsigned.
    EXPECT_EQ(value, 0xFFFFFFFFu);
    wchar_t text[64];
    // The size goes in as the buffer's bytes and comes out as the bytes read, so it has to be set
    // again before each call; here it still holds the 4 of the DWORD.
    size = sizeof text;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, KeyOf(L"MainFrame"), L"Handle640", RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, L"00000000000a0b0c");
    BYTE read[8];
    size = sizeof read;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, KeyOf(L"ListView\\BackImage"), L"Data", RRF_RT_REG_BINARY, nullptr, read,
                           &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(memcmp(read, block, 5), 0);
}

TEST_F(Profile, ValuesRoundTripAndMissingOnesGiveTheDefault)
{
    // GetProfileInt returns an unsigned value, so a negative default needs the cast to compare
    // equal to -7.
    EXPECT_EQ(static_cast<int>(theTestApp.GetProfileInt(L"Parameter", L"TaskbarTray", -7)), -7);
    EXPECT_STREQ(theTestApp.GetProfileString(L"InitOption", L"InitOpenPath", L"C:\\"), L"C:\\");
    EXPECT_STREQ(theTestApp.GetProfileString(L"InitOption", L"InitOpenPath"), L"");
    // Both outputs start with values that are neither null nor 0, so the checks below prove that a
    // failed read resets them.
    LPBYTE data = reinterpret_cast<LPBYTE>(1);
    UINT bytes = 9;
    EXPECT_FALSE(theTestApp.GetProfileBinary(L"KeyAssign", L"Data", &data, &bytes));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);

    theTestApp.WriteProfileInt(L"Parameter", L"TaskbarTray", 1);
    theTestApp.WriteProfileString(L"InitOption", L"InitOpenPath", L"D:\\\u30c7\u30fc\u30bf\\");
    std::vector<BYTE> keys(520, 0x5A);
    theTestApp.WriteProfileBinary(L"KeyAssign", L"Data", keys.data(), 520);
    EXPECT_EQ(theTestApp.GetProfileInt(L"Parameter", L"TaskbarTray", 0), 1u);
    EXPECT_STREQ(theTestApp.GetProfileString(L"InitOption", L"InitOpenPath", L""), L"D:\\\u30c7\u30fc\u30bf\\");
    ASSERT_TRUE(theTestApp.GetProfileBinary(L"KeyAssign", L"Data", &data, &bytes));
    EXPECT_EQ(bytes, 520u);
    // The last of the 520 bytes shows that the block came back to its end and was not cut short.
    EXPECT_EQ(data[519], 0x5A);
    // GetProfileBinary hands over an array that the caller must free with delete[].
    delete[] data;

    // A value of another type counts as missing.
    EXPECT_EQ(theTestApp.GetProfileInt(L"InitOption", L"InitOpenPath", 3), 3u);
    EXPECT_STREQ(theTestApp.GetProfileString(L"Parameter", L"TaskbarTray", L"d"), L"d");

    // A null value removes the entry, a null entry the section.
    EXPECT_TRUE(theTestApp.WriteProfileString(L"InitOption", L"InitOpenPath", nullptr));
    EXPECT_STREQ(theTestApp.GetProfileString(L"InitOption", L"InitOpenPath", L"gone"), L"gone");
    // This drops the whole Parameter section, so the integer 1 stored there earlier gives way to
    // the default 0.
    EXPECT_TRUE(theTestApp.WriteProfileString(L"Parameter", nullptr, nullptr));
    EXPECT_EQ(theTestApp.GetProfileInt(L"Parameter", L"TaskbarTray", 0), 0u);
}

TEST_F(Profile, AStoredEmptyStringIsNotTheDefault)
{
    theTestApp.WriteProfileString(L"Tools", L"Editor", L"");
    EXPECT_STREQ(theTestApp.GetProfileString(L"Tools", L"Editor", L"notepad"), L"");
}

TEST_F(Profile, ReadingDoesNotCreateKeys)
{
    theTestApp.GetProfileInt(L"Nothing", L"Here", 0);
    HKEY key = nullptr;
    // Opening must fail, which also means that there is no key handle to close.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, KeyOf(L"Nothing"), 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST(CWinApp, NamesAndHandles)
{
    EXPECT_EQ(AfxGetApp(), &theTestApp);
    EXPECT_STREQ(AfxGetAppName(), L"FwTests");
    EXPECT_STREQ(theTestApp.m_pszExeName, L"framework_tests");
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
    CString help(theTestApp.m_pszHelpFilePath);
    // The expected name has 15 + 4 = 19 characters; the comparison ignores case and the directory
    // in front.
    EXPECT_EQ(help.Right(19).CompareNoCase(L"framework_tests.HLP"), 0) << help.GetString();
    // This changes the shared application object, so the .HLP path has to be checked before it.
    theTestApp.EnableHtmlHelp();
    EXPECT_EQ(CString(theTestApp.m_pszHelpFilePath).Right(4), L".CHM");
    EXPECT_EQ(theTestApp.m_eHelpType, afxHTMLHelp);
}

TEST(CWinApp, ALibraryHasAnApplicationObjectOfItsOwn)
{
    HMODULE library = LoadLibraryExW(L"framework_testdll.dll", nullptr, 0);
    ASSERT_NE(library, nullptr);
    auto describe = reinterpret_cast<void (*)(wchar_t*, int)>(GetProcAddress(library, "DescribeLibrary"));
    ASSERT_NE(describe, nullptr);
    wchar_t text[256] = {};
    describe(text, 256);
    // Its own name, its own resources, and its InitInstance ran when it was loaded.
    EXPECT_STREQ(text, L"FwTestLibrary|\u30e9\u30a4\u30d6\u30e9\u30ea\u306e\u6587\u5b57\u5217|1");
    // Loading the library must not replace the application object that the program itself sees.
    EXPECT_EQ(AfxGetApp(), &theTestApp);
    FreeLibrary(library);
}

TEST(CWinApp, ALibrarysWindowsTakePartInTheProgramsLoop)
{
    HMODULE library = LoadLibraryExW(L"framework_testdll.dll", nullptr, 0);
    ASSERT_NE(library, nullptr);
    auto make = reinterpret_cast<HWND (*)(HWND)>(GetProcAddress(library, "MakeLibraryWindows"));
    auto count = reinterpret_cast<void (*)(int*, int*)>(GetProcAddress(library, "CountLibraryEvents"));
    auto destroy = reinterpret_cast<void (*)()>(GetProcAddress(library, "DestroyLibraryWindows"));
    ASSERT_TRUE(make && count && destroy);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    HWND child = make(parent.m_hWnd);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(child), nullptr);  // not an object of this module

    // The program's pre-translation reaches the library's window, and its idle work the
    // library's frame and bar.
    MSG key{child, WM_KEYDOWN, VK_F9, 0x00430001};
    // The message is handed over directly without being queued. TRUE means the library's window
    // consumed F9, while F8 below has to come back FALSE.
    EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&key));
    MSG other{child, WM_KEYDOWN, VK_F8, 0x00420001};
    EXPECT_FALSE(AfxGetThread()->PreTranslateMessage(&other));
    AfxGetThread()->OnIdle(0);
    int keys = 0, updates = 0;
    count(&keys, &updates);
    EXPECT_EQ(keys, 1);
    EXPECT_GE(updates, 1);
    // The order matters: the library's windows go first, then their parent, and remaining messages
    // are pumped before the library is unloaded, because window procedures inside it must not be
    // called once its code is gone.
    destroy();
    parent.DestroyWindow();
    test::Pump();
    FreeLibrary(library);
}

}  // namespace
