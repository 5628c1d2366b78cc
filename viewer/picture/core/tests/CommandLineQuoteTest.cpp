#include "CommandLineQuote.h"

#include <gtest/gtest.h>

using picture::QuoteCommandLineArgument;

// GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
// reports a copy past it (a known false positive); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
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
#pragma GCC diagnostic pop
