/*
 * Checks what the application decides at start-up and what it keeps in the profile about its
 * windows. Section names, default placement and the command line are tested as plain functions
 * with tables of cases. The tests on KeltoAppProfile go through theTestApp and its stored
 * settings, which the fixture clears before and after each one. The object's own fields are not
 * reset by the fixture, so a test sets those it depends on.
 */
#include "KeltoAppTestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(KeltoApp, InstanceSuffixesAndSections)
{
    // Instance 0 has no suffix; the others add one character counted on from '0', so 10 and 11
    // give ':' and ';', which follow '9' in the character table.
    struct Case {
        int instance;
        LPCWSTR frame;
    } cases[] = {{0, L"MainFrame"}, {1, L"MainFrame1"}, {9, L"MainFrame9"}, {10, L"MainFrame:"}, {11, L"MainFrame;"}};
    for (const Case& c : cases)
        EXPECT_STREQ(InstanceSection(L"MainFrame", c.instance), c.frame) << c.instance;
}

TEST(KeltoApp, DefaultPlacementOnLargeAndSmallWorkAreas)
{
    // The window is centred as if it were 600 high but gets a height of 592: (1024 - 600) / 2 =
    // 212. At exactly 640 x 480 the normal size still applies, although it is larger than the
    // area, so left becomes 68 and top -10. Below that the window takes the whole work area.
    struct Case {
        RECT work;
        int left, top, width, height;
    } cases[] = {
        {{0, 0, 1280, 1024}, 288, 212, 704, 592},
        {{100, 50, 740, 530}, 100 + (640 - 704) / 2, 50 + (480 - 600) / 2, 704, 592},  // exactly 640 x 480
        {{10, 20, 610, 420}, 10, 20, 600, 400},                                          // too small: all of it
    };
    for (const Case& c : cases) {
        int left = -1, top = -1, width = 0, height = 0;
        ComputeDefaultPlacement(c.work, left, top, width, height);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(KeltoApp, CommandLineForms)
{
    // A null line counts as an empty one, and text after /C is dropped. A quoted path ends at the
    // next quote, or at the end of the line when there is none; an unquoted one is taken whole,
    // spaces included.
    struct Case {
        LPCWSTR line;
        CommandLineKind kind;
        LPCWSTR path;
    } cases[] = {
        {L"", CommandLineKind::None, L""},
        {nullptr, CommandLineKind::None, L""},
        {L"/C", CommandLineKind::CurrentFolder, L""},
        {L"/C ignored", CommandLineKind::CurrentFolder, L""},
        {L"/c", CommandLineKind::Path, L"/c"},  // only a capital C
        {L"\"C:\\Program Files\" more", CommandLineKind::Path, L"C:\\Program Files"},
        {L"\"C:\\open", CommandLineKind::Path, L"C:\\open"},
        {L"C:\\bare path", CommandLineKind::Path, L"C:\\bare path"},
    };
    for (const Case& c : cases) {
        CString path;
        EXPECT_EQ(ParseStartCommandLine(c.line, path), c.kind) << (c.line ? c.line : L"(null)");
        EXPECT_STREQ(path, c.path);
    }
}

struct KeltoAppProfile : ::testing::Test {
    void SetUp() override { theTestApp.ClearProfile(); }
    void TearDown() override { theTestApp.ClearProfile(); }
};

TEST_F(KeltoAppProfile, InstanceNumberSkipsLiveWindowsAndReusesStaleSlots)
{
    HWND live = CreateWindowExW(0, L"STATIC", L"live", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND gone = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Leaves a handle value that once was real but names no window now, as a program that ended
    // without clearing its slot would.
    DestroyWindow(gone);
    EXPECT_EQ(theTestApp.ChooseInstanceNumber(), 0);  // clean profile

    theTestApp.SetInstanceWindow(0, live);
    CString expected;
    // Sixteen hex digits hold a 64-bit handle, and the zeros in front keep the text the same
    // length for every value.
    expected.Format(L"%016llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(live)));
    // The slots of all copies tested here lie in the MainFrame section without a suffix; the
    // instance number ends the value's name instead, so Handle640 is slot 0 and Handle641 slot 1.
    EXPECT_STREQ(theTestApp.GetProfileString(L"MainFrame", L"Handle640"), expected);
    EXPECT_EQ(expected.GetLength(), 16);
    EXPECT_EQ(theTestApp.ChooseInstanceNumber(), 1);

    theTestApp.SetInstanceWindow(1, gone);  // a copy that crashed
    EXPECT_EQ(theTestApp.ChooseInstanceNumber(), 1);
    EXPECT_EQ(theTestApp.GetInstanceWindow(1), nullptr);  // cleared on the way
    EXPECT_STREQ(theTestApp.GetProfileString(L"MainFrame", L"Handle641"), L"0000000000000000");

    for (int n = 1; n <= 10; ++n)
        theTestApp.SetInstanceWindow(n, live);
    // Slots 0 to 10 all hold a live window now, so the search has to go on past the single digits.
    EXPECT_EQ(theTestApp.ChooseInstanceNumber(), 11);
    DestroyWindow(live);
}

TEST_F(KeltoAppProfile, SavedPlacementOfEachWindowState)
{
    theTestApp.m_instance = 2;
    // Saving writes only for a copy that has registered, so this must be set for the checks below
    // to find anything.
    theTestApp.m_registered = true;
    theTestApp.m_locX = 11;
    theTestApp.m_locY = 22;
    theTestApp.m_width = 700;
    theTestApp.m_height = 500;
    theTestApp.m_treeWidth = 300;
    theTestApp.m_treeHeight = 90;
    theTestApp.m_windowState = 1;  // minimised: the tree pane's size is not stored
    theTestApp.SaveWindowSettings();
    EXPECT_EQ(theTestApp.GetProfileInt(L"MainFrame2", L"LocX", 0), 11u);
    EXPECT_EQ(theTestApp.GetProfileInt(L"MainFrame2", L"LocY", 0), 22u);
    EXPECT_EQ(theTestApp.GetProfileInt(L"MainFrame2", L"Width", 0), 700u);
    EXPECT_EQ(theTestApp.GetProfileInt(L"MainFrame2", L"Height", 0), 500u);
    EXPECT_EQ(theTestApp.GetProfileInt(L"MainFrame2", L"WindowState", 9), 1u);
    EXPECT_EQ(theTestApp.GetProfileInt(L"TreeView2", L"Width", 0), 0u);
    // The profile was empty at the start, so these zeros come from the save itself: storing the
    // placement also frees the copy's slot.
    EXPECT_STREQ(theTestApp.GetProfileString(L"MainFrame", L"Handle642"), L"0000000000000000");

    theTestApp.m_windowState = 2;
    theTestApp.SaveWindowSettings();
    EXPECT_EQ(theTestApp.GetProfileInt(L"TreeView2", L"Width", 0), 300u);
    EXPECT_EQ(theTestApp.GetProfileInt(L"TreeView2", L"Height", 0), 90u);

    // Reading back: a stored tree width of 0 means 240; a stored minimised state is kept
    // for the frame to open normally.
    theTestApp.WriteProfileInt(L"TreeView2", L"Width", 0);
    theTestApp.LoadWindowSettings();
    EXPECT_EQ(theTestApp.m_treeWidth, 240);
    EXPECT_EQ(theTestApp.m_locX, 11);
    EXPECT_EQ(theTestApp.m_width, 700);
    // theTestApp outlives this test, so the instance number goes back to that of a first copy.
    theTestApp.m_instance = 0;
}

TEST_F(KeltoAppProfile, ACopyThatNeverRegisteredLeavesTheSlotAndPlacementAlone)
{
    HWND live = CreateWindowExW(0, L"STATIC", L"first", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    theTestApp.SetInstanceWindow(0, live);
    theTestApp.m_instance = 0;
    theTestApp.m_registered = false;
    theTestApp.m_locX = 5;
    // Instance 0 is also the slot of the other, live window. Were this copy to save, it would wipe
    // that handle; the default of 1234 coming back shows that no position was stored either.
    theTestApp.SaveWindowSettings();
    EXPECT_EQ(theTestApp.GetInstanceWindow(0), live);
    EXPECT_EQ(theTestApp.GetProfileInt(L"MainFrame", L"LocX", 1234), 1234u);
    DestroyWindow(live);
}

TEST(KeltoApp, ProgramFolderHasNoTrailingSeparator)
{
    CString folder = theTestApp.GetProgramFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_NE(folder[folder.GetLength() - 1], L'\\');
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The folder is the path up to its last backslash, so its length equals that backslash's
    // index: for C:\t\a.exe the folder is C:\t, four characters, and the backslash is at index 4.
    EXPECT_EQ(std::wstring(self).rfind(L'\\'), static_cast<size_t>(folder.GetLength()));
}

}  // namespace
