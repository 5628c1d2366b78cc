// Stand-in of the first screen reader's speech library: records what it is asked to say.
#include "SpeechRecorder.h"

#include <cstring>

extern "C" {

// Answers the number of bytes it was given, so that callers can see the result come back.
__declspec(dllexport) int WINAPI SoundMessage(const char* text, int mode)
{
    RecordSpeechCall("SoundMessage", std::to_string(mode), text ? text : "");
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

__declspec(dllexport) int WINAPI SoundStatus()
{
    RecordSpeechCall("SoundStatus", "");
    return 7;
}

__declspec(dllexport) int WINAPI SoundStop()
{
    RecordSpeechCall("SoundStop", "");
    return 5;
}

}
