#include "PictureView.h"

#include <algorithm>

std::vector<CPictureView*>& PictureViewWindows()
{
    static std::vector<CPictureView*> windows;
    return windows;
}

CPictureView::CPictureView() = default;

CPictureView::~CPictureView()
{
    auto& windows = PictureViewWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

BOOL CPictureView::OpenPicture(HWND, LPCWSTR, const void*, DWORD, DWORD)
{
    // No picture can be decoded yet, so no window is made.
    return FALSE;
}
