// The text viewer's commands: the routing of menu 129 and the context menu, the copies, go
// to line, the code sets, file information, executing the selection, the help and About;
// the steps through the host's file list and the external programs; the search.
#include "OutView.h"
#include "SendToMenu.h"
#include "ViewerMessages.h"
#include "OutViewIds.h"

#include "ClipboardOpen.h"
#include "DlgAbout.h"
#include "DlgFileInfo.h"
#include "DlgSearchString.h"
#include "DlgViewJump.h"
#include "HostCallbacks.h"
#include "HostProfile.h"
#include "PavixApp.h"
#include "ViewerPaths.h"
#include "ViewerTools.h"
#include "resource.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

using namespace outview;

namespace {

// Turns menu commands and keys into work on one viewer's state. Copying, decoding and seeding a
// search take the selection as bytes from MakeClipboardText, while executing it reads the bytes in
// place; BufferCodePage says how both are converted to UTF-16. A change of code set and a step to
// another file both end in ShowFile, which stops the loader, clears the old state, loads and lays
// out again. A search continues from the last found position, and the find dialog starts it by a
// posted command. Loads and dialogs may pump messages, so window handles are checked again after
// them.
constexpr wchar_t kTools[] = L"Tools";

void DefaultExecute(HWND owner, const wchar_t* text)
{
    ::ShellExecuteW(owner, L"open", text, nullptr, nullptr, SW_SHOW);
}

// Not null at any time, because the setter puts DefaultExecute in place of null;
// OnExecuteSelection therefore calls it without a check.
ExecuteSelectionProc g_execute = DefaultExecute;
// Null until a decoder is installed; OnUpdateDecode then keeps the command disabled and OnDecode
// returns at once.
AttachmentDecoderProc g_decoder = nullptr;

// Maps a code set command to the index kept in m_nCodeSet, or -1 for an id outside 32826 to 32833.
// OnCodeSet and OnUpdateCodeSet share it, so the radio mark and the action agree.
int CodeSetOf(UINT id)
{
    // The fourth and fifth commands are swapped against the indexes: 32829 gives 4, the Western
    // set, and 32830 gives 3. The other ids map in order, such as 32831 to 5.
    static const int kIndex[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    return id >= 32826 && id <= 32833 ? kIndex[id - 32826] : -1;
}


}  // namespace

// Hands back the procedure that was active, so that a caller can put it back afterwards.
ExecuteSelectionProc SetExecuteSelectionSeam(ExecuteSelectionProc seam)
{
    ExecuteSelectionProc previous = g_execute;
    g_execute = seam ? seam : DefaultExecute;
    return previous;
}

AttachmentDecoderProc SetAttachmentDecoder(AttachmentDecoderProc decoder)
{
    AttachmentDecoderProc previous = g_decoder;
    g_decoder = decoder;
    return previous;
}

void ShowViewerHelp(HWND owner, UINT command, DWORD context);

// Cancels a load and waits for the loader before destroying the window. While a layout runs the
// window is left standing: the layout is still using this object further up the call stack, so
// only the cancel flag is set.
void COutView::OnCloseCommand()
{
    m_bCancelLoad = 1;
    WaitForLoader();
    if (!m_bLayoutRunning)
        DestroyWindow();
}

// With no layout running the window is destroyed directly; otherwise this does as OnCloseCommand
// does and leaves the destruction out, since the running layout still needs the object.
void COutView::OnClose()
{
    if (!m_bLayoutRunning) {
        DestroyWindow();
        return;
    }
    m_bCancelLoad = 1;
    WaitForLoader();
}

// Copies: the text is made first, its question included, and the clipboard is emptied only
// with a text in hand, so a declined question or a failure leaves it as it was. The text goes
// as UTF-16 from its code page; its bytes go as the ANSI form too where the system's code page
// is theirs, elsewhere the system makes that form from the UTF-16 text.
void COutView::CopyToClipboard(BOOL quote, BOOL append)
{
    CWaitCursor wait;
    const UINT codePage = BufferCodePage();
    // CF_TEXT is read and written here only when the system's code page equals the text's.
    // Otherwise the bytes would be taken for characters of another code page.
    const bool ansiIsOwn = ::GetACP() == codePage;
    std::wstring oldText;
    std::string oldBytes;
    if (append) {
        // The clipboard is opened here only to read the old text and closed again before the new
        // text is made, so it is not held while MakeClipboardText may be asking its question.
        if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboardAwhile(m_hWnd))
            return;
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const wchar_t* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
                // The block comes from another program and may lack a terminator, so its own size
                // bounds the scan.
                oldText.assign(text, wcsnlen(text, ::GlobalSize(data) / sizeof(wchar_t)));
                ::GlobalUnlock(data);
            }
        }
        if (HANDLE data = ansiIsOwn ? ::GetClipboardData(CF_TEXT) : nullptr) {
            if (const char* text = static_cast<const char*>(::GlobalLock(data))) {
                oldBytes.assign(text, strnlen(text, ::GlobalSize(data)));
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
        // A closing 0x1A would otherwise end up in the middle of the joined text: "ab\x1A"
        // followed by "cd" has to give "abcd".
        if (!oldText.empty() && oldText.back() == L'\x1A')
            oldText.pop_back();
        if (!oldBytes.empty() && oldBytes.back() == '\x1A')
            oldBytes.pop_back();
    }
    // An appended copy is unquoted, whatever the quote argument says. A null block means there is
    // nothing to copy, and the clipboard has not been changed yet.
    HGLOBAL block = MakeClipboardText(append ? FALSE : quote);
    if (!block)
        return;
    std::string bytes;
    if (const char* text = static_cast<const char*>(::GlobalLock(block))) {
        // The assignment stops at the first zero byte, so the copied text ends there.
        bytes = text;
        ::GlobalUnlock(block);
    }
    ::GlobalFree(block);
    // The old text is already UTF-16 and goes in front unchanged; just the new bytes are
    // converted. The byte form is joined separately below, which spares the old text a conversion
    // in either direction.
    const std::wstring wide = oldText + viewertext::WideOfBytes(codePage, bytes.data(), static_cast<int>(bytes.size()));
    bytes.insert(0, oldBytes);
    // Makes a movable block, the kind SetClipboardData requires. Both callers count the terminator
    // in the size.
    auto blockOf = [](const void* data, size_t size) {
        HGLOBAL made = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        if (void* out = made ? ::GlobalLock(made) : nullptr) {
            memcpy(out, data, size);
            ::GlobalUnlock(made);
        }
        return made;
    };
    HGLOBAL wideBlock = blockOf(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    HGLOBAL ansiBlock = ansiIsOwn ? blockOf(bytes.c_str(), bytes.size() + 1) : nullptr;
    // Both blocks must exist before the clipboard is emptied; if one is missing the other is freed
    // and the old contents stay.
    if (!wideBlock || (ansiIsOwn && !ansiBlock)) {
        if (wideBlock)
            ::GlobalFree(wideBlock);
        if (ansiBlock)
            ::GlobalFree(ansiBlock);
        ::MessageBoxW(m_hWnd, L"メモリが不足しています。", nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    if (!OpenClipboardAwhile(m_hWnd)) {
        ::GlobalFree(wideBlock);
        if (ansiBlock)
            ::GlobalFree(ansiBlock);
        return;
    }
    ::EmptyClipboard();
    // After a successful call the system owns the block and it must not be freed here. Only a
    // refused block still belongs to this code.
    if (!::SetClipboardData(CF_UNICODETEXT, wideBlock))
        ::GlobalFree(wideBlock);
    if (ansiBlock && !::SetClipboardData(CF_TEXT, ansiBlock))
        ::GlobalFree(ansiBlock);
    ::CloseClipboard();
    if (m_bSelection) {
        ClearSelection();
        RepaintTextArea();
    }
}

void COutView::OnCopy()
{
    CopyToClipboard(FALSE, FALSE);
}

void COutView::OnQuotedCopy()
{
    CopyToClipboard(TRUE, FALSE);
}

void COutView::OnAppendCopy()
{
    CopyToClipboard(FALSE, TRUE);
}

void COutView::OnUpdateTextDisplay(CCmdUI* ui)
{
    ui->Enable(m_bTextMode);
}

// Asks for CF_TEXT although the copy reads CF_UNICODETEXT: the system derives each format from the
// other, so either one on the clipboard satisfies both tests.
void COutView::OnUpdateAppendCopy(CCmdUI* ui)
{
    ui->Enable(m_bTextMode && m_nLineCount > 0 && !m_bLayoutRunning && ::IsClipboardFormatAvailable(CF_TEXT));
}

void COutView::OnUpdateHasLines(CCmdUI* ui)
{
    ui->Enable(m_nLineCount > 0);
}

void COutView::OnUpdateOptions(CCmdUI* ui)
{
    ui->Enable(m_nLineCount > 0 && !m_bLayoutRunning);
}

void COutView::OnUpdateLoadEnded(CCmdUI* ui)
{
    ui->Enable(m_bLoadDone != 0);
}

void COutView::OnGoToLine()
{
    if (m_nLineCount <= 0)
        return;
    CDlgViewJump dialog(this);
    dialog.m_nLine = static_cast<int>(std::min<LONGLONG>(m_nTopLine + m_nCursorRow + 1, INT_MAX));
    if (dialog.DoModal() != IDOK || !::IsWindow(m_hWnd))
        return;
    // An entry below 1 goes to the first line and one past the end to the last, so the line shown
    // exists.
    LONGLONG n = std::max<LONGLONG>(dialog.m_nLine, 1);
    ShowLineAtCursorRow(std::min<LONGLONG>(n - 1, m_nLineCount - 1));
}

// Switches the code set and reads the same file again. Nothing happens for an unknown id, for the
// set already in use, or during a layout, whose buffers the reload would release.
void COutView::OnCodeSet(UINT id)
{
    int index = CodeSetOf(id);
    if (m_bLayoutRunning || index < 0 || index == m_nCodeSet)
        return;
    int old = m_nCodeSet;
    m_nCodeSet = index;
    // Only a change to or from the Western set, index 4, alters the code page of the text. The
    // font, the line-end bitmap and the geometry are then rebuilt, in this order, because the
    // bitmap is chosen by m_cyLine and the geometry needs the cell size.
    if (old == 4 || index == 4) {
        m_nLanguage = static_cast<int>(GetPavixApp()->GetProfileInt(L"Parameter", L"Language", 0));
        SetupFont();
        if (m_bmpCrMark) {
            ::DeleteObject(m_bmpCrMark);
            // Cleared at once, so that no deleted handle is left behind when line-end marks are
            // switched off.
            m_bmpCrMark = nullptr;
        }
        if (m_bDispCrCode)
            m_bmpCrMark = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_cyLine < 20 ? IDB_CR_MARK_SMALL : IDB_CR_MARK_LARGE));
        ComputeGeometry();
    }
    // Has to be taken before ShowFile, which sets m_nTopLine to 0 and drops the line table. In
    // text mode it is the offset of the top line, since line numbers may change with the new
    // decoding; in the dump it is the row number itself.
    m_nRestoreOffset = m_bTextMode ? (m_nTextLines > 0 ? TopLineOffset() : 0) : static_cast<ULONGLONG>(m_nTopLine);
    GetPavixApp()->WriteProfileInt(L"Parameter", L"CodePageSet", index);
    ShowFile(m_strPath);
}

void COutView::OnUpdateCodeSet(CCmdUI* ui)
{
    ui->Enable(!m_bLayoutRunning);
    ui->SetRadio(CodeSetOf(ui->m_nID) == m_nCodeSet);
}

void COutView::OnFileInfo()
{
    CFileStatus status;
    if (!GetFileTimesLocal(m_strPath, status))
        return;
    CWaitCursor wait;
    CDlgFileInfo dialog(this);
    auto format = [](const CTime& time, LPCWSTR pattern) {
        // A time of zero means the file system gave none, and the field stays blank.
        return time.GetTime() ? time.Format(pattern) : CString();
    };
    dialog.m_strCreated = format(status.m_ctime, L"%Y/%m/%d  %H:%M:%S");
    dialog.m_strWritten = format(status.m_mtime, L"%Y/%m/%d  %H:%M:%S");
    dialog.m_strAccessed = format(status.m_atime, L"%Y/%m/%d");
    dialog.m_pszPath = m_strPath;
    dialog.m_nFileSize = static_cast<ULONGLONG>(status.m_size);
    // Counts only bytes already written to the buffer, because the text size may be published
    // before the end of the file has been read.
    dialog.m_nBytesRead = LoadedBytes();
    textline::LineEnds ends = textline::CountLineEnds(m_pText.load(), LoadedBytes());
    const char* kind = textline::LineEndKind(ends);
    // An answer other than "CR" or "NewLine" is shown as CR+LF.
    CString lineBreak = strcmp(kind, "CR") == 0 ? L"CR" : strcmp(kind, "NewLine") == 0 ? L"NewLine" : L"CR+LF";
    dialog.m_pszLineBreak = lineBreak;
    dialog.m_nPhysicalLines = ends.lines;
    // Display lines, which outnumber the physical ones when long lines are wrapped.
    dialog.m_nLogicalLines = static_cast<DWORD>(m_nTextLines);
    dialog.m_nColumns = m_nColumns;
    dialog.m_nRows = TextRows();
    static const wchar_t* const kNames[8] = {L"日本語-Shift JIS", L"日本語-JIS", L"日本語-EUC", L"日本語-Shift JIS",
                                             L"ASCII",           L"unicode",    L"UTF-8",      L"UTF-7"};
    // An index outside 0 to 7 falls back to the first name rather than reading past the table.
    dialog.m_pszCodeSet = kNames[m_nDetectedCodeSet >= 0 && m_nDetectedCodeSet < 8 ? m_nDetectedCodeSet : 0];
    dialog.DoModal();
}

// Runs the selected text through g_execute, asking first when it holds control codes. The bytes
// are read straight from the text buffer, not from a clipboard copy.
void COutView::OnExecuteSelection()
{
    if (!m_bSelection)
        return;
    const BYTE* from = GetSelectionPointer(TRUE);
    // An end in front of the start gives an empty range; without this the unsigned size would
    // become huge.
    const BYTE* to = std::max(GetSelectionPointer(FALSE), from);
    size_t size = static_cast<size_t>(to - from);
    if (m_bHasControlCodes && size > 1 && textline::HasControlCodes(from, size - 1)) {
        bool found = false;
        // A CR+LF pair, a tab and 0x1A are accepted, and the last byte is not examined. In
        // "a\r\nb" this finds nothing, while the lone line feed in "a\nb" counts as a control
        // code.
        for (size_t i = 0; i + 1 < size && !found; ++i) {
            BYTE b = from[i];
            if (b == '\r' && from[i + 1] == '\n') {
                ++i;
                continue;
            }
            found = b < 0x20 && b != '\t' && b != 0x1A;
        }
        if (found && ::MessageBoxW(m_hWnd, L"選択文字列に制御コードが含まれています。\n実行しますか？", L"警告",
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    if (size && from[size - 1] == 0x1A)
        --size;
    // What the user sees: the bytes in the code page they are painted in (the Western code
    // set's font is of the ANSI charset), not in whatever the shell's ANSI form assumes.
    const UINT codePage = BufferCodePage();
    // The text ends at its first zero byte, and the cap keeps the length within the int that
    // MultiByteToWideChar takes.
    const int length = static_cast<int>(std::min<size_t>(strnlen(reinterpret_cast<const char*>(from), size), 0x7FFFFFFE));
    const int n = length ? ::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(from), length, nullptr, 0) : 0;
    std::wstring text(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(from), length, text.data(), n);
    g_execute(m_hWnd, text.c_str());
}

void COutView::OnUpdateExecuteSelection(CCmdUI* ui)
{
    ui->Enable(m_bSelection != 0);
}

// A selection is decoded from a temporary file beside the shown file, removed afterwards.
void COutView::OnDecode()
{
    if (!g_decoder)
        return;
    wchar_t file[MAX_PATH] = {};
    bool temporary = false;
    if (m_bSelection) {
        CString folder = m_strPath;
        if (LPCWSTR slash = FindLastPathSeparator(m_strPath))
            folder = m_strPath.Left(static_cast<int>(slash - static_cast<LPCWSTR>(m_strPath)) + 1);
        // With 0 as the number the call creates an empty file under a unique name, so each failure
        // after this point has to delete it.
        if (!::GetTempFileNameW(folder, L"KZQ", 0, file))
            return;
        temporary = true;
        bool written = false;
        if (HGLOBAL block = MakeClipboardText(FALSE)) {
            if (const char* text = static_cast<const char*>(::GlobalLock(block))) {
                HANDLE out = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (out != INVALID_HANDLE_VALUE) {
                    DWORD size = static_cast<DWORD>(strlen(text)), done = 0;
                    // A write that stops short counts as a failure, so the decoder is not given
                    // half a selection.
                    written = ::WriteFile(out, text, size, &done, nullptr) && done == size;
                    ::CloseHandle(out);
                }
                ::GlobalUnlock(block);
            }
            ::GlobalFree(block);
        }
        if (!written) {
            ::DeleteFileW(file);
            return;
        }
    } else {
        lstrcpynW(file, m_strPath, MAX_PATH);
    }
    {
        CWaitCursor wait;
        g_decoder(m_hWnd, file);
    }
    // Without a selection the name is that of the user's own file, which must not be deleted.
    if (temporary)
        ::DeleteFileW(file);
}

void COutView::OnUpdateDecode(CCmdUI* ui)
{
    ui->Enable(g_decoder && m_bTextMode && m_nLineCount > 0 && !m_bLayoutRunning);
}

void COutView::OnAbout()
{
    CDlgAbout dialog(this);
    dialog.DoModal();
}

void COutView::OnHelpCommand(UINT id)
{
    ShowViewerHelp(m_hWnd, id == 57666 ? HELP_INDEX : HELP_FINDER, 0);
}

// Builds the menu afresh for each call: with a selection it is short and offers to execute the
// text, without one it has Send-To, navigation, editor and options. The chosen item arrives as a
// posted WM_COMMAND after the menu has closed.
void COutView::OnContextMenu(CWnd*, CPoint point)
{
    HMENU menu = ::CreatePopupMenu();
    const bool selection = m_bSelection != 0;
    auto add = [&](UINT id, LPCWSTR text) { ::AppendMenuW(menu, MF_STRING, id, text); };
    auto separator = [&] { ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); };
    // The shared Send-To menu gets a popup of its own for each context menu.
    HMENU sendTo = nullptr;
    if (!selection) {
        add(kCloseCommand, L"閉じる(&X)");
        add(32824, L"スクロール ロック(&S)");
        separator();
        if (!m_pSendToMenu)
            m_pSendToMenu = GetPavixApp()->GetSendToMenu();
        if (m_pSendToMenu && (sendTo = ::CreatePopupMenu()) != nullptr) {
            m_pSendToMenu->Attach(sendTo);
            // Gives the Send-To entries the ids from kSendToFirst up to the one before kDecode, so
            // that they cannot collide with the decode command.
            m_pSendToMenu->Prepare(this, kSendToFirst, kDecode - 1);
            ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sendTo), L"送る(&N)");
            separator();
        }
    }
    add(57634, L"コピー(&C)");
    if (::IsClipboardFormatAvailable(CF_TEXT))
        add(32937, L"追加コピー(&A)");
    add(32773, L"引用符付きコピー(&Q)");
    separator();
    add(kFind, L"文字列の検索(&F)");
    if (selection) {
        separator();
        add(171, L"選択文字列を実行(&R)");
        separator();
        add(kCloseCommand, L"閉じる(&X)");
    } else {
        add(kFindUp, L"上検索(&H)");
        add(kFindDown, L"下検索(&L)");
        add(32776, L"指定行移動(&J)");
        // The editor and the options are left out during a layout.
        if (!m_bLayoutRunning) {
            separator();
            add(32775, L"エディターで開く(&E)");
            separator();
            add(32790, L"オプション(&O)");
        }
    }
    ::SetMenuDefaultItem(menu, kCloseCommand, FALSE);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    POINT inside = point;
    ::ScreenToClient(m_hWnd, &inside);
    // The context menu key sends -1 instead of a position. That case, and a point outside the
    // client area, puts the menu at the client area's upper left corner.
    if (point.x == -1 || !::PtInRect(&client, inside)) {
        POINT corner{0, 0};
        ::ClientToScreen(m_hWnd, &corner);
        point = CPoint(corner.x, corner.y);
    }
    // While this is set OnUpdateOpenInEditor leaves the item's text alone, so the context menu
    // shows no key name.
    m_bContextMenuTracked = 1;
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    m_bContextMenuTracked = 0;
    // DestroyMenu also destroys the Send-To popup inside the menu. Detaching first keeps the
    // shared object from holding a dead handle; the comparison leaves it alone if it holds a
    // different menu by now.
    if (sendTo && m_pSendToMenu && m_pSendToMenu->m_hMenu == sendTo)
        m_pSendToMenu->Detach();
    ::DestroyMenu(menu);
}

