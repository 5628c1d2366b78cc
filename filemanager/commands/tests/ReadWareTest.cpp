/*
 * Tests how CReadWare passes a text to the chosen speech reader and what its calls answer, read
 * back from the log that the shared fixture keeps. The first test speaks through both readers in
 * turn, clearing the log between them. The second checks that without a choice nothing is spoken
 * or loaded.
 */
#include "ReadWare.h"

#include "CommandsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ReadWare = SpeechLogTest;

TEST_F(ReadWare, AnnouncesInTheThreadsAnsiCodePage)
{
    ASSERT_EQ(GetACP(), 932u) << "the tests run Wine under a Japanese locale";
    CReadWare bridge;
    bridge.SetActiveKind(CReadWare::k98Reader);
    EXPECT_EQ(bridge.GetActiveKind(), 1);
    // "フォルダ C:\" in code page 932.
    const std::string expected = "\x83\x74\x83\x48\x83\x8B\x83\x5F C:\\";
    // Four kana at two bytes each plus the four ASCII characters of " C:\" make 12 bytes, while
    // the wide text has 8 characters, so the answer proves that bytes are counted.
    EXPECT_EQ(bridge.Speak(L"フォルダ C:\\"), static_cast<int>(expected.size()));
    EXPECT_EQ(Log(), "SoundMessage 0 " + expected + "\n");

    ClearLog();
    bridge.SetActiveKind(CReadWare::kPCTalker);
    EXPECT_EQ(bridge.GetActiveKind(), 2);
    EXPECT_EQ(bridge.Speak(L"フォルダ C:\\"), 1);
    EXPECT_EQ(Log(), "PCTKPRead 4 1 " + expected + "\n");
}

TEST_F(ReadWare, NoActiveReaderSaysNothingAndOtherValuesKeepTheChoice)
{
    CReadWare bridge;
    EXPECT_EQ(bridge.GetActiveKind(), 0);
    EXPECT_EQ(bridge.Speak(L"テスト"), 0);

    bridge.SetActiveKind(3);
    EXPECT_EQ(bridge.GetActiveKind(), 0);
    bridge.SetActiveKind(CReadWare::kPCTalker);
    // A nonzero kind is chosen first, so that a fall back to none on -1 would show.
    bridge.SetActiveKind(-1);
    EXPECT_EQ(bridge.GetActiveKind(), 2);
    EXPECT_EQ(bridge.GetActive(), &bridge.m_pcTalker);
    bridge.SetActiveKind(CReadWare::kNone);
    EXPECT_EQ(bridge.GetActive(), nullptr);
    EXPECT_EQ(bridge.Speak(L"テスト"), 0);
    EXPECT_EQ(bridge.Speak(nullptr), 0);
    EXPECT_EQ(Log(), "");
    // Nothing was loaded for a reader that never spoke.
    EXPECT_EQ(bridge.m_98Reader.m_module, nullptr);
    EXPECT_EQ(bridge.m_pcTalker.m_module, nullptr);
    EXPECT_EQ(theReadWare.GetActiveKind(), 0);
}

}  // namespace
