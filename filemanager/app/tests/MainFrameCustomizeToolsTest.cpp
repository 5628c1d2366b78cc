// The customisation's tool page on the real application object: the association fallbacks
// of empty tools, before the sheet answers.
#include "KeltoAppTestApp.h"

#include "CustomizeValues.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

namespace {

class CustomizeTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empty caches, so that each tool is looked for again.
        theTestApp.SetToolPrograms(L"", L"", L"", L"", L"");
        theTestApp.ClearProfile();
        m_previous = CMainFrame::SetCustomizeSheetRunner([this](CMainFrame*, CustomizeValues& values, int*) {
            shown = values;
            values.tool.graphViewer = L"C:\\Other\\viewer.exe";
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        CMainFrame::SetCustomizeSheetRunner(std::move(m_previous));
        theTestApp.m_associatedExtension.clear();
        theTestApp.SetToolPrograms(L"", L"", L"", L"", L"");
        theTestApp.ClearProfile();
    }
    CustomizeValues shown;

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

}  // namespace
