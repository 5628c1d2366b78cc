// A library with its own application object: its resources and name are its own.
#include "Framework.h"
#include "TestResources.h"

class CTestLibraryApp : public CWinApp {
public:
    CTestLibraryApp() : CWinApp(L"FwTestLibrary") {}
    BOOL InitInstance() override
    {
        m_initialised = true;
        return TRUE;
    }
    bool m_initialised = false;
};

CTestLibraryApp theLibraryApp;

// Writes "<app name>|<string IDS_TEST_TEXT>|<initialised>" into the buffer.
extern "C" __declspec(dllexport) void DescribeLibrary(wchar_t* buffer, int size)
{
    CString text;
    text.LoadString(IDS_TEST_TEXT);
    CString out;
    out.Format(L"%s|%s|%d", AfxGetApp()->m_pszAppName, text, theLibraryApp.m_initialised ? 1 : 0);
    lstrcpynW(buffer, out, size);
}

namespace {

// A window of the library's own framework that takes F9 before the program's handling.
class CLibraryWindow : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F9) {
            ++m_keys;
            return TRUE;
        }
        return FALSE;
    }
    int m_keys = 0;
};

class CLibraryBar : public CControlBar {
public:
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++m_updates; }
    int m_updates = 0;
};

CLibraryWindow* g_window = nullptr;
CFrameWnd* g_frame = nullptr;
CLibraryBar* g_bar = nullptr;

}  // namespace

// A child window of parent and a top-level frame with a bar, both of this library.
extern "C" __declspec(dllexport) HWND MakeLibraryWindows(HWND parent)
{
    g_window = new CLibraryWindow;
    g_window->CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr);
    g_frame = new CFrameWnd;
    g_frame->Create(nullptr, L"\u30e9\u30a4\u30d6\u30e9\u30ea", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(600, 600, 800, 760));
    g_bar = new CLibraryBar;
    g_bar->CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, g_frame->m_hWnd, nullptr);
    g_bar->m_dwStyle = CBRS_TOP;
    return g_window->m_hWnd;
}

extern "C" __declspec(dllexport) void CountLibraryEvents(int* keys, int* updates)
{
    *keys = g_window ? g_window->m_keys : 0;
    *updates = g_bar ? g_bar->m_updates : 0;
}

extern "C" __declspec(dllexport) void DestroyLibraryWindows()
{
    delete g_window;
    g_window = nullptr;
    if (g_frame)
        g_frame->DestroyWindow();  // the frame frees itself
    delete g_bar;  // its window went with the frame
    g_frame = nullptr;
    g_bar = nullptr;
}
