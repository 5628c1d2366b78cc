// The text viewer window as the library opens it: loading on its thread and on the UI
// thread, the layout, the geometry, the ends of a viewer with a loader running, and the
// archive listings through recording stand-ins of the archiver libraries.
#include "DisplayAreas.h"
#include "HostCallbacks.h"
#include "LhaReader.h"
#include "LhaTestSupport.h"
#include "OutView.h"
#include "PagePavix.h"
#include "PavixApp.h"
#include "PavixExports.h"
#include "TextFileReader.h"
#include "ViewerLists.h"
#include "Processes.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace viewertest;

namespace {

// Registry root of the test program. SetUp and TearDown both delete the whole tree, so a test sees
// default settings unless it writes values itself before opening a viewer.
const std::wstring kProfile = L"Software\\Vendrel\\Pavix64TextTests";
const std::wstring kParameter = kProfile + L"\\Parameter";
// This key lies outside kProfile, so the fixture's clean-up does not reach it. A test that writes
// here has to remove its values itself.
const std::wstring kHostBackImage = L"Software\\Vendrel\\Keltox64\\ListView\\BackImage";

// The loader stops at the first piece that starts at or after holdAt until released.
struct HeldLoader {
    // The seam is a plain function pointer without a context argument, so its state has to be
    // static. It follows that one HeldLoader at a time may live: a second one would overwrite the
    // events of the first.
    static inline HANDLE reached = nullptr, release = nullptr;
    static inline DWORD holdAt = 0;
    static void Seam(DWORD loaded)
    {
        // With holdAt 196608 a call with loaded 131072 returns at once, while one with 196608
        // signals and waits. The wait on release is bounded to 30 seconds, so a test that fails to
        // release still comes to an end.
        if (loaded < holdAt || !release)
            return;
        ::SetEvent(reached);
        ::WaitForSingleObject(release, 30000);
    }
    // The threshold and both events are in place before the seam is installed, because a loader on
    // its own thread may call it from that moment on.
    explicit HeldLoader(DWORD at)
    {
        holdAt = at;
        // Both events are manual-reset and start unset. Once release is set it stays set, so the
        // pieces after the held one run through Seam without stopping again.
        reached = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetLoaderSeam(&Seam);
    }
    // The order matters: release is set first so that a waiting loader goes on, then the seam is
    // taken out, and the handles are closed last. The destructor does not itself wait for the
    // loader's end, so the load should be over when it runs.
    ~HeldLoader()
    {
        ::SetEvent(release);
        SetLoaderSeam(nullptr);
        ::CloseHandle(reached);
        ::CloseHandle(release);
        // Null again, so that the check of release in Seam returns early when no holder is alive.
        release = reached = nullptr;
    }
    // The loader waits at the seam (bounded).
    bool Reached() const { return ::WaitForSingleObject(reached, 20000) == WAIT_OBJECT_0; }
    void Release() const { ::SetEvent(release); }
};

// Lets the held loader go on from the viewer's own loop once the viewer asked it to stop.
void ReleaseOnceCancelled(COutView* view, const HeldLoader& held, int tries = 2000)
{
    // The view is polled every 10 ms for up to 2000 tries, about 20 seconds, which is less than
    // the 30 seconds the loader waits by itself. Running out of tries is reported as a failure,
    // yet the loader is still released so that the open can return.
    if (view->m_bCancelLoad || tries == 0) {
        EXPECT_GT(tries, 0) << "the viewer never asked its loader to stop";
        held.Release();
        return;
    }
    // The view and the number of tries are copied into the next step, but held is kept by
    // reference. The HeldLoader must therefore outlive the whole chain of timers.
    ktest::Later([=, &held] { ReleaseOnceCancelled(view, held, tries - 1); }, 10);
}

struct TextViewer : ::testing::Test {
    // The registry tree is removed before InitInstance, so the application starts from its
    // defaults and not from values an earlier, broken-off run left behind.
    void SetUp() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kProfile.c_str());
        app = std::make_unique<CPavixApp>(L"Pavix64TextTests");
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override
    {
        // An ASSERT that fails returns from the test before its own DestroyWindow, so viewers may
        // still be open here. They go before ExitInstance and before the application object is
        // deleted.
        DestroyListedWindows(TextViewerWindows());
        app->ExitInstance();
        app.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kProfile.c_str());
    }
    // Writes below the "Parameter" key. The tests call it before Open, since the viewer is
    // expected to take these settings over when it opens.
    void Set(LPCWSTR name, DWORD value) { WriteRegistryNumber(kParameter, name, value); }
    // Opens a viewer as OpenPavix does; the viewer, or null when the open gave 0.
    COutView* Open(const std::wstring& path, INT_PTR* result = nullptr)
    {
        // The tests do not delete the view: they end it through DestroyWindow. After an open that
        // gave 0 this pointer is not used again, and the returned pointer comes from the window
        // handle instead.
        auto* view = new COutView;
        INT_PTR handle = view->Open(nullptr, path.c_str());
        if (result)
            *result = handle;
        // FromHandlePermanent looks in MFC's permanent map and gives null for a window that has no
        // C++ object attached, where FromHandle would make a temporary object that is no COutView.
        return handle ? static_cast<COutView*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(handle))) : nullptr;
    }
    std::unique_ptr<CPavixApp> app;
    // The folder has a Japanese name, so the paths made from it hold characters outside ASCII.
    TempFolder folder{L"テキスト表示"};
};

// The result has count times the length of line bytes, which lets a test choose an exact file
// size: 49152 lines of 64 bytes make 3 MB.
std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// The display lines of a text in a viewer without a window: start offset, length, column.
struct Laid {
    // These three vectors hold at most the first 40 display lines, whereas lines is the full
    // count. A test of millions of lines can look at the count without copying the arrays.
    std::vector<int> starts, lengths, columns;
    LONGLONG lines = 0;
    DWORD widest = 0;
    int wrapped = 0, control = 0;
};

Laid Layout(const std::string& text, int columns, int tab = 4, int codeSet = 0)
{
    COutView view;
    // Zero-filled with four bytes to spare, so zeros follow the text and an empty text still has a
    // buffer that is not null.
    auto* buffer = static_cast<BYTE*>(calloc(text.size() + 4, 1));
    memcpy(buffer, text.data(), text.size());
    BYTE* kept = buffer;
    view.m_pText = nullptr;
    view.m_nColumns = columns;
    view.m_nTabColumn = tab;
    view.m_nCodeSet = codeSet;
    view.m_nLinesPerPage = 20;
    view.m_pText = buffer;
    view.m_nTextSize = static_cast<DWORD>(text.size());
    // The loaded size equals the text size, so the layout sees a finished load and has no loader
    // to wait for.
    view.m_nLoaded = static_cast<DWORD>(text.size());
    EXPECT_EQ(view.LayoutText(), 1);
    Laid laid;
    laid.lines = view.m_nTextLines;
    for (LONGLONG i = 0; i < view.m_nTextLines && i < 40; ++i) {
        // Line starts are pointers into the buffer. They are turned into offsets here, while the
        // buffer still exists, so that a result can be compared after it is freed.
        laid.starts.push_back(static_cast<int>(static_cast<BYTE*>(view.m_arLineStart[i]) - kept));
        laid.lengths.push_back(view.m_arLineLength[i]);
        laid.columns.push_back(view.m_arLineColumn[i]);
    }
    laid.widest = view.m_nWidestLine;
    laid.wrapped = view.m_bWrapped;
    laid.control = view.m_bHasControlCodes;
    // The buffer belongs to this function, not to the view. The pointer is taken out before the
    // free, so the view does not hold a dead pointer when it is destroyed at the return.
    view.m_pText = nullptr;
    free(kept);
    return laid;
}

TEST(TextFileReaderOnWine, PinsTheStatisticalUnicodeTestAndReadsTheFixtures)
{
    TempFolder folder(L"読み手");
    // The mark is given with its length, 2, and the text is appended as its raw UTF-16 bytes, two
    // for each wchar_t on Windows.
    auto utf16 = [](const std::wstring& text) {
        return std::string("\xFF\xFE", 2) + std::string(reinterpret_cast<const char*>(text.c_str()), text.size() * 2);
    };
    // Code page 932 needs at most two bytes for a UTF-16 unit, so twice the length is enough room.
    // The string is then cut to the count the conversion returned.
    auto sjisOf = [](const std::wstring& text) {
        std::string out(text.size() * 2, '\0');
        out.resize(::WideCharToMultiByte(932, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr));
        return out;
    };
    const std::wstring japanese = L"日本語のテキストです。\r\n二行目もあります。\r\n";
    const std::wstring english = L"A text in UTF-16 with a mark.\r\nSecond line.\r\n";
    // Wine's statistical test takes UTF-16 for what it is only when it holds mostly ASCII;
    // a Japanese UTF-16 text reads as bytes (verdict -1: not looked at).
    struct Case {
        const char* name;
        std::string bytes;
        bool unicode;
        // The code set number the reader should report. With -1 the case checks the system's test
        // and that the file opens and reads to an end, but neither the detected number nor the
        // text.
        int verdict;
        std::string text;
    } cases[] = {
        {"UTF-16LE English with its mark", utf16(english), true, 5, sjisOf(english)},
        {"UTF-16LE Japanese with its mark", utf16(japanese), false, -1, ""},
        {"Shift-JIS", sjisOf(japanese), false, 0, sjisOf(japanese)},
        {"ASCII", "plain text\r\nsecond line\r\n", false, 4, "plain text\r\nsecond line\r\n"},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const BYTE*>(c.bytes.data());
        bool mark = c.bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
        // On input the mask selects the tests to run, so the answer rests on the statistics alone
        // and not on the byte order mark or other signs.
        INT tests = IS_TEXT_UNICODE_STATISTICS;
        // At most the first 256 bytes of the file count, and a mark is taken off from both the
        // start and the length. The English fixture is 92 bytes long, so 90 bytes are tested,
        // starting at offset 2.
        int size = static_cast<int>(std::min<size_t>(c.bytes.size(), 256)) - (mark ? 2 : 0);
        EXPECT_EQ(::IsTextUnicode(bytes + (mark ? 2 : 0), size, &tests) != FALSE, c.unicode) << c.name;

        const std::wstring path = folder / L"fixture.txt";
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        CTextFileReader reader;
        reader.SetCodeSet(3);
        ASSERT_TRUE(reader.Open(path.c_str(), 0)) << c.name;
        std::string text(c.bytes.size() + 2048, '\0');
        int total = 0;
        // Each piece is written behind the ones before it, with one byte of room held back. A
        // negative result ends the loop; a result of 0 does not, it just adds nothing.
        for (int n; (n = reader.ReadPiece(reinterpret_cast<LPBYTE>(text.data()) + total,
                                          static_cast<int>(text.size()) - total - 1)) >= 0;)
            total += n;
        reader.Close();
        text.resize(total);
        if (c.verdict >= 0) {
            // The verdict is asked for after Close, so it has to survive the closing of the file.
            EXPECT_EQ(reader.GetDetectedCodeSet(), c.verdict) << c.name;
            EXPECT_EQ(text, c.text) << c.name;
        }
    }
}

TEST_F(TextViewer, OpensAnEmptyFileAndCapsALoadAtMaxReadSize)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"空.txt", ""));
    INT_PTR handle = 0;
    COutView* empty = Open(folder / L"空.txt", &handle);
    // An empty file is not a failed open: the viewer gets a window with the usual title, a text
    // size of 0 and no lines.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_nTextSize.load(), 0u);
    EXPECT_EQ(empty->m_nTextLines, 0);
    EXPECT_EQ(ktest::WindowText(reinterpret_cast<HWND>(handle)), L"Pavix2008 - 空.txt");
    empty->DestroyWindow();

    // The bytes as they are (Shift-JIS chosen): the cap is the whole megabyte.
    Set(L"CodePageSet", 0);
    // The unit is a megabyte: 1 stands for 1048576 bytes, a third of the 3 MB file written next.
    Set(L"MaxReadSize", 1);
    std::string big = Lines(3 * 1024 * 1024 / 64, std::string(62, 'x') + "\r\n");
    ASSERT_TRUE(WriteFileBytes(folder / L"big.txt", big));
    // Loading on a thread of its own and on the UI thread must give the same cap. Lines of 64
    // bytes put the cut at a line end, so 1048576 / 64 = 16384 whole lines are expected and no
    // partial one.
    for (DWORD threaded : {1u, 0u}) {
        Set(L"Multi-thread Load", threaded);
        COutView* view = Open(folder / L"big.txt");
        ASSERT_NE(view, nullptr) << threaded;
        EXPECT_EQ(view->m_nTextSize.load(), 1048576u) << threaded;
        EXPECT_EQ(view->m_nTextLines, 1048576 / 64) << threaded;
        view->DestroyWindow();
    }
}

