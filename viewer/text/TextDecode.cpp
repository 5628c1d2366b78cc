// The export that the host calls for each marked file of its list.
#include "MimeDecoder.h"
#include "UueDecoder.h"

extern "C" int WINAPI TextDecode(CWnd* parent, LPCWSTR path)
{
    if (!path)
        return 0;
    CUueDecoder begin;
    if (begin.DecodeBeginBlock(parent, path))
        return 1;
    CMimeDecoder walk(parent);
    walk.Decode(parent, path);
    return 0;
}
