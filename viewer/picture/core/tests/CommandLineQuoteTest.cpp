#include "CommandLineQuote.h"

#include <gtest/gtest.h>

using picture::QuoteCommandLineArgument;

TEST(CommandLineQuote, ArgumentsComeBackWhole)
{
    const struct {
        std::wstring in, out;
    } cases[] = {
        {L"C:\\My Pictures\\a b.bmp", L"\"C:\\My Pictures\\a b.bmp\""},
        {L"", L"\"\""},
        {L"C:\\dir\\", L"\"C:\\dir\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
        {L"x & del y", L"\"x & del y\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteCommandLineArgument(c.in), c.out);
}
