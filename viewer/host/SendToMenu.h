// The Send-To submenu that both viewers' context menus share: the items of the user's
// Send-To folder and the removable and writable optical drives, with their shell names and
// icons. A chosen item's shell drop target gets the shown file as a data object.
#pragma once
#include "Framework.h"
#include "MenuIconPainter.h"

#include <shlobj.h>

#include <vector>

// The shell's data object of the files (all in one folder), or null.
IDataObject* GetFilesDataObject(HWND owner, const CStringArray& paths);
// 1 when the drive (0 = A) is a CD/DVD drive that can write.
BOOL IsWritableOpticalDrive(int drive);

// Seams for the tests: the drive type of a root ("E:\"), whether an optical drive writes,
// and the drop target an item's command goes to (null: the item's own).
using SendToDriveTypeProc = UINT (*)(LPCWSTR root);
using SendToWritableProc = BOOL (*)(int drive);
using SendToDropTargetProc = IDropTarget* (*)(int index, LPCWSTR name);
void SetSendToSeams(SendToDriveTypeProc driveType, SendToWritableProc writable, SendToDropTargetProc dropTarget);
// The Windows version the menu builds for, (major << 16) | minor; 0: the running one.
// Before Vista the items are drawn by the menu from its image list.
void SetSendToWindowsVersion(DWORD version);

// The colour depth of the image list before Vista from the text of "Shell Icon BPP"
// (null: no value; keyOpened FALSE: the key could not be opened) on a Windows version.
int DecideSendToIconDepth(LPCWSTR stored, BOOL keyOpened, DWORD windowsVersion);

class CSendToMenu : public CMenu {
public:
    CSendToMenu();
    ~CSendToMenu() override;
    CSendToMenu(const CSendToMenu&) = delete;
    CSendToMenu& operator=(const CSendToMenu&) = delete;

    // After a new popup was attached: keeps the owner and the id range and puts the
    // placeholder in. 1.
    int Prepare(CWnd* owner, UINT firstId, UINT lastId);
    // The popup opens: the lists are loaded when missing or when the folder changed, and
    // the popup is filled once.
    void Rebuild();
    // Hands the files to the item of the command.
    void SendFileTo(UINT id, const CStringArray& paths);

    int ItemCount() const { return static_cast<int>(m_arNames.size()); }
    const CString& ItemName(int index) const { return m_arNames[static_cast<size_t>(index)]; }

    // The items before Vista: measured and drawn here from the image list.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    void CreateImageList();
    void LoadSendToItems();
    void LoadDrives();
    void TakeIcon(IShellFolder* folder, LPCITEMIDLIST item);
    void FreeLists();

    CWnd* m_pOwner = nullptr;
    CImageList m_images;
    CMenuIconPainter m_painter;
    std::vector<CString> m_arNames;
    std::vector<int> m_arIcons;
    UINT m_nFirstId = 0;
    UINT m_nLastId = 0;
    BOOL m_bBuilt = FALSE;
    IShellFolder* m_pSendTo = nullptr;
    IShellFolder* m_pDrives = nullptr;
    std::vector<LPITEMIDLIST> m_arItems;
    std::vector<HBITMAP> m_arBitmaps;
    int m_nSendToItems = 0;
    HANDLE m_hChange = INVALID_HANDLE_VALUE;
    BOOL m_bFilled = FALSE;
    BOOL m_bFirstUse = TRUE;
};
