/*
 * Checks how combo box and path histories are saved to and loaded from UTF-8 list files.
 * TestDataFiles directs the history functions to a temporary folder, and each test drives a real
 * combo box or pushes paths, then reads the file as raw bytes or as lines. Saving limits the list,
 * drops empty entries and repeats of the edit text, and leaves the old file alone when it cannot
 * finish. The same files are written by hand where a test needs contents that saving would not
 * produce.
 */
#include "Histories.h"

#include "DataFilePaths.h"
#include "PathTestFolder.h"

#include <windowsx.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Installs itself as the source of data file paths when constructed and puts the previous one back
// when destroyed, so nested instances have to end in reverse order.
class TestDataFiles : public IDataFilePaths {
public:
    explicit TestDataFiles(std::wstring folder) : m_folder(std::move(folder)), m_previous(SetDataFilePaths(this)) {}
    ~TestDataFiles() override { SetDataFilePaths(m_previous); }
    // The extension comes with its dot: .HIP gives Kelto2kW.HIP in the test folder.
    CString GetDataFilePath(LPCWSTR extension) override { return (m_folder + L"\\Kelto2kW" + extension).c_str(); }

private:
    std::wstring m_folder;
    IDataFilePaths* m_previous;
};

// Returns the bytes unconverted, so that the mark and the line ends can be checked. A file that
// cannot be opened reads as empty.
std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// A failed ASSERT here leaves only this function, and the calling test goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

class HistoriesTest : public testing::Test {
protected:
    HistoriesTest() : m_folder(L"hist"), m_files(m_folder.Path())
    {
        // The window is never shown, as the messages work without that. CBS_DROPDOWN gives it an
        // edit field beside the list, and without a sort style the items keep the order in which
        // they were added.
        m_combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_OVERLAPPEDWINDOW | CBS_DROPDOWN, 0, 0, 200, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HistoriesTest() override { DestroyWindow(m_combo); }
    std::wstring File(LPCWSTR extension) const { return m_folder.Path() + L"\\Kelto2kW" + extension; }
    std::vector<std::wstring> Items() const
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < ComboBox_GetCount(m_combo); ++i) {
            // The length excludes the terminating null that the combo box also writes, hence the
            // extra character.
            std::wstring item(ComboBox_GetLBTextLen(m_combo, i) + 1, L'\0');
            ComboBox_GetLBText(m_combo, i, item.data());
            // Going through c_str() cuts the text at the null. Kept whole, the string would be one
            // character longer than the expected one and never compare equal.
            items.push_back(item.c_str());
        }
        return items;
    }
    std::vector<std::wstring> Lines(LPCWSTR extension) const
    {
        std::vector<std::wstring> lines;
        EXPECT_TRUE(ReadListFileLines(File(extension).c_str(), lines));
        return lines;
    }
    // The folder must stay declared before m_files, whose constructor takes its path.
    PathTestFolder m_folder;
    TestDataFiles m_files;
    HWND m_combo;
};

