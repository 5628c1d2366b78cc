// Sizes and numbers as the viewers show them: a ',' before every third digit from the
// right, bytes, KB or MB by the size; and bounded formatting into fixed buffers.
#pragma once
#include "Framework.h"

// "1,048,576".
CString GroupDigits(ULONGLONG value);
// The size text, for example "195KB (200,000 バイト)", cut to the buffer.
void FormatByteSize(ULONGLONG size, LPWSTR out, int outChars);
// Cuts the path in place to its folder ("C:\dir\file" to "C:\dir", "C:\file" to "C:\")
// and returns it; a path without a separator stays as it is.
LPWSTR TruncateToFolder(LPWSTR path);

// Formatting into a buffer of the named number of characters; a longer text is cut.
int FormatText8(LPWSTR buffer, LPCWSTR format, ...);
int FormatText20(LPWSTR buffer, LPCWSTR format, ...);
int FormatText32(LPWSTR buffer, LPCWSTR format, ...);
int FormatText64(LPWSTR buffer, LPCWSTR format, ...);
int FormatText520(LPWSTR buffer, LPCWSTR format, ...);
