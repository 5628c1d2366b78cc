// The picture viewer window: one object per open viewer, on the heap, freeing itself when
// its window is destroyed.
#pragma once
#include "Framework.h"

#include <vector>

class CPictureView : public CFrameWnd {
public:
    CPictureView();
    ~CPictureView() override;

    // Nonzero when the window was created and the picture shown; with a null block the
    // path is read from disk.
    BOOL OpenPicture(HWND owner, LPCWSTR path, const void* block, DWORD blockSize, DWORD flag);
};

// The open picture viewers in opening order.
std::vector<CPictureView*>& PictureViewWindows();
