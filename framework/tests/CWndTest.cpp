/*
 * Tests how messages travel through CWnd: message maps from derived to base class, notifications
 * offered to the control before its parent, and the ties between window handles and objects. The
 * Window fixture creates one real top-level CDerivedWnd for each test, and the tests send it
 * messages directly, so every handler has run when SendMessage returns. Handlers record their
 * calls in g_log, whose order shows who was asked first. Tests that look at the log clear it after
 * their setup.
 */
#include "TestApp.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT WM_TEST_ASK = WM_APP + 10;
constexpr UINT WM_TEST_BASE_ONLY = WM_APP + 11;
// The system assigns this id at run time, so unlike the two above it cannot be a constant.
const UINT g_registered = ::RegisterWindowMessageW(L"FwTestRegistered");
std::vector<std::string> g_log;

// Supplies the entries that CDerivedWnd inherits, overrides or partly covers: the same message, a
// message of the base alone, and a range of commands.
class CBaseWnd : public CWnd {
public:
    LRESULT OnAsk(WPARAM, LPARAM) { return 1; }
    LRESULT OnBaseOnly(WPARAM, LPARAM) { return 10; }
    void OnRange(UINT id) { g_log.push_back("base range " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_MESSAGE(WM_TEST_ASK, &CBaseWnd::OnAsk)
    ON_MESSAGE(WM_TEST_BASE_ONLY, &CBaseWnd::OnBaseOnly)
    ON_COMMAND_RANGE(100, 199, &CBaseWnd::OnRange)
END_MESSAGE_MAP()

// A button that handles its own click, and a control whose notifications it handles itself.
class CReflectingButton : public CButton {
public:
    BOOL OnClicked()
    {
        g_log.push_back("button itself");
        return !m_letParentSee;  // FALSE lets the parent handle it too
    }
    // The value put in result becomes the answer to WM_NOTIFY, so the sender gets 7 back.
    void OnNotifyClick(NMHDR*, LRESULT* result)
    {
        g_log.push_back("control notify");
        *result = 7;
    }
    BOOL m_letParentSee = FALSE;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingButton::OnClicked)
    ON_NOTIFY_REFLECT(NM_CLICK, &CReflectingButton::OnNotifyClick)
END_MESSAGE_MAP()

// An edit that colours itself, or not, as the program's name edits do.
class CColouredEdit : public CEdit {
public:
    // A null brush means the control declines, and the message goes on to the ordinary handling of
    // its parent.
    HBRUSH CtlColor(CDC* dc, UINT ctlType)
    {
        m_type = ctlType;
        return m_colour ? static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)) : nullptr;
    }
    bool m_colour = true;
    UINT m_type = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColouredEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    int OnCreate(LPCREATESTRUCT cs)
    {
        g_log.push_back("create");
        return CBaseWnd::OnCreate(cs);
    }
    // Not a virtual override: this one wins only because the derived message map is searched
    // before the map of the base.
    LRESULT OnAsk(WPARAM, LPARAM) { return 2; }
    void OnCommand150() { g_log.push_back("derived 150"); }
    void OnButton() { g_log.push_back("parent click"); }
    void OnChildNotify2(NMHDR*, LRESULT* result)
    {
        g_log.push_back("parent notify");
        *result = 3;
    }
    LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) * 2; }
    // Keeps the client size that WM_SIZE carries, which is smaller than the size of the whole
    // window.
    void OnSize(UINT, int cx, int cy) { m_size = CSize(cx, cy); }
    CSize m_size;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_TEST_ASK, &CDerivedWnd::OnAsk)
    ON_COMMAND(150, &CDerivedWnd::OnCommand150)
    ON_BN_CLICKED(500, &CDerivedWnd::OnButton)
    ON_NOTIFY(NM_CLICK, 501, &CDerivedWnd::OnChildNotify2)
    ON_REGISTERED_MESSAGE(g_registered, &CDerivedWnd::OnRegistered)
END_MESSAGE_MAP()

struct Window : ::testing::Test {
    // The log is emptied before the window is created, so the "create" entry is still there when
    // the test starts.
    void SetUp() override
    {
        g_log.clear();
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"\u30c6\u30b9\u30c8", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr,
                                 nullptr));
    }
    CDerivedWnd wnd;
};

TEST_F(Window, TablesAreSearchedFromTheMostDerivedClass)
{
    EXPECT_EQ(g_log, std::vector<std::string>{"create"});  // its object saw WM_CREATE
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_ASK), 2);
    EXPECT_EQ(wnd.SendMessage(WM_TEST_BASE_ONLY), 10);
    EXPECT_EQ(wnd.SendMessage(g_registered, 21), 42);
    // The resize sends WM_SIZE before MoveWindow returns, so m_size can be compared at once.
    wnd.MoveWindow(0, 0, 400, 300);
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(wnd.m_size, client.Size());

    g_log.clear();
    wnd.SendMessage(WM_COMMAND, 150);
    // 150 has its own entry in the derived map and also lies in the base range 100 to 199, where
    // the derived entry wins. 120 is found only in the base range, and 200 is just outside it.
    wnd.SendMessage(WM_COMMAND, 120);
    wnd.SendMessage(WM_COMMAND, 200);  // nobody's
    EXPECT_EQ(g_log, (std::vector<std::string>{"derived 150", "base range 120"}));
}