TEST_F(TextViewer, DecodedTextsEndAtTheirLastByteWithoutAZero)
{
    // The file is longer than its decoded text: the layout must stop at the decoded end.
    struct Case {
        const char* name;
        DWORD codeSet;
        // The UTF-8 file has 10 bytes and its decoded text 8; the JIS file has 18 bytes and its
        // text 6, because the escape sequences vanish. A layout that ran on to the file's size
        // would show bytes behind the text.
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8", 6, "\xE6\x97\xA5\xE6\x9C\xAC\r\nab", "\x93\xFA\x96\x7B\r\nab"},
        {"JIS", 1, "\x1B$B0!\x1B(B\r\n\x1B$B0!\x1B(B", "\x88\x9F\r\n\x88\x9F"},
    };
    for (const Case& c : cases) {
        Set(L"CodePageSet", c.codeSet);
        ASSERT_TRUE(WriteFileBytes(folder / L"short.txt", c.bytes));
        COutView* view = Open(folder / L"short.txt");
        ASSERT_NE(view, nullptr) << c.name;
        ASSERT_EQ(view->m_nTextLines, 2) << c.name;
        std::string shown;
        // The length of a display line includes its line end, so joining the lines gives back the
        // whole decoded text, CR LF included.
        for (int i = 0; i < 2; ++i)
            shown.append(static_cast<const char*>(view->m_arLineStart[i]), view->m_arLineLength[i]);
        EXPECT_EQ(shown, c.text) << c.name;
        view->DestroyWindow();
    }
}

TEST_F(TextViewer, ASynchronousAutomaticLoadWithMixedEvidenceLoadsAgainInTheWinningCodeSet)
{
    // Three EUC lines and one Shift-JIS line: EUC wins, and the whole file is read as EUC.
    std::string text = Lines(3, "\xC6\xFC\xCB\xDC\r\n") + "\x93\xFA\x96\x7B\r\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"mixed.txt", text));
    CTextFileReader euc;
    // The expected text comes from the reader itself with EUC fixed from the start. The viewer,
    // which has to find EUC out, must arrive at the same bytes.
    euc.SetCodeSet(2);
    ASSERT_TRUE(euc.Open((folder / L"mixed.txt").c_str(), 1));
    std::string expected(text.size() + 2048, '\0');
    int n = 0, room = static_cast<int>(expected.size()) - 1;
    // The loop ends on a negative result or when the room is used up, whichever comes first.
    for (int more; n < room && (more = euc.ReadPiece(reinterpret_cast<LPBYTE>(expected.data()) + n, room - n)) >= 0;)
        n += more;
    euc.Close();
    expected.resize(n);
    ASSERT_NE(expected.substr(15), "\x93\xFA\x96\x7B\r\n");

    Set(L"Multi-thread Load", 0);
    Set(L"CodePageSet", 3);
    COutView* view = Open(folder / L"mixed.txt");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_nDetectedCodeSet, 2);
    // The user's choice stays on automatic (3) although the detection settled on EUC (2). The two
    // are separate fields, so the next file is detected afresh.
    EXPECT_EQ(view->m_nCodeSet, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->m_pText.load()), view->m_nTextSize.load()), expected);
    view->DestroyWindow();
}

TEST_F(TextViewer, EscBeforeTheFirstTextClosesTheViewerAndGivesZero)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"held.txt", "text\r\n"));
    // A threshold of 0 stops the loader at its first piece, so the viewer has no text at all when
    // the Esc arrives.
    HeldLoader held(0);
    // The loader goes on once the viewer has taken the Esc.
    ktest::WhenShown escape(ktest::OfThisThread(L"Pavix2008 - held.txt"), [&](HWND window) {
        EXPECT_TRUE(held.Reached());
        ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
        auto* view = static_cast<COutView*>(CWnd::FromHandlePermanent(window));
        ReleaseOnceCancelled(view, held);
    });
    // Preset to a value that is neither 0 nor a valid result, so the 0 checked below must have
    // come from Open.
    INT_PTR handle = -1;
    EXPECT_EQ(Open(folder / L"held.txt", &handle), nullptr);
    EXPECT_EQ(handle, 0);
    // Without this check the test could pass although the window was never seen and the Esc never
    // sent.
    EXPECT_TRUE(escape.Ran());
    EXPECT_TRUE(TextViewerWindows().empty());
}

TEST_F(TextViewer, ALongPathLoadsThroughItsShortForm)
{
    std::wstring deep = folder.Path();
    // Each round adds 31 characters until the folder path has at least 280. With the file name's
    // 33 the path is at least 313 long, well beyond MAX_PATH.
    while (deep.size() < 280)
        deep += L"\\long folder name of the viewer";
    ASSERT_TRUE(ktest::MakeFolders(deep));
    std::wstring path = deep + L"\\a text file with a long name.txt";
    ASSERT_GE(path.size(), 300u);
    ASSERT_TRUE(ktest::WriteBytes(path, "long path\r\n"));
    COutView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_LT(view->m_load.path.GetLength(), MAX_PATH);
    // A tilde shows that 8.3 names were put in, which is how the path the loader uses comes to lie
    // below MAX_PATH.
    EXPECT_NE(view->m_load.path.Find(L'~'), -1) << ktest::Narrow(std::wstring(view->m_load.path));
    EXPECT_EQ(view->m_nTextSize.load(), 11u);
    view->DestroyWindow();
}

TEST_F(TextViewer, AWindowWithoutASavedPlaceGetsAHundredOrEightyColumns)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"cols.txt", "columns\r\n"));
    COutView* view = Open(folder / L"cols.txt");
    ASSERT_NE(view, nullptr);
    RECT area{}, window{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(view->m_hWnd, &window);
    // The part of the window's width that holds no text: the vertical scroll bar plus a sizing
    // frame and an edge on both sides.
    int ncx = ::GetSystemMetrics(SM_CXVSCROLL) + 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXEDGE));
    int width = area.right - area.left;
    // 100 columns are taken if they fit into the work area, otherwise 80. With characters 8 pixels
    // wide and ncx 30, a width of 830 still gives 100 columns and 829 gives 80.
    int columns = 100 * view->m_cxChar + ncx <= width ? 100 : 80;
    EXPECT_EQ(window.right - window.left, columns * view->m_cxChar + ncx);
    EXPECT_EQ(window.left, area.left);
    EXPECT_EQ(window.top, area.top);
    // One column of difference is allowed, since the view derives its count from the client area
    // and not from this sum.
    EXPECT_NEAR(view->m_nColumns, columns, 1);
    SaveWindowPicture(view->m_hWnd, L"text-viewer");
    view->DestroyWindow();
}

TEST_F(TextViewer, TheHostsBackgroundPictureIsTakenOverOnce)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kHostBackImage.c_str());
    ASSERT_TRUE(WriteFileBytes(folder / L"back.bmp", "BM"));
    ASSERT_TRUE(WriteFileBytes(folder / L"other.bmp", "BM"));
    ASSERT_TRUE(WriteFileBytes(folder / L"t.txt", "t\r\n"));
    WriteRegistryNumber(kHostBackImage, L"Enable", 1);
    WriteRegistryString(kHostBackImage, L"PathName", folder / L"back.bmp");
    COutView* view = Open(folder / L"t.txt");
    ASSERT_NE(view, nullptr);
    view->DestroyWindow();
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\BackImage", L"Enable"), 1u);
    EXPECT_EQ(ReadRegistryString(kProfile + L"\\BackImage", L"PathName"), folder / L"back.bmp");
    // The host's value changes after the first viewer took it over. The second open must leave the
    // viewer's own copy alone, so the path is expected to be the old one still.
    WriteRegistryString(kHostBackImage, L"PathName", folder / L"other.bmp");
    view = Open(folder / L"t.txt");
    ASSERT_NE(view, nullptr);
    view->DestroyWindow();
    EXPECT_EQ(ReadRegistryString(kProfile + L"\\BackImage", L"PathName"), folder / L"back.bmp");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Keltox64\\ListView");
}

// Each way of ending a viewer while its loader is held in the middle of the file.
TEST_F(TextViewer, EndsWithoutACrashWhileTheLoaderIsHeldMidFile)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"other.txt", "other\r\n"));
    // 163840 lines of 32 bytes make 5 MB, so a loader held at 196608 bytes stands far before the
    // end of the file.
    std::string big = Lines(5 * 1024 * 1024 / 32, std::string(30, 'y') + "\r\n");
    ASSERT_TRUE(WriteFileBytes(folder / L"mid.txt", big));
    // A message to the viewer is posted before the loader goes on; a destruction, which
    // awaits the loader's end, comes after it was let go.
    struct Case {
        const char* name;
        bool posted;
        std::function<void(HWND, CPavixApp&)> end;
    } cases[] = {
        {"Esc", true, [](HWND w, CPavixApp&) { ::PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 1); }},
        {"WM_CLOSE", true, [](HWND w, CPavixApp&) { ::PostMessageW(w, WM_CLOSE, 0, 0); }},
        {"destroyed by another viewer", false, [](HWND w, CPavixApp&) { CWnd::FromHandlePermanent(w)->DestroyWindow(); }},
        {"the library unloads", false, [](HWND, CPavixApp& app) { app.ExitInstance(); }},
    };
    for (const Case& c : cases) {
        // This viewer is opened before the HeldLoader exists, so its own load is not held. It
        // shows how a second window fares while the first one is ended.
        COutView* other = Open(folder / L"other.txt");
        ASSERT_NE(other, nullptr) << c.name;
        HWND otherWindow = other->m_hWnd;
        HeldLoader held(3 * 65536);
        bool ran = false;
        // The window is found by the title it carries during a load. That title is what proves the
        // callback runs mid-load and not after it.
        ktest::WhenShown end(ktest::OfThisThread(L"Pavix2008 - mid.txt  Loading..."), [&](HWND window) {
            ran = true;
            EXPECT_TRUE(held.Reached()) << c.name;
            if (c.posted)
                c.end(window, *app);
            held.Release();
            if (!c.posted)
                c.end(window, *app);
        });
        INT_PTR handle = -1;
        EXPECT_EQ(Open(folder / L"mid.txt", &handle), nullptr) << c.name;
        EXPECT_EQ(handle, 0) << c.name;
        EXPECT_TRUE(ran) << c.name;
        // Some of the endings, such as the library's unload, may already have closed the other
        // viewer, so the handle is tested before it is used.
        if (::IsWindow(otherWindow))
            CWnd::FromHandlePermanent(otherWindow)->DestroyWindow();
        EXPECT_TRUE(TextViewerWindows().empty()) << c.name;
    }
    // The last case ran ExitInstance. The application is started again, so that the ExitInstance
    // in TearDown has a matching start.
    ASSERT_TRUE(app->InitInstance());
}

TEST(TextLayout, CutsLinesAtTheColumnsByTheRulesOfEachByte)
{
    struct Case {
        const char* name;
        std::string text;
        // Tab is the tab width in columns. The code set decides how bytes pair up: with 0 the
        // bytes 93 FA are one character two columns wide, with 4 they are two characters of one
        // column.
        int columns, tab, codeSet;
        // Lengths are in bytes and include the line end. A column above 0 is the rest of a tab
        // carried over: at column 77 of 78 with width 4 the tab runs to column 80, one column
        // fits, and the next line starts at column 2.
        std::vector<int> lengths, columnsAt;
    } cases[] = {
        {"empty text", "", 80, 4, 0, {}, {}},
        {"no final line end", "ab\r\ncd", 80, 4, 0, {4, 2}, {0, 0}},
        {"exactly 80 characters and CR LF", std::string(80, 'a') + "\r\nb", 80, 4, 0, {80, 2, 1}, {0, 0, 0}},
        {"tab at column 77 of 78", std::string(77, 'a') + "\tbc", 78, 4, 0, {78, 2}, {0, 2}},
        {"double-byte character at the last column", std::string(79, 'a') + "\x93\xFA" "b", 80, 4, 0, {79, 3}, {0, 0}},
        {"Western bytes are single", std::string(79, 'a') + "\x93\xFA" "b", 80, 4, 4, {80, 2}, {0, 0}},
        {"control code straddling the last column", std::string(79, 'a') + "\x01" "b", 80, 4, 0, {79, 2}, {0, 0}},
        {"control code ending in the last column", std::string(78, 'a') + "\x01" "b", 80, 4, 0, {79, 1}, {0, 0}},
        {"lone LF and lone CR", "a\nb\rc", 80, 4, 0, {2, 2, 1}, {0, 0, 0}},
        {"^Z first and inside", "\x1A" "abcd\x1A" "x\r\na\x1A" "b", 6, 4, 0, {5, 4, 2, 1}, {0, 0, 0, 0}},
        {"narrower than 4 columns", "abcdef", 3, 4, 0, {3, 3}, {0, 0}},
    };
    for (const Case& c : cases) {
        // A control code takes two columns. After 79 letters it no longer fits into 80 and moves
        // down, after 78 it does. A ^Z inside a line ends that line, while one at its start does
        // not, hence 5, 4, 2 and 1 in the case with 6 columns.
        Laid laid = Layout(c.text, c.columns, c.tab, c.codeSet);
        EXPECT_EQ(laid.lengths, c.lengths) << c.name;
        // Just as many start columns are compared as the case lists, so an empty text compares two
        // empty vectors.
        EXPECT_EQ(std::vector<int>(laid.columns.begin(), laid.columns.begin() + c.columnsAt.size()), c.columnsAt)
            << c.name;
    }
    // A lone LF counts as a control code to be shown, the LF of a CR LF pair does not. The flag is
    // what the two calls differ in.
    EXPECT_EQ(Layout("a\nb", 80).control, 1);
    EXPECT_EQ(Layout("a\r\nb", 80).control, 0);
}

