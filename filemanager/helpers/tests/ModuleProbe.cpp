// A small library that the module search tests put into chosen folders.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI ModuleProbeAnswer() { return 42; }
