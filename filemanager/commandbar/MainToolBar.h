// The command bar of the main window: buttons chosen by the user from a catalogue of the
// program's commands and kept in the profile, drop-down menus for history, open, pages and
// the recycle bin, a recycle-bin button that follows the bin's state, and the images that
// the frame's menus borrow.
#pragma once
#include "Framework.h"

#include "CommandBarResource.h"

#include <map>
#include <vector>

class CKeltoDoc;

class CMainToolBar : public CToolBar {
    DECLARE_DYNAMIC(CMainToolBar)
public:
    CMainToolBar();
    ~CMainToolBar() override;

    // Creates and fills the bar inside the rebar (rebar TRUE) or docked to the frame.
    BOOL CreateBar(CFrameWnd* parent, BOOL rebar);
    // The tool-bar notifications of the bar, which the frame forwards (sender id 59392).
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

    // The bar's image of a command as a new icon that the caller destroys, or null.
    HICON GetCommandIcon(UINT id);
    // The image index of a command on the bar (33246 as 33207), or -1.
    int GetCommandImage(UINT id) const;
    void SetDropDownStyle(UINT id);
    BOOL SaveLayout();
    void UpdateRecycleBinButton(BOOL onlyIfChanged);

    // Where the history drop-downs get their folders: the document's back or forward list,
    // most recent first; the result is the navigate-mode flag.
    using HistoryListFn = BOOL (*)(void* source, BOOL back, CArray<LPCWSTR, LPCWSTR>& folders);
    void SetHistorySource(HistoryListFn list, void* source)
    {
        m_pfnHistoryList = list;
        m_pHistorySource = source;
    }
    // Defined where the document is known (KeltoDoc.h included before the call).
    template <class Doc = CKeltoDoc>
    void SetCurrentDocument(Doc* document)
    {
        m_pDocument = document;
        HistoryListFn list = [](void* source, BOOL back, CArray<LPCWSTR, LPCWSTR>& folders) -> BOOL {
            auto* doc = static_cast<Doc*>(source);
            return back ? doc->GetBackList(folders) : doc->GetForwardList(folders);
        };
        SetHistorySource(document ? list : nullptr, document);
    }
    CKeltoDoc* GetCurrentDocument() const { return m_pDocument; }

    // The open button's drop-down: the file list's shell menu at a screen point.
    using OpenCallback = void (*)(void* context, POINT screen);
    void SetOpenCallback(OpenCallback callback, void* context)
    {
        m_pfnOpen = callback;
        m_pOpenContext = context;
    }

    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);

    // The text of a history item; FALSE when the item is left out (its id is still used).
    static BOOL HistoryItemText(LPCWSTR path, BOOL navigate, CString& text);
    // Saved ids when the value holds exactly count ids; FALSE otherwise.
    static BOOL ParseSavedButtons(const BYTE* data, UINT bytes, UINT count, std::vector<UINT>& ids);

    static constexpr UINT kRecycleTimer = 2000;
    static constexpr UINT kRecycleInterval = 5000;
    static constexpr int kDefaultButtons = 24;

    // Command id -> image index in the bar's image list; the frame reads it directly.
    std::map<UINT, int> m_imageMap;
    std::vector<TBBUTTON> m_catalogue;

    // The customisation in progress.
    std::vector<TBBUTTON> m_customiseList;
    int m_snapshotCount = 0;
    int m_availableCount = 0;
    BOOL m_customising = FALSE;
    BOOL m_changed = FALSE;

    BOOL m_recycleBinEmpty = TRUE;
    BOOL m_busy = FALSE;
    BOOL m_timerRunning = FALSE;
    int m_recyclerCheck = 1;
    // The recycle-bin test; tests put their own in place.
    BOOL (*m_pfnIsRecycleBinFull)(HWND owner, int mode);
    // How drop-down menus are tracked; tests put their own in place.
    BOOL (*m_pfnTrackMenu)(HMENU menu, UINT flags, int x, int y, HWND owner);

protected:
    void ShowHistoryMenu(BOOL back);
    void ShowOpenMenu();
    void ShowRecycleBinMenu();
    void ShowPageMenu(UINT id);
    // The bottom-left corner of a command's button in screen coordinates.
    POINT ButtonCorner(UINT id) const;
    HWND MainWindow() const;
    void LoadImages32();
    void TakeCatalogue();
    void ApplySavedLayout();
    void BeginCustomise();
    void ResetToSnapshot();
    void EndCustomise();
    BOOL OnGetButtonInfo(NMTOOLBARW* info, LRESULT* result);
    void OnDropDown(UINT id);
    BOOL FrameworkNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) { return CToolBar::OnNotify(wParam, lParam, result); }

    CKeltoDoc* m_pDocument = nullptr;
    HistoryListFn m_pfnHistoryList = nullptr;
    void* m_pHistorySource = nullptr;
    OpenCallback m_pfnOpen = nullptr;
    void* m_pOpenContext = nullptr;
    CBitmap m_emptyBitmap;
    CBitmap m_fullBitmap;
    HICON m_emptyIcon = nullptr;
    HICON m_fullIcon = nullptr;
    DECLARE_MESSAGE_MAP()
};
