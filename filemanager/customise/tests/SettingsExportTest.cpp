#include "Processes.h"
#include "SettingsExport.h"

#include "CustomiseTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kBranch[] = L"Software\\KeltoCustomiseTests\\ExportBranch";

CString g_initialPath;
CString g_initialFolder;
CString g_answer;
int g_asked = 0;
BOOL ChooseTestFile(CWnd*, LPCWSTR initialPath, LPCWSTR initialFolder, CString& path)
{
    ++g_asked;
    g_initialPath = initialPath;
    // The folder may be null, which is recorded as an empty text so that the comparison needs no
    // special case.
    g_initialFolder = initialFolder ? initialFolder : L"";
    path = g_answer;
    return !path.IsEmpty();
}

std::string ReadBytes(const std::wstring& path)
{
    // Binary mode keeps the carriage returns and the byte order mark as they are in the file. A
    // file that cannot be opened gives an empty string.
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::wstring FileText(const std::string& bytes)
{
    // Takes two bytes per character and does not skip a byte order mark, so callers cut off the
    // first two bytes themselves.
    std::wstring text(bytes.size() / 2, L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

std::wstring TempFile(LPCWSTR name)
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns the folder with a trailing backslash, so the name can follow directly.
    return std::wstring(folder) + name;
}

CString StoredRegFileName()
{
    // The fallback text tells a missing entry apart from one that was stored as empty.
    return AfxGetApp()->GetProfileString(L"Parameter", L"RegFileName", L"(none)");
}

struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

std::vector<BYTE> Bytes(const std::wstring& text, bool terminated = true)
{
    // The size is in bytes and includes the terminating null unless terminated is false. Nulls
    // inside the text are kept because the length comes from the string object.
    std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}
// GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
// reports a copy past it (a known false positive); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"

// One value of every kind the export must carry, with names the script has to escape.
std::vector<Value> SampleValues()
{
    // The 92 bytes are too many for one script line, so the import also has to join wrapped hex
    // data. Values wrap at 256: index 37 gives 259, stored as 3.
    std::vector<BYTE> font(92);
    for (size_t i = 0; i < font.size(); ++i)
        font[i] = static_cast<BYTE>(i * 7);
    // The multi-string needs its explicit length of 4, as the constructor would otherwise stop at
    // the first null. Bytes then adds one more null, which ends the list.
    return {
        {L"RegFileName", REG_SZ, Bytes(L"C:\\設定\\\"名前\".reg")},
        {L"名前 \"引用\" \\ 逆", REG_SZ, Bytes(L"値")},
        {L"", REG_SZ, Bytes(L"既定")},
        {L"Count", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {L"DisplayFontW", REG_BINARY, font},
        {L"NoBytes", REG_BINARY, {}},
        {L"Expand", REG_EXPAND_SZ, Bytes(L"%SystemRoot%\\x")},
        {L"Multi", REG_MULTI_SZ, Bytes(std::wstring(L"一\0二\0", 4))},
        {L"Quad", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {L"Lines", REG_SZ, Bytes(L"a\r\nb")},
    };
}
#pragma GCC diagnostic pop

class SettingsExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetExportFileChooser(ChooseTestFile);
        g_asked = 0;
        g_answer.Empty();
        // A known name is stored first, so a test can tell that a failed or cancelled export left
        // it untouched.
        AfxGetApp()->WriteProfileString(L"Parameter", L"RegFileName", L"before");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
        output = TempFile(L"KeltoExportTest.reg");
        ::DeleteFileW(output.c_str());
    }
    void TearDown() override
    {
        SetExportFileChooser(nullptr);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
        ::DeleteFileW(output.c_str());
    }
    void WriteBranch(LPCWSTR subKey, const std::vector<Value>& values)
    {
        HKEY key = nullptr;
        // A null subKey means the branch itself. A nested path works too, because RegCreateKeyExW
        // creates the missing keys on the way.
        std::wstring path = std::wstring(kBranch) + (subKey ? L"\\" : L"") + (subKey ? subKey : L"");
        // A failed ASSERT here ends only this helper, and the calling test goes on.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        for (const Value& v : values)
            ::RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
        ::RegCloseKey(key);
    }
    std::wstring output;
};

TEST(ExportInitialFolderTest, CutsAtTheLastSingleSeparator)
{
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Kelto2008.reg", L"C:\\"},
        {L"C:\\設定\\out.reg", L"C:\\設定"},
        {L"D:/a/b.reg", L"D:/a"},
        {L"\\\\server\\share\\out.reg", L"\\\\server\\share"},
        {L"\\\\server\\out.reg", L"\\\\server"},
        {L"Kelto2008.reg", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ExportInitialFolder(c.path), c.folder) << c.path;
}

TEST_F(SettingsExportTest, WritesUtf16TextWithCrLfAndEndsWithAnEmptyLine)
{
    WriteBranch(nullptr, {{L"Count", REG_DWORD, {1, 0, 0, 0}}});
    WriteBranch(L"Empty", {});
    ASSERT_TRUE(WriteRegistryScriptFile(output.c_str(), kBranch));
    const std::string bytes = ReadBytes(output);
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16, which the text comparison below leaves
    // out.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    // The key without values still gets its heading, and one empty line closes the file.
    EXPECT_EQ(FileText(bytes.substr(2)),
              L"Windows Registry Editor Version 5.00\r\n"
              L"\r\n[HKEY_CURRENT_USER\\Software\\KeltoCustomiseTests\\ExportBranch]\r\n"
              L"\"Count\"=dword:00000001\r\n"
              L"\r\n[HKEY_CURRENT_USER\\Software\\KeltoCustomiseTests\\ExportBranch\\Empty]\r\n"
              L"\r\n");
}

TEST_F(SettingsExportTest, AFileThatCannotBeCreatedWritesNothing)
{
    // The parent folder does not exist, so creating the file fails.
    g_answer = TempFile(L"KeltoNoSuchFolder\\out.reg").c_str();
    bool called = false;
    // The callback must not run when the file could not be created.
    EXPECT_FALSE(WriteRegistryScriptFile(g_answer, kBranch, [&] { called = true; }));
    EXPECT_FALSE(called);
    // The same unusable path now comes from the chooser. The user is asked once, the result is 0
    // and the remembered name stays as it was.
    EXPECT_EQ(ExportSettingsToReg(nullptr, L"C:\\Kelto2008.reg"), 0);
    EXPECT_EQ(g_asked, 1);
    EXPECT_STREQ(StoredRegFileName(), L"before");
    EXPECT_EQ(::GetFileAttributesW(g_answer), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsExportTest, CancelWritesNothingAndKeepsTheName)
{
    // The fixture left g_answer empty, so the chooser reports a cancel. The proposed path must
    // reach it unchanged, together with the folder cut from it.
    EXPECT_EQ(ExportSettingsToReg(nullptr, L"\\\\server\\share\\Kelto2008.reg"), 0);
    EXPECT_EQ(g_asked, 1);
    EXPECT_STREQ(g_initialPath, L"\\\\server\\share\\Kelto2008.reg");
    EXPECT_STREQ(g_initialFolder, L"\\\\server\\share");
    EXPECT_STREQ(StoredRegFileName(), L"before");
}

TEST_F(SettingsExportTest, ExportsTheMakersBranchAndRemembersTheFile)
{
    // A key of our own below the maker's branch shows that the branch is the one walked.
    const wchar_t* mine = L"Software\\Vendrel\\KeltoExportProbe";
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, mine, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = 0xABCDEF;
    ::RegSetValueExW(key, L"Probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    ::RegCloseKey(key);
    g_answer = output.c_str();
    // This check does not end the test when it fails, so the probe key below is deleted either
    // way.
    EXPECT_NE(ExportSettingsToReg(nullptr, L"D:\\Kelto2008.reg"), 0);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, mine);
    EXPECT_STREQ(g_initialFolder, L"D:\\");
    EXPECT_STREQ(StoredRegFileName(), output.c_str());
    const std::wstring text = FileText(ReadBytes(output).substr(2));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
    // header, an empty line and the heading of the top key.
    EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vendrel]\r\n", 0),
              0u);
    // The probe may stand anywhere after that, since the branch can hold other keys on the machine
    // running the test.
    EXPECT_NE(text.find(L"\r\n[HKEY_CURRENT_USER\\Software\\Vendrel\\KeltoExportProbe]\r\n\"Probe\"=dword:00abcdef\r\n"),
              std::wstring::npos);
}

// The system's registry editor, an independent reader of the format, imports the script
// into the same names, types and bytes.
TEST_F(SettingsExportTest, TheRegistryEditorReadsTheScriptBackIntoTheSameValues)
{
    const std::vector<Value> values = SampleValues();
    WriteBranch(nullptr, values);
    // This creates the parent key as well, and the next call opens that parent again to add its
    // value. The branch is deleted once the script is written, so whatever is found later came
    // from the import.
    WriteBranch(L"日本語キー\\空のキー", {});
    WriteBranch(L"日本語キー", {{L"Inner", REG_SZ, Bytes(L"\\\\server\\share")}});
    ASSERT_TRUE(WriteRegistryScriptFile(output.c_str(), kBranch));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);

    wchar_t system[MAX_PATH];
    ::GetWindowsDirectoryW(system, MAX_PATH);
    // The /s switch suppresses the editor's prompts, which would otherwise wait for a user. The
    // path is quoted because the temporary folder may contain spaces.
    EXPECT_NE(ktest::RunAndWait(std::wstring(system) + L"\\regedit.exe", L"/s \"" + output + L"\"", 30000),
              static_cast<DWORD>(-1))
        << "the registry editor did not end";

    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kBranch, 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Value& v : values) {
        DWORD type = 0, size = 0;
        std::vector<BYTE> data(512);
        // RegQueryValueExW takes the buffer size in and gives the data size back, so it is set
        // anew for each value. The buffer is then cut to that size, or the unused bytes would
        // spoil the comparison.
        size = static_cast<DWORD>(data.size());
        ASSERT_EQ(::RegQueryValueExW(key, v.name.c_str(), nullptr, &type, data.data(), &size), ERROR_SUCCESS)
            << v.name;
        data.resize(size);
        EXPECT_EQ(type, v.type) << v.name;
        EXPECT_EQ(data, v.data) << v.name;
    }
    ::RegCloseKey(key);
    HKEY inner = nullptr;
    // The empty key has no value to query, so opening it is the proof that it was imported.
    EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(kBranch) + L"\\日本語キー\\空のキー").c_str(), 0,
                              KEY_READ, &inner),
              ERROR_SUCCESS);
    if (inner)
        ::RegCloseKey(inner);
    wchar_t text[64] = {};
    // The size is in bytes, not characters.
    DWORD size = sizeof text;
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kBranch) + L"\\日本語キー").c_str(), L"Inner",
                             RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, L"\\\\server\\share");
}

}  // namespace
