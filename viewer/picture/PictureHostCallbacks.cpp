/*
 * Keeps the host's callbacks in one process-wide record, which the exported setters overwrite, so
 * a later registration replaces the earlier one.
 */
#include "PictureHostCallbacks.h"

PictureHostCallbacks& GetPictureHostCallbacks()
{
    static PictureHostCallbacks callbacks;
    return callbacks;
}

void WINAPI SetGViewCallBack(void* context, PavixNavigateProc callback)
{
    PictureHostCallbacks& c = GetPictureHostCallbacks();
    c.navigateContext = context;
    c.navigate = callback;
    // A host that wants both must register the execute callback after the navigation.
    c.execute = nullptr;
}

void WINAPI SetExecCallBack(PavixExecuteProc callback)
{
    GetPictureHostCallbacks().execute = callback;
}

void WINAPI SetDirCallBack(void* context, PavixFolderProc callback)
{
    PictureHostCallbacks& c = GetPictureHostCallbacks();
    c.folderContext = context;
    c.folder = callback;
}
