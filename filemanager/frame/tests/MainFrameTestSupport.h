// What the main frame's tests share: the test program's application, a frame made as the
// program makes its main window, a pump for the thread and an update record.
#pragma once
#include "Framework.h"
#include "FrameworkSupport.h"
#include "MainFrame.h"
#include "MainFrameApp.h"

#include <gtest/gtest.h>

#include <string>

// The application side of the frame in these tests: instance number and placement.
class CFrameTestHost : public IMainFrameApp {
public:
    int GetInstanceNumber() override { return instance; }
    MainFramePlacement& Placement() override { return placement; }
    void SaveWindowSettings() override { ++saved; }
    void ShutdownWindows(UINT flags) override { shutdowns.push_back(flags); }
    INT_PTR RunExitChoice(CWnd*, int& choice) override
    {
        choice = exitChoice;
        return exitResult;
    }
    int instance = 0;
    MainFramePlacement placement;
    int saved = 0;
    std::vector<UINT> shutdowns;
    int exitChoice = 0;
    INT_PTR exitResult = IDCANCEL;
};

CFrameTestHost& FrameTestHost();

// Handles the waiting messages and those that arrive within ms, with idle updates.
inline void PumpFrame(DWORD ms = 0) { ktest::PumpApp(ms); }
// Clears the settings the frame reads and writes, and the launch bars' folder.
void ClearFrameSettings();
// The folder the launch bars of these tests keep their pages in.
const std::wstring& FrameLaunchFolder();
// A main frame, shown, with a title as the document gives it. Null when creation failed.
CMainFrame* MakeMainFrame(LPCWSTR folder = L"C:\\Work");
// Destroys a frame that is still there and drops the quit message it leaves.
void DestroyMainFrame(CMainFrame*& frame);

// An update record for one command, as a menu item of no menu sees it.
class CFrameCmdUI : public CCmdUI {
public:
    explicit CFrameCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL on) override
    {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
    void SetText(LPCTSTR value) override { text = value; }
    bool Ask(CFrameWnd* frame)
    {
        return frame->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr) != FALSE;
    }
    BOOL enabled = TRUE;
    int checked = -1;
    CString text;
};

// A test with a frame of its own on fresh settings.
class FrameWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ClearFrameSettings(); }
    void TearDown() override
    {
        DestroyMainFrame(frame);
        ClearFrameSettings();
    }
    CMainFrame* frame = nullptr;
};
