// The real program's media preview (Enter on sound files: the short one plays unseen, the
// long one in a window centred in the list that a key closes, and the program can close and
// reload meanwhile), its special-folder jumps, the sort buttons and the large-icon switch.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// A silent WAV of 8 kHz, 8 bits, mono, lasting ms.
void WriteMediaJumpsWav(const std::wstring& path, int ms)
{
    const uint32_t samples = static_cast<uint32_t>(ms) * 8;
    std::string bytes = "RIFF";
    auto add = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    add(36 + samples, 4);
    bytes += "WAVEfmt ";
    for (auto [v, size] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {8000u, 4}, {8000u, 4}, {1u, 2}, {8u, 2}})
        add(v, size);
    bytes += "data";
    add(samples, 4);
    bytes.append(samples, static_cast<char>(0x80));
    ktest::WriteBytes(path, bytes);
}

std::wstring MediaJumpsName(const std::wstring& path)
{
    return path.substr(path.rfind(L'\\') + 1);
}

// The list's media-control window, or null.
HWND MediaJumpsChild(HWND list)
{
    ktest::WindowSpec spec;
    spec.className = L"MCIWndClass";
    spec.visible = false;
    return ktest::FindChildWindow(list, spec);
}

std::wstring JoinedMediaJumpsNames(const std::vector<std::wstring>& names)
{
    std::wstring text;
    for (const std::wstring& name : names)
        text += name + L" ";
    return text;
}

struct KeltoxMediaJumps : KeltoxListProcess {
    void SetUp() override
    {
        KeltoxListProcess::SetUp();
        // The test prefix has no device for WAV files: it gets the system's usual one.
        wchar_t type[65] = {};
        GetProfileStringW(L"MCI Extensions", L"wav", L"", type, 65);
        registeredWave = type[0] == 0;
        if (registeredWave)
            WriteProfileStringW(L"MCI Extensions", L"wav", L"waveaudio");
        // Only the reload command re-reads the folder here.
        WriteNumber(L"ListView", L"FolderWatch", 0);
    }
    void TearDown() override
    {
        KeltoxListProcess::TearDown();
        if (registeredWave)
            WriteProfileStringW(L"MCI Extensions", L"wav", nullptr);
    }

    // The names the copy command puts on the clipboard in the list's order, once they are the
    // expected ones (commands posted before it may post more of their own).
    // With all, every entry is marked first.
    ::testing::AssertionResult CopiedNamesAre(const std::vector<std::wstring>& expected, bool all = false)
    {
        std::vector<std::wstring> names;
        auto copied = ktest::WaitFor(
            [&] {
                EmptyTheClipboard();
                if (all)
                    Command(ID_EDIT_SELECT_ALL_OBJECTS);
                Command(ID_EDIT_COPY);
                if (!ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; },
                                    "files on the clipboard", 5000))
                    return false;
                names.clear();
                for (const std::wstring& path : ClipboardDropPaths())
                    names.push_back(MediaJumpsName(path));
                return names == expected;
            },
            "the copied names");
        if (!copied)
            copied << " last seen: " << ktest::Narrow(JoinedMediaJumpsNames(names));
        return copied;
    }
    void PlayLongPiece()
    {
        CursorOnFirstEntry();
        Key(VK_DOWN);
        Key(VK_RETURN);
        ASSERT_TRUE(ktest::WaitFor([&] { return MediaJumpsChild(list) && IsWindowVisible(MediaJumpsChild(list)); },
                                   "the media window"));
    }

    TempFolder root{L"media-jumps"};
    bool registeredWave = false;
};

TEST_F(KeltoxMediaJumps, EnterPlaysShortPiecesUnseenAndLongOnesInAWindowThatAKeyCloses)
{
    WriteMediaJumpsWav(root / L"1-SHORT.WAV", 2000);
    WriteMediaJumpsWav(root / L"2-long.wav", 8000);
    ktest::WriteBytes(root / L"3-empty.wav", "");
    Start(root.Path());

    CursorOnFirstEntry();
    Key(VK_RETURN);
    ASSERT_TRUE(CopiedNamesAre({L"1-SHORT.WAV"}));
    EXPECT_EQ(MediaJumpsChild(list), nullptr);
    ktest::WindowSpec viewers;
    viewers.process = program->Id();
    viewers.caption = L"Pavix2008 - 1-SHORT.WAV";
    EXPECT_EQ(ktest::FindTopWindow(viewers), nullptr) << "no viewer for a piece that plays";

    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(ktest::WaitFor([&] { return MediaJumpsChild(list) && IsWindowVisible(MediaJumpsChild(list)); },
                               "the media window"));
    HWND media = MediaJumpsChild(list);
    // The window shows before the program centres it: read its place once the program is idle.
    ASSERT_TRUE(program->WaitUntilReady(list));
    RECT client{}, window{};
    GetClientRect(list, &client);
    GetWindowRect(media, &window);
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&window), 2);
    EXPECT_NEAR(window.left, (client.right - (window.right - window.left)) / 2, 1);
    EXPECT_NEAR(window.top, (client.bottom - (window.bottom - window.top)) / 2, 1);
    SaveWindowPicture(frame, L"keltox-media-window");
    // The frame keeps its size while the window plays.
    RECT before{}, after{};
    GetWindowRect(frame, &before);
    RECT sizing = before;
    sizing.right += 100;
    SendMessageW(frame, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&sizing));
    EXPECT_EQ(sizing.right, before.right);

    Key(VK_DOWN);
    ASSERT_TRUE(ktest::WaitFor([&] { return MediaJumpsChild(list) == nullptr; }, "the key to close the window"));
    ASSERT_TRUE(CopiedNamesAre({L"2-long.wav"})) << "the key that closed the window moved nothing";
    GetWindowRect(frame, &after);
    EXPECT_EQ(after.right, before.right);

    // A file of size 0 goes to the viewer.
    Key(VK_DOWN);
    Key(VK_RETURN);
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - 3-empty.wav");
    EXPECT_NE(viewer, nullptr);
    EXPECT_EQ(MediaJumpsChild(list), nullptr);
    if (viewer)
        PostMessageW(viewer, WM_CLOSE, 0, 0);
}

