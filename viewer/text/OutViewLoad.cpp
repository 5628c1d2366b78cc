// Loading a file's text into the viewer: on a loader thread while the window shows the first
// page, or synchronously on the UI thread.
#include "AlignedMemory.h"
#include "ViewerMessages.h"
#include "MemoryVectors.h"
#include "OutView.h"
#include "TextFileReader.h"
#include "ViewerPaths.h"

#include <algorithm>

namespace {

constexpr int kRawPiece = 65536;
// The decoding loader publishes its count about every 10240 bytes instead of after each piece.
constexpr DWORD kPublishStep = 10240;
constexpr DWORD kCaptionThreshold = 65535;
constexpr wchar_t kLoading[] = L"  Loading...";

// A hook that the loader threads call before each piece with the number of bytes loaded; null
// means none.
LoaderSeam g_seam = nullptr;

void AtSeam(DWORD loaded)
{
    // The pointer is copied first, so a change between the test and the call cannot make the call
    // go through null.
    if (LoaderSeam seam = g_seam)
        seam(loaded);
}

// The size to read: the 64-bit length, capped by the read cap and by one buffer.
ULONGLONG CappedSize(ULONGLONG length, DWORD capMegabytes, ULONGLONG room)
{
    // Room is what the caller adds to the buffer beyond the text, so it comes off the limit here.
    // A cap of 0 means none; a cap of 2 allows 2,097,152 bytes.
    ULONGLONG size = std::min(length, kMaxTextBytes - room);
    if (capMegabytes)
        size = std::min<ULONGLONG>(size, static_cast<ULONGLONG>(capMegabytes) << 20);
    return size;
}

// Rounds down to a multiple of 4 and adds 4, which leaves 1 to 4 spare bytes: 10 gives 12 and 12
// gives 16. The caller must have limited the size, since the result is a 32-bit signed number.
int32_t TextRoom(ULONGLONG bytes)
{
    return static_cast<int32_t>((bytes & ~3ULL) + 4);
}

// The buffer zero-filled, or only allocated for a loader that fills it itself.
BYTE* AllocateText(ULONGLONG bytes, bool fill = true)
{
    int32_t size = TextRoom(bytes);
    auto* text = static_cast<BYTE*>(AlignedMalloc32(size));
    // The fill includes the spare bytes, so the text is followed by at least one zero. The result
    // is null when the allocation fails, and the callers test for it.
    if (text && fill)
        FillBytes8u(0, text, size);
    return text;
}

// A loader zero-fills its buffer behind the text it first published (or at its end):
// filling a big buffer before reading would hold back the first page by the time it takes.
void ZeroBehind(BYTE* text, DWORD total, ULONGLONG bytes, bool& zeroed)
{
    // Just the first call fills; later pieces overwrite zeros that are already there. With 100
    // bytes of text and 40 read, the 64 bytes from 40 to 104 are cleared. These lie above the
    // published count, so a reader that keeps below it is not disturbed.
    if (!zeroed)
        FillBytes8u(0, text + total, TextRoom(bytes) - static_cast<int32_t>(total));
    zeroed = true;
}

// The caption gains "  Loading..." for a big file and is restored at the end.
class LoadingCaption {
public:
    LoadingCaption(HWND window, ULONGLONG size) : m_window(window)
    {
        // A caption left alone here is also left alone by the destructor, through m_changed.
        if (size <= kCaptionThreshold || !::IsWindow(window))
            return;
        wchar_t text[600] = {};
        ::GetWindowTextW(window, text, 600);
        m_saved = text;
        m_changed = true;
        ::SetWindowTextW(window, m_saved + kLoading);
    }
    // Called on a loader thread, setting the caption waits for the window's own thread. That
    // thread must therefore keep handling messages while it waits for a loader to end.
    ~LoadingCaption()
    {
        if (m_changed && ::IsWindow(m_window))
            ::SetWindowTextW(m_window, m_saved);
    }

private:
    HWND m_window;
    CString m_saved;
    bool m_changed = false;
};

void ShowOpenError(HWND owner, DWORD error, LPCWSTR caption)
{
    wchar_t text[512] = {};
    // An error number without a system text shows no box.
    if (::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 512,
                         nullptr))
        ::MessageBoxW(owner, text, caption, MB_OK | MB_ICONERROR);
}

