// Save As and the wallpaper commands in the real program, on viewers opened by Enter in the
// file list: Ctrl+S through the system's save dialog, the overwrite question answered No,
// tiled then centred wallpaper into the per-user data folder, and an animation refused.
#include "BmpTestFiles.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace keltox_process;

// 12 × 8 of 24 bits: red on the left, blue on the right.
std::string HalvesPicture()
{
    const int width = 12, height = 8;
    const size_t stride = 36;
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * stride + 3 * x + (x < 6 ? 2 : 0)] = '\xFF';
    return bmptest::MakeBmp(width, height, 24, 0, "", pixels);
}

// Two frames of 2 × 2 of one global table.
std::string TwoFrames()
{
    std::string gif("GIF89a\x02\x00\x02\x00\x80\x00\x00\xFF\x00\x00\x00\x00\xFF"
                    "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 38);
    for (char index : {'\x00', '\x01'}) {
        gif += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02", 19);
        // Each pixel after a clear code, so that the codes stay 3 bits wide; then the end.
        const unsigned i = static_cast<unsigned char>(index);
        const unsigned codes[] = {4, i, 4, i, 4, i, 4, i, 5};
        std::string data;
        unsigned bits = 0, count = 0;
        for (unsigned c : codes) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        }
        if (count)
            data += static_cast<char>(bits);
        gif += static_cast<char>(data.size()) + data + '\0';
    }
    return gif + ';';
}

std::wstring DesktopValue(LPCWSTR name)
{
    wchar_t text[600] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, text, &size))
        return L"";
    return text;
}

void SetDesktopValue(LPCWSTR name, const std::wstring& value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

DWORD ViewerGraphicsNumber(LPCWSTR name)
{
    DWORD number = 0, size = sizeof number;
    if (RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), name, RRF_RT_REG_DWORD,
                     nullptr, &number, &size))
        return 0xFFFFFFFF;
    return number;
}

// A folder of halves.bmp and two.gif; the desktop's values put back afterwards.
struct KeltoxPictureSave : KeltoxViewerProcess {
    KeltoxPictureSave() : KeltoxViewerProcess(L"画像の保存") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        m_tile = DesktopValue(L"TileWallpaper");
        m_wallpaper = DesktopValue(L"Wallpaper");
        ASSERT_TRUE(ktest::WriteBytes(root / L"halves.bmp", HalvesPicture()));
        ASSERT_TRUE(ktest::WriteBytes(root / L"two.gif", TwoFrames()));
        Start();
    }
    void TearDown() override
    {
        KeltoxViewerProcess::TearDown();
        SetDesktopValue(L"TileWallpaper", m_tile);
        SetDesktopValue(L"Wallpaper", m_wallpaper);
    }
    std::wstring WallpaperFile() const { return dataFolder + L"\\Pavix2008 Wallpaper.bmp"; }
    std::wstring m_tile, m_wallpaper;
};

TEST_F(KeltoxPictureSave, CtrlSSavesThroughTheSaveDialogAndNoKeepsTheFile)
{
    HWND viewer = OpenAt(0, L"Pavix2008 - halves.bmp (12x8)");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'S'));
    HWND dialog = WaitForProgramDialog(
        *program, [](HWND w) { return SaveDialogNameBox(w) != nullptr; }, "the save dialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    // The window's path less its extension is offered: the dialog shows its folder and the
    // name in the box.
    EXPECT_EQ(ControlText(SaveDialogNameBox(dialog)), L"halves");
    SaveWindowPicture(dialog, L"keltox-picture-save-dialog");
    const std::wstring target = root / L"saved.bmp";
    SendMessageW(SaveDialogNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(target).size() == 54 + 36 * 8; }, "the saved BMP"));
    const std::string saved = ktest::ReadBytes(target);
    EXPECT_EQ(saved, HalvesPicture()) << "the full-colour entry writes the picture as it came";
    ASSERT_TRUE(ktest::WaitFor([&] { return ViewerGraphicsNumber(L"Save Default Bits") == 1; }, "the stored entry"));

    // Again onto the same name: No to the question writes nothing.
    ASSERT_TRUE(ktest::WriteBytes(target, "old bytes"));
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kSaveAsCommand, 0);
    dialog = WaitForProgramDialog(
        *program, [](HWND w) { return SaveDialogNameBox(w) != nullptr; }, "the save dialog again");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    SendMessageW(SaveDialogNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND question = MessageBoxStarting(*program, target + L"\nはすでに存在します。");
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(question));
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(question); }, "the question to close"));
    ASSERT_TRUE(program->WaitUntilReady(viewer));
    EXPECT_EQ(ktest::ReadBytes(target), "old bytes");
}

TEST_F(KeltoxPictureSave, TiledThenCentredWallpaperInThePerUserFolder)
{
    HWND viewer = OpenAt(0, L"Pavix2008 - halves.bmp (12x8)");
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kWallpaperTileCommand, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return DesktopValue(L"TileWallpaper") == L"1"; }, "TileWallpaper 1"));
    EXPECT_EQ(DesktopValue(L"Wallpaper"), WallpaperFile());
    EXPECT_EQ(ktest::ReadBytes(WallpaperFile()), HalvesPicture());
    // Centred: the file is written again.
    ASSERT_TRUE(ktest::WriteBytes(WallpaperFile(), "stale"));
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kWallpaperCentreCommand, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return DesktopValue(L"TileWallpaper") == L"0"; }, "TileWallpaper 0"));
    EXPECT_EQ(ktest::ReadBytes(WallpaperFile()), HalvesPicture());
    EXPECT_EQ(DesktopValue(L"Wallpaper"), WallpaperFile());
    // Nothing goes into the Windows folder.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_FALSE(ktest::Exists(std::wstring(windows) + L"\\Pavix2008 Wallpaper.bmp"));
}

TEST_F(KeltoxPictureSave, AnAnimationIsNoWallpaper)
{
    HWND viewer = OpenAt(1, L"Pavix2008 - two.gif (2x2)");
    ASSERT_NE(viewer, nullptr);
    SetDesktopValue(L"TileWallpaper", L"5");
    for (UINT id : {PictureViewIds::kWallpaperTileCommand, PictureViewIds::kWallpaperCentreCommand})
        PostMessageW(viewer, WM_COMMAND, id, 0);
    // The About box, posted last, opens once the refused commands have been taken.
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kAboutCommand, 0);
    HWND about = Dialog(L"About Pavix2008");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(DesktopValue(L"TileWallpaper"), L"5");
    EXPECT_FALSE(ktest::Exists(WallpaperFile()));
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(about); }, "the About box to close"));
}

}  // namespace
