// The library loaded by name as the host loads it, and its exports driven through the
// addresses the host resolves.
#include "HostCallbacks.h"
#include "LhaTestSupport.h"
#include "PavixApp.h"
#include "PavixExports.h"
#include "ViewerLists.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

using VersionFn = int(WINAPI*)();
using EditorFn = void(WINAPI*)(LPCWSTR, LPCWSTR);
using CallBackFn = void(WINAPI*)(void*, PavixNavigateProc);
using OpenFn = INT_PTR(WINAPI*)(HWND, LPCWSTR);
using PathTestFn = BOOL(WINAPI*)(LPCWSTR);
using ExtractFn = BOOL(WINAPI*)(LPCWSTR, HBITMAP*, HPALETTE*, SIZE*);
using Extract2Fn = BOOL(WINAPI*)(LPCWSTR, HBITMAP*, HPALETTE*, SIZE*, int);
using ActiveFn = HWND(WINAPI*)();

// Installed where the host must not be asked: a call fails the test, and the 0 it returns means
// that there is no other file.
int __cdecl NeverCalled(void*, int, PavixCallbackData*)
{
    ADD_FAILURE() << "no viewer is open to ask the host";
    return 0;
}

// Works on the loaded DLL, which has its own copy of the program's state, apart from the functions
// linked into this test program and used by the fixture below. The version is asked for before and
// after the other exports, to show that none of them changes the answer.
TEST(PavixLibrary, LoadsByNameWithEveryExportAndAnswers233WhateverRanBefore)
{
    ASSERT_NE(PavixLibrary(), nullptr) << "Pavix64.dll in " << testing::PrintToString(OutputFolder());
    // GetProcAddress compares names exactly, so a decorated name or one in another case would
    // count as missing.
    for (const char* name : {"ExtractPicture", "ExtractPicture2", "GetActivePavix", "GetPavixVersion", "IsPicture",
                             "IsPicture2", "OpenPavix", "OpenGView", "OpenGViewDirect", "SetDirCallBack",
                             "SetEditorName", "SetExecCallBack", "SetPavixCallBack", "SetGViewCallBack",
                             "SetGViewOption"})
        EXPECT_NE(::GetProcAddress(PavixLibrary(), name), nullptr) << name;
    // MAKEINTRESOURCEA(5) asks by ordinal, and the ordinal must lead to the same address as the
    // name.
    EXPECT_EQ(::GetProcAddress(PavixLibrary(), MAKEINTRESOURCEA(5)),
              ::GetProcAddress(PavixLibrary(), "GetPavixVersion"));

    auto version = PavixExport<VersionFn>("GetPavixVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 233);

    TempFolder folder(L"ビューア");
    const std::wstring text = folder / L"メモ.txt", archive = folder / L"写真.lzh";
    ASSERT_TRUE(WriteFileBytes(text, "text\r\n"));
    ASSERT_TRUE(WriteFileBytes(archive, "not an archive"));
    // SetEditorName returns nothing, so these calls show only that null and empty arguments are
    // accepted; what they do to the settings is checked on an application object further down.
    PavixExport<EditorFn>("SetEditorName")(nullptr, L"");
    PavixExport<EditorFn>("SetEditorName")(L"", nullptr);
    PavixExport<EditorFn>("SetEditorName")(L"C:\\tools\\ed.exe", nullptr);
    PavixExport<CallBackFn>("SetPavixCallBack")(nullptr, &NeverCalled);
    // The export returns the new window's handle as an INT_PTR, hence the cast.
    HWND viewer = reinterpret_cast<HWND>(PavixExport<OpenFn>("OpenPavix")(nullptr, text.c_str()));
    ASSERT_TRUE(::IsWindow(viewer));
    EXPECT_EQ(ktest::WindowText(viewer), L"Pavix2008 - メモ.txt");
    ::DestroyWindow(viewer);
    // The only viewer has just been destroyed, so there is none to report.
    EXPECT_EQ(PavixExport<ActiveFn>("GetActivePavix")(), nullptr);
    EXPECT_FALSE(PavixExport<PathTestFn>("IsPicture")(text.c_str()));
    EXPECT_FALSE(PavixExport<PathTestFn>("IsPicture2")(archive.c_str()));
    // Null at the start, so the check after the two failing calls shows that neither of them
    // stored a handle.
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    EXPECT_FALSE(PavixExport<ExtractFn>("ExtractPicture")(text.c_str(), &bitmap, &palette, &size));
    EXPECT_FALSE(PavixExport<Extract2Fn>("ExtractPicture2")(text.c_str(), &bitmap, &palette, &size, 40));
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_FALSE(PavixExport<OpenFn>("OpenGView")(nullptr, text.c_str()));
    // Takes NeverCalled out of the library again before other tests run.
    PavixExport<CallBackFn>("SetPavixCallBack")(nullptr, nullptr);
    EXPECT_EQ(version(), 233);
}

// The exports as compiled into this program, with an application object of its own.
struct PavixExports : ::testing::Test {
    // Without stored settings a new application object starts from its defaults, which the editor
    // test relies on.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64Tests"); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64Tests"); }
};

TEST_F(PavixExports, SetEditorNameKeepsWhatANullOrEmptyArgumentWouldClear)
{
    // SetEditorName is given no object and still changes app, so an application object has to
    // exist before it is called.
    CPavixApp app(L"Pavix64Tests");
    ASSERT_TRUE(app.InitInstance());
    EXPECT_STREQ(app.m_strEditor, L"notepad.exe");
    EXPECT_STREQ(app.m_strEditorOptions, L"");
    // The rows run in order on one object and build on each other: D:\other.exe with null options
    // keeps the -n of the first row, and -r with a null editor keeps D:\other.exe.
    struct Case {
        LPCWSTR editor, options, expectedEditor, expectedOptions;
    } cases[] = {
        {L"C:\\ed\\ed.exe", L"-n", L"C:\\ed\\ed.exe", L"-n"},
        {nullptr, L"", L"C:\\ed\\ed.exe", L"-n"},
        {L"", nullptr, L"C:\\ed\\ed.exe", L"-n"},
        {L"D:\\other.exe", nullptr, L"D:\\other.exe", L"-n"},
        {nullptr, L"-r", L"D:\\other.exe", L"-r"},
    };
    for (const Case& c : cases) {
        SetEditorName(c.editor, c.options);
        EXPECT_STREQ(app.m_strEditor, c.expectedEditor);
        EXPECT_STREQ(app.m_strEditorOptions, c.expectedOptions);
    }
    app.ExitInstance();
}

TEST_F(PavixExports, GetActivePavixReturnsTheOpenViewerThatHasTheFocus)
{
    CFrameWnd* first = new CFrameWnd;
    CFrameWnd* second = new CFrameWnd;
    CFrameWnd* host = new CFrameWnd;
    ASSERT_TRUE(first->Create(nullptr, L"first viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(second->Create(nullptr, L"second viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(host->Create(nullptr, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    // The host window is left out of the list, so focus on it must give null although it belongs
    // to the same program.
    OpenViewers() = {first, second};
    HWND firstWindow = first->GetSafeHwnd(), secondWindow = second->GetSafeHwnd();
    ::SetForegroundWindow(secondWindow);
    ::SetFocus(secondWindow);
    // Windows can refuse to change the foreground window. Checking the focus first keeps such a
    // refusal from looking like a wrong answer of GetActivePavix.
    ASSERT_EQ(::GetFocus(), secondWindow) << "the focus was not given to the second viewer";
    EXPECT_EQ(GetActivePavix(), secondWindow);
    ::SetFocus(firstWindow);
    EXPECT_EQ(GetActivePavix(), firstWindow);
    ::SetFocus(host->GetSafeHwnd());
    EXPECT_EQ(GetActivePavix(), nullptr);
    // Emptied before the windows go, because the frames delete themselves with their windows and
    // the list would hold dangling pointers.
    OpenViewers().clear();
    for (CFrameWnd* window : {first, second, host})
        window->DestroyWindow();
}

TEST_F(PavixExports, PictureExportsFailCleanlyWhileNoReaderKnowsTheFormat)
{
    TempFolder folder(L"viewer");
    // The file is just the two-byte signature of a BMP, with no header or pixels behind it.
    ASSERT_TRUE(WriteFileBytes(folder / L"a.bmp", "BM"));
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    EXPECT_FALSE(ExtractPicture((folder / L"a.bmp").c_str(), &bitmap, &palette, &size));
    EXPECT_FALSE(ExtractPicture2(nullptr, &bitmap, &palette, &size, 0));
    // The output pointers are null as well, so a failing call must not write through them.
    EXPECT_FALSE(ExtractPicture2((folder / L"a.bmp").c_str(), nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(IsPicture(nullptr));
    EXPECT_FALSE(IsPicture2(nullptr));
    EXPECT_FALSE(OpenGView(nullptr, nullptr));
    // A bitmap that cannot be decoded opens nothing and says so, naming it.
    CMessageBoxAnswers boxes;
    EXPECT_FALSE(OpenGViewDirect(nullptr, L"a.bmp", "BM", 2, 0));
    ASSERT_EQ(boxes.GetCount(), 1u);
    // A result of 0 means that the message starts with the name and this sentence; the text after
    // it is left open.
    EXPECT_EQ(CString(boxes.GetShown()[0].text).Find(L"a.bmp\nを表示できませんでした。"), 0);
}

TEST_F(PavixExports, IsPicture2LooksAtTheDecodableMembersOfAnLhaArchive)
{
    CPavixApp app(L"Pavix64Tests");
    ASSERT_TRUE(app.InitInstance());
    TempFolder folder(L"書庫の絵");
    const CPortableCodePages codePages(932);
    // The BMP member holds only the four bytes "BM..", so TRUE does not depend on a picture that
    // can really be drawn.
    struct Case {
        const char* name;
        std::vector<lhatest::FileSpec> files;
        int method;
        BOOL picture;
    } cases[] = {
        {"a BMP among texts", {{"a.txt", lhatest::Bytes("text")}, {"pics/photo.bmp", lhatest::Bytes("BM..")}}, 5, TRUE},
        {"texts only", {{"a.txt", lhatest::Bytes("text")}, {"b.doc", lhatest::Bytes("doc")}}, 5, FALSE},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = lhatest::BuildArchive(c.files, c.method, 2, codePages);
        // Both rounds use the same path, so the FALSE of the second also shows that the first
        // answer is not remembered by name.
        const std::wstring path = folder / L"書庫.lzh";
        // Building the string from a range keeps zero bytes, at which a conversion from a C string
        // would stop.
        ASSERT_TRUE(WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
        EXPECT_EQ(IsPicture2(path.c_str()), c.picture) << c.name;
    }
    app.ExitInstance();
}

}  // namespace
