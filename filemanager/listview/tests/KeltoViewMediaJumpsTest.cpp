// The file list's media preview (the invisible short piece, the window of a longer one, the
// stops and the position line), its special-folder jumps with their menu texts, the sort
// buttons and the large-icon switch.
#include "ListViewTestSupport.h"

#include "AppProfile.h"
#include "CMenu.h"
#include "CommandIds.h"

#include <mmsystem.h>
#include <vfw.h>
#include <shlobj.h>

#include <cstdint>

namespace {

// A silent WAV of 8 kHz, 8 bits, mono, lasting ms.
void WriteMediaWav(const std::wstring& path, int ms)
{
    // 8000 samples a second at one byte each make 8 bytes a millisecond, so 2000 ms gives 16000
    // samples. The count is also the byte size of the data chunk, and ms must not be negative
    // because it is cast to unsigned.
    const uint32_t samples = static_cast<uint32_t>(ms) * 8;
    std::string bytes;
    // Bytes go out lowest first, as RIFF wants, whatever the compiler's own layout: 8000 is 0x1F40
    // and is written as 40 1F 00 00.
    auto add32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto add16 = [&](uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "RIFF";
    // The RIFF size leaves out its own eight header bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36, then the samples follow.
    add32(36 + samples);
    bytes += "WAVEfmt ";
    // The format chunk has a body of 16 bytes: PCM, one channel, 8000 samples and 8000 bytes a
    // second, 1 byte a block, 8 bits a sample. The rates must agree with the factor 8 above, or
    // the length MCI reports would no longer be ms.
    add32(16);
    add16(1);
    add16(1);
    add32(8000);
    add32(8000);
    add16(1);
    add16(8);
    bytes += "data";
    add32(samples);
    // Samples of 8 bits are unsigned in a WAV, so silence is the midpoint 0x80; zeros would be a
    // full deflection.
    bytes.append(samples, static_cast<char>(0x80));
    ktest::WriteBytes(path, bytes);
}

// Gives the MCI device type for an extension without asking the machine's registration. The
// comparison ignores case, which SHORT.WAV relies on, and an empty answer means that no device
// plays the file.
CString MediaTypeWaveOnly(LPCWSTR extension)
{
    return lstrcmpiW(extension, L"wav") == 0 ? CString(L"waveaudio") : CString();
}

class ListMedia : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        // The query belongs to the class and not to one view, so it outlives the fixture unless
        // the previous one is kept here and put back in TearDown.
        previousQuery = CKeltoView::SetMediaTypeQuery(&MediaTypeWaveOnly);
        // The three lengths stand for the three ways to play: 2000 ms without a window, 5500 ms in
        // a hidden window and 8000 ms in a visible one.
        WriteMediaWav(folder / L"SHORT.WAV", 2000);
        WriteMediaWav(folder / L"five.wav", 5500);
        WriteMediaWav(folder / L"long.wav", 8000);
        // Each of these two fails for one reason alone: empty.wav has a device type but no bytes,
        // tune.mid has bytes but no device type.
        folder.AddFile(L"empty.wav", 0);
        folder.AddFile(L"tune.mid", 64);
        MakeView();
        Open(folder.Path());
    }
    void TearDown() override
    {
        // The base class cleans up while the test's query is still installed; the previous one
        // returns after that.
        ListViewTest::TearDown();
        CKeltoView::SetMediaTypeQuery(previousQuery);
    }
    BOOL Play(LPCWSTR name)
    {
        // A name the list doesn't show gives FALSE before the view is asked, so a FALSE from here
        // can also mean that the file was not listed.
        const INT64 index = IndexOf(name);
        return index >= 0 && view->PlayMediaItem(index, doc->GetItemExtension(static_cast<INT_PTR>(index)));
    }
    BOOL Enabled(UINT id)
    {
        // Asks the update handler as a menu would. The FALSE keeps DoUpdate from switching a
        // command off merely because nobody handles it.
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }

    ListTestFolder folder{L"media"};
    CKeltoView::MediaTypeQuery previousQuery = nullptr;
};