TEST_F(Window, NotificationsReachTheControlBeforeItsParent)
{
    g_log.clear();
    // A local object, so it goes before wnd, which belongs to the fixture and is its parent.
    CReflectingButton button;
    ASSERT_TRUE(button.Create(L"OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &wnd, 500));
    // Imitates what a button sends on a click: id and notification code in wParam, its own handle
    // in lParam. The handle is what lets the framework find the control and ask it first.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(500, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(g_log, std::vector<std::string>{"button itself"});

    g_log.clear();
    button.m_letParentSee = TRUE;
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(500, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    EXPECT_EQ(g_log, (std::vector<std::string>{"button itself", "parent click"}));

    // A notification the control reflects to itself; one of another control goes to the parent.
    g_log.clear();
    NMHDR header{button.m_hWnd, 500, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 7);
    CStatic other;
    ASSERT_TRUE(other.Create(L"x", WS_VISIBLE, CRect(5, 40, 80, 60), &wnd, 501));
    NMHDR second{other.m_hWnd, 501, static_cast<UINT>(NM_CLICK)};
    // This control has no reflecting entry, so the parent's entry for id 501 answers with 3.
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 501, reinterpret_cast<LPARAM>(&second)), 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"control notify", "parent notify"}));
}

TEST_F(Window, AControlGivesItsOwnColoursOrLeavesThemToItsParent)
{
    CColouredEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &wnd, 600));
    HDC dc = ::GetDC(edit.m_hWnd);
    LRESULT brush = wnd.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(edit.m_type, UINT(CTLCOLOR_EDIT));
    edit.m_colour = false;
    brush = wnd.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd));
    // With no brush from the edit, the answer still must not be null, and it must differ from the
    // black one returned before.
    EXPECT_NE(brush, 0);  // the default handling's brush
    EXPECT_NE(brush, reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH)));
    ::ReleaseDC(edit.m_hWnd, dc);
}

TEST_F(Window, SubclassingTakesAnExistingWindowsMessages)
{
    // Created with the plain API, so that no CWnd object belongs to it yet. For a child window the
    // menu parameter carries the control id, here 77.
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, wnd.m_hWnd,
                                  reinterpret_cast<HMENU>(77), nullptr, nullptr);
    // Without an object of its own a window gets a temporary one.
    CWnd* temporary = wnd.GetDlgItem(77);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, edit);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);

    CEdit own;
    // From here on, looking up the id finds this object in place of a temporary one.
    ASSERT_TRUE(own.SubclassDlgItem(77, &wnd));
    EXPECT_EQ(wnd.GetDlgItem(77), &own);
    CString text;
    own.GetWindowText(text);
    EXPECT_STREQ(text, L"abc");  // the control's own procedure still works
    // Selects from 0 to the end, so that ReplaceSel replaces the whole text and does not insert
    // into it.
    own.SetSel(0, -1);
    own.ReplaceSel(L"\u65b0");
    own.GetWindowText(text);
    EXPECT_STREQ(text, L"\u65b0");
    // Gives the handle back and ends the tie to the object; the edit itself stays and goes later
    // with its parent.
    EXPECT_EQ(own.UnsubclassWindow(), edit);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
}

// A window that frees itself when it goes.
class CSelfDeleting : public CWnd {
public:
    // The flag lies outside the object, because nothing inside it can be read after it has freed
    // itself.
    explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { *m_deleted = true; }
    void PostNcDestroy() override { delete this; }
    bool* m_deleted;
};

TEST_F(Window, ASelfDeletingWindowFreesItself)
{
    bool deleted = false;
    // Needs new, as PostNcDestroy deletes it; the test must not delete it too.
    auto* child = new CSelfDeleting(&deleted);
    ASSERT_TRUE(child->Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 50, 50), &wnd, 900));
    // Saved now, since child is a dangling pointer once the parent is destroyed.
    HWND handle = child->m_hWnd;
    // It goes with its parent.
    wnd.DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(handle));
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST_F(Window, DestroyingTheObjectDestroysItsWindow)
{
    HWND handle;
    {
        // Leaving the block runs the destructor, which has to destroy the window as well; only the
        // copied handle remains to check that.
        CWnd temporary;
        ASSERT_TRUE(temporary.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        handle = temporary.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(handle));
    CWnd* volatile nothing = nullptr;  // as callers hold a window that may be missing
    EXPECT_EQ(nothing->GetSafeHwnd(), nullptr);
}

}  // namespace
