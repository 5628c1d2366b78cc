/*
 * Drives a real list view in a frame window and checks what it shows, measures, stores and starts.
 * The usual course is to fill a temporary folder, write any settings, create the view, open the
 * folder, send keys or messages, and then read the state of the view and its document. Settings
 * and services go first where the view reads them while it is created. External programs are
 * observed through a log file they write, and the viewer library through a test DLL copied under
 * the name the view loads. Both view and document keep a cursor, and several tests check that the
 * two agree.
 */
#include "ListViewTestSupport.h"

#include "DataFilePaths.h"
#include "ListViewResource.h"
#include "MacroRunner.h"
#include "ShellLinks.h"

#include <fstream>

namespace {

// Waits for the log that the started test tool writes. Sharing is for reading only, so the open
// fails while the tool still has the file open for writing, and an empty file is tried again too.
// Messages are pumped between the tries to keep the windows alive. An empty result means that
// nothing was written within waitMs.
std::wstring ReadToolLog(const std::wstring& logPath, DWORD waitMs = 10000)
{
    // The unsigned difference of two tick counts stays right even when the counter wraps past zero
    // during the wait.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < waitMs) {
        HANDLE file = CreateFileW(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            wchar_t text[2048] = {};
            DWORD read = 0;
            // One character of the zeroed buffer is held back, so the text is always terminated;
            // at most 2047 characters are read.
            ReadFile(file, text, sizeof text - sizeof(wchar_t), &read, nullptr);
            CloseHandle(file);
            if (read)
                return text;
        }
        PumpMessages(50);
    }
    return L"";
}

TEST_F(ListViewTest, TheFolderEntriesShowInTheList)
{
    ListTestFolder folder(L"show");
    folder.AddFile(L"alpha.txt");
    folder.AddFile(L"beta.log");
    folder.AddFolder(L"Sub");
    MakeView();
    Open(folder.Path());
    INT64 shown = doc->m_shownItems.GetSize();
    EXPECT_EQ(shown, 4);  // "..", Sub and the two files
    EXPECT_EQ(view->GetCursorIndex(), 0);
    EXPECT_EQ(view->GetPageCount(), 1);
    view->UpdateWindow();
    // Every drawn row registers its tooltip tool.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HWND toolTip = view->GetToolTip();
    ASSERT_NE(toolTip, nullptr);
    // One tool for each drawn row, so 4 here. The forced redraw above has to come first, because
    // the tools are registered while drawing.
    EXPECT_EQ(::SendMessageW(toolTip, TTM_GETTOOLCOUNT, 0, 0), shown);
}

TEST_F(ListViewTest, AnEmptyFolderDrawsItsMessage)
{
    ListTestFolder folder(L"empty");
    MakeView();
    CString text;
    EXPECT_TRUE(text.LoadString(IDS_LIST_EMPTY_FOLDER));
    EXPECT_STREQ(text, L"このビューで表示する項目はありません。");
    doc->m_shownItems.RemoveAll();  // the list shows nothing, not even ".."
    // The entries were removed behind the view's back, so it has to be told to rebuild before it
    // draws.
    view->OnUpdate(nullptr, kHintRebuild, nullptr);
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(view->GetCursorIndex(), 0);
    Key(VK_DOWN);  // keys on an empty list move nothing
    EXPECT_EQ(view->GetCursorIndex(), 0);
}

TEST_F(ListViewTest, DisplayModesLayEntriesOutInTheirColumns)
{
    ListTestFolder folder(L"modes");
    // Makes file100.dat to file159.dat with sizes from 10 to 69 bytes. With ".." the list has 61
    // entries, the number the page count below relies on.
    for (int i = 0; i < 60; ++i)
        folder.AddFile(L"file" + std::to_wstring(100 + i) + L".dat", 10 + i);
    MakeView(800, 400);
    Open(folder.Path());
    // What a mode's row should consist of; an attributeColumn of -1 means that the row has no such
    // column.
    struct Mode {
        UINT digit;
        int columns;        // text columns of the row
        int attributeColumn;
    };
    const Mode modes[] = {{'1', 6, 5}, {'2', 5, -1}, {'3', 3, -1}, {'4', 2, -1}, {'5', 2, -1}};
    CRect client;
    view->GetClientRect(&client);
    INT64 previousWidth = 0;
    for (const Mode& mode : modes) {
        {
            // Shift is held only inside this block, so it is up again before the checks and the
            // next round.
            HeldKeys shift({VK_SHIFT});
            Key(mode.digit);
        }
        EXPECT_EQ(view->GetDisplayMode(), static_cast<int>(mode.digit - '0'));
        EXPECT_EQ(view->GetCurrentRecord(), &view->GetModeRecord(mode.digit - '1'));
        EXPECT_EQ(view->GetColumnCount(), mode.columns) << mode.digit;
        EXPECT_EQ(view->GetAttributeColumn(), mode.attributeColumn) << mode.digit;
        INT64 width = view->GetCellWidth();
        ASSERT_GT(width, 0);
        EXPECT_NE(width, previousWidth) << mode.digit;
        previousWidth = width;
        int rows = view->GetRowsPerColumn();
        EXPECT_EQ(rows, client.Height() / view->GetLineHeight());
        // A cell wider than the window still counts as one column, so a page never holds zero
        // entries.
        EXPECT_EQ(view->GetColumnsPerPage(), std::max<INT64>(client.Width() / width, 1));
        EXPECT_EQ(view->GetEntriesPerPage(), rows * view->GetColumnsPerPage());
        // Entries fill a column, then the next one to the right.
        CRect first = view->GetCellRect(0);
        // Entry number rows is the first that no longer fits the first column, so it stands at the
        // top of the second, one cell width to the right.
        CRect next = view->GetCellRect(rows);
        EXPECT_EQ(first.left, 1);
        EXPECT_EQ(next.left, width + 1);
        EXPECT_EQ(next.top, first.top);
        EXPECT_EQ(view->GetCellRect(rows - 1).top, 1 + (rows - 1) * view->GetLineHeight());
        // Rounds up: with 20 entries to a page, 61 entries would give (61 + 19) / 20 = 4 pages,
        // the last holding one entry.
        EXPECT_EQ(view->GetPageCount(), (61 + view->GetEntriesPerPage() - 1) / view->GetEntriesPerPage());
        SaveWindowPicture(frame->m_hWnd, (std::wstring(L"listview-mode") + wchar_t(mode.digit)).c_str());
    }
    // Shift+6 does nothing; Shift+9 chooses automatically.
    {
        HeldKeys shift({VK_SHIFT});
        Key('6');
        EXPECT_EQ(view->GetDisplayMode(), 5);
        Key('9');
        EXPECT_EQ(view->GetDisplayMode(), 9);
    }
    EXPECT_NE(view->GetCurrentRecord(), nullptr);
    EXPECT_NE(view->GetCurrentRecord()->v[kModeNameKind], 1);  // automatic never takes short names
}

