/*
 * Builds a document, its frame and its view from their runtime classes and keeps template and
 * document linked. The base class walks its documents through GetFirstDocPosition and GetNextDoc,
 * which the single-document template answers with its one document. OpenDocumentFile is the main
 * path: it gets or makes the document, gets or makes the frame, fills the document and then
 * updates the frame. Whichever of document and template is destroyed first clears the other's
 * pointer to it.
 */
#include "CDocTemplate.h"

#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "MessageBox.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::AddDocument(CDocument* document)
{
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    if (!object)
        return nullptr;
    auto* document = static_cast<CDocument*>(object);
    // The call is virtual, so a single-document template also records the document as its only one
    // here.
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    // The context lives on this stack frame, so nothing may keep its address once LoadFrame has
    // returned.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    auto* frame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!frame)
        return nullptr;
    // A frame that fails frees itself when its window goes.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible)
{
    frame->InitialUpdateFrame(document, makeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    // The first refusal ends the walk; documents saved before it stay saved.
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (CDocument* document = GetNextDoc(pos); !document->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        // The position moves on before the close, since OnCloseDocument may delete the document.
        CDocument* document = GetNextDoc(pos);
        document->OnCloseDocument();
    }
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                       CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document may outlive the template; without this its destructor would call RemoveDocument
    // on a dead object.
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* document)
{
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document)
{
    if (m_pOnlyDoc == document)
        m_pOnlyDoc = nullptr;
    CDocTemplate::RemoveDocument(document);
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // The position is only a non-null token. GetNextDoc tests it for null and then clears it, so a
    // walk runs at most once.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(m_pOnlyDoc) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const
{
    CDocument* document = position ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return document;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // Cancel or a failed save leaves the current document and its frame as they are.
        if (!document->SaveModified())
            return nullptr;
        if (POSITION pos = document->GetFirstViewPosition())
            frame = document->GetNextView(pos)->GetParentFrame();
    } else {
        document = CreateNewDocument();
        if (!document) {
            AfxMessageBox(L"ドキュメントを作成できませんでした。", MB_ICONERROR);
            return nullptr;
        }
        created = true;
    }
    if (!frame) {
        // The frame is made with auto-delete off, so a failure leaves the document to us.
        BOOL autoDelete = document->m_bAutoDelete;
        // With the flag on, the last view leaving during a failed creation would delete the
        // document through OnChangedViewList, and the delete below would be a second one.
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            // A document that existed before this call is kept even though it got no frame.
            if (created)
                delete document;
            return nullptr;
        }
        if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
            app->m_pMainWnd = frame;
        // From here the flag also covers a new frame for an old document, so a failure below
        // destroys that frame. A reused frame stays open.
        created = true;
    }
    if (!path) {
        if (!document->OnNewDocument()) {
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
        // Set only after a successful load, so a failed one does not change the path or the recent
        // list.
        document->SetPathName(path);
    }
    // Comes last so that the views first update from the loaded data.
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
