// The stand-in speech libraries write what they are given to the file that KELTO_SPEECH_LOG
// names. A log of this process's own, named while it is on.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace ktest {

class SpeechLog {
public:
    SpeechLog();
    ~SpeechLog();
    SpeechLog(const SpeechLog&) = delete;
    SpeechLog& operator=(const SpeechLog&) = delete;

    // Empties the log and names it to the libraries; Off stops naming it (the log stays until
    // the object ends).
    void On();
    void Off();
    // Everything logged so far, as bytes.
    std::string Text() const;
    void Clear() const;

private:
    std::wstring m_path;
};

// Each test starts with an empty log of its own, on.
class SpeechLogTest : public ::testing::Test {
protected:
    void SetUp() override { m_log.On(); }
    void TearDown() override
    {
        m_log.Off();
        m_log.Clear();
    }
    std::string Log() const { return m_log.Text(); }
    void ClearLog() const { m_log.Clear(); }

private:
    SpeechLog m_log;
};

}  // namespace ktest
