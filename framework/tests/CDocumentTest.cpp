/*
 * Drives a single document template through opening, updating views and closing. The framework
 * makes the document, frame and view from their runtime classes, so a test cannot hand them
 * anything: the views report through two globals, and the frame is reached through the
 * application's main window pointer. The fixture clears the globals before a test and closes the
 * frame after it, since the application object is shared by the tests.
 */
#include "TestApp.h"
#include "TestLoop.h"
#include "TestResources.h"

#include <gtest/gtest.h>

namespace {

// One OnUpdate call as a view received it: the receiver first, then the arguments. The pointers
// are kept for comparing and own nothing.
struct Update {
    CView* view;
    CView* sender;
    LPARAM hint;
    CObject* object;
};
std::vector<Update> g_updates;
int g_initialUpdates = 0;

class CListDoc : public CDocument {
    DECLARE_DYNCREATE(CListDoc)
public:
    BOOL OnOpenDocument(LPCTSTR path) override
    {
        // Noted before the base call, so it is the path as it was asked for, even if opening
        // fails.
        m_opened = path;
        return CDocument::OnOpenDocument(path);
    }
    // A busy document refuses before the base is asked, so no question about saving comes up.
    BOOL CanCloseFrame(CFrameWnd* frame) override { return !m_busy && CDocument::CanCloseFrame(frame); }
    CString m_opened;
    bool m_busy = false;
};
IMPLEMENT_DYNCREATE(CListDoc, CDocument)

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        // The base call below leads to OnUpdate; without it, opening would leave g_updates empty.
        ++g_initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override
    {
        // The base is not called, so an update is recorded and nothing is redrawn.
        g_updates.push_back({this, sender, hint, object});
    }
};
IMPLEMENT_DYNCREATE(CListView, CView)

class CListFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CListFrame)
};
IMPLEMENT_DYNCREATE(CListFrame, CFrameWnd)

struct DocumentView : ::testing::Test {
    void SetUp() override
    {
        g_updates.clear();
        g_initialUpdates = 0;
        documentTemplate = std::make_unique<CSingleDocTemplate>(IDR_TEST_FRAME, RUNTIME_CLASS(CListDoc),
                                                                RUNTIME_CLASS(CListFrame), RUNTIME_CLASS(CListView));
    }
    void TearDown() override
    {
        // The pointer is null when the test has closed the frame itself.
        if (theTestApp.m_pMainWnd)
            theTestApp.m_pMainWnd->SendMessage(WM_CLOSE);
        test::DropQuit();
        delete theTestApp.m_pRecentFileList;
        // The application outlives the test, so the pointer must not be left on the deleted list.
        theTestApp.m_pRecentFileList = nullptr;
    }
    std::unique_ptr<CSingleDocTemplate> documentTemplate;
};

TEST_F(DocumentView, TheTemplateMakesDocumentFrameAndViewAndReusesThem)
{
    // Loads the settings with no recent files; the test then puts in a list of its own, which
    // TearDown deletes.
    theTestApp.LoadStdProfileSettings(0);
    theTestApp.m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4);
    auto* document = static_cast<CListDoc*>(documentTemplate->OpenDocumentFile(L"C:\\windows"));
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->m_opened, L"C:\\windows");
    EXPECT_STREQ(document->GetPathName(), L"C:\\windows");
    EXPECT_STREQ(document->GetTitle(), L"windows");
    EXPECT_EQ(theTestApp.m_pRecentFileList->GetSize(), 1);  // the path went on the recent list
    EXPECT_EQ(g_initialUpdates, 1);
    ASSERT_EQ(g_updates.size(), 1u);  // the initial update is an update with hint 0
    EXPECT_EQ(g_updates[0].hint, 0);

    auto* frame = static_cast<CFrameWnd*>(theTestApp.m_pMainWnd);
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title, L"\u30c6\u30b9\u30c8 \u30d5\u30ec\u30fc\u30e0 - windows");

    // The single document is reused for the next folder.
    EXPECT_EQ(documentTemplate->OpenDocumentFile(L"C:\\users"), document);
    // The object is the same and its path has changed; the frame stays as well.
    EXPECT_STREQ(document->GetPathName(), L"C:\\users");
    EXPECT_EQ(theTestApp.m_pMainWnd, frame);
}

TEST_F(DocumentView, UpdateAllViewsReachesEveryViewButTheSender)
{
    CDocument* document = documentTemplate->OpenDocumentFile(nullptr);
    auto* frame = static_cast<CFrameWnd*>(theTestApp.m_pMainWnd);
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = RUNTIME_CLASS(CListView);
    // The context ties the new view to the document. It takes the next pane id, as the first
    // belongs to the view the template made.
    auto* second = static_cast<CView*>(frame->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(second, nullptr);
    // GetNextView moves the position on, and leaves it null once the last view has been returned.
    POSITION pos = document->GetFirstViewPosition();
    CView* first = document->GetNextView(pos);
    EXPECT_EQ(document->GetNextView(pos), second);
    EXPECT_EQ(pos, nullptr);

    // Drops the initial update, so that the indexes below count from here.
    g_updates.clear();
    // Never opened: any CObject will do, since just its address is compared.
    CFile hintObject;
    document->UpdateAllViews(nullptr, 2, &hintObject);
    // The first call reaches both views and this one skips its sender, which makes three updates:
    // first, second, second.
    document->UpdateAllViews(first, 1);
    ASSERT_EQ(g_updates.size(), 3u);
    EXPECT_EQ(g_updates[0].view, first);
    EXPECT_EQ(g_updates[0].hint, 2);
    EXPECT_EQ(g_updates[0].object, &hintObject);
    EXPECT_EQ(g_updates[1].view, second);
    EXPECT_EQ(g_updates[2].view, second);
    EXPECT_EQ(g_updates[2].sender, first);
    EXPECT_EQ(g_updates[2].object, nullptr);
}

TEST_F(DocumentView, ClosingAsksTheDocument)
{
    auto* document = static_cast<CListDoc*>(documentTemplate->OpenDocumentFile(nullptr));
    CWnd* frame = theTestApp.m_pMainWnd;
    document->m_busy = true;
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));  // a busy document keeps its frame open

    document->m_busy = false;
    // With the busy flag off, the modified flag makes the base ask whether to save; Cancel keeps
    // the frame open.
    document->SetModifiedFlag();
    {
        CMessageBoxAnswers answers({IDCANCEL});
        frame->SendMessage(WM_CLOSE);
        EXPECT_TRUE(::IsWindow(frame->m_hWnd));
        ASSERT_EQ(answers.GetCount(), 1u);
        EXPECT_EQ(answers.GetShown()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    }
    CMessageBoxAnswers answers({IDNO});
    // The frame object is freed with its window, so the handle is copied before the close and the
    // object is not used after it.
    HWND window = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(theTestApp.m_pMainWnd, nullptr);
}

}  // namespace