TEST(TextLayout, ShowsAtMostNineMillionNineHundredNinetyNineThousandNineHundredNinetyNineLines)
{
    // A text of 9999999 line feeds has exactly that many lines: no empty line is added after the
    // last one. Three more line feeds leave the count at the cap.
    EXPECT_EQ(Layout(std::string(9999999, '\n'), 80).lines, 9999999);
    EXPECT_EQ(Layout(std::string(10000002, '\n'), 80).lines, 9999999);
}

TEST_F(TextViewer, WideningRelaysNothingUnlessALineWasCutAndNarrowingRelays)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"w.txt", Lines(30, std::string(50, 'w') + "\r\n")));
    COutView* view = Open(folder / L"w.txt");
    ASSERT_NE(view, nullptr);
    // The painted flag serves below as the sign that no new layout took place, so the test first
    // waits until the first paint has set it.
    ASSERT_TRUE(ktest::PumpUntil([&] { return view->m_bPainted != 0; }, 10000)) << "the first paint";
    RECT r;
    ::GetWindowRect(view->m_hWnd, &r);
    ::MoveWindow(view->m_hWnd, r.left, r.top, r.right - r.left + 5 * view->m_cxChar, r.bottom - r.top, TRUE);
    EXPECT_EQ(view->m_bPainted, 1) << "widening laid the text out again";
    EXPECT_EQ(view->m_nTextLines, 30);
    ::MoveWindow(view->m_hWnd, r.left, r.top, 40 * view->m_cxChar, r.bottom - r.top, TRUE);
    EXPECT_LT(view->m_nColumns, 50);
    // Each line of 50 characters no longer fits and is cut into two, so 30 lines become 60. The
    // window is 40 characters wide including its frame, so fewer than 50 columns are left.
    EXPECT_EQ(view->m_nTextLines, 60);
    EXPECT_EQ(view->m_bWrapped, 1);
    view->DestroyWindow();
}

TEST_F(TextViewer, ATabWidthChangeKeepsTheTopLineOnTheCursorRow)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\tline " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"tabs.txt", text));
    COutView* view = Open(folder / L"tabs.txt");
    ASSERT_NE(view, nullptr);
    view->m_nTopLine = 50;
    view->m_nCursorRow = 5;
    // The address of the line's first byte is kept rather than its index. A new layout does not
    // move the text, so the same address identifies the line afterwards.
    const BYTE* top = static_cast<const BYTE*>(view->m_arLineStart[50]);
    ::SendMessageW(view->m_hWnd, WM_CHAR, '8', 1);
    EXPECT_EQ(view->m_nTabColumn, 8);
    EXPECT_EQ(view->m_nTopLine, 45);
    EXPECT_EQ(static_cast<const BYTE*>(view->m_arLineStart[view->m_nTopLine + 5]), top);
    view->DestroyWindow();
}

TEST_F(TextViewer, KeysAtACheckpointRecordOrCancel)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"keys.txt", Lines(1000, "a line\r\n")));
    COutView* view = Open(folder / L"keys.txt");
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // "]" taken at the first checkpoint stops the relayout and is delivered after it.
    ::PostMessageW(window, WM_CHAR, ']', 1);
    ::SendMessageW(window, WM_CHAR, '8', 1);
    // The text has 1000 lines, so a count of 100 shows where the first checkpoint lies and that
    // the layout went no further.
    EXPECT_EQ(view->m_nTextLines, 100);
    MSG msg;
    // The key is taken out of the queue here, which shows that it was kept for later delivery and
    // also stops it from reaching the viewer.
    EXPECT_TRUE(::PeekMessageW(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE) && msg.wParam == ']');
    ASSERT_TRUE(::IsWindow(window));
    // Esc at a checkpoint closes the window.
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    ::SendMessageW(window, WM_CHAR, '4', 1);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(TextViewer, AQuitPostedWhileAFileLoadsStaysForTheProgramsLoop)
{
    std::string big = Lines(5 * 1024 * 1024 / 32, std::string(30, 'q') + "\r\n");
    ASSERT_TRUE(WriteFileBytes(folder / L"quit.txt", big));
    HeldLoader held(3 * 65536);
    ktest::WhenShown quit(ktest::OfThisThread(L"Pavix2008 - quit.txt  Loading..."), [&](HWND) {
        EXPECT_TRUE(held.Reached());
        ::PostQuitMessage(3);
        held.Release();
    });
    COutView* view = Open(folder / L"quit.txt");
    MSG msg;
    // The quit message must still be in the queue with its exit code 3. Removing it also keeps it
    // away from the message loops of the tests that follow.
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.wParam == 3);
    // The test accepts either outcome of the open, a viewer or null, because its subject is the
    // quit message.
    if (view && ::IsWindow(view->m_hWnd))
        view->DestroyWindow();
}

std::wstring ArchiverFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // Cuts the program's path before its last backslash and appends the folder that holds the
    // recording libraries.
    return folder.substr(0, folder.rfind(L'\\')) + L"\\archivers";
}

std::string Ansi(const std::wstring& text)
{
    std::string out(text.size() * 2 + 1, '\0');
    // A length of -1 makes the system convert the closing zero as well and count it, so 1 is taken
    // off again. For "ab" the call returns 3 and the string keeps 2 bytes.
    out.resize(::WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()),
                                     nullptr, nullptr) - 1);
    return out;
}

std::string Shown(COutView* view)
{
    const BYTE* text = view->m_pText.load();
    // A view without a buffer gives an empty string, so a test can compare the result without
    // asking for null first.
    return text ? std::string(reinterpret_cast<const char*>(text), view->m_nTextSize.load()) : std::string();
}

// PATH with the recording archivers' folder while it lives.
struct ArchiversOnPath {
    // With on false PATH keeps its value and the object changes nothing. The archivers' folder is
    // put in front, so its libraries are found before others of the same name on PATH.
    explicit ArchiversOnPath(bool on)
    {
        // 32767 characters is the longest value an environment variable can have, so the value is
        // not cut off.
        wchar_t path[32767] = {};
        ::GetEnvironmentVariableW(L"PATH", path, 32767);
        saved = path;
        ::SetEnvironmentVariableW(L"PATH", on ? (ArchiverFolder() + L";" + saved).c_str() : saved.c_str());
    }
    ~ArchiversOnPath() { ::SetEnvironmentVariableW(L"PATH", saved.c_str()); }
    std::wstring saved;
};

TEST_F(TextViewer, ArchivesAreListedThroughTheirLibrariesFoundOnThePath)
{
    const std::wstring log = folder / L"archivers.log";
    ::SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", log.c_str());
    ArchiversOnPath path(true);
    struct Case {
        const char* name;
        LPCWSTR file;
        // The setting matters for .ZIP, which shows its bytes when it is 0, but not for .cab,
        // which is listed either way.
        DWORD archiveDirect;
        // Null covers two reasons for showing plain bytes: the setting is off, or the library for
        // that ending cannot be found.
        const char* library;  // null: shown as its bytes
        const char* command;
        bool fails;
    } cases[] = {
        {".cab", L"x.cab", 1, "CAB32.DLL", "-v", false},
        {".cab without Archive-Direct", L"y.cab", 0, "CAB32.DLL", "-v", false},
        {".ZIP in capitals", L"X.ZIP", 1, "QELZIP64.DLL", "-v", false},
        {".ZIP without Archive-Direct", L"Z.ZIP", 0, nullptr, nullptr, false},
        {".tar.gz", L"a.tar.gz", 1, "TAR32.DLL", "-tv --display-dialog=0", false},
        {"ending in xz", L"data.txz", 1, "TAR32.DLL", "-tv --display-dialog=0", false},
        {".rar without its library", L"r.rar", 1, nullptr, nullptr, false},
        {"a failing listing", L"broken.cab", 1, "CAB32.DLL", "-v", true},
    };
    for (const Case& c : cases) {
        Set(L"Archive-Direct", c.archiveDirect);
        const std::wstring file = folder / c.file;
        ASSERT_TRUE(WriteFileBytes(file, "archive bytes"));
        ::DeleteFileW(log.c_str());
        COutView* view = Open(file);
        ASSERT_NE(view, nullptr) << c.name;
        // The log is deleted before each open, so what it holds comes from this one. No log file
        // means that no library was called.
        std::string recorded = ktest::Exists(log) ? ktest::ReadBytes(log) : std::string();
        if (!c.library) {
            EXPECT_EQ(Shown(view), "archive bytes") << c.name;
            EXPECT_EQ(recorded, "") << c.name;
        } else {
            // The command is followed by the full path in quotes and in ANSI. For x.cab the log
            // line reads CAB32.DLL -v "...\x.cab", and the listing repeats the same command.
            std::string line = std::string(c.command) + " \"" + Ansi(file) + "\"";
            EXPECT_EQ(recorded, std::string(c.library) + " " + line + "\n") << c.name;
            // A listing that fails leaves the viewer open with an empty text; it does not fall
            // back to the bytes of the file.
            EXPECT_EQ(Shown(view), c.fails ? "" : "Listing by " + std::string(c.library) + "\r\n" + line + "\r\n")
                << c.name;
            EXPECT_EQ(view->m_nLoaded.load(), view->m_nTextSize.load()) << c.name;
        }
        view->DestroyWindow();
    }
    ::SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", nullptr);
}

TEST_F(TextViewer, AnArchiverPlantedInTheBrowsedFolderNeverLoads)
{
    const std::wstring log = folder / L"planted.log";
    ::SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", log.c_str());
    // PATH is left without the archivers' folder, so the copy made in the browsed folder is the
    // one these tests provide that could be found.
    ArchiversOnPath path(false);
    ASSERT_TRUE(::CopyFileW((ArchiverFolder() + L"\\CAB32.DLL").c_str(), (folder / L"CAB32.DLL").c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(folder / L"p.cab", "cab bytes"));
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    ::SetCurrentDirectoryW(folder.Path().c_str());
    // The open runs with the browsed folder as the current directory, a place a library search by
    // bare name may look in. The old directory is set again before the first ASSERT, so a failure
    // does not leave the process inside a temporary folder.
    COutView* view = Open(folder / L"p.cab");
    ::SetCurrentDirectoryW(current);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(view), "cab bytes");
    EXPECT_FALSE(ktest::Exists(log));
    // The call looks at the whole process, so it also depends on earlier tests having let go of
    // the library they loaded.
    EXPECT_EQ(::GetModuleHandleW(L"CAB32.DLL"), nullptr);
    view->DestroyWindow();
    ::SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", nullptr);
}

// Painting, keys, search and commands of an open viewer.

std::string NumberedLines(int count)
{
    std::string text;
    // Counting starts at 1, so the text "line n" stands in the display line with index n - 1.
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// A viewer showing 40 rows.
COutView* FortyRows(COutView* view)
{
    // The field is one less than the number of rows on a page, so 39 gives 40 rows. The scroll bar
    // is updated afterwards since the highest top line follows from it: 100 lines allow 100 - 40 =
    // 60.
    view->m_nLinesPerPage = 39;
    view->m_rcText.bottom = view->m_cyLine * 41;
    view->UpdateScrollBar();
    return view;
}

// Global, because the beep hook is a plain function that cannot carry a counter. A test that reads
// it sets it to 0 first.
int g_beeps = 0;
void CountBeep()
{
    ++g_beeps;
}

std::string ClipboardBytes()
{
    std::string bytes;
    if (!::OpenClipboard(nullptr))
        return bytes;
    // The handle stays the clipboard's property, so it is unlocked but not freed. The assignment
    // stops at the first zero byte, and a clipboard without text gives an empty string.
    if (HANDLE data = ::GetClipboardData(CF_TEXT))
        if (auto* text = static_cast<const char*>(::GlobalLock(data))) {
            bytes = text;
            ::GlobalUnlock(data);
        }
    ::CloseClipboard();
    return bytes;
}

// Runs act with step run on the first dialog or message box of this thread once it shows.
void WithDialog(std::function<void(HWND)> step, const std::function<void()>& act)
{
    ktest::WindowSpec spec;
    // This is the system's window class for dialogs. Message boxes and property sheets have it
    // too, so one helper serves all three. As act usually sits in a modal loop, step has to see to
    // it that the window closes.
    spec.className = L"#32770";
    ktest::RunWhenShown(spec, std::move(step), act);
}

// While a big text loads, the dump view shows only what the loader has written: the buffer
// is published whole before the rest of the file is read into it.
TEST_F(TextViewer, TheDumpOfATextStillLoadingShowsOnlyTheLoadedBytes)
{
    Set(L"CodePageSet", 0);
    ASSERT_TRUE(WriteFileBytes(folder / L"loading.txt", Lines(5 * 1024 * 1024 / 32, std::string(30, 'q') + "\r\n")));
    // 196608 bytes fill 12288 rows of 16 bytes. Row 12287 is therefore the last one loaded, and
    // row 12288 the first one without data while the loader is held.
    constexpr DWORD kHeldAt = 3 * 65536;
    HeldLoader held(kHeldAt);
    // The hex cells of a row of the dump.
    auto cells = [](COutView* view, LONGLONG row) {
        int n = 0;
        const char* line = view->BuildDumpLine(row, &n);
        // The cells start at column 10 and are three characters wide, 16 of them, which makes 48.
        // A negative length from the view counts as an empty line.
        return std::string(line, static_cast<size_t>(std::max(n, 0))).substr(10, 48);
    };
    std::string last, beyond;
    bool ran = false;
    ktest::WhenShown dump(ktest::OfThisThread(L"Pavix2008 - loading.txt  Loading..."), [&](HWND window) {
        ran = true;
        EXPECT_TRUE(held.Reached());
        auto* view = static_cast<COutView*>(CWnd::FromHandlePermanent(window));
        EXPECT_EQ(view->m_nLoaded.load(), kHeldAt);
        // Both rows are read while the loader is still held. After Release the rest of the file
        // could arrive at any moment and fill the second one.
        last = cells(view, kHeldAt / 16 - 1);
        beyond = cells(view, kHeldAt / 16);
        held.Release();
    });
    COutView* view = Open(folder / L"loading.txt");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ran);
    // A line is 30 letters and CR LF, 32 bytes or two rows. Row 12287 is odd and so shows the
    // second half, which ends in 0D 0A; row 12288 begins a new line and holds letters alone.
    EXPECT_EQ(last, "71 71 71 71 71 71 71 71-71 71 71 71 71 71 0D 0A ");
    EXPECT_EQ(beyond, std::string(48, ' ')) << "a row not yet read";
    EXPECT_EQ(cells(view, kHeldAt / 16), "71 71 71 71 71 71 71 71-71 71 71 71 71 71 71 71 ") << "the row once read";
    view->DestroyWindow();
}

