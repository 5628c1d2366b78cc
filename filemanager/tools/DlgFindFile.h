// "ファイルの検索": searches a folder tree for names matching a mask, lists what it finds
// with icon, folder, size and date, sorts the list, keeps the last results in ".FND" for
// the next opening, and acts on the listed files (open, shell menu, drag out, copy, move,
// delete). Every action reaches a row's file through the row's own folder and name.
#pragma once
#include "NameInputControls.h"
#include "ThemeTests.h"

#include <shlobj.h>

#include <vector>

class CShellMenu;

struct tagFindResult {
    int position = 0;
    CString name;
    CString folder;
    FILETIME lastWrite{};
    LONGLONG size = 0;
};

class CDlgFindFile : public CDialog {
public:
    explicit CDlgFindFile(CWnd* parent = nullptr);
    ~CDlgFindFile() override;

    UINT* m_pBusy = nullptr;
    CString m_strChosenName;
    CString m_strChosenFolder;
    CAnimateCtrl m_animate;
    CListCtrl m_list;
    CString m_strLocation;
    CString m_strMask = L"*.*";
    int m_bRecursive = 1;
    int m_bIncludeFolders = 0;
    CComboMouse m_comboName;
    CComboMouse m_comboLocation;
    int m_nGenericIcon = -1;
    HICON m_hIcon = nullptr;
    BOOL m_bResultsShown = FALSE;
    BOOL m_bNameHistoryChanged = FALSE;
    IContextMenu2* m_pMenu2 = nullptr;
    IContextMenu* m_pMenu = nullptr;
    HWND m_hTreeWnd = nullptr;
    std::vector<int> m_iconMap;
    CImageList m_images;
    BOOL m_bStop = FALSE;
    int m_nCount = 0;
    SIZE m_lastSize{};
    SIZE m_minSize{};
    UxThemeHolder m_theme;

    // Outlive one opening: the row to show again (-1: nothing to show), the sort column and
    // state (0 search order, 1 ascending, 2 descending).
    static int s_nRememberedRow;
    static int s_nSortColumn;
    static int s_nSortState;

    int SearchFolder(LPCWSTR folder, LPCWSTR mask);
    static int CompareResults(const tagFindResult* first, int column, const tagFindResult* second);
    int GetGenericFileIcon();
    void LoadLastResults();
    // Splits a ".FND" line into folder and name at its last separator (a doubled one counts
    // once); FALSE for a line that cannot name one existing entry.
    static BOOL SplitFoundLine(const CString& line, CString& folder, CString& name);

    // The result actions.
    INT_PTR GetSelectedResultPaths(CStringArray& paths);
    IDataObject* GetShellDataObject(HWND owner, LPCWSTR folder, const CStringArray& names, IShellFolder* desktop);
    IContextMenu* GetShellContextMenu(HWND owner, LPCWSTR folder, const CStringArray& names, IShellFolder* desktop);
    // The selected rows' own folder and their names; FALSE without rows or when they lie in
    // more than one folder.
    BOOL GetSelectionInFolder(CString& folder, CStringArray& names);
    void CopySelectedResults(BOOL move);
    void DeleteSelectedResults(BOOL recycle);
    // The row's full path from its record, or empty.
    CString ResultPath(int row) const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnStart();
    void OnStop();
    void OnJump();
    void OnCurrentFolder();
    void OnSystemFolder();
    void OnBrowse();
    void OnNameEditChange();
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnDeleteRow(NMHDR* header, LRESULT* result);
    void OnResultDoubleClick(NMHDR* header, LRESULT* result);
    void OnResultRightClick(NMHDR* header, LRESULT* result);
    void OnResultBeginDrag(NMHDR* header, LRESULT* result);
    void OnResultKeyDown(NMHDR* header, LRESULT* result);
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnPaint();
    void OnInitMenuPopup(CMenu* menu, UINT index, BOOL system);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    static void OnFolderChosen(CWnd* owner, LPCWSTR folder);

    // A row for the entry found in the folder: icon, texts, record; FALSE when refused.
    BOOL AddResultRow(const CString& folder, const WIN32_FIND_DATAW& found);
    int IconIndexFor(LPCWSTR path, DWORD attributes);
    void WriteFoundFile();
    void ShowSortMarks(int column);
    void RemoveVanishedRows();
    // "n 個のファイルが見つかりました。" with the results held now.
    void ShowFoundCount();
    void PumpSearchMessages();
    void MoveLayout(int dx, int dy);

    CShellMenu* m_pShellMenu = nullptr;
    BOOL m_bInSize = FALSE;
    int m_nDefaultBeforeSearch = 0;
    DECLARE_MESSAGE_MAP()
};
