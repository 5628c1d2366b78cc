// The customisation on the real application object: the association fallbacks of empty
// tools before the sheet answers, and the colour table.
#include "KeltoAppTestApp.h"

#include "ColorTableStore.h"
#include "CustomizeValues.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class CustomizeTools : public ::testing::Test {
protected:
    // Both ends of a test empty the tool programs and the profile, because the application object
    // is shared and would carry them into the next test.
    void SetUp() override
    {
        // Empty caches, so that each tool is looked for again.
        theTestApp.SetToolPrograms(L"", L"", L"", L"", L"");
        theTestApp.ClearProfile();
        // Takes the place of the sheet, so no user is needed. The copy is made before the edits,
        // so shown holds what the sheet would have displayed. The picture viewer is changed on
        // every run, which lets a test see whether a cancelled edit reaches the profile.
        m_previous = CMainFrame::SetCustomizeSheetRunner([this](CMainFrame*, CustomizeValues& values, int*) {
            shown = values;
            values.tool.graphViewer = L"C:\\Other\\viewer.exe";
            if (edit)
                edit(values);
            return answer;
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it has to be taken out before the fixture is
        // destroyed.
        CMainFrame::SetCustomizeSheetRunner(std::move(m_previous));
        theTestApp.m_associatedExtension.clear();
        theTestApp.SetToolPrograms(L"", L"", L"", L"", L"");
        theTestApp.ClearProfile();
    }
    CustomizeValues shown;
    std::function<void(CustomizeValues&)> edit;
    // Read each time the runner returns, so a test can change it between two calls of OnCustomize.
    INT_PTR answer = IDCANCEL;

private:
    CMainFrame::CustomizeSheetRunner m_previous;
};

TEST_F(CustomizeTools, AnEmptyPictureViewerShowsTheProgramOfJpegFiles)
{
    theTestApp.m_associatedExtension = L".JPG";
    theTestApp.m_associatedProgram = L"C:\\Pictures\\show.exe";
    CMainFrame frame;
    frame.OnCustomize();
    EXPECT_EQ(shown.tool.graphViewer, CString(L"C:\\Pictures\\show.exe"));
    EXPECT_TRUE(shown.tool.archiver.IsEmpty());
    // Shown, not stored; and the cancelled edit is not stored either.
    EXPECT_EQ(theTestApp.GetProfileString(L"Tools", L"NameGraphViewer", L"<absent>"), CString(L"<absent>"));
}

TEST_F(CustomizeTools, TheArchiverFoundThroughLzhFilesIsStoredEvenOnCancel)
{
    theTestApp.m_associatedExtension = L".LZH";
    theTestApp.m_associatedProgram = L"C:\\Archive\\lha.exe";
    CMainFrame frame;
    frame.OnCustomize();
    EXPECT_EQ(shown.tool.archiver, CString(L"C:\\Archive\\lha.exe"));
    EXPECT_EQ(theTestApp.GetProfileString(L"Tools", L"NameArchiver", L""), CString(L"C:\\Archive\\lha.exe"));
}

TEST_F(CustomizeTools, TheDesignPageEditsTheApplicationsColourTable)
{
    ColorTable& table = *theTestApp.GetColorTable();
    const ColorTable saved = table;
    // The sheet's entry 0 need not be slot 0 of the table, so the slot is looked up.
    const int slot = GetColorDesignSlot(0);
    const COLORREF first = table.colors[slot];
    // Flips the three colour bytes and leaves the top one, so the result always differs:
    // 0x00102030 becomes 0x00EFDFCF.
    edit = [](CustomizeValues& v) {
        if (!v.style.colors.empty())
            v.style.colors[0] ^= 0x00FFFFFF;
    };
    CMainFrame frame;
    frame.OnCustomize();  // cancelled: the table stays
    ASSERT_EQ(shown.style.colors.size(), static_cast<size_t>(kColorDesignEntries));
    EXPECT_EQ(shown.style.colors[0], first);
    EXPECT_EQ(shown.style.colorNames[0], CString(GetColorDesignName(0)));
    EXPECT_EQ(table.colors[slot], first);

    answer = IDOK;
    frame.OnCustomize();
    EXPECT_EQ(table.colors[slot], first ^ 0x00FFFFFF);
    EXPECT_EQ(theTestApp.GetProfileInt(L"Color", GetColorSlotKey(slot), 0), first ^ 0x00FFFFFF);
    // TearDown does not reset the colours, so the accepted edit is undone here for later tests.
    table = saved;
}

}  // namespace
