// The picture viewer window: one frame per shown picture, on the heap, freeing itself when
// its window is destroyed. The frame itself draws the picture; it sizes itself to it.
#pragma once
#include "Framework.h"
#include "Picture.h"
#include "PictureFolderList.h"
#include "ids/PictureViewIds.h"

#include <vector>

class CDlgPictInfo;
class CDlgSelectFile;
class CSendToMenu;

class CPictureView : public CFrameWnd, public PictureViewIds {
    DECLARE_DYNCREATE(CPictureView)
public:
    // The window's timers: the animation's frames, the slide show's steps and its pause.
    static constexpr UINT_PTR kAnimationTimer = 100;
    static constexpr UINT_PTR kSlideTimer = 101;
    static constexpr UINT_PTR kSlidePauseTimer = 102;

    CPictureView();
    ~CPictureView() override;

    // The new window, or null; on failure the object is gone already. A null name opens the
    // clipboard's picture; a null block reads the name from disk.
    HWND OpenPicture(HWND owner, LPCWSTR name, HGLOBAL block, DWORD blockSize, DWORD ownerCommand);
    void UpdateTitle(int zoom);
    // Shows the folder list's picture of that index in this window; a no-op while busy.
    void ShowListPicture(int index);
    // Appends the archive's picture members (names and header positions); nonzero when
    // any are listed.
    BOOL ListArchivePictures(LPCWSTR archive);
    // Sizes the window to a content size; 1 when it was sized, 0 when a side is 0 or the
    // window is minimised or maximised (then only its restored rectangle changes).
    int FitWindowToPicture(int width, int height);
    void UpdateScrollBars();
    // Loads another picture (a file, or a block of its bytes) into this window; FALSE when the
    // window is gone or the name opens as no picture or archive. A failed load leaves the
    // window empty and still answers TRUE.
    BOOL ReplacePicture(LPCWSTR name, HGLOBAL block, DWORD size);
    // The window's timers, through the timer seam below.
    void ArmTimer(UINT_PTR id, UINT ms);
    void StopTimer(UINT_PTR id);
    void PostNcDestroy() override;
    // The frame keeps a sunken client edge: it has no view that would draw one.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CString m_strPath;
    int m_nDecreaseColor = 2;
    int m_nPaletteMode = 2;
    int m_bRefSysPalette = 1;
    int m_nLeftDragMode = 1;
    int m_bFitToScreen = 0;
    int m_nScrollRangeX = 0, m_nScrollRangeY = 0;
    int m_nScrollX = 0, m_nScrollY = 0;
    RECT m_rcClient{};
    int m_bVScroll = 0;
    int m_bHScroll = 0;
    int m_nLeft = 0, m_nTop = 0;
    HWND m_hOwner = nullptr;
    int m_nShownWidth = 0, m_nShownHeight = 0;
    CPicture m_picture;
    CPictureFolderList m_folderList;
    int m_bBusy = 0;
    int m_bCloseWhenIdle = 0;
    UINT m_nOwnerCommand = 0;
    int m_bAnimating = 0;
    int m_nScrollType = 1;
    CDlgSelectFile* m_pSelectDialog = nullptr;
    int m_nTitleZoom = 100;
    int m_bDepthChanging = 0;
    int m_bFullScreen = 0;
    SIZE* m_pMenuItems = nullptr;
    int m_nMenuItems = 0;
    int m_nMenuSpacing = 11;
    int m_nSlideShow = 0;
    UINT m_nSlideInterval = 1500;
    CString m_strArchivePath;
    CStringArray m_archiveMembers;
    CDWordArray m_memberOffsets;
    int m_nMemberIndex = 0;
    CSendToMenu* m_pSendToMenu = nullptr;

    void OnPaint();
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnMoving(WPARAM edge, LPARAM rect);
    void OnSizing(UINT edge, LPRECT rect);
    void OnSetFocus(CWnd* old);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnClose();
    void OnDestroy();
    LRESULT OnMediaNotifySize(WPARAM media, LPARAM);
    LRESULT OnMediaNotifyPos(WPARAM media, LPARAM);

