// The entry of a program whose application object is a CWinApp; linked only when the
// program defines no wWinMain of its own.
#include "CWinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    return AfxWinMain(instance, previous, commandLine, show);
}