// An archive whose name has no exact ANSI form, not even by its short name (the path is too
// long for one), is not listed: a best fit would name another path. The message names it,
// and the library is never asked.
TEST_F(TextViewer, AnArchiveNameWithoutAnExactAnsiFormIsRefusedWithAMessage)
{
    const std::wstring log = folder / L"archivers.log";
    ::SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", log.c_str());
    ArchiversOnPath path(true);
    std::wstring deep = folder.Path();
    // The folder names have eight characters, so their short form is no shorter and the path stays
    // longer than 270.
    while (deep.size() < 270)
        deep += L"\\abcdefgh";
    ASSERT_TRUE(ktest::MakeFolders(deep));
    // The yen sign has no exact form in code page 932, and a best fit turns it into a backslash.
    // The name v¥..¥w.cab would then read as v\..\w.cab, the path of another file.
    const std::wstring file = deep + L"\\v\u00A5..\u00A5w.cab";
    ASSERT_TRUE(ktest::WriteBytes(file, "archive bytes"));
    std::wstring message;
    COutView* view = nullptr;
    WithDialog(
        [&](HWND box) {
            // 0xFFFF is the id a message box gives to its static text.
            message = ktest::WindowText(::GetDlgItem(box, 0xFFFF));
            // The picture once the box has painted itself from its own loop.
            ktest::Later(
                [box] {
                    SaveWindowPicture(box, L"text-viewer-archive-name-refused");
                    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                },
                200);
        },
        [&] { view = Open(file); });
    ASSERT_NE(view, nullptr);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // beginning. What follows it in the message is left open.
    EXPECT_EQ(message.rfind(L"書庫の名前をこのシステムの文字コードで正確に表せないため", 0), 0u) << ktest::Narrow(message);
    // The viewer opens after the message is confirmed, but with an empty text and not with the
    // archive's bytes.
    EXPECT_EQ(Shown(view), "");
    EXPECT_FALSE(ktest::Exists(log)) << ktest::ReadBytes(log);
    view->DestroyWindow();
    ::SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", nullptr);
}

void PutClipboard(const std::string& bytes)
{
    // An ASSERT leaves just this function. The calling test goes on, and then fails at its own
    // comparison.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // One byte more than the text for the closing zero CF_TEXT needs. After SetClipboardData the
    // block belongs to the system, which is why nothing frees it here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    memcpy(::GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

TEST_F(TextViewer, PaintsTheTitleTheClockThePositionTheKeyGuideAndJapaneseText)
{
    std::string text = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\r\n\tafter a tab\r\n\x01 control\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"paint.txt", text + NumberedLines(60)));
    COutView* view = Open(folder / L"paint.txt");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ktest::PumpUntil([&] { return view->m_bPainted != 0; }, 10000));
    int length = 0, marks[3];
    // The first line holds six double-byte characters, 12 bytes, which must come through
    // unchanged.
    EXPECT_EQ(std::string(view->BuildDisplayLine(0, &length, marks), 12), text.substr(0, 12));
    EXPECT_EQ(marks[0], 13);
    // The control code 01 is drawn as a caret and a letter, two columns, just as the layout counts
    // it.
    EXPECT_EQ(std::string(view->BuildDisplayLine(2, &length, marks), 10), "^A control");
    ::SendMessageW(view->m_hWnd, WM_KEYDOWN, VK_NEXT, 1);
    ::SendMessageW(view->m_hWnd, WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_GT(view->m_nTopLine, 0);
    ::SendMessageW(view->m_hWnd, WM_KEYDOWN, VK_HOME, 1);
    SaveWindowPicture(view->m_hWnd, L"text-viewer-paint");
    view->DestroyWindow();
}

TEST_F(TextViewer, PagesLinesTheEndsAndTheWheelMoveTheView)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"pages.txt", NumberedLines(100)));
    COutView* view = Open(folder / L"pages.txt");
    ASSERT_NE(view, nullptr);
    FortyRows(view);
    HWND w = view->m_hWnd;
    // A page down from 55 would lead to 95, but with 100 lines on 40 rows the top line ends at 60.
    // A second one cannot scroll and moves the caret to the last line, 99. A page up then goes
    // back 40 lines to 20.
    view->m_nTopLine = 55;
    ::SendMessageW(w, WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(view->m_nTopLine, 60);
    ::SendMessageW(w, WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(view->m_nTopLine, 60);
    EXPECT_EQ(view->m_nCaretLine, 99);
    ::SendMessageW(w, WM_KEYDOWN, VK_PRIOR, 1);
    EXPECT_EQ(view->m_nTopLine, 20);
    ::SendMessageW(w, WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(view->m_nTopLine, 0);
    ::SendMessageW(w, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(view->m_nTopLine, 1);
    ::SendMessageW(w, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(view->m_nTopLine, 0);
    ::SendMessageW(w, WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(view->m_nTopLine, 60);
    EXPECT_EQ(::GetScrollPos(w, SB_VERT), 60);
    // Wheel deltas of 20 with 3 lines a notch: nothing, then one line up.
    view->m_bWheelMouse = 1;
    // A full notch is 120, so a delta of 20 at 3 lines a notch is half a line. The first one moves
    // nothing and is carried over, the second completes one line and leaves a carry of 0.
    view->m_nWheelLines = 3;
    ::SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 20), 0);
    EXPECT_EQ(view->m_nTopLine, 60);
    ::SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 20), 0);
    EXPECT_EQ(view->m_nTopLine, 59);
    EXPECT_EQ(view->m_nWheelCarry, 0);
    // Space with "SpaceAction" 3 pages down, and on the last page asks the host for the next file.
    view->m_nSpaceAction = 3;
    std::vector<int> asked;
    // The callback is a plain function pointer, so its lambda cannot capture. It reaches the local
    // vector through this static pointer.
    static std::vector<int>* record = nullptr;
    record = &asked;
    SetPavixCallBack(nullptr, [](void*, int action, PavixCallbackData*) {
        record->push_back(action);
        return 0;
    });
    ViewerBeepProc oldBeep = SetViewerBeep(CountBeep);
    view->m_nTopLine = 60;
    ::SendMessageW(w, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(asked, std::vector<int>{40});
    view->m_nTopLine = 0;
    ::SendMessageW(w, WM_KEYDOWN, VK_SPACE, 1);
    MSG msg;
    // Away from the last page the space key does not scroll by itself: it posts a PgDn key, which
    // the test finds in the queue.
    EXPECT_TRUE(::PeekMessageW(&msg, w, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_NEXT);
    // The navigation keys and characters.
    asked.clear();
    for (UINT key : {'X', 'E', 'S', 'D'})
        ::SendMessageW(w, WM_KEYDOWN, key, 1);
    for (UINT ch : {']', '[', ',', '.'})
        ::SendMessageW(w, WM_CHAR, ch, 1);
    // The four keys and the four characters ask for the same actions in the same order, so the
    // list repeats itself after its fourth entry.
    EXPECT_EQ(asked, (std::vector<int>{40, 38, 37, 39, 40, 38, 37, 39}));
    // The callback is taken out before asked goes out of scope, as it would otherwise go on
    // writing through a pointer to a dead vector.
    SetPavixCallBack(nullptr, nullptr);
    SetViewerBeep(oldBeep);
    view->DestroyWindow();
}

TEST_F(TextViewer, TheFindCommandAsksWithTheHistoryAndTheDesignPageAsksForTheBackground)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"ask.txt", "abc\r\nxyz\r\n"));
    COutView* view = Open(folder / L"ask.txt");
    ASSERT_NE(view, nullptr);
    app->m_searchHistory.RemoveAll();
    app->m_searchHistory.AddTail(L"abc");
    app->m_searchHistory.AddTail(L"xyz");
    // The view stores "ignore case" while the dialog shows "match case", so 1 here must appear as
    // an unchecked box.
    view->m_bCompNoCase = 1;
    std::wstring caption, opened;
    bool matchCase = true;
    WithDialog(
        [&](HWND dialog) {
            caption = ktest::WindowText(dialog);
            opened = ktest::ItemText(dialog, IDC_SEARCH_TEXT);
            matchCase = ::IsDlgButtonChecked(dialog, IDC_SEARCH_MATCH_CASE) == BST_CHECKED;
            ::SetDlgItemTextW(dialog, IDC_SEARCH_TEXT, L"xyz");
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_UP, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_SEARCH_UP)));
        },
        [&] { ::SendMessageW(view->m_hWnd, WM_COMMAND, 32777, 0); });
    EXPECT_EQ(caption, L"文字列の検索");
    EXPECT_EQ(opened, L"abc");
    EXPECT_FALSE(matchCase) << "the viewer ignores case";
    // A text already in the history moves to its head and is not added a second time, so the count
    // stays at 2.
    EXPECT_STREQ(app->m_searchHistory.GetHead(), L"xyz");
    EXPECT_EQ(app->m_searchHistory.GetCount(), 2);
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\Search", L"CompNoCase"), 1u);
    // The upward search it posted finds the line above.
    MSG posted{};
    // Looked at but left in the queue. The check is that the dialog's Up button leads to a posted
    // command and not to a search inside the dialog.
    EXPECT_TRUE(::PeekMessageW(&posted, view->m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) && LOWORD(posted.wParam) == 32778);
    view->DestroyWindow();

    // The design page's picture button passes its picture and brightness + 16.
    int last = 0;
    CPagePavixStyle style(1, &last);
    style.m_bBackImage = 1;
    style.m_strBackImage = L"C:\\back.bmp";
    // The slider counts from 0, the setting around 0: a brightness of -6 is shown at position -6 +
    // 16 = 10.
    style.m_nBrightness = -6;
    CPropertySheet sheet(L"オプション - テキスト ビューア");
    sheet.AddPage(&style);
    std::wstring backCaption, path;
    int position = -1;
    WithDialog(
        [&](HWND window) {
            // The controls belong to the page, which is a child window of the sheet, so the page's
            // own handle is needed for their ids and messages.
            HWND page = reinterpret_cast<HWND>(::SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            // The sheet and the picture dialog share one window class, so the inner wait goes by
            // the dialog's caption and cannot pick the sheet that is already open.
            ktest::WindowSpec back = ktest::DialogOfThisThread(L"背景画の設定");
            ktest::RunWhenShown(
                back,
                [&](HWND dialog) {
                    backCaption = ktest::WindowText(dialog);
                    path = ktest::ItemText(dialog, IDC_BKIMAGE_PATH);
                    position = static_cast<int>(::SendDlgItemMessageW(dialog, IDC_BKIMAGE_BRIGHTNESS, TBM_GETPOS, 0, 0));
                    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                },
                [&] {
                    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_STYLE_PICTURE, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_STYLE_PICTURE)));
                });
            ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        },
        [&] { sheet.DoModal(); });
    EXPECT_EQ(backCaption, L"背景画の設定");
    EXPECT_EQ(path, L"C:\\back.bmp");
    EXPECT_EQ(position, 10);
}

