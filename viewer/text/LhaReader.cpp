// The viewer's LHA reader on the system: the archive through the framework's file, names
// through the system's code pages, the decoding progress in the frame's caption.
#include "LhaReader.h"

#include "AlignedMemory.h"
#include "LhaResult.h"

#include <ctime>

// Converts in two steps, through UTF-16 text and then code page 932. The wide buffer holds at most
// 127 characters and the terminator, and 932 needs at most two bytes for each, so 256 bytes hold
// whatever the first step produced.
void FormatTimeA(CStringA& out, __time64_t time, LPCWSTR format)
{
    // Emptied first, so that the early returns below leave an empty text and not the caller's old
    // one.
    out.Empty();
    std::tm local {};
    if (_localtime64_s(&local, &time) != 0)
        return;
    wchar_t text[128];
    if (!wcsftime(text, 128, format, &local))
        return;
    char ansi[256];
    // The length -1 has the terminator converted too, so the assignment below copies a terminated
    // string.
    const int n = ::WideCharToMultiByte(932, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
    if (n > 0)
        out = ansi;
}

namespace {

// The archive file as the codec's random source. A file error becomes the codec's read
// failure: it ends a walk with what was read so far, and a decoding goes on with zero bits.
class LhaReaderFileSource : public LhaRandomSource {
public:
    explicit LhaReaderFileSource(CFile& file) : m_file(file) {}
    // Loops until count bytes have arrived or the file gives 0, so a short result means the end of
    // the file and not a partial read.
    std::size_t Read(void* buffer, std::size_t count) override
    {
        try {
            std::size_t got = 0;
            while (got < count) {
                // CFile::Read counts in 32 bits, so larger requests go in steps of 0x10000000
                // bytes (256 MiB).
                const UINT want = static_cast<UINT>(std::min<std::size_t>(count - got, 0x10000000));
                const UINT n = m_file.Read(static_cast<uint8_t*>(buffer) + got, want);
                if (n == 0)
                    break;
                got += n;
            }
            return got;
        } catch (CException* e) {
            // The framework throws its exceptions by pointer and the catcher owns them, so this
            // one is deleted before the codec's own exception takes its place.
            e->Delete();
            throw LhaError(LhaResult::kReadError);
        }
    }
    void Seek(uint64_t position) override
    {
        try {
            m_file.Seek(static_cast<LONGLONG>(position), CFile::begin);
        } catch (CException* e) {
            e->Delete();
            throw LhaError(LhaResult::kReadError);
        }
    }
    uint64_t Position() override { return m_file.GetPosition(); }
    uint64_t Size() override { return m_file.GetLength(); }

private:
    CFile& m_file;
};

class LhaReaderClock : public lhalisting::ListingClock {
public:
    std::string FormatLocal(int64_t time) const override
    {
        CStringA text;
        FormatTimeA(text, time, L"%Y-%m-%d %H:%M:%S");
        return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    }
};

}  // namespace

CLhaReader::CLhaReader() = default;

CLhaReader::~CLhaReader()
{
    Close();
}

void CLhaReader::Close()
{
    // Abort closes the handle without throwing, which lets the destructor come through here; the
    // flag makes a second Close harmless.
    if (m_bOpen)
        m_file.Abort();
    m_bOpen = FALSE;
}

// Leaves the file open on success, and the calling method closes it. On failure the user has
// already seen the system's message when there was an error code, so callers just return.
DWORD CLhaReader::Open(LPCWSTR path)
{
    CFileException error;
    if (!m_file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareExclusive, &error)) {
        if (error.m_lOsError) {
            // FormatMessageW allocates the text itself and stores its address here, hence the cast
            // of a pointer to a pointer and the LocalFree.
            LPWSTR text = nullptr;
            if (::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(error.m_lOsError), LANG_USER_DEFAULT,
                                 reinterpret_cast<LPWSTR>(&text), 0, nullptr) &&
                text) {
                AfxMessageBox(text, MB_ICONERROR);
            }
            if (text)
                ::LocalFree(text);
        }
        return lhalisting::kOpenFailed;
    }
    m_strPath = path;
    m_bOpen = TRUE;
    return 0;
}

