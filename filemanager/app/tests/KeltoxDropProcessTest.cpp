// Drops from another program onto the real program's file list, launch bar and drive bar,
// and the screen reader it talks to. The drags come from this test process: the system
// hands them to the program's registered targets, without a mouse button in the key state.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "MainFrameResource.h"
#include "SpeechLog.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The source of a drag that drops once the target has seen it enter and move.
class DropAfterMoves : public IDropSource {
public:
    // meanwhile runs once the target has seen the drag enter and move over it.
    explicit DropAfterMoves(std::function<void()> meanwhile = nullptr) : m_meanwhile(std::move(meanwhile)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IDropSource ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        if (++m_calls == 3 && m_meanwhile)
            m_meanwhile();
        return m_calls < 4 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    std::function<void()> m_meanwhile;
    int m_calls = 0;
};

// The shell's data object of files of one folder (CF_HDROP among its formats).
IDataObject* DropFilesObject(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    PIDLIST_ABSOLUTE parent = nullptr;
    if (FAILED(SHParseDisplayName(folder.c_str(), nullptr, &parent, 0, nullptr)))
        return nullptr;
    std::vector<PIDLIST_ABSOLUTE> absolute;
    std::vector<PCUITEMID_CHILD> children;
    for (const std::wstring& name : names) {
        PIDLIST_ABSOLUTE item = nullptr;
        if (SUCCEEDED(SHParseDisplayName((folder + L"\\" + name).c_str(), nullptr, &item, 0, nullptr))) {
            absolute.push_back(item);
            children.push_back(ILFindLastID(item));
        }
    }
    IDataObject* data = nullptr;
    if (children.size() == names.size())
        CIDLData_CreateFromIDArray(parent, static_cast<UINT>(children.size()),
                                   reinterpret_cast<PCUIDLIST_RELATIVE_ARRAY>(children.data()), &data);
    for (PIDLIST_ABSOLUTE item : absolute)
        CoTaskMemFree(item);
    CoTaskMemFree(parent);
    return data;
}

struct KeltoxDrop : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        OleInitialize(nullptr);
    }
    void TearDown() override
    {
        if (program) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        OleUninitialize();
        KeltoxProcess::TearDown();
    }
    void Start(const std::wstring& folder)
    {
        program = std::make_unique<Program>(L"\"" + folder + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(program->WaitUntilReady(list));
    }
    // Drags the files of the folder from this process to the client point of the window and
    // drops them there; the effect the drop reported.
    DWORD DragTo(HWND window, POINT client, const std::wstring& folder, const std::vector<std::wstring>& names,
                 std::function<void()> meanwhile = nullptr)
    {
        IDataObject* data = DropFilesObject(folder, names);
        EXPECT_NE(data, nullptr) << "the shell's data object";
        if (!data)
            return 0;
        POINT screen = client;
        ClientToScreen(window, &screen);
        EXPECT_TRUE(ktest::MovePointerTo(screen));
        DropAfterMoves source(std::move(meanwhile));
        DWORD effect = 0;
        HRESULT result =
            DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        EXPECT_EQ(result, DRAGDROP_S_DROP);
        data->Release();
        return effect;
    }
    // The names of the files shown in the list, as the copy command gives them.
    std::vector<std::wstring> ListedFiles()
    {
        EmptyTheClipboard();
        PostMessageW(list, WM_COMMAND, ID_EDIT_SELECT_ALL_FILES, 0);
        PostMessageW(list, WM_COMMAND, ID_EDIT_COPY, 0);
        std::vector<std::wstring> names;
        if (!ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }, "files on the clipboard"))
            return names;
        if (OpenClipboardWhenFree()) {
            if (HANDLE block = GetClipboardData(CF_HDROP)) {
                auto drop = static_cast<HDROP>(block);
                for (UINT i = 0, count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); i < count; ++i) {
                    wchar_t path[MAX_PATH] = {};
                    DragQueryFileW(drop, i, path, MAX_PATH);
                    names.push_back(wcsrchr(path, L'\\') + 1);
                }
            }
            CloseClipboard();
        }
        PostMessageW(list, WM_COMMAND, ID_EDIT_SELECT_ALL_FILES, 0);  // clears the marks
        return names;
    }

    std::unique_ptr<Program> program;
    HWND frame = nullptr;
    HWND list = nullptr;
};

