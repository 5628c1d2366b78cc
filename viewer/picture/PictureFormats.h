// Which reader, codec library or Susie plug-in knows a picture file.
#pragma once
#include "Framework.h"

// The format id of the file, or -1 when nothing recognises it; with byExtension the
// extension table is asked first.
int DetectPictureFormat(LPCWSTR path, BOOL byExtension);
