// The host's questions through Pavix64.dll loaded by name, as the file list asks them.
#include "BmpTestFiles.h"
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

using IsPictureFn = BOOL(WINAPI*)(LPCWSTR);

TEST(PictureExports, IsPictureAnswersThroughDetection)
{
    auto isPicture = PavixExport<IsPictureFn>("IsPicture");
    auto isPicture2 = PavixExport<IsPictureFn>("IsPicture2");
    ASSERT_TRUE(isPicture && isPicture2);
    for (const std::string& name : bmptest::FixtureNames()) {
        const std::wstring path = picturetest::Wide(bmptest::FixturePath(name));
        EXPECT_TRUE(isPicture(path.c_str())) << name;
        EXPECT_TRUE(isPicture2(path.c_str())) << name;
    }
    TempFolder folder(L"pict-exports");
    const struct {
        const wchar_t* name;
        std::string bytes;
        BOOL picture;
    } cases[] = {
        {L"bitmap.dat", bmptest::Rgb24(3, 3), TRUE},   // by content
        {L"notes.txt", "just text", FALSE},
        {L"anim.gif", "GIF89a", TRUE},                 // the own reader
        {L"photo.jpg", "\xFF\xD8\xFF\xE0", TRUE},      // the codec library beside the viewer library
        {L"photo.j2k", "\xFF\x4F\xFF\x51", FALSE},     // no JPEG 2000 library
        {L"bitmap", bmptest::Rgb24(3, 3), FALSE},      // no extension
    };
    for (const auto& c : cases) {
        const std::wstring path = folder.Path() + L"\\" + c.name;
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(isPicture(path.c_str()), c.picture) << ktest::Narrow(c.name);
        EXPECT_EQ(isPicture2(path.c_str()), c.picture) << ktest::Narrow(c.name);
    }
}

}  // namespace