BOOL CLhaReader::ListMembers(LPCWSTR path, CStringArray& names, CArray<ULONGLONG, ULONGLONG>& offsets)
{
    if (Open(path) != 0)
        return FALSE;
    LhaReaderFileSource source(m_file);
    std::vector<std::wstring> found;
    std::vector<uint64_t> at;
    bool opened = false;
    try {
        opened = lhalisting::ListMembers(source, m_codePages, found, at);
    } catch (const LhaError&) {
        // A read error in the middle of the walk keeps the members found before it; without any,
        // the archive counts as not opened.
        opened = !found.empty();
    }
    Close();
    // Both arrays grow in step, so a name and its offset share an index. The caller's arrays are
    // appended to, not cleared.
    for (std::size_t i = 0; i < found.size(); ++i) {
        names.Add(CString(found[i].c_str()));
        offsets.Add(at[i]);
    }
    return opened ? TRUE : FALSE;
}

// A return of 1 alone does not promise a text: with no entries, a listing too large or no memory,
// *text and *length stay as they were, so the caller sets them beforehand.
int CLhaReader::MakeListing(LPCWSTR path, char** text, DWORD* length)
{
    CWaitCursor wait;
    if (Open(path) != 0)
        return 0;
    LhaReaderFileSource source(m_file);
    std::vector<tagLhaListEntry> entries;
    bool opened = false;
    try {
        opened = lhalisting::CollectEntries(source, m_listingCodePages, entries);
    } catch (const LhaError&) {
        opened = !entries.empty();
    }
    CFileStatus status;
    // Taken before Close, since the status is asked of the open file; 0 stands in when it cannot
    // be had.
    const int64_t archiveTime = m_file.GetStatus(status) ? status.m_mtime.GetTime() : 0;
    Close();
    if (!opened)
        return 0;
    if (entries.empty())
        return 1;
    // Sized in 64 bits; a listing past what one text buffer can hold is not made.
    const uint64_t capacity = lhalisting::ListingCapacity(entries);
    // Rounding down to 4 and adding 4 leaves 1 to 4 bytes beyond the capacity: 385 gives 388, 384
    // gives 388 too. The zero fill below thereby terminates even a listing that uses the full
    // capacity.
    const uint64_t bytes = (capacity & ~uint64_t{3}) + 4;
    if (bytes > 0x7FFFFFFF)
        return 1;
    const std::string listing = lhalisting::FormatListing(entries, archiveTime, LhaReaderClock(), m_listingCodePages);
    auto* buffer = static_cast<char*>(AlignedMalloc32(static_cast<int32_t>(bytes)));
    if (!buffer)
        return 1;
    memset(buffer, 0, static_cast<size_t>(bytes));
    memcpy(buffer, listing.data(), std::min<std::size_t>(listing.size(), static_cast<std::size_t>(capacity)));
    *text = buffer;
    *length = static_cast<DWORD>(std::min<std::size_t>(listing.size(), static_cast<std::size_t>(capacity)));
    return 1;
}

// Walks the headers again to find the member by name; the offset from ListMembers is not used. The
// returned block tells how to read *result, as a small size and a failure code can be the same
// number.
HGLOBAL CLhaReader::ExtractMember(CWnd* progress, LPCWSTR path, LPCWSTR member, ULONGLONG /*headerOffset*/,
                                  DWORD* result)
{
    DWORD dummy = 0;
    if (!result)
        result = &dummy;
    *result = 0;
    if (Open(path) != 0)
        return nullptr;
    CWaitCursor wait;
    LhaReaderFileSource source(m_file);
    lhalisting::MemberLookup lookup;
    HGLOBAL block = nullptr;
    try {
        if (lhalisting::FindMember(source, m_codePages, member ? member : L"", lookup) == 0 && lookup.bFound &&
            lookup.pMethod) {
            // The source wraps the same m_file that Decode receives, so this seek sets the
            // position from which Decode starts.
            source.Seek(lookup.nDataPos);
            lhaview::tagLhaDecodeParams params;
            params.nOriginalSize = static_cast<DWORD>(lookup.nOriginalSize);
            params.nPackedSize = static_cast<DWORD>(std::min<uint64_t>(lookup.nPackedSize, 0xFFFFFFFFu));
            params.nDictBits = lookup.pMethod->nDictBits;
            params.nMethod = lookup.pMethod->nCode;
            lhaview::CLhaDecoder decoder;
            block = decoder.Decode(progress, m_file, params);
            *result = block ? params.nOriginalSize : static_cast<DWORD>(decoder.m_nFailure);
        }
    } catch (const LhaError&) {
        lookup.nStatus = LhaResult::kReadError;
    }
    if (lookup.nStatus != 0)
        *result = 3;
    Close();
    return block;
}

