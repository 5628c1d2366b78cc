/*
 * Shows a centred popup picture that goes away after a short time or at a key or mouse press.
 * ShowSplashScreen makes the single window, preferring a bitmap file on screens with more than 8
 * bits per pixel and falling back to a resource bitmap. LoadFile accepts a file only after
 * CheckSplashBitmap has checked its sizes, and OnPaint draws straight from the loaded block. The
 * timer and PreTranslateAppMessage both close through CloseAndRepaintMain, after which
 * PostNcDestroy deletes the object. SetPictureFile must be called before ShowSplashScreen to have
 * an effect.
 */
#include "SplashWnd.h"

#include "ApplicationResource.h"
#include "KeltoApp.h"

#include <cstring>

bool CSplashWnd::s_enabled = true;
// The one splash object, or null; the destructor clears it, so a new one can be shown afterwards.
CSplashWnd* CSplashWnd::s_splash = nullptr;

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kShowMilliseconds = 750;
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
// Far beyond any splash picture; keeps the size arithmetic small.
constexpr int kMaxSide = 16384;
// Also keeps the length within the DWORD that ReadFile takes.
constexpr LONGLONG kMaxFileBytes = 256LL * 1024 * 1024;

// Empty means the default picture in the program folder.
CString g_pictureFile;

template <class T>
T ReadLittle(const BYTE* at)
{
    T value;
    // Copied byte by byte because the header starts at offset 14 of the file, where its fields
    // need not be aligned.
    memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

// Checks that the headers, colour table and pixels all lie inside the file, so drawing cannot read
// past the block. The layout is filled only on success, and its pixelOffset counts from the info
// header, not from the start of the file.
bool CheckSplashBitmap(const BYTE* file, size_t size, SplashBitmapLayout& layout)
{
    if (!file || size < kFileHeaderBytes + kInfoHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return false;
    const BYTE* info = file + kFileHeaderBytes;
    size_t rest = size - kFileHeaderBytes;
    auto headerSize = ReadLittle<DWORD>(info);
    auto width = ReadLittle<LONG>(info + 4);
    auto height = ReadLittle<LONG>(info + 8);
    auto planes = ReadLittle<WORD>(info + 12);
    auto bits = ReadLittle<WORD>(info + 14);
    auto compression = ReadLittle<DWORD>(info + 16);
    auto used = ReadLittle<DWORD>(info + 32);
    if (headerSize != kInfoHeaderBytes || planes != 1 || compression != BI_RGB)
        return false;
    // A negative height marks a picture stored from the top row down. Both signs are limited here,
    // before the sign is removed.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return false;
    int colours = 0;
    switch (bits) {
    case 1:
    case 4:
    case 8:
        if (used > (1u << bits))
            return false;
        // Zero used colours means a full table: 8 bits give 256 entries. Depths of 16 bits and
        // more keep a count of 0.
        colours = used ? static_cast<int>(used) : 1 << bits;
        break;
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    size_t absHeight = static_cast<size_t>(height < 0 ? -static_cast<LONGLONG>(height) : height);
    // Rows are padded to whole 4-byte units. At 24 bits, a width of 10 needs 240 bits, which
    // becomes 8 units or 32 bytes.
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    size_t pixelOffset = kInfoHeaderBytes + static_cast<size_t>(colours) * sizeof(RGBQUAD);
    size_t pixelBytes = stride * absHeight;
    // The first test ensures that the subtraction in the second cannot wrap below zero.
    if (pixelOffset > rest || pixelBytes > rest - pixelOffset)
        return false;
    layout.colours = colours;
    layout.pixelOffset = pixelOffset;
    layout.pixelBytes = pixelBytes;
    layout.width = width;
    layout.height = static_cast<int>(absHeight);
    return true;
}

// Counts colour bits over all planes. If no device context can be made, the answer is FALSE and
// the built-in picture is used.
BOOL IsHighColorScreen()
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!memory)
        return FALSE;
    int bits = GetDeviceCaps(memory, BITSPIXEL) * GetDeviceCaps(memory, PLANES);
    DeleteDC(memory);
    return bits > 8;
}

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd()
{
    if (s_splash == this)
        s_splash = nullptr;
    if (m_builtIn)
        DeleteObject(m_builtIn);
    if (m_palette)
        DeleteObject(m_palette);
}

void CSplashWnd::SetPictureFile(LPCWSTR path)
{
    g_pictureFile = path ? path : L"";
}

bool CSplashWnd::LoadFile(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= static_cast<LONGLONG>(kFileHeaderBytes) &&
              size.QuadPart <= kMaxFileBytes;
    std::unique_ptr<BYTE[]> bytes;
    size_t length = ok ? static_cast<size_t>(size.QuadPart) : 0;
    if (ok) {
        bytes = std::make_unique<BYTE[]>(length);
        DWORD read = 0;
        // A short read counts as failure, since the check below relies on the whole length being
        // filled.
        ok = ReadFile(file, bytes.get(), static_cast<DWORD>(length), &read, nullptr) && read == length;
    }
    CloseHandle(file);
    SplashBitmapLayout layout;
    if (!ok || !CheckSplashBitmap(bytes.get(), length, layout))
        return false;
    // Keep the block after the file header; the file header's pixel offset is not used.
    m_file = std::make_unique<BYTE[]>(length - kFileHeaderBytes);
    memcpy(m_file.get(), bytes.get() + kFileHeaderBytes, length - kFileHeaderBytes);
    // Both pointers lead into m_file, so they are valid only as long as that block is kept.
    m_info = reinterpret_cast<const BITMAPINFO*>(m_file.get());
    m_pixels = m_file.get() + layout.pixelOffset;
    m_paletteEntries = layout.colours;
    m_size = {layout.width, layout.height};
    return true;
}

// Builds a palette from the colour table of pictures of up to 8 bits; deeper ones have no entries
// and get none.
void CSplashWnd::MakePalette()
{
    int entries = m_paletteEntries;
    if (!m_info || entries == 0)
        return;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(m_file.get());
    // The header may hold 0 for a full table; writing the real count makes it agree with the
    // palette.
    header->biClrUsed = static_cast<DWORD>(entries);
    // LOGPALETTE already contains one entry, so the block has room for one more than is used.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(entries);
    for (int i = 0; i < entries; ++i) {
        const RGBQUAD& colour = m_info->bmiColors[i];
        palette->palPalEntry[i] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0};
    }
    m_palette = CreatePalette(palette);
}

