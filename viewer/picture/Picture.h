// The viewer library's decoded picture: a device-independent bitmap (a header block in
// fixed global memory and a pixel buffer of bottom-up rows) with its palette, the device
// bitmap made from it, the frames of an animation, what the readers need while they decode
// and what the picture viewer keeps per shown picture.
#pragma once
#include "Framework.h"

class CDlgProgressMsg;
namespace picture {
struct ReaderPicture;
class PixelProgress;
}

// Called after a codec decode as (width, rows, bits per pixel, pixels), for readers that
// mend what the library gives.
using CodecPixelFixup = void (*)(int width, int rows, int bits, BYTE* pixels);

// One decoded GIF image.
struct tagGifInfo {
    WORD wScreenWidth;
    WORD wScreenHeight;
    WORD wWidth;
    WORD wHeight;
    WORD wLeft;
    WORD wTop;
    BOOL bTransparent;
    BYTE byTransparentIndex;
    COLORREF crTransparent;
    WORD wBackgroundIndex;
    COLORREF crBackground;
    WORD wDisposal;
};

// Decrease-colour modes of a 24- or 32-bit picture on a screen of 256 colours or fewer.
enum PictureReduction { kReduceGrey = 0, kReduceFixed = 1, kReduceOptimized = 2, kReduceMedianCut = 3, kReduceNone = 4 };

class CPicture {
public:
    CPicture();
    ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    int Clear();
    void SetReductionOptions(int mode, int paletteSize, int systemColors, int keepOriginal);
    // The show-progress switch of this record, stored as Graphics "DispProgress" for the next.
    void SetDispProgress(int on);

    // Load driver: the format decided, its reader run, a plug-in tried when it fails.
    BOOL Load(HWND owner, LPCWSTR path, HGLOBAL block, DWORD blockSize, int reduction, int paletteSize,
              int systemColors, int keepOriginal, int brightness);
    int DetectFormat(LPCWSTR path, HGLOBAL block, DWORD blockSize, BOOL byExtension);
    CDlgProgressMsg* OpenProgressDialog(HWND parent);
    int PumpMessages();
    // Asked while a load runs (from a message its pump dispatched): the readers stop at their
    // next pump and the load fails.
    void CancelLoad();

    // Readers.
    BOOL LoadBmp(LPCWSTR path);
    BOOL LoadGif(LPCWSTR path);
    // Through the codec library of the format id.
    BOOL LoadWithCodec(LPCWSTR path, int id, CodecPixelFixup fixup);
    // Through the Susie plug-in of the format id (29 and above).
    BOOL LoadWithSusie(LPCWSTR path, int id);
    // 0, or the error code of the failed step; the images go into the strip and frame arrays.
    int DecodeGifFrames(LPCWSTR path, CString& formatName);
    void FreeGifStrips();
    BOOL MakeGifAlphaOrComposed(int backgroundIndex, COLORREF background);
    // Frees what a failed GIF load made; FALSE.
    BOOL DiscardGif();

    // Display preparation.
    int PrepareColors(BOOL checkScreen);
    int CreateDisplayBitmap();
    int RecreateDisplayBitmap();
    int ReduceToFixedPalette();
    int ReduceToGrey();
    int JoinStrips();
    RGBQUAD* MakePalettedHeader(int colors);

    // Colour reduction, dithering, resizing and run-length expansion.
    int ReduceOptimizedPalette();
    int DitherToMonochrome();
    // The resizes give kResizeKept when the picture is as it was, else the new pixels are
    // in place: kResizeShown, or kResizeUnprepared when its display could not be prepared.
    enum ResizeResult { kResizeKept = 0, kResizeShown = 1, kResizeUnprepared = 2 };
    int ResizePrecise(HWND window, int width, int height);
    int ResizeFast(HWND window, int width, int height, int option);
    int ExpandRle();

    // Animation frames.
    HBITMAP CreateFrameBitmap();
    BYTE* ComposeGifFrame(int frame, BYTE* canvas, BYTE** pixels, HGLOBAL screenHeader, const tagGifInfo& info,
                          int backgroundIndex, COLORREF background);
    HGLOBAL ConvertFrameTo24Bit(BYTE** pixels, HGLOBAL header, tagGifInfo& info);