TEST_F(ListViewTest, MeasuredNamesShrinkToTheWindow)
{
    ListTestFolder folder(L"narrow");
    folder.AddFile(L"a rather long file name that cannot fit into the narrow window.text");
    folder.AddFile(L"short.c");
    MakeView(300, 200);
    Open(folder.Path());
    ChooseDisplayMode(2);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_LE(view->GetCellWidth(), client.Width());
    EXPECT_EQ(view->GetColumnsPerPage(), 1);
    // A span holds its left edge in x and its right edge in y. Shrinking may bring a column down
    // to nothing but must not turn it inside out.
    for (int column = 0; column < view->GetColumnCount(); ++column)
        EXPECT_LE(view->GetColumnSpan(column).x, view->GetColumnSpan(column).y) << column;
}

// The measured columns are kept between layouts only while the same entries are shown: a
// mask that hides the longest name narrows them, and one that shows as many entries with
// that name among them widens them again.
TEST_F(ListViewTest, MeasuredColumnsFollowTheShownEntries)
{
    ListTestFolder folder(L"measured");
    folder.AddFile(L"a name much longer than the others.txt");
    folder.AddFile(L"short.c");
    folder.AddFile(L"brief.h");
    MakeView(800, 300);
    Open(folder.Path());
    ChooseDisplayMode(2);
    const INT64 all = view->GetCellWidth();
    // Rebuilding with the same entries must not change the width, whether the kept columns are
    // used or measured again.
    view->OnUpdate(nullptr, kHintRebuild, nullptr);
    EXPECT_EQ(view->GetCellWidth(), all);
    auto mask = [&](LPCWSTR pattern) { doc->SetMask(pattern, FALSE, nullptr, nullptr, 0xFFFFFFFF, FALSE); };
    mask(L"*.c;*.h");
    const INT64 masked = view->GetCellWidth();
    EXPECT_LT(masked, all);
    // Shows two files, just as the mask before it did. A check that compared only the number of
    // entries would wrongly keep the narrow columns here.
    mask(L"*.c;*.txt");
    EXPECT_EQ(view->GetCellWidth(), all);
    mask(L"*.c;*.h");
    EXPECT_EQ(view->GetCellWidth(), masked);
}