// Positions and lengths are in milliseconds. 3725000 ms is 3725 s, shown as 1:02:05, and 30999 ms
// shows as 30 seconds because the position is cut and not rounded. In style 2 the length comes
// from the last number and is rounded to tenths: 7450 ms gives 7.5 although the seconds passed are
// 7.
TEST_F(ListMedia, TheLineAboveTheWindowFollowsTheTimeStyle)
{
    struct Case {
        int style;
        INT64 position, hours, minutes, seconds, length;
        LPCWSTR line;
    } cases[] = {
        {0, 3725000, 1, 2, 3, 3723000, L"  1:02:05 (1:02:03)  "},
        {1, 65000, 0, 2, 0, 120000, L"  1'05\" (2'00\")  "},
        {1, 30999, 0, 2, 0, 120000, L"  0'30\" (2'00\")  "},
        {2, 3000, 0, 0, 8, 8000, L"  3' (8.0')  "},
        {2, 0, 0, 0, 7, 7450, L"  0' (7.5')  "},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CKeltoView::MediaPositionLine(c.style, c.position, c.hours, c.minutes, c.seconds, c.length),
                     c.line)
            << c.style << " " << c.position;
}

TEST_F(ListMedia, AShortPiecePlaysWithoutWindowAndAKeyOnlyStopsIt)
{
    ASSERT_TRUE(Play(L"SHORT.WAV"));
    EXPECT_TRUE(view->IsSoundOpen());
    EXPECT_EQ(view->GetMediaWindow(), nullptr);
    // Down would normally move the cursor, so an unchanged index shows that the view swallowed the
    // key after closing the sound.
    const INT64 cursor = view->GetCursorIndex();
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_FALSE(view->IsSoundOpen());
    EXPECT_EQ(view->GetCursorIndex(), cursor) << "the key that stopped the sound moves nothing";
    // The end of play closes the device as well.
    ASSERT_TRUE(Play(L"SHORT.WAV"));
    // The notification is sent by hand, which spares the test the two seconds of play. It carries
    // 0 in place of a device number, so the view has to accept it without one.
    view->SendMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
    EXPECT_FALSE(view->IsSoundOpen());
}

// FALSE is the answer that lets a caller try another way to open the file, so a refusal must leave
// neither an open sound nor a window behind.
TEST_F(ListMedia, WhatCannotPlayIsLeftToTheNextOpener)
{
    EXPECT_FALSE(Play(L"empty.wav")) << "size 0";
    EXPECT_FALSE(Play(L"tune.mid")) << "no device type";
    EXPECT_FALSE(view->IsSoundOpen());
    EXPECT_EQ(view->GetMediaWindow(), nullptr);
}

TEST_F(ListMedia, ALongPiecePlaysCentredAndHoldsTheListCommandsButNotTheDocument)
{
    // The command has to be on before the piece starts; otherwise its being off further down would
    // prove nothing about the window.
    ASSERT_TRUE(Enabled(ID_GO_PATROL));
    ASSERT_TRUE(Play(L"long.wav"));
    HWND media = view->GetMediaWindow();
    ASSERT_NE(media, nullptr);
    PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(media));
    EXPECT_TRUE(view->IsMediaPlaying());
    EXPECT_EQ(view->GetMediaTimeStyle(), 2);
    CRect client, window;
    view->GetClientRect(&client);
    ::GetWindowRect(media, &window);
    // GetWindowRect answers in screen coordinates, while the centre is worked out in those of the
    // view's client area.
    view->ScreenToClient(&window);
    // Half of the free space may be a fraction: a client width of 801 and a window of 300 leave
    // 501, whose half is cut to 250. Hence the tolerance of one pixel.
    EXPECT_NEAR(window.left, (client.Width() - window.Width()) / 2, 1);
    EXPECT_NEAR(window.top, (client.Height() - window.Height()) / 2, 1);
    SaveScreenshot(frame->GetSafeHwnd(), L"list-media-window");

    EXPECT_FALSE(Enabled(ID_GO_PATROL)) << "the document's commands wait for the window";
    // The hold on the commands must come from the window itself. Were the busy count raised
    // instead, the frame could be refused its closing while a piece plays.
    EXPECT_EQ(doc->m_busyCount, 0) << "the document itself is not busy";
    EXPECT_TRUE(doc->CanCloseFrame(frame));

    // Stopped before the end (as a pause would) it stays; at the end it closes.
    view->SendMessage(MCIWNDM_NOTIFYMODE, reinterpret_cast<WPARAM>(media), MCI_MODE_STOP);
    EXPECT_EQ(view->GetMediaWindow(), media);
    ::SendMessageW(media, MCI_SEEK, 0, MCIWND_END);
    // The same stop message as before now finds the position at the end. The view must therefore
    // look at the position, since the message alone doesn't tell a pause from the end.
    view->SendMessage(MCIWNDM_NOTIFYMODE, reinterpret_cast<WPARAM>(media), MCI_MODE_STOP);
    EXPECT_EQ(view->GetMediaWindow(), nullptr);
    // The window must really be destroyed; a view that had merely forgotten its handle would pass
    // the check above.
    EXPECT_FALSE(::IsWindow(media));
    EXPECT_TRUE(Enabled(ID_GO_PATROL));
}

