/*
 * Checks that CShellMenu takes in a shell context menu, maps its command ids to the extension's
 * offsets and passes menu messages on. FakeContextMenu plays the extension and records ids,
 * commands and messages, so the tests can compare exactly what arrived. Its reference count shows
 * whether the menu gave back what it took. The later tests build menus from real files and a
 * drive, where only the shell's common verbs can be relied on.
 */
#include "ShellMenu.h"

#include "PathTestFolder.h"
#include "ShellVerbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A shell extension's menu of our own: two items, the first owner-drawn, the second the
// default; it records what reaches it.
class FakeContextMenu : public IContextMenu3 {
public:
    // With third false the object offers the plain IContextMenu only, like an extension that draws
    // nothing itself.
    explicit FakeContextMenu(bool third) : m_third(third) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        // The interfaces derive from each other in one line, so a single pointer serves for all of
        // them.
        if (iid == IID_IUnknown || iid == IID_IContextMenu || (m_third && (iid == IID_IContextMenu2 || iid == IID_IContextMenu3)))
            *out = static_cast<IContextMenu3*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Does not delete at zero: the tests keep the object on the stack and read the count after the
    // menu is gone.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT position, UINT first, UINT last, UINT flags) override
    {
        queriedFirst = first;
        queriedLast = last;
        InsertMenuW(menu, position, MF_BYPOSITION | MF_OWNERDRAW, first, nullptr);
        InsertMenuW(menu, position + 1, MF_BYPOSITION | MF_STRING, first + 1, L"Beta");
        SetMenuDefaultItem(menu, first + 1, FALSE);
        // The code part is the highest offset used plus one: offsets 0 and 1 give 2.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2);
    }
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override
    {
        // Accepts a verb only as a number, so InvokeVerb can succeed only if the menu turns the
        // name into an offset first.
        if (!IS_INTRESOURCE(info->lpVerb))
            return E_INVALIDARG;
        invoked.push_back(LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR offset, UINT type, UINT*, LPSTR name, UINT size) override
    {
        static const char* const verbs[] = {"alpha", "beta"};
        if (type != GCS_VERBA || offset > 1)
            return E_INVALIDARG;
        lstrcpynA(name, verbs[offset], static_cast<int>(size));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Passes through HandleMenuMsg2, so each message is recorded in one place whichever way it
        // came; there is no result to fill here.
        return HandleMenuMsg2(message, wParam, lParam, nullptr);
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg2(UINT message, WPARAM, LPARAM lParam, LRESULT* result) override
    {
        messages.push_back(message);
        if (message == WM_MEASUREITEM) {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Arbitrary sizes that the test can recognise when they come back through the window.
            item->itemWidth = 77;
            item->itemHeight = 19;
        }
        if (result)
            *result = TRUE;
        return S_OK;
    }

    bool m_third;
    ULONG refs = 1;
    UINT queriedFirst = 0, queriedLast = 0;
    std::vector<UINT> invoked;
    std::vector<UINT> messages;
};

// A framework window, so that owner-draw messages take the framework's way to the menu.
class OwnerWindow : public CWnd {
public:
    OwnerWindow() { CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr); }
    ~OwnerWindow() override { DestroyWindow(); }
};

TEST(ShellMenuTest, MergesAnExtensionMenuAndForwardsItsOwnerDrawing)
{
    FakeContextMenu fake(true);
    {
        CShellMenu menu;
        // BuildFromContextMenu takes over a reference. The count goes from 1 to 2 here and must be
        // 1 again once the menu is gone.
        fake.AddRef();
        ASSERT_TRUE(menu.BuildFromContextMenu(&fake));
        EXPECT_EQ(fake.queriedFirst, 32801u);
        EXPECT_EQ(fake.queriedLast, 33000u);
        EXPECT_EQ(menu.GetFirstId(), 32801u);
        EXPECT_EQ(menu.GetLastId(), 33000u);
        EXPECT_EQ(menu.GetMenuItemCount(), 2);
        EXPECT_EQ(static_cast<void*>(menu.GetContextMenu2()), static_cast<void*>(menu.GetContextMenu3()));

        OwnerWindow owner;
        ASSERT_NE(owner.m_hWnd, nullptr);
        // The item id is that of the first, owner-drawn item, 32801.
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 32801};
        owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        EXPECT_EQ(measure.itemWidth, 77u);
        DRAWITEMSTRUCT draw = {ODT_MENU, 0, 32801};
        // For a menu item this field holds the menu handle, not a window.
        draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
        draw.hDC = GetDC(owner.m_hWnd);
        owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        ReleaseDC(owner.m_hWnd, draw.hDC);
        EXPECT_TRUE(menu.HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0));
        EXPECT_EQ(fake.messages, (std::vector<UINT>{WM_MEASUREITEM, WM_DRAWITEM, WM_INITMENUPOPUP}));

        // The ids just outside the range 32801 to 33000 are refused and never reach the extension.
        EXPECT_FALSE(menu.InvokeCommand(nullptr, 33001));
        EXPECT_FALSE(menu.InvokeCommand(nullptr, 32800));
        EXPECT_TRUE(menu.InvokeCommand(nullptr, 32802));
        EXPECT_TRUE(menu.InvokeVerb(nullptr, "ALPHA"));
        EXPECT_FALSE(menu.InvokeVerb(nullptr, "gamma"));
        EXPECT_TRUE(menu.InvokeDefault(nullptr));
        // Id 32802 less the first id 32801 is offset 1, "ALPHA" matches alpha at 0 whatever its
        // case, and the default item is 1. The refused calls leave no entry.
        EXPECT_EQ(fake.invoked, (std::vector<UINT>{1, 0, 1}));
        EXPECT_EQ(menu.FindVerb("beta"), 1);

