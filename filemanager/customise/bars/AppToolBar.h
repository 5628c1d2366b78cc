// A launch bar: the shortcut files of one of four page folders as buttons. The page
// folders and their order files are per-user data and are read as untrusted input.
#pragma once
#include "Framework.h"
#include "AppBarDrop.h"

#include <functional>
#include <string>
#include <vector>

class CAppToolBar : public CToolBar {
    DECLARE_DYNAMIC(CAppToolBar)
public:
    CAppToolBar();
    ~CAppToolBar() override;

    BOOL CreateBar(CFrameWnd* frame, BOOL rebar, UINT firstId, UINT lastId, int barNumber, UINT windowId);
    void SetActivePage(int page);
    void SetIconSize(int index);
    void Refresh();
    LPCWSTR GetButtonPath(UINT id) const;
    LPCWSTR GetToolTipText(UINT id);
    BOOL GetPageItems(int page, std::vector<std::wstring>& paths, std::vector<std::wstring>& names,
                      HIMAGELIST& images);
    // Opens the button's shortcut file itself with its default verb; FALSE without one.
    BOOL LaunchButton(HWND owner, UINT id);
    // Opens a shortcut of a page (as a button does) through the launcher.
    static BOOL LaunchPath(HWND owner, LPCWSTR path);
    // Makes a shortcut in the page folder for each dropped file, inserted at position.
    BOOL CreateShortcutsFromDrop(int position, IDataObject* data, DWORD effect, POINT point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Moves a button from one place on the bar to another; the page's order follows.
    void MoveButton(int from, int to);
    CAppBarDrop& GetDropTarget() { return m_drop; }

    UINT m_nFirstId = 0;
    UINT m_nLastId = 0;
    int m_nIconSize = 0;
    int m_nActivePage = 1;
    std::vector<std::wstring> m_paths;
    std::vector<std::wstring> m_names;

    // The folder the bars keep their pages in (empty: the per-user data folder).
    static void SetDataFolder(LPCWSTR folder);
    // What opens a shortcut (default: the shell's default verb in the current folder).
    using Launcher = std::function<BOOL(HWND owner, LPCWSTR path)>;
    static void SetLauncher(Launcher launcher);
    // The display name of a shortcut cut to what the button shows.
    static std::wstring CutDisplayName(std::wstring name);

    std::wstring PageFolder(int page) const;
    std::wstring OrderFile(int page) const;

protected:
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnContextMenu(CWnd* wnd, CPoint point);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::wstring BarFolder() const;
    void LoadPage(bool force);
    void CreateDefaults(const std::wstring& folder);
    void LoadPageOrder(int page, std::vector<std::wstring>& list) const;
    void SavePageOrder();
    int SyncWithFolder();
    void RebuildButtons();
    void OpenNotification();
    void CloseNotification();
    void ApplyImageList();
    void FitButtonsInRow(int count);
    // The path list in the bar's button order (paths without a button after them), rebuilt.
    void AdoptBarOrder();
    // The path index of each button, in the bar's order.
    std::vector<std::size_t> ButtonPathIndexes();
    void OnToolBarChange();
    BOOL DragButtonOut(int commandId);
    void ShowButtonMenu(int index);
    void CreatePageOneDefaults(const std::wstring& folder);
    BOOL CreateShortcutsFromFiles(int& position, IDataObject* data, const std::wstring& folder);
    BOOL CreateShortcutsFromItems(int& position, IDataObject* data, const std::wstring& folder);

    BOOL m_bReBar = FALSE;
    int m_nBar = 1;
    bool m_bBusy = false;
    bool m_bBuilt = false;
    HIMAGELIST m_images[3] = {};
    HANDLE m_hChange = INVALID_HANDLE_VALUE;
    CAppBarDrop m_drop;
    // Which paths got a button at the last rebuild: only those can be dragged off the bar.
    std::vector<bool> m_buttoned;
    class CShellMenu* m_shellMenu = nullptr;
    wchar_t m_szTip[80] = {};

    DECLARE_MESSAGE_MAP()
};