// 5500 ms lies between the other two lengths: long enough to get a window, too short to show it.
// The handle must exist, so the invisible window is not the same case as the short piece without
// one.
TEST_F(ListMedia, APieceOfFiveSecondsPlaysInAWindowNeverShown)
{
    ASSERT_TRUE(Play(L"five.wav"));
    HWND media = view->GetMediaWindow();
    ASSERT_NE(media, nullptr);
    EXPECT_FALSE(::IsWindowVisible(media));
}

TEST_F(ListMedia, AClickAFolderChangeOrTheListsEndCloseTheWindow)
{
    ASSERT_TRUE(Play(L"long.wav"));
    view->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(view->GetMediaWindow(), nullptr) << "a click";

    ListTestFolder other(L"media-other");
    ASSERT_TRUE(Play(L"long.wav"));
    // The path is the one already open, so this is a reload, and the piece has to survive it. The
    // Open that follows changes the path and must close the window.
    doc->ChangeFolder(folder.Path().c_str(), TRUE);
    PumpMessages();
    EXPECT_NE(view->GetMediaWindow(), nullptr) << "a reload of the same folder keeps it";
    Open(other.Path());
    EXPECT_EQ(view->GetMediaWindow(), nullptr) << "another folder";

    Open(folder.Path());
    ASSERT_TRUE(Play(L"long.wav"));
    // The handle is copied because the view can no longer be asked for it after DestroyView.
    HWND media = view->GetMediaWindow();
    DestroyView();
    EXPECT_FALSE(::IsWindow(media));
}

// Spells the request out as the menu text, so a test can read which folder and letter the view
// asked for: number 5 with M becomes "csidl5(&M)". A folder asked for by GUID shows as "known0",
// its number being left out.
CString JumpsMenuText(int csidl, const GUID* known, wchar_t letter)
{
    CString text;
    text.Format(L"%s%d(&%c)", known ? L"known" : L"csidl", known ? 0 : csidl, letter);
    return text;
}

class ListJumps : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        previousSource = CKeltoView::SetFolderMenuTextSource(&JumpsMenuText);
        // Name, extension and size give three different orders: a, b, c by name, c, a, b by
        // extension and a, c, b by size. A sort by the wrong key therefore can't pass by chance.
        folder.AddFile(L"b.txt", 30);
        folder.AddFile(L"a.doc", 10);
        folder.AddFile(L"c.bin", 20);
        MakeView();
        Open(folder.Path());
    }
    void TearDown() override
    {
        ListViewTest::TearDown();
        CKeltoView::SetFolderMenuTextSource(previousSource);
    }
    void Command(UINT id)
    {
        // The handler has finished when SendMessage returns; the pump then lets through what it
        // posted.
        view->SendMessage(WM_COMMAND, id, 0);
        PumpMessages();
    }
    std::vector<std::wstring> ShownNames()
    {
        std::vector<std::wstring> names;
        // The parent entry is left out, and the others keep the order of the list, since that
        // order is what the sort test compares.
        for (INT_PTR i = 0; i < doc->m_shownItems.GetSize(); ++i)
            if (!doc->IsParentEntry(i))
                names.push_back(doc->GetItemName(i));
        return names;
    }

    ListTestFolder folder{L"jumps"};
    CKeltoView::FolderMenuTextSource previousSource = nullptr;
};