namespace lhaview {

namespace {

// The progress points: the percentage in the caption, then the thread's waiting input.
// Up and Down are dropped, any other key press or a button press cancels.
class CaptionProgress : public LhaProgress {
public:
    CaptionProgress(HWND caption, DWORD original) : m_hCaption(caption), m_nOriginal(original) {}
    // Only shows progress and lets the decoding run on; cancelling comes from TakeInput.
    bool Continue(uint64_t bytesDone) override
    {
        if (m_hCaption) {
            // Multiplied in 64 bits before dividing: 512 of 2048 bytes give 25. An original size
            // of 0 shows 0.
            const uint64_t percent = m_nOriginal ? bytesDone * 100 / m_nOriginal : 0;
            wchar_t text[64];
            swprintf_s(text, L"\u89E3\u51CD\u4E2D..%3d%%", static_cast<int>(percent > 100 ? 100 : percent));
            ::SetWindowTextW(m_hCaption, text);
        }
        return true;
    }
    bool TakeInput() override
    {
        MSG msg;
        // Takes messages for all windows of this thread, so they keep painting during a long
        // decoding. Dispatching also runs their handlers in the middle of the decoding.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Posted again because this loop has removed it, and the application's own message
            // loop must still see it to end.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            if (msg.message == WM_KEYDOWN) {
                if (msg.wParam == VK_UP || msg.wParam == VK_DOWN)
                    continue;
                return false;
            }
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
                return false;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        return true;
    }

private:
    HWND m_hCaption;
    DWORD m_nOriginal;
};

}  // namespace

HGLOBAL CLhaDecoder::Decode(CWnd* progress, CFile& file, const tagLhaDecodeParams& params)
{
    // Set before the first allocation, so that both early returns report no memory.
    m_nFailure = lhalisting::kDecodeNoMemory;
    // For 10 original bytes the block has 12, for 8 also 12: at least one zero byte follows the
    // data.
    const uint64_t size = lhalisting::DecodeBlockSize(params.nOriginalSize);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    if (!block)
        return nullptr;
    HWND caption = nullptr;
    if (progress && progress->GetSafeHwnd()) {
        CWnd* frame = progress->GetParentFrame();
        // The frame's caption is preferred; a window without a frame shows the progress in its
        // own.
        caption = frame && frame->GetSafeHwnd() ? frame->GetSafeHwnd() : progress->GetSafeHwnd();
    }
    wchar_t saved[512] = {};
    if (caption)
        ::GetWindowTextW(caption, saved, 512);
    auto* dest = static_cast<uint8_t*>(::GlobalLock(block));
    if (!dest) {
        ::GlobalFree(block);
        return nullptr;
    }
    tagLhaMethod method = {};
    method.nDictBits = params.nDictBits;
    method.nCode = params.nMethod;
    LhaReaderFileSource source(file);
    CaptionProgress points(caption, params.nOriginalSize);
    int failure = 0;
    // The data position is wherever the caller left the file. Only the dictionary bits and the
    // code of the method row are filled in above.
    const bool ok = lhalisting::DecodeMember(source, file.GetPosition(), params.nPackedSize, params.nOriginalSize,
                                             method, dest, &points, &failure);
    ::GlobalUnlock(block);
    if (caption && saved[0])
        ::SetWindowTextW(caption, saved);
    if (!ok) {
        m_nFailure = failure;
        ::GlobalFree(block);
        return nullptr;
    }
    // Success and no memory share the value 0, so callers test the returned block first.
    m_nFailure = 0;
    return block;
}

}  // namespace lhaview
