// Photo CD packs at the size the "PCD" settings choose, turned upright when the pack says
// it was scanned on its side.
#include "PcdDecode.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureRotate.h"
#include "ReaderFileImage.h"

namespace {

// Without an application object the fallback stands in for the setting.
int PcdProfileInt(LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(L"PCD", name, fallback)) : fallback;
}

}  // namespace

BOOL CPicture::LoadPcd(LPCWSTR path)
{
    CWaitCursor wait;
    picture::ReaderPicture decoded;
    picture::PcdResult result;
    {
        // The scope gives up the file image once decoding is over, so its bytes are not held while
        // the picture is copied and turned.
        const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
        if (file.GetState() != CReaderFileImage::State::Ok ||
            picture::DecodePcd(file.Bytes(), file.Size(), PcdProfileInt(L"Image Size", 2), decoded, result) !=
                picture::PcdStatus::Ok)
            return FALSE;
    }
    if (!AdoptReaderPicture(decoded, 1))
        return FALSE;
    // Only rotations 1 and 3 are turned, in opposite directions; other values leave the picture as
    // decoded.
    if ((result.rotation == 1 || result.rotation == 3) && PcdProfileInt(L"Auto Rotate", 1)) {
        HGLOBAL turnedHeader = nullptr;
        BYTE* turned = nullptr;
        // The old header and pixels are freed only after a successful turn. If it fails, the
        // picture is shown unturned.
        if (RotateDib90(result.rotation == 1, m_hDib, m_pBits, &turnedHeader, &turned)) {
            ::GlobalFree(m_hDib);
            delete[] m_pBits;
            m_hDib = turnedHeader;
            m_pBits = turned;
            const auto* h = static_cast<const BITMAPINFOHEADER*>(m_hDib);
            // Sizes are taken from the new header, as a turn swaps them: 768 by 512 becomes 512 by
            // 768. The added 1 matches the extra given to AdoptReaderPicture.
            m_nWidth = h->biWidth;
            m_nHeight = DibRows(h);
            m_dwBitsSize = h->biSizeImage + 1;
        }
    }
    CreateDisplayBitmap();
    return m_nLoadResult;
}
