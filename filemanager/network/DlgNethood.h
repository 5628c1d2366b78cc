// The two network folder pickers: CDlgNethood (dialog 346 "近くのコンピュータ") over the
// network enumeration (nearby computers, and the whole Windows network by workgroup,
// server, share and folder), and CNetWorkComputer (dialog 110 "ネットワーク コンピュータ")
// over the shell's network folder with its icons and context menus. On OK m_strPath holds
// the chosen path.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <functional>

// The members both pickers have.
class CNetBrowseDialog : public CDialog {
    DECLARE_DYNAMIC(CNetBrowseDialog)
public:
    CNetBrowseDialog(UINT templateId, CWnd* parent);
    ~CNetBrowseDialog() override;

    CString m_strPath;
    CTreeCtrl m_tree;
    CImageList m_images;
    int m_bSysImagesAttached = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

class CDlgNethood : public CNetBrowseDialog {
    DECLARE_DYNAMIC(CDlgNethood)
public:
    explicit CDlgNethood(CWnd* parent = nullptr);

    // Item levels (the item data).
    enum Level { kTop = 0, kDomain = 1, kServer = 2, kShare = 3 };
    // "\\server\", "\\server\share\", "\\server\share\folder\sub"; empty above servers.
    CString GetItemPath(HTREEITEM item) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnItemExpanded(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);

    HTREEITEM AddItem(HTREEITEM parent, LPCWSTR text, int image, int selectedImage, int level);
    void FillLevel(HTREEITEM item, int level);

    DECLARE_MESSAGE_MAP()
};

// One item of the shell network tree: its own folder (owned, bound on first expansion),
// its parent folder (not owned) and its identifier list below the parent (owned).
struct tagNetBrowseItem {
    IShellFolder* pFolder = nullptr;
    IShellFolder* pParentFolder = nullptr;
    LPITEMIDLIST pidl = nullptr;
};

class CNetWorkComputer : public CNetBrowseDialog {
    DECLARE_DYNAMIC(CNetWorkComputer)
public:
    explicit CNetWorkComputer(CWnd* parent = nullptr);

    // The small system icon of an absolute list (open or not); 0 on failure.
    int GetIcon(LPCITEMIDLIST absolute, BOOL open);

    // The folder the tree starts from, an absolute list the dialog frees: the shell's network
    // folder; tests put a folder laid out as one in its place. Returns the previous source.
    using RootSource = std::function<LPITEMIDLIST(HWND owner)>;
    static RootSource SetRootSource(RootSource source);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy();
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnItemExpanded(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnDeleteItem(NMHDR* header, LRESULT* result);
    void OnRightClick(NMHDR* header, LRESULT* result);
    void OnContextMenu(CWnd* window, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void FillLevel(IShellFolder* folder, HTREEITEM parent);
    LPITEMIDLIST AbsoluteList(HTREEITEM parent, LPCITEMIDLIST child) const;
    tagNetBrowseItem* Record(HTREEITEM item) const;
    void ShowContextMenu(HTREEITEM item, CPoint point);

    IContextMenu2* m_pMenu2 = nullptr;

    DECLARE_MESSAGE_MAP()
};