// A big folder's names are measured while it is read, on the thread that makes its entries,
// in every layout the automatic mode walks: each width equals the list's own measuring in its
// window, so the first layout finds them all and lays out as it would have.
TEST_F(ListViewTest, NamesMeasuredWhileABigFolderIsReadAreTheListsOwnWidths)
{
    ListTestFolder folder(L"measured-read");
    // Covers names without an extension, with one or several dots, beginning with a dot, with a
    // very long extension, and with Japanese or wide letters, since the split between name and
    // extension differs among them.
    const wchar_t* shapes[] = {L"plain", L"report.txt", L"\u8868\u8a08\u7b97.xlsx", L"two.dots.tar.gz", L".hidden",
                               L"overlong.extension-beyond-sixteen", L"WIDE WIDE.W"};
    for (int i = 0; i < 2600; ++i) {
        // The number in front keeps the names distinct and varies their width. Multiples of 7 all
        // take the shape "plain" and are multiplied by 997, so i = 7 gives "6979 plain" and i = 8
        // gives "8 report.txt". Each thirteenth entry is a folder, 200 of the 2600.
        std::wstring name = std::to_wstring(i % 7 == 0 ? i * 997 : i) + L" " + shapes[i % 7];
        if (i % 13 == 0)
            folder.AddFolder(name);
        else
            folder.AddFile(name, 1);
    }
    MakeView(800, 300);
    LOGFONTW font{};
    font.lfHeight = -15;
    lstrcpyW(font.lfFaceName, L"MS UI Gothic");
    view->SetListFont(&font, 0);
    Open(folder.Path());
    // The automatic choice walks the names of the modes that measure them: here mode 2 with
    // extensions apart and folders whole, and mode 3 with names whole.
    BYTE* modes = nullptr;
    // The records are changed in place through the pointer handed out here; passing the same
    // pointer to SetDisplayModes afterwards makes the view take the changes over.
    const int initial = view->GetDisplayModes(&modes);
    auto* records = reinterpret_cast<DisplayModeRecord*>(modes);
    for (int n = 0; n < kDisplayModeCount; ++n)
        records[n].v[kModeNameKind] = n == 1 || n == 2 ? 2 : 0;
    records[1].v[kModeSeparateExt] = records[1].v[kModeFoldersWhole] = 1;
    records[2].v[kModeSeparateExt] = records[2].v[kModeFoldersWhole] = 0;
    view->SetDisplayModes(modes, initial);
    {
        HeldKeys shift({VK_SHIFT});
        Key('9');
    }
    ASSERT_EQ(view->GetDisplayMode(), 9);
    // Copied before the folder is read again, so the widths are compared with the font and layouts
    // that were asked for beforehand. The font key must not be 0, because 0 marks an entry as
    // unmeasured further down.
    const NameMeasuring measuring = doc->m_nameMeasuring;
    ASSERT_NE(measuring.font, 0u);
    ASSERT_EQ(measuring.layouts, NameLayoutBit(true, true) | NameLayoutBit(false, false));

    // The folder was first opened before the automatic mode was chosen, so it is read once more,
    // now with the measuring request in place. More than 2600 because ".." is counted as well.
    ASSERT_GT(doc->ReadFolder(folder.Path().c_str()), 2600);
    // Measures again in the list's own window and with its font, which gives the reference widths.
    CClientDC dc(view);
    CFont listFont;
    listFont.CreateFontIndirect(view->GetListFont());
    dc.SelectObject(&listFont);
    auto width = [&](LPCWSTR text, size_t length) { return dc.GetTextExtent(text, static_cast<int>(length)).cx; };
    int measuredByRead = 0, wrong = 0;
    std::wstring firstWrong;
    for (CFileObject* item : doc->m_allItems) {
        // An entry without this font key was not measured during the read, so its widths mean
        // nothing here.
        if (item->m_widthsFont != measuring.font)
            continue;
        ++measuredByRead;
        LPCWSTR name = item->GetDisplayName();
        // The two rounds match the two layouts asked for: extensions apart with folders whole, and
        // neither of them.
        for (bool separate : {true, false}) {
            // The result points to where the extension begins, or is null when the name stays in
            // one piece. A split name has its front part in width 1 and the rest in width 2; a
            // whole name has its width in 0.
            LPCWSTR dot = LayoutNameSplit(*item, name, separate, separate, false, measuring.maxExtensionLength);
            const bool right = dot ? item->m_textWidths[1] == width(name, dot - name) &&
                                         item->m_textWidths[2] == width(dot, wcslen(dot))
                                   : item->m_textWidths[0] == width(name, wcslen(name));
            // The counter goes up for each wrong width, but the name is kept only while the
            // counter was still 0, so the message shows the first one.
            if (!right && !wrong++)
                firstWrong = name;
        }
    }
    EXPECT_EQ(wrong, 0) << "first: " << firstWrong;
    // All but the last entries, fewer than a batch, which the layout measures.
    EXPECT_GT(measuredByRead, 1500);
    view->OnUpdate(nullptr, kHintRebuild, nullptr);
    const INT64 cell = view->GetCellWidth();
    // A layout that measures everything itself comes to the same columns.
    for (CFileObject* item : doc->m_allItems)
        item->m_widthsFont = 0;
    // Makes the view give up the columns it kept for these entries. Without it the rebuild could
    // return the old width and the comparison would prove nothing.
    doc->ShownEntriesChanged();
    view->OnUpdate(nullptr, kHintRebuild, nullptr);
    EXPECT_EQ(view->GetCellWidth(), cell);
}

TEST_F(ListViewTest, FontAndScrollBarSettingsAreStored)
{
    MakeView();
    LOGFONTW font{};
    font.lfHeight = -16;
    lstrcpyW(font.lfFaceName, L"MS UI Gothic");
    view->SetListFont(&font, 3);
    // The fallback value is the opposite of the expected one, here and in the later FontEnable
    // check, so a missing entry fails the test.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ListView", L"FontEnable", 0), 1u);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ListView", L"LineGap", 0), 3u);
    EXPECT_STREQ(view->GetListFont()->lfFaceName, L"MS UI Gothic");
    lstrcpyW(font.lfFaceName, L"fixedsys");  // the stock fixed font, in any case
    view->SetListFont(&font, 3);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ListView", L"FontEnable", 1), 0u);

    view->SetScrollBarType(1);
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
    // A type outside the known range takes both scroll bars away and is stored as -1, not as the 7
    // that was passed.
    view->SetScrollBarType(7);
    EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    EXPECT_EQ(static_cast<int>(AfxGetApp()->GetProfileInt(L"ListView", L"ScrollBarType", 0)), -1);
}

TEST_F(ListViewTest, TheTooltipShowsTheNameOfAShortenedRow)
{
    ListTestFolder folder(L"tips");
    // The notification's own buffer holds 80 characters with the final zero. So 79 characters just
    // fit, while 80 need 81 places and must come from a buffer of the view.
    std::wstring name79 = std::wstring(75, L'a') + L".txt";  // 79 characters
    std::wstring name80 = std::wstring(76, L'b') + L".txt";  // 80 characters
    folder.AddFile(name79);
    folder.AddFile(name80);
    folder.AddFile(L"c.txt");
    WriteListProfileInt(L"ListView", L"ToolTipType", 1);
    MakeView();
    Open(folder.Path());
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    auto ask = [&](LPCWSTR name, std::wstring& text) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = view->GetToolTip();
        // Tool ids are the row index plus one, so the first row has id 1.
        info.hdr.idFrom = static_cast<UINT_PTR>(IndexOf(name) + 1);
        info.hdr.code = TTN_NEEDTEXTW;
        view->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        text = info.lpszText ? info.lpszText : L"";
        // Compares the pointers, not the text: true when the view left the name in the
        // notification's own buffer.
        return info.lpszText == info.szText;
    };
    std::wstring text;
    EXPECT_TRUE(ask(name79.c_str(), text));  // fits the notification's own buffer
    EXPECT_EQ(text, name79);
    EXPECT_FALSE(ask(name80.c_str(), text));  // the view's buffer
    EXPECT_EQ(text, name80);
    ask(L"c.txt", text);  // a name that fitted has no tooltip
    EXPECT_EQ(text, L"");
}

