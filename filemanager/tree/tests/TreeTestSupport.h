// What the tree pane's tests share: a frame with the pane over a real folder document on a
// folder tree made for the test, and small readers of the tree's items.
#pragma once
#include "LeftView.h"

#include "AppTestSupport.h"
#include "FileOpsHost.h"
#include "KeltoDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

constexpr wchar_t kTreeTestCompany[] = L"KeltoTreeTests";
void ClearTreeTestProfile();

// Handles the waiting messages (timers among them) for about ms milliseconds.
inline void PumpMessages(DWORD ms)
{
    DWORD end = GetTickCount() + ms;
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms)
            Sleep(10);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

// Two texts equal ignoring case, with both shown when they are not.
inline ::testing::AssertionResult SameText(LPCWSTR a, LPCWSTR b)
{
    if (a && b && lstrcmpiW(a, b) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << CStringA(a ? a : L"(null)").GetString() << "\" and \""
                                         << CStringA(b ? b : L"(null)").GetString() << "\"";
}

// Holds the instance's copy mutex on a thread of its own, as a running copy does.
class CopyMutexHolder {
public:
    CopyMutexHolder()
        : m_taken(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        CString name = FileOpsHost().GetCopyMutexName();
        m_thread = std::thread([this, name] {
            HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
            SetEvent(m_taken);
            WaitForSingleObject(m_release, INFINITE);
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        });
        WaitForSingleObject(m_taken, 5000);
    }
    ~CopyMutexHolder()
    {
        SetEvent(m_release);
        m_thread.join();
        CloseHandle(m_taken);
        CloseHandle(m_release);
    }

private:
    HANDLE m_taken;
    HANDLE m_release;
    std::thread m_thread;
};

class TreePane : public ::testing::Test {
protected:
    TreePane() : folder(L"tree") {}

    void SetUp() override
    {
        ClearTreeTestProfile();
        g_copyInProgress = false;
        folder.MakeFolders(L"alpha\\one");
        folder.MakeFolders(L"beta");
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        frame = nullptr;
        pane = nullptr;
        delete doc;
        doc = nullptr;
        PumpMessages(0);
        ClearTreeTestProfile();
    }
    // The document on the test folder (with these colours), and a frame whose one view is the pane.
    void Open(ColorTable* colors = nullptr)
    {
        doc = new CKeltoDoc;
        doc->m_bAutoDelete = FALSE;
        if (colors)
            doc->m_pColorTable = colors;
        ASSERT_TRUE(doc->OnOpenDocument(folder.c_str()));
        doc->SetPathName(folder.c_str());
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CLeftView);
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(frame->LoadFrame(1, WS_OVERLAPPEDWINDOW, nullptr, &context));
        frame->MoveWindow(10, 10, 420, 640);
        frame->InitialUpdateFrame(doc, TRUE);
        POSITION at = doc->GetFirstViewPosition();
        pane = dynamic_cast<CLeftView*>(doc->GetNextView(at));
        ASSERT_NE(pane, nullptr);
        PumpMessages(0);
    }

    CTreeCtrl& Tree() const { return pane->GetTreeCtrl(); }
    HTREEITEM Selected() const { return Tree().GetSelectedItem(); }
    HTREEITEM Child(HTREEITEM parent, LPCWSTR text) const
    {
        for (HTREEITEM child = Tree().GetChildItem(parent); child; child = Tree().GetNextSiblingItem(child))
            if (Tree().GetItemText(child).CompareNoCase(text) == 0)
                return child;
        return nullptr;
    }
    std::vector<std::wstring> ChildTexts(HTREEITEM parent) const
    {
        std::vector<std::wstring> texts;
        for (HTREEITEM child = Tree().GetChildItem(parent); child; child = Tree().GetNextSiblingItem(child))
            texts.emplace_back(Tree().GetItemText(child).GetString());
        return texts;
    }
    bool IsExpanded(HTREEITEM item) const { return (Tree().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    // The item of the test folder itself: the parent of the selection's chain that parses to it.
    HTREEITEM BaseItem() const
    {
        for (HTREEITEM at = Selected(); at; at = Tree().GetParentItem(at))
            if (pane->GetItemParsePath(at).CompareNoCase(folder.c_str()) == 0)
                return at;
        return nullptr;
    }
    CString Path(LPCWSTR relative) const { return CString((folder / relative).c_str()); }

    ComScope com;
    AppTestFolder folder;
    CKeltoDoc* doc = nullptr;
    CFrameWnd* frame = nullptr;
    CLeftView* pane = nullptr;
};
