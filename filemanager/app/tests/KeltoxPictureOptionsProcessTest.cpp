// The picture viewer's options sheet in the real program: the file list's 画像 ビューア(&G)...
// opens it on 一般 and a viewer's オプション(&O)... on the page shown last; Cancel writes
// nothing, OK writes what the pages show, a new Susie folder makes its plug-in's pictures
// open, and browsing for the folder leaves the program's current folder where it was.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"
#include "SheetKeys.h"

#include <commctrl.h>
#include <prsht.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;

constexpr wchar_t kSheetCaption[] = L"オプション - 画像 ビューア";
enum { kGeneral, kColours, kJpeg, kTiff, kGif, kPng, kPhotoCd, kDecoders, kMedia };

// Every value under the viewer library's key, by path and name.
void OptionsValues(const std::wstring& path, std::map<std::wstring, std::vector<BYTE>>& values)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameSize = 256, type = 0, size = 4096;
        std::vector<BYTE> data(4096);
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        data.resize(size);
        values[path + L"|" + name] = data;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameSize = 256;
        if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        OptionsValues(path + L"\\" + name, values);
    }
    RegCloseKey(key);
}

DWORD ViewerNumber(LPCWSTR section, LPCWSTR value)
{
    DWORD number = 0xFFFFFFFF, size = sizeof number;
    const std::wstring key = std::wstring(kViewerKey) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return number;
}

std::wstring ViewerText(LPCWSTR section, LPCWSTR value)
{
    wchar_t text[MAX_PATH] = {};
    DWORD size = sizeof text;
    const std::wstring key = std::wstring(kViewerKey) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"<none>";
    return text;
}

// The current directory of another process, read from its process parameters.
std::wstring CurrentDirectoryOf(HANDLE process)
{
    using QueryProcess = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return L"<unreadable>";
    BYTE* parameters = nullptr;
    UNICODE_STRING folder{};
    // The parameters' address in the block of the process; the current folder's name in them.
    if (!ReadProcessMemory(process, reinterpret_cast<BYTE*>(basic.PebBaseAddress) + 0x20, &parameters,
                           sizeof parameters, nullptr) ||
        !ReadProcessMemory(process, parameters + 0x38, &folder, sizeof folder, nullptr))
        return L"<unreadable>";
    std::wstring text(folder.Length / sizeof(wchar_t), L'\0');
    if (!ReadProcessMemory(process, folder.Buffer, text.data(), folder.Length, nullptr))
        return L"<unreadable>";
    return text;
}

