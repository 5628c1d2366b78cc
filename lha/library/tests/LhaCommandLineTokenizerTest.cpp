#include "LhaCommandLineTokenizer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace {

using Tokens = std::vector<std::wstring>;

Tokens Tokenize(const std::wstring& line, int charMode = 1)
{
    std::vector<LhaCommandToken> tokens;
    TokenizeCommandLine(charMode, line, tokens);
    Tokens texts;
    for (const LhaCommandToken& token : tokens)
        texts.push_back(token.text);
    return texts;
}

// The tokens with a '"' before each one that was quoted.
Tokens Marked(const std::wstring& line, int charMode = 1)
{
    std::vector<LhaCommandToken> tokens;
    TokenizeCommandLine(charMode, line, tokens);
    Tokens texts;
    for (const LhaCommandToken& token : tokens)
        texts.push_back(token.quoted ? L"\"" + token.text : token.text);
    return texts;
}

// Response files are read relative to the current folder: the test works in its own.
class TokenizerFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::filesystem::path(temp) / ("lha-tokens-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(m_folder);
        m_saved = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_saved);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    static void Write(const char* name, const std::string& bytes)
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::filesystem::path m_folder;
    std::filesystem::path m_saved;
};

TEST(LhaCommandLineTokenizer, BlanksQuotesAndGluedText)
{
    EXPECT_EQ(Tokenize(L"x  arc.lzh   out\\ *.txt "), (Tokens{L"x", L"arc.lzh", L"out\\", L"*.txt"}));
    EXPECT_EQ(Tokenize(L"a \"C:\\My Files\\a.lzh\" \"b c\""), (Tokens{L"a", L"C:\\My Files\\a.lzh", L"b c"}));
    EXPECT_EQ(Tokenize(L"\"unterminated token"), (Tokens{L"unterminated token"}));
    EXPECT_EQ(Tokenize(L"\"quoted\"glued"), (Tokens{L"quoted", L"glued"}));
    EXPECT_TRUE(Tokenize(L"     ").empty());
    EXPECT_TRUE(Tokenize(L"").empty());
}

TEST_F(TokenizerFiles, ResponseFilesInBothCharacterForms)
{
    Write("list", "a.txt\r\n-y\r\n\"with blank.txt\"\n");
    EXPECT_EQ(Tokenize(L"x arc.lzh @list", 0), (Tokens{L"x", L"arc.lzh", L"a.txt", L"-y", L"with blank.txt"}));
    // UTF-16 callers read UTF-16LE, with or without a byte-order mark.
    const std::wstring wide = L"名前.txt\r\n@inner\r\n";
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : wide)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    Write("wide", bytes);
    Write("inner", std::string("\xFF\xFE" "z\0", 4));
    EXPECT_EQ(Tokenize(L"x arc.lzh @wide"), (Tokens{L"x", L"arc.lzh", L"名前.txt", L"z"}));
    // A list whose name has blanks, quoted after its mark.
    Write("my list", "one");
    EXPECT_EQ(Tokenize(L"x arc.lzh @\"my list\" two", 0), (Tokens{L"x", L"arc.lzh", L"one", L"two"}));
    // A missing response file is dropped silently.
    EXPECT_EQ(Tokenize(L"x arc.lzh @missing b", 0), (Tokens{L"x", L"arc.lzh", L"b"}));
}

TEST_F(TokenizerFiles, ResponseCharacterSwitches)
{
    Write("list", "from-list");
    EXPECT_EQ(Tokenize(L"x arc.lzh --3 -y", 0), (Tokens{L"x", L"arc.lzh", L"--3", L"-y"}));
    EXPECT_EQ(Tokenize(L"x arc.lzh --# #list @list", 0), (Tokens{L"x", L"arc.lzh", L"--#", L"from-list", L"@list"}));
    EXPECT_EQ(Tokenize(L"x -- @list", 0), (Tokens{L"x", L"--", L"@list"}));
    EXPECT_EQ(Tokenize(L"x --1 @list --0 @list", 0), (Tokens{L"x", L"--1", L"@list", L"--0", L"from-list"}));
}

TEST_F(TokenizerFiles, QuotedTokensAreNamesEvenInResponseFiles)
{
    Write("list", "\"-d.txt\"\r\n\"@list\"\r\n-y\r\n");
    Write("@list", "never read");
    EXPECT_EQ(Marked(L"a arc.lzh \"-d.txt\" \"@list\" \"--3\" -y @list", 0),
              (Tokens{L"a", L"arc.lzh", L"\"-d.txt", L"\"@list", L"\"--3", L"-y", L"\"-d.txt", L"\"@list", L"-y"}));
    // The response file's mark before a quoted path still names one.
    EXPECT_EQ(Marked(L"x arc.lzh @\"list\"", 0), (Tokens{L"x", L"arc.lzh", L"\"-d.txt", L"\"@list", L"-y"}));
}

TEST_F(TokenizerFiles, ResponseFilesThatNameThemselvesEnd)
{
    Write("self", "@self\r\nonce\r\n@other\r\n");
    Write("other", "@self\r\nother\r\n");
    EXPECT_EQ(Tokenize(L"x @self", 0), (Tokens{L"x", L"once", L"other"}));
    // Long lines arrive in pieces of 511 bytes, each a line of its own.
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    Write("long", std::string(511, 'a') + "bc");
    #pragma GCC diagnostic pop
    EXPECT_EQ(Tokenize(L"x @long", 0), (Tokens{L"x", std::wstring(511, L'a'), L"bc"}));
}

}  // namespace
