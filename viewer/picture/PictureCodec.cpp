// Pictures decoded by a codec library, and the blocks that a library or a plug-in hands over
// made into the record's header block and pixel buffer.
#include "CodecPlugin.h"
#include "DecodedDib.h"
#include "DlgProgressMsg.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureLoad.h"
#include "ViewerPaths.h"

#include <algorithm>
#include <cstring>

namespace {

// Hands a picture file, or the record's in-memory block, to a codec library and takes over what
// comes back. LoadWithCodec fills a request, lets the library read, and passes the returned header
// and pixels to AdoptDecodedBlocks, which checks them and makes them the record's own. Bit-field
// pixels are then converted, the caller's fixup is applied and the display bitmap is made, in that
// order. A progress dialog is open during the work, so each exit after it opens goes through
// FinishProgress.
int CodecProfileInt(LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(L"JPEG", name, fallback)) : fallback;
}

}  // namespace

// The first conversion measures: with -1 as input length the count includes the terminator, so a
// length of 1 would be an empty text.
CString AnsiPictureText(const char* text)
{
    if (!text || !*text)
        return CString();
    const int length = ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    CString out;
    if (length > 1) {
        ::MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.GetBuffer(length), length);
        out.ReleaseBuffer();
    }
    return out;
}

// On TRUE the record owns the header block itself; on FALSE it still belongs to the caller, who
// must free it. The pixels are copied, so their block stays the caller's either way.
BOOL CPicture::AdoptDecodedBlocks(HGLOBAL header, const void* pixels, SIZE_T pixelBytes)
{
    auto* h = static_cast<BITMAPINFOHEADER*>(header);
    picture::DecodedDibNeed need;
    if (!h || !picture::CheckDecodedDib(reinterpret_cast<const uint8_t*>(h), ::GlobalSize(header), need) || !pixels)
        return FALSE;
    if (need.dropTable)
        h->biClrUsed = 0;
    // Rows the block does not hold stay black; the spare bytes serve the readers of whole words.
    const size_t held = std::min<size_t>(pixelBytes, need.pixelBytes);
    BYTE* bits = NewZeroedPixels(static_cast<size_t>(need.pixelBytes) + 4);
    if (!bits)
        return FALSE;
    // Copied by the memory primitive in pieces its count can name.
    for (size_t done = 0; done < held;) {
        // 1 GiB fits the int32_t count: 1.5 GiB goes as one piece of 1 GiB and one of 0.5 GiB. A
        // piece the primitive refuses is copied by memcpy.
        const size_t piece = std::min<size_t>(held - done, size_t(1) << 30);
        if (CopyBytes8u(static_cast<const uint8_t*>(pixels) + done, bits + done, static_cast<int32_t>(piece)) != SimdOk)
            std::memcpy(bits + done, static_cast<const BYTE*>(pixels) + done, piece);
        done += piece;
    }
    h->biSizeImage = static_cast<DWORD>(need.pixelBytes);
    // The old pointers are overwritten without being freed, so the record must not own blocks when
    // it gets here.
    m_hDib = header;
    m_pBits = bits;
    m_dwBitsSize = static_cast<DWORD>(need.pixelBytes);
    m_nWidth = h->biWidth;
    m_nHeight = h->biHeight;
    m_nDisplayWidth = m_nDisplayHeight = 0;
    return TRUE;
}

void CPicture::FinishProgress()
{
    // The cancel flag is read before Finish, while the dialog is still in use. Clearing the
    // pointer afterwards makes a second call harmless.
    if (m_pProgress && m_pProgress->m_bCancel)
        m_bFailureTold = 1;
    if (m_pProgress)
        m_pProgress->Finish();
    m_pProgress = nullptr;
}

BOOL CPicture::LoadWithCodec(LPCWSTR path, int id, CodecPixelFixup fixup)
{
    CCodecPlugin& codec = CodecPluginForFormat(id);
    if (!codec.Load())
        return FALSE;
    PvxReadRequest request{};
    request.size = kPvxReadRequestSize;
    request.parent = m_hOwner;
    request.smoothing = CodecProfileInt(L"read smoothing", 1);
    request.dctMethod = CodecProfileInt(L"read dct method", 0);
    request.useSse = CodecProfileInt(L"read use sse", 0);
    // -1 means "not set by the library"; both values are compared with it after the read.
    request.transparent = -1;
    request.secondColor = -1;
    m_pProgress = OpenProgressDialog(m_hOwner);
    if (m_pProgress) {
        request.progress = CodecProgressCallback;
        request.progressData = reinterpret_cast<LONG_PTR>(m_pProgress);
    }
    CWaitCursor wait;
    wchar_t shortPath[MAX_PATH] = {};
    // A library reads a block from a temporary file of its own; only a path on disk needs
    // its short form.
    if (!m_hFileBlock && path && wcslen(path) >= MAX_PATH) {
        if (!GetShortPathNameLong(path, shortPath, MAX_PATH)) {
            FinishProgress();
            return FALSE;
        }
        path = shortPath;
    }
    m_hDib = nullptr;
    m_pBits = nullptr;
    // A non-zero result is a failure. With CCameraBlockAside in force the block is null here, so
    // the temporary file's path is what the library gets.
    if (codec.ReadPicture(path, &request, m_hFileBlock, m_dwFileBlockSize) != 0) {
        FinishProgress();
        return FALSE;
    }
    m_strFormatName = AnsiPictureText(request.formatName);
    BOOL adopted = FALSE;
    // Without pixels nothing is adopted, and a header returned alone is freed below.
    if (request.pixels) {
        const SIZE_T size = ::GlobalSize(request.pixels);
        const void* pixels = ::GlobalLock(request.pixels);
        adopted = AdoptDecodedBlocks(request.header, pixels, pixels ? size : 0);
        if (pixels)
            ::GlobalUnlock(request.pixels);
        ::GlobalFree(request.pixels);
    }
    if (!adopted) {
        // Blocks that do not describe a picture are the library's fault: nothing is shown.
        if (request.header)
            ::GlobalFree(request.header);
        FinishProgress();
        m_nLoadResult = 0;
        return FALSE;
    }
    if (m_strFormatName.IsEmpty())
        m_strFormatName = L"JPEG";
    auto* h = static_cast<BITMAPINFOHEADER*>(m_hDib);
    if (id == 9 || id == 10 || id == 15) {
        if (request.transparent != -1)
            m_crTransparent = static_cast<COLORREF>(request.transparent);
        if (request.secondColor != -1)
            m_nSecondColor = request.secondColor;
    }
    // If the conversion yields nothing, the original pixels stay in place.
    if (h->biCompression == BI_BITFIELDS) {
        BYTE* converted = nullptr;
        const DWORD size = ConvertBitfieldsTo24Bit(m_hDib, m_pBits, m_dwBitsSize, &converted);
        if (converted) {
            delete[] m_pBits;
            m_pBits = converted;
            m_dwBitsSize = size;
        }
    }
    // The fixup changes the pixels in place, so it must come after the conversion that may replace
    // the buffer and before the display bitmap is made.
    if (fixup)
        fixup(h->biWidth, DibRows(h), h->biBitCount, m_pBits);
    CreateDisplayBitmap();
    FinishProgress();
    return m_nLoadResult;
}