TEST_F(ListViewTest, AStoredRecordCountsOnlyWithSixtyEightBytes)
{
    // The built-in record 3 is stored for the first mode and marked with 20 name characters, so it
    // can't be mistaken for that mode's own default. Entry names count from 1 and records from 0:
    // LineSetting-1 is record 0.
    DisplayModeRecord stored = BuiltInDisplayMode(3);
    stored.v[kModeNameChars] = 20;
    AfxGetApp()->WriteProfileBinary(L"ListView", L"LineSetting-1", reinterpret_cast<LPBYTE>(&stored), 68);
    // Holds the same valid record with one byte too many. It must be refused as a whole, so record
    // 2 stays built-in, just like record 1, which has no entry.
    BYTE longer[69] = {};
    memcpy(longer, &stored, 68);
    AfxGetApp()->WriteProfileBinary(L"ListView", L"LineSetting-3", longer, 69);
    MakeView();
    EXPECT_EQ(view->GetModeRecord(0).v[kModeNameChars], 20);
    EXPECT_EQ(view->GetModeRecord(0).v[kModeSizeColumn], 0);
    EXPECT_EQ(memcmp(&view->GetModeRecord(2), &BuiltInDisplayMode(2), 68), 0);
    EXPECT_EQ(memcmp(&view->GetModeRecord(1), &BuiltInDisplayMode(1), 68), 0);
}

TEST_F(ListViewTest, CursorKeysMoveTheCursorAndTheDocumentFollows)
{
    ListTestFolder folder(L"keys");
    for (int i = 0; i < 50; ++i)
        folder.AddFile(L"k" + std::to_wstring(100 + i) + L".txt");
    // The low window makes the 51 entries, ".." included, take more than one page, which the
    // paging keys below need.
    MakeView(640, 200);
    Open(folder.Path());
    const INT64 n = doc->m_shownItems.GetSize();
    const INT64 perPage = view->GetEntriesPerPage();
    ASSERT_LT(perPage, n);  // more than one page
    Key(VK_DOWN);
    EXPECT_EQ(view->GetCursorIndex(), 1);
    EXPECT_EQ(doc->m_cursor, 1);
    Key(VK_END);
    EXPECT_EQ(view->GetCursorIndex(), n - 1);
    // Whole-number division: with 20 entries to a page, the last index 50 would lie on page 2,
    // counted from 0.
    EXPECT_EQ(view->GetPage(), (n - 1) / perPage);
    Key(VK_PRIOR);
    EXPECT_EQ(view->GetCursorIndex(), n - 1 - perPage);
    Key(VK_HOME);  // Home alone moves nothing
    EXPECT_EQ(view->GetCursorIndex(), n - 1 - perPage);
    {
        HeldKeys ctrl({VK_CONTROL});
        Key(VK_HOME);
    }
    EXPECT_EQ(view->GetCursorIndex(), 0);
    EXPECT_EQ(view->GetPage(), 0);
    Key(VK_NEXT);
    EXPECT_EQ(view->GetCursorIndex(), perPage);
    EXPECT_EQ(view->GetPage(), 1);
    Key(VK_UP);
    EXPECT_EQ(view->GetCursorIndex(), perPage - 1);
    EXPECT_EQ(view->GetPage(), 0);
    Key(VK_RIGHT);  // page change on: one column to the right
    // A step to the right is one full column of rows, cut off at the last entry when the next
    // column is shorter.
    EXPECT_EQ(view->GetCursorIndex(), std::min(perPage - 1 + view->GetRowsPerColumn(), n - 1));

    // Space marks and moves on; Shift+Down on the last entry marks it in place.
    {
        HeldKeys ctrl({VK_CONTROL});
        Key(VK_HOME);
    }
    Key(VK_SPACE);
    // Entry 0 is normally "..", which needn't take a mark; the cursor has to move on either way.
    EXPECT_TRUE(doc->IsItemMarked(0) || doc->IsParentEntry(0));
    EXPECT_EQ(view->GetCursorIndex(), 1);
    Key(VK_END);
    {
        HeldKeys shift({VK_SHIFT});
        Key(VK_DOWN);
    }
    EXPECT_TRUE(doc->IsItemMarked(n - 1));
    EXPECT_EQ(view->GetCursorIndex(), n - 1);
}

TEST_F(ListViewTest, AssignedKeysComeBeforeTheFixedKeys)
{
    ListTestFolder folder(L"assigned");
    folder.AddFile(L"a.txt");
    folder.AddFile(L"b.txt");
    MakeView();
    Open(folder.Path());
    services.keys = std::make_unique<CKeyAssign>();
    services.keys->SetDefaults();
    // The entry sends command 40001 to the frame, which records what it receives. The binding goes
    // into table 2, the one for Ctrl, at the letter's distance from A.
    tagCommandEntry toFrame{0, kTargetFrame, 40001, L"test"};
    services.keys->SetBinding(2, 'Q' - 'A', &toFrame);  // Ctrl+Q
    {
        HeldKeys ctrl({VK_CONTROL});
        Key('Q');
    }
    EXPECT_EQ(std::count(frame->m_commands.begin(), frame->m_commands.end(), 40001u), 1);
    // With the control-letter keys on, Ctrl+X is Down before the tables see it.
    WriteListProfileInt(L"Parameter", L"DiamondCursor", 1);
    // Without the key tables, only the control-letter setting can move the cursor. The view is
    // made anew because the setting was written after the first one had been created.
    services.keys.reset();
    MakeView();
    Open(folder.Path());
    {
        HeldKeys ctrl({VK_CONTROL});
        Key('X');
    }
    EXPECT_EQ(view->GetCursorIndex(), 1);
}

