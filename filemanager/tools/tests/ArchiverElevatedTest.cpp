// The archivers' elevated road against the real helper process: a copy of Kelutil64.exe with
// the libraries it may load beside it, registered for the test, reached through the test
// switch that makes User Account Control count as in force.
#include "ArchiverStandins.h"

#include "ElevatedHelper.h"

#include <string>
#include <vector>

using archiver_test::Ansi;

namespace {

class ElevatedArchiver : public ArchiverStandinTest {
protected:
    static void SetUpTestSuite() { s_helper = new ArchiverHelperCopy; }
    static void TearDownTestSuite()
    {
        delete s_helper;
        s_helper = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_helper->Ready()) << "the helper's copy registered";
        ElevatedTestSeam::Enable(true);
        ElevatedTestSeam::ClearRequests();
        ASSERT_TRUE(IsUacActive());
    }
    void TearDown() override
    {
        EXPECT_TRUE(s_helper->Ended());
        ElevatedTestSeam::Enable(false);
        ElevatedTestSeam::ClearRequests();
    }
    static int CountOf(const std::vector<std::wstring>& requests, LPCWSTR method)
    {
        int count = 0;
        for (const std::wstring& request : requests)
            count += request == method;
        return count;
    }

    static ArchiverHelperCopy* s_helper;
};

ArchiverHelperCopy* ElevatedArchiver::s_helper = nullptr;

TEST_F(ElevatedArchiver, TheHelperRunsTheAnsiCommandAndTheArchiversCodeDecides)
{
    const std::wstring line = L"-x \"C:\\書庫\\データ.cab\" \"C:\\展開先\\\"";
    struct Case {
        int code;
        BOOL acceptWarnings;
        BOOL expected;
    } cases[] = {{0, FALSE, TRUE}, {0x8011, TRUE, TRUE}, {0x8012, TRUE, FALSE}};
    for (const Case& c : cases) {
        ASSERT_TRUE(s_helper->Ended());
        ClearLog();
        SetResult(c.code);
        CArchiverDll dll;
        ASSERT_TRUE(dll.Load(kArchiverCab));
        EXPECT_EQ(dll.Command(nullptr, line.c_str(), FALSE, c.acceptWarnings, TRUE), c.expected)
            << std::hex << c.code << " warnings " << c.acceptWarnings;
        // The Unicode export stays unused: the helper takes only the code-page form.
        EXPECT_EQ(LinesOf("CAB32.DLL"), (std::vector<std::string>{"SetCursorMode 0", Ansi(line)}))
            << std::hex << c.code;
    }
    EXPECT_EQ(CountOf(ElevatedTestSeam::Requests(), L"KZExtractFile"), 3);
}

TEST_F(ElevatedArchiver, ALibraryMissingBesideTheHelperIsNeverTakenFromTheProgramsFolder)
{
    CArchiverDll dll;
    ASSERT_TRUE(dll.Load(kArchiverTar)) << "the program itself has the library";
    EXPECT_FALSE(dll.Command(nullptr, L"-x \"a.tar\"", FALSE, TRUE, TRUE));
    EXPECT_TRUE(LinesOf("TAR32.DLL").empty());
    EXPECT_EQ(CountOf(ElevatedTestSeam::Requests(), L"KZExtractFile"), 1);
}

TEST_F(ElevatedArchiver, ALineWithoutAnExactAnsiFormNeverReachesTheHelper)
{
    CArchiverDll dll;
    ASSERT_TRUE(dll.Load(kArchiverCab));
    // U+00E4 has no form in code page 932; a best fit would make it "a".
    EXPECT_FALSE(dll.Command(nullptr, L"-x \"C:\\\u00e4.cab\"", FALSE, FALSE, TRUE));
    EXPECT_TRUE(dll.WasRefused());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(CountOf(ElevatedTestSeam::Requests(), L"KZExtractFile"), 0);
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
