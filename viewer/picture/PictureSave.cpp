// The picture record's writers: BMP files of its own, codec libraries for JPEG, PNG and
// TIFF, and the GIF writer after a reduction to 8 bits.
#include "CodecPlugin.h"
#include "GifEncoder.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureReduce.h"
#include "PictureResample.h"
#include "PictureSave.h"
#include "ViewerPaths.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A short write counts as a failure too, even when WriteFile itself reports success.
BOOL WriteWholly(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return ::WriteFile(file, data, size, &written, nullptr) && written == size;
}

// Both writes of a BMP file go through this pointer. It is never null, because SetPictureFileWrite
// puts WriteWholly back when given null.
PictureFileWriteProc g_fileWrite = WriteWholly;

// The image bytes of a header: stated, or a whole uncompressed bitmap's rows.
SIZE_T StatedImageBytes(const BITMAPINFOHEADER* h)
{
    if (h->biSizeImage)
        return h->biSizeImage;
    // The length of compressed pixels does not follow from width and height, so 0 tells the caller
    // to find another bound.
    if (h->biCompression != BI_RGB)
        return 0;
    // For 10 pixels at 24 bits a row is 30 bytes padded to 32, so 5 rows give 160.
    return static_cast<SIZE_T>(DibStride(h->biWidth, h->biBitCount)) * DibRows(h);
}

// The BMP file of a header, its colour table and image, written beside the target under a
// temporary name that takes the target's place only when every byte is out: a failed write
// leaves the old file as it was. The framework's message for a failure; 1 when written.
BOOL WriteBmpFile(LPCWSTR path, const BITMAPINFOHEADER* h, const BYTE* image, SIZE_T imageBytes)
{
    const SIZE_T headerBytes = h->biSize + GetDibColorTableSize(h);
    // The file header states the size in 32 bits, so the 14 header bytes and everything after them
    // must fit. An empty image is refused as well, before any file is made and without a message.
    if (!imageBytes || headerBytes + imageBytes + 14 > 0xFFFFFFFFull)
        return FALSE;
    LPCWSTR separator = FindLastPathSeparator(path);
    // The separator stays in the folder, so "C:\a.bmp" gives the root and not the drive's current
    // folder. A temporary file beside the target also keeps the final move on one volume; the move
    // is not allowed to copy across volumes.
    const CString folder = separator ? CString(path, static_cast<int>(separator - path) + 1) : CString(L".");
    wchar_t temp[MAX_PATH] = {};
    DWORD error = ERROR_SUCCESS;
    HANDLE file = INVALID_HANDLE_VALUE;
    // With 0 as the number the call creates the empty file itself. That is why the open uses
    // CREATE_ALWAYS, and why a failed open still has a file to delete.
    if (!::GetTempFileNameW(folder, L"PXB", 0, temp))
        error = ::GetLastError();
    else if ((file = ::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) ==
             INVALID_HANDLE_VALUE)
        error = ::GetLastError();
    if (file != INVALID_HANDLE_VALUE) {
        // The size goes to byte 2 and the pixel offset to byte 10; the reserved bytes between them
        // stay zero. A 40-byte header with 256 colours of 4 bytes gives the offset 14 + 40 + 1024
        // = 1078.
        BYTE fileHeader[14] = {'B', 'M'};
        const DWORD size = static_cast<DWORD>(14 + headerBytes + imageBytes), offset = static_cast<DWORD>(14 + headerBytes);
        std::memcpy(fileHeader + 2, &size, 4);
        std::memcpy(fileHeader + 10, &offset, 4);
        std::vector<BYTE> body(headerBytes + imageBytes);
        std::memcpy(body.data(), h, headerBytes);
        std::memcpy(body.data() + headerBytes, image, imageBytes);
        // A replaced writer may fail without setting an error code. ERROR_WRITE_FAULT then keeps
        // the failure from passing as success further down.
        if (!g_fileWrite(file, fileHeader, 14) || !g_fileWrite(file, body.data(), static_cast<DWORD>(body.size())))
            error = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
        // The file was opened without sharing, so it has to be closed before it can be moved. A
        // failure of the close counts only when no earlier error is known, which keeps the first
        // cause for the message.
        if (!::CloseHandle(file) && error == ERROR_SUCCESS)
            error = ::GetLastError();
        if (error == ERROR_SUCCESS && !::MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            error = ::GetLastError();
        if (error != ERROR_SUCCESS)
            ::DeleteFileW(temp);
    } else if (temp[0]) {
        ::DeleteFileW(temp);
    }
    if (error == ERROR_SUCCESS)
        return TRUE;
    // The system error is mapped to a framework cause and kept beside the path, so that the
    // message can name both.
    CFileException failure(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error), path);
    failure.ReportError();
    return FALSE;
}

