// Stand-in of the second screen reader's speech library: records what it is asked to say.
#include "SpeechRecorder.h"

extern "C" {

__declspec(dllexport) int WINAPI PCTKPRead(const char* text, int kind, int flag)
{
    RecordSpeechCall("PCTKPRead", std::to_string(kind) + " " + std::to_string(flag), text ? text : "");
    return 0;
}

__declspec(dllexport) int WINAPI PCTKGetVStatus()
{
    RecordSpeechCall("PCTKGetVStatus", "");
    return 3;
}

__declspec(dllexport) int WINAPI PCTKVReset()
{
    RecordSpeechCall("PCTKVReset", "");
    return 0;
}

}