TEST_F(HistoriesTest, ComboHistoryRoundTripsAsUtf8WithItsLimit)
{
    SetWindowTextW(m_combo, L"*.txt");
    ComboBox_AddString(m_combo, L"*.TXT");  // the edit text once only
    ComboBox_AddString(m_combo, L"");
    ComboBox_AddString(m_combo, L"日本語の名前");
    std::wstring longItem(700, L'x');
    ComboBox_AddString(m_combo, longItem.c_str());
    for (int i = 0; i < 60; ++i)
        ComboBox_AddString(m_combo, (L"item" + std::to_wstring(i)).c_str());
    ASSERT_TRUE(SaveComboHistory(m_combo, L".WLD"));

    std::string bytes = ReadBytes(File(L".WLD"));
    // Three bytes of UTF-8 mark, then seven for the first line: five characters and the line end.
    EXPECT_EQ(bytes.substr(0, 3 + 7), "\xEF\xBB\xBF*.txt\r\n");
    EXPECT_NE(bytes.find("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), std::string::npos);  // 日本語 in UTF-8
    std::vector<std::wstring> lines = Lines(L".WLD");
    ASSERT_EQ(lines.size(), 48u);  // the edit text and list positions 0 to 48 less the two dropped
    EXPECT_EQ(lines[0], L"*.txt");
    EXPECT_EQ(lines[1], L"日本語の名前");
    EXPECT_EQ(lines[2], longItem);
    // The first four list positions hold *.TXT, the empty text, the Japanese name and the long
    // item, so item0 is at position 4 and item44 at 48, the last one saved.
    EXPECT_EQ(lines.back(), L"item44");

    ComboBox_ResetContent(m_combo);
    // Loading replaces the list only, and this text shows that the edit field is left alone.
    SetWindowTextW(m_combo, L"kept");
    ASSERT_TRUE(LoadComboHistory(m_combo, L".WLD"));
    EXPECT_EQ(Items(), lines);
    wchar_t edit[16];
    GetWindowTextW(m_combo, edit, 16);
    EXPECT_STREQ(edit, L"kept");
}

TEST_F(HistoriesTest, LoadKeepsEmptyLinesAndMissingFilesChangeNothing)
{
    EXPECT_FALSE(LoadComboHistory(m_combo, L".EXC"));
    EXPECT_EQ(ComboBox_GetCount(m_combo), 0);
    WriteBytes(File(L".EXC"), "one\n\r\ntwo\r\nthree");  // no mark, a lone LF, no last line end
    ASSERT_TRUE(LoadComboHistory(m_combo, L".EXC"));
    // The lone LF ends "one", the CRLF right after it makes an empty line, and "three" counts
    // without a line end. Unlike saving, loading keeps the empty entry.
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"one", L"", L"two", L"three"}));
    WriteBytes(File(L".REN"), "\xEF\xBB\xBF\xFF\xFE bad\n");  // invalid UTF-8 loads, replaced
    EXPECT_TRUE(LoadComboHistory(m_combo, L".REN"));
}

TEST_F(HistoriesTest, DisabledComboSavesNothing)
{
    WriteBytes(File(L".HIW"), "old\r\n");
    SetWindowTextW(m_combo, L"new");
    // The text differs from the file, so an unchanged file shows that the disabled state alone
    // stopped the save.
    EnableWindow(m_combo, FALSE);
    EXPECT_FALSE(SaveComboHistory(m_combo, L".HIW"));
    EXPECT_EQ(ReadBytes(File(L".HIW")), "old\r\n");
}

TEST_F(HistoriesTest, UnwritableHistoryKeepsTheOldFile)
{
    WriteBytes(File(L".HIC"), "old\r\n");
    // The replacement file cannot be made where a folder of its name stands.
    CreateDirectoryW((File(L".HIC") + L".new").c_str(), nullptr);
    SetWindowTextW(m_combo, L"new");
    EXPECT_FALSE(SaveComboHistory(m_combo, L".HIC"));
    EXPECT_EQ(ReadBytes(File(L".HIC")), "old\r\n");
    RemoveDirectoryW((File(L".HIC") + L".new").c_str());
}

TEST_F(HistoriesTest, PushedPathMovesToTheTopWithItsNewSpelling)
{
    EXPECT_EQ(PushPathHistory(L"C:\\Old"), 0);
    for (int i = 0; i < 55; ++i)
        PushPathHistory((L"D:\\f" + std::to_wstring(i)).c_str(), L".HIP");
    std::vector<std::wstring> lines = Lines(L".HIP");
    // 56 paths were pushed and 50 are kept, newest first: f54 down to f5. C:\Old and f0 to f4 fell
    // off the end.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], L"D:\\f54");
    EXPECT_EQ(lines[49], L"D:\\f5");

    // Differs from the stored D:\f20 only in case, so it counts as the same path: the old entry
    // goes, the new spelling is put on top and the number stays 50.
    PushPathHistory(L"d:\\F20");
    lines = Lines(L".HIP");
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], L"d:\\F20");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"D:\\f20"), 0);

    std::wstring deep = L"C:\\" + std::wstring(600, L'長');  // longer than any line buffer
    PushPathHistory(deep.c_str());
    lines = Lines(L".HIP");
    EXPECT_EQ(lines[0], deep);
    EXPECT_EQ(lines[1], L"d:\\F20");
    EXPECT_EQ(ReadBytes(File(L".HIP")).substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(HistoriesTest, UnreadableHistoryIsNotOverwritten)
{
    // A folder where the file should be cannot be read as a list.
    CreateDirectoryW(File(L".HIP").c_str(), nullptr);
    // A push has to read the old list before it can put a path on top, so a list that cannot be
    // read ends the push without writing.
    PushPathHistory(L"C:\\x");
    EXPECT_NE(GetFileAttributesW(File(L".HIP").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    RemoveDirectoryW(File(L".HIP").c_str());
}

}  // namespace
