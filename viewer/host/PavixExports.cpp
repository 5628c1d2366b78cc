/*
 * Offers the host a flat C interface to the viewer, picture and settings code. The window openers
 * create a viewer object that owns itself, while the picture functions work with objects that end
 * with the call. OpenGView and OpenGViewDirect meet in OpenPictureWindow, and ExtractPicture is
 * ExtractPicture2 with a brightness of 0.
 */
#include "PavixExports.h"

#include "GraphicsSettings.h"
#include "LhaReader.h"
#include "OutView.h"
#include "PavixApp.h"
#include "Picture.h"
#include "PictureFormats.h"
#include "PictureOptions.h"
#include "PictureView.h"

#include <shlwapi.h>

#include <memory>
#include <new>

namespace {

// The version the host checks for (2.33).
constexpr int kPavixVersion = 233;

BOOL OpenPictureWindow(HWND owner, LPCWSTR path, const void* block, DWORD size, DWORD flag)
{
    // The viewer frees itself, also when its opening fails.
    auto* view = new (std::nothrow) CPictureView;
    // Lack of memory gives FALSE. The view may be gone once OpenPicture returns, so nothing
    // touches it afterwards.
    return view && view->OpenPicture(owner, path, static_cast<HGLOBAL>(const_cast<void*>(block)), size, flag);
}

}  // namespace

int WINAPI GetPavixVersion()
{
    return kPavixVersion;
}

void WINAPI SetEditorName(LPCWSTR editor, LPCWSTR options)
{
    CPavixApp* app = GetPavixApp();
    if (!app)
        return;
    // A null or empty argument keeps the current value, so the host can set either one alone.
    if (editor && *editor)
        app->m_strEditor = editor;
    if (options && *options)
        app->m_strEditorOptions = options;
}

INT_PTR WINAPI OpenPavix(HWND parent, LPCWSTR path)
{
    // A viewer whose opening fails frees itself.
    auto* view = new (std::nothrow) COutView;
    return view ? view->Open(parent, path) : 0;
}

// Without a path the viewer opens the picture on the clipboard.
BOOL WINAPI OpenGView(HWND owner, LPCWSTR path)
{
    return OpenPictureWindow(owner, path, nullptr, 0, 0);
}

BOOL WINAPI OpenGViewDirect(HWND owner, LPCWSTR name, const void* block, DWORD size, DWORD flag)
{
    return OpenPictureWindow(owner, name, block, size, flag);
}

BOOL WINAPI IsPicture(LPCWSTR path)
{
    // -1 is the result for no format, so 0 counts as a picture.
    return path && DetectPictureFormat(path, TRUE) != -1;
}

BOOL WINAPI IsPicture2(LPCWSTR path)
{
    if (!path)
        return FALSE;
    // The match ignores case, so A.LZH takes this way too.
    if (::PathMatchSpecW(path, L"*.lzh")) {
        // A picture among the members the library's own reader can decode.
        CLhaReader reader;
        CStringArray names;
        CArray<ULONGLONG, ULONGLONG> offsets;
        if (!reader.ListMembers(path, names, offsets))
            return FALSE;
        // Detection gets the member names, and the first picture ends the search.
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            if (DetectPictureFormat(names[i], TRUE) != -1)
                return TRUE;
        return FALSE;
    }
    return IsPicture(path);
}

BOOL WINAPI ExtractPicture2(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size, int brightness)
{
    if (!path || !bitmap || !palette || !size)
        return FALSE;
    // The picture object is deleted on return; the caller keeps what was written through its
    // pointers.
    std::unique_ptr<CPicture> picture(new (std::nothrow) CPicture);
    return picture && picture->ExtractToDib(path, bitmap, palette, size, brightness);
}

BOOL WINAPI ExtractPicture(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size)
{
    return ExtractPicture2(path, bitmap, palette, size, 0);
}

int WINAPI SetGViewOption(CWnd* parent)
{
    int scrollType = 0, decreaseColor = 0, paletteMode = 0, refSysPalette = 0;
    GetPictureDisplayDefaults(&scrollType, &decreaseColor, &paletteMode, &refSysPalette);
    // The sheet gets a local copy, so the progress setting changes only when the sheet returns
    // true.
    int progress = GetDispProgress();
    if (!RunPictureOptionsSheet(parent, &progress, &scrollType, &decreaseColor, &paletteMode, &refSysPalette))
        return 0;
    SetDispProgress(progress);
    return 1;
}
