/*
 * Hands a non-null path on as UTF-8; a null one gives false.
 */
#include "UueDecoder.h"

#include "MimeDecoder.h"

bool CUueDecoder::DecodeBeginBlock(CWnd* parent, LPCWSTR path)
{
    if (!path)
        return false;
    CTextDecodeHost host(parent);
    return textdecode::DecodeBeginBlock(host, CTextDecodeHost::Utf8(path));
}
