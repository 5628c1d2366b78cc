// The functions that the host loads from the library by name (the .def file exports them).
#pragma once
#include "Framework.h"

extern "C" {
int WINAPI GetPavixVersion();
void WINAPI SetEditorName(LPCWSTR editor, LPCWSTR options);
INT_PTR WINAPI OpenPavix(HWND parent, LPCWSTR path);
BOOL WINAPI OpenGView(HWND owner, LPCWSTR path);
BOOL WINAPI OpenGViewDirect(HWND owner, LPCWSTR name, const void* block, DWORD size, DWORD flag);
BOOL WINAPI IsPicture(LPCWSTR path);
BOOL WINAPI IsPicture2(LPCWSTR path);
BOOL WINAPI ExtractPicture(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size);
BOOL WINAPI ExtractPicture2(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size, int brightness);
int WINAPI SetGViewOption(CWnd* parent);
}
