// The library's attachment decoder for the viewer's decode command: the begin-block decoder
// first, then the MIME walk with its message when nothing was saved.
#include "OutView.h"

#include "MimeDecoder.h"
#include "UueDecoder.h"

BOOL DecodeAttachmentsInFile(HWND owner, LPCWSTR path)
{
    CWnd* parent = owner ? CWnd::FromHandle(owner) : nullptr;
    CUueDecoder begin;
    if (begin.DecodeBeginBlock(parent, path))
        return TRUE;
    CMimeDecoder walk(parent);
    walk.Decode(parent, path);
    return TRUE;
}
