// The process's link to the screen reader the user chose: one bridge per reader and the
// active one, if any. Callers test GetActiveKind, usually Stop the active bridge, then Speak.
#pragma once
#include "ScreenReader.h"

class CReadWare {
public:
    enum Kind { kNone = 0, k98Reader = 1, kPCTalker = 2 };

    // 0 when no reader is active; else the active bridge's answer. The text goes out in the
    // thread's ANSI code page.
    int Speak(LPCWSTR text);
    int GetActiveKind() const;
    // The profile's Parameter\98Reader: 0 none, 1 98Reader, 2 PC-Talker; other values leave
    // the choice as it was.
    void SetActiveKind(int kind);
    CPcReader* GetActive() const { return m_active; }

    C98Reader m_98Reader;
    CPCTalker m_pcTalker;
    CPcReader* m_active = nullptr;
};

// The one bridge of the process; its libraries are freed at exit.
extern CReadWare theReadWare;
