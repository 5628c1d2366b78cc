/*
 * Checks message boxes without showing any: a CMessageBoxAnswers object on the stack supplies the
 * replies in order and records each box's text, caption and type. The tests raise boxes directly,
 * through the exceptions' ReportError and from a second thread, then compare the returned button
 * and the record. The answers object has to exist before the first box is raised.
 */
#include "TestApp.h"
#include "TestResources.h"

#include <gtest/gtest.h>

namespace {

TEST(Prompt, APromptAnsweredByTheTestReturnsThatAnswer)
{
    CMessageBoxAnswers answers({IDNO, IDRETRY});
    EXPECT_EQ(AfxMessageBox(L"\u524a\u9664\u3057\u307e\u3059\u304b\uff1f", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(IDS_TEST_MESSAGE, MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2), IDRETRY);
    // Out of answers: the default button.
    EXPECT_EQ(AfxMessageBox(L"x", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // Without an MB_DEFBUTTON flag the default is the first button, which is Yes for MB_YESNO.
    EXPECT_EQ(AfxShowMessageBox(nullptr, L"y", L"caption", MB_YESNO), IDYES);

    auto shown = answers.GetShown();
    // The two boxes that got the default button are recorded as well, so two answers lead to four
    // entries.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_STREQ(shown[0].text, L"\u524a\u9664\u3057\u307e\u3059\u304b\uff1f");
    EXPECT_STREQ(shown[0].caption, L"FwTests");  // the application's name
    EXPECT_EQ(shown[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_STREQ(shown[1].text, L"\u30ea\u30bd\u30fc\u30b9\u304b\u3089\u306e\u30e1\u30c3\u30bb\u30fc\u30b8");
    EXPECT_STREQ(shown[3].caption, L"caption");
}

TEST(Prompt, ExceptionsReportTheirStandardText)
{
    CMessageBoxAnswers answers;
    CFileException file(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, L"C:\\a.txt");
    file.ReportError(MB_ICONERROR);
    CMemoryException memory;
    memory.ReportError();
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[0].text, L"C:\\a.txt \u3078\u306e\u30a2\u30af\u30bb\u30b9\u4e2d\u306b\u5171\u6709\u9055\u53cd"
                                L"\u304c\u767a\u751f\u3057\u307e\u3057\u305f\u3002");
    EXPECT_EQ(shown[0].type, UINT(MB_ICONERROR));
    EXPECT_STREQ(shown[1].text, L"\u30e1\u30e2\u30ea\u304c\u4e0d\u8db3\u3057\u3066\u3044\u307e\u3059\u3002");
}

TEST(Prompt, AnswersAlsoBoxesOfOtherThreads)
{
    CMessageBoxAnswers answers({IDOK});
    int result = 0;
    std::thread worker([&] { result = AfxMessageBox(L"from a worker", MB_OKCANCEL); });
    // The join must come before the checks: it makes sure the worker has written result, which it
    // captures by reference.
    worker.join();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(answers.GetCount(), 1u);
}

}  // namespace
