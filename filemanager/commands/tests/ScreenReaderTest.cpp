/*
 * Tests the two speech bridges, C98Reader and CPCTalker, against libraries that log each call they
 * get. The tests check the values passed through, the loading of the library on demand, and its
 * release with the bridge. CLateReader asks for a library name that a test can make appear or keep
 * away by copying Soundp.dll to it.
 */
#include "ScreenReader.h"

#include "CommandsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A 98Reader bridge whose library goes by a name that is at first nowhere.
class CLateReader : public C98Reader {
public:
    CLateReader() : C98Reader(L"KeltoLateSpeech.dll") {}
};

using SpeechLog = SpeechLogTest;

TEST_F(SpeechLog, BridgesCallTheirLibrariesExports)
{
    C98Reader reader98;
    EXPECT_TRUE(reader98.IsInstalled());
    EXPECT_EQ(reader98.Speak("abc"), 3);
    EXPECT_EQ(reader98.Status(), 7);
    EXPECT_EQ(reader98.Stop(), 5);
    EXPECT_NE(reader98.m_module, nullptr);
    EXPECT_EQ(Log(), "SoundMessage 0 abc\nSoundStatus\nSoundStop\n");

    ClearLog();
    CPCTalker talker;
    EXPECT_TRUE(talker.IsInstalled());
    EXPECT_EQ(talker.Speak("xy"), 1);
    EXPECT_EQ(talker.Status(), 3);
    EXPECT_EQ(talker.Stop(), 1);
    EXPECT_EQ(Log(), "PCTKPRead 4 1 xy\nPCTKGetVStatus\nPCTKVReset\n");
}

TEST_F(SpeechLog, MissingLibraryAnswersZeroAndIsLookedForAgainEachTime)
{
    std::wstring late = TestProgramFolder() + L"KeltoLateSpeech.dll";
    // A copy left by a run that broke off would make the first IsInstalled succeed, so it goes
    // first.
    DeleteFileW(late.c_str());
    {
        // The inner block ends the bridge's life before the file is deleted below; Windows refuses
        // to delete a library that is still loaded.
        CLateReader reader;
        EXPECT_FALSE(reader.IsInstalled());
        EXPECT_EQ(reader.Speak("abc"), 0);
        EXPECT_EQ(reader.Status(), 0);
        EXPECT_EQ(reader.Stop(), 0);
        EXPECT_EQ(reader.m_module, nullptr);
        EXPECT_EQ(Log(), "");

        // The library turns up: the next call finds it.
        ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"Soundp.dll").c_str(), late.c_str(), FALSE));
        EXPECT_TRUE(reader.IsInstalled());
        EXPECT_EQ(reader.Speak("abc"), 3);
        EXPECT_EQ(Log(), "SoundMessage 0 abc\n");
    }
    // The bridge freed its library with it.
    EXPECT_TRUE(DeleteFileW(late.c_str()));
}

TEST_F(SpeechLog, LibraryInTheCurrentFolderIsNeverLoaded)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps runs at the same time out of each other's folder.
    std::wstring folder = std::wstring(temp) + L"kelto-planted-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring planted = folder + L"\\KeltoLateSpeech.dll";
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"Soundp.dll").c_str(), planted.c_str(), FALSE));
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(folder.c_str());
    {
        CLateReader reader;
        EXPECT_FALSE(reader.IsInstalled());
        EXPECT_EQ(reader.Speak("abc"), 0);
        EXPECT_EQ(Log(), "");
    }
    // The current folder belongs to the whole process, and a folder that is current cannot be
    // removed, so the old one is put back before the clean-up.
    SetCurrentDirectoryW(previous);
    DeleteFileW(planted.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