TEST_F(TextViewer, FindsDownAndUpOverTheShownTextAndReportsAMiss)
{
    // The literal is split after 61, because the compiler would otherwise read the following "a"
    // as another digit of the hex escape.
    std::string text = "abc abc\r\nxyz\r\nABC\r\n\x82\x61" "a\r\n";
    for (int i = 0; i < 50; ++i)
        text += "filler\r\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"find.txt", text));
    COutView* view = Open(folder / L"find.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    ViewerBeepProc oldBeep = SetViewerBeep(CountBeep);
    app->m_searchHistory.RemoveAll();
    app->m_searchHistory.AddHead(L"abc");
    view->m_bCompNoCase = 0;
    ::SendMessageW(w, WM_COMMAND, 32779, 0);
    EXPECT_EQ(view->m_nFoundLine, 0);
    EXPECT_EQ(view->m_nFoundColumn, 0);
    // The found line is the top line plus the cursor row. Either of them may change from one
    // search to the next, so the sum is compared.
    EXPECT_EQ(view->m_nTopLine + view->m_nCursorRow, 0);
    ::SendMessageW(w, WM_COMMAND, 32779, 0);
    EXPECT_EQ(view->m_nFoundColumn, 4) << "the second match on the same line";
    // Case counts: ABC is not a match, and nothing after: the message row, the view stays.
    g_beeps = 0;
    ::SendMessageW(w, WM_COMMAND, 32779, 0);
    // A miss leaves the last match in place, so the next search goes on from there. It shows in
    // the message row and one beep, and the timer message takes the row away again.
    EXPECT_EQ(view->m_nFoundLine, 0);
    EXPECT_EQ(view->m_bMessageRow, 1);
    EXPECT_EQ(g_beeps, 1);
    SaveWindowPicture(w, L"text-viewer-not-found");
    ::SendMessageW(w, WM_TIMER, 1020, 0);
    EXPECT_EQ(view->m_bMessageRow, 0);
    view->m_bCompNoCase = 1;
    ::SendMessageW(w, WM_COMMAND, 32779, 0);
    EXPECT_EQ(view->m_nFoundLine, 2);
    // Up from a match at column 0 goes to the line before: the last match there wins.
    ::SendMessageW(w, WM_COMMAND, 32778, 0);
    EXPECT_EQ(view->m_nFoundLine, 0);
    EXPECT_EQ(view->m_nFoundColumn, 4);
    ::SendMessageW(w, WM_COMMAND, 32778, 0);
    EXPECT_EQ(view->m_nFoundColumn, 0);
    // The trail byte 0x61 of the pair is no match start; the "a" after it is.
    app->m_searchHistory.AddHead(L"a");
    view->m_nTopLine = 0;
    view->m_nCursorRow = 3;
    view->m_nFoundLine = -1;
    ::SendMessageW(w, WM_COMMAND, 32779, 0);
    EXPECT_EQ(view->m_nFoundLine, 3);
    // Columns 0 and 1 are the two bytes of one character, the second of which has the value of
    // "a". Only the letter at column 2 may match.
    EXPECT_EQ(view->m_nFoundColumn, 2);
    // The dump display searches its rows: hex digits find two neighbouring bytes.
    app->m_searchHistory.AddHead(L"62 63");
    ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
    ASSERT_EQ(view->m_bTextMode, 0);
    // Rounded up to whole rows: 424 bytes give (424 + 15) / 16 = 27.
    EXPECT_EQ(view->m_nLineCount, static_cast<LONGLONG>((text.size() + 15) / 16));
    view->m_nCursorRow = 0;
    ::SendMessageW(w, WM_COMMAND, 32779, 0);
    EXPECT_EQ(view->m_nFoundLine, 0);
    // The first row starts with the bytes 61 62 63. Its cells begin at column 10 and are three
    // wide, so 61 stands at 10 and 62 at 13.
    EXPECT_EQ(view->m_nFoundColumn, 13);
    SetViewerBeep(oldBeep);
    view->DestroyWindow();
}

TEST_F(TextViewer, CopiesMakeTheirTextFirstAndADeclinedQuestionLeavesTheClipboard)
{
    std::string text = "one\r\ntwo\r\nthree\r\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"copy.txt", text));
    COutView* view = Open(folder / L"copy.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    ::SendMessageW(w, WM_COMMAND, 57642, 0);
    ::SendMessageW(w, WM_COMMAND, 57634, 0);
    EXPECT_EQ(ClipboardBytes(), text);
    // Copying takes the selection away.
    EXPECT_EQ(view->m_bSelection, 0);
    // Quoted: the prefix before every line, none after the final line end.
    view->m_bSelection = 1;
    view->m_selStart = {0, 0};
    // A position is column, then line, and the end is part of the selection: {2, 1} includes the
    // third letter of "two". The line end after it is not selected, so none is copied.
    view->m_selEnd = {2, 1};
    ::SendMessageW(w, WM_COMMAND, 32773, 0);
    EXPECT_EQ(ClipboardBytes(), "> one\r\n> two");
    // Append: the new text after the old, an old EOF dropped.
    PutClipboard("old\x1A");
    ::SendMessageW(w, WM_COMMAND, 32937, 0);
    // The old clipboard text loses its closing 1A before the new text follows, as the end mark
    // would otherwise stand in the middle.
    EXPECT_EQ(ClipboardBytes(), "old" + text);
    view->DestroyWindow();

    // A lone LF asks first; No keeps what the clipboard held, for copy and for append.
    ASSERT_TRUE(WriteFileBytes(folder / L"lf.txt", "a\nb\r\n"));
    view = Open(folder / L"lf.txt");
    ASSERT_NE(view, nullptr);
    PutClipboard("kept");
    // Both commands have to ask before they empty the clipboard. If they asked afterwards, the old
    // text would be gone although the answer was No.
    for (UINT command : {57634u, 32937u}) {
        int asked = 0;
        WithDialog(
            [&](HWND box) {
                ++asked;
                EXPECT_EQ(ktest::WindowText(box), L"警告");
                ::PostMessageW(box, WM_COMMAND, IDNO, 0);
            },
            [&] { ::SendMessageW(view->m_hWnd, WM_COMMAND, command, 0); });
        EXPECT_EQ(asked, 1) << command;
        EXPECT_EQ(ClipboardBytes(), "kept") << command;
    }
    view->DestroyWindow();
}

TEST_F(TextViewer, GoesToALineSwitchesTheCodeSetAndExecutesTheSelection)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"go.txt", NumberedLines(100)));
    COutView* view = Open(folder / L"go.txt");
    ASSERT_NE(view, nullptr);
    FortyRows(view);
    HWND w = view->m_hWnd;
    // Line numbers are typed from 1 and clamped: 30 goes to index 29, 500 to the last index 99 and
    // 0 to the first line.
    for (auto [typed, line] : {std::pair<const wchar_t*, LONGLONG>{L"0", 0}, {L"500", 99}, {L"30", 29}}) {
        WithDialog(
            [&, typed = typed](HWND dialog) {
                ::SetDlgItemTextW(dialog, 1094, typed);
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            },
            [&] { ::SendMessageW(w, WM_COMMAND, 32776, 0); });
        EXPECT_EQ(view->m_nTopLine + view->m_nCursorRow, line) << ktest::Narrow(typed);
    }
    // A code set during a layout is ignored (a fresh profile detects it); otherwise it is
    // stored and the place is kept.
    view->m_bLayoutRunning = 1;
    ::SendMessageW(w, WM_COMMAND, 32832, 0);
    // While a layout runs the command changes nothing, so the code set still has the value of a
    // fresh profile.
    EXPECT_EQ(view->m_nCodeSet, 3);
    view->m_bLayoutRunning = 0;
    view->m_nTopLine = 30;
    view->m_nCursorRow = 0;
    ::SendMessageW(w, WM_COMMAND, 32832, 0);
    EXPECT_EQ(view->m_nCodeSet, 6);
    EXPECT_EQ(ReadRegistryNumber(kParameter, L"CodePageSet"), 6u);
    ASSERT_TRUE(::IsWindow(w));
    // The line is the same before and after the change of code set: 30 + 0. The file is plain
    // ASCII, so its lines fall in the same places in both.
    EXPECT_EQ(view->m_nTopLine + view->m_nCursorRow, 30);
    // Execute selection hands the selected text, without its final EOF, to the shell.
    static std::wstring executed;
    ExecuteSelectionProc old = SetExecuteSelectionSeam([](HWND, const wchar_t* text) { executed = text; });
    view->m_bSelection = 1;
    view->m_selStart = {5, 2};
    view->m_selEnd = {5, 2};
    ::SendMessageW(w, WM_COMMAND, 171, 0);
    EXPECT_EQ(executed, L"3");
    SetExecuteSelectionSeam(old);
    view->DestroyWindow();

    // The Western code set paints its bytes with a font of the ANSI charset: the selection
    // starts the name shown there, whatever the system's ANSI code page makes of the bytes.
    Set(L"CodePageSet", 4);
    ASSERT_TRUE(WriteFileBytes(folder / L"west.txt", "caf\xE9 na\xEFve.txt\r\n"));
    view = Open(folder / L"west.txt");
    ASSERT_NE(view, nullptr);
    old = SetExecuteSelectionSeam([](HWND, const wchar_t* text) { executed = text; });
    view->m_bSelection = 1;
    view->m_selStart = {0, 0};
    // The name has 14 characters, one byte each in this code set, so its last column is 13.
    view->m_selEnd = {13, 0};
    ::SendMessageW(view->m_hWnd, WM_COMMAND, 171, 0);
    EXPECT_EQ(executed, L"caf\u00E9 na\u00EFve.txt");
    SetExecuteSelectionSeam(old);
    view->DestroyWindow();
    Set(L"CodePageSet", 3);

    // Three lines end in CR LF and five in a lone LF, followed by a ^Z on a line of its own. That
    // makes nine lines, and the kind of line end that occurs more often is the one reported.
    std::string ends = "a\r\nb\r\nc\r\nd\ne\nf\ng\nh\n\x1A";
    ASSERT_TRUE(WriteFileBytes(folder / L"ends.txt", ends));
    view = Open(folder / L"ends.txt");
    ASSERT_NE(view, nullptr);
    view->m_bSelection = 1;
    view->m_selStart = {0, 8};
    view->m_selEnd = {0, 8};
    // Cleared because it still holds the name from the step before.
    executed.clear();
    old = SetExecuteSelectionSeam([](HWND, const wchar_t* text) { executed = text; });
    ::SendMessageW(view->m_hWnd, WM_COMMAND, 171, 0);
    EXPECT_EQ(executed, L"");
    SetExecuteSelectionSeam(old);
    std::wstring lineBreak, lines;
    WithDialog(
        [&](HWND dialog) {
            lineBreak = ktest::WindowText(::GetDlgItem(dialog, 1102));
            lines = ktest::WindowText(::GetDlgItem(dialog, 1099));
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { ::SendMessageW(view->m_hWnd, WM_COMMAND, 32836, 0); });
    EXPECT_EQ(lineBreak, L"NewLine");
    EXPECT_EQ(lines, L"9 行");
    view->DestroyWindow();
}

TEST_F(TextViewer, OpenInTheEditorHandsTheFileQuotedWithItsLineAndCloses)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"with blank.txt", NumberedLines(30)));
    std::wstring editor = folder / L"editor.exe";
    // The tool writes its command line to a log beside its own file, so the copy leaves its record
    // in the temporary folder.
    ASSERT_TRUE(::CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), editor.c_str(), FALSE));
    CString oldEditor = app->m_strEditor, oldOptions = app->m_strEditorOptions;
    app->m_strEditor = editor.c_str();
    app->m_strEditorOptions = L"-n%L %F";
    COutView* view = Open(folder / L"with blank.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    view->m_nTopLine = 10;
    view->m_nCursorRow = 2;
    // SendInput delivers to the window that has the keyboard, not to a given handle, so the viewer
    // must be active first.
    ASSERT_TRUE(ktest::PumpUntilActive(w));
    INPUT keys[4] = {};
    // Shift goes down before Enter and comes up after it, so the viewer sees it held when the
    // Enter arrives.
    const WORD order[4][2] = {{VK_SHIFT, 0}, {VK_RETURN, 0}, {VK_RETURN, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i][0];
        keys[i].ki.dwFlags = order[i][1];
    }
    ::SendInput(4, keys, sizeof(INPUT));
    std::string log;
    EXPECT_TRUE(ktest::PumpUntil(
        [&] {
            log = ktest::ReadBytes(editor + L".log");
            // Both signs are needed: the log shows that the editor ran, the missing window that
            // the viewer closed itself after handing the file over.
            return !log.empty() && !::IsWindow(w);
        },
        20000));
    // The log is made of UTF-16 units, so its bytes are read as wide characters, half as many as
    // there are bytes.
    std::wstring record(reinterpret_cast<const wchar_t*>(log.data()), log.size() / sizeof(wchar_t));
    EXPECT_NE(record.find(L"-n13 \"" + (folder / L"with blank.txt") + L"\""), std::wstring::npos) << ktest::Narrow(record);
    app->m_strEditor = oldEditor;
    app->m_strEditorOptions = oldOptions;
}