std::wstring JumpsNormal(const wchar_t* path)
{
    std::wstring text = path;
    // GetTempPath ends its answer with a backslash, which would differ from the document's path.
    // "C:\Temp\" becomes "C:\Temp", while a root such as "C:\" has three characters and keeps its
    // own.
    while (text.size() > 3 && text.back() == L'\\')
        text.pop_back();
    return text;
}

TEST_F(ListJumps, PathJumpsGoToTheSystemsFolders)
{
    wchar_t windows[MAX_PATH] = {}, temp[MAX_PATH] = {}, system[MAX_PATH] = {}, desktop[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    GetSystemDirectoryW(system, MAX_PATH);
    SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
    struct Case {
        UINT id;
        const wchar_t* path;
    } cases[] = {{ID_GO_WINDOWS, windows}, {ID_GO_TEMP, temp}, {ID_GO_SYSTEM, system}, {ID_GO_DESKTOP, desktop}};
    for (const Case& c : cases) {
        // Going back to the test folder before each jump makes a command that does nothing fail,
        // instead of passing on the folder of the jump before it.
        Open(folder.Path());
        Command(c.id);
        EXPECT_EQ(_wcsicmp(JumpsNormal(FolderOfDocument().c_str()).c_str(), JumpsNormal(c.path).c_str()), 0)
            << c.id << ": " << ktest::Narrow(FolderOfDocument());
    }
}

// The number is the CSIDL the view asked for, in decimal. Two items may share a letter, here M, as
// the expected texts belong to separate commands.
TEST_F(ListJumps, MenuTextsNameTheFolderWithTheirOwnLetters)
{
    struct Case {
        UINT id;
        LPCWSTR text;
    } cases[] = {
        {ID_GO_MY_DOCUMENTS, L"csidl5(&M)"},
        {ID_GO_MY_MUSIC, L"csidl13(&K)"},
        {ID_GO_COMMON_MUSIC, L"csidl53(&M)"},
        {ID_GO_COMMON_DOCUMENTS, L"csidl46(&D)"},
        {ID_GO_PUBLIC_DOWNLOADS, L"known0(&O)"},
        // Without a letter the menu's own text stays.
        {ID_GO_WINDOWS, L"Windows(&W)"},
        {ID_GO_FAVORITES, L"お気に入り(&F)"},
    };
    // The text passed in differs from the expected one in the rows that get a new text, so an item
    // left alone fails there. For the last two rows both are equal, and a replaced text fails
    // instead.
    for (const Case& c : cases)
        EXPECT_EQ(MenuTextAfterUpdate(c.id, c.id == ID_GO_FAVORITES ? L"お気に入り(&F)" : L"Windows(&W)"), c.text)
            << c.id;
    BOOL enabled = FALSE;
    MenuTextAfterUpdate(ID_GO_MY_PICTURES, L"x", &enabled);
    EXPECT_TRUE(enabled) << "the shell is 5.00 or later";
}

TEST_F(ListJumps, TheSortButtonsReorderTheListAndMarkTheirChoice)
{
    Command(ID_SORT_BY_EXTENSION);
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"c.bin", L"a.doc", L"b.txt"}));
    Command(ID_SORT_BY_SIZE);
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"a.doc", L"c.bin", L"b.txt"}));
    // The direction is a switch apart from the key: sizes 10, 20, 30 turn into 30, 20, 10. The
    // sort by name after it stays descending, so choosing a key must not reset the direction.
    Command(ID_SORT_DESCENDING);
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"b.txt", L"c.bin", L"a.doc"}));
    Command(ID_SORT_BY_NAME);
    EXPECT_EQ(ShownNames(), (std::vector<std::wstring>{L"c.bin", L"b.txt", L"a.doc"}));
    int check = -1;
    BOOL enabled = FALSE;
    MenuTextAfterUpdate(ID_SORT_BY_NAME, L"n", &enabled, &check);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(check, 1);
    // The keys exclude one another, so size has lost its mark to name, while the mark for
    // descending stands beside that of the key.
    MenuTextAfterUpdate(ID_SORT_BY_SIZE, L"s", nullptr, &check);
    EXPECT_EQ(check, 0);
    MenuTextAfterUpdate(ID_SORT_DESCENDING, L"d", nullptr, &check);
    EXPECT_EQ(check, 1);
}