// Write sharing lets a file open that another program is still writing. Its length can then change
// during the load, which is why the loaders accept fewer bytes than they measured.
HANDLE OpenShared(LPCWSTR path)
{
    return ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

ULONGLONG FileLength(HANDLE file)
{
    LARGE_INTEGER size{};
    // A failed query gives 0, which the callers treat like an empty file.
    return ::GetFileSizeEx(file, &size) ? static_cast<ULONGLONG>(size.QuadPart) : 0;
}

// The megabytes read of a file that the cap cut, 0 for a file read whole.
DWORD CutMegabytes(ULONGLONG size, ULONGLONG length)
{
    // A cut below one megabyte is reported as 1, because 0 stands for a whole file.
    return size < length ? static_cast<DWORD>(std::max<ULONGLONG>(size >> 20, 1)) : 0;
}

// The cancel flag is stored before the done flag. A thread that sees the load done can then tell
// at once whether it failed.
void Finish(LoadJob& job, bool failed)
{
    if (failed)
        job.cancel->store(1, std::memory_order_release);
    job.done->store(1, std::memory_order_release);
}

}  // namespace

void SetLoaderSeam(LoaderSeam seam)
{
    g_seam = seam;
}

// Reads the bytes as they are. Each piece is read into the buffer first and counted afterwards, so
// the UI thread can lay out the counted part while the next one is read.
UINT __cdecl COutView::RawLoaderThread(LPVOID param)
{
    // The job belongs to the view and its pointers lead to the view's members, so the view must
    // outlive this thread.
    LoadJob& job = *static_cast<LoadJob*>(param);
    HWND window = job.owner->m_hWnd;
    HANDLE file = OpenShared(job.path);
    if (file == INVALID_HANDLE_VALUE) {
        ShowOpenError(window, ::GetLastError(), L"Pavix2k エラーメッセージ");
        Finish(job, true);
        return 0;
    }
    const ULONGLONG length = FileLength(file);
    ULONGLONG size = CappedSize(length, job.readCap, 0);
    job.cut->store(CutMegabytes(size, length), std::memory_order_relaxed);
    // An empty file is a success without a buffer: the text pointer stays unset and the size is 0.
    if (size == 0) {
        ::CloseHandle(file);
        job.size->store(0);
        Finish(job, false);
        return 0;
    }
    BYTE* text = AllocateText(size, false);
    if (!text) {
        ::CloseHandle(file);
        Finish(job, true);
        return 0;
    }
    {
        LoadingCaption caption(window, size);
        // The pointer goes out before the size, and both before the first count, so a thread that
        // sees bytes loaded also finds where they are.
        job.text->store(text, std::memory_order_release);
        job.size->store(static_cast<DWORD>(size), std::memory_order_release);
        DWORD total = 0;
        bool zeroed = false;
        while (total < size && !job.cancel->load(std::memory_order_acquire)) {
            AtSeam(total);
            // Tested again because the hook may have taken time, and a cancel may have come during
            // it.
            if (job.cancel->load(std::memory_order_acquire))
                break;
            DWORD want = static_cast<DWORD>(std::min<ULONGLONG>(kRawPiece, size - total)), read = 0;
            // A failed read and an early end of the file both stop the loop. What was read so far
            // remains as the text.
            if (!::ReadFile(file, text + total, want, &read, nullptr) || read == 0)
                break;
            total += read;
            job.loaded->store(total, std::memory_order_release);
            ZeroBehind(text, total, size, zeroed);
        }
        // Covers a loop that ended before its first piece; otherwise it does nothing.
        ZeroBehind(text, total, size, zeroed);
        ::CloseHandle(file);
        // A short or cancelled read lowers the size to what is there. This comes before the done
        // flag, so a layout woken by that flag finds the true end.
        if (total < size)
            job.size->store(total, std::memory_order_release);
    }
    Finish(job, false);
    return 0;
}

