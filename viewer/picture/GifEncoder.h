// Saving an 8-bit picture as a GIF87a file. The file is written beside the target under a
// temporary name and takes the target's place only when every byte was written, so a failed
// save leaves the old file as it was.
#pragma once
#include "Framework.h"
#include "GifEncode.h"

class CGifEncoder : public picture::GifEncoder {
public:
    virtual ~CGifEncoder() = default;
    // 1 when the whole file was written, 0 when it could not be (the target unchanged). With
    // a window whose caption is not empty, the caption shows the compression's progress.
    BOOL WriteGif(HWND window, LPCWSTR path, HGLOBAL header, const BYTE* pixels, BOOL compress, BOOL interlace);

protected:
    // One write to the file; TRUE when all the bytes went out.
    virtual BOOL WriteBytes(HANDLE file, const void* data, DWORD size);
};
