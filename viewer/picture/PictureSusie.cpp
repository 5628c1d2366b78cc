// Pictures decoded by a Susie import plug-in, loaded for this one decode.
#include "DisplayAreas.h"
#include "Picture.h"
#include "PictureFormats.h"
#include "PictureLoad.h"
#include "SusieInterface.h"
#include "SusiePlugins.h"
#include "ViewerPaths.h"

#include <cstring>

namespace {

// A block of the plug-in's as a fixed one of the record's, zero-filled past what it holds.
HGLOBAL SusieCopyToFixedBlock(HLOCAL source)
{
    // A null or empty block gives null, which LoadWithSusie takes as a failed decode. The source
    // stays the caller's to free.
    const SIZE_T size = source ? ::LocalSize(source) : 0;
    const void* bytes = size ? ::LocalLock(source) : nullptr;
    if (!bytes)
        return nullptr;
    HGLOBAL copy = ::GlobalAlloc(GPTR, size);
    if (copy)
        std::memcpy(copy, bytes, size);
    ::LocalUnlock(source);
    return copy;
}

// The file block locked for the length of the decode.
class SusieInput {
public:
    // Passes the file's bytes when the block is there and the path otherwise. On failure data
    // stays null, which the caller has to test.
    SusieInput(HGLOBAL block, DWORD blockSize, LPCWSTR path, DWORD offset) : m_block(block)
    {
        if (block) {
            const BYTE* bytes = static_cast<const BYTE*>(::GlobalLock(block));
            // The stated size is cut to what the block really holds, so the length given to the
            // plug-in never runs past it.
            const SIZE_T size = std::min<SIZE_T>(blockSize, ::GlobalSize(block));
            if (!bytes)
                return;
            if (offset > size) {
                ::GlobalUnlock(block);
                // Already unlocked here, so the block is forgotten and Unlock will not release it
                // again.
                m_block = nullptr;
                return;
            }
            data = reinterpret_cast<LPCSTR>(bytes + offset);
            length = static_cast<LONG_PTR>(size - offset);
            flag = kSusieFromMemory;
            return;
        }
        // Exactly, or by its short name: a best-fit name could be another file's.
        std::string ansi;
        if (!ToExactAnsiPath(path, ansi) || ansi.size() >= MAX_PATH)
            return;
        memcpy(m_name, ansi.c_str(), ansi.size() + 1);
        data = m_name;
        // For a file by name this argument carries the offset where the picture starts, not a
        // length.
        length = offset;
        flag = kSusieFromFile;
    }
    ~SusieInput() { Unlock(); }
    // May be called early, as soon as the plug-in is done. The block is forgotten afterwards, so
    // the destructor's call does nothing more.
    void Unlock()
    {
        if (m_block && flag == kSusieFromMemory)
            ::GlobalUnlock(m_block);
        m_block = nullptr;
    }

    // May point into m_name of this same object, so it is valid only while the object lives and
    // stays in place.
    LPCSTR data = nullptr;
    LONG_PTR length = 0;
    unsigned flag = kSusieFromFile;

private:
    HGLOBAL m_block;
    char m_name[MAX_PATH] = {};
};

}  // namespace

BOOL CPicture::LoadWithSusie(LPCWSTR path, int id)
{
    m_nCancelCode = 0;
    if (id < kFormatFirstSusie)
        return FALSE;
    const SusiePluginEntry* entry = SusiePluginAt(id - kFormatFirstSusie);
    if (!entry || entry->strPath.IsEmpty())
        return FALSE;
    // The functions found below belong to this module and are called only while it is in scope.
    CSusieModule module(entry->strPath);
    if (!module.handle())
        return FALSE;
    SusieInput input(m_hFileBlock, m_dwFileBlockSize, path, m_dwSusieOffset);
    if (!input.data)
        return FALSE;

    auto info = reinterpret_cast<SusieGetPictureInfoFn>(module.Find("GetPictureInfo"));
    // On a screen of at most 8 bits, a deeper picture without a chosen reduction goes to the other
    // viewer and this load returns FALSE. When the plug-in cannot tell the depth, decoding goes
    // on.
    if (m_nReduction == kReduceNone && ScreenBitsPerPixel() <= 8 && info) {
        SusiePictureInfo about{};
        if (info(input.data, input.length, input.flag, &about) == 0) {
            if (about.text)
                ::LocalFree(about.text);
            if (about.colorDepth > 8) {
                input.Unlock();
                HandToGraphicsViewer(m_hOwner, path);
                return FALSE;
            }
        }
    }
    auto decode = reinterpret_cast<SusieGetPictureFn>(module.Find("GetPicture"));
    if (!decode)
        return FALSE;
    m_pProgress = OpenProgressDialog(m_hOwner);
    CWaitCursor wait;
    HLOCAL header = nullptr, pixels = nullptr;
    // The plug-in's result is kept for the caller; only 0 counts as a decoded picture.
    m_nCancelCode = m_pProgress ? decode(input.data, input.length, input.flag, &header, &pixels, CodecProgressCallback,
                                         reinterpret_cast<LONG_PTR>(m_pProgress))
                                : decode(input.data, input.length, input.flag, &header, &pixels, NoProgressCallback, 0);
    input.Unlock();
    m_hDib = nullptr;
    m_pBits = nullptr;
    BOOL adopted = FALSE;
    if (m_nCancelCode == 0) {
        HGLOBAL fixed = SusieCopyToFixedBlock(header);
        const SIZE_T size = pixels ? ::LocalSize(pixels) : 0;
        const void* bytes = size ? ::LocalLock(pixels) : nullptr;
        // When the blocks are adopted the copied header stays with the record; otherwise it is
        // freed just below. Pixels that cannot be locked are passed as null with size 0.
        adopted = fixed && AdoptDecodedBlocks(fixed, bytes, bytes ? size : 0);
        if (bytes)
            ::LocalUnlock(pixels);
        if (!adopted && fixed)
            ::GlobalFree(fixed);
    }
    // The plug-in's two blocks are freed here whatever the result, since the header was copied and
    // the pixels are no longer needed.
    if (header)
        ::LocalFree(header);
    if (pixels)
        ::LocalFree(pixels);
    if (!adopted) {
        FinishProgress();
        m_nLoadResult = 0;
        return FALSE;
    }
    if (CreateDisplayBitmap() && m_hOwner && ::IsWindow(m_hOwner))
        ::SetFocus(m_hOwner);
    if (m_strFormatName.IsEmpty()) {
        if (auto about = reinterpret_cast<SusieGetPluginInfoFn>(module.Find("GetPluginInfo"))) {
            char name[65] = {};
            // The buffer is zeroed and one byte longer than stated, so a name that fills all 64
            // bytes still ends in a zero.
            if (about(3, name, 64) > 0)
                m_strFormatName = AnsiPictureText(name);
        }
    }
    // Comes last on success, as it does on the failure path above, so the progress dialog stays
    // until the display bitmap has been made.
    FinishProgress();
    return m_nLoadResult;
}