TEST_F(ListViewTest, TheTypedPrefixMovesToTheNextMatch)
{
    ListTestFolder folder(L"prefix");
    folder.AddFile(L"apple.txt");
    folder.AddFile(L"avocado.txt");
    folder.AddFile(L"banana.txt");
    folder.AddFile(L"cherry.txt");
    MakeView();
    Open(folder.Path());
    view->SendMessage(WM_COMMAND, ID_GO_INITIAL_SEARCH, 0);
    ASSERT_TRUE(view->IsTypedSearchOn());
    Key('B');
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"banana.txt"));
    // Lets the typed prefix run out. Without the pause, A would extend B to "BA" and the cursor
    // would stay on banana.txt.
    Sleep(650);
    Key('A');
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"apple.txt"));
    Key('A');  // the same letter again moves on to the next entry beginning with it
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"avocado.txt"));
    Sleep(650);
    Key('Z');  // no match: the cursor stays
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"avocado.txt"));
}

TEST_F(ListViewTest, EnterEntersAFolderAndBackspaceReturnsToIt)
{
    ListTestFolder folder(L"enter");
    folder.AddFile(L"a.txt");
    folder.AddFolder(L"Inner");
    folder.AddFolder(L"Other");
    (void)folder.AddFile(L"Inner\\x.txt");
    MakeView();
    Open(folder.Path());
    INT64 inner = IndexOf(L"Inner");
    ASSERT_GT(inner, 0);
    // Puts the cursor on the folder directly, so the test doesn't depend on the order in which the
    // entries are sorted.
    view->SetCursor(inner, TRUE, FALSE);
    Key(VK_RETURN);
    EXPECT_EQ(FolderOfDocument(), folder / L"Inner");
    EXPECT_EQ(view->GetCursorIndex(), 0);

    Key(VK_BACK);
    PumpMessages(50);
    EXPECT_EQ(FolderOfDocument(), folder.Path());
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"Inner"));

    // Enter on ".." goes up the same way.
    view->SetCursor(IndexOf(L"Other"), TRUE, FALSE);
    Key(VK_RETURN);
    ASSERT_EQ(FolderOfDocument(), folder / L"Other");
    ASSERT_TRUE(doc->IsParentEntry(view->GetCursorIndex()));
    Key(VK_RETURN);
    PumpMessages(50);
    EXPECT_EQ(FolderOfDocument(), folder.Path());
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"Other"));

    // Shift+Enter on a folder does not enter it.
    view->SetCursor(IndexOf(L"Inner"), TRUE, FALSE);
    {
        HeldKeys shift({VK_SHIFT});
        Key(VK_RETURN);
    }
    EXPECT_EQ(FolderOfDocument(), folder.Path());
}

TEST_F(ListViewTest, AShortcutToAFolderOpensItsTarget)
{
    ListTestFolder folder(L"link");
    // The link's target is an absolute path, so the document must end up in that folder itself and
    // not at the path of the .lnk file.
    std::wstring target = folder.AddFolder(L"Target");
    folder.AddFile(L"Target\\inside.txt");
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    ASSERT_TRUE(CreateShellLink(target.c_str(), (folder / L"to target.lnk").c_str(), nullptr, nullptr, 0, 0, link));
    MakeView();
    Open(folder.Path());
    view->SetCursor(IndexOf(L"to target.lnk"), TRUE, FALSE);
    Key(VK_RETURN);
    EXPECT_EQ(FolderOfDocument(), target);
    EXPECT_EQ(view->GetCursorIndex(), 0);
}

