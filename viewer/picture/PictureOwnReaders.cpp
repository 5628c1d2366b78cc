// What the own readers of MAG, TIFF, PNM, SUN raster and X window dumps share: the file
// image and the hand-over of the decoded blocks to the record.
#include "DlgProgressMsg.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "ReaderFileImage.h"
#include "ReaderPicture.h"

#include <algorithm>
#include <cstring>
#include <new>

// Takes a picture from raw file bytes to a displayable record. The bytes come from a memory block
// if there is one, otherwise from the path, and a decode function turns them into a ReaderPicture.
// AdoptReaderPicture copies its header and pixels into the CPicture, after which the display
// bitmap is built. The file image must outlive the decode, which reads its bytes in place, and the
// progress object ties the dialog to the time the decode takes.
CReaderFileImage::CReaderFileImage(LPCWSTR path, HGLOBAL block, DWORD blockSize)
{
    if (block) {
        const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(block));
        if (!bytes)
            return;
        m_block = block;
        m_bytes = bytes;
        m_size = std::min<SIZE_T>(blockSize, ::GlobalSize(block));
        m_state = m_size ? State::Ok : State::CannotRead;
        if (!m_size)
            m_bytes = nullptr;
        return;
    }
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    m_state = State::CannotRead;
    LARGE_INTEGER length{};
    if (::GetFileSizeEx(file, &length) && length.QuadPart > 0 && length.QuadPart < 0x7FFFFFF0) {
        const auto size = static_cast<DWORD>(length.QuadPart);
        m_buffer = new (std::nothrow) uint8_t[size];
        DWORD read = 0;
        if (m_buffer && ::ReadFile(file, m_buffer, size, &read, nullptr) && read == size) {
            m_bytes = m_buffer;
            m_size = size;
            m_state = State::Ok;
        }
    }
    ::CloseHandle(file);
}

CReaderFileImage::~CReaderFileImage()
{
    // A block is only unlocked, since it was handed in; the buffer is the object's own and is
    // freed.
    if (m_block)
        ::GlobalUnlock(m_block);
    delete[] m_buffer;
}

// Both allocations are made before a member changes, so a failure leaves the record as it was. The
// header is fixed memory, which lets the handle be used directly as a pointer. The pixels come
// from new[] and must be released with delete[].
BOOL CPicture::AdoptReaderPicture(picture::ReaderPicture& decoded, DWORD bitsSizeExtra)
{
    HGLOBAL header = ::GlobalAlloc(GPTR, decoded.header.size());
    if (!header)
        return FALSE;
    std::memcpy(header, decoded.header.data(), decoded.header.size());
    BYTE* bits = new (std::nothrow) BYTE[decoded.pixels.size()];
    if (!bits) {
        ::GlobalFree(header);
        return FALSE;
    }
    std::memcpy(bits, decoded.pixels.data(), decoded.pixels.size());
    m_hDib = header;
    m_pBits = bits;
    // The extra is added to the recorded size: an image of 30000 bytes with an extra of 1 is
    // recorded as 30001.
    m_dwBitsSize = static_cast<DWORD>(decoded.imageSize) + bitsSizeExtra;
    m_nWidth = decoded.width;
    m_nHeight = decoded.height;
    m_nDisplayWidth = m_nDisplayHeight = 0;
    m_strFormatName = CString(decoded.formatName.c_str());
    decoded.Release();
    return TRUE;
}

CReaderProgress::CReaderProgress(CPicture& picture) : m_picture(picture)
{
    m_picture.m_pProgress = m_picture.OpenProgressDialog(m_picture.m_hOwner);
}

CReaderProgress::~CReaderProgress()
{
    // The cancel flag is read while the dialog is still there, before Finish. A cancelled decode
    // is marked as already told.
    if (m_picture.m_pProgress && m_picture.m_pProgress->m_bCancel)
        m_picture.m_bFailureTold = 1;
    if (m_picture.m_pProgress)
        m_picture.m_pProgress->Finish();
    m_picture.m_pProgress = nullptr;
}

void CReaderProgress::Step(int total, int done)
{
    // The dialog may be missing, and a total of 0 or less is not passed on.
    if (m_picture.m_pProgress && total > 0)
        m_picture.m_pProgress->SetProgress(total, done);
}

bool CReaderProgress::Continue()
{
    return m_picture.PumpMessages() != 0;
}

BOOL CPicture::LoadThroughReader(LPCWSTR path, ReaderDecode decode, bool withProgress, DWORD bitsSizeExtra)
{
    CWaitCursor wait;
    const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
    if (file.GetState() != CReaderFileImage::State::Ok)
        return FALSE;
    picture::ReaderPicture decoded;
    bool ok = false;
    // The inner scope ends the progress dialog before the picture is adopted and displayed,
    // whether or not the decode succeeded. Without progress the decode function gets a null
    // pointer and must cope with it.
    if (withProgress) {
        CReaderProgress progress(*this);
        ok = decode(file.Bytes(), file.Size(), decoded, &progress);
    } else {
        ok = decode(file.Bytes(), file.Size(), decoded, nullptr);
    }
    if (!ok || !AdoptReaderPicture(decoded, bitsSizeExtra))
        return FALSE;
    CreateDisplayBitmap();
    return m_nLoadResult;
}

BOOL CPicture::ShowCodedDecode(int result, int* code)
{
    // The code is handed back on failure too, and a caller that does not want it may pass null.
    // Only a result of 0 goes on to the display bitmap.
    if (code)
        *code = result;
    if (result != 0)
        return FALSE;
    CreateDisplayBitmap();
    return m_nLoadResult;
}