void CSplashWnd::ShowSplashScreen(CWnd* parent)
{
    if (!s_enabled || s_splash)
        return;
    auto* splash = new CSplashWnd;
    s_splash = splash;
    CString path = g_pictureFile;
    if (path.IsEmpty()) {
        CKeltoApp* app = dynamic_cast<CKeltoApp*>(AfxGetApp());
        if (app) {
            path = app->GetProgramFolder();
            if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
                path += L"\\";
            path += L"vensplash.bmp";
        }
    }
    // The screen is tested first, so the file is not read at all when its colours could not be
    // shown.
    if (IsHighColorScreen() && !path.IsEmpty() && splash->LoadFile(path)) {
        splash->MakePalette();
    } else {
        // OnPaint chooses by m_info, so the file's members are cleared to make it draw the
        // built-in bitmap.
        splash->m_file.reset();
        splash->m_info = nullptr;
        splash->m_pixels = nullptr;
        splash->m_paletteEntries = 0;
        splash->m_builtIn = static_cast<HBITMAP>(
            LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_SPLASH), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        BITMAP bitmap{};
        // Without either picture no window is made; the destructor clears s_splash again.
        if (!splash->m_builtIn || !GetObjectW(splash->m_builtIn, sizeof bitmap, &bitmap)) {
            delete splash;
            return;
        }
        splash->m_size = {bitmap.bmWidth, bitmap.bmHeight};
    }
    LPCTSTR className = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    if (!splash->CreateEx(0, className, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, splash->m_size.cx, splash->m_size.cy,
                          parent ? parent->GetSafeHwnd() : nullptr, nullptr)) {
        delete splash;
        return;
    }
    // Paints at once instead of waiting for the message loop to deliver the paint message.
    splash->UpdateWindow();
}

int CSplashWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    CenterWindow();
    SetTimer(kCloseTimer, kShowMilliseconds);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_info) {
        HPALETTE old = nullptr;
        if (m_palette) {
            // The palette must be selected and realized before drawing, and the old one is put
            // back before the device context is released.
            old = SelectPalette(dc.m_hDC, m_palette, FALSE);
            RealizePalette(dc.m_hDC);
        }
        const BITMAPINFOHEADER& header = m_info->bmiHeader;
        int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        // The absolute height is passed as the row count, since biHeight is negative for pictures
        // stored from the top down.
        SetDIBitsToDevice(dc.m_hDC, 0, 0, header.biWidth, height, 0, 0, 0, height, m_pixels, m_info, DIB_RGB_COLORS);
        if (old)
            SelectPalette(dc.m_hDC, old, FALSE);
    } else if (m_builtIn) {
        HDC memory = CreateCompatibleDC(dc.m_hDC);
        HGDIOBJ old = SelectObject(memory, m_builtIn);
        BitBlt(dc.m_hDC, 0, 0, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory context before that is deleted, as it is needed for
        // the next paint.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

// DestroyWindow leads to PostNcDestroy, which deletes the splash object, so a caller that is a
// member of it must not touch it afterwards. The main window then repaints at once where the
// picture covered it.
void CSplashWnd::CloseAndRepaintMain()
{
    if (s_splash)
        s_splash->DestroyWindow();
    if (CWinApp* app = AfxGetApp())
        if (CWnd* main = app->m_pMainWnd)
            if (main->GetSafeHwnd())
                main->UpdateWindow();
}

void CSplashWnd::OnTimer(UINT_PTR id)
{
    if (id == kCloseTimer)
        CloseAndRepaintMain();
}

// Runs as the last step of the window's destruction and frees the object made with new in
// ShowSplashScreen. The palette handle is set to null because the destructor would otherwise
// delete it a second time.
void CSplashWnd::PostNcDestroy()
{
    if (m_palette) {
        DeleteObject(m_palette);
        m_palette = nullptr;
    }
    m_file.reset();
    delete this;
}

// Returns TRUE for the key or button press that closes the splash, to mark it as handled. The
// window handle is checked too, because s_splash is set before the window exists.
BOOL CSplashWnd::PreTranslateAppMessage(MSG* msg)
{
    if (!s_splash || !s_splash->GetSafeHwnd())
        return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        CloseAndRepaintMain();
        return TRUE;
    default:
        return FALSE;
    }
}
