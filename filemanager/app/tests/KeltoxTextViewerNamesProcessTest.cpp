// The text viewer of the real program on texts and names that once went astray: UTF-16 texts
// with their mark in either order, an archive whose name a best-fit conversion would turn
// into other paths, and file names that a batch-file editor's command processor would split
// or expand.
#include "KeltoxArchiveProgram.h"
#include "KeltoxViewerProcess.h"
#include "Processes.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace textviewer_names {

using namespace keltox_process;

std::string Ansi(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// The names in a folder, sorted.
std::vector<std::wstring> Names(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Ctrl+A, Ctrl+C in the viewer: the text it holds, as the clipboard's ANSI text. The keys go
// again while the layout, which takes no selection, may still run.
::testing::AssertionResult CopiesText(HWND viewer, const std::string& expected)
{
    std::string copied;
    if (ktest::WaitFor(
            [&] {
                EmptyTheClipboard();
                return SendKeys(viewer, {VK_CONTROL}, 'A') && SendKeys(viewer, {VK_CONTROL}, 'C') &&
                       ktest::WaitFor([&] { return (copied = ClipboardBytes()) == expected; }, "the text copied", 2000);
            },
            "the viewer's copy"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "copied " << copied.size() << " bytes: " << copied;
}

struct KeltoxTextViewerNames : KeltoxViewerProcess {
    KeltoxTextViewerNames() : KeltoxViewerProcess(L"名前") {}
    // V on the list's entry of that index (0 the first after ".."), and the viewer it opens.
    HWND ViewAt(int index, const std::wstring& title)
    {
        CursorOnFirstEntry();
        for (int i = 0; i < index; ++i)
            Key(VK_DOWN);
        Key('V');
        HWND viewer = WaitForWindowTitled(*program, title);
        EXPECT_TRUE(viewer && program->WaitUntilReady(viewer)) << ktest::Narrow(title);
        return viewer;
    }
};

struct KeltoxTextViewerArchiveNames : KeltoxArchiveRecording {};

}  // namespace textviewer_names

using textviewer_names::KeltoxTextViewerArchiveNames;
using textviewer_names::KeltoxTextViewerNames;
using namespace keltox_process;
using textviewer_names::Ansi;
using textviewer_names::CopiesText;
using textviewer_names::Names;

// A mark at the start decides the order of a UTF-16 text, little-endian as big-endian,
// whatever the statistical test says of Japanese text; the viewer is in a fresh profile.
TEST_F(KeltoxTextViewerNames, Utf16TextsWithTheirMarkInEitherOrderShowTheirText)
{
    const std::wstring text = L"日本語の文章です。\r\n二行目も、かな・カナ・漢字。\r\nASCII too\r\n";
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (wchar_t unit : text) {
        little += static_cast<char>(unit & 0xFF);
        little += static_cast<char>(unit >> 8);
        big += static_cast<char>(unit >> 8);
        big += static_cast<char>(unit & 0xFF);
    }
    ASSERT_TRUE(ktest::WriteBytes(root / L"be.txt", big));
    ASSERT_TRUE(ktest::WriteBytes(root / L"le.txt", little));
    Start();
    const std::string shown = Ansi(text);
    for (int index : {0, 1}) {
        const std::wstring name = index == 0 ? L"be.txt" : L"le.txt";
        SCOPED_TRACE(ktest::Narrow(name));
        HWND viewer = ViewAt(index, L"Pavix2008 - " + name);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(CopiesText(viewer, shown));
        SaveWindowPicture(viewer, index == 0 ? L"keltox-text-viewer-utf16-be" : L"keltox-text-viewer-utf16-le");
        CloseViewer(viewer);
    }
    EndProgram();
}

// V on a CAB archive whose name holds U+00A5, which the ANSI code page's best fit turns into
// "\": the listing library gets the archive by its short name, nothing names "..", and no
// file is made beside it.
TEST_F(KeltoxTextViewerArchiveNames, AnArchiveNameThatDoesNotConvertExactlyGoesByItsShortName)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"names");
    const std::wstring archive = browsed / L"v\u00A5..\u00A5w.cab";
    ASSERT_TRUE(ktest::WriteBytes(archive, "STANDIN CAB32.DLL\n"));
    const std::vector<std::wstring> before = Names(browsed.Path());
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(archive.c_str(), shortPath, MAX_PATH), 0u);
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, archive.c_str(), -1, nullptr, 0, nullptr, &lossy);
    EXPECT_TRUE(lossy) << "the name has no exact ANSI form";

    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    program.Keys({VK_END, 'V'});
    ktest::WindowSpec spec;
    spec.caption = L"Pavix2008 - v\u00A5..\u00A5w.cab";
    HWND viewer = nullptr;
    ASSERT_TRUE(program.WaitForWindow(spec, viewer, 20000));
    ASSERT_TRUE(program.WaitUntilReady(viewer));
    const std::string line = "CAB32.DLL -v \"" + Ansi(shortPath) + "\"\n";
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(log) == line; }, "the listing's command line"))
        << ktest::ReadBytes(log);
    EXPECT_TRUE(CopiesText(viewer, "Listing by CAB32.DLL\r\n" + line.substr(10, line.size() - 11) + "\r\n"));
    SaveWindowPicture(viewer, L"keltox-text-viewer-archive-short-name");
    EXPECT_EQ(Names(browsed.Path()), before) << "nothing made beside the archive";
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
    program.Close();
}