TEST_F(KeltoxDrop, ADropOnTheListGoesToTheShellAndTheListReloads)
{
    TempFolder source(L"drop-source"), target(L"drop-target");
    ASSERT_TRUE(ktest::WriteBytes(source / L"dropped.txt", "dropped"));
    ASSERT_TRUE(ktest::WriteBytes(target / L"here.txt", "here"));
    Start(target.Path());
    // RegisterDragDrop leaves its mark on the window.
    EXPECT_NE(GetPropW(list, L"OleDropTargetInterface"), nullptr);

    // A file that turns up while the pointer is over the list waits for the drop's reload.
    RECT client{};
    GetClientRect(list, &client);
    DWORD effect = DragTo(list, POINT{client.right / 2, client.bottom / 2}, source.Path(), {L"dropped.txt"},
                          [&] { ktest::WriteBytes(target / L"late.txt", "late"); });
    // What the folder's shell target carried out is reported back as done.
    EXPECT_NE(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    std::vector<std::wstring> listed;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            listed = ListedFiles();
            return std::find(listed.begin(), listed.end(), L"late.txt") != listed.end();
        },
        "the list reloaded after the drop"));
    // The shell put the file where it chose (Wine's folder target reports the effect only).
    bool moved = ktest::Exists(target / L"dropped.txt") && !ktest::Exists(source / L"dropped.txt");
    bool copied = ktest::Exists(target / L"dropped.txt") && ktest::Exists(source / L"dropped.txt");
    bool left = !ktest::Exists(target / L"dropped.txt") && ktest::Exists(source / L"dropped.txt");
    EXPECT_TRUE(moved || copied || left) << "the file is lost";
    if (ktest::Exists(target / L"dropped.txt")) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), L"dropped.txt"), listed.end());
    }
}

// The centre of a button of a tool bar of the program, by its index; the buttons of these
// bars are all of one size and in one row.
POINT ButtonCentre(HWND bar, int index)
{
    LRESULT size = SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0);
    int width = LOWORD(size), height = HIWORD(size);
    return POINT{index * width + width / 2, height / 2};
}

int ButtonCount(HWND bar)
{
    return static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
}

TEST_F(KeltoxDrop, AFileDroppedPastTheLastLaunchButtonBecomesAShortcutAndAButton)
{
    TempFolder source(L"drop-launch");
    ASSERT_TRUE(ktest::WriteBytes(source / L"notes.txt", "notes"));
    Start(source.Path());
    HWND bar = FindChildById(frame, IDW_LAUNCH_BAR1);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return ButtonCount(bar) > 0; }, "the launch bar's buttons"));
    const std::wstring page = dataFolder + L"\\Quick Launch-1\\Page1\\";
    const std::wstring shortcut = L"notes - \u30b7\u30e7\u30fc\u30c8\u30ab\u30c3\u30c8";
    RECT client{};
    GetClientRect(bar, &client);
    for (const std::wstring& name : {shortcut + L".lnk", shortcut + L" (2).lnk"}) {
        int before = ButtonCount(bar);
        POINT past = ButtonCentre(bar, before - 1);
        past.x += static_cast<int>(LOWORD(SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0)));
        ASSERT_LT(past.x, client.right) << "room past the last button";
        // The insertion mark while the pointer is over the bar, for a look.
        auto picture = [&] {
            UpdateWindow(bar);
            SaveWindowPicture(bar, L"keltox-launch-bar-insert-mark");
        };
        EXPECT_NE(DragTo(bar, past, source.Path(), {L"notes.txt"}, picture), static_cast<DWORD>(DROPEFFECT_NONE));
        EXPECT_TRUE(ktest::Exists(page + name)) << ktest::Narrow(name);
        EXPECT_TRUE(ktest::WaitFor([&] { return ButtonCount(bar) == before + 1; }, "a new launch button"));
        GetClientRect(bar, &client);
    }
    SaveWindowPicture(frame, L"keltox-launch-bar-drop");
}

