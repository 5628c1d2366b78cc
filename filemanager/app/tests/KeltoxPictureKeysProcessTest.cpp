// The picture viewer's keys in the real program, on viewers opened by Enter in the file list:
// commands that their rules refuse leave an animation as it is, Esc and Q close, Ctrl+Tab
// moves between viewers and S resizes through the resize dialog.
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;

constexpr int kPictureKeysWidth = 1017;
constexpr int kPictureKeysHeight = 1018;

// An animation of 12 × 8 in two frames, red and then green, of one global colour table, or
// with localTables each frame with a table of its own (which the viewer composes in 24 bits).
// The codes are 3 bits, each pixel after a clear code, so the table never grows.
std::string PictureKeysAnimation(bool localTables = false)
{
    std::string gif = "GIF89a";
    auto word = [&](int v) { gif += static_cast<char>(v & 0xFF), gif += static_cast<char>(v >> 8); };
    word(12);
    word(8);
    gif += {'\xF1', '\0', '\0'};
    gif += std::string("\xFF\0\0" "\0\xFF\0" "\0\0\xFF" "\xFF\xFF\xFF", 12);
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (int colour : {0, 1}) {
        gif += std::string("\x21\xF9\x04\0", 4);
        word(10);
        gif += std::string("\0\0\x2C", 3);
        word(0);
        word(0);
        word(12);
        word(8);
        if (localTables) {
            gif += '\x81';
            gif += colour ? std::string("\0\xFF\0" "\xFF\0\0" "\0\0\xFF" "\xFF\xFF\xFF", 12)
                          : std::string("\xFF\0\0" "\0\xFF\0" "\0\0\xFF" "\xFF\xFF\xFF", 12);
        } else {
            gif += '\0';
        }
        gif += '\x02';
        const unsigned index = localTables ? 0 : static_cast<unsigned>(colour);
        std::string data;
        unsigned bits = 0, count = 0;
        auto code = [&](unsigned c) {
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < 12 * 8; ++i) {
            code(4);
            code(index);
        }
        code(5);
        if (count)
            data += static_cast<char>(bits & 0xFF);
        gif += static_cast<char>(data.size());
        gif += data;
        gif += '\0';
    }
    gif += ';';
    return gif;
}

// A folder of the animation of local tables 0-local.gif, three pictures of 9 × 5, a.bmp, b.bmp
// and c.bmp, and the animation d-anim.gif, in this order in the list.
struct KeltoxPictureKeys : KeltoxViewerProcess {
    KeltoxPictureKeys() : KeltoxViewerProcess(L"画像の鍵") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        for (LPCWSTR name : {L"a.bmp", L"b.bmp", L"c.bmp"})
            ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", name));
        ASSERT_TRUE(ktest::WriteBytes(root / L"d-anim.gif", PictureKeysAnimation()));
        ASSERT_TRUE(ktest::WriteBytes(root / L"0-local.gif", PictureKeysAnimation(true)));
        Start();
    }
    // Enter on the entry that many places above the list's last one, and its viewer.
    HWND OpenFromEnd(int places, const std::wstring& title)
    {
        Key(VK_END);
        for (int i = 0; i < places; ++i)
            Key(VK_UP);
        // Only the press: a key waiting in the queue while a GIF decodes stops the decode.
        PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
        return WaitForWindowTitled(*program, title);
    }
    std::vector<HWND> Viewers()
    {
        ktest::WindowSpec spec;
        spec.process = program->Id();
        spec.visible = true;
        std::vector<HWND> found;
        for (HWND w : ktest::FindTopWindows(spec))
            if (ktest::WindowText(w).rfind(L"Pavix2008 - ", 0) == 0)
                found.push_back(w);
        return found;
    }
};

TEST_F(KeltoxPictureKeys, RefusedCommandsLeaveAnAnimationAsItIs)
{
    HWND viewer = OpenFromEnd(0, L"Pavix2008 - d-anim.gif (12x8)");
    ASSERT_NE(viewer, nullptr);
    const SIZE size{12, 8};
    ASSERT_TRUE(ShowsPictureColour(viewer, size, POINT{6, 4}, RGB(255, 0, 0), 0));
    const std::vector<std::wstring> dialogsBefore = ProcessDialogs(program->Id());

    PressOn(viewer, 'S');
    for (wchar_t c : {L'R', L'L', L'N', L'G', L'1', L'4', L'8'})
        PostMessageW(viewer, WM_CHAR, c, 1);
    for (UINT id : {PictureViewIds::kSaveAsCommand, PictureViewIds::kCopyCommand, PictureViewIds::kDragScrollCommand})
        PostMessageW(viewer, WM_COMMAND, id, 0);
    // The About box, posted last, opens once everything before it has run.
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kAboutCommand, 0);
    HWND about = Dialog(L"About Pavix2008");
    ASSERT_NE(about, nullptr);
    std::vector<std::wstring> dialogs = ProcessDialogs(program->Id());
    EXPECT_EQ(dialogs.size(), dialogsBefore.size() + 1) << "only the About box opened";
    EXPECT_EQ(ktest::WindowText(viewer), L"Pavix2008 - d-anim.gif (12x8)");
    EXPECT_TRUE(ShowsPictureColour(viewer, size, POINT{6, 4}, RGB(255, 0, 0), 0));
    EXPECT_EQ(Viewers().size(), 1u);
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(about, "the About box to close"));

    // Ctrl+S through the keyboard: refused as well, so the Esc after it reaches the viewer
    // (a dialog opened by it would take the Esc instead).
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'S'));
    ASSERT_TRUE(SendKeys(viewer, {}, VK_ESCAPE));
    EXPECT_TRUE(Gone(viewer, "Esc to close the viewer"));
    EXPECT_EQ(ProcessDialogs(program->Id()), dialogsBefore);
}

