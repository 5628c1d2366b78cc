// The drive bar: one button per existing drive the user allows, labelled with its letter;
// a click posts the drive's command (33001 = A to 33026 = Z), the context menu is the
// shell's menu of the drive and files dropped on a button go to the drive's folder.
#pragma once
#include "Framework.h"

#include "DriveBarDrop.h"

#include <algorithm>
#include <vector>

// What the bar asks of the system about drives; tests stand in removable and optical ones.
struct DriveBarProbes {
    DWORD (*logicalDrives)();
    UINT (*driveType)(LPCWSTR root);
    int (*floppyKind)(int driveNumber);  // 1 = A: 350 for a 3.5-inch drive, 0 or 1 removable
    BOOL (*mediaReady)(int drive);       // 0 = A
    // Another thread holds the instance's copy mutex.
    BOOL (*copyRunning)();
    // "DVD-RAM", "DVD-R", ... or "CD" for an optical drive, 0 = A; null: the device probe.
    LPCWSTR (*opticalKindName)(int drive);
};

class CDriveToolBar : public CToolBar {
public:
    static constexpr UINT kFirstId = 33001;
    static constexpr UINT kLastId = 33026;
    static constexpr UINT kBarId = 59398;
    static constexpr UINT_PTR kTimerId = 3000;
    static constexpr UINT kTimerDelay = 2000;
    static constexpr DWORD kAllDrives = 0x3FFFFFF;

    CDriveToolBar();
    ~CDriveToolBar() override;

    // Reads the "DriveBar" settings and creates the window; FALSE when it cannot.
    BOOL CreateBar(CFrameWnd* frame, BOOL rebar);
    // One button per allowed drive, kept where it did not change. Always TRUE.
    BOOL RebuildButtons();
    // delayed: rebuild 2 s from now. Otherwise at once, unless a copy runs: then later.
    void Refresh(BOOL delayed = FALSE);
    // The label of that drive's button, or null.
    LPCWSTR GetToolTipText(UINT id);
    // Switches the control's list style (letter right of the icon) on or off.
    void SetListStyle(int styleList);

    // Null restores the system's answers.
    static void SetProbes(const DriveBarProbes* probes);
    static const DriveBarProbes& Probes();

    void OnTimer(UINT_PTR id);
    void OnContextMenu(CWnd* wnd, CPoint point);

    DWORD m_dwEnableDrive = kAllDrives;
    int m_nStyleList = 0;

protected:
    HICON DriveIcon(int drive, const CString& root, CString& label, BOOL* owned);
    void RebuildAndLayOut();

    CImageList m_images;
    std::vector<CString> m_labels;
    BOOL m_bStockIcons = FALSE;
    BOOL m_bStringsAdded = FALSE;
    int m_nFirstString = 0;
    DWORD m_comctlMajor = 0;
    DWORD m_comctlMinor = 0;
    CDriveBarDrop m_drop;
    wchar_t m_tip[80] = {};

    DECLARE_MESSAGE_MAP()
};
