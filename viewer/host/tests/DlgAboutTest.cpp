// The About box with and without the build in the version information.
#include "DlgAbout.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// Runs the box once for each version module and expects the build in the title only where that
// module supplies it; the note is the same for both.
TEST(DlgAbout, TheTitleCarriesTheBuildWhenTheVersionInformationHasOne)
{
    ASSERT_NE(PavixLibrary(), nullptr);
    struct Case {
        const char* what;
        HMODULE module;
        std::wstring title;
        const wchar_t* picture;
    } cases[] = {
        {"the library", PavixLibrary(), L"Pavix2008 V2.33 (Build 135)", L"viewer-about"},
        {"a module without the build", ::GetModuleHandleW(L"kernel32.dll"), L"Pavix2008 V2.33", L"viewer-about-plain"},
    };
    for (const Case& c : cases) {
        CDlgAbout dialog;
        dialog.m_hVersionModule = c.module;
        std::wstring title, note;
        // Registered before DoModal, which blocks until EndDialog: the texts have to be read while
        // the controls still exist. The IDOK checked below shows that the box was closed from
        // here.
        WhenShown(dialog, [&](HWND d) {
            title = ItemText(d, IDC_ABOUT_TITLE);
            note = ItemText(d, IDC_ABOUT_NOTE);
            SaveWindowPicture(d, c.picture);
            dialog.EndDialog(IDOK);
        }, "the About box");
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
        EXPECT_EQ(note, L"x64 unicode version");
    }
    EXPECT_EQ(std::wstring(ReadVersionString(PavixLibrary(), L"OriginalFilename")), L"Pavix64.dll");
}

}  // namespace
