// What the speech stand-ins share: each call is appended as one line to the file that the
// environment variable KELTO_SPEECH_LOG names, "<export> <arguments>[ <text bytes>]\n", the
// text exactly as the caller passed it. Nothing is written when the variable is unset.
#pragma once
#include "../StandinLog.h"

#include <windows.h>

#include <string>

inline void RecordSpeechCall(const char* exportName, const std::string& arguments, const char* text = nullptr)
{
    std::string line = exportName;
    if (!arguments.empty())
        line += " " + arguments;
    if (text)
        line += std::string(" ") + text;
    AppendStandinLog(L"KELTO_SPEECH_LOG", line + "\n");
}