TEST_F(KeltoxMediaJumps, WhileTheWindowPlaysTheProgramReloadsAndCloses)
{
    WriteMediaJumpsWav(root / L"1-long.wav", 8000);
    Start(root.Path());
    PlayLongPiece();
    ktest::WriteBytes(root / L"0-new.txt", "new");
    PostMessageW(frame, WM_COMMAND, ID_RELOAD, 0);
    ASSERT_TRUE(program->WaitUntilReady(list));
    Key(VK_ESCAPE);
    ASSERT_TRUE(ktest::WaitFor([&] { return MediaJumpsChild(list) == nullptr; }, "the key to close the window"));
    EXPECT_TRUE(CopiedNamesAre({L"0-new.txt", L"1-long.wav"}, true)) << "the reload read the new file";

    PlayLongPiece();
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program->Ended()) << "the playing window does not hold the program";
    frame = nullptr;
}

// The title of a folder: its last name or the shell's name of it.
::testing::AssertionResult MediaJumpsTitleNames(HWND frame, const std::wstring& folder)
{
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    SHFILEINFOW info{};
    SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    const std::wstring last = MediaJumpsName(path) + L" - Kelto2008";
    const std::wstring shell = std::wstring(info.szDisplayName) + L" - Kelto2008";
    std::wstring title;
    auto named = ktest::WaitFor(
        [&] {
            title = WindowTitle(frame);
            for (const std::wstring& name : {last, shell})
                if (_wcsicmp(title.c_str(), name.c_str()) == 0 ||
                    _wcsicmp(title.c_str(), (name + L" (Administrator)").c_str()) == 0)
                    return true;
            return false;
        },
        "the title of " + ktest::Narrow(path));
    if (!named)
        named << " shown: " << ktest::Narrow(title);
    return named;
}

TEST_F(KeltoxMediaJumps, JumpsSortButtonsAndTheIconSwitch)
{
    ktest::WriteBytes(root / L"b.txt", std::string(30, 'b'));
    ktest::WriteBytes(root / L"a.doc", std::string(10, 'a'));
    ktest::WriteBytes(root / L"c.bin", std::string(20, 'c'));
    Start(root.Path());

    // The sort bar's keys and directions, read back in the order of the copied list.
    struct Sort {
        UINT command;
        std::vector<std::wstring> names;
    } sorts[] = {
        {ID_SORT_BY_EXTENSION, {L"c.bin", L"a.doc", L"b.txt"}},
        {ID_SORT_BY_SIZE, {L"a.doc", L"c.bin", L"b.txt"}},
        {ID_SORT_DESCENDING, {L"b.txt", L"c.bin", L"a.doc"}},
        {ID_SORT_BY_NAME, {L"c.bin", L"b.txt", L"a.doc"}},
        {ID_SORT_ASCENDING, {L"a.doc", L"b.txt", L"c.bin"}},
    };
    for (const Sort& sort : sorts) {
        Command(sort.command);
        EXPECT_TRUE(CopiedNamesAre(sort.names, true)) << sort.command;
    }

    Command(ID_VIEW_LARGE_ICONS);
    EXPECT_TRUE(ktest::WaitFor([] { return ReadNumber(L"ListView", L"IconSize") == 32; }, "IconSize 32"));
    Command(ID_VIEW_LARGE_ICONS);
    EXPECT_TRUE(ktest::WaitFor([] { return ReadNumber(L"ListView", L"IconSize") == 16; }, "IconSize 16"));

    wchar_t windows[MAX_PATH] = {}, temp[MAX_PATH] = {}, desktop[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    Command(ID_GO_WINDOWS);
    EXPECT_TRUE(MediaJumpsTitleNames(frame, windows));
    Command(ID_GO_TEMP);
    EXPECT_TRUE(MediaJumpsTitleNames(frame, temp));
    Command(ID_GO_DESKTOP);
    EXPECT_TRUE(MediaJumpsTitleNames(frame, desktop));
}

}  // namespace
