// The readers of the host program's and the archiver product's settings.
#include "HostProfile.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// The test keys are the real ones; the tests run one at a time on the shared desktop.
const std::wstring kHostTools = L"Software\\Vendrel\\Keltox64\\Tools";
// The last part has to match the subkey given to ReadArchiverProfileString, which supplies the
// path in front of it.
const std::wstring kArchiverView = L"Software\\Quentor\\Zefra32\\ViewMode";

// Values are written straight into the registry and read back through the profile readers. The two
// test strings sit on either side of the length limit, and an overlong one is replaced by the
// default as a whole, not cut.
TEST(HostProfile, StringsUpTo259CharactersAreReadLongerOnesGiveTheDefault)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quentor");
    const std::wstring fits(259, L'a'), tooLong(260, L'b');
    WriteRegistryString(kHostTools, L"ViewerTestFits", fits);
    WriteRegistryString(kHostTools, L"ViewerTestLong", tooLong);
    WriteRegistryNumber(kHostTools, L"ViewerTestNumber", 7);
    WriteRegistryString(kArchiverView, L"Location Pavix2k", L"C:\\コーデック\\");
    struct Case {
        const char* what;
        LPCWSTR subkey, name, fallback;
        std::wstring expected;
    } cases[] = {
        {"259 characters", L"Tools", L"ViewerTestFits", L"default", fits},
        {"260 characters", L"Tools", L"ViewerTestLong", L"default", L"default"},
        {"a missing value", L"Tools", L"ViewerTestMissing", L"default", L"default"},
        {"a missing subkey", L"NoSuchSection", L"ViewerTestFits", L"default", L"default"},
        {"no default", L"Tools", L"ViewerTestMissing", nullptr, L""},
    };
    for (const Case& c : cases) {
        // The old text shows that the reader sets out in every case: with a null default it ends
        // up empty, not unchanged.
        CString out = L"before";
        ReadHostProfileString(out, c.subkey, c.name, c.fallback);
        EXPECT_EQ(std::wstring(out), c.expected) << c.what;
    }
    CString location;
    ReadArchiverProfileString(location, L"ViewMode", L"Location Pavix2k", nullptr);
    EXPECT_STREQ(location, L"C:\\コーデック\\");
    EXPECT_EQ(ReadHostProfileInt(L"Tools", L"ViewerTestNumber", 1), 7);
    EXPECT_EQ(ReadHostProfileInt(L"Tools", L"ViewerTestMissing", 0x400000), 0x400000);
    // The value exists but is a string, so the number reader falls back to the default of 3.
    EXPECT_EQ(ReadHostProfileInt(L"Tools", L"ViewerTestFits", 3), 3);  // not four bytes

    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quentor");
    // Here the whole key is missing, not just the value, and the default still replaces the old
    // text.
    CString gone = L"before";
    ReadArchiverProfileString(gone, L"ViewMode", L"Location Pavix2k", L"none");
    EXPECT_STREQ(gone, L"none");
    // Values are removed one by one because the key is the real one and may hold others.
    for (LPCWSTR name : {L"ViewerTestFits", L"ViewerTestLong", L"ViewerTestNumber"})
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kHostTools.c_str(), name);
}

}  // namespace