    // The commands that ask through the viewer's dialogs.
    void OnResizePicture();
    void OnUpdateResizePicture(CCmdUI* ui);
    void OnTypedZoom();
    void OnUpdateTypedZoom(CCmdUI* ui);
    void OnSlideShow();
    void OnUpdateSlideShow(CCmdUI* ui);
    void OnPictureList();
    void OnUpdatePictureList(CCmdUI* ui);
    void OnSelectionSize();
    void OnUpdateSelectionSize(CCmdUI* ui);

    // Keys, mouse and the close command.
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnCloseCommand();
    LRESULT OnMouseHWheel(WPARAM, LPARAM);
    // Esc, Backspace and Enter: beeps while busy, else closes the picture list, leaves full
    // screen or destroys the window, the first that applies.
    void CloseAction();
    // The close box, Alt+F4, a double click, the close command and Q in another viewer: while
    // a picture loads (its readers dispatch messages) the load is cancelled and the window
    // closes once the load has returned; otherwise at once.
    void RequestClose();
    // The end of a load or a colour-depth change: true when a close was asked meanwhile and
    // the window has now been destroyed, the object with it.
    bool CloseIfAsked();
    // A character or a click during a slide show ends it and leaves full screen.
    void EndSlideShow();
    // Another picture is reachable: the host navigates, an archive is listed or the folder
    // counts a picture.
    BOOL CanNavigate();
    BOOL IsAnimated() const { return m_picture.m_frameBitmaps.GetSize() > 0; }

    // Zoom, scrolling and the drag modes.
    void ScrollByKey(UINT key);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    // The thumb dragged or let go on one bar.
    void TrackScrollBar(int bar, UINT code, UINT reported);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnZoomIn();
    void OnUpdateZoomIn(CCmdUI* ui);
    void OnZoomOut();
    void OnUpdateZoomOut(CCmdUI* ui);
    void OnFixedZoom(UINT id);
    void OnUpdateFixedZoom(CCmdUI* ui);
    void OnZoomToWindow();
    void OnUpdateZoomToWindow(CCmdUI* ui);
    void OnFitWindow();
    void OnUpdateFitWindow(CCmdUI* ui);
    void OnDragSelect();
    void OnUpdateDragSelect(CCmdUI* ui);
    void OnDragScroll();
    void OnUpdateDragScroll(CCmdUI* ui);
    void OnStretchMode(UINT id);
    void OnUpdateStretchMode(CCmdUI* ui);
    // Shows zoom n (0 keeps the picture's zoom) from the top-left corner and refits the window.
    void ApplyZoom(int n);
    // Draws the part of the picture the scroll position now shows and moves the bars there.
    void RedrawScrolled();
    // Removes the selection's frame from the screen and forgets the selection.
    void EraseSelection();

    // Enable rules of the commands whose operations follow.
    void OnUpdateSaveAs(CCmdUI* ui);
    void OnUpdateStep(CCmdUI* ui);
    void OnUpdatePaste(CCmdUI* ui);
    void OnUpdateFullScreen(CCmdUI* ui);
    void OnUpdateDepth(CCmdUI* ui);
    void OnUpdateTransform(CCmdUI* ui);
    void OnUpdateGrey(CCmdUI* ui);
    void OnUpdateWallpaper(CCmdUI* ui);
    void OnUpdateAlways(CCmdUI* ui);
    void OnAbout();