        menu.Release();
        EXPECT_EQ(menu.m_hMenu, nullptr);
        // The id was valid before Release; without a menu it must be refused.
        EXPECT_FALSE(menu.InvokeCommand(nullptr, 32801));
    }
    EXPECT_EQ(fake.refs, 1u);  // every reference the menu took was given back
}

TEST(ShellMenuTest, PlainContextMenuIsInvokedWithoutOwnerDrawing)
{
    FakeContextMenu fake(false);
    {
        CShellMenu menu;
        fake.AddRef();
        ASSERT_TRUE(menu.BuildFromContextMenu(&fake));
        EXPECT_EQ(menu.GetContextMenu2(), nullptr);
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 32801};
        // Without IContextMenu2 there is nobody to ask, so the call must do nothing; the empty
        // message list below confirms it.
        menu.MeasureItem(&measure);
        EXPECT_FALSE(menu.HandleMenuMsg(WM_INITMENUPOPUP, 0, 0));
        EXPECT_TRUE(fake.messages.empty());
        EXPECT_TRUE(menu.InvokeVerb(nullptr, "beta"));
        EXPECT_EQ(fake.invoked, std::vector<UINT>{1});
    }
    EXPECT_EQ(fake.refs, 1u);
}

// The shell's own menus, as far as Wine has them.
class ShellMenuShellTest : public testing::Test {
protected:
    ShellMenuShellTest() : m_folder(L"menu")
    {
        OleInitialize(nullptr);
        m_first = m_folder / L"一.txt";
        m_second = m_folder / L"two.txt";
        PathTestFolder::MakeFile(m_first);
        PathTestFolder::MakeFile(m_second);
        m_paths.AddTail(m_first.c_str());
        m_paths.AddTail(m_second.c_str());
    }
    ~ShellMenuShellTest() override { OleUninitialize(); }

    static std::vector<std::string> Verbs(CShellMenu& menu)
    {
        std::vector<std::string> verbs;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            UINT id = menu.GetMenuItemID(i);
            char verb[80] = {};
            // Separators and submenus have ids outside the menu's range and are passed over, as
            // are commands that have no verb name. The shell is asked with the offset, not the id.
            if (id >= menu.GetFirstId() && id <= menu.GetLastId() &&
                SUCCEEDED(menu.GetContextMenu()->GetCommandString(id - menu.GetFirstId(), GCS_VERBA, nullptr, verb, 80)))
                verbs.emplace_back(verb);
        }
        return verbs;
    }

    PathTestFolder m_folder;
    std::wstring m_first, m_second;
    CStringList m_paths;
};

TEST_F(ShellMenuShellTest, TwoFilesListTheShellsVerbs)
{
    CShellMenu menu;
    ASSERT_TRUE(menu.CreateFromPaths(nullptr, m_paths, FALSE));
    std::vector<std::string> verbs = Verbs(menu);
    for (const char* verb : {"copy", "cut", "delete", "properties"})
        EXPECT_NE(std::find(verbs.begin(), verbs.end(), verb), verbs.end()) << verb;
    // GetMenuDefaultItem returns -1 when no item is the default.
    EXPECT_EQ(GetMenuDefaultItem(menu.m_hMenu, FALSE, 0), static_cast<UINT>(-1));
    EXPECT_GE(menu.FindVerb("DELETE"), 0);
}

TEST_F(ShellMenuShellTest, PathsThatCannotBeBoundMakeNoMenu)
{
    CShellMenu menu;
    CStringList empty, tooLong, mixed;
    EXPECT_FALSE(menu.CreateFromPaths(nullptr, empty, FALSE));
    // 300 characters for the name alone already exceed MAX_PATH, which is 260.
    tooLong.AddTail((m_folder.Path() + L"\\" + std::wstring(300, L'x')).c_str());
    EXPECT_FALSE(menu.CreateFromPaths(nullptr, tooLong, FALSE));
    // One path that exists does not save the list: a single missing file means no menu at all.
    mixed.AddTail(m_first.c_str());
    mixed.AddTail((m_folder.Path() + L"\\missing.txt").c_str());
    EXPECT_FALSE(menu.CreateFromPaths(nullptr, mixed, FALSE));
    EXPECT_EQ(menu.m_hMenu, nullptr);
    EXPECT_EQ(menu.GetContextMenu(), nullptr);
}

TEST_F(ShellMenuShellTest, DriveMenuHasNoDefaultItem)
{
    CShellMenu menu;
    // Drives count from 0 for A, so 2 is C and 25 would be Z; 26 is out of range.
    ASSERT_TRUE(menu.CreateForDrive(nullptr, 2));
    EXPECT_GT(menu.GetMenuItemCount(), 0);
    EXPECT_EQ(GetMenuDefaultItem(menu.m_hMenu, FALSE, 0), static_cast<UINT>(-1));
    EXPECT_FALSE(menu.CreateForDrive(nullptr, 26));
}

}  // namespace