// Takes the text in pieces from the reader, which converts it. The final length is not known in
// advance, so the announced size is an estimate that is corrected at the end.
UINT __cdecl COutView::ReaderLoaderThread(LPVOID param)
{
    LoadJob& job = *static_cast<LoadJob*>(param);
    HWND window = job.owner->m_hWnd;
    CTextFileReader reader;
    reader.SetCodeSet(job.codeSet);
    if (!reader.Open(job.path, job.multiCode)) {
        Finish(job, true);
        return 0;
    }
    // The 2048 bytes are kept free here and added to the capacity below, so the buffer still
    // respects the limit.
    ULONGLONG size = CappedSize(reader.GetDataSize(), job.readCap, 2048);
    job.cut->store(CutMegabytes(size, reader.GetDataSize()), std::memory_order_relaxed);
    if (size == 0) {
        reader.Close();
        job.size->store(0);
        Finish(job, false);
        return 0;
    }
    reader.SetReadLimit(size < reader.GetDataSize() ? size : 0);
    // A set cap replaces the limit given just above, even for a file that is smaller than the cap.
    if (job.readCap)
        reader.SetReadLimit(static_cast<ULONGLONG>(job.readCap) << 20);
    DWORD capacity = static_cast<DWORD>(size + 2048);
    BYTE* text = AllocateText(capacity, false);
    if (!text) {
        reader.Close();
        Finish(job, true);
        return 0;
    }
    DWORD total = 0;
    {
        LoadingCaption caption(window, size);
        job.text->store(text, std::memory_order_release);
        job.size->store(static_cast<DWORD>(size), std::memory_order_release);
        DWORD threshold = kPublishStep;
        bool zeroed = false;
        for (int piece = 0; total < capacity; ++piece) {
            AtSeam(total);
            if (job.cancel->load(std::memory_order_acquire))
                break;
            // Pieces of a raw load's size where the size does not matter: a piece of the whole
            // rest would hold back the first page until the last byte is read.
            int room = static_cast<int>(capacity - total);
            if (reader.TakesAnyPieceSize())
                room = std::min(room, kRawPiece);
            int n = reader.ReadPiece(text + total, room);
            // Just a negative count ends the text; a piece of 0 bytes lets the loop go on.
            if (n < 0)
                break;
            total += static_cast<DWORD>(n);
            // The first count goes out after enough pieces for a page or at 10240 bytes, whichever
            // comes first. Until then the UI thread sees nothing loaded.
            if (piece == job.earlyPieces || total >= threshold) {
                job.loaded->store(total, std::memory_order_release);
                ZeroBehind(text, total, capacity, zeroed);
                // A large piece may pass several steps. At 25,000 bytes the threshold moves from
                // 10,240 to 30,720.
                while (threshold <= total)
                    threshold += kPublishStep;
            }
        }
        ZeroBehind(text, total, capacity, zeroed);
        reader.Close();
        // The decoded text is shorter than the file: the size first, then the count.
        job.size->store(total, std::memory_order_release);
        job.loaded->store(total, std::memory_order_release);
        *job.detected = reader.GetDetectedCodeSet();
    }
    Finish(job, false);
    return 0;
}

