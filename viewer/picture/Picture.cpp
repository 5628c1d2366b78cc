#include "Picture.h"

#include "PictureFormats.h"

BOOL CPicture::ExtractToDib(LPCWSTR path, HBITMAP*, HPALETTE*, SIZE*, int)
{
    if (!path || DetectPictureFormat(path, TRUE) < 0)
        return FALSE;
    // No reader decodes a known format yet.
    return FALSE;
}