// A batch file as the text editor: Shift+Enter hands it the file always quoted, so that a
// name holding "&" starts no command of its own; a name holding "%" is refused with a message
// (the command processor would expand it even between quotes).
TEST_F(KeltoxTextViewerNames, ABatchFileEditorGetsTheFileQuotedAndNoNameWithAPercentSign)
{
    ktest::TempFolder tools(L"道具");
    const std::wstring editor = tools / L"editor.bat", editorLog = tools / L"editor.log";
    const std::wstring planted = root / L"planted.log";
    ASSERT_TRUE(ktest::WriteBytes(editor, "@echo off\r\necho %*>\"" + Ansi(editorLog) + "\"\r\n"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"%CD%.txt", "percent\r\n"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"readme&run.bat", "@echo readme\r\n"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"run.bat", "@echo planted>\"" + Ansi(planted) + "\"\r\n"));
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameTextEditor", REG_SZ,
                    editor.c_str(), static_cast<DWORD>((editor.size() + 1) * sizeof(wchar_t)));
    Start();

    HWND viewer = ViewAt(1, L"Pavix2008 - readme&run.bat");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(CopiesText(viewer, "@echo readme\r\n")) << "the text laid out";
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    std::string got;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            got = ktest::ReadBytes(editorLog);
            return got.find('\n') != std::string::npos;
        },
        "the editor's record", 20000));
    EXPECT_EQ(got, "\"" + Ansi(root / L"readme&run.bat") + "\"\r\n");
    // Whatever the line started has ended with its command processor.
    EXPECT_TRUE(ktest::WaitForNoProcess(L"cmd.exe", 20000));
    EXPECT_FALSE(ktest::Exists(planted)) << "the planted run.bat ran";
    EXPECT_TRUE(Gone(viewer, "the viewer to close after the editor started"));
    DeleteFileW(editorLog.c_str());

    viewer = ViewAt(0, L"Pavix2008 - %CD%.txt");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(CopiesText(viewer, "percent\r\n")) << "the text laid out";
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    HWND box = MessageBoxStarting(*program, L"ファイル名に「%」が含まれているため");
    ASSERT_NE(box, nullptr) << "the editor got: " << ktest::ReadBytes(editorLog) << "; dialogs: "
                            << ProcessDialogs(program->Id()).size();
    SaveWindowPicture(box, L"keltox-text-viewer-percent-refused");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Gone(box, "the message to close"));
    EXPECT_TRUE(IsWindow(viewer)) << "the viewer stays";
    EXPECT_FALSE(ktest::Exists(editorLog)) << "the editor was not started";
    CloseViewer(viewer);
    EndProgram();
}