void COutView::FillJob(LPCWSTR path)
{
    m_load.owner = this;
    m_load.path = path;
    // A path of MAX_PATH characters or more is replaced by its short form if that fits the buffer;
    // otherwise the long path stays.
    if (lstrlenW(path) >= MAX_PATH) {
        wchar_t shortPath[MAX_PATH] = {};
        DWORD n = GetShortPathNameLong(path, shortPath, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            m_load.path = shortPath;
    }
    // The loader works through pointers to the view's own members, so what it stores is seen by
    // the UI thread without a copy.
    m_load.text = &m_pText;
    m_load.size = &m_nTextSize;
    m_load.loaded = &m_nLoaded;
    m_load.done = &m_bLoadDone;
    m_load.cancel = &m_bCancelLoad;
    m_load.cut = &m_nReadCut;
    m_load.codeSet = m_nCodeSet;
    // A negative setting becomes 0, which means no cap.
    m_load.readCap = static_cast<DWORD>(std::max(m_nMaxReadSize, 0));
    m_load.earlyPieces = static_cast<int>(m_nLinesPerPage + 2);
    m_load.detected = &m_nDetectedCodeSet;
    m_load.multiCode = m_bMultiCode;
}

// Before the first paint WM_PAINT is stepped over by asking for the messages below and above it,
// so it stays queued. Afterwards no message is excluded.
BOOL COutView::PeekLoadMessage(MSG& msg)
{
    if (m_bPainted)
        return TakeThreadMessage(msg);
    return TakeThreadMessage(msg, 0, WM_PAINT - 1) ||
           TakeThreadMessage(msg, WM_PAINT + 1, 0xFFFFFFFF);
}

// A double click, Q, Backspace, Escape or Enter ends a load. The waits of the loader and of the
// layout share this test.
bool IsLoadCancelMessage(const MSG& msg)
{
    if (msg.message == WM_LBUTTONDBLCLK)
        return true;
    return msg.message == WM_KEYDOWN &&
           (msg.wParam == 'Q' || msg.wParam == VK_BACK || msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN);
}

// Sets the flag and returns when the loader has reported that it is done. Messages are handled
// meanwhile, because the loader may be waiting for this thread to change the caption.
void COutView::CancelAndDrain()
{
    m_bCancelLoad = 1;
    while (!m_bLoadDone.load(std::memory_order_acquire)) {
        MSG msg;
        if (PeekLoadMessage(msg)) {
            // Key presses are dropped, so that none acts on a view whose load is being given up.
            if (msg.message != WM_KEYDOWN) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        } else if (m_pLoader) {
            HANDLE thread = m_pLoader->m_hThread;
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, 1, QS_ALLINPUT);
        }
    }
}

// Returns TRUE as soon as the first bytes are there, with the loader still running, or when an
// empty file is done. FALSE means a failure, a cancel or a lost window.
BOOL COutView::StartLoader(LPCWSTR path)
{
    // The old loader has to end before its buffer is freed, since it writes into it.
    StopLoader();
    FreeText();
    m_nTextLines = 0;
    m_bLoadDone = 0;
    m_bCancelLoad = 0;
    m_nDetectedCodeSet = 0;
    FillJob(path);
    // A loader may outlive the library's unload notification, which cannot await a thread:
    // the library stays mapped from the first loader on.
    static bool pinned = false;
    // Set just when the call succeeds, so a failure is tried again with the next load.
    if (!pinned) {
        HMODULE self = nullptr;
        pinned = ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                      reinterpret_cast<LPCWSTR>(&COutView::RawLoaderThread), &self) != FALSE;
    }
    // Code sets 0 and 4 are read without conversion; the others go through the reader.
    bool raw = m_nCodeSet == 0 || m_nCodeSet == 4;
    m_pLoader = AfxBeginThread(raw ? &COutView::RawLoaderThread : &COutView::ReaderLoaderThread, &m_load,
                               THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pLoader) {
        m_bLoadDone = 1;
        return FALSE;
    }
    // Set while the thread is still suspended. Otherwise a quick loader could delete its thread
    // object, and with it the handle that the waits use.
    m_pLoader->m_bAutoDelete = FALSE;
    m_pLoader->ResumeThread();
    HANDLE thread = m_pLoader->m_hThread;
    for (;;) {
        if (m_nLoaded.load(std::memory_order_acquire))
            return TRUE;
        if (m_bLoadDone.load(std::memory_order_acquire)) {
            // A loader that fails sets the cancel flag before it is done, so done without cancel
            // is a success even with 0 bytes.
            if (!m_bCancelLoad)
                return TRUE;
            break;
        }
        if (m_bCancelLoad)
            break;
        MSG msg;
        if (!PeekLoadMessage(msg)) {
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, 1, QS_ALLINPUT);
            continue;
        }
        if (msg.hwnd == m_hWnd && IsLoadCancelMessage(msg)) {
            m_bCancelLoad = 1;
            break;
        }
        // Keys for this window are dropped until there is text, while those for other windows are
        // dispatched.
        if (msg.hwnd == m_hWnd && (msg.message == WM_KEYDOWN || msg.message == WM_CHAR))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (!::IsWindow(m_hWnd))
            return FALSE;
    }
    CancelAndDrain();
    return FALSE;
}

