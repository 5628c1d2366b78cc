/*
 * Runs the property sheet with the picture viewer's options. The pages are filled from the
 * caller's variables, for the settings the viewer holds itself, and from the application's profile
 * for the rest. The user edits only the pages' members; after OK they are copied back to the
 * caller and written to the profile, while Cancel leaves both as they were. OnOptions then passes
 * the new values on to the view's picture.
 */
#include "PictureOptions.h"

#include "GraphicsSettings.h"
#include "PavixApp.h"
#include "PictureOptionsPages.h"
#include "PictureView.h"
#include "SusiePlugins.h"

// The page the sheet opens on. Each page gets its address, and its value is an index into the
// order in which the pages are added below.
int g_lastOptionsPage = 0;

namespace {

// Readers use these sections too: the icon reader takes its smoothing and DCT method from JPEG, so
// a name changed here alone would cut it off from the settings.
constexpr wchar_t kSheetGraphics[] = L"Graphics";
constexpr wchar_t kSheetJpeg[] = L"JPEG";
constexpr wchar_t kSheetTiff[] = L"TIFF";
constexpr wchar_t kSheetPng[] = L"PNG";
constexpr wchar_t kSheetGif[] = L"GIF";
constexpr wchar_t kSheetPcd[] = L"PCD";

int ReadSheetInt(CWinApp* app, LPCWSTR section, LPCWSTR name, int fallback)
{
    // GetProfileInt returns an unsigned value; the cast brings stored negative numbers back.
    return static_cast<int>(app->GetProfileInt(section, name, fallback));
}

bool IsExistingFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A changed Susie folder: an existing one replaces the loaded plug-ins with its own; any
// other text is stored empty. An emptied folder keeps the plug-ins loaded before.
void StorePluginFolder(CWinApp* app, CString folder)
{
    const CString stored = app->GetProfileString(kSheetGraphics, L"Plug-in Folder");
    // A folder that differs only in case is the same one, and its plug-ins are not loaded again.
    if (folder.CompareNoCase(stored) == 0)
        return;
    if (!folder.IsEmpty()) {
        if (IsExistingFolder(folder)) {
            // Under another application class the folder is still stored, but no plug-ins are
            // exchanged.
            if (CPavixApp* pavix = dynamic_cast<CPavixApp*>(app)) {
                pavix->FreeSusiePlugins();
                ScanSusiePlugins(pavix, folder);
            }
        } else {
            folder.Empty();
        }
    }
    app->WriteProfileString(kSheetGraphics, L"Plug-in Folder", folder);
}

}  // namespace

