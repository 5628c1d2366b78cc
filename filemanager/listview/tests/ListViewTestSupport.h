// What the file list's window tests share: the test program's settings key, a frame with
// the list on a real folder document, test folders, held modifier keys and the stand-in
// tools and viewer library beside the test program.
#pragma once
#include "KeltoView.h"

#include "KeyAssign.h"
#include "ListViewServices.h"
#include "MessagePump.h"
#include "Processes.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct ComInit {
    ComInit() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComInit() { CoUninitialize(); }
};

// The settings key of the test program, emptied around every test.
void ClearListTestProfile();
void WriteListProfileInt(LPCWSTR section, LPCWSTR entry, int value);

using ktest::TestProgramFolder;
// Handles the waiting messages (and those that arrive within ms).
inline void PumpMessages(DWORD ms = 0) { ktest::Pump(ms); }
inline void SaveScreenshot(HWND window, LPCWSTR name) { SaveWindowPicture(window, name); }

// A folder of its own for one test, removed with its contents.
class ListTestFolder : public ktest::TempFolder {
public:
    explicit ListTestFolder(LPCWSTR name) : ktest::TempFolder(std::wstring(L"Klist-") + name) {}
    std::wstring AddFile(const std::wstring& name, size_t bytes = 16) const;
    std::wstring AddFolder(const std::wstring& name) const;
};

// Holds modifier keys down in the thread's key state while it lives.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys);
    ~HeldKeys();

private:
    BYTE m_saved[256];
};

// Services with a configured tool for each kind.
class TestListServices : public IListViewServices {
public:
    TestListServices() : m_previous(SetListViewServices(this)) {}
    ~TestListServices() override { SetListViewServices(m_previous); }
    TestListServices(const TestListServices&) = delete;
    TestListServices& operator=(const TestListServices&) = delete;

    COLORREF GetColor(int slot) override { return slot == kColorBackground ? RGB(255, 255, 255) : RGB(0, 128, 0); }
    CString GetToolProgram(int kind) override { return tools[kind].program.c_str(); }
    CString GetToolOptions(int kind) override { return tools[kind].options.c_str(); }
    BOOL GetToolLongNames(int kind) override { return TRUE; }
    CKeyAssign* GetKeyAssign() override { return keys.get(); }
    CString GetDataFilePath(LPCWSTR extension) override { return runList.c_str(); }
    BOOL RunCommandMacro(HWND owner, LPCWSTR commandText) override
    {
        macros.push_back(commandText);
        return TRUE;
    }
    int ChooseCommand(HWND owner, const CStringArray& commands) override
    {
        offered.clear();
        for (INT_PTR i = 0; i < commands.GetSize(); ++i)
            offered.push_back(static_cast<LPCWSTR>(commands[i]));
        return chosen;
    }

    struct Tool {
        std::wstring program, options;
    };
    Tool tools[6];
    std::unique_ptr<CKeyAssign> keys;
    std::wstring runList;
    std::vector<std::wstring> macros;
    std::vector<std::wstring> offered;
    int chosen = -1;

private:
    IListViewServices* m_previous;
};

// The main window of the tests: it carries out the up-one-folder command as the program's
// main window does and records every other command posted to it.
class CListTestFrame : public CFrameWnd {
public:
    CKeltoView* m_view = nullptr;
    std::vector<UINT> m_commands;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A frame of this client size with the list on a new document.
    void MakeView(int width = 640, int height = 400);
    void DestroyView();
    void Open(const std::wstring& folder);
    void Key(UINT key);
    // The display mode that Shift and its digit choose.
    void ChooseDisplayMode(int mode)
    {
        HeldKeys shift({VK_SHIFT});
        Key(static_cast<UINT>('0' + mode));
    }
    std::wstring FolderOfDocument();
    INT64 IndexOf(LPCWSTR name);
    // The text of a menu item after the command's update handler, with its state.
    std::wstring MenuTextAfterUpdate(UINT id, LPCWSTR text, BOOL* enabled = nullptr, int* check = nullptr);

    ComInit com;
    TestListServices services;
    std::unique_ptr<CKeltoDoc> doc;
    CListTestFrame* frame = nullptr;
    CKeltoView* view = nullptr;
};