// Loads on the calling thread and returns when the whole text is there. It starts no loader, but
// leaves the same members filled as one would.
BOOL COutView::LoadFileDirect(LPCWSTR path)
{
    StopLoader();
    FreeText();
    m_nTextLines = 0;
    m_bLoadDone = 0;
    m_nDetectedCodeSet = 0;
    int codeSet = m_nCodeSet;
    if (codeSet == 1 || codeSet == 2 || codeSet == 3 || codeSet >= 5)
        return LoadWithReaderDirect(path);
    HANDLE file = OpenShared(path);
    if (file == INVALID_HANDLE_VALUE) {
        ShowOpenError(m_hWnd, ::GetLastError(), L"Pavix2008 エラーメッセージ");
        m_bLoadDone = 1;
        return FALSE;
    }
    CWaitCursor wait;
    const ULONGLONG length = FileLength(file);
    ULONGLONG size = CappedSize(length, static_cast<DWORD>(std::max(m_nMaxReadSize, 0)), 0);
    m_nReadCut = CutMegabytes(size, length);
    BOOL whole = TRUE;
    if (size > 0) {
        BYTE* text = AllocateText(size + 1);
        DWORD read = 0;
        if (!text) {
            whole = FALSE;
        } else {
            // A short read returns FALSE, yet the bytes that did arrive are still handed to the
            // view with their true count.
            whole = ::ReadFile(file, text, static_cast<DWORD>(size), &read, nullptr) && read == size;
            m_pText = text;
            m_nTextSize = read;
            m_nLoaded = read;
        }
    }
    ::CloseHandle(file);
    m_bLoadDone = 1;
    return whole;
}

// Does the work of the decoding loader in one call. Nothing is published until the last piece is
// in, so no partial counts are needed.
BOOL COutView::LoadWithReaderDirect(LPCWSTR path)
{
    CWaitCursor wait;
    CTextFileReader reader;
    reader.SetCodeSet(m_nCodeSet);
    if (!reader.Open(path, 1)) {
        // A failed open leaves the same two flags set as the loader thread does.
        m_bCancelLoad = 1;
        m_bLoadDone = 1;
        return FALSE;
    }
    DWORD cap = static_cast<DWORD>(std::max(m_nMaxReadSize, 0));
    ULONGLONG size = CappedSize(reader.GetDataSize(), cap, 2048);
    m_nReadCut = CutMegabytes(size, reader.GetDataSize());
    if (size < reader.GetDataSize())
        reader.SetReadLimit(size);
    if (cap)
        reader.SetReadLimit(static_cast<ULONGLONG>(cap) << 20);
    DWORD capacity = static_cast<DWORD>(size + 2048);
    BYTE* text = AllocateText(capacity);
    if (!text) {
        m_bLoadDone = 1;
        return FALSE;
    }
    DWORD total = 0;
    {
        LoadingCaption caption(m_hWnd, size);
        while (total < capacity) {
            int n = reader.ReadPiece(text + total, static_cast<int>(capacity - total));
            if (n < 0)
                break;
            total += static_cast<DWORD>(n);
        }
        m_pText = text;
        m_nTextSize = total;
        m_nLoaded = total;
        m_nDetectedCodeSet = reader.GetDetectedCodeSet();
        reader.Close();
        if (m_nCodeSet == 3 && !m_bCancelLoad && m_nDetectedCodeSet != 4 && !m_bMultiCode) {
            DWORD euc = 0, jis = 0, shiftJis = 0;
            reader.GetEvidence(euc, jis, shiftJis);
            // Counts the kinds of evidence found, not their amounts: 5, 0 and 2 give two kinds,
            // which is enough to load again.
            if ((euc != 0) + (jis != 0) + (shiftJis != 0) >= 2) {
                // The file is shown in the one code set that won instead of line by line.
                FreeText();
                // The second run must decode with the detected set, so the setting is changed for
                // this call and put back to 3 afterwards.
                m_nCodeSet = m_nDetectedCodeSet;
                // The outer caption object is still alive here. The inner one saves the already
                // lengthened caption and puts it back, and the outer one then restores the
                // original.
                BOOL again = LoadWithReaderDirect(path);
                m_nCodeSet = 3;
                m_bLoadDone = 1;
                return again;
            }
        }
    }
    m_bLoadDone = 1;
    return TRUE;
}
