// The viewer's own reader of LHA archives (read-only): the listing the text viewer shows,
// the decodable members the picture side looks for, one member decoded into memory. Each
// use takes a reader of its own for one call.
#pragma once
#include "Framework.h"
#include "LhaListing.h"
// By its path: the codec tests have a header of the same name.
#include "../../lha/library/LhaWin32CodePages.h"

class CLhaReader {
public:
    CLhaReader();
    ~CLhaReader();
    CLhaReader(const CLhaReader&) = delete;
    CLhaReader& operator=(const CLhaReader&) = delete;

    // Nonzero when the archive was opened (even when it lists nothing).
    BOOL ListMembers(LPCWSTR path, CStringArray& names, CArray<ULONGLONG, ULONGLONG>& offsets);
    // The member's bytes in a moveable global block the caller frees, or NULL. result: the
    // original size; 1 cancelled, 3 a bad table or a failed header, 0 not found or no memory.
    HGLOBAL ExtractMember(CWnd* progress, LPCWSTR path, LPCWSTR member, ULONGLONG headerOffset, DWORD* result);
    // 1 after a listing (text from AlignedMalloc32, zero-terminated), 0 when the open failed.
    int MakeListing(LPCWSTR path, char** text, DWORD* length);

private:
    // 0, 0x8018 (cannot open, with the system's message) or 0x801B (no header).
    DWORD Open(LPCWSTR path);
    void Close();

    CString m_strPath;
    CFile m_file;
    BOOL m_bOpen = FALSE;
    // Header names through the system's code pages, as the LHA library converts them.
    CLhaWin32CodePages m_codePages;
    // The listing's names are the text viewer's, whose bytes are code page 932 whatever the
    // system's ANSI code page.
    struct ListingCodePages : CLhaWin32CodePages {
        uint32_t AnsiCodePage() const override { return 932; }
    };
    ListingCodePages m_listingCodePages;
};

// The time value as local time in the format (wcsftime), as text of code page 932; empty
// when the time has no local form.
void FormatTimeA(CStringA& out, __time64_t time, LPCWSTR format);

namespace lhaview {

struct tagLhaDecodeParams {
    DWORD nOriginalSize;
    DWORD nPackedSize;
    int nDictBits;
    int nMethod;
};

// Decodes one member from the archive file, positioned at its data, into a moveable
// global block; the caption of the progress window's frame shows "解凍中..nn%" and the
// user's keys and clicks cancel. After a NULL, m_nFailure tells why (0 no memory,
// 1 cancelled, 3 a bad table).
class CLhaDecoder {
public:
    HGLOBAL Decode(CWnd* progress, CFile& file, const tagLhaDecodeParams& params);
    int m_nFailure = 0;
};

}  // namespace lhaview
