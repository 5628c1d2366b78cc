// The begin-block path of attachment decoding: a "begin " or "begin-base64 " block at the
// start of the file (or of one of its 64-byte blocks) decoded into a file the user chooses.
#pragma once
#include "Framework.h"

class CUueDecoder {
public:
    // True when a block was found and its target created and written.
    bool DecodeBeginBlock(CWnd* parent, LPCWSTR path);
};

// The export: the begin-block path, else the MIME walk; 1 when the begin-block path wrote
// a file.
extern "C" int WINAPI TextDecode(CWnd* parent, LPCWSTR path);
