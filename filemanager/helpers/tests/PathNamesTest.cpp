/*
 * Checks functions that need the file system to answer: restoring the stored letter case,
 * converting between long and short names, and comparing paths and volumes. The fixture builds
 * real folders in mixed case, and a fake application object supplies the last folder of each drive
 * and the known shares. Tests mostly change the case of a path known to exist, pass it through
 * Normalize and expect the stored spelling back. Names that do not exist stay as typed, while a
 * missing drive or an unlisted share gives an empty result.
 */
#include "PathNames.h"

#include "FakeHelperApp.h"
#include "PathForms.h"
#include "PathTestFolder.h"
#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Upper(std::wstring text)
{
    // Converts in place by length, so the result keeps its size and can stand in for the original
    // path.
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring Lower(std::wstring text)
{
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring Normalize(const std::wstring& typed, DWORD size = 1024)
{
    // The '#' filling would show up in the comparison if the function left the buffer unwritten or
    // without its terminator.
    std::wstring buffer(size, L'#');
    return NormalizeUserPath(typed.c_str(), buffer.data(), size);
}

// A drive letter that names no drive, or 0.
wchar_t MissingDrive()
{
    DWORD drives = GetLogicalDrives();
    // Bit 0 stands for A, so bit 25 is Z. The search runs down from Z to D and leaves out A to C.
    for (int drive = 25; drive >= 3; --drive) {
        if (!(drives & (1u << drive)))
            return static_cast<wchar_t>(L'A' + drive);
    }
    return 0;
}

class PathNamesTest : public testing::Test {
protected:
    PathNamesTest() : m_folder(L"Names")
    {
        // MakeFolders gives the path of the innermost folder, so its tail is cut off again to get
        // the one above. Both exist on disk from then on.
        m_mixed = m_folder.MakeFolders(L"MixedCase\\Inner Folder");
        m_mixed.resize(m_mixed.size() - std::wstring(L"\\Inner Folder").size());
    }

    FakeHelperApp m_app;
    PathTestFolder m_folder;
    std::wstring m_mixed;  // ...\MixedCase
};

TEST_F(PathNamesTest, NormalizeUserPathRestoresStoredCaseAndKeepsNewTails)
{
    const std::wstring mixed = m_mixed;
    struct Case {
        std::wstring typed, normal;
    };
    // Parts that exist take their stored case, and from the first that does not, the text stays as
    // typed: "INNER FOLDER\New" becomes "Inner Folder\New". A final separator is dropped except
    // for a drive root, whose letter is upper-cased.
    const Case cases[] = {
        {Upper(mixed) + L"\\inner folder\\", mixed + L"\\Inner Folder"},
        {Lower(mixed), mixed},
        {Lower(mixed) + L"\\new\\Deeper", mixed + L"\\new\\Deeper"},
        {Upper(mixed) + L"\\INNER FOLDER\\New", mixed + L"\\Inner Folder\\New"},
        {mixed + L"/Inner Folder/", mixed + L"\\Inner Folder"},
        {mixed + L"\\Inner Folder\\..\\.", mixed},
        // A wildcard is never looked up as a pattern.
        {mixed + L"\\Inner*", mixed + L"\\Inner*"},
        {L"c:\\", L"C:\\"},
        {L"c:/", L"C:\\"},
        {L"z:\\", L"Z:\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Normalize(c.typed), c.normal) << c.typed;
}

TEST_F(PathNamesTest, DriveRelativeFormsUseTheRememberedFolder)
{
    wchar_t drive = m_mixed[0];
    // The folders are indexed by drive letter from A = 0, so a path on C goes to entry 2. This
    // needs the capital letter that the test folder's path begins with.
    m_app.lastFolders[drive - L'A'] = m_mixed;
    // A lower-case letter is typed, so that the lookup must work in either case.
    std::wstring letter(1, static_cast<wchar_t>(drive + (L'a' - L'A')));
    EXPECT_EQ(Normalize(letter + L":"), m_mixed);
    EXPECT_EQ(Normalize(letter + L":inner folder"), m_mixed + L"\\Inner Folder");
    EXPECT_EQ(Normalize(letter + L":inner folder\\sub\\"), m_mixed + L"\\Inner Folder\\sub");
    // A remembered folder that ends with '\' takes the rest directly.
    m_app.lastFolders[drive - L'A'] = m_mixed + L"\\";
    EXPECT_EQ(Normalize(letter + L":INNER FOLDER"), m_mixed + L"\\Inner Folder");
    // "X:/..." is a full path, not relative to the remembered folder.
    EXPECT_EQ(Normalize(letter + L":/"), std::wstring(1, drive) + L":\\");
}

TEST_F(PathNamesTest, MissingDrivesAndUnknownSharesGiveNothing)
{
    wchar_t missing = MissingDrive();
    ASSERT_NE(missing, 0);
    std::wstring letter(1, missing);
    EXPECT_EQ(Normalize(letter + L":\\dir"), L"");
    EXPECT_EQ(Normalize(letter + L":\\"), letter + L":\\");  // a root is copied unchanged
    // A drive letter alone that names no drive is kept as typed, upper-cased.
    EXPECT_EQ(Normalize(Lower(letter) + L":"), letter + L":");
    // The test enters nothing in the fake's shares, so no share is known here.
    EXPECT_EQ(Normalize(L"\\\\nowhere\\share\\dir"), L"");
    EXPECT_EQ(Normalize(L"\\\\nowhere\\share"), L"");
}

TEST_F(PathNamesTest, UncPathsTakeTheListedShare)
{
    // Entries are found by the upper-case root with its final backslash, and hold the spelling to
    // use. Typing "//kh6server/docs/x" must lead to this same key.
    m_app.shares[L"\\\\KH6SERVER\\DOCS\\"] = L"\\\\Kh6Server\\Docs\\";
    const struct {
        const wchar_t* typed;
        const wchar_t* normal;
    } cases[] = {
        {L"\\\\kh6server\\docs\\Some\\dir\\", L"\\\\Kh6Server\\Docs\\Some\\dir"},
        {L"\\\\KH6SERVER\\docs", L"\\\\Kh6Server\\Docs\\"},
        {L"\\\\kh6server\\docs\\", L"\\\\Kh6Server\\Docs\\"},
        {L"//kh6server/docs/x", L"\\\\Kh6Server\\Docs\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Normalize(c.typed), c.normal) << c.typed;
}

TEST_F(PathNamesTest, FixPathCaseLeavesTheBufferAloneWithoutARoot)
{
    wchar_t buffer[64] = L"untouched";
    FixPathCase(L"relative\\path", buffer, 64);
    EXPECT_STREQ(buffer, L"untouched");
    FixPathCase(L"\\\\unknown\\share\\x", buffer, 64);
    EXPECT_STREQ(buffer, L"untouched");
    // A share root given without its final '\' is no shorter than its root.
    m_app.shares[L"\\\\S\\H\\"] = L"\\\\s\\h\\";
    // The answer takes the case of the listed share but not its final backslash: five characters
    // in, five out, though the listed root has six.
    FixPathCase(L"\\\\S\\H", buffer, 64);
    EXPECT_STREQ(buffer, L"\\\\s\\h");
    // A result that does not fit leaves the buffer as it was.
    wchar_t small[8] = L"small";
    FixPathCase(Lower(m_mixed).c_str(), small, 8);
    EXPECT_STREQ(small, L"small");
}

TEST_F(PathNamesTest, ResultsThatDoNotFitLeaveAnEmptyBuffer)
{
    std::wstring typed = Upper(m_mixed);
    // One more than the length leaves room for the terminator. With exactly the length there is
    // none, and the result must be empty rather than cut.
    EXPECT_EQ(Normalize(typed, static_cast<DWORD>(m_mixed.size() + 1)), m_mixed);
    EXPECT_EQ(Normalize(typed, static_cast<DWORD>(m_mixed.size())), L"");
    wchar_t buffer[8];
    EXPECT_FALSE(ExpandLongPathName(m_mixed.c_str(), buffer, 8));
}

TEST_F(PathNamesTest, LongPathsAroundTheLimit)
{
    // A file whose full path has exactly the given length, in folders of up to 200
    // characters, in mixed case.
    for (size_t length : {259u, 260u, 300u, 520u}) {
        std::wstring relative;
        // What is left for the part below the test folder, less the separator after it. With a
        // folder path of 50 characters, 520 leaves 469; two rounds of 201 bring it to 67, which
        // becomes 63 letters and ".txt".
        size_t remaining = length - m_folder.Path().size() - 1;
        int index = 0;
        while (remaining > 201) {
            // The number keeps the folder names apart after padding; 200 characters and a
            // separator make the 201 taken off per round.
            std::wstring part = L"Dir" + std::to_wstring(index++) + L"x";
            part.resize(200, L'a');
            relative += part + L"\\";
            remaining -= 201;
        }
        // The final backslash is left out, and with no folders needed an empty name is passed.
        std::wstring folder = m_folder.MakeFolders(relative.substr(0, relative.size() ? relative.size() - 1 : 0));
        std::wstring file = m_folder / (relative + std::wstring(remaining - 4, L'F') + L".txt");
        // The limits tested below are exact, so a file of another length would make them
        // meaningless.
        ASSERT_EQ(file.size(), length);
        ASSERT_TRUE(PathTestFolder::MakeFile(file)) << length;

        std::wstring typed = Lower(file);
        EXPECT_EQ(Normalize(typed, 2048), file) << length;

        std::wstring shortForm(2048, L'\0');
        DWORD shortLength = FsGetShortPathName(file.c_str(), shortForm.data(), 2048);
        ASSERT_GT(shortLength, 0u) << length;
        ASSERT_LT(shortLength, 2048u);
        EXPECT_EQ(shortLength, wcslen(shortForm.c_str()));  // the length without the prefix
        shortForm.resize(shortLength);
        EXPECT_FALSE(HasLongPathPrefix(shortForm.c_str())) << shortForm;
        // Too small a buffer gives the size needed (of the prefixed answer for long paths).
        wchar_t small[8];
        // The terminator adds 1; from 260 characters on, the four of "\\?\" are counted as well,
        // which makes 5.
        EXPECT_EQ(FsGetShortPathName(file.c_str(), small, 8), shortLength + (length >= 260 ? 5 : 1)) << length;

        // The long-name call gives the path without the prefix; a buffer one too small fails.
        std::wstring longForm(2048, L'\0');
        DWORD longLength = FsGetLongPathName(typed.c_str(), longForm.data(), 2048);
        longForm.resize(longLength);
        // Compared without regard to case, because the drive letter stays as typed, here in lower
        // case.
        EXPECT_EQ(CompareStringOrdinal(longForm.c_str(), -1, file.c_str(), -1, TRUE), CSTR_EQUAL) << length;
        // The size passed includes the terminator, the length returned does not. One character
        // less must fail with 0 and the error checked below.
        EXPECT_EQ(FsGetLongPathName(file.c_str(), longForm.data(), static_cast<DWORD>(length + 1)), length);
        EXPECT_EQ(FsGetLongPathName(file.c_str(), longForm.data(), static_cast<DWORD>(length)), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

        EXPECT_TRUE(IsSamePath(file.c_str(), shortForm.c_str(), TRUE)) << length << L" " << shortForm;
        EXPECT_TRUE(IsSamePath(typed.c_str(), file.c_str(), FALSE)) << length;
        // Deleted through the prefixed form, since the plain one may fail from 260 characters on.
        EXPECT_TRUE(DeleteFileW(PathTestFolder::Long(file).c_str()));
    }
}

TEST_F(PathNamesTest, IsSamePathComparesCaseBlindThenShortForms)
{
    std::wstring inner = m_mixed + L"\\Inner Folder";
    wchar_t shortForm[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(inner.c_str(), shortForm, MAX_PATH), 0u);
    // If the folder had no short name of its own, the cases below would compare equal texts and
    // prove nothing.
    ASSERT_NE(std::wstring(shortForm), inner);
    // Short forms are compared only when asked for, so the long and short names of one folder
    // differ without it. They can be had only for what exists, which is why the two spellings of a
    // missing file do not match.
    const struct {
        std::wstring a, b;
        BOOL shortForms, same;
    } cases[] = {
        {L"abc", L"Abc", FALSE, FALSE},  // first characters differ and are no drive letters
        {L"abc", L"aBC", FALSE, TRUE},
        {L"c:\\A", L"C:\\a", FALSE, TRUE},
        {L"C:\\a", L"C:\\b", TRUE, FALSE},
        {inner, shortForm, FALSE, FALSE},
        {inner, shortForm, TRUE, TRUE},
        {Lower(shortForm), inner, TRUE, TRUE},
        {inner + L"\\missing", std::wstring(shortForm) + L"\\missing", TRUE, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSamePath(c.a.c_str(), c.b.c_str(), c.shortForms), c.same) << c.a << L" / " << c.b;
    EXPECT_FALSE(IsSamePath(nullptr, L"x", TRUE));
}

TEST_F(PathNamesTest, IsSameVolumeComparesMountPoints)
{
    EXPECT_TRUE(IsSameVolume(m_mixed.c_str(), Lower(m_folder.Path()).c_str()));
    EXPECT_TRUE(IsSameVolume(L"C:\\windows", L"c:\\"));
    EXPECT_FALSE(IsSameVolume(L"C:\\windows", L"Z:\\tmp"));
    // Server and share names are compared without regard to case, and neither has to exist. A
    // different share on the same server is another volume.
    EXPECT_TRUE(IsSameVolume(L"\\\\srv\\share\\a", L"\\\\SRV\\Share\\b"));
    EXPECT_FALSE(IsSameVolume(L"\\\\srv\\share\\a", L"\\\\srv\\other\\a"));
}

TEST_F(PathNamesTest, AFolderFarPastMaxPathIsNormalizedWholeWithOrWithoutShortNames)
{
    std::wstring relative;
    for (int level = 0; level < 15; ++level) {
        std::wstring part = std::to_wstring(level) + L"長い名前のフォルダー";
        // Fifteen names of 75 characters with 14 separators make 1139, far past MAX_PATH even
        // before the test folder is added, while each name stays well below the usual limit of
        // 255.
        part.resize(75, L'x');
        relative += (level ? L"\\" : L"") + part;
    }
    const std::wstring deep = m_folder.MakeFolders(relative);
    ASSERT_GT(deep.size(), 1100u);
    for (bool shortNames : {true, false}) {
        // Set anew for each round and undone at its end; the result must be the same in both.
        ktest::ScopedVariable noShortNames(L"KELTO_NO_SHORT_NAMES", shortNames ? nullptr : L"1");
        EXPECT_EQ(Normalize(Lower(deep), 2048), deep) << shortNames;
        // The drive letter is kept as given; every name comes back as stored.
        std::wstring typed = Lower(deep);
        typed[0] = deep[0];
        std::wstring expanded(2048, L'\0');
        ASSERT_TRUE(ExpandLongPathName(typed.c_str(), expanded.data(), 2048)) << shortNames;
        // Taken through c_str to stop at the terminator, as the string itself keeps its 2048
        // characters.
        EXPECT_EQ(std::wstring(expanded.c_str()), deep) << shortNames;
    }
}

}  // namespace
