/*
 * Keeps a document's views, path, title and modified flag, and carries out its closing. AddView
 * and RemoveView change the list and the view's back pointer together, then call
 * OnChangedViewList, which closes an auto-delete document once no view is left. SaveModified puts
 * the question to the user, while OnCloseDocument asks nothing: it destroys the frames and may
 * delete the document, so a caller must not use the document afterwards.
 */
#include "CDocument.h"

#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"
#include "MessageBox.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // The views are not owned; they only lose their pointer to the document.
    for (CView* view : m_viewList)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title;
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU)
{
    m_strPathName = path;
    CString name(path);
    // For C:\data\a.txt the last separator is at 7, so the title is a.txt. A path that ends in a
    // separator is used whole.
    int slash = std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/'));
    SetTitle(slash >= 0 && slash + 1 < name.GetLength() ? name.Mid(slash + 1) : name);
    if (addToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
}

POSITION CDocument::GetFirstViewPosition() const
{
    // A position is the index plus one, so that null can mean the end: two views give 1, 2, then
    // null.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& position) const
{
    auto index = reinterpret_cast<INT_PTR>(position) - 1;
    if (index < 0 || index >= static_cast<INT_PTR>(m_viewList.size())) {
        position = nullptr;
        return nullptr;
    }
    CView* view = m_viewList[static_cast<size_t>(index)];
    position = index + 1 < static_cast<INT_PTR>(m_viewList.size()) ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return view;
}

void CDocument::AddView(CView* view)
{
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // A copy: a view may change the list while it updates.
    std::vector<CView*> views = m_viewList;
    // The live list is checked as well, since an earlier OnUpdate may have removed a view that the
    // copy still holds.
    for (CView* view : views)
        if (view != sender && std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end())
            view->OnUpdate(sender, hint, hintObject);
}

void CDocument::OnChangedViewList()
{
    // This may delete the document, so AddView and RemoveView call it as their last step.
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    for (CView* view : m_viewList) {
        CFrameWnd* other = view->GetParentFrame();
        if (other && other != frame)
            return TRUE;  // another frame still shows the document
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CString prompt;
    prompt.Format(L"%s への変更を保存しますか?", name.IsEmpty() ? L"無題" : name.GetString());
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A save that fails returns FALSE and so stops the closing just as Cancel does.
        return DoFileSave();
    default:
        return TRUE;
    }
}

void CDocument::OnCloseDocument()
{
    // Left on, the flag would make the last view's removal enter this method again and delete the
    // document in the middle of the loop.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;  // the frames' views leave the list as they go
    std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        // One frame can hold several views; destroying it for the first may already have removed
        // the others.
        if (std::find(m_viewList.begin(), m_viewList.end(), view) == m_viewList.end())
            continue;
        if (CFrameWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The base only resets state and does not use the path; reading the file is up to a derived class.
BOOL CDocument::OnOpenDocument(LPCTSTR path)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR path)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    return OnSaveDocument(m_strPathName);
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}
