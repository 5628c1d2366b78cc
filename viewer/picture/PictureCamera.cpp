// Casio QV (CAM) and RICOH DC-1/DC-2 (J6I) files: the JPEG inside goes to a temporary file
// that the JPEG codec library decodes; both cameras' pixels are not square.
#include "CameraJpeg.h"
#include "Picture.h"
#include "PictureCamera.h"
#include "ReaderFileImage.h"

#include <vector>

namespace {

constexpr int kCameraJpegFormat = 6;

void ClearJ6iEdgeColumnsFixup(int width, int rows, int bits, BYTE* pixels)
{
    picture::ClearJ6iEdgeColumns(width, rows, bits, pixels);
}

// The record's in-memory block is out of the way while the codec reads the temporary file.
class CCameraBlockAside {
public:
    explicit CCameraBlockAside(CPicture& picture)
        : m_picture(picture), m_block(picture.m_hFileBlock), m_size(picture.m_dwFileBlockSize)
    {
        picture.m_hFileBlock = nullptr;
        picture.m_dwFileBlockSize = 0;
    }
    ~CCameraBlockAside()
    {
        m_picture.m_hFileBlock = m_block;
        m_picture.m_dwFileBlockSize = m_size;
    }
    CCameraBlockAside(const CCameraBlockAside&) = delete;
    CCameraBlockAside& operator=(const CCameraBlockAside&) = delete;

private:
    CPicture& m_picture;
    HGLOBAL m_block;
    DWORD m_size;
};

// The temporary JPEG through the codec library (with the block aside), then the camera's name
// and the display size that makes its pixels square.
BOOL DecodeCameraJpeg(CPicture& picture, LPCWSTR jpegPath, CodecPixelFixup fixup, LPCWSTR name, double heightFactor)
{
    if (!jpegPath)
        return FALSE;
    CCameraBlockAside aside(picture);
    if (!picture.LoadWithCodec(jpegPath, kCameraJpegFormat, fixup))
        return FALSE;
    picture.m_strFormatName = name;
    picture.m_nDisplayWidth = picture.m_nWidth;
    picture.m_nDisplayHeight = static_cast<int>(picture.m_nHeight * heightFactor + 0.5);
    return TRUE;
}

}  // namespace

CCam2Jpg::~CCam2Jpg()
{
    Remove();
}

LPCWSTR CCam2Jpg::Write(const uint8_t* bytes, size_t size)
{
    Remove();
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    if (!length || length > MAX_PATH || size > MAXDWORD)
        return nullptr;
    m_pszPath = new wchar_t[MAX_PATH]();
    if (!::GetTempFileNameW(folder, L"PXW", 0, m_pszPath)) {
        delete[] m_pszPath;
        m_pszPath = nullptr;
        return nullptr;
    }
    HANDLE file = ::CreateFileW(m_pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD written = 0;
    BOOL whole = FALSE;
    if (file != INVALID_HANDLE_VALUE) {
        whole = ::WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
        ::CloseHandle(file);
    }
    if (!whole) {
        Remove();
        return nullptr;
    }
    return m_pszPath;
}

void CCam2Jpg::Remove()
{
    if (m_pszPath) {
        ::DeleteFileW(m_pszPath);
        delete[] m_pszPath;
        m_pszPath = nullptr;
    }
}

BOOL CPicture::LoadCam(LPCWSTR path)
{
    std::vector<uint8_t> jpeg;
    {
        const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
        if (file.GetState() != CReaderFileImage::State::Ok ||
            picture::CamToJpeg(file.Bytes(), file.Size(), jpeg) != picture::CamStatus::Ok)
            return FALSE;
    }
    CCam2Jpg temp;
    return DecodeCameraJpeg(*this, temp.Write(jpeg.data(), jpeg.size()), nullptr, L"Casio QV Series.", 1.5);
}

BOOL CPicture::LoadJ6i(LPCWSTR path)
{
    CCam2Jpg temp;
    LPCWSTR jpegPath = nullptr;
    {
        const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
        if (file.GetState() != CReaderFileImage::State::Ok)
            return FALSE;
        const size_t offset = picture::FindJ6iJpeg(file.Bytes(), file.Size());
        if (!offset)
            return FALSE;
        jpegPath = temp.Write(file.Bytes() + offset, file.Size() - offset);
    }
    return DecodeCameraJpeg(*this, jpegPath, ClearJ6iEdgeColumnsFixup, L"RICOH DC-1/2", 1.2);
}