void COutView::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    // The entries are rebuilt before the base class runs, since that walks the popup's items to
    // update their state.
    if (m_pSendToMenu && popup && m_pSendToMenu->m_hMenu && popup->m_hMenu == m_pSendToMenu->m_hMenu)
        m_pSendToMenu->Rebuild();
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void COutView::OnSendTo(UINT id)
{
    if (!m_pSendToMenu)
        return;
    CStringArray paths;
    paths.Add(m_strPath);
    m_pSendToMenu->SendFileTo(id, paths);
    // Posted, so the viewer closes only after this handler has returned.
    PostMessageW(WM_COMMAND, kCloseCommand, 0);
}

// File navigation.

void COutView::ReturnToTextDisplay()
{
    if (m_bTextMode || m_nDetectedCodeSet == 0 || m_nDetectedCodeSet == 4)
        return;
    m_bTextMode = 1;
    // Lines built for the dump must not be reused as text. The mode is set before the new line
    // count is taken, because the count belongs to the mode.
    FreeLineBuffers();
    m_nLineCount = GetModeLineCount();
    UpdateScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Takes a character key or a navigation code, asks the host for the file in that direction and
// shows it. Codes not in the switch are passed on unchanged, which is how OnNavigate uses it.
int COutView::NavigateByKey(int code)
{
    int action = code;
    switch (code) {
    case ',':
    case 'S':
        action = kNavigateLeft;
        break;
    case '.':
    case 'D':
        action = kNavigateRight;
        break;
    case 'E':
    case '[':
        action = kNavigatePrevious;
        break;
    case 'X':
    case ']':
        action = kNavigateNext;
        break;
    default:
        break;
    }
    // The remembered offset belongs to the file being left; the next one starts at its top.
    m_nRestoreOffset = 0;
    if (!GetNavigateCallback().callback)
        return 0;
    ReturnToTextDisplay();
    CString chosen;
    if (!AskHostForFile(action, m_strPath, chosen))
        return 0;
    if (ShowFile(chosen))
        ReturnToTextDisplay();
    // Tells that the host named a file, not that it could be shown.
    return 1;
}

void COutView::OnNavigate(UINT id)
{
    static const int kActions[4] = {kNavigatePrevious, kNavigateNext, kNavigateLeft, kNavigateRight};
    if (id >= 32820 && id <= 32823)
        NavigateByKey(kActions[id - 32820]);
}

void COutView::OnUpdateNavigate(CCmdUI* ui)
{
    ui->Enable(GetNavigateCallback().callback != nullptr && m_bLoadDone);
}

// Replaces the shown file within the same window. A listed archive arrives complete; other files
// go through the loader thread or are read directly, depending on m_bMultiThreadLoad.
// m_nRestoreOffset is deliberately not reset, since OnCodeSet sets it just before the call.
int COutView::ShowFile(LPCWSTR path)
{
    // Loading and layout pump messages, and the user may close the window during them. The count
    // keeps the object alive until this method has finished with its members.
    ++m_nBusy;
    // The loader must have ended before its buffer goes.
    StopLoader();
    m_strPath = path;
    // The line table points into the text buffer, so it is emptied together with it, before
    // messages can run again and paint from it.
    FreeText();
    m_arLineStart.RemoveAll();
    m_arLineLength.RemoveAll();
    m_arLineColumn.RemoveAll();
    m_nTextLines = m_nLineCount = 0;
    m_nTopLine = m_nCaretLine = m_nCursorRow = 0;
    m_nPendingChar = 0;
    // Cleared only after the old loader has ended; earlier, that loader could miss its cancel, and
    // later, the new load would stop at once.
    m_bCancelLoad = 0;
    ClearSelection();
    m_bHasControlCodes = 0;
    m_nFoundLine = -1;
    m_nFoundColumn = -1;
    FreeLineBuffers();
    LPCWSTR slash = FindLastPathSeparator(m_strPath);
    // A path that ends in a separator has no name after it and is shown whole.
    LPCWSTR name = slash && slash[1] ? slash + 1 : static_cast<LPCWSTR>(m_strPath);
    CString title;
    title.Format(L"Pavix2008 - %s", name);
    SetWindowTextW(title);
    m_strTitleLine.Format(m_nLanguage == 1 ? L" View file [%s] " : L" ファイルの表示 [%s] ", name);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    int result = 1;
    if (!ListWhenArchive(m_strPath)) {
        BOOL loaded = m_bMultiThreadLoad ? StartLoader(m_strPath) : LoadFileDirect(m_strPath);
        if (!::IsWindow(m_hWnd)) {
            result = 0;
        } else if (!loaded) {
            // A load stopped by a key leaves that key in m_nPendingChar and it is carried out now.
            // A failure without one closes the viewer.
            if (m_nPendingChar) {
                DeliverPendingChar();
            } else {
                DestroyWindow();
                result = 0;
            }
            --m_nBusy;
            if (m_nBusy == 0 && m_bDeletePending)
                delete this;
            return result;
        }
    }
    // A key that came in during the load takes the place of the layout.
    if (result && m_nPendingChar) {
        DeliverPendingChar();
    } else if (result) {
        Relayout();
        result = ::IsWindow(m_hWnd) ? 1 : 0;
    }
    // The window went away while this method was busy, so freeing the object falls to it. No
    // member may be touched after the delete.
    if (--m_nBusy == 0 && m_bDeletePending) {
        delete this;
        return 0;
    }
    return result;
}

CString COutView::ExpandToolTemplate(int line, LPCWSTR pattern, LPCWSTR file)
{
    std::wstring out = textline::ExpandToolTemplate(line, pattern ? pattern : L"", file ? file : L"");
    return CString(out.c_str());
}

// Picks a program by what is shown: the archiver for .lzh, the binary editor for the dump,
// otherwise the text editor. It then starts the program with the file and closes the viewer.
void COutView::OnOpenInEditor()
{
    CPavixApp* app = GetPavixApp();
    CString program, pattern;
    LPCWSTR ext = GetPathExtension(m_strPath);
    enum { kText, kArchive, kBinary } mode = kText;
    if (ext && lstrcmpiW(ext, L".lzh") == 0) {
        ReadHostProfileString(program, kTools, L"NameArchiver", L"");
        mode = kArchive;
    } else if (!m_bTextMode) {
        ReadHostProfileString(program, kTools, L"NameBinaryEditor", L"");
        ReadHostProfileString(pattern, kTools, L"OptionBinaryEditor", L"");
        // Without a binary editor the text editor opens the dumped file; an .lzh file has no such
        // fallback and the command ends below.
        mode = program.IsEmpty() ? kText : kBinary;
    }
    if (mode == kText) {
        program = app->m_strEditor;
        pattern = app->m_strEditorOptions;
    }
    if (program.IsEmpty())
        return;
    CString file = m_strPath;
    if (!ReadHostProfileInt(kTools, L"LongNameTextEditor", 1)) {
        wchar_t shortPath[260];
        DWORD n = ::GetShortPathNameW(m_strPath, shortPath, 260);
        // The call returns 0 on failure and the needed size when the buffer is too small; in both
        // cases the long name is kept.
        if (n && n < 260)
            file = shortPath;
    }
    CString folder = file;
    if (LPCWSTR slash = FindLastPathSeparator(file)) {
        int at = static_cast<int>(slash - static_cast<LPCWSTR>(file));
        if (file[at] == L'\\' || (at + 1 < file.GetLength()))
            folder = file.Left(at);
    }
    const CString tool = ResolveViewerTool(program);
    if (tool.IsEmpty()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // Such a name is not handed to a batch file, where it could become another file or command.
    if (RefuseBatchToolPercent(m_hWnd, tool, file))
        return;
    CString parameters;
    // The file alone is passed, in quotes, when a line number has no use or no option pattern is
    // set.
    if (mode == kArchive || m_nTextSize == 0 || pattern.IsEmpty()) {
        parameters = textline::QuoteFileArgument(static_cast<LPCWSTR>(file)).c_str();
    } else {
        LONGLONG current = m_nTopLine + m_nCursorRow;
        int line = 0;
        if (mode == kBinary) {
            // In the dump this is the row number, counted from 0.
            line = static_cast<int>(current);
        } else {
            line = 1;
            for (LONGLONG i = 0; i < current && i < m_nTextLines; ++i) {
                textline::LineBytes bytes = LineAt(i);
                if (bytes.length > 0 && bytes.bytes[bytes.length - 1] == '\n')
                    ++line;
            }
        }
        parameters = ExpandToolTemplate(line, pattern, file);
    }
    ::ShellExecuteW(m_hWnd, L"open", tool, parameters, folder, SW_SHOW);
    m_bToolLaunched = 1;
    PostMessageW(WM_COMMAND, kCloseCommand, 0);
}

void COutView::OnUpdateOpenInEditor(CCmdUI* ui)
{
    if (!m_bContextMenuTracked)
        ui->SetText(m_bEnterEdit ? L"エディターで開く(&E)\tEnter" : L"エディターで開く(&E)\tShift+Enter");
    ui->Enable(TRUE);
}

// Search.

void COutView::OnFind()
{
    CPavixApp* app = GetPavixApp();
    if (!m_nTextSize) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // A selection becomes the proposed pattern, cut at its first line end, and the search is set
    // to continue from where it starts.
    if (m_bSelection) {
        if (HGLOBAL block = MakeClipboardText(FALSE)) {
            if (const char* text = static_cast<const char*>(::GlobalLock(block))) {
                int n = static_cast<int>(strcspn(text, "\r\n\x1A"));
                CString pattern = viewertext::WideOfBytes(BufferCodePage(), text, n).c_str();
                ::GlobalUnlock(block);
                if (!pattern.IsEmpty()) {
                    // Removing an equal entry first keeps the history free of duplicates; the head
                    // is the pattern FindInDirection uses.
                    if (POSITION same = app->m_searchHistory.Find(pattern))
                        app->m_searchHistory.RemoveAt(same);
                    app->m_searchHistory.AddHead(pattern);
                }
            }
            ::GlobalFree(block);
        }
        m_nFoundLine = m_selStart.line;
        m_nFoundColumn = m_selStart.column;
        m_nCursorRow = std::clamp<LONGLONG>(m_selStart.line - m_nTopLine, 0, m_nLinesPerPage);
        ClearSelection();
        RepaintTextArea();
    }
    CDlgSearchString dialog(this);
    dialog.m_pHistory = &app->m_searchHistory;
    dialog.m_pIgnoreCase = &m_bCompNoCase;
    dialog.m_nDownDefault = m_bFindDown;
    dialog.m_bMatchCase = m_bCompNoCase == 0;
    INT_PTR result = dialog.DoModal();
    if (!::IsWindow(m_hWnd))
        return;
    // The direction proposed by FindInDirection holds for one dialog only; after that it is down
    // again.
    m_bFindDown = 1;
    if (result != IDOK)
        return;
    app->WriteProfileInt(L"Search", L"CompNoCase", m_bCompNoCase);
    PostMessageW(WM_COMMAND, dialog.m_nDirection ? kFindUp : kFindDown, 0);
}

void COutView::OnFindUp()
{
    FindInDirection(false);
}

void COutView::OnFindDown()
{
    FindInDirection(true);
}

// Searches the display lines from the cursor line to the end or the start, without wrapping
// around. Each line is searched by itself, as text or dump row, so a match that runs over a line
// break is not found.
BOOL COutView::FindInDirection(bool down)
{
    CPavixApp* app = GetPavixApp();
    if (!m_nTextSize) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (app->m_searchHistory.IsEmpty()) {
        // With no pattern yet the dialog is opened instead, and the wanted direction is kept as
        // its default.
        m_bFindDown = down ? 1 : 0;
        PostMessageW(WM_COMMAND, kFind, 0);
        return FALSE;
    }
    const LONGLONG current = m_nTopLine + m_nCursorRow;
    // The cursor has moved since the last match, so the whole current line is searched again.
    if (m_nFoundLine != current)
        m_nFoundLine = -1, m_nFoundColumn = -1;
    CString wide = app->m_searchHistory.GetHead();
    // The pattern and the text compared in the text's code page, whatever the system's.
    const UINT codePage = BufferCodePage();
    const std::string pattern = viewertext::BytesOfWide(codePage, wide, wide.GetLength());
    const int n = static_cast<int>(pattern.size());
    if (n == 0)
        return FALSE;
    const std::wstring widePattern = viewertext::WideOfBytes(codePage, pattern.data(), n);
    m_bLastFindDown = down ? 1 : 0;
    const DWORD flags = m_bCompNoCase ? NORM_IGNORECASE : 0;
    // A cheap test of the first byte, which spares most positions the conversion and comparison in
    // `equal`.
    auto same = [&](char a, char b) {
        return m_bCompNoCase ? toupper(static_cast<unsigned char>(a)) == toupper(static_cast<unsigned char>(b)) : a == b;
    };
    auto equal = [&](const char* at) {
        const std::wstring text = viewertext::WideOfBytes(codePage, at, n);
        return ::CompareStringW(LOCALE_SYSTEM_DEFAULT, flags, widePattern.data(), static_cast<int>(widePattern.size()),
                                text.data(), static_cast<int>(text.size())) == CSTR_EQUAL;
    };
    // The match starts of a line, walking whole characters so that no match starts on a
    // trail byte; from `from` on and before `before`. The first or the last.
    auto search = [&](const char* text, int length, int from, int before, bool last) {
        int found = -1;
        // The walk starts at 0 even when `from` is larger, because only from the start of the line
        // is it known which bytes are lead bytes. The bound s + n keeps `equal` from reading past
        // the line.
        for (int s = 0; s + n <= length;) {
            if (s >= before)
                break;
            if (s >= from && same(pattern[0], text[s]) && equal(text + s)) {
                found = s;
                if (!last)
                    break;
            }
            s += viewertext::IsBufferLead(codePage, static_cast<uint8_t>(text[s])) ? 2 : 1;
        }
        return found;
    };
    CWaitCursor wait;
    LONGLONG matchLine = -1;
    int matchColumn = -1;
    for (LONGLONG L = current; down ? L < m_nLineCount : L >= 0; L += down ? 1 : -1) {
        if (L < 0 || !LineExists(L))
            break;
        int length = 0, marks[3];
        const char* text = m_bTextMode ? BuildDisplayLine(L, &length, marks) : BuildDumpLine(L, &length);
        int at;
        if (down) {
            // On the line of the last match the search starts one byte after it, so the same match
            // is not found again; other lines are searched from 0.
            at = search(text, length, L == m_nFoundLine ? m_nFoundColumn + 1 : 0, length, false);
        } else {
            // Nothing lies before column 0, so the search moves on to the line above.
            if (L == m_nFoundLine && m_nFoundColumn == 0)
                continue;
            at = search(text, length, 0, L == m_nFoundLine ? m_nFoundColumn : length, true);
        }
        if (at >= 0) {
            matchLine = L;
            matchColumn = at;
            break;
        }
    }
    if (matchLine < 0) {
        wait.Restore();
        ReportNotFound(wide);
        return FALSE;
    }
    m_nFoundLine = matchLine;
    m_nFoundColumn = matchColumn;
    // The underline shows which line matched, so it is switched on if needed, with the cursor row
    // in the middle of the page.
    if (!m_bUnderLine) {
        m_bUnderLine = 1;
        m_nCursorRow = m_nLinesPerPage / 2;
    }
    ShowLineAtCursorRow(matchLine);
    // Computed after the scroll, which may change the cursor row. The extra row is the title line:
    // column 10, 4 bytes, row 5 and cells of 8 by 16 give left 80, top 96, right 112, bottom 112.
    m_rcFound = {matchColumn * m_cxChar, static_cast<int>(m_nCursorRow + 1) * m_cyLine, (matchColumn + n) * m_cxChar,
                 static_cast<int>(m_nCursorRow + 2) * m_cyLine};
    return TRUE;
}

// Reports by a message box when m_nMessageType is set, otherwise by a beep and a red line over the
// last text row.
void COutView::ReportNotFound(LPCWSTR pattern)
{
    if (m_nMessageType) {
        CString text;
        text.Format(L"文字列 '%s' が見つかりません。", pattern);
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_bMessageRow)
        KillTimer(kMessageTimer);
    MSG msg;
    // Waiting messages are handled before the line is drawn, so that a queued repaint does not
    // wipe it out. Key presses are dropped, or a held search key would repeat the report.
    while (TakeThreadMessage(msg)) {
        if (msg.message == WM_KEYDOWN)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (!::IsWindow(m_hWnd))
            return;
    }
    m_bMessageRow = 1;
    SetTimer(kMessageTimer, 5000, nullptr);
    ViewerBeep();
    ClientDraw draw(this);
    // The last text row, below the title line: with m_nLinesPerPage 24 and a line height of 16 it
    // starts at 400.
    const int y = m_cyLine * static_cast<int>(m_nLinesPerPage + 1);
    // The lower edge is at least one line below y, so the message has its full background even
    // when the text area ends sooner.
    FillBackground(draw.dc, RECT{m_rcText.left, y, m_rcText.right, std::max<LONG>(m_rcText.bottom, y + m_cyLine)}, m_crBack);
    ::SetTextColor(draw.dc, RGB(0xFF, 0x40, 0x40));
    ::SetBkMode(draw.dc, TRANSPARENT);
    static const wchar_t kMessage[] = L"指定された検索文字列は見つかりませんでした．";
    ::TextOutW(draw.dc, 0, y, kMessage, lstrlenW(kMessage));
}
