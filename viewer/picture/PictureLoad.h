// Progress of long decodes as codec libraries and Susie plug-ins report it.
#pragma once
#include "Framework.h"

// The progress function handed to codec libraries and plug-ins: nonzero asks them to stop.
// The user data is the progress dialog.
int WINAPI CodecProgressCallback(int done, int total, LONG_PTR dialog);
// For a plug-in when no progress is shown.
int WINAPI NoProgressCallback(int done, int total, LONG_PTR dialog);