TEST_F(ListViewTest, ProgramsGoToTheRunDialogButBatchFilesDoNot)
{
    ListTestFolder folder(L"programs");
    folder.AddFile(L"tool.exe");
    folder.AddFile(L"script.Js");
    folder.AddFile(L"job.BAT");
    MakeView();
    Open(folder.Path());
    // The mixed letter case also checks that extensions are compared without regard to it.
    for (LPCWSTR name : {L"tool.exe", L"script.Js", L"job.BAT"}) {
        frame->m_commands.clear();
        view->SetCursor(IndexOf(name), TRUE, FALSE);
        // Sent straight to the view and followed by a manual look into the queue. The posted
        // command is taken out there and never dispatched, so no run dialog opens and blocks the
        // test.
        view->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
        // The run-program dialog's command is posted to the view itself.
        MSG msg;
        bool posted = false;
        while (PeekMessageW(&msg, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            posted = posted || msg.wParam == ID_TOOL_RUN_PROGRAM;
        EXPECT_EQ(posted, lstrcmpW(name, L"job.BAT") != 0) << name;
    }
}

TEST_F(ListViewTest, WithoutTheViewerLibraryATextFileOpensTheExternalViewerAsOneArgument)
{
    std::wstring tool = TestProgramFolder() + L"listview_testtool.exe";
    std::wstring log = tool + L".log";
    // A log left by an earlier run would otherwise be read as the result of this one.
    DeleteFileW(log.c_str());
    services.tools[kToolTextViewer] = {tool, L"/view"};
    ListTestFolder folder(L"external");
    std::wstring file = folder.AddFile(L"notes & more.txt");
    MakeView();
    ASSERT_EQ(view->GetViewerLibrary(), nullptr);
    Open(folder.Path());
    view->SetCursor(IndexOf(L"notes & more.txt"), TRUE, FALSE);
    Key(VK_RETURN);
    std::wstring recorded = ReadToolLog(log);
    DeleteFileW(log.c_str());
    ASSERT_FALSE(recorded.empty());
    // The tool logs its command line up to the first line break and its working folder after it.
    std::wstring commandLine = recorded.substr(0, recorded.find(L'\n'));
    std::wstring workingFolder = recorded.substr(recorded.find(L'\n') + 1);
    // The blanks and the & must stay inside one pair of quotes, so that the viewer receives the
    // path as a single argument.
    EXPECT_NE(commandLine.find(L"/view \"" + file + L"\""), std::wstring::npos) << commandLine;
    EXPECT_EQ(lstrcmpiW(workingFolder.c_str(), folder.Path().c_str()), 0) << workingFolder;
}

// In a folder past MAX_PATH on a volume without short names the system starts no program:
// the external viewer still starts, in the nearest folder above that it takes.
TEST_F(ListViewTest, FromADeepFolderWithoutShortNamesTheExternalViewerStartsInTheNearestFolderAbove)
{
    std::wstring tool = TestProgramFolder() + L"listview_testtool.exe";
    std::wstring log = tool + L".log";
    DeleteFileW(log.c_str());
    services.tools[kToolTextViewer] = {tool, L"/view"};
    ListTestFolder folder(L"deep-external");
    std::wstring relative;
    // Five levels of 60 letters, a to e, joined by four backslashes: 304 characters even before
    // the test folder's own path, which is well past MAX_PATH.
    for (wchar_t level = L'a'; level < L'f'; ++level)
        relative += (relative.empty() ? L"" : L"\\") + std::wstring(60, level);
    const std::wstring deep = folder.MakeFolders(relative);
    ASSERT_GT(deep.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_TRUE(ktest::WriteBytes(deep + L"\\notes.txt", "x"));
    MakeView();
    // Set for the whole process. It has to last until the viewer has started, and it is cleared
    // before the first ASSERT that could leave the test.
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    {
        // Answers Yes to a question that opening the deep folder may raise, so that no message box
        // waits for a user.
        CMessageBoxAnswers answers({IDYES});
        Open(deep);
    }
    view->SetCursor(IndexOf(L"notes.txt"), TRUE, FALSE);
    Key(VK_RETURN);
    std::wstring recorded = ReadToolLog(log);
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
    DeleteFileW(log.c_str());
    ASSERT_FALSE(recorded.empty()) << "the viewer did not start";
    std::wstring commandLine = recorded.substr(0, recorded.find(L'\n'));
    std::wstring workingFolder = recorded.substr(recorded.find(L'\n') + 1);
    EXPECT_NE(commandLine.find(L"/view \"" + deep + L"\\notes.txt\""), std::wstring::npos) << ktest::Narrow(commandLine);
    // Together these three checks pin down the folder: short enough for the system, deeper than
    // the test folder, and a leading part of the deep path.
    EXPECT_LT(workingFolder.size(), static_cast<size_t>(MAX_PATH - 1));
    EXPECT_GT(workingFolder.size(), folder.Path().size()) << ktest::Narrow(workingFolder);
    EXPECT_EQ(_wcsnicmp(deep.c_str(), workingFolder.c_str(), workingFolder.size()), 0) << ktest::Narrow(workingFolder);
}

// A batch file as the external viewer: a name with % goes to it from a batch file of its own,
// the % doubled there, since the command processor expands it even inside quotes.
TEST_F(ListViewTest, ABatchExternalViewerGetsAPercentNameFromABatchFileWithItDoubled)
{
    // Takes the place of the real launcher and starts nothing. It notes the program and reads the
    // batch file during the call, while the file is sure to exist.
    struct Recorder : IMacroLauncher {
        bool Start(HWND, LPCWSTR, LPCWSTR file, LPCWSTR parameters, LPCWSTR, HANDLE* process) override
        {
            files.push_back(file);
            int count = 0;
            // CommandLineToArgvW treats the first word as the program name and parses it by other
            // rules, so a dummy "x" goes in front. The last argument is then the path of the batch
            // file.
            if (LPWSTR* args = CommandLineToArgvW((L"x " + std::wstring(parameters ? parameters : L"")).c_str(), &count)) {
                batch = args[count - 1];
                LocalFree(args);
            }
            bytes = ktest::ReadBytes(batch);
            if (process)
                *process = nullptr;
            return true;
        }
        std::vector<std::wstring> files;
        std::wstring batch;
        std::string bytes;
    } recorder;
    // The batch files go to the data folder.
    struct DataFiles : IDataFilePaths {
        CString GetDataFilePath(LPCWSTR extension) override { return (folder + L"\\Kelto2kW" + extension).c_str(); }
        std::wstring folder;
    } data;
    ListTestFolder dataFolder(L"external-percent-data");
    data.folder = dataFolder.Path();
    IDataFilePaths* previousData = SetDataFilePaths(&data);
    IMacroLauncher* previous = SetMacroLauncher(&recorder);
    services.tools[kToolTextViewer] = {L"C:\\t\\show.bat", L"/v"};
    ListTestFolder folder(L"external-percent");
    std::wstring file = folder.AddFile(L"%CD%.txt");
    MakeView();
    Open(folder.Path());
    view->SetCursor(IndexOf(L"%CD%.txt"), TRUE, FALSE);
    Key(VK_RETURN);
    // Both replacements are local objects, so the former ones go back before an ASSERT can leave
    // the test and end their lifetime.
    SetMacroLauncher(previous);
    SetDataFilePaths(previousData);
    ASSERT_EQ(recorder.files.size(), 1u);
    // The name %CD%.txt must appear as %%CD%%.txt. When the batch file runs, each %% is read as
    // one %, and the viewer receives the real name.
    EXPECT_EQ(recorder.bytes, "\"C:\\t\\show.bat\" /v \"" + ktest::Narrow(folder.Path()) + "\\%%CD%%.txt\"\r\n");
    DeleteFileW(recorder.batch.c_str());
}

// Gives the view a viewer library by copying a test DLL next to the test program under the name
// the view looks for. InstallLibrary must run before MakeView, because the library is loaded when
// the view is created.
class ViewerLibraryTest : public ListViewTest {
protected:
    void InstallLibrary(LPCWSTR source)
    {
        library = TestProgramFolder() + kViewerLibraryName;
        ASSERT_TRUE(CopyFileW((TestProgramFolder() + source).c_str(), library.c_str(), FALSE));
    }
    void TearDown() override
    {
        // The base class goes first, since Windows doesn't delete the file of a library that is
        // still loaded.
        ListViewTest::TearDown();
        if (!library.empty())
            DeleteFileW(library.c_str());
    }
    // F has to match the exported function's real signature and calling convention, which the cast
    // can't check. The library must be loaded and have the export, as the result is called
    // directly.
    template <class F>
    F Export(LPCSTR name)
    {
        return reinterpret_cast<F>(GetProcAddress(view->GetViewerLibrary(), name));
    }
    std::wstring Log() { return Export<LPCWSTR(WINAPI*)()>("TestViewerLog")(); }
    std::wstring library;
};

TEST_F(ViewerLibraryTest, ALibraryWithoutItsVersionExportIsRefused)
{
    InstallLibrary(L"listview_testviewer_noversion.dll");
    // Set up before the view is made, because the refusal is reported while the view is being
    // created.
    CMessageBoxAnswers answers({IDOK});
    MakeView();
    EXPECT_EQ(view->GetViewerLibrary(), nullptr);
    EXPECT_EQ(answers.GetCount(), 1u);
}

TEST_F(ViewerLibraryTest, TextAndPicturesOpenInTheLibraryAndItsWindowsWalkTheList)
{
    InstallLibrary(L"listview_testviewer.dll");
    services.tools[kToolTextEditor] = {L"C:\\editor\\ed.exe", L"-n"};
    ListTestFolder folder(L"viewer");
    std::wstring first = folder.AddFile(L"a.txt");
    folder.AddFile(L"b.bmp", 0);  // empty: skipped by the walk
    folder.AddFolder(L"c");
    std::wstring picture = folder.AddFile(L"d.png");
    std::wstring text = folder.AddFile(L"e.txt");
    MakeView();
    ASSERT_NE(view->GetViewerLibrary(), nullptr);
    Open(folder.Path());

    view->SetCursor(IndexOf(L"a.txt"), TRUE, FALSE);
    Key(VK_RETURN);
    std::wstring log = Log();
    // The order matters: the callback and the editor name must reach the library before the file
    // is opened.
    EXPECT_NE(log.find(L"SetPavixCallBack\nSetEditorName C:\\editor\\ed.exe|-n\nOpenPavix " + first + L"\n"),
              std::wstring::npos)
        << log;

    // The text viewer asks for the next file: folders and empty files are skipped.
    auto ask = Export<int(WINAPI*)(int, int, int, wchar_t*)>("TestViewerAsk");
    wchar_t path[260];
    lstrcpyW(path, first.c_str());
    // Going down from a.txt passes the empty b.bmp and the folder c and lands on d.png. The list's
    // cursor and the document's follow.
    EXPECT_EQ(ask(0, VK_DOWN, -1, path), 1);
    EXPECT_EQ(std::wstring(path), picture);
    EXPECT_EQ(view->GetCursorIndex(), IndexOf(L"d.png"));
    EXPECT_EQ(doc->m_cursor, IndexOf(L"d.png"));
    // Space marks the shown file and moves on.
    EXPECT_EQ(ask(0, VK_SPACE, -1, path), 1);
    EXPECT_TRUE(doc->IsItemMarked(IndexOf(L"d.png")));
    EXPECT_EQ(std::wstring(path), text);
    EXPECT_EQ(ask(0, VK_DOWN, -1, path), 0);  // nothing after the last file
    // A key that the walk doesn't know gives 0 and also empties the path.
    EXPECT_EQ(ask(0, 'Q', -1, path), 0);
    EXPECT_EQ(path[0], L'\0');

    // A picture opens in the picture viewer, which walks pictures only.
    view->SetCursor(IndexOf(L"d.png"), TRUE, FALSE);
    Key(VK_RETURN);
    log = Log();
    EXPECT_NE(log.find(L"SetGViewCallBack\nSetDirCallBack\nOpenGView " + picture), std::wstring::npos) << log;
    lstrcpyW(path, picture.c_str());
    EXPECT_EQ(ask(1, VK_DOWN, 0, path), 0);  // e.txt is no picture
    EXPECT_EQ(ask(1, VK_UP, 0, path), 0);    // b.bmp is empty, a.txt no picture
    wchar_t current[260] = {};
    auto folderOf = Export<int(WINAPI*)(wchar_t*, int)>("TestViewerFolder");
    // The folder comes back with a final backslash, ready for a file name to be added.
    EXPECT_GT(folderOf(current, 260), 0);
    EXPECT_EQ(std::wstring(current), folder.Path() + L"\\");
}

TEST_F(ListViewTest, TheRunListRunsTheOneMatchAndOffersSeveral)
{
    ListTestFolder folder(L"runlist");
    services.runList = folder / L"Kelto.RUN";
    {
        std::ofstream out(services.runList.c_str(), std::ios::binary);
        // Each usable line holds extensions separated by semicolons, a comma and a command. Lines
        // without a comma are passed over, and ? stands for one character, so dat matches both
        // "da?" and "dat".
        out << "txt;log,\xe3\x83\xa1\xe3\x83\xa2 $F\n"  // a command text in UTF-8
               "a line without a comma\n"
               "\n"
               "da?,first\n"
               "dat,second\n";
    }
    MakeView();
    // The leading dot and the letter case don't matter: .TXT finds the entry txt. A single match
    // runs without a question.
    EXPECT_TRUE(view->RunByRunList(L".TXT"));
    ASSERT_EQ(services.macros.size(), 1u);
    EXPECT_EQ(services.macros[0], L"\u30e1\u30e2 $F");

    // Two matches: the choice is offered in file order; cancelling runs nothing.
    services.macros.clear();
    // TRUE means that the list had a match, even when the choice was then cancelled and nothing
    // ran.
    EXPECT_TRUE(view->RunByRunList(L".dat"));
    EXPECT_EQ(services.offered, (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_TRUE(services.macros.empty());
    // The choice counts from 0, so 1 picks the second command offered.
    services.chosen = 1;
    EXPECT_TRUE(view->RunByRunList(L"dat"));
    EXPECT_EQ(services.macros, std::vector<std::wstring>{L"second"});

    EXPECT_FALSE(view->RunByRunList(L".zip"));
    EXPECT_FALSE(view->RunByRunList(nullptr));
    services.runList = folder / L"missing.RUN";
    EXPECT_FALSE(view->RunByRunList(L".txt"));
}

TEST_F(ListViewTest, AnUpdateWithAnIndexPutsTheCursorThere)
{
    ListTestFolder folder(L"hint");
    for (int i = 0; i < 8; ++i)
        folder.AddFile(L"h" + std::to_wstring(i) + L".txt");
    MakeView();
    Open(folder.Path());
    // The index travels as a number inside the hint's object pointer; no object exists at that
    // address, so it must not be followed.
    doc->UpdateAllViews(nullptr, kHintRebuild, reinterpret_cast<CObject*>(static_cast<INT_PTR>(5)));
    EXPECT_EQ(view->GetCursorIndex(), 5);
    // Hints the list does not take leave it alone.
    doc->UpdateAllViews(nullptr, kHintRefreshTree, nullptr);
    EXPECT_EQ(view->GetCursorIndex(), 5);
}

TEST_F(ViewerLibraryTest, TheBackgroundPictureIsTiledBehindTheRows)
{
    InstallLibrary(L"listview_testviewer.dll");
    ListTestFolder folder(L"background");
    std::wstring picture = folder.AddFile(L"back.bmp");
    // The view loads its background while it is being created, so these entries are written first.
    AfxGetApp()->WriteProfileInt(L"ListView\\BackImage", L"Enable", 1);
    AfxGetApp()->WriteProfileString(L"ListView\\BackImage", L"PathName", picture.c_str());
    AfxGetApp()->WriteProfileInt(L"ListView\\BackImage", L"Brightness", 40);
    MakeView();
    ASSERT_TRUE(view->IsBackImageOn());
    EXPECT_NE(Log().find(L"ExtractPicture2 " + picture + L" 40\n"), std::wstring::npos) << Log();
    Open(folder.Path());
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect client;
    view->GetClientRect(&client);
    {
        CClientDC dc(view);
        // A point three pixels in from the lower right corner, which the few rows don't reach. Red
        // can come only from the background picture.
        EXPECT_EQ(dc.GetPixel(client.right - 3, client.bottom - 3), RGB(255, 0, 0));  // below and right of the rows
    }
    view->SetBackImage(FALSE, nullptr, 0);
    EXPECT_FALSE(view->IsBackImageOn());
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ListView\\BackImage", L"Enable", 1), 0u);
    // Without a new drawing the window would still show the old pixels, and the white checked
    // below would not appear.
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CClientDC dc(view);
    EXPECT_EQ(dc.GetPixel(client.right - 3, client.bottom - 3), RGB(255, 255, 255));
}

TEST_F(ListViewTest, JapaneseNamesInEveryDisplayMode)
{
    ListTestFolder folder(L"japanese");
    // Mixes full-width and half-width characters as well as long and short names, so that the
    // columns are measured with letters of very different widths.
    const wchar_t* names[] = {L"日本語のファイル.txt", L"写真_2008年夏.jpg", L"議事録（最終版）.doc",
                              L"ｶﾀｶﾅﾌｧｲﾙ.dat",       L"設定.ini",          L"とても長い名前のテキスト文書です.txt"};
    for (const wchar_t* name : names)
        folder.AddFile(name, 1234);
    folder.AddFolder(L"資料フォルダ");
    MakeView(720, 240);
    Open(folder.Path());
    // Six files, a folder and ".." make 8 entries, so i runs over 0, 2, 4 and 6 and marks entries
    // 1, 3, 5 and 7.
    for (INT64 i = 0; i < doc->m_shownItems.GetSize(); i += 2)
        doc->SetItemMark(static_cast<INT_PTR>(i + 1), TRUE);
    for (UINT digit = '1'; digit <= '5'; ++digit) {
        {
            HeldKeys shift({VK_SHIFT});
            Key(digit);
        }
        Key(VK_DOWN);
        // The saved pictures are for looking at by eye; the code itself checks only that the mode
        // was taken.
        SaveWindowPicture(frame->m_hWnd, (std::wstring(L"listview-japanese-mode") + wchar_t(digit)).c_str());
        EXPECT_EQ(view->GetDisplayMode(), static_cast<int>(digit - '0'));
    }
}

}  // namespace
