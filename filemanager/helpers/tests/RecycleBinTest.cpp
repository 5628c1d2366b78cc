/*
 * Checks the parsing of icon locations, the icons for an empty and a full recycle bin, and the
 * count of items in it. The icon and count tests use the real shell and the current user's
 * registry, so the fixture starts OLE first and deletes the icon key afterwards. Counts are
 * compared before and after, because the bin may already hold other items.
 */
#include "RecycleBin.h"

#include "PathTestFolder.h"

#include <shellapi.h>
#include <gtest/gtest.h>

namespace {

constexpr wchar_t kBinIconKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\DefaultIcon";

TEST(ParseIconLocation, SplitsAtTheLastCommaBeforeDigits)
{
    SetEnvironmentVariableW(L"KH9_ICONS", L"C:\\icons");
    SetEnvironmentVariableW(L"KH9_UNSET", nullptr);
    struct Case {
        LPCWSTR text;
        BOOL ok;
        LPCWSTR file;
        // The number handed back is one more than the one in the text: ",31" gives 32 and ",0"
        // gives 1. Earlier commas stay in the file name, and a variable that is not set expands to
        // nothing.
        int number;
    } cases[] = {
        {L"shell32.dll,31", TRUE, L"shell32.dll", 32},
        {L"%KH9_ICONS%\\bin,x.dll,0", TRUE, L"C:\\icons\\bin,x.dll", 1},
        {L"%KH9_UNSET%a.dll,4", TRUE, L"a.dll", 5},
        {L"shell32.dll,-32", FALSE},  // a resource id does not parse
        {L"shell32.dll,3a", FALSE},
        {L"shell32.dll,", FALSE},
        {L"shell32.dll", FALSE},
    };
    for (const auto& c : cases) {
        // Filled with odd values so that a success that wrote nothing would be noticed; after a
        // failure neither is looked at.
        CString file = L"untouched";
        int number = -7;
        EXPECT_EQ(ParseIconLocation(c.text, file, &number), c.ok) << c.text;
        if (c.ok) {
            EXPECT_STREQ(file, c.file) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    std::wstring huge = L"%KH9_BIG%,1";
    // The text itself is short, and it is the expansion to 400 characters that goes over the
    // limit.
    SetEnvironmentVariableW(L"KH9_BIG", std::wstring(400, L'b').c_str());
    CString file;
    int number = 0;
    EXPECT_FALSE(ParseIconLocation(huge.c_str(), file, &number));  // would not fit
}

class RecycleBinTest : public testing::Test {
protected:
    RecycleBinTest() { OleInitialize(nullptr); }
    ~RecycleBinTest() override
    {
        // Done in the destructor so that the key goes even when an ASSERT leaves the test early;
        // otherwise its bad values would stay in the user's settings.
        RegDeleteTreeW(HKEY_CURRENT_USER, kBinIconKey);
        OleUninitialize();
    }
};

TEST_F(RecycleBinTest, EveryAskedForStateGetsAnIcon)
{
    EXPECT_FALSE(GetRecycleBinIcons(nullptr, nullptr));
    HICON empty = nullptr, full = nullptr;
    ASSERT_TRUE(GetRecycleBinIcons(&empty, &full));
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(full, nullptr);

    // Values that name nothing usable, or a resource id, fall back to the shell's own.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kBinIconKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Arrays, not pointers, so that sizeof gives the size in bytes with the terminator, as a
    // REG_SZ value needs.
    const wchar_t bad[] = L"Z:\\no\\such.dll,5";
    const wchar_t id[] = L"shell32.dll,-33";
    RegSetValueExW(key, L"empty", 0, REG_SZ, reinterpret_cast<const BYTE*>(bad), sizeof bad);
    RegSetValueExW(key, L"full", 0, REG_SZ, reinterpret_cast<const BYTE*>(id), sizeof id);
    RegCloseKey(key);
    HICON fallback = nullptr;
    ASSERT_TRUE(GetRecycleBinIcons(&fallback, nullptr));
    EXPECT_NE(fallback, nullptr);
    HICON fullOnly = nullptr;
    ASSERT_TRUE(GetRecycleBinIcons(nullptr, &fullOnly));
    EXPECT_NE(fullOnly, nullptr);
}

TEST_F(RecycleBinTest, RecycledFileIsCounted)
{
    PathTestFolder folder(L"bin");
    std::wstring file = folder / L"捨てる.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(file));
    int before = CountRecycleBinItems(nullptr);
    // SHFileOperationW reads a list of paths ended by an empty one, so a second null is needed
    // after the one that ends the name.
    std::wstring from = file + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // FOF_ALLOWUNDO is what sends the file to the bin; the other flags keep boxes from stopping
    // the test.
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ASSERT_EQ(SHFileOperationW(&op), 0);
    EXPECT_EQ(CountRecycleBinItems(nullptr), before + 1);
    EXPECT_TRUE(IsRecycleBinFull(nullptr, 0));
    EXPECT_TRUE(IsRecycleBinFull(nullptr, 1));
}

}  // namespace