struct KeltoxPictureOptions : KeltoxViewerProcess {
    KeltoxPictureOptions() : KeltoxViewerProcess(L"画像の設定") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", L"a.bmp"));
        ASSERT_TRUE(CopyIn(UnixPathOnZ(KELTO_CODEC_FIXTURES "/show.tga"), L"b-art.tga"));
        ASSERT_TRUE(CopyFileW((UnixPathOnZ(KELTO_SUSIE_FOLDER) + L"\\TgaSusie.spi").c_str(),
                              (plugins / L"TgaSusie.spi").c_str(), FALSE));
    }
    // The sheet's shown page, its window, once the program is idle again.
    HWND Show(HWND sheet, int page)
    {
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        EXPECT_TRUE(program->WaitUntilReady(sheet));
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    static int ShownPage(HWND sheet)
    {
        return static_cast<int>(
            SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETCURSEL, 0, 0));
    }
    static bool Checked(HWND page, int id) { return SendMessageW(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    void Close(HWND sheet, int button)
    {
        PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the options sheet to close"));
    }
    ktest::TempFolder plugins{L"設定のプラグイン"};
};

TEST_F(KeltoxPictureOptions, TheListOpensTheSheetOnGeneralAViewerReopensItOnTheLastPageAndOKWritesThePages)
{
    const DWORD noLzw = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\TIFF").c_str(), L"Enable LZW Encode", REG_DWORD,
                    &noLzw, sizeof noLzw);
    Start();
    // 画像 ビューア(&G)... of the list: the first sheet opens on 一般.
    Command(ID_OPTION_IMAGE_VIEWER);
    HWND sheet = Dialog(kSheetCaption);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ShownPage(sheet), kGeneral);
    std::map<std::wstring, std::vector<BYTE>> before, after;
    OptionsValues(kViewerKey, before);
    const wchar_t* const shots[] = {L"general", L"colours", L"jpeg", L"tiff", L"gif", L"png", L"photo-cd",
                                    L"decoders", L"media"};
    for (int page = kGeneral; page <= kMedia; ++page) {
        HWND shown = Show(sheet, page);
        ASSERT_NE(shown, nullptr);
        SaveWindowPicture(sheet, (std::wstring(L"keltox-picture-options-") + shots[page]).c_str());
    }
    // Changes on the way, then Cancel: nothing is written.
    ktest::ClickButton(Show(sheet, kGeneral), 1040);
    ktest::ClickButton(Show(sheet, kPng), 1064);
    Close(sheet, PSBTN_CANCEL);
    OptionsValues(kViewerKey, after);
    EXPECT_TRUE(after == before) << "values before " << before.size() << ", after " << after.size();

    // A viewer's オプション(&O)...: the sheet opens on PNG, the page shown last.
    Key(VK_END);
    Key(VK_UP);
    Key(VK_RETURN);
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - a.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kOptionsCommand, 0);
    sheet = Dialog(kSheetCaption);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ShownPage(sheet), kPng);
    // PNG: "なし" cleared with no filter ticked.
    HWND png = Show(sheet, kPng);
    EXPECT_TRUE(Checked(png, 1063));
    EXPECT_FALSE(Enabled(png, 1058));
    ktest::ClickButton(png, 1063);
    EXPECT_TRUE(Enabled(png, 1058));
    // 減色: the palettes and the system colours follow the method and the palette size.
    HWND colours = Show(sheet, kColours);
    EXPECT_TRUE(Enabled(colours, 1010) && Enabled(colours, 1014) && Checked(colours, 1014));
    ktest::ClickButton(colours, 1010);  // 2&36色
    EXPECT_FALSE(Checked(colours, 1014));
    ktest::ClickButton(colours, 1011);  // 2&56色
    EXPECT_TRUE(Checked(colours, 1014));
    ktest::ClickButton(colours, 1004);  // median cut
    EXPECT_TRUE(Enabled(colours, 1010));
    EXPECT_FALSE(Enabled(colours, 1014));
    ktest::ClickButton(colours, 1000);  // grey scale
    EXPECT_FALSE(Enabled(colours, 1010));
    ktest::ClickButton(colours, 1001);  // optimised again
    // JPEG: the write direction's method becomes floating point.
    HWND jpeg = Show(sheet, kJpeg);
    ktest::ClickButton(jpeg, 1037);
    ktest::ClickButton(jpeg, 1029);
    // TIFF: without the LZW encoder its choice is disabled, still shown as stored.
    HWND tiff = Show(sheet, kTiff);
    EXPECT_FALSE(Enabled(tiff, 1050));
    EXPECT_TRUE(Checked(tiff, 1050));
    // 一般: the new Susie folder.
    HWND general = Show(sheet, kGeneral);
    SendMessageW(GetDlgItem(general, 1006), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(plugins.c_str()));
    ktest::ClickButton(general, 1043);  // VRAM -> VRAM
    Close(sheet, PSBTN_OK);
    // The program writes the pages once the sheet has closed, the Susie folder last (after
    // its plug-ins are read again): that one is awaited.
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerText(L"Graphics", L"Plug-in Folder") == plugins.Path(); },
                               "the Susie folder stored"));
    EXPECT_EQ(ViewerNumber(L"JPEG", L"write dct method"), 2u);
    EXPECT_EQ(ViewerNumber(L"JPEG", L"read dct method"), 0u);
    EXPECT_EQ(ViewerNumber(L"PNG", L"write filters"), 0u);
    EXPECT_EQ(ViewerNumber(L"Graphics", L"Palette Mode"), 2u);
    EXPECT_EQ(ViewerNumber(L"Graphics", L"RefSysPalette"), 1u);
    EXPECT_EQ(ViewerNumber(L"Graphics", L"Scroll Type"), 0u);
    EXPECT_EQ(ViewerText(L"Graphics", L"Plug-in Folder"), plugins.Path());
    CloseViewer(viewer);

    // The plug-in of the new folder shows the TGA.
    Key(VK_END);
    Key(VK_RETURN);
    HWND art = WaitForWindowTitled(*program, L"Pavix2008 - b-art.tga (160x120)");
    ASSERT_NE(art, nullptr);
    SaveWindowPicture(art, L"keltox-picture-options-susie-tga");
    PostMessageW(art, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(art); }, "the TGA viewer to close"));

    // A sheet reopened by the list shows what was stored: なし ticked again.
    Command(ID_OPTION_IMAGE_VIEWER);
    sheet = Dialog(kSheetCaption);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ShownPage(sheet), kGeneral);
    EXPECT_TRUE(Checked(Show(sheet, kPng), 1063));
    Close(sheet, PSBTN_CANCEL);
}