    // Navigation and slide show, full screen, the picture's transforms and colour depth,
    // clipboard, saving, printing, information, opening in another application, options,
    // wallpaper, the context menu and Send To, the timers.
    void StepPicture(UINT key);
    void OnNextPicture();
    void OnPreviousPicture();
    void OnFullScreen();
    void OnRotateLeft();
    void OnRotateRight();
    void OnFlipVertical();
    void OnFlipHorizontal();
    void OnNegative();
    void OnGreyscale();
    void OnColorDepth(UINT id);
    void OnEditCopy();
    void OnEditPaste();
    void SaveAs();
    void OnFilePrint();
    void ShowPictureInfo();
    void DescribePicture(CDlgPictInfo& dialog) const;
    void OpenInApplication();
    void OnOptions();
    void OnWallpaperCentre();
    void OnWallpaperTile();
    // The picture (its selected range) written as the desktop's wallpaper, tiled or centred.
    void SetWallpaper(BOOL tile);
    void OnContextMenu(CWnd* window, CPoint point);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnSendTo(UINT id);
    void OnTimer(UINT_PTR id);
    // The turn and mirror commands' common steps.
    void RotatePicture(BOOL left);
    void FlipPicture(BOOL leftRight);

private:
    // A member decoded from an archive, freed when a load ends whichever way.
    struct ExtractedMember {
        HGLOBAL block = nullptr;
        ExtractedMember() = default;
        ExtractedMember(const ExtractedMember&) = delete;
        ExtractedMember& operator=(const ExtractedMember&) = delete;
        ~ExtractedMember()
        {
            if (block)
                ::GlobalFree(block);
        }
    };
    // A name no reader knows taken as an LHA archive: its members listed and the first one
    // decoded. FALSE (the arrays emptied after a failed decoding) when it shows nothing.
    BOOL OpenArchive(CWnd* progress, LPCWSTR archive, ExtractedMember& extracted, DWORD* size);
    // Takes every message waiting for the thread; FALSE when the window is gone after them.
    BOOL DispatchPending();
    // The listed member of that index decoded into a block the caller frees, or null.
    HGLOBAL ExtractArchiveMember(CWnd* progress, LPCWSTR archive, int index, DWORD* size);
    void ForgetArchive();
    // The picture on the clipboard (CF_DIB); FALSE when there is none or it cannot be shown.
    BOOL LoadClipboardPicture();
    // The display settings every load passes, from Graphics.
    void ReadPictureSettings();
    int PaletteSize() const;
    // The window placed for the shown size; the title made.
    BOOL CreateViewerWindow(bool media = false);
    // One step to another picture: an archive member forward or back, the host's choice for
    // the action, or the folder list's next picture.
    void Navigate(bool forward, int action);
    void EnterFullScreen();
    void LeaveFullScreen();
    // The frame redrawn for changed styles.
    void FrameChanged();
    // After a load: the animation's timer for an animated picture, else a media file plays.
    void StartPlaying();
    CString ShownName() const;
    // Builds the cache of the menu bar's item sizes once; FALSE without a menu or memory.
    BOOL CacheMenuItems();
    // The right edge of a window at left widened to hold the menu bar on one row, at most
    // areaRight; right itself without the menu's items.
    int MenuBarRight(int left, int right, int areaRight);
    // The measured height of the menu bar's rows (last item's bottom − first item's top).
    int MeasureMenuHeight() const;
    void HideScrollBars();

    int m_bCreating = 0;
    int m_bUpdatingBars = 0;

    DECLARE_MESSAGE_MAP()
};

// The viewer's beeps (a busy window refusing to close): MessageBeep unless a test put its
// own function; the previous one is returned.
using PictureViewBeepProc = void (*)(UINT type);
PictureViewBeepProc SetPictureViewBeep(PictureViewBeepProc beep);
void PictureViewBeep(UINT type);

// How the viewer hands a picture to another application ("open" through the shell, by
// default); a test puts its own and gets the previous one back.
// Starts the file (with its parameters) for the user; the started program's process handle,
// which the caller closes, or null when none is known.
using PictureLauncher = HANDLE (*)(HWND owner, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder);
PictureLauncher SetPictureLauncher(PictureLauncher launcher);
// Archive members written for other programs: each folder goes once its program has ended
// (looked at every few seconds on the thread that handed it over), the rest with this call,
// which the library's end makes. The number of folders still kept.
size_t RemoveHandedOverMembers(bool all);

// The viewers' timers: SetTimer and KillTimer (elapse 0 stops) unless a test put its own
// function; the previous one is returned, null restores the system's.
using PictureViewTimerProc = void (*)(HWND window, UINT_PTR id, UINT elapse, bool start);
PictureViewTimerProc SetPictureViewTimer(PictureViewTimerProc proc);
// A test of the whole program reads the viewers' timers ("set <id> <ms>", "kill <id>") and
// beeps ("beep") from the file that KELTO_VIEWER_LOG names, one line each.
void LogViewerEvent(const char* event);

// The open picture viewers in opening order.
extern std::vector<CPictureView*> g_pictureViews;
// The class all viewer windows share, registered at the first open, and its background
// brush of the host's Color "ViewBackGndColor".
extern CString g_pictureViewClass;
extern HBRUSH g_pictureViewBrush;
