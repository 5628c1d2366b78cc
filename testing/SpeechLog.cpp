/*
 * Keeps one log path per process id and hands it over through the environment.
 */
#include "SpeechLog.h"

#include "TempFolder.h"

namespace ktest {

SpeechLog::SpeechLog()
    : m_path(TempPath() + L"kelto-speech-" + std::to_wstring(::GetCurrentProcessId()) + L".log")
{
}

SpeechLog::~SpeechLog()
{
    Off();
    Clear();
}

void SpeechLog::On()
{
    Clear();
    ::SetEnvironmentVariableW(L"KELTO_SPEECH_LOG", m_path.c_str());
}

void SpeechLog::Off()
{
    ::SetEnvironmentVariableW(L"KELTO_SPEECH_LOG", nullptr);
}

std::string SpeechLog::Text() const
{
    // Clear() deletes the file, and ReadBytes gives empty text for a missing one.
    return ReadBytes(m_path);
}

void SpeechLog::Clear() const
{
    ::DeleteFileW(m_path.c_str());
}

}  // namespace ktest
