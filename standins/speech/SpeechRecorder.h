// What the speech stand-ins share: each call is appended as one line to the file that the
// environment variable KELTO_SPEECH_LOG names, "<export> <arguments>[ <text bytes>]\n", the
// text exactly as the caller passed it. Nothing is written when the variable is unset.
#pragma once
#include <windows.h>

#include <string>

inline void RecordSpeechCall(const char* exportName, const std::string& arguments, const char* text = nullptr)
{
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("KELTO_SPEECH_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    std::string line = exportName;
    if (!arguments.empty())
        line += " " + arguments;
    if (text)
        line += std::string(" ") + text;
    line += "\n";
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}