// Frames of their own tables are composed in 24 bits, and the size is the composed one's.
TEST_F(KeltoxPictureKeys, AnAnimationOfLocalTablesOpensAtItsSize)
{
    HWND viewer = OpenFromEnd(4, L"Pavix2008 - 0-local.gif (12x8)");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(ShowsPictureColour(viewer, SIZE{12, 8}, POINT{6, 4}, RGB(255, 0, 0), 0));
}

TEST_F(KeltoxPictureKeys, EscWithThePictureListOpenClosesOnlyTheList)
{
    HWND viewer = OpenFromEnd(1, L"Pavix2008 - c.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kPictureListCommand, 0);
    HWND pictures = Dialog(L"画像の選択");
    ASSERT_NE(pictures, nullptr);
    PressOn(viewer, VK_ESCAPE);
    EXPECT_TRUE(Gone(pictures, "the picture list to close"));
    EXPECT_TRUE(IsWindow(viewer));
    PressOn(viewer, VK_ESCAPE);
    EXPECT_TRUE(Gone(viewer, "the viewer to close"));
}

TEST_F(KeltoxPictureKeys, CtrlTabMovesBetweenViewersAndQClosesThemAll)
{
    // With one viewer Ctrl+Tab keeps the focus: the Esc after it closes the viewer.
    HWND only = OpenFromEnd(0, L"Pavix2008 - d-anim.gif (12x8)");
    ASSERT_NE(only, nullptr);
    ASSERT_TRUE(SendKeys(only, {VK_CONTROL}, VK_TAB));
    ASSERT_TRUE(SendKeys(only, {}, VK_ESCAPE));
    EXPECT_TRUE(Gone(only, "Esc to close the only viewer"));

    HWND first = OpenFromEnd(1, L"Pavix2008 - c.bmp (9x5)");
    ASSERT_NE(first, nullptr);
    HWND second = OpenFromEnd(2, L"Pavix2008 - b.bmp (9x5)");
    HWND third = OpenFromEnd(3, L"Pavix2008 - a.bmp (9x5)");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // From the last opened to the first, with Shift back again.
    ASSERT_TRUE(SendKeys(third, {VK_CONTROL}, VK_TAB));
    EXPECT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == first; }, "the first viewer in front"));
    ASSERT_TRUE(SendKeys(first, {VK_CONTROL, VK_SHIFT}, VK_TAB));
    EXPECT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == third; }, "the third viewer in front"));

    // Through the input too: a posted Q would overtake the release of Ctrl and Shift still
    // queued, and the viewer would take it for Shift+Q.
    ASSERT_TRUE(SendKeys(second, {}, 'Q'));
    for (HWND w : {first, second, third})
        EXPECT_TRUE(Gone(w, "Q to close every viewer"));
    EXPECT_TRUE(IsWindow(frame));
}

TEST_F(KeltoxPictureKeys, SOpensTheResizeDialogWithTheShownSizeAndOkResizes)
{
    HWND viewer = OpenFromEnd(1, L"Pavix2008 - c.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    PressOn(viewer, 'S');
    HWND resize = Dialog(L"サイズ変更");
    ASSERT_NE(resize, nullptr);
    HWND width = FindChildById(resize, kPictureKeysWidth);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(ControlText(width), L"9");
    EXPECT_EQ(ControlText(FindChildById(resize, kPictureKeysHeight)), L"5");
    SendMessageW(width, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"27"));
    RECT both{}, a{}, b{};
    GetWindowRect(viewer, &a);
    GetWindowRect(resize, &b);
    UnionRect(&both, &a, &b);
    SaveScreenAreaPicture(both, L"keltox-picture-keys-resize");
    PostMessageW(resize, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c.bmp (27x15)"), L"Pavix2008 - c.bmp (27x15)");
    RECT client{};
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.bottom, 15);
}

}  // namespace