// The five pointers carry values in and out and must not be null: they are read before the sheet
// opens and written only after OK.
BOOL RunPictureOptionsSheet(CWnd* parent, int* dispProgress, int* scrollType, int* decreaseColor, int* paletteMode,
                            int* refSysPalette)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    int* last = &g_lastOptionsPage;
    CPageGViewGen gen(last);
    // The caller's current value is shown, even where the profile holds another.
    gen.m_bDispProgress = *dispProgress;
    gen.m_nScrollType = *scrollType;
    gen.m_nGifBackColor = ReadSheetInt(app, kSheetGraphics, L"Gif Back Color", 3);
    gen.m_bDisplayNumColors = ReadSheetInt(app, kSheetGraphics, L"Display NumColors", 1);
    gen.m_bDisplaySize = ReadSheetInt(app, kSheetGraphics, L"Display Size", 1);
    gen.m_bShortName = ReadSheetInt(app, kSheetGraphics, L"Argment ShortName", 1);
    gen.m_strPluginFolder = app->GetProfileString(kSheetGraphics, L"Plug-in Folder");
    CPageGViewCol col(last);
    col.m_nDecreaseColor = *decreaseColor;
    col.m_nPaletteMode = *paletteMode;
    col.m_bRefSysPalette = *refSysPalette;
    CPageGViewJpg jpg(last);
    jpg.m_bReadSse = ReadSheetInt(app, kSheetJpeg, L"read use sse", 0);
    // The fallbacks are what the user sees before anything is stored. They should match those of
    // the readers, as here: the icon reader also takes 1 for smoothing and 0 for the DCT method.
    jpg.m_bReadSmoothing = ReadSheetInt(app, kSheetJpeg, L"read smoothing", 1);
    jpg.m_nReadDct = ReadSheetInt(app, kSheetJpeg, L"read dct method", 0);
    jpg.m_nQuality = ReadSheetInt(app, kSheetJpeg, L"write quality", 80);
    jpg.m_nSmoothing = ReadSheetInt(app, kSheetJpeg, L"write smoothing", 0);
    jpg.m_nWriteDct = ReadSheetInt(app, kSheetJpeg, L"write dct method", 0);
    jpg.m_bProgressive = ReadSheetInt(app, kSheetJpeg, L"create progressive", 0);
    jpg.m_strComment = app->GetProfileString(kSheetJpeg, L"write comment", L"File written by Kelto2008");
    CPageGViewTif tif(last);
    // Written back below as "write compression"; profile names ignore case on Windows, so both
    // mean the same entry.
    tif.m_nCompression = ReadSheetInt(app, kSheetTiff, L"write Compression", 1);
    tif.m_nPlanar = ReadSheetInt(app, kSheetTiff, L"write PlanarConfiguration", 0);
    tif.m_bDateTime = ReadSheetInt(app, kSheetTiff, L"write DateTime", 0);
    CPageGViewGif gif(last);
    // Any stored nonzero value counts as 1.
    gif.m_nCompress = ReadSheetInt(app, kSheetGif, L"LZW Compress", 1) ? 1 : 0;
    gif.m_bInterlace = ReadSheetInt(app, kSheetGif, L"write interlace", 1) ? 1 : 0;
    CPageGViewPng png(last);
    png.m_nLevel = ReadSheetInt(app, kSheetPng, L"compression level", 6);
    png.m_nFilters = ReadSheetInt(app, kSheetPng, L"write filters", 0);
    png.m_bInterlace = ReadSheetInt(app, kSheetPng, L"write interlace", 1);
    CPageGViewPcd pcd(last);
    pcd.m_nImageSize = ReadSheetInt(app, kSheetPcd, L"Image Size", 2);
    pcd.m_bAutoRotate = ReadSheetInt(app, kSheetPcd, L"Auto Rotate", 1);
    CPageGViewDec dec(last);
    CPageGViewMci mci(last);

    CPropertySheet sheet(L"オプション - 画像 ビューア", parent, static_cast<UINT>(g_lastOptionsPage));
    // Takes away the Apply button, since the values are stored only after the sheet has closed.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The order here is the order of the tabs. The sheet keeps pointers to the pages, so they must
    // live until DoModal returns.
    CPictureOptionsPage* pages[] = {&gen, &col, &jpg, &tif, &gif, &png, &pcd, &dec, &mci};
    for (CPictureOptionsPage* page : pages) {
        // Read before AddPage, the count is the zero-based index the page is about to get: 0 for
        // gen, 1 for col, up to 8 for mci.
        page->m_nPage = sheet.GetPageCount();
        sheet.AddPage(page);
    }
    if (sheet.DoModal() != IDOK)
        return FALSE;

    *dispProgress = gen.m_bDispProgress;
    *scrollType = gen.m_nScrollType;
    *decreaseColor = col.m_nDecreaseColor;
    *paletteMode = col.m_nPaletteMode;
    *refSysPalette = col.m_bRefSysPalette;
    // The progress flag has no row here; OnOptions hands it to SetDispProgress instead.
    const struct {
        LPCWSTR section;
        LPCWSTR name;
        int value;
    } numbers[] = {
        {kSheetGraphics, L"Scroll Type", gen.m_nScrollType},
        {kSheetGraphics, L"Decrease Color", col.m_nDecreaseColor},
        {kSheetGraphics, L"Palette Mode", col.m_nPaletteMode},
        {kSheetGraphics, L"RefSysPalette", col.m_bRefSysPalette},
        {kSheetGraphics, L"Gif Back Color", gen.m_nGifBackColor},
        {kSheetGraphics, L"Display NumColors", gen.m_bDisplayNumColors},
        {kSheetGraphics, L"Display Size", gen.m_bDisplaySize},
        {kSheetGraphics, L"Argment ShortName", gen.m_bShortName},
        {kSheetJpeg, L"read use sse", jpg.m_bReadSse},
        {kSheetJpeg, L"read smoothing", jpg.m_bReadSmoothing},
        {kSheetJpeg, L"read dct method", jpg.m_nReadDct},
        {kSheetJpeg, L"write quality", jpg.m_nQuality},
        {kSheetJpeg, L"write smoothing", jpg.m_nSmoothing},
        {kSheetJpeg, L"write dct method", jpg.m_nWriteDct},
        {kSheetJpeg, L"create progressive", jpg.m_bProgressive},
        {kSheetTiff, L"write compression", tif.m_nCompression},
        {kSheetTiff, L"write PlanarConfiguration", tif.m_nPlanar},
        {kSheetTiff, L"write DateTime", tif.m_bDateTime},
        {kSheetPng, L"compression level", png.m_nLevel},
        {kSheetPng, L"write filters", png.m_nFilters},
        {kSheetPng, L"write interlace", png.m_bInterlace},
        {kSheetPcd, L"Image Size", pcd.m_nImageSize},
        {kSheetPcd, L"Auto Rotate", pcd.m_bAutoRotate},
        {kSheetGif, L"LZW Compress", gif.m_nCompress},
        {kSheetGif, L"write interlace", gif.m_bInterlace},
    };
    for (const auto& n : numbers)
        app->WriteProfileInt(n.section, n.name, n.value);
    app->WriteProfileString(kSheetJpeg, L"write comment", jpg.m_strComment);
    StorePluginFolder(app, gen.m_strPluginFolder);
    return TRUE;
}

// The view's members are passed directly and hold the new choice when the sheet returns TRUE. The
// progress flag goes through a local, because SetDispProgress must also pass it to the global
// setting.
void CPictureView::OnOptions()
{
    int progress = m_picture.m_bShowProgress;
    if (!RunPictureOptionsSheet(this, &progress, &m_nScrollType, &m_nDecreaseColor, &m_nPaletteMode,
                                &m_bRefSysPalette))
        return;
    m_picture.SetDispProgress(progress);
    // The last argument keeps the original, where ExtractToDib passes 0. The picture is not loaded
    // again here.
    m_picture.SetReductionOptions(m_nDecreaseColor, PaletteSize(), m_bRefSysPalette, 1);
}
