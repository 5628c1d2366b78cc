/*
 * Checks the text form of registry values and keys as used in .reg scripts. The first tests pass
 * raw bytes to the line formatter and compare its output, including the wrapping of long hex data.
 * The later ones build a small branch under HKEY_CURRENT_USER, walk it into a string and compare
 * the whole script.
 */
#include "RegistryScript.h"

#include "CustomiseTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> Utf16(const std::wstring& text)
{
    // One extra character makes room for the terminating null, which a REG_SZ value normally
    // carries in its stored bytes.
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

// Splits at line feeds. A line feed at the very end adds no empty last line, so the count is that
// of the lines with text.
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wstringstream stream(text);
    for (std::wstring line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct ValueCase {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> data;
    const wchar_t* expected;
};

TEST(RegistryScriptTest, ValueLinesByType)
{
    // An empty name is written as @, and quotes and backslashes are escaped in names as well as in
    // data. A DWORD is stored low byte first, so 0F 00 40 00 reads as 0040000f. With only two
    // bytes it is no full number and falls back to hex(4).
    const std::vector<ValueCase> cases = {
        {L"Path", REG_SZ, Utf16(L"C:\\Tools\\\"a b\".exe"), L"\"Path\"=\"C:\\\\Tools\\\\\\\"a b\\\".exe\""},
        {L"名前\"引用\\", REG_SZ, Utf16(L"日本語"), L"\"名前\\\"引用\\\\\"=\"日本語\""},
        {L"", REG_SZ, Utf16(L"default"), L"@=\"default\""},
        {L"Count", REG_DWORD, {0x0F, 0x00, 0x40, 0x00}, L"\"Count\"=dword:0040000f"},
        {L"Empty", REG_BINARY, {}, L"\"Empty\"=hex:"},
        {L"Bytes", REG_BINARY, {0x00, 0xAB, 0x10}, L"\"Bytes\"=hex:00,ab,10"},
        {L"Expand", REG_EXPAND_SZ, Utf16(L"%A%"), L"\"Expand\"=hex(2):25,00,41,00,25,00,00,00"},
        {L"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0}, L"\"Multi\"=hex(7):61,00,00,00,00,00"},
        {L"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, L"\"Big\"=hex(b):01,02,03,04,05,06,07,08"},
        {L"None", REG_NONE, {}, L"\"None\"=hex(0):"},
        // Strings that quotes cannot carry exactly keep their bytes.
        {L"Lines", REG_SZ, Utf16(L"a\nb"), L"\"Lines\"=hex(1):61,00,0a,00,62,00,00,00"},
        {L"Bare", REG_SZ, {'x', 0}, L"\"Bare\"=hex(1):78,00"},
        {L"Short", REG_DWORD, {1, 2}, L"\"Short\"=hex(4):01,02"},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(FormatRegistryValueLine(c.name, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
                  c.expected)
            << c.name;
    }
}

TEST(RegistryScriptTest, LongHexDataWrapsWithinEightyColumns)
{
    // The 92 bytes spread over four lines as 20 + 25 + 25 + 22. The first line is 19 characters of
    // name and prefix, 60 for the bytes and a backslash, exactly 80. A continuation line takes 2 +
    // 75 + 1 = 78, and one more byte would make 81.
    std::vector<BYTE> data(92);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    const std::wstring line = FormatRegistryValueLine(L"DisplayFontW", REG_BINARY, data.data(), 92);
    const std::vector<std::wstring> lines = Lines(line);
    ASSERT_EQ(lines.size(), 4u);
    // 20 bytes fit after the name, 25 on each continuation line.
    EXPECT_EQ(lines[0], L"\"DisplayFontW\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,\\");
    // The first bytes prove the split: 0x14 is 20, and 0x2d on the next line is 45, which is 20 +
    // 25.
    EXPECT_EQ(lines[1].substr(0, 8), L"  14,15,");
    EXPECT_EQ(lines[2].substr(0, 8), L"  2d,2e,");
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << i;
        if (i > 0) {
            EXPECT_EQ(lines[i].substr(0, 2), L"  ") << i;
        }
        // The last line is left out because it ends the value and must not announce a
        // continuation.
        if (i + 1 < lines.size()) {
            EXPECT_EQ(lines[i].substr(lines[i].size() - 2), L",\\") << i;
        }
    }
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), L",5b");
}

// Gives a test an empty key of its own. The branch is also deleted before it is created, so values
// left by an interrupted run cannot turn up in the script.
class RegistryBranchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kBranch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_root,
                                    nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // Still null if creating the key failed, since teardown also runs after a failed setup.
        if (m_root)
            ::RegCloseKey(m_root);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
    }
    HKEY Create(LPCWSTR subKey)
    {
        // The caller owns the returned handle and closes it. The result is null if the key could
        // not be created.
        HKEY key = nullptr;
        ::RegCreateKeyExW(m_root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    static constexpr wchar_t kBranch[] = L"Software\\KeltoCustomiseTests\\ScriptBranch";
    HKEY m_root = nullptr;
};

TEST_F(RegistryBranchTest, WalksEveryKeyWithItsValuesAndKeepsEmptyKeys)
{
    const DWORD number = 0x400000;
    ::RegSetValueExW(m_root, L"BackGndColor", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    // The child gets a value and then a subkey with none, so the walk has to go two levels down
    // and still write the heading of the empty key.
    HKEY child = Create(L"表示");
    const std::vector<BYTE> text = Utf16(L"\"引用\"");
    ::RegSetValueExW(child, L"タイトル", 0, REG_SZ, text.data(), static_cast<DWORD>(text.size()));
    ::RegCloseKey(child);
    ::RegCloseKey(Create(L"表示\\空"));

    std::wstring script;
    EXPECT_TRUE(AppendRegistryKeyScript(HKEY_CURRENT_USER, kBranch, L"HKEY_CURRENT_USER\\Branch", script));
    // Lines end in a bare line feed here, and a blank line comes before a key's heading. A key's
    // own values precede its subkeys.
    EXPECT_EQ(script,
              L"\n[HKEY_CURRENT_USER\\Branch]\n"
              L"\"BackGndColor\"=dword:00400000\n"
              L"\n[HKEY_CURRENT_USER\\Branch\\表示]\n"
              L"\"タイトル\"=\"\\\"引用\\\"\"\n"
              L"\n[HKEY_CURRENT_USER\\Branch\\表示\\空]\n");
}

TEST_F(RegistryBranchTest, AMissingKeyIsSkippedQuietly)
{
    std::wstring script;
    // Set up before the call, so a message box raised by the walk would be counted. A missing key
    // has to return true, add no heading and stay silent.
    CMessageBoxAnswers boxes;
    EXPECT_TRUE(AppendRegistryKeyScript(HKEY_CURRENT_USER, L"Software\\KeltoCustomiseTests\\NoSuchBranch",
                                        L"HKEY_CURRENT_USER\\NoSuchBranch", script));
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(boxes.GetCount(), 0u);
}

}  // namespace