// A packed block's parts.
struct LockedDib {
    // Takes over the block, which is unlocked and freed at the end of the scope. When the lock
    // fails h stays null, and Pixels and Held must not be called.
    explicit LockedDib(HGLOBAL b) : block(b), h(b ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(b)) : nullptr) {}
    ~LockedDib()
    {
        if (h)
            ::GlobalUnlock(block);
        if (block)
            ::GlobalFree(block);
    }
    // A copy would unlock and free the same block a second time.
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;
    // In a packed block the pixels follow the colour table directly: a 40-byte header with 16
    // colours puts them at byte 104.
    BYTE* Pixels() const { return reinterpret_cast<BYTE*>(h) + h->biSize + GetDibColorTableSize(h); }
    SIZE_T Held() const
    {
        // GlobalSize may be rounded up from what was asked for, so this is an upper bound for the
        // pixels and not their exact length.
        const SIZE_T size = ::GlobalSize(block), before = h->biSize + GetDibColorTableSize(h);
        return size > before ? size - before : 0;
    }
    HGLOBAL block;
    BITMAPINFOHEADER* h;
};

// A header and pixels that a writer made and frees.
struct OwnedDib {
    // The members must come from GlobalAlloc and new[]. Either may still be null, so a writer can
    // leave at any step.
    ~OwnedDib()
    {
        if (header)
            ::GlobalFree(header);
        delete[] pixels;
    }
    HGLOBAL header = nullptr;
    BYTE* pixels = nullptr;
};

// The first call measures and the second fills. The length is passed explicitly, so no terminator
// is counted, and an empty text gives an empty string.
std::string AnsiText(const CString& text)
{
    std::string bytes;
    const int length = ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (length > 0) {
        bytes.resize(static_cast<size_t>(length));
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, text.GetLength(), bytes.data(), length, nullptr, nullptr);
    }
    return bytes;
}

int ProfileNumber(LPCWSTR section, LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    // GetProfileInt returns an unsigned number; the cast brings a stored negative value back.
    return app ? static_cast<int>(app->GetProfileInt(section, name, fallback)) : fallback;
}

// The stored setting is an index into the table and not the tag itself: 4 gives 32773, and a
// number outside 0 to 7 gives 1.
WORD TiffCompressionTag(int setting)
{
    static const WORD kTags[] = {1, 5, 7, 32946, 32773, 2, 3, 4};
    return setting >= 0 && setting < 8 ? kTags[setting] : 1;
}

// The block a writer saves: the selection's range, cut as the clipboard's export cuts it, or
// the whole picture in the mode's form. The display bitmap, read uncompressed, stands in only
// for a picture without pixels of its own; one that has them but no form for the mode is
// written as its pixels are.
HGLOBAL MakeSaveBlock(CPicture& picture, int mode)
{
    if (!::IsRectEmpty(&picture.m_rcSelection))
        return static_cast<HGLOBAL>(picture.MakeClipboardData(CF_DIB, mode));
    HGLOBAL block = picture.GetDibForSave(mode);
    if (!block && !picture.m_pBits)
        block = picture.MakeDibFromBitmap(picture.m_hBitmap, BI_RGB, 0);
    return block;
}

}  // namespace

// Returns the writer in force until now, so that the caller can put it back afterwards.
PictureFileWriteProc SetPictureFileWrite(PictureFileWriteProc write)
{
    const PictureFileWriteProc previous = g_fileWrite;
    g_fileWrite = write ? write : WriteWholly;
    return previous;
}

// A kept original decides first, whatever the depth of the shown bitmap; after it a 24-bit bitmap
// gives 2 and the rest 0.
int CPicture::GetSaveKind() const
{
    if (m_hOriginalDib)
        return 1;
    // The header is read without a lock, which relies on m_hDib being a fixed block whose handle
    // is its address.
    return m_hDib && static_cast<const BITMAPINFOHEADER*>(m_hDib)->biBitCount == 24 ? 2 : 0;
}