    // Painting at a zoom or fitted to the client area, over the background that
    // Graphics "Gif Back Color" chooses for transparent and alpha pictures.
    void Draw(HDC dc, POINT scroll, const RECT& client, BOOL fit);
    void GetShownRect(const RECT& client, RECT* shown, BOOL fit);
    int GetShownSize(SIZE* size);
    void SetZoom(int percent);
    int GetZoom();
    void ResetZoom();
    void SetStretchMode(int mode);
    // Moves what the screen shows to the new scroll position and paints the uncovered strip.
    void ScrollPaint(HDC dc, POINT scroll, SIZE range);
    int GetFrameDelay();
    void NextFrame();
    // The range selection (client coordinates) and the mouse drags, each running its own
    // mouse loop until the button is released.
    void TrackSelection(HWND window, POINT point);
    // 1 when the press was inside the selection and the selection was dragged, else 0.
    int MoveSelection(HWND window, POINT point);
    // -1 when there is nothing to scroll, 0 when the point is off the picture, 1 after a drag;
    // *position is the scroll position before and after.
    int DragScroll(HWND window, POINT point, POINT* position, SIZE range, int scrollType);
    // Inverts the frame and its size text; with a window its title shows point and size.
    void DrawSelectionFrame(HDC dc, HWND window);
    // A rectangle of picture pixels becomes the selection on the screen, its frame drawn.
    int SetSelection(HWND window, const RECT& rect);
    // With a device context the frame is removed from the screen first.
    void ClearSelection(HDC dc = nullptr);
    void SetSelectionRect(const RECT& rect);

    // Own readers of MAG, TIFF, PNM, SUN raster and X window dumps. The code of a failed MAG
    // or TIFF decode goes to *code (MAG 105: not a MAG file; TIFF 2: for the other readers).
    BOOL LoadMag(LPCWSTR path, int* code);
    int DecodeMag(LPCWSTR path);
    BOOL LoadTiff(LPCWSTR path, int* code);
    int DecodeTiff(LPCWSTR path);
    BOOL LoadPnm(LPCWSTR path);
    BOOL LoadRas(LPCWSTR path);
    BOOL LoadXwd(LPCWSTR path);

    // Own readers of the camera JPEG wrappers, icons and cursors, Photo CD packs and the X
    // bitmap and pixmap formats.
    BOOL LoadCam(LPCWSTR path);
    BOOL LoadJ6i(LPCWSTR path);
    BOOL LoadIco(LPCWSTR path);
    BOOL LoadPcd(LPCWSTR path);
    BOOL LoadXbm(LPCWSTR path);
    BOOL LoadXpm(LPCWSTR path);

    // Decodes the file into a display bitmap with the brightness applied; nonzero when the
    // bitmap, its palette (may be null) and its size were handed over to the caller.
    BOOL ExtractToDib(LPCWSTR path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size, int brightness);

    // Transforms of the shown picture (its pixels, saved original and mask), each rebuilding
    // the display bitmap; nonzero when the picture is displayable afterwards.
    int Rotate90(BOOL left);
    int Flip(BOOL leftRight);
    int Negative();
    int MakeGray();
    // 1, 4, 8 or 24 bits; a failed expansion or reduction leaves the picture and gives 0.
    int ChangeColorDepth(int bits, int flag, int raise);

