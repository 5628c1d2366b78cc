#include "PictureFormats.h"

int DetectPictureFormat(LPCWSTR, BOOL)
{
    // No reader is built in yet: nothing is recognised.
    return -1;
}
