/*
 * Checks which action a command line selects: a known switch is matched as a whole word in any
 * case, and everything else means serving.
 */
#include "KelutilCommandLine.h"

#include <gtest/gtest.h>

TEST(KelutilCommandLine, SwitchesAfterSlashOrDashInAnyCase)
{
    // "-Embedding" is what COM passes when it starts a server. In "-Embedding /UnregServer" it
    // must not end the search, so the later switch still decides. Tabs and line ends separate
    // words like blanks.
    const struct {
        const wchar_t* line;
        KelutilAction action;
    } cases[] = {
        {L"", KelutilAction::Serve},
        {L"-Embedding", KelutilAction::Serve},
        {L"/RegServer", KelutilAction::RegServer},
        {L"-regserver", KelutilAction::RegServer},
        {L"  /REGSERVER  ", KelutilAction::RegServer},
        {L"/UnregServer", KelutilAction::UnregServer},
        {L"-RegServerPerUser", KelutilAction::RegServerPerUser},
        {L"/unregserverperuser", KelutilAction::UnregServerPerUser},
        {L"-Embedding /UnregServer", KelutilAction::UnregServer},
        {L"RegServer", KelutilAction::Serve},        // no switch character
        {L"/RegServerX", KelutilAction::Serve},      // whole words only
        {L"/Reg Server", KelutilAction::Serve},
        {L"\t/UnregServer\r\n", KelutilAction::UnregServer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKelutilCommandLine(c.line), c.action) << "line: [" << testing::PrintToString(std::wstring(c.line)) << "]";
}