    // Packed device-independent bitmaps in and out; the caller owns every block returned.
    BOOL LoadFromDibHandle(HWND parent, LPCWSTR name, HGLOBAL dib);
    HWND SetParentWindow(HWND window);
    HGLOBAL MakeDibFromBitmap(HBITMAP bitmap, DWORD compression, int bits);
    HANDLE MakeClipboardData(UINT format, int mode);
    HGLOBAL CropDib(HGLOBAL header, const BYTE* pixels);
    HBITMAP CropBitmap(HBITMAP bitmap);
    HGLOBAL GetDibForSave(int mode);
    int GetPaletteColorCount();
    // The depth the picture came with: the kept original's when there is one, else the
    // current header's, else 0.
    int GetOriginalBitCount() const;
    int GetDibFromBitmap(HBITMAP bitmap, HGLOBAL* header, BYTE** pixels);
    // The writers of the picture (its selected range when there is one). 1 kept original,
    // 2 a 24-bit picture, 0 any other.
    int GetSaveKind() const;
    // Mode 1 the picture's own depth, 2 8 bits, 3 8-bit run-length compressed; 1 when written.
    BOOL SaveBmp(LPCWSTR path, int mode);
    // Codec 0 JPEG, 1 PNG, 2 TIFF: the library's result, 0 when nothing was handed to it.
    int SaveWithCodec(LPCWSTR path, int codec);
    BOOL SaveGif(HWND window, LPCWSTR path);
    // The number of distinct pixel values; -1 for a compressed bitmap, 0 when nothing can
    // be counted. A null header counts the picture's own: the saved original when kept.
    int CountColors(const BITMAPINFOHEADER* header, const BYTE* pixels) const;
    // Draws the picture on the printer's page; nonzero when it was drawn.
    BOOL PrintPage(HDC dc);
    // The part of the picture that an export cuts, in picture pixels: the selection turned
    // from screen to picture pixels and kept inside the picture, or the whole picture without
    // one. FALSE when it is empty.
    BOOL ExportRegion(RECT* region) const;

    // Media files play in a media window, a child of the viewer window.
    BOOL OpenMedia(HWND window, LPCWSTR path);
    void PlayMedia();
    void CentreMedia(int clientWidth, int clientHeight);
    BOOL GetMediaSourceRect(RECT* rect);
    void FormatMediaLength(LPWSTR buffer, int length);
    void SetMediaSpeed(int doubleSpeed);
    void PauseMedia();
    void ResumeMedia();

    HWND m_hOwner = nullptr;
    CPalette m_palette;
    int m_bPaletteMade = 0;
    HGLOBAL m_hDib = nullptr;
    BYTE* m_pBits = nullptr;
    DWORD m_dwBitsSize = 0;
    HGLOBAL m_hOriginalDib = nullptr;
    BYTE* m_pOriginalBits = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HBITMAP m_hScaledBitmap = nullptr;
    HBITMAP m_hMaskBitmap = nullptr;
    CPtrArray m_stripBits;
    CPtrArray m_stripHeaders;
    CArray<tagGifInfo, const tagGifInfo&> m_frames;
    CArray<HBITMAP, HBITMAP> m_frameBitmaps;
    int m_bPalettesDiffer = 0;
    CUIntArray m_frameDelays;
    int m_nCurrentFrame = 0;
    int m_nLoopCount = 0;
    int m_nLoopsLeft = 0;
    int m_nMediaSpeed = 1000;
    int m_nWidth = 1;
    int m_nHeight = 1;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
    int m_bIcon = 0;
    // 32-bit pixels with alpha hold straight colours whatever brought them (codec, bitmap file,
    // clipboard); only the display bitmap is premultiplied.
    int m_bAlpha = 0;
    int m_nSecondColor = -1;
    COLORREF m_crTransparent = static_cast<COLORREF>(-1);
    CString m_strFormatName;
    DWORD m_dwSusieOffset = 0;
    int m_nCancelCode = 0;
    int m_bLoadCancelled = 0;
    // Set when the user knows why the last load failed: a reader said so, the user stopped
    // the decode, or the file went to the host's graphics viewer.
    int m_bFailureTold = 0;
    int m_nLoadResult = 0;
    int m_bReduced = 0;
    int m_nReduction = 0;
    int m_nPaletteSize = 0;
    int m_bSystemColors = 0;
    int m_nBrightness = 0;
    CDlgProgressMsg* m_pProgress = nullptr;
    CString m_strPluginPath;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nViewValue1 = 0;
    int m_nViewValue2 = 0;
    RECT m_rcSelection{};
    RECT m_rcShown{};
    RECT m_rcMediaSource{};
    int m_bMediaHasVideo = 0;
    int m_bKeepOriginal = 1;
    int m_bShowProgress = 0;
    HGLOBAL m_hFileBlock = nullptr;
    DWORD m_dwFileBlockSize = 0;
    int m_nEffectiveZoom = 100;
    int m_nZoom = 100;
    int m_nStretchMode = 3;
    HWND m_hMediaWnd = nullptr;
    int m_nMediaLength = 0;

private:
    // What an own reader decoded becomes the record's header block and pixel buffer, with
    // the format name and size; FALSE (nothing kept) when the blocks cannot be had.
    BOOL AdoptReaderPicture(picture::ReaderPicture& decoded, DWORD bitsSizeExtra);
    // A reader of the file image, reporting rows to the progress when it is given one.
    using ReaderDecode = bool (*)(const uint8_t* bytes, size_t size, picture::ReaderPicture& out,
                                  picture::PixelProgress* progress);
    // The file decoded by the reader (with the progress display when asked), adopted and shown.
    BOOL LoadThroughReader(LPCWSTR path, ReaderDecode decode, bool withProgress, DWORD bitsSizeExtra);
    // After a decode that reports a code: the code handed out, the picture shown on 0.
    BOOL ShowCodedDecode(int result, int* code);

