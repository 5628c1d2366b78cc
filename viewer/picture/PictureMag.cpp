// MAG pictures through the portable decoder.
#include "MagDecode.h"
#include "Picture.h"
#include "ReaderFileImage.h"

// Returns 0 on success, 103 when the file cannot be opened and 104 when it fails otherwise; beyond
// that the decoder's code, or kMagNoMemory when the record cannot take over the decoded picture.
int CPicture::DecodeMag(LPCWSTR path)
{
    const CReaderFileImage file(path, m_hFileBlock, m_dwFileBlockSize);
    if (file.GetState() == CReaderFileImage::State::CannotOpen)
        return 103;
    if (file.GetState() != CReaderFileImage::State::Ok)
        return 104;
    picture::ReaderPicture decoded;
    const int code = picture::DecodeMag(file.Bytes(), file.Size(), decoded);
    if (code != picture::kMagOk)
        return code;
    return AdoptReaderPicture(decoded, 0) ? 0 : picture::kMagNoMemory;
}

BOOL CPicture::LoadMag(LPCWSTR path, int* code)
{
    CWaitCursor wait;
    return ShowCodedDecode(DecodeMag(path), code);
}
