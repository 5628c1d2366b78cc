// The picture viewer of Keltox64.exe in a process test: a folder of pictures, the program on
// it, and what the tests do with the viewers that Enter opens.
#pragma once
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <functional>
#include <string>
#include <vector>

namespace keltox_process {

// A viewer's title: the picture's name and size.
inline std::wstring ViewerTitle(const std::wstring& name, SIZE size)
{
    return L"Pavix2008 - " + name + L" (" + std::to_wstring(size.cx) + L"x" + std::to_wstring(size.cy) + L")";
}

// The text viewer's find dialog: the text typed into its combo box and OK.
inline void FindInTextViewer(const ktest::Process& program, HWND viewer, const std::wstring& text)
{
    PostMessageW(viewer, WM_KEYDOWN, 'F', 1);
    HWND dialog = WaitForProcessWindow(program, L"文字列の検索");
    ASSERT_NE(dialog, nullptr) << "the find dialog";
    SetDlgItemTextW(dialog, 1095, text.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the find dialog to close"));
}

// A process test of the picture viewer on one folder: the viewer library's settings are
// cleared before and after, and on request the viewer keeps its log of timers, beeps and
// closes (KELTO_VIEWER_LOG).
struct KeltoxViewerProcess : KeltoxListProcess {
    explicit KeltoxViewerProcess(LPCWSTR folder) : root(folder) {}
    void SetUp() override
    {
        KeltoxListProcess::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    }
    void TearDown() override
    {
        KeltoxListProcess::TearDown();
        SetEnvironmentVariableW(L"KELTO_VIEWER_LOG", nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    }

    // The program started on the folder, or on another one.
    void Start() { KeltoxListProcess::Start(root.Path()); }
    using KeltoxListProcess::Start;
    // A copy of a file of the build's fixtures in the folder.
    ::testing::AssertionResult CopyIn(const std::wstring& from, const std::wstring& name)
    {
        if (CopyFileW(from.c_str(), (root / name).c_str(), FALSE))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no copy of " << ktest::Narrow(from);
    }
    // The viewers the program starts from here on write their log into this file.
    void KeepViewerLog(const std::wstring& path)
    {
        log = path;
        SetEnvironmentVariableW(L"KELTO_VIEWER_LOG", log.c_str());
    }
    // The log's lines, in order.
    std::vector<std::string> LogLines() const
    {
        const std::string bytes = ktest::ReadBytes(log);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }

    // Enter on the list's entry of that index (0 the first after ".."), and the viewer it
    // opens, titled so; the test fails unless it gets ready.
    HWND OpenAt(int index, const std::wstring& title)
    {
        CursorOnFirstEntry();
        for (int i = 0; i < index; ++i)
            Key(VK_DOWN);
        PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
        HWND viewer = WaitForWindowTitled(*program, title);
        EXPECT_TRUE(viewer && program->WaitUntilReady(viewer)) << ktest::Narrow(title);
        return viewer;
    }
    static void PressOn(HWND window, WPARAM key)
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
    static bool Gone(HWND window, const char* what)
    {
        return ktest::WaitFor([&] { return !IsWindow(window); }, what);
    }
    static void CloseViewer(HWND viewer)
    {
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_TRUE(Gone(viewer, "the viewer to close"));
    }
    // A picture of the folder, and a colour its viewer shows at a point of it.
    struct ShownPicture {
        LPCWSTR name;
        SIZE size;
        POINT at;
        COLORREF want;
        int tolerance;
        LPCWSTR shot;  // the viewer's picture for a person to look at
    };
    // Enter on each of the list's last entries in turn, these pictures in list order: each
    // viewer is titled by its picture's name and size, shows the colour (and passes more, when
    // given), has its picture taken and is closed.
    void ShowEachFromEnd(const std::vector<ShownPicture>& pictures,
                         const std::function<void(HWND viewer, const ShownPicture&)>& more = {})
    {
        for (size_t i = 0; i < pictures.size(); ++i) {
            const ShownPicture& p = pictures[i];
            SCOPED_TRACE(ktest::Narrow(p.name));
            const int places = static_cast<int>(pictures.size() - 1 - i);
            HWND viewer = OpenViewerFromEnd(*this, places, ViewerTitle(p.name, p.size));
            ASSERT_NE(viewer, nullptr);
            EXPECT_TRUE(ShowsPictureColour(viewer, p.size, p.at, p.want, p.tolerance));
            if (more)
                more(viewer, p);
            SaveWindowPicture(viewer, p.shot);
            CloseViewer(viewer);
        }
    }
    // Waits until the clipboard was filled again after the sequence number and the viewer has
    // closed it (so that everything it puts there is there).
    static bool ClipboardRefilled(DWORD before)
    {
        return ktest::WaitFor(
            [&] {
                if (GetClipboardSequenceNumber() == before || !OpenClipboard(nullptr))
                    return false;
                const bool dib = IsClipboardFormatAvailable(CF_DIB) != FALSE;
                CloseClipboard();
                return dib;
            },
            "the viewer's copy on the clipboard");
    }
    // The program closed by its main window; it ends with 0.
    void EndProgram()
    {
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        EXPECT_EQ(program->ExitCode(), 0u);
    }

    ktest::TempFolder root;
    std::wstring log;
};

}  // namespace keltox_process