// Prefers a block made for the mode, which LockedDib frees after the write. Without one the
// record's own header and pixels are written where they lie, and stay the record's.
BOOL CPicture::SaveBmp(LPCWSTR path, int mode)
{
    if (HGLOBAL made = MakeSaveBlock(*this, mode)) {
        LockedDib dib(made);
        if (!dib.h)
            return FALSE;
        SIZE_T image = StatedImageBytes(dib.h);
        if (!image && dib.h->biCompression != BI_RGB)
            image = dib.Held();
        // The header may state more than the block holds, so the smaller number is written. A
        // result of 0 is refused by WriteBmpFile.
        return WriteBmpFile(path, dib.h, dib.Pixels(), std::min(image, dib.Held()));
    }
    if (!m_hDib || !m_pBits)
        return FALSE;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(m_hDib);
    // Run-length pixels: never more than the buffer holds.
    SIZE_T image = StatedImageBytes(h);
    // With 3000 bytes in the buffer, a stated size of 5000 or of 0 becomes 3000, while a stated
    // 2000 stays.
    if (h->biCompression != BI_RGB && m_dwBitsSize && (!image || image > m_dwBitsSize))
        image = m_dwBitsSize;
    return image ? WriteBmpFile(path, h, m_pBits, image) : FALSE;
}

namespace {

CCodecPlugin* SaveCodec(int codec)
{
    // Another number gives null, which both callers test before they use the library.
    return codec == 0 ? &JpegCodecPlugin() : codec == 1 ? &PngCodecPlugin() : codec == 2 ? &TiffCodecPlugin() : nullptr;
}

}  // namespace

BOOL CanSaveWithCodec(int codec)
{
    CCodecPlugin* plugin = SaveCodec(codec);
    return plugin && plugin->CheckWriter();
}

// Narrows the source step by step: pixels are chosen, run-length data is decoded, the selection is
// cut out, and the result goes to the library with the user's settings. The record's own pixels
// are only read.
int CPicture::SaveWithCodec(LPCWSTR path, int codec)
{
    CWaitCursor wait;
    CCodecPlugin* plugin = SaveCodec(codec);
    if (!plugin || !plugin->CheckWriter())
        return 0;
    // Header and pixels are chosen by the same test, so that an original's header is never paired
    // with the shown bitmap's pixels.
    HGLOBAL header = m_hOriginalDib && m_pOriginalBits ? m_hOriginalDib : m_hDib;
    const BYTE* pixels = m_hOriginalDib && m_pOriginalBits ? m_pOriginalBits : m_pBits;
    // Declared at this level because header and pixels may point into them until WritePicture
    // returns.
    OwnedDib fromBitmap, expanded;
    if (!pixels) {
        if (!GetDibFromBitmap(m_hBitmap, &fromBitmap.header, &fromBitmap.pixels))
            return 0;
        header = fromBitmap.header;
        pixels = fromBitmap.pixels;
    }
    if (!header)
        return 0;
    const auto* source = static_cast<const BITMAPINFOHEADER*>(header);
    if (source->biCompression == BI_RLE8 || source->biCompression == BI_RLE4) {
        // The buffer's true size is known only for m_pBits; for other pixels the header's image
        // size has to serve as the limit.
        const DWORD held = pixels == m_pBits && m_dwBitsSize ? m_dwBitsSize : source->biSizeImage;
        if (DecodeRleDib(header, pixels, held, &expanded.header, &expanded.pixels)) {
            header = expanded.header;
            pixels = expanded.pixels;
        }
    }
    HGLOBAL cropped = nullptr;
    if (!::IsRectEmpty(&m_rcSelection)) {
        cropped = CropDib(header, pixels);
        if (!cropped)
            return 0;
    }
    // Without a selection the block is null. LockedDib then holds nothing, and the whole picture
    // is passed on.
    LockedDib region(cropped);
    const BITMAPINFOHEADER* h = region.h ? region.h : static_cast<const BITMAPINFOHEADER*>(header);
    const BYTE* bits = region.h ? region.Pixels() : pixels;
    if (!h || !bits)
        return 0;

    tagCodecWriteOptions options{};
    options.size = kCodecWriteOptionsSize;
    options.jpegQuality = ProfileNumber(L"JPEG", L"write quality", 80);
    options.jpegSmoothing = ProfileNumber(L"JPEG", L"write smoothing", 0);
    options.jpegDctMethod = ProfileNumber(L"JPEG", L"write dct method", 0);
    options.jpegProgressive = ProfileNumber(L"JPEG", L"create progressive", 0);
    CWinApp* app = AfxGetApp();
    const std::string comment =
        AnsiText(app ? app->GetProfileString(L"JPEG", L"write comment", L"File written by Kelto2008")
                     : CString(L"File written by Kelto2008"));
    // The options keep only the pointer, so the text has to live until WritePicture returns.
    options.jpegComment = comment.c_str();
    // The default setting 1 passes through the table and becomes tag 5.
    options.tiffCompression = TiffCompressionTag(ProfileNumber(L"TIFF", L"write Compression", 1));
    options.tiffPlanar = static_cast<uint16_t>(ProfileNumber(L"TIFF", L"write PlanarConfiguration", 0));
    options.tiffDateTime = ProfileNumber(L"TIFF", L"write DateTime", 0);
    options.pngCompression = ProfileNumber(L"PNG", L"compression level", 6);
    options.pngFilters = ProfileNumber(L"PNG", L"write filters", 0);
    options.pngInterlace = ProfileNumber(L"PNG", L"write interlace", 1);
    options.transparent = -1;
    options.secondColor = -1;
    const int transparent = static_cast<int>(m_crTransparent);
    if (codec == 1 && (transparent != -1 || m_nSecondColor != -1)) {
        // The larger size is stated only when a PNG has one of the two colours; otherwise the
        // structure goes out with the shorter size and both fields at -1.
        options.size = kCodecWriteOptionsWithColorsSize;
        options.transparent = transparent;
        options.secondColor = m_nSecondColor;
    }
    return plugin->WritePicture(m_hOwner, path, h, bits, &options);
}