TEST_F(TextViewer, XShowsTheHostsNextFileInTheSameWindowAndTheTextDisplay)
{
    Set(L"CodePageSet", 3);
    ASSERT_TRUE(WriteFileBytes(folder / L"a.txt", "\x93\xFA\x96\x7B\r\n" + NumberedLines(50)));
    ASSERT_TRUE(WriteFileBytes(folder / L"b.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E UTF-8\r\nsecond\r\n"));
    static std::wstring next;
    next = folder / L"b.txt";
    SetPavixCallBack(nullptr, [](void*, int action, PavixCallbackData* data) {
        // Just action 40 gets a file. The answer 0 tells the viewer that the host has nothing for
        // the other actions.
        if (action != 40)
            return 0;
        lstrcpynW(data->szPath, next.c_str(), 260);
        return 1;
    });
    COutView* view = Open(folder / L"a.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
    ASSERT_EQ(view->m_bTextMode, 0) << "the dump of the Shift-JIS text";
    ::SendMessageW(w, WM_KEYDOWN, 'X', 1);
    ASSERT_TRUE(::IsWindow(w));
    EXPECT_EQ(ktest::WindowText(w), L"Pavix2008 - b.txt");
    // The next file is shown as text although the dump was on, and the line count follows: 2 is
    // the number of text lines, not of dump rows.
    EXPECT_EQ(view->m_bTextMode, 1);
    EXPECT_EQ(view->m_nTextLines, 2);
    EXPECT_EQ(view->m_nLineCount, 2);
    EXPECT_EQ(view->m_nDetectedCodeSet, 6);
    SetPavixCallBack(nullptr, nullptr);
    view->DestroyWindow();
}

// A size the window takes while its text is laid out leaves the geometry as it was; once it is
// painted, the key-guide buttons lie on the line painted at the client's bottom, where a press
// on Esc closes the viewer.
TEST_F(TextViewer, KeyGuideButtonsFollowASizeTakenDuringTheLayout)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"sized.txt", NumberedLines(200)));
    COutView* view = Open(folder / L"sized.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    RECT window{};
    ::GetWindowRect(w, &window);
    // The flag is set by hand to play a running layout, so the size arrives while the geometry
    // must not change. It is cleared before the repaint that is to bring the buttons into line.
    view->m_bLayoutRunning = 1;
    ::SetWindowPos(w, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + 3 * view->m_cyLine + 5,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    view->m_bLayoutRunning = 0;
    ::InvalidateRect(w, nullptr, TRUE);
    ::UpdateWindow(w);
    RECT client{};
    ::GetClientRect(w, &client);
    const RECT esc = view->m_rcKeys[0];
    // The window grew by three rows and 5 pixels, which is no whole number of rows. The buttons
    // must therefore be placed from the client's bottom edge and not by counting rows down from
    // the top.
    EXPECT_EQ(esc.top, client.bottom - view->m_cyLine);
    const int x = (esc.left + esc.right) / 2, y = esc.bottom - 2;
    ::PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    MSG msg;
    // The window may be destroyed by one of these messages, so it is tested before each peek.
    while (::IsWindow(w) && ::PeekMessageW(&msg, w, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    EXPECT_FALSE(::IsWindow(w)) << "the press on Esc as it is shown";
    if (::IsWindow(w))
        view->DestroyWindow();
}

TEST_F(TextViewer, TheKeyGuideButtonsActOnAReleaseInsideAndF1AsksForHelp)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"guide.txt", NumberedLines(200)));
    COutView* view = Open(folder / L"guide.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    static std::vector<std::pair<UINT, DWORD>> helps;
    helps.clear();
    ViewerHelpProc oldHelp = SetViewerHelpSeam([](HWND, UINT command, DWORD context) { helps.push_back({command, context}); });
    // The release is posted before the press is sent, so it is already waiting when the press is
    // handled. A releaseDy other than 0 lets the button come up above or below the place where it
    // went down.
    auto click = [&](const RECT& button, int releaseDy) {
        int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
        ::PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y + releaseDy));
        ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    };
    click(view->m_rcKeys[2], -3 * view->m_cyLine);
    EXPECT_EQ(view->m_nTopLine, 0) << "released outside PgDn";
    click(view->m_rcKeys[2], 0);
    const LONGLONG page = view->m_nTopLine;
    // A page is one line more than m_nLinesPerPage, the same rule the tests with 40 rows rely on.
    EXPECT_EQ(page, view->m_nLinesPerPage + 1);
    int x = (view->m_rcKeys[2].left + view->m_rcKeys[2].right) / 2, y = view->m_rcKeys[2].top + 2;
    ::SendMessageW(w, WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y));
    EXPECT_EQ(view->m_nTopLine, 2 * page) << "a double click pages once more";
    click(view->m_rcKeys[5], 0);
    ::SendMessageW(w, WM_KEYDOWN, VK_F1, 1);
    MSG msg;
    // The help requests are posted as commands, so they reach the seam once the queue is
    // dispatched.
    while (::PeekMessageW(&msg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        ::DispatchMessageW(&msg);
    EXPECT_EQ(helps, (std::vector<std::pair<UINT, DWORD>>{{HELP_CONTEXT, 10006}, {HELP_INDEX, 0}}));
    SetViewerHelpSeam(oldHelp);
    // A double click on the text closes the viewer.
    ::SendMessageW(w, WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 3 * view->m_cyLine));
    EXPECT_FALSE(::IsWindow(w));
}

// An LHA archive made by the project's encoder: a text packed with -lh5- and a stored
// member in a folder.
std::vector<uint8_t> OutViewLhaArchive(const std::vector<uint8_t>& big)
{
    const CPortableCodePages codePages(932);
    // The large text is compressed. The guide is short enough that it ends up stored, which the
    // listing shows as -lh0- and 100%.
    std::vector<lhatest::FileSpec> files = {{"big.txt", big}, {"docs/Guide.TXT", lhatest::Bytes("the guide\r\n")}};
    return lhatest::BuildArchive(files, 5, 2, codePages);
}

bool OutViewWriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

TEST_F(TextViewer, AnLhaArchiveIsListedByTheLibrarysOwnReaderWithArchiveDirect)
{
    const std::wstring file = folder / L"書庫.lzh";
    const std::vector<uint8_t> archive = OutViewLhaArchive(lhatest::TextBytes(3000));
    ASSERT_TRUE(OutViewWriteBytes(file, archive));
    COutView* view = Open(file);
    ASSERT_NE(view, nullptr);
    const std::string shown = Shown(view);
    // A position of 0 means that the heading comes first in the text. The other checks look for
    // parts of rows and leave out dates and ratios that depend on the encoder.
    EXPECT_EQ(0u, shown.find("  FileName                     Size Ratio    Date      Time   Attr Type  Path\r\n")) << shown;
    EXPECT_NE(std::string::npos, shown.find("big.txt                       3,000 ")) << shown;
    EXPECT_NE(std::string::npos, shown.find("Guide.TXT                        11  100% ")) << shown;
    EXPECT_NE(std::string::npos, shown.find(" a--w -lh0- docs/\r\n")) << shown;
    // The total is 3000 + 11 = 3011 bytes, the 11 being "the guide" with its CR LF.
    EXPECT_NE(std::string::npos, shown.find("     2 files                  3,011 ")) << shown;
    EXPECT_EQ(view->m_nLoaded.load(), view->m_nTextSize.load());
    view->DestroyWindow();

    Set(L"Archive-Direct", 0);
    Set(L"CodePageSet", 0);
    view = Open(file);
    ASSERT_NE(view, nullptr);
    // With the setting off the file is text like any other. The code set 0 chosen above keeps the
    // bytes unconverted, so they can be compared one to one.
    EXPECT_EQ(Shown(view), std::string(archive.begin(), archive.end()));
    view->DestroyWindow();
}

TEST_F(TextViewer, AMemberDecodesIntoABlockAndEscAtAProgressPointCancelsButDownDoesNot)
{
    const std::vector<uint8_t> big = lhatest::TextBytes(600 * 1024);
    const std::wstring file = folder / L"big.lzh";
    ASSERT_TRUE(OutViewWriteBytes(file, OutViewLhaArchive(big)));
    // The frame is where the reader shows its progress and takes its keys. It is made with new
    // because an MFC frame window deletes itself when it is destroyed.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"viewer frame"));

    struct Case {
        const char* name;
        UINT key;  // posted before the decoding starts; 0 none
        bool cancels;
    } cases[] = {{"no key", 0, false}, {"Down", VK_DOWN, false}, {"Esc", VK_ESCAPE, true}};
    for (const Case& c : cases) {
        if (c.key)
            ::PostMessageW(frame->m_hWnd, WM_KEYDOWN, c.key, 1);
        CLhaReader reader;
        // Preset to a value that neither success nor failure gives, so each of the checks below
        // proves that the reader wrote it.
        DWORD result = 77;
        HGLOBAL block = reader.ExtractMember(frame, file.c_str(), L"BIG.TXT", 0, &result);
        EXPECT_EQ(ktest::WindowText(frame->m_hWnd), L"viewer frame") << c.name << ": the caption is given back";
        if (c.cancels) {
            EXPECT_EQ(block, nullptr) << c.name;
            // A null block has two meanings that the result tells apart: 1 for a cancelled
            // decoding, 0 for a member that is not in the archive.
            EXPECT_EQ(result, 1u) << c.name;
            continue;
        }
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(result, big.size()) << c.name;
        // The size is rounded down to a multiple of 4 and 4 is added, so at least one spare byte
        // follows the member: 614400 bytes give a block of 614404.
        EXPECT_EQ(::GlobalSize(block), (big.size() & ~size_t{3}) + 4);
        const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(block));
        EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes)) << c.name;
        ::GlobalUnlock(block);
        ::GlobalFree(block);
        // A key waiting after the member came out was never taken.
        MSG msg;
        // Empties the queue of keys, so that a Down left over from one case cannot reach the next.
        while (::PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
        }
    }
    // The stored member by its name in any case, and names the archive does not have.
    CLhaReader stored;
    DWORD result = 0;
    // Works without a window too: null is passed for the frame. The name matches in any case, and
    // the caller frees the block.
    HGLOBAL block = stored.ExtractMember(nullptr, file.c_str(), L"DOCS/guide.txt", 0, &result);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(result, 11u);
    EXPECT_EQ(std::string(static_cast<const char*>(::GlobalLock(block)), 11), "the guide\r\n");
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    CLhaReader missing;
    EXPECT_EQ(missing.ExtractMember(nullptr, file.c_str(), L"none.txt", 0, &result), nullptr);
    EXPECT_EQ(result, 0u);

    CLhaReader lister;
    CStringArray names;
    CArray<ULONGLONG, ULONGLONG> offsets;
    ASSERT_TRUE(lister.ListMembers(file.c_str(), names, offsets));
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_STREQ(names[1], L"docs/Guide.TXT");
    // The first member's header stands at the very start of the file. Names keep the case and the
    // slash they have in the archive.
    EXPECT_EQ(offsets[0], 0u);
    frame->DestroyWindow();
}

// A 24-bit BMP of 8 x 8 pixels in one colour.
std::string OutViewOptionsBmp()
{
    // A row of 8 pixels takes 24 bytes, already a multiple of 4, so the rows need none of the
    // padding BMP otherwise asks for.
    const int w = 8, h = 8, stride = w * 3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    // The pixels follow the two headers at 14 + 40 = 54, and with 192 bytes of pixels the file is
    // 246 bytes long.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + stride * h;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int i = 0; i < w * h; ++i)
        bytes += std::string("\x40\x80\xC0", 3);
    return bytes;
}

// The three pages filled from the viewer, as the options command fills them.
struct OutViewOptionPages {
    // The order of the members matters. They are built from top to bottom, and the pages keep
    // pointers to last and to the flag inside style, so the struct must stay where it was made.
    int last = 0;
    CPagePavixOpt opt{0, &last};
    CPagePavixStyle style{1, &last};
    CPagePavixOther other{2, &last, &style.m_bBackImage};
};

TEST_F(TextViewer, OptionsAfterOkAreWrittenAndAppliedWithTheirMappings)
{
    const std::wstring file = folder / L"options.txt";
    ASSERT_TRUE(WriteFileBytes(file, Lines(40, "options line\r\n")));
    Set(L"TabColumn", 3);
    Set(L"EnterEdit", 0);
    COutView* view = Open(file);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return view->m_bLoadDone && view->m_nLineCount > 0; }, "the text laid out"));
    // The override makes the result independent of the machine's real screen. It is process-wide
    // and is put back to 0 at the end of the test.
    SetScreenDepthOverride(32);
    {
        OutViewOptionPages pages;
        view->FillOptionPages(pages.opt, pages.style, pages.other);
        // The page holds the index of a radio button, not a width. A stored 3 matches none of the
        // widths and falls to index 2, which is written back as 8 further down.
        EXPECT_EQ(pages.opt.m_nTabColumn, 2) << "a tab width of 3 shows as &8";
        EXPECT_EQ(pages.opt.m_nEnterEdit, 1) << "EnterEdit 0 shows as &Shift+Enter";
        EXPECT_EQ(pages.style.m_strNames[0], CString(L"文字色"));
        EXPECT_EQ(pages.style.m_colors[1], view->m_crBack);
        // A line gap alone re-measures the rows; the text stays as it was loaded.
        const BYTE* text = view->m_pText.load();
        const int line = view->m_cyLine;
        pages.style.m_nLineGap = view->m_nLineGap + 4;
        pages.style.m_bTransParency = 1;  // asked for on a true-colour screen
        view->ApplyOptionPages(pages.opt, pages.style, pages.other);
        EXPECT_EQ(view->m_cyLine, line + 4);
        // The same pointer means that the file was not read again. A change of the line gap has to
        // do with the rows' height alone.
        EXPECT_EQ(view->m_pText.load(), text);
        EXPECT_EQ(view->m_bTransParency, 0);
    }
    CPavixApp* app = GetPavixApp();
    EXPECT_EQ(app->GetProfileInt(L"Parameter", L"TabColumn", 0), 8u);
    // The page counts the other way round from the setting: 0 is shown as 1, and 1 is written back
    // as 0.
    EXPECT_EQ(app->GetProfileInt(L"Parameter", L"EnterEdit", 9), 0u);
    EXPECT_EQ(app->GetProfileInt(L"Parameter", L"LineGap", 0), 4u);
    // 77 is the default passed in, so getting it back shows that the value does not exist.
    EXPECT_EQ(app->GetProfileInt(L"Parameter", L"TransParency", 77), 77u) << "not written on a true-colour screen";
    EXPECT_EQ(app->GetProfileInt(L"Color", L"Text", 0), static_cast<UINT>(view->m_crText));

    // FixedSys: the font is switched off and the stored font stays as it was.
    {
        OutViewOptionPages pages;
        view->FillOptionPages(pages.opt, pages.style, pages.other);
        lstrcpyW(pages.style.m_logFont.lfFaceName, L"FixedSys");
        pages.style.m_bFontChanged = 1;
        view->ApplyOptionPages(pages.opt, pages.style, pages.other);
    }
    EXPECT_EQ(app->GetProfileInt(L"Display", L"FontEnable", 9), 0u);
    LPBYTE data = nullptr;
    UINT bytes = 0;
    // On success MFC allocates the data with new[] and the caller deletes it. Here nothing is
    // stored, so the pointer stays null and deleting it does nothing.
    EXPECT_FALSE(app->GetProfileBinary(L"Display", L"LogFontW", &data, &bytes));
    delete[] data;
    SetScreenDepthOverride(0);
    view->DestroyWindow();
}

