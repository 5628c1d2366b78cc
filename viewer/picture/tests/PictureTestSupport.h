// What the picture tests share: an application object with a profile of its own, bitmap
// files as in-memory blocks, the pixels of a display bitmap, a stand-in screen depth and
// fake readers.
#pragma once
#include "BmpTestFiles.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureFormats.h"

#include <string>
#include <vector>

namespace picturetest {

constexpr wchar_t kTestKey[] = L"Software\\Vendrel\\PavixPictureTests";

// An application object whose profile starts empty and is removed afterwards.
class TestApp {
public:
    TestApp() : m_app(L"PavixPictureTests")
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
        m_app.SetRegistryKey(L"Vendrel");
    }
    ~TestApp() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
    CWinApp& app() { return m_app; }

private:
    CWinApp m_app;
};

// A movable global block holding the bytes; freed with the object.
class Block {
public:
    explicit Block(const std::string& bytes)
        : m_size(static_cast<DWORD>(bytes.size())), m_block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1))
    {
        if (void* p = ::GlobalLock(m_block)) {
            std::memcpy(p, bytes.data(), bytes.size());
            ::GlobalUnlock(m_block);
        }
    }
    ~Block() { ::GlobalFree(m_block); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    HGLOBAL handle() const { return m_block; }
    DWORD size() const { return m_size; }

private:
    DWORD m_size;
    HGLOBAL m_block;
};

// The screen the preparation sees, for the life of the object.
class ScreenDepth {
public:
    explicit ScreenDepth(int bits) { SetScreenDepthOverride(bits); }
    ~ScreenDepth() { SetScreenDepthOverride(0); }
};

// The readers and codecs the detection and the load driver see, for the life of the object.
class Support {
public:
    explicit Support(const PictureSupport& support) : m_saved(ActivePictureSupport()) { ActivePictureSupport() = support; }
    ~Support() { ActivePictureSupport() = m_saved; }

private:
    PictureSupport m_saved;
};

// Loads the bytes as a file of that name held in memory.
inline BOOL LoadBytes(CPicture& picture, const std::string& bytes, int reduction = 2, int brightness = 0,
                      LPCWSTR name = L"picture.bmp")
{
    Block block(bytes);
    return picture.Load(nullptr, name, block.handle(), block.size(), reduction, 236, 1, 1, brightness);
}

// The display bitmap's pixels as red, green, blue from the top row.
inline std::string DisplayPixels(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB};
    const size_t stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> bgr(stride * height);
    HDC dc = ::GetDC(nullptr);
    const int rows = ::GetDIBits(dc, bitmap, 0, height, bgr.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    if (rows != height)
        return {};
    std::string rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = &bgr[y * stride + 3 * x];
            rgb += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
        }
    return rgb;
}

inline const BITMAPINFOHEADER* HeaderOf(const CPicture& picture)
{
    return static_cast<const BITMAPINFOHEADER*>(picture.m_hDib);
}

inline std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The files of a folder (not its folders): a temporary file a writer left behind shows.
inline int FilesIn(const std::wstring& folder)
{
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        count += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// Hands a filled packed bitmap to the clipboard as its only format; frees it when the
// clipboard cannot be had.
inline bool PutDibOnClipboard(HGLOBAL dib)
{
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(dib);
        return false;
    }
    ::EmptyClipboard();
    const bool put = ::SetClipboardData(CF_DIB, dib) != nullptr;
    ::CloseClipboard();
    return put;
}

}  // namespace picturetest