// Brings the picture to 8-bit rows by one of three ways: deeper pixels are reduced, 8-bit rows
// pass as they are, and 1- and 4-bit rows are widened. Run-length data is decoded before that
// choice.
BOOL CPicture::SaveGif(HWND window, LPCWSTR path)
{
    HGLOBAL made = MakeSaveBlock(*this, 1);
    if (!made)
        return FALSE;
    LockedDib dib(made);
    if (!dib.h)
        return FALSE;
    const BOOL compress = ProfileNumber(L"GIF", L"LZW Compress", 1) ? TRUE : FALSE;
    const BOOL interlace = ProfileNumber(L"GIF", L"write interlace", 1) ? TRUE : FALSE;
    HGLOBAL header = dib.block;
    const BYTE* pixels = dib.Pixels();
    // Owns the decoded rows until the function returns, since header and pixels point into it from
    // here on.
    OwnedDib plain;
    if (dib.h->biCompression == BI_RLE8 || dib.h->biCompression == BI_RLE4) {
        if (!DecodeRleDib(header, pixels, static_cast<DWORD>(dib.Held()), &plain.header, &plain.pixels))
            return FALSE;
        header = plain.header;
        pixels = plain.pixels;
    }
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(header));
    const int bits = h->biBitCount, width = h->biWidth, rows = DibRows(h);
    ::GlobalUnlock(header);
    CGifEncoder encoder;
    if (bits > 8) {
        // 16 and 32 bits go to 24 first: the reduction reads 24-bit pixels.
        OwnedDib wide, reduced;
        if (bits != 24) {
            if (!ExpandDibTo24Bit(header, pixels, &wide.header, &wide.pixels))
                return FALSE;
            header = wide.header;
            pixels = wide.pixels;
        }
        // The reduced bitmap belongs to this block, so the GIF has to be written before the block
        // is left.
        if (!ReduceDibColors(8, header, pixels, &reduced.header, &reduced.pixels))
            return FALSE;
        return encoder.WriteGif(window, path, reduced.header, reduced.pixels, compress, interlace);
    }
    if (bits == 8)
        return encoder.WriteGif(window, path, header, pixels, compress, interlace);
    if (bits != 1 && bits != 4)
        return FALSE;
    // 1 and 4 bits widened to 8-bit rows; the header says so for the write only.
    const DWORD stride = DibStride(width, 8), sourceStride = DibStride(width, bits);
    std::vector<BYTE> wide(static_cast<size_t>(stride) * rows + 8, 0);
    for (int y = 0; y < rows; ++y) {
        const BYTE* from = pixels + static_cast<size_t>(y) * sourceStride;
        BYTE* to = wide.data() + static_cast<size_t>(y) * stride;
        // The leftmost pixel is in the highest bits. At 1 bit, pixel 10 is in byte 1 shifted down
        // by 5; at 4 bits, pixel 3 is the low half of byte 1 and pixel 2 its high half.
        for (int x = 0; x < width; ++x)
            to[x] = bits == 1 ? (from[x >> 3] >> (7 - (x & 7))) & 1 : (x & 1 ? from[x >> 1] & 0x0F : from[x >> 1] >> 4);
    }
    h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(header));
    const WORD oldBits = h->biBitCount;
    const DWORD oldColors = h->biClrUsed;
    // The colour count is taken while the old depth still stands. A 4-bit header with 0 here means
    // 16 colours, but once it says 8 bits the same 0 would mean 256, more than the table has.
    h->biClrUsed = static_cast<DWORD>(GetDibColorCount(h));
    h->biBitCount = 8;
    const BOOL written = encoder.WriteGif(window, path, header, wide.data(), compress, interlace);
    // Depth and colour count go back together, whether or not the write succeeded.
    h->biBitCount = oldBits;
    h->biClrUsed = oldColors;
    ::GlobalUnlock(header);
    return written;
}