TEST_F(TextViewer, ANewFontAndANewPictureInOneUseOfTheSheetAreBothApplied)
{
    const std::wstring file = folder / L"font.txt";
    const std::wstring picture = folder / L"back.bmp";
    ASSERT_TRUE(WriteFileBytes(file, Lines(30, "font and picture\r\n")));
    ASSERT_TRUE(WriteFileBytes(picture, OutViewOptionsBmp()));
    COutView* view = Open(file);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return view->m_bLoadDone && view->m_nLineCount > 0; }, "the text laid out"));
    ASSERT_EQ(view->m_bBackImage, 0);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (kProfile + L"\\BackImage").c_str());
    {
        OutViewOptionPages pages;
        view->FillOptionPages(pages.opt, pages.style, pages.other);
        // The structure is cleared first, so no field of the font filled in from the view is mixed
        // with the new one.
        pages.style.m_logFont = {};
        pages.style.m_logFont.lfHeight = -14;
        pages.style.m_logFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpyW(pages.style.m_logFont.lfFaceName, L"Courier New");
        pages.style.m_bFontChanged = 1;
        pages.style.m_strBackImage = picture.c_str();
        pages.style.m_bBackImage = 1;
        pages.style.m_nBrightness = 0;
        pages.style.m_bBackImageChanged = 1;
        view->ApplyOptionPages(pages.opt, pages.style, pages.other);
    }
    // The picture step ran before the font step reloaded the file: it always writes
    // "Enable", and once the library decodes the picture it shows it.
    CPavixApp* app = GetPavixApp();
    EXPECT_NE(app->GetProfileInt(L"BackImage", L"Enable", 77), 77u) << "the picture step never ran";
    HBITMAP decoded = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    // Asks the library directly whether it can decode the picture. If it cannot, the checks of the
    // shown picture are skipped. The bitmap and the palette belong to the caller, so both are
    // deleted.
    if (ExtractPicture2(picture.c_str(), &decoded, &palette, &size, 0)) {
        ::DeleteObject(decoded);
        if (palette)
            ::DeleteObject(palette);
        EXPECT_EQ(view->m_bBackImage, 1);
        EXPECT_NE(view->m_bmpBack, nullptr);
        // A background picture forces the redrawing scroll, although the pages did not ask for it.
        EXPECT_EQ(view->m_nScrollType, 1);
        EXPECT_EQ(app->GetProfileInt(L"BackImage", L"Enable", 0), 1u);
        EXPECT_STREQ(app->GetProfileString(L"BackImage", L"PathName", L""), picture.c_str());
    }
    EXPECT_EQ(app->GetProfileInt(L"Display", L"FontEnable", 0), 1u);
    EXPECT_EQ(view->m_bFontEnable, 1);
    EXPECT_STREQ(view->m_logFont.lfFaceName, L"Courier New");
    // The new font makes the viewer load the file again, so the test waits until all 30 lines are
    // back before it closes the window.
    ASSERT_TRUE(ktest::WaitFor([&] { return view->m_bLoadDone && view->m_nLineCount == 30; }, "the file shown again"));
    view->DestroyWindow();
}

TEST_F(TextViewer, APictureOnTheDesignPageForcesTheRedrawingScrollOnTheAdvancedPage)
{
    SetScreenDepthOverride(32);
    for (int picture : {0, 1}) {
        int last = 0;
        int enabled = picture;
        // The page gets a pointer to the picture flag, not its value, so it sees the state the
        // design page has at the moment it is shown.
        CPagePavixOther other(2, &last, &enabled);
        other.m_nScrollType = 0;
        CPropertySheet sheet(L"オプション - テキスト ビューア");
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&other);
        WithDialog(
            [&](HWND window) {
                HWND page = reinterpret_cast<HWND>(::SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
                EXPECT_EQ(::IsDlgButtonChecked(page, 1108) == BST_CHECKED, picture == 1) << picture;
                // With a picture the other way of scrolling cannot be chosen: its button is
                // disabled, and the redrawing one is checked although the page was given 0.
                EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(page, 1107)) != FALSE, picture == 0) << picture;
                CString expected;
                expected.LoadString(picture ? 57346 : 57345);
                EXPECT_EQ(ktest::WindowText(::GetDlgItem(page, 1138)), std::wstring(expected)) << picture;
                // The page writes its own index to last, which is how the sheet's last used page
                // can be remembered.
                EXPECT_EQ(last, 2);
                ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            },
            [&] { sheet.DoModal(); });
    }
    // On a true-colour screen the palette option of the design page is off.
    int last = 0;
    CPagePavixStyle style(1, &last);
    CPropertySheet sheet(L"オプション - テキスト ビューア");
    sheet.AddPage(&style);
    WithDialog(
        [&](HWND window) {
            HWND page = reinterpret_cast<HWND>(::SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, 1106)));
            EXPECT_EQ(::SendDlgItemMessageW(page, 1117, LB_GETCOUNT, 0, 0), 10);
            ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        },
        [&] { sheet.DoModal(); });
    SetScreenDepthOverride(0);
}

TEST_F(TextViewer, TheSettingsPageRefusesWheelLinesOutsideOneToAHundred)
{
    int last = 0;
    CPagePavixOpt opt(0, &last);
    opt.m_nScrollMode = 1;
    opt.m_nWheelMouse = 1;
    CPropertySheet sheet(L"オプション - テキスト ビューア");
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&opt);
    std::vector<std::wstring> messages;
    // The handler records the text and answers at once, so no box opens that the test would have
    // to close.
    AfxMessageBoxHandler old = AfxSetMessageBoxHandler([&](HWND, LPCTSTR text, LPCTSTR, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    WithDialog(
        [&](HWND window) {
            HWND page = reinterpret_cast<HWND>(::SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            // The values just outside the range. Each press of OK must leave the sheet open and
            // give one message, which makes the two counted at the end.
            for (LPCWSTR refused : {L"0", L"101"}) {
                ::SetDlgItemTextW(page, 1129, refused);
                ::SendMessageW(window, WM_COMMAND, IDOK, 0);
                EXPECT_TRUE(::IsWindow(window)) << ktest::Narrow(refused) << " keeps the sheet open";
            }
            ::SetDlgItemTextW(page, 1129, L"100");
            ::SendMessageW(window, WM_COMMAND, IDOK, 0);
        },
        [&] { EXPECT_EQ(sheet.DoModal(), IDOK); });
    // The handler holds a reference to the local vector, so the old one is put back before the
    // test ends.
    AfxSetMessageBoxHandler(old);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(opt.m_nWheelLines, 100);
}

// Menu 129, the context menu, the keys that depend on a layout and the decode command.

// The state of a command in the menu bar once every popup has been opened.
UINT OutViewMenuState(HWND w, UINT id)
{
    HMENU bar = ::GetMenu(w);
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
        // The state of an item is brought up to date when its popup opens, so the message for
        // opening is sent to each popup and to the submenus one level below. Without it the states
        // would be old ones.
        HMENU popup = ::GetSubMenu(bar, i);
        ::SendMessageW(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
        for (int j = 0; j < ::GetMenuItemCount(popup); ++j)
            if (HMENU sub = ::GetSubMenu(popup, j))
                ::SendMessageW(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), j);
    }
    // An id that is not in the menu gives -1, with all bits set. OutViewEnabled then reports
    // false, but a test for MF_CHECKED would come out true.
    return ::GetMenuState(bar, id, MF_BYCOMMAND);
}

void OutViewEmptyClipboard()
{
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
}

bool OutViewEnabled(HWND w, UINT id)
{
    return (OutViewMenuState(w, id) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Each call of the decoder adds three entries: the path, an empty text or "missing", and the
// contents. A list of three thus means one call.
std::vector<std::wstring> g_decoded;
BOOL RecordDecode(HWND, LPCWSTR path)
{
    g_decoded.push_back(path);
    g_decoded.push_back(ktest::Exists(path) ? std::wstring(L"") : L"missing");
    // The contents are read during the call, because a temporary file is gone once the command has
    // finished. Bytes are widened one by one, which is right for ASCII text.
    std::string bytes = ktest::ReadBytes(path);
    g_decoded.push_back(std::wstring(bytes.begin(), bytes.end()));
    return TRUE;
}

// The items of the context menu as it opens, closed again at once.
std::vector<std::wstring> ContextMenuItems(HWND w, POINT screen)
{
    std::vector<std::wstring> items;
    // Scheduled before the message is sent, as the open menu keeps SendMessage from returning. The
    // step runs from the menu's own loop, reads the items and ends the menu, so the reference to
    // items is still valid.
    ktest::Later([&] {
        HWND open = ktest::FindOpenMenu();
        if (HMENU menu = open ? reinterpret_cast<HMENU>(::SendMessageW(open, MN_GETHMENU, 0, 0)) : nullptr)
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                wchar_t text[80] = {};
                ::GetMenuStringW(menu, i, text, 80, MF_BYPOSITION);
                // Separators have no text and are left out of the list.
                if (text[0])
                    items.push_back(text);
            }
        ::EndMenu();
    });
    ::SendMessageW(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), MAKELPARAM(screen.x, screen.y));
    return items;
}

TEST_F(TextViewer, MenuCommandsFollowTheirUpdateRules)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"menu.txt", NumberedLines(50)));
    COutView* view = Open(folder / L"menu.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    ASSERT_NE(::GetMenu(w), nullptr);
    OutViewEmptyClipboard();
    // Without a decoder (the library installs its own at its start) decode is off.
    const AttachmentDecoderProc libraryDecoder = SetAttachmentDecoder(nullptr);
    struct Rule {
        UINT id;
        bool enabled;
    } plain[] = {{57634, true}, {32773, true}, {32937, false}, {32776, true}, {32836, true}, {57642, true},
                 {32820, false}, {32823, false}, {171, false},  {32930, false}, {32790, true}, {32826, true}};
    // The state of a fresh viewer: without a selection, a decoder, a host callback or text on the
    // clipboard the commands that need one of these are off.
    for (const Rule& r : plain)
        EXPECT_EQ(OutViewEnabled(w, r.id), r.enabled) << r.id;
    EXPECT_TRUE(OutViewMenuState(w, 32830) & MF_CHECKED) << "the radio mark on a fresh profile's automatic detection";
    EXPECT_FALSE(OutViewMenuState(w, 32824) & MF_CHECKED);
    wchar_t text[80] = {};
    ::GetMenuStringW(::GetMenu(w), 32775, text, 80, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"エディターで開く(&E)\tShift+Enter");

    // A callback, a selection, a decoder, clipboard text and scroll lock turn their items on.
    SetPavixCallBack(nullptr, [](void*, int, PavixCallbackData*) { return 0; });
    SetAttachmentDecoder(RecordDecode);
    PutClipboard("text");
    view->m_bSelection = 1;
    view->m_bScrollLock = 1;
    view->m_bEnterEdit = 1;
    for (UINT id : {32820u, 32823u, 171u, 32930u, 32937u})
        EXPECT_TRUE(OutViewEnabled(w, id)) << id;
    EXPECT_TRUE(OutViewMenuState(w, 32824) & MF_CHECKED);
    ::GetMenuStringW(::GetMenu(w), 32775, text, 80, MF_BYCOMMAND);
    // The key named after the tab follows the setting of the Enter key, so the same item reads
    // differently from the first check.
    EXPECT_STREQ(text, L"エディターで開く(&E)\tEnter");
    // During a layout the code sets, options, select all, append copy and decode are off.
    view->m_bLayoutRunning = 1;
    for (UINT id : {32826u, 32832u, 32790u, 57642u, 32937u, 32930u})
        EXPECT_FALSE(OutViewEnabled(w, id)) << id;
    view->m_bLayoutRunning = 0;
    // The dump display has no copies.
    view->m_bSelection = 0;
    ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
    ASSERT_EQ(view->m_bTextMode, 0);
    for (UINT id : {57634u, 32773u, 32937u, 57642u, 32930u})
        EXPECT_FALSE(OutViewEnabled(w, id)) << id;
    SetAttachmentDecoder(libraryDecoder);
    SetPavixCallBack(nullptr, nullptr);

    // The context menu: from the keyboard at the client's corner; with a selection it offers
    // execute selection and close, without one the searches, the editor and the options.
    ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
    // Windows sends -1, -1 as the position when the menu is asked for from the keyboard, so the
    // viewer has to pick a place itself.
    std::vector<std::wstring> items = ContextMenuItems(w, POINT{-1, -1});
    EXPECT_EQ(items, (std::vector<std::wstring>{L"閉じる(&X)", L"スクロール ロック(&S)", L"送る(&N)", L"コピー(&C)", L"追加コピー(&A)",
                                                L"引用符付きコピー(&Q)", L"文字列の検索(&F)", L"上検索(&H)", L"下検索(&L)",
                                                L"指定行移動(&J)", L"エディターで開く(&E)", L"オプション(&O)"}));
    view->m_bSelection = 1;
    OutViewEmptyClipboard();
    items = ContextMenuItems(w, POINT{-1, -1});
    EXPECT_EQ(items, (std::vector<std::wstring>{L"コピー(&C)", L"引用符付きコピー(&Q)", L"文字列の検索(&F)",
                                                L"選択文字列を実行(&R)", L"閉じる(&X)"}));
    view->DestroyWindow();
}

