// What the document's tests share: a host that records what the document asks of the
// application and the main window, a view that records the updates, the test program's
// settings key, and a fixture that makes a document with both.
#pragma once
#include "KeltoDoc.h"

#include "AppTestSupport.h"
#include "DocumentHost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class FakeDocumentHost : public IDocumentHost {
public:
    FakeDocumentHost() : m_previous(SetDocumentHost(this)) {}
    ~FakeDocumentHost() override { SetDocumentHost(m_previous); }
    FakeDocumentHost(const FakeDocumentHost&) = delete;
    FakeDocumentHost& operator=(const FakeDocumentHost&) = delete;

    struct Folder {
        std::wstring path;
        BOOL isVirtual;
    };

    void SetDriveFolders(CStringArray* folders) override { driveFolders = folders; }
    void SetHiddenAttributeMask(DWORD mask) override { hiddenMask = mask; }
    HWND GetMainWindow() override { return mainWindow; }
    void SetCurrentDocument(CKeltoDoc* document) override
    {
        currentDocument = document;
        ++currentDocumentCalls;
    }
    void RefreshInfoPane() override { ++infoPaneRefreshes; }
    void UpdateInfoPaneFolder(LPCWSTR path, BOOL isVirtual) override { frameFolders.push_back({path, isVirtual}); }
    void InfoPaneSetFolder(LPCWSTR path, BOOL isVirtual) override { paneFolders.push_back({path, isVirtual}); }
    void InfoPaneUpdateFileInfo() override { ++fileInfoUpdates; }
    void InfoPaneUpdateMarkInfo() override { ++markInfoUpdates; }
    int GetActiveReaderKind() override { return readerKind; }
    void StopSpeech() override { spoken.push_back(L"<stop>"); }
    int Speak(LPCWSTR text) override
    {
        spoken.push_back(text);
        return 1;
    }

    CStringArray* driveFolders = nullptr;
    DWORD hiddenMask = 0xFFFFFFFF;
    HWND mainWindow = nullptr;
    CKeltoDoc* currentDocument = nullptr;
    int currentDocumentCalls = 0;
    int infoPaneRefreshes = 0;
    std::vector<Folder> frameFolders;
    std::vector<Folder> paneFolders;
    int fileInfoUpdates = 0;
    int markInfoUpdates = 0;
    int readerKind = 0;
    std::vector<std::wstring> spoken;

private:
    IDocumentHost* m_previous;
};

class RecordingView : public CView {
public:
    struct Update {
        LPARAM hint;
        INT_PTR value;
    };
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override { updates.push_back({hint, HintValue(object)}); }
    std::vector<Update> updates;
};

// The settings key of the test program, emptied around every document test.
void ClearTestProfile();

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTestProfile();
        g_copyInProgress = false;
    }
    void TearDown() override
    {
        doc.reset();
        ClearTestProfile();
    }
    // A document with the settings written so far, and the recording view attached.
    CKeltoDoc& MakeDocument()
    {
        doc.reset();
        doc = std::make_unique<CKeltoDoc>();
        doc->m_bAutoDelete = FALSE;
        doc->AddView(&view);
        return *doc;
    }
    static void SetProfileInt(LPCWSTR section, LPCWSTR entry, int value)
    {
        AfxGetApp()->WriteProfileInt(section, entry, value);
    }
    // The names of the shown entries in their order.
    std::vector<std::wstring> ShownNames() const
    {
        std::vector<std::wstring> names;
        for (CFileObject* item : doc->m_shownItems)
            names.emplace_back(item->GetName());
        return names;
    }
    // Entries made up in place become the folder's, in this reading order, and are shown
    // through the display mask.
    void Populate(std::initializer_list<WIN32_FIND_DATAW> entries)
    {
        doc->FreeItems();
        for (const WIN32_FIND_DATAW& found : entries)
            doc->m_allItems.Add(new CFileObject(doc->m_allItems.GetSize(), &found, nullptr, nullptr, nullptr));
        doc->FilterItems();
    }
    static WIN32_FIND_DATAW Folder(LPCWSTR name, DWORD attributes = 0)
    {
        return MakeFound(name, FILE_ATTRIBUTE_DIRECTORY | attributes);
    }
    CFileObject* Shown(LPCWSTR name) const
    {
        for (CFileObject* item : doc->m_shownItems)
            if (lstrcmpW(item->GetName(), name) == 0)
                return item;
        return nullptr;
    }

    ComScope com;
    FakeDocumentHost host;
    RecordingView view;  // outlives the document, which detaches it
    std::unique_ptr<CKeltoDoc> doc;
};
