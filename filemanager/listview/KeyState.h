// Whether a key is down, as the message being handled saw it.
#pragma once
#include <windows.h>

inline bool KeyHeld(int key)
{
    return (::GetKeyState(key) & 0x8000) != 0;
}
