/*
 * Fills two parallel arrays, file names and their attributes, in ShowFilesOf and draws them in
 * OnPaint, one text row per file. The row count m_nRows, derived from the client height and the
 * font, limits both how much is read from disk and how much is drawn. SetupFont has to run before
 * Create, because the window class brush and the row count depend on its colours and metrics; the
 * constructor sees to that. ShowFilesOf only changes the arrays, so showing a new list takes a
 * repaint from the caller. The window's position goes to the profile on moves and resizes, and
 * Create reads it back.
 */
#include "KeltoTreeFileWnd.h"

#include "ColorTable.h"
#include "FsWrappers.h"
#include "KeltoTreeWnd.h"
#include "VolumeInfo.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CKeltoTreeFileWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CKeltoTreeFileWnd, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_WM_MOVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Shared by all instances and made once: the background keeps the popup colour that was current
// when the first window was created.
CString g_treeFileWndClass;
HBRUSH g_treeFileWndBrush = nullptr;

int TreeFileProfileInt(LPCWSTR key, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(CKeltoTreeFileWnd::kSection, key, fallback) : fallback;
}

}  // namespace

CKeltoTreeFileWnd::CKeltoTreeFileWnd()
{
    SetupFont();
}

CKeltoTreeFileWnd::~CKeltoTreeFileWnd() = default;

void CKeltoTreeFileWnd::SetupFont()
{
    // The same font and colours as the tree's; measured by "W".
    ReadTreeWindowFont(m_logFont);
    m_pColors = TreeWindowColors();
    const SIZE size = CreateTreeWindowFont(m_logFont, m_font, m_bOwnFont, L"W");
    // A failed measurement gives a zero size; these floors keep the row height usable as a
    // divisor.
    m_nCharWidth = std::max<int>(size.cx, 1);
    m_nRowHeight = std::max<int>(size.cy, 16);
}

BOOL CKeltoTreeFileWnd::Create(CKeltoTreeWnd* tree)
{
    if (g_treeFileWndClass.IsEmpty()) {
        if (!g_treeFileWndBrush)
            g_treeFileWndBrush = ::CreateSolidBrush(m_pColors->colors[kColorSlotPopupBack]);
        g_treeFileWndClass = AfxRegisterWndClass(0x204B, ::LoadCursorW(nullptr, IDC_ARROW), g_treeFileWndBrush,
                                                 ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128)));
    }
    CRect treeRect;
    ::GetWindowRect(tree->m_hWnd, &treeRect);
    // Each edge without a saved value falls back on the tree's rectangle: for a tree spanning 1000
    // at its right edge, the list runs from 730 to 970.
    CRect rect(TreeFileProfileInt(L"Left", treeRect.right - 270), TreeFileProfileInt(L"Top", treeRect.top + 30),
               TreeFileProfileInt(L"Right", treeRect.right - 30), TreeFileProfileInt(L"Bottom", treeRect.bottom - 10));
    m_pTree = tree;
    if (!CFrameWnd::Create(g_treeFileWndClass, L"カレントファイル一覧", 0x80C40000, rect, tree, nullptr, WS_EX_TOOLWINDOW))
        return FALSE;
    // Shown without activation, so the keyboard focus stays where it was.
    ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    CRect client;
    GetClientRect(&client);
    // Rounds up so that a partly visible bottom row counts: a height of 410 with 20-pixel rows
    // gives 429 / 20 = 21.
    m_nRows = std::max(20, (client.Height() + m_nRowHeight - 1) / m_nRowHeight);
    return TRUE;
}

void CKeltoTreeFileWnd::ShowFilesOf(LPCWSTR folder)
{
    // Emptied before the checks, so each early return leaves an empty list and not the previous
    // folder's files.
    m_names.RemoveAll();
    m_attributes.RemoveAll();
    if (!folder || !*folder || IsFolderAccessible(folder, FALSE) != 1)
        return;
    CString pattern = folder;
    pattern += L"*.*";
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // One name more than fits is enough to know the list goes on.
        if (m_names.GetSize() > m_nRows)
            break;
        // One shared bit with m_dwHideMask is enough to skip a file; a zero mask hides nothing.
        // The continue still evaluates the loop condition, which fetches the next entry.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (found.dwFileAttributes & m_dwHideMask))
            continue;
        m_names.Add(found.cFileName);
        m_attributes.Add(found.dwFileAttributes);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

void CKeltoTreeFileWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    HGDIOBJ oldFont = ::SelectObject(dc, m_bOwnFont ? static_cast<HGDIOBJ>(static_cast<HFONT>(m_font))
                                                    : ::GetStockObject(SYSTEM_FIXED_FONT));
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const COLORREF* colors = m_pColors->colors;
    for (INT_PTR i = 0; i < m_nRows && i < m_names.GetSize(); ++i) {
        COLORREF color = colors[kColorSlotArchiveFile];
        if (i < m_attributes.GetSize()) {
            // Later tests overwrite earlier ones: a file that is read-only, hidden and system gets
            // the system colour.
            const DWORD attributes = m_attributes[i];
            if (attributes & FILE_ATTRIBUTE_READONLY)
                color = colors[kColorSlotReadOnlyFile];
            if (attributes & FILE_ATTRIBUTE_HIDDEN)
                color = colors[kColorSlotHiddenFile];
            if (attributes & FILE_ATTRIBUTE_SYSTEM)
                color = colors[kColorSlotSystemFile];
        }
        ::SetTextColor(dc, color);
        ::SetBkColor(dc, colors[kColorSlotPopupBack]);
        RECT row{0, static_cast<LONG>(i * m_nRowHeight), client.right, static_cast<LONG>((i + 1) * m_nRowHeight)};
        ::DrawTextW(dc, m_names[i], m_names[i].GetLength(), &row,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &paint);
}

void CKeltoTreeFileWnd::OnKeyDown(UINT key, UINT, UINT)
{
    if (m_pTree && m_pTree->m_hWnd)
        m_pTree->PostMessage(WM_KEYDOWN, key, 0);
    Default();
}

void CKeltoTreeFileWnd::SaveWindowRect()
{
    // A minimised window reports a parked position, not its real place, and saving that would
    // spoil the next Create.
    if (!m_hWnd || ::IsIconic(m_hWnd))
        return;
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSection, L"Top", rect.top);
        app->WriteProfileInt(kSection, L"Bottom", rect.bottom);
        app->WriteProfileInt(kSection, L"Left", rect.left);
        app->WriteProfileInt(kSection, L"Right", rect.right);
    }
}

void CKeltoTreeFileWnd::OnMove(int, int)
{
    Default();
    SaveWindowRect();
}

void CKeltoTreeFileWnd::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    SaveWindowRect();
    m_nRows = std::max(20, cy / std::max(m_nRowHeight, 1));
}
