// What the command tests share: the test profile, a message pump and the program's folder.
#pragma once
#include "Framework.h"

#include <gtest/gtest.h>

#include <string>

// Removes everything the tests wrote to the profile.
void ClearCommandsProfile();
// Handles the waiting messages, and those that arrive within ms, as the message loop would.
void PumpMessages(DWORD ms = 0);
// The test program's folder, with a trailing backslash.
std::wstring TestProgramFolder();

// The stand-in speech libraries write what they are given to the file named by
// KELTO_SPEECH_LOG; each test starts with an empty log of its own.
class SpeechLogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Everything logged so far, as bytes.
    std::string Log() const;
    void ClearLog() const;

private:
    std::wstring m_path;
};