TEST_F(ListJumps, TheIconSwitchStoresItsSizeAlsoWithIconsHidden)
{
    ASSERT_EQ(view->GetIconSize(), 16);
    Command(ID_VIEW_LARGE_ICONS);
    EXPECT_EQ(view->GetIconSize(), 32);
    // The column is four pixels wider than the icon: 32 gives 36.
    EXPECT_EQ(view->GetIconColumnWidth(), 36);
    EXPECT_EQ(ProfileInt(CKeltoView::kSection, L"IconSize", 0), 32);
    int check = 0;
    MenuTextAfterUpdate(ID_VIEW_LARGE_ICONS, L"i", nullptr, &check);
    EXPECT_EQ(check, 1);

    // With icons hidden the menu item is off, but the switch still keeps the size.
    view->SetIconVisible(FALSE);
    // The handler is called directly because MFC doesn't route WM_COMMAND to the handler of a
    // command that its update handler has switched off.
    view->OnLargeIcons();
    EXPECT_EQ(view->GetIconSize(), 16);
    // Hidden icons take no width whatever the size, while the size itself went from 32 back to 16
    // and was stored.
    EXPECT_EQ(view->GetIconColumnWidth(), 0);
    EXPECT_EQ(ProfileInt(CKeltoView::kSection, L"IconSize", 0), 16);
    BOOL enabled = TRUE;
    MenuTextAfterUpdate(ID_VIEW_LARGE_ICONS, L"i", &enabled);
    EXPECT_FALSE(enabled);
}

TEST_F(ListJumps, TheInitialSearchSwitchIsCheckedWhileOn)
{
    // The value -1 is neither off nor on, so a check that was never reported can't pass for 0.
    int check = -1;
    MenuTextAfterUpdate(ID_GO_INITIAL_SEARCH, L"i", nullptr, &check);
    EXPECT_EQ(check, 0);
    Command(ID_GO_INITIAL_SEARCH);
    BOOL enabled = FALSE;
    MenuTextAfterUpdate(ID_GO_INITIAL_SEARCH, L"i", &enabled, &check);
    EXPECT_EQ(check, 1);
    EXPECT_TRUE(enabled);
}

// Fixes the kinds by letter, so the result doesn't depend on the drives of the machine: A and F
// removable, D and E optical, the others fixed.
UINT JumpsFakeDriveType(LPCWSTR root)
{
    switch (root[0]) {
    case L'A':
    case L'F':
        return DRIVE_REMOVABLE;
    case L'D':
    case L'E':
        return DRIVE_CDROM;
    default:
        return DRIVE_FIXED;
    }
}

TEST_F(ListJumps, EjectOffersRemovableAndOpticalDrivesButTheCurrentOne)
{
    // Bit n stands for the nth letter counted from A, as in GetLogicalDrives: here A, C, D, E, F
    // and Z. With E (4) as the current drive A, D and F remain, since C and Z are fixed; with -1
    // no drive is current and E is offered too.
    const DWORD all = (1u << 0) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 25);
    EXPECT_EQ(CKeltoView::EjectableDrives(all, 4, &JumpsFakeDriveType), (1u << 0) | (1u << 3) | (1u << 5));
    EXPECT_EQ(CKeltoView::EjectableDrives(all, -1, &JumpsFakeDriveType),
              (1u << 0) | (1u << 3) | (1u << 4) | (1u << 5));
    EXPECT_EQ(CKeltoView::EjectableDrives(1u << 2, 2, &JumpsFakeDriveType), 0u);
    // The dialog starts from D: on: a floppy alone opens none.
    EXPECT_EQ(CKeltoView::EjectInitialDrive((1u << 0) | (1u << 3) | (1u << 5)), 3);
    // A and B lie below D, where the search begins, so the answer is -1 although the mask isn't
    // empty.
    EXPECT_EQ(CKeltoView::EjectInitialDrive((1u << 0) | (1u << 1)), -1);
}

}  // namespace
