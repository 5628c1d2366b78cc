// TIFF files that the codec library is not there for, through the portable decoder.
#include "Picture.h"
#include "ReaderFileImage.h"
#include "TiffDecode.h"

int CPicture::DecodeTiff(LPCWSTR path)
{
    const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
    if (file.GetState() != CReaderFileImage::State::Ok)
        return picture::kTiffRefused;
    picture::ReaderPicture decoded;
    const int code = picture::DecodeTiff(file.Bytes(), file.Size(), decoded);
    if (code != picture::kTiffOk)
        return code;
    return AdoptReaderPicture(decoded, 0) ? picture::kTiffOk : picture::kTiffRefused;
}

BOOL CPicture::LoadTiff(LPCWSTR path, int* code)
{
    CWaitCursor wait;
    return ShowCodedDecode(DecodeTiff(path), code);
}
