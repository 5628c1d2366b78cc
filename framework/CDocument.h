// A document: its path and title, its views and their updates, and the closing questions.
#pragma once
#include "CCmdTarget.h"
#include "CString.h"

#include <vector>

class CView;
class CFrameWnd;
class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the file part of the path; addToMRU puts it on the recent list.
    virtual void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& position) const;
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Every view except sender gets OnUpdate(sender, hint, hintObject).
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    virtual void OnChangedViewList();

    // FALSE keeps the frame open: by default the answer of SaveModified when no other
    // frame shows this document.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // Asks whether to save a modified document: Yes saves, No does not, Cancel keeps it open.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* frame) {}
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR path);
    virtual BOOL OnSaveDocument(LPCTSTR path);
    virtual BOOL DoFileSave();

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;

protected:
    std::vector<CView*> m_viewList;
};
