// Saving as GIF: the file the reader reads back, the caption's progress, and a failed save
// that leaves the old file as it was.
#include "GifEncoder.h"
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;
using namespace viewertest;

namespace {

// An 8-bit picture of 256 grey levels: its header block and rows.
struct Grey8 {
    // Owned by the struct and freed in its destructor, so a Grey8 is not to be copied: both copies
    // would free the same block.
    HGLOBAL header;
    std::vector<BYTE> pixels;
    Grey8(int width, int height)
    {
        // The 1024 bytes are the colour table, 256 entries of 4 bytes. GPTR asks for fixed, zeroed
        // memory, whose handle is its address, so the cast below needs no lock.
        header = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + 1024);
        auto* h = static_cast<BITMAPINFOHEADER*>(header);
        *h = {sizeof(BITMAPINFOHEADER), width, height, 1, 8, BI_RGB};
        auto* table = reinterpret_cast<RGBQUAD*>(h + 1);
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        // Rows of a DIB are padded to a multiple of 4 bytes: 37 pixels take 40, the last 3 staying
        // zero.
        const DWORD stride = DibStride(width, 8);
        pixels.resize(static_cast<size_t>(stride) * height);
        // Neighbouring pixels differ by 7 and neighbouring rows by 31, modulo 256, so a shifted or
        // misplaced row shows up. At x = 36, y = 49 the sum is 1771, stored as 235.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * stride + x] = static_cast<BYTE>((x * 7 + y * 31) & 255);
    }
    ~Grey8() { ::GlobalFree(header); }
};

// A file that cannot be opened gives the word "missing", which fails a comparison with the
// expected bytes and explains itself in the output.
std::string ReadAll(const std::wstring& path)
{
    std::string bytes;
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "missing";
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read)
        bytes.append(buffer, read);
    ::CloseHandle(f);
    return bytes;
}

// Fails the write of that number, counting from 0.
class FailingEncoder : public CGifEncoder {
public:
    explicit FailingEncoder(int failing) : m_failing(failing) {}
    int m_calls = 0;

protected:
    BOOL WriteBytes(HANDLE file, const void* data, DWORD size) override
    {
        // The count goes up for the failing write too, and later writes go through again. With -1
        // no write fails, and m_calls ends as the number of writes made.
        if (m_calls++ == m_failing)
            return FALSE;
        return CGifEncoder::WriteBytes(file, data, size);
    }

private:
    int m_failing;
};

// A window procedure is a plain function without captures, so the captions it records and the
// procedure it passes on to are kept in globals.
std::vector<std::wstring> g_captions;
WNDPROC g_previous = nullptr;
LRESULT CALLBACK RecordCaption(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        g_captions.emplace_back(reinterpret_cast<LPCWSTR>(lParam));
    return ::CallWindowProcW(g_previous, window, message, wParam, lParam);
}

TEST(GifEncoder, WrittenFileReadsBackWithTheCaptionShowingProgress)
{
    TestApp app;
    TempFolder folder(L"gif-write");
    const std::wstring path = folder.Path() + L"\\saved.gif";
    // With 50 rows each row is two percent, and the width of 37 leaves padding at the end of each
    // row.
    Grey8 picture(37, 50);
    HWND window = ::CreateWindowW(L"STATIC", L"元の題", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(window);
    g_captions.clear();
    g_previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordCaption)));
    // Both passes save to the same path, so the second also has to replace an existing file.
    for (BOOL compress : {TRUE, FALSE}) {
        CGifEncoder encoder;
        ASSERT_EQ(encoder.WriteGif(window, path.c_str(), picture.header, picture.pixels.data(), compress, TRUE), 1);
        CPicture back;
        ASSERT_TRUE(back.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0));
        EXPECT_EQ(back.m_strFormatName, CString(L"GIF87a (インタレース)"));
        ASSERT_EQ(back.m_nWidth, 37);
        // Only the 37 pixel bytes of each 40-byte row are compared, not the padding. The file is
        // interlaced, so this also proves that the rows return to their places.
        const DWORD stride = DibStride(37, 8);
        for (int y = 0; y < 50; ++y)
            ASSERT_EQ(0, std::memcmp(back.m_pBits + y * stride, picture.pixels.data() + y * stride, 37)) << y;
    }
    ::DestroyWindow(window);
    // The compressed write: every fourth percent, then the caption as it was; the literal
    // write shows none.
    ASSERT_EQ(g_captions.size(), 26u);
    // Entry i shows (i + 1) * 4 percent: entry 0 is 4 and entry 24 is 100. The restored title
    // makes 26.
    EXPECT_EQ(g_captions[0], L"[4%] Compressing...");
    EXPECT_EQ(g_captions[24], L"[100%] Compressing...");
    EXPECT_EQ(g_captions[25], L"元の題");
    // Nothing but the saved picture may remain, so no working file either.
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

TEST(GifEncoder, AFailedSaveKeepsTheOldFile)
{
    TestApp app;
    TempFolder folder(L"gif-fail");
    const std::wstring path = folder.Path() + L"\\old.gif";
    Grey8 picture(64, 64);
    ASSERT_TRUE(WriteFileBytes(path, "the old bytes"));

    // Each of the first writes failing in turn, and the last one.
    FailingEncoder counting(-1);
    // This trial run uses the same picture and options as the failing ones, so its count tells
    // which write is the last. Its file is deleted because the loop expects exactly one file in
    // the folder.
    ASSERT_EQ(counting.WriteGif(nullptr, (folder.Path() + L"\\count.gif").c_str(), picture.header,
                                picture.pixels.data(), TRUE, FALSE), 1);
    ::DeleteFileW((folder.Path() + L"\\count.gif").c_str());
    // The last write matters most: by then nearly the whole picture has been written, and the old
    // file must still be untouched.
    for (int failing : {0, 1, 2, counting.m_calls - 1}) {
        FailingEncoder encoder(failing);
        EXPECT_EQ(encoder.WriteGif(nullptr, path.c_str(), picture.header, picture.pixels.data(), TRUE, FALSE), 0)
            << failing;
        EXPECT_EQ(ReadAll(path), "the old bytes");
        EXPECT_EQ(FilesIn(folder.Path()), 1);
    }

    // A read-only target is not replaced.
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    CGifEncoder encoder;
    EXPECT_EQ(encoder.WriteGif(nullptr, path.c_str(), picture.header, picture.pixels.data(), TRUE, FALSE), 0);
    EXPECT_EQ(ReadAll(path), "the old bytes");
    EXPECT_EQ(FilesIn(folder.Path()), 1);
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder that is not there.
    EXPECT_EQ(encoder.WriteGif(nullptr, (folder.Path() + L"\\none\\x.gif").c_str(), picture.header,
                               picture.pixels.data(), TRUE, FALSE), 0);
}

}  // namespace