    // A fixed header block and pixels from a library become the record's, once the header is
    // known to describe what the display code can take; short pixels are padded.
    BOOL AdoptDecodedBlocks(HGLOBAL header, const void* pixels, SIZE_T pixelBytes);
    void FinishProgress();
    friend int PpmMedianCut(CPicture& picture);
    // The pixels a resize reads; blocks made for it are freed with it.
    struct ResizeSource {
        ResizeSource() = default;
        ResizeSource(const ResizeSource&) = delete;
        ResizeSource& operator=(const ResizeSource&) = delete;
        ~ResizeSource();
        void Made(HGLOBAL header, BYTE* bits);
        HGLOBAL header = nullptr;
        const BYTE* bits = nullptr;
        bool original = false;
        HGLOBAL madeHeader = nullptr;
        BYTE* madeBits = nullptr;
    };
    bool PrepareResizeSource(bool keep32, ResizeSource& source) const;
    bool InstallResized(ResizeSource& source, int width, int height, BYTE* bits);
    void ClearResources();
    // The whole picture stretched to the zoom, for one-to-one copies; FALSE when the zoom
    // needs none or it cannot be made.
    BOOL MakeScaledBitmap();
    void FillBackground(HDC dc, const RECT& rect, bool scaled) const;
    void MakeDisplayBitmap(int prepared);
    HBITMAP MakeDeviceBitmap();
    int ReduceDeepPicture(int mode);
    int ReduceTo8Bit(bool grey);
    void ReplaceHeader(HGLOBAL header);
    void ReplaceBits(BYTE* bits);
    // Rotation and mirroring need plain pixels: made from the display bitmap when there
    // are none, run-length data expanded, top-down rows stored bottom-up.
    void PrepareTransformBitmap();
};

// The packed bitmap's header, masks and colour table fit its block and describe pixels that
// the picture can take (what the clipboard's loading checks before anything is replaced).
BOOL IsReadablePackedDib(HGLOBAL dib);
// 16- or 32-bit pixels with colour masks to a new 24-bit buffer (*out); the header becomes
// 24-bit BI_RGB. The size of the new buffer, or 0 when it could not be made.
DWORD ConvertBitfieldsTo24Bit(HGLOBAL header, const BYTE* data, DWORD size, BYTE** out);
// A deep picture that a palette screen cannot show unreduced goes to the host's graphics
// viewer ("NameGraphViewer"), its path quoted as one argument.
void HandToGraphicsViewer(HWND owner, LPCWSTR path);
// How many files went to the graphics viewer so far (a load compares before and after).
unsigned GraphicsViewerHandOvers();
// Text of a codec library or a plug-in, in the thread's ANSI code page.
CString AnsiPictureText(const char* text);
int CompareColorValues(const void* first, const void* second);
// A media length as the picture information shows it: hours, minutes and seconds from an
// hour on, minutes and seconds with thousandths from a minute on, else seconds.
void FormatMediaLengthText(int milliseconds, LPWSTR buffer, int length);
int GetDibColorCount(const BITMAPINFOHEADER* header);
int GetDibColorTableSize(const BITMAPINFOHEADER* header);
