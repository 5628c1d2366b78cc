// X bitmaps and pixmaps, read line by line.
#include "BufferedTextFile.h"
#include "Picture.h"
#include "ReaderFileImage.h"
#include "XBitmapDecode.h"

namespace {

enum class XPictureKind { Bitmap, Pixmap };

// Progress reaches the pixmap decoder alone; for Bitmap the argument is dropped, so LoadXbm can
// pass null.
picture::XStatus DecodeXPicture(XPictureKind kind, picture::TextLineReader& text, picture::ReaderPicture& out,
                                picture::PixelProgress* progress)
{
    return kind == XPictureKind::Bitmap ? picture::DecodeXbm(text, out) : picture::DecodeXpm(text, out, progress);
}

// The file at the path through its buffered reader, or the record's block in place.
bool ReadXPicture(XPictureKind kind, LPCWSTR path, HGLOBAL block, DWORD blockSize, picture::ReaderPicture& out,
                  picture::PixelProgress* progress)
{
    // A block takes precedence over the file at the path. The image is declared before the text
    // reader over its bytes and so outlives it.
    if (block) {
        const CReaderFileImage file(path, block, blockSize);
        if (file.GetState() != CReaderFileImage::State::Ok)
            return false;
        picture::MemoryTextReader text(file.Bytes(), file.Size());
        return DecodeXPicture(kind, text, out, progress) == picture::XStatus::Ok;
    }
    CBufferedTextFile text;
    return text.Open(path) && DecodeXPicture(kind, text, out, progress) == picture::XStatus::Ok;
}

}  // namespace

BOOL CPicture::LoadXbm(LPCWSTR path)
{
    picture::ReaderPicture decoded;
    // The || reaches AdoptReaderPicture only after a decode that returned Ok, so a partly filled
    // picture is not adopted.
    if (!ReadXPicture(XPictureKind::Bitmap, path, m_hFileBlock, m_dwFileBlockSize, decoded, nullptr) ||
        !AdoptReaderPicture(decoded, 0))
        return FALSE;
    CreateDisplayBitmap();
    return m_nLoadResult;
}

BOOL CPicture::LoadXpm(LPCWSTR path)
{
    CWaitCursor wait;
    picture::ReaderPicture decoded;
    bool read = false;
    {
        // The inner scope destroys the progress object before the picture is adopted and the
        // display bitmap made, whether the read succeeded or not; the result is declared outside
        // to survive it.
        CReaderProgress progress(*this);
        read = ReadXPicture(XPictureKind::Pixmap, path, m_hFileBlock, m_dwFileBlockSize, decoded, &progress);
    }
    if (!read || !AdoptReaderPicture(decoded, 4))
        return FALSE;
    CreateDisplayBitmap();
    return m_nLoadResult;
}