TEST_F(KeltoxDrop, ADropOnADriveButtonReachesTheDrivesFolder)
{
    TempFolder source(L"drop-drive"), target(L"drop-drive-target");
    ASSERT_TRUE(ktest::WriteBytes(source / L"carried.txt", "carried"));
    // The drive's remembered folder is the one the program shows.
    Start(target.Path());
    HWND bar = FindChildById(frame, IDW_DRIVE_BAR);
    ASSERT_NE(bar, nullptr);
    int drive = towupper(target.Path()[0]) - L'A';
    int index = static_cast<int>(SendMessageW(bar, TB_COMMANDTOINDEX, ID_DRIVE_FIRST + drive, 0));
    ASSERT_GE(index, 0) << "the drive's button";
    DWORD effect = DragTo(bar, ButtonCentre(bar, index), source.Path(), {L"carried.txt"});
    EXPECT_NE(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "the folder's shell target took the drop";
    EXPECT_TRUE(ktest::Exists(source / L"carried.txt") || ktest::Exists(target / L"carried.txt"));
}

// The program and the stand-in speech library in a folder of their own, so that the
// library is found beside the program.
struct KeltoxReader : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        std::wstring built = ProgramPath();
        std::wstring from = built.substr(0, built.rfind(L'\\') + 1);
        for (LPCWSTR file : {L"Keltox64.exe", L"Pavix64.dll"})
            CopyFileW((from + file).c_str(), (programs / file).c_str(), FALSE);
        log.On();
    }
    void TearDown() override
    {
        if (program) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        log.Off();
        KeltoxProcess::TearDown();
    }
    void WithLibrary()
    {
        ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"Soundp.dll").c_str(), (programs / L"Soundp.dll").c_str(),
                              FALSE));
    }
    void Start(DWORD reader, const std::wstring& folder)
    {
        WriteNumber(L"Parameter", L"98Reader", reader);
        // Started by its copy's path: the program looks for the library beside itself.
        program = std::make_unique<ktest::Process>(
            std::wstring(), L"\"" + (programs / L"Keltox64.exe") + L"\" \"" + folder + L"\"", folder.c_str());
        HWND window = nullptr;
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                window = ToWindow(ReadSetting(L"MainFrame", L"Handle640"));
                return window && IsWindow(window);
            },
            "the main window"));
        ASSERT_TRUE(program->WaitUntilReady(window));
        frame = window;
        list = FileList(frame);
        ASSERT_NE(list, nullptr);
    }
    static std::string InCodePage932(const std::wstring& text)
    {
        int size = WideCharToMultiByte(932, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(932, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
        bytes.resize(bytes.size() - 1);
        return bytes;
    }

    TempFolder programs{L"reader-program"};
    TempFolder shown{L"reader-folder"};
    ktest::SpeechLog log;
    std::unique_ptr<ktest::Process> program;
    HWND frame = nullptr;
    HWND list = nullptr;
};

TEST_F(KeltoxReader, EnteringAFolderAndMovingTheCursorAreSpoken)
{
    ASSERT_TRUE(ktest::WriteBytes(shown / L"first.txt", "1"));
    ASSERT_TRUE(ktest::WriteBytes(shown / L"second.txt", "2"));
    WithLibrary();
    Start(1, shown.Path());
    const std::string folder = "SoundStop\nSoundMessage 0 " + InCodePage932(shown.Path() + L" 2個のファイル") + "\n";
    EXPECT_TRUE(ktest::WaitFor([&] { return log.Text().find(folder) != std::string::npos; }, "the folder spoken"))
        << log.Text();
    // A cursor move speaks the row of the entry it lands on.
    log.Clear();
    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return log.Text().find("first") != std::string::npos; }, "the row spoken"))
        << log.Text();
    EXPECT_EQ(log.Text().rfind("SoundMessage 0 ", 0), 0u) << log.Text();
}

TEST_F(KeltoxReader, WithoutAReaderOrItsLibraryNothingIsSpokenAndNothingBreaks)
{
    ASSERT_TRUE(ktest::WriteBytes(shown / L"only.txt", "1"));
    struct Case {
        const char* what;
        DWORD reader;
        bool library;
    };
    for (const Case& c : {Case{"no reader chosen", 0, true}, Case{"no library", 1, false}}) {
        DeleteFileW((programs / L"Soundp.dll").c_str());
        if (c.library)
            WithLibrary();
        log.Clear();
        Start(c.reader, shown.Path());
        PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_TRUE(program->WaitUntilReady(frame)) << c.what;
        EXPECT_EQ(log.Text(), "") << c.what;
        EXPECT_TRUE(IsWindow(frame)) << c.what;
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program->Ended()) << c.what;
        program.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        NoSplash();
    }
}

}  // namespace
