// The host's callbacks for the picture viewers, registered through the library's exports.
#pragma once
#include "HostCallbacks.h"

// Opens the shown file in its application (the navigation context is passed).
using PavixExecuteProc = void(__cdecl*)(void* context, LPCWSTR path);
// Fills the buffer with the host's current folder; nonzero when it did.
using PavixFolderProc = int(__cdecl*)(void* context, LPWSTR buffer, int size);

struct PictureHostCallbacks {
    void* navigateContext = nullptr;
    PavixNavigateProc navigate = nullptr;
    PavixExecuteProc execute = nullptr;
    void* folderContext = nullptr;
    PavixFolderProc folder = nullptr;
};

PictureHostCallbacks& GetPictureHostCallbacks();

extern "C" {
// Registering the navigation clears the execute callback.
void WINAPI SetGViewCallBack(void* context, PavixNavigateProc callback);
void WINAPI SetExecCallBack(PavixExecuteProc callback);
void WINAPI SetDirCallBack(void* context, PavixFolderProc callback);
}
