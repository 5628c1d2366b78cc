/*
 * Shows a list of picture names and has the viewer load the picture of the chosen line. Mouse and
 * keyboard choices arrive through OnSelChange, outside calls through Step, and both go on to
 * ShowLine, which records the line before it calls the viewer. That call can pump messages, so
 * both entries hold a flag meanwhile and may find the dialog gone afterwards. The window's end
 * drives the cleanup: OnDestroy clears the owner's pointer and saves the position, then
 * PostNcDestroy deletes the object.
 */
#include "DlgSelectFile.h"

#include "DisplayAreas.h"
#include "PictureView.h"
#include "ViewerPaths.h"
#include "resource.h"

namespace {

constexpr wchar_t kPictureSelect[] = L"Picture Select";

// Showing a picture pumps messages: a selection change or a step that comes in meanwhile
// only puts the list back on the line being shown.
bool g_selectFileChanging = false;
// Being outside the object, both flags can still be reset after the dialog has deleted itself
// during a load.
bool g_selectFileStepping = false;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSelectFile, CDialog)
    ON_WM_MOVE()
    ON_WM_DESTROY()
    ON_LBN_SELCHANGE(IDC_SELECT_FILE_LIST, &CDlgSelectFile::OnSelChange)
    ON_LBN_DBLCLK(IDC_SELECT_FILE_LIST, &CDlgSelectFile::OnDoubleClick)
    ON_MESSAGE(WM_VKEYTOITEM, &CDlgSelectFile::OnVKeyToItem)
END_MESSAGE_MAP()

CDlgSelectFile::CDlgSelectFile(CPictureView* viewer) : m_pViewer(viewer)
{
    // Create runs OnInitDialog before it returns, so m_pViewer, needed there for centring, must be
    // set first.
    Create(IDD_SELECT_FILE, viewer);
}

HWND CDlgSelectFile::List() const
{
    return ::GetDlgItem(m_hWnd, IDC_SELECT_FILE_LIST);
}

BOOL CDlgSelectFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWinApp* app = AfxGetApp();
    m_nLeft = app ? static_cast<int>(app->GetProfileInt(kPictureSelect, L"Left", -1)) : -1;
    m_nTop = app ? static_cast<int>(app->GetProfileInt(kPictureSelect, L"Top", -1)) : -1;
    const POINT corner{m_nLeft, m_nTop};
    RECT area{};
    // A saved corner that lies in no work area, as after a monitor was removed, is dropped and the
    // window is centred.
    if (GetMonitorWorkArea(corner, &area) && ::PtInRect(&area, corner)) {
        ::SetWindowPos(m_hWnd, nullptr, m_nLeft, m_nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        CenterWindow(m_pViewer);
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        m_nLeft = window.left;
        m_nTop = window.top;
    }
    return TRUE;
}

void CDlgSelectFile::Fill(CDlgSelectFile** ownerSlot, const CStringArray& paths, int current)
{
    HWND list = List();
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        LPCWSTR path = paths[i];
        LPCWSTR slash = FindLastPathSeparator(path);
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(slash ? slash + 1 : path));
    }
    // LB_SETCURSEL sends no selection notice, so filling the list does not load the picture again.
    // current serves both as index into paths and as line number, so the lines must keep the order
    // of paths.
    m_nSelected = current;
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    m_ppOwnerSlot = ownerSlot;
    ShowWindow(SW_SHOW);
}

void CDlgSelectFile::ShowLine(int line)
{
    ::SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // Remembered first: the viewer's load pumps messages and may end this dialog.
    m_nSelected = line;
    // This must stay the last statement: no member may be touched once the viewer returns.
    m_pViewer->ShowListPicture(line);
}

void CDlgSelectFile::OnSelChange()
{
    if (g_selectFileChanging) {
        ::SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(m_nSelected), 0);
        return;
    }
    const int line = static_cast<int>(::SendMessageW(List(), LB_GETCURSEL, 0, 0));
    if (line == LB_ERR || line == m_nSelected)
        return;
    g_selectFileChanging = true;
    ShowLine(line);
    g_selectFileChanging = false;
}

void CDlgSelectFile::Step(BOOL down)
{
    HWND list = List();
    if (g_selectFileStepping) {
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(m_nSelected), 0);
        return;
    }
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    const int line = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)) + (down ? 1 : -1);
    if (line == m_nSelected || line < 0 || line >= count)
        return;
    g_selectFileStepping = true;
    ShowLine(line);
    g_selectFileStepping = false;
}

LRESULT CDlgSelectFile::OnVKeyToItem(WPARAM wParam, LPARAM)
{
    const UINT key = LOWORD(wParam);
    if (key == VK_BACK || key == VK_ESCAPE) {
        // The object is deleted by the time this returns, so only a constant follows. -2 tells the
        // list box that the key is fully handled, -1 leaves it to the default action.
        DestroyWindow();
        return -2;
    }
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    if (!shift || (key != VK_UP && key != VK_DOWN))
        return -1;
    HWND list = List();
    const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (count <= 0)
        return -2;
    const int caret = HIWORD(wParam);
    // Shift with an arrow wraps around, unlike Step: of 5 lines, up from 0 goes to 4 and down from
    // 4 goes to 0.
    int line = key == VK_UP ? caret - 1 : caret + 1;
    if (line < 0)
        line = count - 1;
    else if (line >= count)
        line = 0;
    ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // Called by hand, because setting the selection by message raises no notification.
    OnSelChange();
    return -2;
}

void CDlgSelectFile::OnDoubleClick()
{
    ShowWindow(SW_HIDE);
    DestroyWindow();
}

// Enter and Esc reach the dialog as its buttons would: they close the list.
void CDlgSelectFile::OnOK()
{
    DestroyWindow();
}

void CDlgSelectFile::OnCancel()
{
    DestroyWindow();
}

void CDlgSelectFile::OnMove(int, int)
{
    // WM_MOVE reports the client area's corner; SetWindowPos needs the window's, so that one is
    // read.
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    m_nLeft = window.left;
    m_nTop = window.top;
}

void CDlgSelectFile::OnDestroy()
{
    // A slot that already points to another dialog is left alone.
    if (m_ppOwnerSlot && *m_ppOwnerSlot == this)
        *m_ppOwnerSlot = nullptr;
    m_ppOwnerSlot = nullptr;
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kPictureSelect, L"Left", m_nLeft);
        app->WriteProfileInt(kPictureSelect, L"Top", m_nTop);
    }
    CDialog::OnDestroy();
}

void CDlgSelectFile::PostNcDestroy()
{
    // The object must therefore come from new, and nobody else may delete it.
    delete this;
}