TEST_F(KeltoxPictureOptions, TheMediaPageListsTheSystemsExtensionsAndWritesThemOnOK)
{
    // Wine's list of media extensions is empty: the test gives it one of its own.
    WriteProfileStringW(L"MCI Extensions", L"kvq", L"mpegvideo");
    Start();
    Command(ID_OPTION_IMAGE_VIEWER);
    HWND sheet = Dialog(kSheetCaption);
    ASSERT_NE(sheet, nullptr);
    HWND media = Show(sheet, kMedia);
    ASSERT_NE(media, nullptr);
    EXPECT_GE(SendMessageW(GetDlgItem(media, 1140), LVM_GETITEMCOUNT, 0, 0), 1);
    SaveWindowPicture(sheet, L"keltox-picture-options-media-listed");
    Close(sheet, PSBTN_OK);
    // Not played by default, and so stored.
    EXPECT_EQ(ViewerNumber(L"MCI Extensions", L"kvq"), 0u);
    WriteProfileStringW(L"MCI Extensions", L"kvq", nullptr);
}

// The viewer's options sheet by keys alone: every page's mnemonics reach the page in front,
// and Esc closes it with nothing written.
TEST_F(KeltoxPictureOptions, TheSheetsMnemonicsReachThePageInFrontAndEscCloses)
{
    Start();
    std::map<std::wstring, std::vector<BYTE>> before, after;
    OptionsValues(kViewerKey, before);
    Command(ID_OPTION_IMAGE_VIEWER);
    HWND sheet = Dialog(kSheetCaption);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return IsChild(sheet, FocusOf(sheet)); }, "the sheet's focus"));
    ASSERT_NO_FATAL_FAILURE(WalkSheetMnemonics(sheet, "picture options"));
    ASSERT_TRUE(SendKeys(sheet, {}, VK_ESCAPE));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the options sheet to close"));
    OptionsValues(kViewerKey, after);
    EXPECT_EQ(after, before);
}

TEST_F(KeltoxPictureOptions, BrowsingForTheSusieFolderStartsThereAndLeavesTheProgramsCurrentFolder)
{
    Start();
    const std::wstring current = CurrentDirectoryOf(program->Handle());
    Command(ID_OPTION_IMAGE_VIEWER);
    HWND sheet = Dialog(kSheetCaption);
    ASSERT_NE(sheet, nullptr);
    HWND general = Show(sheet, kGeneral);
    SendMessageW(GetDlgItem(general, 1006), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(plugins.c_str()));
    PostMessageW(GetDlgItem(general, 1007), BM_CLICK, 0, 0);
    HWND browser = Dialog(L"フォルダーの参照");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(CurrentDirectoryOf(program->Handle()), current);
    SaveWindowPicture(browser, L"keltox-picture-options-browse");
    // OK takes the selection: the folder the browser started on.
    PostMessageW(browser, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(browser); }, "the folder browser to close"));
    EXPECT_TRUE(program->WaitUntilReady(sheet));
    EXPECT_EQ(_wcsicmp(ControlText(GetDlgItem(general, 1006)).c_str(), plugins.c_str()), 0)
        << ktest::Narrow(ControlText(GetDlgItem(general, 1006)));
    EXPECT_EQ(CurrentDirectoryOf(program->Handle()), current);
    Close(sheet, PSBTN_CANCEL);
    EXPECT_EQ(CurrentDirectoryOf(program->Handle()), current);
    EXPECT_NE(current, L"<unreadable>");
}

}  // namespace
