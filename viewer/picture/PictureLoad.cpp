/*
 * Turns a picture file into the record's bitmap. The format id from DetectFormat picks a reader,
 * and a failure that allows it leads to a second detection and one more attempt by the Susie
 * plug-ins. Load serves the viewer, while ExtractToDib hands bitmap and palette to its caller;
 * both fill the record's owner, file block and colour options first, because readers take them
 * from there. During long decodes the pending messages are handled, so that a cancel can arrive
 * and stop the work.
 */
#include "PictureLoad.h"
#include "ViewerMessages.h"

#include "DlgProgressMsg.h"
#include "Picture.h"
#include "PictureFormats.h"

namespace {

// Takes every pending message; Esc and Enter cancel the progress instead of reaching a
// window. Without a progress display everything is dispatched.
void PumpThreadMessages(CDlgProgressMsg* progress)
{
    MSG msg;
    while (TakeThreadMessage(msg)) {
        if (progress && msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN)) {
            progress->Cancel();
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

BOOL Run(CPicture& picture, PictureReader reader, LPCWSTR path, int id)
{
    // A slot of the reader table may be empty; its formats then count as failed loads.
    PictureReaderFn fn = ActivePictureSupport().readers[static_cast<int>(reader)];
    return fn && fn(picture, path, id);
}

enum class Next { Done, Fail, Retry };

// The reader of the format; on its failure, whether a plug-in may still try.
Next Dispatch(CPicture& picture, LPCWSTR path, int id, BOOL& loaded)
{
    // The assignment in the condition is meant: it stores the result for the caller and chooses
    // the next step at once.
    auto retryUnless = [&](BOOL ok) { return (loaded = ok) ? Next::Done : Next::Retry; };
    auto failUnless = [&](BOOL ok) { return (loaded = ok) ? Next::Done : Next::Fail; };
    switch (id) {
    case 0:
    case 1:
    case 2: return failUnless(Run(picture, PictureReader::Bmp, path, id));
    case 3:
    case 4:
        // The bitmap reader runs only after the icon reader has failed.
        return failUnless(Run(picture, PictureReader::Icon, path, id) || Run(picture, PictureReader::Bmp, path, id));
    case 5: return failUnless(Run(picture, PictureReader::Gif, path, id));
    case 6:
    case 7:
    case 8: return retryUnless(Run(picture, PictureReader::Codec, path, id));
    case 9:
    case 10:
        if (PictureCodecLoads(PictureCodec::Tiff))
            return retryUnless(Run(picture, PictureReader::Codec, path, id));
        if ((loaded = Run(picture, PictureReader::Tiff, path, id)))
            return Next::Done;
        // Only cancel code 2 lets a plug-in try. Any other failure is final, including code 1,
        // which PumpMessages sets for a cancel.
        return picture.m_nCancelCode == 2 ? Next::Retry : Next::Fail;
    case 11: return retryUnless(Run(picture, PictureReader::Xbm, path, id));
    case 12: return retryUnless(Run(picture, PictureReader::Xpm, path, id));
    case 13: return retryUnless(Run(picture, PictureReader::Xwd, path, id));
    case 14: return retryUnless(Run(picture, PictureReader::Ras, path, id));
    case 15:
        // Without the PNG library the plug-ins are asked at once; if they fail, Retry asks them
        // again with the id of the second detection.
        return retryUnless(PictureCodecLoads(PictureCodec::Png) ? Run(picture, PictureReader::Codec, path, id)
                                                         : Run(picture, PictureReader::Susie, path, id));
    case 16:
        if ((loaded = Run(picture, PictureReader::Mag, path, id)))
            return Next::Done;
        // The reverse of the TIFF rule: code 105 alone stops here, and other failures go on to the
        // plug-ins.
        return picture.m_nCancelCode == 105 ? Next::Fail : Next::Retry;
    case 17: return retryUnless(Run(picture, PictureReader::J6i, path, id));
    case 18: return retryUnless(Run(picture, PictureReader::Cam, path, id));
    case 19: return retryUnless(Run(picture, PictureReader::Pcd, path, id));
    case 20:
    case 21:
    case 22:
    case 23: return retryUnless(Run(picture, PictureReader::Pnm, path, id));
    case 24:
    case 25:
    case 26:
    case 27:
        return retryUnless(PictureCodecLoads(PictureCodec::Jpeg2000) ? Run(picture, PictureReader::Codec, path, id)
                                                              : Run(picture, PictureReader::Susie, path, id));
    case kFormatMedia:
        // The viewer opens the media player itself.
        picture.m_nWidth = picture.m_nHeight = 0;
        picture.m_nDisplayWidth = picture.m_nDisplayHeight = 0;
        // Counts as loaded although there are no pixels; OpenMedia fills in the size later.
        loaded = TRUE;
        return Next::Done;
    // The plug-ins have had their turn here, so a failure ends the load.
    default: return failUnless(Run(picture, PictureReader::Susie, path, id));
    }
}

}  // namespace

BOOL CPicture::Load(HWND owner, LPCWSTR path, HGLOBAL block, DWORD blockSize, int reduction, int paletteSize,
                    int systemColors, int keepOriginal, int brightness)
{
    m_nEffectiveZoom = 100;
    m_bFailureTold = 0;
    // A close asked for before the load began: nothing is read.
    if (m_bLoadCancelled) {
        m_bFailureTold = 1;
        return FALSE;
    }
    const int id = DetectFormat(path, block, blockSize, TRUE);
    // An unknown format leaves the record's selection, scroll position and options as they were.
    if (id == -1)
        return FALSE;
    ::SetRectEmpty(&m_rcSelection);
    ::SetRectEmpty(&m_rcShown);
    m_nScrollX = m_nScrollY = m_nViewValue1 = m_nViewValue2 = 0;
    SetReductionOptions(reduction, paletteSize, systemColors, keepOriginal);
    m_nBrightness = brightness;
    m_bReduced = 0;
    m_nDisplayWidth = m_nDisplayHeight = 0;
    m_crTransparent = static_cast<COLORREF>(-1);
    m_nSecondColor = -1;
    const unsigned handOvers = GraphicsViewerHandOvers();
    m_hOwner = owner;
    m_hFileBlock = block;
    m_dwFileBlockSize = blockSize;

    BOOL loaded = FALSE;
    // Messages handled during the decode may call CancelLoad. A cancelled load gets no second
    // attempt and reports failure even when the reader has finished a picture.
    if (Dispatch(*this, path, id, loaded) != Next::Retry || m_bLoadCancelled) {
        loaded = loaded && !m_bLoadCancelled;
    } else {
        // The second detection can give another id; -1 ends the load without asking the plug-ins.
        const int again = DetectFormat(path, block, blockSize, FALSE);
        loaded = again != -1 && Run(*this, PictureReader::Susie, path, again);
    }
    // A cancel, or a hand-over count that changed since it was noted above, marks the outcome as
    // already told.
    if (m_bLoadCancelled || GraphicsViewerHandOvers() != handOvers)
        m_bFailureTold = 1;
    return loaded;
}

// On success the caller owns the bitmap and, if one was made, the palette; otherwise the palette
// is null. On failure none of the outputs is written.
BOOL CPicture::ExtractToDib(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size, int brightness)
{
    m_nEffectiveZoom = 100;
    if (!path || !bitmap || !palette || !size)
        return FALSE;
    const int id = DetectFormat(path, nullptr, 0, TRUE);
    // A media file has nothing to extract.
    if (id == -1 || id == kFormatMedia)
        return FALSE;
    // A plain decode: no owner, no block, the optimised palette, nothing kept for undo.
    ::SetRectEmpty(&m_rcSelection);
    ::SetRectEmpty(&m_rcShown);
    m_nScrollX = m_nScrollY = 0;
    SetReductionOptions(kReduceOptimized, 236, 1, 0);
    m_nBrightness = brightness;
    m_bIcon = m_bAlpha = 0;
    m_nSecondColor = -1;
    m_crTransparent = static_cast<COLORREF>(-1);
    m_hOwner = nullptr;
    m_hFileBlock = nullptr;
    m_dwFileBlockSize = 0;

    BOOL loaded = FALSE;
    if (Dispatch(*this, path, id, loaded) == Next::Retry) {
        const int again = DetectFormat(path, nullptr, 0, FALSE);
        loaded = again != -1 && Run(*this, PictureReader::Susie, path, again);
    }
    // Animations stay with the viewer.
    if (!loaded || m_frameBitmaps.GetSize() > 0 || m_hMediaWnd || !m_hBitmap)
        return FALSE;
    *bitmap = m_hBitmap;
    // The record must forget the handle, or it would still refer to a bitmap the caller may
    // delete.
    m_hBitmap = nullptr;
    *palette = m_bPaletteMade ? static_cast<HPALETTE>(m_palette.Detach()) : nullptr;
    m_bPaletteMade = 0;
    size->cx = m_nWidth;
    size->cy = m_nHeight;
    return TRUE;
}

CDlgProgressMsg* CPicture::OpenProgressDialog(HWND parent)
{
    if (!m_bShowProgress)
        return nullptr;
    CWnd* window = parent && ::IsWindow(parent) ? CWnd::FromHandle(parent) : nullptr;
    // A window without a caption frame has nowhere to show the progress.
    if (window && !(window->GetStyle() & (WS_BORDER | WS_SYSMENU)))
        return nullptr;
    auto* progress = new CDlgProgressMsg(window);
    progress->SetMessage(window ? L"展開中" : L"展開中 : しばらくお待ち下さい");
    return progress;
}

// Load does not clear the flag, so a load started afterwards refuses too. The dialog is cancelled
// as well, because CodecProgressCallback sees only the dialog and not this record.
void CPicture::CancelLoad()
{
    m_bLoadCancelled = 1;
    if (m_pProgress)
        m_pProgress->Cancel();
}

// Returns 0 to stop and 1 to go on, the opposite of the codec callbacks, where nonzero stops.
int CPicture::PumpMessages()
{
    PumpThreadMessages(m_pProgress);
    if (m_bLoadCancelled || (m_pProgress && m_pProgress->m_bCancel)) {
        m_nCancelCode = 1;
        m_bFailureTold = 1;
        return 0;
    }
    return 1;
}

int WINAPI CodecProgressCallback(int done, int total, LONG_PTR dialog)
{
    auto* progress = reinterpret_cast<CDlgProgressMsg*>(dialog);
    if (!progress)
        return 0;
    // A cancel made earlier is answered before another step is drawn; one made by the messages
    // pumped below shows in the last return.
    if (progress->m_bCancel)
        return 1;
    // The progress bar needs a total above 0; a library that reports none gets no step.
    if (total > 0)
        progress->SetProgress(total, done);
    PumpThreadMessages(progress);
    return progress->m_bCancel;
}

int WINAPI NoProgressCallback(int, int, LONG_PTR)
{
    return 0;
}