TEST_F(TextViewer, CodeSetKeysDuringALayoutAskTheHostAndQClosesEveryViewer)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"keys.txt", NumberedLines(20)));
    COutView* view = Open(folder / L"keys.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    static std::vector<int> asked;
    asked.clear();
    SetPavixCallBack(nullptr, [](void*, int action, PavixCallbackData*) {
        asked.push_back(action);
        return 0;
    });
    ViewerBeepProc oldBeep = SetViewerBeep(CountBeep);
    BYTE keys[256] = {}, saved[256] = {};
    ::GetKeyboardState(saved);
    memcpy(keys, saved, sizeof keys);
    // The high bit marks a key as held down. The state belongs to this thread and is put back
    // after the loop, or later keys would count as shifted too.
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    MSG msg;
    // With Shift: the code set, or during a layout the key's other meaning.
    struct Case {
        UINT key;
        UINT command;
        // What the key does while a layout runs: ask the host for an action, post another command,
        // or, with 0 in both fields, nothing. J, for example, posts the command that goes to a
        // line.
        int layoutAction;
        UINT layoutCommand;
    } cases[] = {{'S', 32826, 37, 0}, {'E', 32828, 38, 0}, {'J', 32827, 0, 32776}, {'8', 32832, 0, 0}};
    for (const Case& c : cases) {
        view->m_bLayoutRunning = 1;
        asked.clear();
        ::SendMessageW(w, WM_KEYDOWN, c.key, 1);
        // The command is taken out and not dispatched, so the code set does not change between the
        // cases.
        bool posted = ::PeekMessageW(&msg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE);
        EXPECT_EQ(posted ? static_cast<UINT>(msg.wParam) : 0u, c.layoutCommand) << c.key;
        EXPECT_EQ(asked, c.layoutAction ? std::vector<int>{c.layoutAction} : std::vector<int>{}) << c.key;
        view->m_bLayoutRunning = 0;
        ::SendMessageW(w, WM_KEYDOWN, c.key, 1);
        EXPECT_TRUE(::PeekMessageW(&msg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE) && msg.wParam == c.command) << c.key;
    }
    ::SetKeyboardState(saved);
    SetViewerBeep(oldBeep);
    SetPavixCallBack(nullptr, nullptr);

    // Q closes every viewer.
    COutView* second = Open(folder / L"keys.txt");
    ASSERT_NE(second, nullptr);
    HWND w2 = second->m_hWnd;
    ::SendMessageW(w2, WM_KEYDOWN, 'Q', 1);
    EXPECT_FALSE(::IsWindow(w2));
    EXPECT_FALSE(::IsWindow(w));
}

TEST_F(TextViewer, DecodeRunsTheDecoderOnTheFileOrOnATemporaryFileOfTheSelection)
{
    const std::string text = "first line\r\nbegin 644 x\r\nend\r\n";
    ASSERT_TRUE(WriteFileBytes(folder / L"mail.txt", text));
    COutView* view = Open(folder / L"mail.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    AttachmentDecoderProc old = SetAttachmentDecoder(nullptr);
    ::SendMessageW(w, WM_COMMAND, 32930, 0);  // no decoder: nothing
    SetAttachmentDecoder(RecordDecode);
    g_decoded.clear();
    ::SendMessageW(w, WM_COMMAND, 32930, 0);
    // Without a selection the decoder gets the viewed file itself, by its own path and not as a
    // copy.
    EXPECT_EQ(g_decoded, (std::vector<std::wstring>{folder / L"mail.txt", L"", std::wstring(text.begin(), text.end())}));
    view->m_bSelection = 1;
    view->m_selStart = {0, 1};
    view->m_selEnd = {0, 2};
    g_decoded.clear();
    ::SendMessageW(w, WM_COMMAND, 32930, 0);
    ASSERT_EQ(g_decoded.size(), 3u);
    const std::wstring& temporary = g_decoded[0];
    // The temporary file is made in the folder of the viewed file, and its name begins with KZQ.
    EXPECT_EQ(temporary.rfind(folder / L"KZQ", 0), 0u) << ktest::Narrow(temporary);
    EXPECT_EQ(g_decoded[1], L"");
    EXPECT_EQ(g_decoded[2], L"begin 644 x\r\ne");
    EXPECT_FALSE(ktest::Exists(temporary)) << "the temporary file is removed";
    SetAttachmentDecoder(old);
    view->DestroyWindow();
}

TEST_F(TextViewer, ABareEditorNameStartsTheSystemFoldersProgramNotTheBrowsedFolders)
{
    ASSERT_TRUE(WriteFileBytes(folder / L"bare.txt", NumberedLines(3)));
    // The process id makes the name unique, so the copy in the system folder does not meet a file
    // that is already there.
    const std::wstring name = L"kzq-editor-" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring trusted = std::wstring(system) + L"\\" + name, planted = folder / name;
    const std::wstring tool = ktest::TestProgramFolder() + L"listview_testtool.exe";
    ASSERT_TRUE(::CopyFileW(tool.c_str(), trusted.c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(tool.c_str(), planted.c_str(), FALSE));
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    ::SetCurrentDirectoryW(folder.Path().c_str());
    CString oldEditor = app->m_strEditor, oldOptions = app->m_strEditorOptions;
    app->m_strEditor = name.c_str();
    app->m_strEditorOptions = L"";
    COutView* view = Open(folder / L"bare.txt");
    ASSERT_NE(view, nullptr);
    HWND w = view->m_hWnd;
    ::SendMessageW(w, WM_COMMAND, 32775, 0);
    // The tool writes its log beside the copy that was started, so the place of the log tells
    // which of the two ran.
    EXPECT_TRUE(ktest::PumpUntil([&] { return ktest::Exists(trusted + L".log") && !::IsWindow(w); }, 20000));
    EXPECT_FALSE(ktest::Exists(planted + L".log")) << "the browsed folder's program ran";
    ::SetCurrentDirectoryW(current);
    app->m_strEditor = oldEditor;
    app->m_strEditorOptions = oldOptions;
    ::DeleteFileW((trusted + L".log").c_str());
    ::DeleteFileW(trusted.c_str());
}

namespace {

// Lets the held loader go on once the viewer has painted text, noting how much of the text
// the loader had delivered by then (none when it never painted).
void ReleaseOncePainted(COutView* view, const HeldLoader& held, DWORD& delivered, int tries = 2000)
{
    // Painted alone is not enough: the window may have been drawn before it had lines. The count
    // of tries bounds the wait to about 20 seconds.
    if ((view->m_bPainted && view->m_nTextLines > 0) || tries == 0) {
        // Read before the release, so it is the amount that had arrived while the loader stood
        // still. It stays 0 when the tries ran out without a page.
        delivered = view->m_bPainted && view->m_nTextLines > 0 ? view->m_nLoaded.load() : 0;
        held.Release();
        return;
    }
    ktest::Later([=, &held, &delivered] { ReleaseOncePainted(view, held, delivered, tries - 1); }, 10);
}

}  // namespace

TEST_F(TextViewer, ALogFoundByTheDetectionShowsItsFirstPageWhileTheRestLoads)
{
    // Shift-JIS: double-byte lines lock the detection after a few lines and the rest is copied in
    // pieces; UTF-8 and UTF-16 are decoded in pieces. The first page comes before the last byte.
    std::wstring text;
    for (int i = 0; text.size() < 1024 * 1024; ++i)
        text += L"2026-12-17 接続 開始 " + std::to_wstring(i) + L" request OK\r\n";
    const std::string log = Ansi(text);
    // A UTF-16 unit needs at most three bytes in UTF-8, so the buffer is large enough before it is
    // cut to the real length.
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, nullptr));
    const std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    struct Case {
        const wchar_t* name;
        std::string bytes;
        int detected;
    } cases[] = {{L"sjis.txt", log, 0}, {L"utf8.txt", utf8, 6}, {L"utf16.txt", utf16, 5}};
    Set(L"CodePageSet", 3);
    for (const Case& c : cases) {
        const std::string name = ktest::Narrow(c.name);
        ASSERT_TRUE(WriteFileBytes(folder / c.name, c.bytes));
        // 327680 bytes is well short of each file's end, so a page painted now was painted from
        // part of the text.
        HeldLoader held(5 * 65536);
        DWORD delivered = 0;
        const std::wstring loading = std::wstring(L"Pavix2008 - ") + c.name + L"  Loading...";
        ktest::WhenShown painted(ktest::OfThisThread(loading.c_str()), [&](HWND window) {
            EXPECT_TRUE(held.Reached()) << "the loader never reached the middle of " << name;
            ReleaseOncePainted(static_cast<COutView*>(CWnd::FromHandlePermanent(window)), held, delivered);
        });
        COutView* view = Open(folder / c.name);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_TRUE(painted.Ran()) << name;
        // All three files end up as the same Shift-JIS text, so the size and the bytes are
        // compared with log, whatever the size of the file was.
        ASSERT_EQ(view->m_nTextSize.load(), log.size()) << name;
        EXPECT_GT(delivered, 0u) << "no first page of " << name;
        EXPECT_LT(delivered, log.size()) << "the first page of " << name << " waited for the whole text";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->m_pText.load()), log.size()), log) << name;
        EXPECT_EQ(view->m_nDetectedCodeSet, c.detected) << name;
        view->DestroyWindow();
    }
}

TEST_F(TextViewer, AFileTheReadCapCutsSaysSoInItsTitleLine)
{
    Set(L"MaxReadSize", 1);
    std::string big = Lines(3 * 1024 * 1024 / 64, std::string(62, 'x') + "\r\n");
    ASSERT_TRUE(WriteFileBytes(folder / L"cut.txt", big));
    // Exactly as long as the cap, so nothing is cut and the title must not speak of a first part.
    ASSERT_TRUE(WriteFileBytes(folder / L"whole.txt", big.substr(0, 1024 * 1024)));
    // A name too long for the title line is shortened before its bracket and the part read.
    const std::wstring longName = L"a log of the server with a name far too long for the title line.txt";
    ASSERT_TRUE(WriteFileBytes(folder / longName, big));
    struct Case {
        DWORD threaded, codeSet, language;
        LPCWSTR file, title;
    } cases[] = {
        {1, 0, 0, L"cut.txt", L" ファイルの表示 [cut.txt] 先頭 1 MB "},
        {0, 0, 0, L"cut.txt", L" ファイルの表示 [cut.txt] 先頭 1 MB "},
        {1, 3, 0, L"cut.txt", L" ファイルの表示 [cut.txt] 先頭 1 MB "},
        {0, 3, 0, L"cut.txt", L" ファイルの表示 [cut.txt] 先頭 1 MB "},
        {1, 0, 1, L"cut.txt", L" View file [cut.txt] first 1 MB "},
        {1, 0, 0, L"whole.txt", L" ファイルの表示 [whole.txt] "},
        {1, 3, 0, L"whole.txt", L" ファイルの表示 [whole.txt] "},
        {1, 0, 0, longName.c_str(), L" ファイルの表示 [a log of the server with a name far too long for the title line.txt] 先頭 1 MB "},
    };
    for (const Case& c : cases) {
        Set(L"Multi-thread Load", c.threaded);
        Set(L"CodePageSet", c.codeSet);
        Set(L"Language", c.language);
        COutView* view = Open(folder / c.file);
        const std::string name = ktest::Narrow(c.title);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(std::wstring(view->TitleLineText()), c.title) << name;
        // The count is of the lines read.
        EXPECT_NEAR(static_cast<double>(view->m_nTextLines), 1024.0 * 1024 / 64, 1) << name;
        // Pictures are saved for the plain case and for the long name. The other cases differ in
        // the way of loading or in the language.
        if (c.threaded && c.codeSet == 0 && c.language == 0 && c.file != std::wstring(L"whole.txt")) {
            ASSERT_TRUE(ktest::PumpUntil([&] { return view->m_bPainted != 0; }, 10000));
            SaveWindowPicture(view->m_hWnd, c.file == longName ? L"text-viewer-read-cap-long" : L"text-viewer-read-cap");
        }
        view->DestroyWindow();
    }
}

}  // namespace
