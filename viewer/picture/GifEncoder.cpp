/*
 * Writes an 8-bit bitmap as a GIF file. WriteGif checks the header block, has Encode send its
 * output through WriteBytes into a temporary file, and moves that file over the target only when
 * each step succeeded. On failure the target is left as it was and the temporary file is deleted.
 * The header block stays locked throughout, because the colour table is read from it in place.
 */
#include "GifEncoder.h"

#include "OutView.h"
#include "ViewerPaths.h"

#include <algorithm>
#include <cstring>

BOOL CGifEncoder::WriteBytes(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return ::WriteFile(file, data, size, &written, nullptr) && written == size;
}

BOOL CGifEncoder::WriteGif(HWND window, LPCWSTR path, HGLOBAL header, const BYTE* pixels, BOOL compress,
                           BOOL interlace)
{
    if (!path || !*path || !header || !pixels)
        return 0;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(header));
    if (!h)
        return 0;
    if (h->biBitCount != 8 || h->biSize < sizeof(BITMAPINFOHEADER)) {
        ::GlobalUnlock(header);
        return 0;
    }
    const SIZE_T tableBytes = ::GlobalSize(header) > h->biSize ? ::GlobalSize(header) - h->biSize : 0;
    // Zero in biClrUsed means 256 colours. The block's real size limits the count too: 104 bytes
    // with a 40-byte header hold only 64 / 4 = 16 entries.
    const size_t colors = std::min<size_t>({h->biClrUsed ? h->biClrUsed : 256u, 256u, tableBytes / 4});

    // A read-only target is not replaced, as it would not be overwritten.
    const DWORD attributes = ::GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        ::GlobalUnlock(header);
        return 0;
    }
    // The temporary file lies in the target's folder, so that it can take the target's place.
    LPCWSTR separator = FindLastPathSeparator(path);
    // The separator is kept, so that "C:\a.gif" gives the root "C:\" and not "C:".
    const CString folder = separator ? CString(path, static_cast<int>(separator - path) + 1) : CString(L".");
    wchar_t temp[MAX_PATH];
    // With 0 as the number the function also creates the file, which is why it is reopened with
    // CREATE_ALWAYS below.
    if (!::GetTempFileNameW(folder, L"PXG", 0, temp)) {
        ::GlobalUnlock(header);
        return 0;
    }
    HANDLE file = ::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    BOOL ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        wchar_t caption[512] = {};
        // Progress replaces the window's caption, so it is shown only when there is a caption to
        // save and put back.
        const bool showProgress = compress && window && ::IsWindow(window) && ::GetWindowTextW(window, caption, 512) > 0;
        picture::GifProgress progress;
        if (showProgress)
            progress = [window](int percent) {
                wchar_t text[24];
                FormatText24(text, L"[%d%%] Compressing...", percent);
                ::SetWindowTextW(window, text);
            };
        picture::DibHeader dib;
        std::memcpy(&dib, h, sizeof(dib));
        // The table starts after biSize bytes, as the header may be longer than BITMAPINFOHEADER.
        const auto* table = reinterpret_cast<const uint32_t*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
        const picture::GifBitmap bitmap{&dib, table, colors, pixels};
        ok = Encode(
            [&](const uint8_t* data, size_t size) {
                return WriteBytes(file, data, static_cast<DWORD>(size)) != FALSE;
            },
            bitmap, compress != FALSE, interlace != FALSE, progress);
        if (showProgress)
            ::SetWindowTextW(window, caption);
        // CloseHandle stands first so that it runs even after a failed encoding; the file, opened
        // without sharing, must be closed before it can be moved or deleted.
        ok = ::CloseHandle(file) && ok;
    }
    ::GlobalUnlock(header);
    if (ok)
        ok = ::MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    if (!ok)
        ::DeleteFileW(temp);
    return ok ? 1 : 0;
}
