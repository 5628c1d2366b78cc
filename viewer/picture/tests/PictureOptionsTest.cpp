// The picture viewer's options sheet on this thread: what each page shows of the profile and
// writes back on OK only, the pages' control rules, the page the next sheet opens on, the
// Susie folder and its browser, and the export that runs the sheet for the host.
#include "PavixApp.h"
#include "PavixExports.h"
#include "PictureOptions.h"
#include "PictureTestSupport.h"
#include "SusiePlugins.h"
#include "ViewerTestSupport.h"

#include <prsht.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace picturetest;
using namespace viewertest;

namespace {

// Full paths for the helpers that read and write the registry directly. The viewer reaches the
// same keys through the application's profile, so a test can check the stored values without going
// through the code it tests.
const std::wstring kOptionsGraphicsKey = std::wstring(kTestKey) + L"\\Graphics";
const std::wstring kOptionsJpegKey = std::wstring(kTestKey) + L"\\JPEG";
const std::wstring kOptionsTiffKey = std::wstring(kTestKey) + L"\\TIFF";
const std::wstring kOptionsPngKey = std::wstring(kTestKey) + L"\\PNG";
const std::wstring kOptionsGifKey = std::wstring(kTestKey) + L"\\GIF";
const std::wstring kOptionsPcdKey = std::wstring(kTestKey) + L"\\PCD";
const std::wstring kOptionsMciKey = std::wstring(kTestKey) + L"\\MCI Extensions";

// The order is the order of the tabs. The values serve as page index in PSM_SETCURSEL, are
// compared with the tab control's selection, and index the name and title tables of the first
// test.
enum OptionsPage { kPageGen, kPageCol, kPageJpg, kPageTif, kPageGif, kPagePng, kPagePcd, kPageDec, kPageMci };

// Every value below a key, by its path and name, with its type and bytes.
using RegistryPicture = std::map<std::wstring, std::vector<BYTE>>;

// Adds the values of one key, then calls itself for each subkey with the longer path. A key that
// does not exist adds nothing, so an empty profile gives an empty map.
void PictureKey(HKEY parent, const std::wstring& path, RegistryPicture& values)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // The enumeration has no count to go by and ends at the first index that fails. The name and
    // data sizes are overwritten by each call, so they are set anew on every pass.
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameSize = 256, type = 0, size = 4096;
        std::vector<BYTE> data(4096);
        if (::RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        data.resize(size);
        // The type goes behind the data as one more byte, so a value rewritten with the same bytes
        // but another type still makes the two pictures differ.
        data.push_back(static_cast<BYTE>(type));
        values[path + L"|" + name] = data;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameSize = 256;
        if (::RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The path is passed on in full from the same parent, not relative to the open key, which
        // gives values of the same name in different keys separate entries in the map.
        PictureKey(parent, path + L"\\" + name, values);
    }
    ::RegCloseKey(key);
}

// Two of these, taken before and after a run, compare equal only if no value was added, removed or
// changed anywhere below the test key.
RegistryPicture PictureOfProfile()
{
    RegistryPicture values;
    PictureKey(HKEY_CURRENT_USER, kTestKey, values);
    return values;
}

// The five values the caller keeps, as the options command hands them in.
struct CallerValues {
    // The starting values a test gets unless it sets its own. The sheet receives pointers to them,
    // so after OK they hold what the pages were left at.
    int progress = 0, scroll = 1, decrease = 2, palette = 2, system = 1;
};

// The sheet makes a page's window when the page is first shown. Both messages are sent, not
// posted, so the window exists and can be used as soon as this returns. Showing a page also has an
// effect on OK: the decoder and media pages write their lists only if they were opened.
HWND ShowPage(HWND sheet, int page)
{
    ::SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
    return reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Asks the tab control and not the variable that remembers the last page, so the tests can compare
// the two.
int ShownPage(HWND sheet)
{
    return TabCtrl_GetCurSel(reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)));
}

// Posted, so the step that calls this can finish before the sheet handles the button and closes.
// Whatever a step still wants to read from the sheet has to come before it returns to the message
// loop.
void PressSheetButton(HWND sheet, int button)
{
    ::PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
}

// The sheet painted, then its picture.
void SheetPicture(HWND sheet, const std::wstring& name)
{
    ::RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveWindowPicture(sheet, name.c_str());
}

// Each test starts without the test key and on the first page, and removes the key again
// afterwards. The key is deleted before any profile access, so values left by an interrupted run
// do not count.
struct PictureOptions : ::testing::Test {
    PictureOptions() : app(L"PavixPictureTests")
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
        // Sends the application's profile calls to the registry instead of an INI file; the direct
        // registry helpers depend on that.
        app.SetRegistryKey(L"Vendrel");
        // A global that outlives a sheet and therefore also a test. Without the reset a test would
        // open on whatever page the one before it closed on.
        g_lastOptionsPage = 0;
    }
    ~PictureOptions() override
    {
        // The plug-ins are released while the application object is still whole, since the member
        // is destroyed only after this body has run.
        app.FreeSusiePlugins();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    }
    // The sheet run with the step on its window; the sheet's result.
    BOOL Run(const std::function<void(HWND)>& step, CallerValues& v)
    {
        // The sheet is modal, so the call inside the last lambda does not return until the sheet
        // closes. The step is run on the window found by its caption in the meantime, and must
        // itself press a button or the sheet stays open.
        return ktest::RunWhenShown(ktest::DialogOfThisThread(L"オプション - 画像 ビューア"), step, [&] {
            return RunPictureOptionsSheet(nullptr, &v.progress, &v.scroll, &v.decrease, &v.palette, &v.system);
        });
    }
    CPavixApp app;
};

// Stored values go in, all nine pages are read, some controls are changed, and OK must write both
// the changes and the values left alone.
TEST_F(PictureOptions, EveryPageShowsTheStoredValuesAndOKWritesThemAndTheCallersValues)
{
    WriteRegistryNumber(kOptionsGraphicsKey, L"Gif Back Color", 1);
    WriteRegistryNumber(kOptionsGraphicsKey, L"Display Size", 0);
    WriteRegistryNumber(kOptionsJpegKey, L"write quality", 3);  // below the spin's range, kept
    WriteRegistryString(kOptionsJpegKey, L"write comment", L"コメント");
    WriteRegistryNumber(kOptionsTiffKey, L"write compression", 4);  // read as "write Compression"
    WriteRegistryNumber(kOptionsPngKey, L"compression level", 2);
    WriteRegistryNumber(kOptionsPngKey, L"write filters", 16 + 128);
    WriteRegistryNumber(kOptionsGifKey, L"LZW Compress", 5);  // any nonzero value is LZW
    WriteRegistryNumber(kOptionsPcdKey, L"Image Size", 3);
    WriteRegistryNumber(kOptionsGraphicsKey, L"Decode PCD", 0);
    CallerValues v;
    // These differ from the defaults of the structure in all five members, so a page that ignored
    // the caller's values and showed defaults would be noticed.
    v.progress = 1;
    v.scroll = 0;
    v.decrease = 3;
    v.palette = 1;
    v.system = 0;
    // One entry for each thing read from the pages, compared in one go after the sheet has closed.
    // A check added in the step also needs the count of 15 there raised.
    std::vector<bool> seen;
    auto steps = [&](HWND sheet) {
        EXPECT_EQ(ShownPage(sheet), kPageGen);
        const wchar_t* const names[] = {L"gen", L"col", L"jpg", L"tif", L"gif", L"png", L"pcd", L"dec", L"mci"};
        const wchar_t* const titles[] = {L"一般", L"減色", L"JPEG", L"TIFF", L"GIF", L"PNG", L"Photo-CD", L"デコーダ",
                                         L"マルチメディア"};
        HWND tabs = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        EXPECT_EQ(TabCtrl_GetItemCount(tabs), 9);
        // The sheet as it opens; under Wine its first picture may be taken before the display
        // has all of it.
        SheetPicture(sheet, L"picture-options-opened");
        // From the last page to the first, which opens every page once. That matters for OK: the
        // decoder list is among the pages written only when opened, and its entries are expected
        // below.
        for (int page = kPageMci; page >= kPageGen; --page) {
            HWND shown = ShowPage(sheet, page);
            SheetPicture(sheet, std::wstring(L"picture-options-") + names[page]);
            wchar_t title[32] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = title;
            item.cchTextMax = 32;
            TabCtrl_GetItem(tabs, page, &item);
            EXPECT_STREQ(title, titles[page]);
            ASSERT_NE(shown, nullptr) << page;
        }
        HWND gen = ShowPage(sheet, kPageGen);
        seen.push_back(ktest::IsItemChecked(gen, IDC_GEN_BACK_WHITE));
        seen.push_back(ktest::IsItemChecked(gen, IDC_GEN_PROGRESS));
        // The stored Display Size is 0, so the box has to be clear; the negation turns that into
        // another true entry.
        seen.push_back(!ktest::IsItemChecked(gen, IDC_GEN_SIZE_TITLE));
        seen.push_back(ktest::IsItemChecked(gen, IDC_GEN_SCROLL_VRAM));
        HWND col = ShowPage(sheet, kPageCol);
        // The caller's decrease 3 is the median method and palette 1 the choice of 246 colours.
        seen.push_back(ktest::IsItemChecked(col, IDC_COL_MEDIAN) && ktest::IsItemChecked(col, IDC_COL_246));
        HWND jpg = ShowPage(sheet, kPageJpg);
        seen.push_back(ktest::ItemText(jpg, IDC_JPG_QUALITY) == L"3" && ktest::ItemText(jpg, IDC_JPG_COMMENT) == L"コメント");
        HWND tif = ShowPage(sheet, kPageTif);
        // The buttons' ids follow one another in the order of the stored values, so the value 4 is
        // the id four after the first.
        seen.push_back(ktest::IsItemChecked(tif, IDC_TIF_NONE + 4));
        // The notes name the 64-bit codec libraries.
        ktest::WindowSpec note;
        // The caption is matched as text on a child window, so a change in the wording of the note
        // on the page has to be made here too.
        note.caption = L"この設定を有効にするには PvxTiff64.dll が必要です。";
        seen.push_back(ktest::FindChildWindow(tif, note) != nullptr);
        HWND gif = ShowPage(sheet, kPageGif);
        seen.push_back(ktest::IsItemChecked(gif, IDC_GIF_LZW));
        HWND png = ShowPage(sheet, kPagePng);
        seen.push_back(::SendDlgItemMessageW(png, IDC_PNG_LEVEL, TBM_GETPOS, 0, 0) == 2);
        note.caption = L"この設定を有効にするには PvxPng64.dll が必要です。";
        seen.push_back(ktest::FindChildWindow(png, note) != nullptr);
        // The stored number is a set of bits: 16 ticks 1059 and 128 ticks 1062. With any filter
        // stored the button for no filter is clear, and 1058, whose bit is not in 16 + 128, stays
        // unticked.
        seen.push_back(!ktest::IsItemChecked(png, IDC_PNG_FILTER_NONE_SET) && ktest::IsItemChecked(png, 1059) &&
                       ktest::IsItemChecked(png, 1062) && !ktest::IsItemChecked(png, 1058));
        HWND pcd = ShowPage(sheet, kPagePcd);
        seen.push_back(ktest::IsItemChecked(pcd, IDC_PCD_SIZE_4BASE));
        HWND dec = ShowPage(sheet, kPageDec);
        HWND decoders = ::GetDlgItem(dec, IDC_DEC_LIST);
        seen.push_back(::SendMessageW(decoders, LB_GETCOUNT, 0, 0) == 14);
        // The item data holds the check: "Decode PCD", the eighth, is off.
        seen.push_back(::SendMessageW(decoders, LB_GETITEMDATA, 7, 0) == 0 &&
                       ::SendMessageW(decoders, LB_GETITEMDATA, 0, 0) == 1);

        // Changes on some pages, then OK.
        gen = ShowPage(sheet, kPageGen);
        // Together with the next two lines this makes background 4, scroll type 1 in place of 0,
        // and the progress switch 0 in place of 1.
        ktest::ClickButton(gen, IDC_GEN_BACK_HOST);
        ktest::ClickButton(gen, IDC_GEN_SCROLL_MEM);
        ktest::ClickButton(gen, IDC_GEN_PROGRESS);
        col = ShowPage(sheet, kPageCol);
        ktest::ClickButton(col, IDC_COL_OPTIMISED);
        // Under the optimised method the choice of 256 colours also ticks the system colours,
        // which is how the caller's system value gets from 0 to 1 without a click on its own box.
        ktest::ClickButton(col, IDC_COL_256);
        pcd = ShowPage(sheet, kPagePcd);
        // Nothing was stored for the rotation, so the box opens ticked and the click clears it; 0
        // is expected in the registry.
        ktest::ClickButton(pcd, IDC_PCD_ROTATE);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(steps, v));
    EXPECT_EQ(seen, std::vector<bool>(15, true));
    // The caller's five values come back; the sheet has written all but the progress switch.
    EXPECT_EQ(v.progress, 0);
    EXPECT_EQ(v.scroll, 1);
    EXPECT_EQ(v.decrease, 2);
    EXPECT_EQ(v.palette, 2);
    EXPECT_EQ(v.system, 1);
    // The reading helper gives 0xFFFFFFFF for a value that is not there. The sheet hands the
    // progress switch back to its caller only, and writing it is left to the export tested last.
    EXPECT_EQ(ReadRegistryNumber(kOptionsGraphicsKey, L"DispProgress"), 0xFFFFFFFFu);
    // Three kinds of value are listed: those changed by the clicks, stored ones that must survive
    // as they were (quality 3, filters 144), and defaults that had no value before and are now
    // written. The stored LZW 5 comes back as 1, because the page keeps only a choice between two.
    const struct {
        const std::wstring& key;
        LPCWSTR name;
        DWORD value;
    } written[] = {
        {kOptionsGraphicsKey, L"Scroll Type", 1},       {kOptionsGraphicsKey, L"Decrease Color", 2},
        {kOptionsGraphicsKey, L"Palette Mode", 2},      {kOptionsGraphicsKey, L"RefSysPalette", 1},
        {kOptionsGraphicsKey, L"Gif Back Color", 4},    {kOptionsGraphicsKey, L"Display NumColors", 1},
        {kOptionsGraphicsKey, L"Display Size", 0},      {kOptionsGraphicsKey, L"Argment ShortName", 1},
        {kOptionsJpegKey, L"write quality", 3},         {kOptionsJpegKey, L"read dct method", 0},
        {kOptionsTiffKey, L"write compression", 4},     {kOptionsPngKey, L"compression level", 2},
        {kOptionsPngKey, L"write filters", 16 + 128},   {kOptionsGifKey, L"LZW Compress", 1},
        {kOptionsPcdKey, L"Image Size", 3},             {kOptionsPcdKey, L"Auto Rotate", 0},
        {kOptionsGraphicsKey, L"Decode PCD", 0},        {kOptionsGraphicsKey, L"Decode JPEG", 1},
    };
    for (const auto& w : written)
        EXPECT_EQ(ReadRegistryNumber(w.key, w.name), w.value) << ktest::Narrow(w.name);
    EXPECT_EQ(ReadRegistryString(kOptionsJpegKey, L"write comment"), L"コメント");
}

// Two runs: one opens and changes pages and is cancelled, the other presses OK on the first page
// and touches nothing.
TEST_F(PictureOptions, CancelWritesNothingAndUnopenedListPagesWriteNothingOnOK)
{
    // Gives the profile something to lose. It also differs from the 2 in the caller's values, and
    // after the cancel both must stand as they were.
    WriteRegistryNumber(kOptionsGraphicsKey, L"Decrease Color", 3);
    const RegistryPicture before = PictureOfProfile();
    CallerValues v;
    auto cancel = [&](HWND sheet) {
        // Every page is opened on purpose, so that each of them would have the chance to write if
        // the cancel let it.
        for (int page = kPageGen; page <= kPageMci; ++page) {
            HWND shown = ShowPage(sheet, page);
            // Every kind of control changed on the way.
            if (page == kPageGen)
                ktest::ClickButton(shown, IDC_GEN_BACK_BLACK);
            if (page == kPageDec)
                ::SendMessageW(::GetDlgItem(shown, IDC_DEC_LIST), LB_SETITEMDATA, 0, 0);
        }
        PressSheetButton(sheet, PSBTN_CANCEL);
    };
    EXPECT_FALSE(Run(cancel, v));
    EXPECT_EQ(v.decrease, 2);
    EXPECT_TRUE(PictureOfProfile() == before);

    // OK on the first page alone: the decoder and media entries are not written.
    auto ok = [&](HWND sheet) { PressSheetButton(sheet, PSBTN_OK); };
    // The cancelled run ended on the media page, and the sheet would open there again. That would
    // create the page, and its list would then be written on OK, which is just what this run must
    // not do.
    g_lastOptionsPage = 0;
    EXPECT_TRUE(Run(ok, v));
    EXPECT_EQ(ReadRegistryNumber(kOptionsGraphicsKey, L"Decode JPEG"), 0xFFFFFFFFu);
    RegistryPicture after = PictureOfProfile();
    // The path is part of the map's key, so searching it for the section name finds entries for
    // any extension without knowing which ones the system lists.
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto& e) { return e.first.find(L"MCI Extensions") != std::wstring::npos; }), 0);
    // The default of the background choice. The click on black in the cancelled run has not
    // carried over.
    EXPECT_EQ(ReadRegistryNumber(kOptionsGraphicsKey, L"Gif Back Color"), 3u);
}

// Three sheets in a row: closed by Cancel on the PNG page, by OK on the media page, and then only
// looked at. Each one must open where the one before was closed.
TEST_F(PictureOptions, TheNextSheetOpensOnThePageShownLastWhicheverWayTheSheetClosed)
{
    CallerValues v;
    // Set by each step before it changes the page, and checked between the runs. It starts at -1,
    // which is no page, so a step that did not run is noticed.
    int opened = -1;
    auto toPng = [&](HWND sheet) {
        opened = ShownPage(sheet);
        ShowPage(sheet, kPagePng);
        PressSheetButton(sheet, PSBTN_CANCEL);
    };
    EXPECT_FALSE(Run(toPng, v));
    EXPECT_EQ(opened, kPageGen);
    EXPECT_EQ(g_lastOptionsPage, kPagePng);
    auto toMci = [&](HWND sheet) {
        opened = ShownPage(sheet);
        ShowPage(sheet, kPageMci);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(toMci, v));
    EXPECT_EQ(opened, kPagePng);
    auto last = [&](HWND sheet) {
        opened = ShownPage(sheet);
        PressSheetButton(sheet, PSBTN_CANCEL);
    };
    // The result does not matter here; the step cancels only to close the sheet.
    Run(last, v);
    EXPECT_EQ(opened, kPageMci);
}

// The palette choices and the system colours box depend on the method: both on for optimised,
// palettes alone for median cut, neither for grey, fixed and external. The clicks after the loop
// test how the palette choice moves the system colours box.
TEST_F(PictureOptions, ThePaletteAndSystemColourControlsFollowTheMethod)
{
    CallerValues v;
    v.decrease = 3;
    v.system = 1;
    struct State {
        bool palettes, system;
    };
    // Each state is stored with the index of its method. The checks run after the sheet has
    // closed, and the index finds the expected row and names the method in a failure.
    std::vector<std::pair<int, State>> states;
    bool mediancut = false, cleared = false, setAgain = false, untouched = false;
    auto steps = [&](HWND sheet) {
        HWND col = ShowPage(sheet, kPageCol);
        // Opened on median cut: palettes on, the system colours off.
        mediancut = ktest::IsItemEnabled(col, IDC_COL_236) && !ktest::IsItemEnabled(col, IDC_COL_SYSTEM);
        // The order is that of the stored method number, as the caller's values show: optimised is
        // 2 and median cut 3. The rows of the expected table follow the same order.
        const int methods[] = {IDC_COL_GREY, IDC_COL_FIXED, IDC_COL_OPTIMISED, IDC_COL_MEDIAN, IDC_COL_EXTERNAL};
        for (int m = 0; m < 5; ++m) {
            ktest::ClickButton(col, methods[m]);
            states.push_back({m, {ktest::IsItemEnabled(col, IDC_COL_246), ktest::IsItemEnabled(col, IDC_COL_SYSTEM)}});
        }
        // The loop ended on the external method, where both groups are off. Optimised is chosen
        // again because only there are the palettes and the system box both enabled.
        ktest::ClickButton(col, IDC_COL_OPTIMISED);
        // Choosing 236 colours clears the system colours, and choosing 256 below ticks them again,
        // each without a click on the box itself.
        ktest::ClickButton(col, IDC_COL_236);
        cleared = !ktest::IsItemChecked(col, IDC_COL_SYSTEM);
        ktest::ClickButton(col, IDC_COL_256);
        setAgain = ktest::IsItemChecked(col, IDC_COL_SYSTEM);
        // Disabled, the check is left as it is.
        ktest::ClickButton(col, IDC_COL_MEDIAN);
        ktest::ClickButton(col, IDC_COL_236);
        // On median cut the same click on 236 must leave the box ticked, since the box is disabled
        // and not in play.
        untouched = ktest::IsItemChecked(col, IDC_COL_SYSTEM);
        // The final choice: method 3 with 246 colours, which is palette 1, and the system colours
        // still ticked from before. The caller's values are checked against just these.
        ktest::ClickButton(col, IDC_COL_246);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(steps, v));
    EXPECT_TRUE(mediancut);
    // One row for each method in the order of the clicks: palettes enabled, then system colours
    // enabled.
    const bool expected[5][2] = {{false, false}, {false, false}, {true, true}, {true, false}, {false, false}};
    ASSERT_EQ(states.size(), 5u);
    for (const auto& [m, s] : states) {
        EXPECT_EQ(s.palettes, expected[m][0]) << m;
        EXPECT_EQ(s.system, expected[m][1]) << m;
    }
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(setAgain);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(v.decrease, 3);
    EXPECT_EQ(v.palette, 1);
    EXPECT_EQ(v.system, 1);
}

// The page has one group of DCT buttons for two stored methods, and the direction buttons choose
// which of them it shows. The test also covers the spins and what OK does with a quality that is
// no number.
TEST_F(PictureOptions, TheJpegDirectionKeepsEachDctMethodAndATextThatIsNoNumberIsRefused)
{
    // Only the reading method is stored. Writing starts at its default 0, so the two directions
    // show different buttons from the start.
    WriteRegistryNumber(kOptionsJpegKey, L"read dct method", 1);
    CallerValues v;
    // Answers message boxes while it lives and keeps their texts. Without it the refusal of the
    // bad number would wait for a user.
    CMessageBoxAnswers answers;
    bool readShown = false, readBack = false, stayed = false;
    std::vector<int> spins;
    auto steps = [&](HWND sheet) {
        HWND jpg = ShowPage(sheet, kPageJpg);
        readShown = ktest::IsItemChecked(jpg, IDC_JPG_READING) && ktest::IsItemChecked(jpg, IDC_JPG_DCT_FAST);
        ktest::ClickButton(jpg, IDC_JPG_WRITING);  // the write method, 0
        ktest::ClickButton(jpg, IDC_JPG_DCT_FLOAT);
        ktest::ClickButton(jpg, IDC_JPG_WRITING);  // the same direction again: no change
        ktest::ClickButton(jpg, IDC_JPG_READING);
        // The float method was picked while writing was shown. Fast still being ticked here means
        // that the choice went to the writing side alone.
        readBack = ktest::IsItemChecked(jpg, IDC_JPG_DCT_FAST);
        ktest::ClickButton(jpg, IDC_JPG_WRITING);
        // The spins: quality 5 to 100, smoothing 0 to 100, five a step.
        int low = -1, high = -1;
        ::SendDlgItemMessageW(jpg, IDC_JPG_QUALITY_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                              reinterpret_cast<LPARAM>(&high));
        // Both limits packed into one number for the comparison: 5 to 100 gives 5100, and the
        // smoothing's 0 to 100 gives 100.
        spins.push_back(low * 1000 + high);
        ::SendDlgItemMessageW(jpg, IDC_JPG_SMOOTHING_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                              reinterpret_cast<LPARAM>(&high));
        spins.push_back(low * 1000 + high);
        UDACCEL step{};
        ::SendDlgItemMessageW(jpg, IDC_JPG_SMOOTHING_SPIN, UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(&step));
        spins.push_back(static_cast<int>(step.nInc));
        HWND quality = ::GetDlgItem(jpg, IDC_JPG_QUALITY);
        ::SendMessageW(quality, WM_KEYDOWN, VK_UP, 1);
        ::SendMessageW(quality, WM_KEYUP, VK_UP, 0xC0000001);
        // The key is sent to the edit field and not to the spin; the field must still move by one
        // step, to 85.
        spins.push_back(static_cast<int>(::GetDlgItemInt(jpg, IDC_JPG_QUALITY, nullptr, TRUE)));
        ::SetDlgItemTextW(jpg, IDC_JPG_QUALITY, L"高");
        PressSheetButton(sheet, PSBTN_OK);
        // The OK was only posted, so the step has to run the message loop itself until the box has
        // been shown and answered. The short pump after it lets the refused OK finish before the
        // sheet is looked at.
        ktest::PumpUntil([&] { return answers.GetCount() == 1; }, ktest::kReadyTimeoutMs);
        ktest::PumpApp(0);
        // A refused page keeps the sheet open and stays in front, so the user can mend the entry.
        stayed = ::IsWindow(sheet) && ShownPage(sheet) == kPageJpg;
        ::SetDlgItemTextW(jpg, IDC_JPG_QUALITY, L"150");
        // This OK goes through: 150 is a number. It is above the spin's 100 and is still stored as
        // typed, which the last line of the test checks.
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(steps, v));
    EXPECT_TRUE(readShown);
    EXPECT_TRUE(readBack);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(spins, (std::vector<int>{5 * 1000 + 100, 100, 5, 85}));
    // Exactly one box in the whole run, so the 150 did not raise a second one.
    ASSERT_EQ(answers.GetCount(), 1u);
    EXPECT_STREQ(answers.GetShown()[0].text, L"整数を入力してください。");
    EXPECT_EQ(ReadRegistryNumber(kOptionsJpegKey, L"write dct method"), 2u);
    EXPECT_EQ(ReadRegistryNumber(kOptionsJpegKey, L"read dct method"), 1u);
    EXPECT_EQ(ReadRegistryNumber(kOptionsJpegKey, L"write quality"), 150u);
}

// The button for no filter and the five filter boxes share one stored number. Two runs show how it
// is written and how it is read back. The TIFF page is tested in the first run with LZW encoding
// switched off.
TEST_F(PictureOptions, PngFiltersAndTheTiffLzwChoice)
{
    WriteRegistryNumber(kOptionsTiffKey, L"Enable LZW Encode", 0);
    CallerValues v;
    bool noneAtFirst = false, filtersFollow = false, lzw = false;
    auto steps = [&](HWND sheet) {
        HWND png = ShowPage(sheet, kPagePng);
        // Nothing is stored yet, so the button for no filter starts ticked and the boxes cannot be
        // used. The click below clears it and enables them.
        noneAtFirst = ktest::IsItemChecked(png, IDC_PNG_FILTER_NONE_SET) && !ktest::IsItemEnabled(png, 1058);
        ktest::ClickButton(png, IDC_PNG_FILTER_NONE_SET);
        filtersFollow = ktest::IsItemEnabled(png, 1058) && ktest::IsItemEnabled(png, 1062);
        HWND tif = ShowPage(sheet, kPageTif);
        // Disabled, and still shown as the stored choice.
        lzw = !ktest::IsItemEnabled(tif, IDC_TIF_LZW) && ktest::IsItemChecked(tif, IDC_TIF_LZW);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(steps, v));
    EXPECT_TRUE(noneAtFirst);
    EXPECT_TRUE(filtersFollow);
    EXPECT_TRUE(lzw);
    // "なし" clear with no filter ticked is no filter at all.
    EXPECT_EQ(ReadRegistryNumber(kOptionsPngKey, L"write filters"), 0u);
    bool noneAgain = false;
    auto reopen = [&](HWND sheet) {
        HWND png = ShowPage(sheet, kPagePng);
        // The 0 written by the first run is shown as the ticked button again, not as a clear one
        // with five empty boxes.
        noneAgain = ktest::IsItemChecked(png, IDC_PNG_FILTER_NONE_SET);
        ktest::ClickButton(png, IDC_PNG_FILTER_NONE_SET);
        ktest::ClickButton(png, 1060);
        ktest::ClickButton(png, 1061);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(reopen, v));
    EXPECT_TRUE(noneAgain);
    // Box 1060 stands for 32 and 1061 for 64. The button was cleared first, because the boxes are
    // disabled while it is ticked.
    EXPECT_EQ(ReadRegistryNumber(kOptionsPngKey, L"write filters"), 32u + 64u);
}

// The folder is typed into the general page and the loaded plug-ins are looked at after OK. Only a
// folder that exists and differs from the stored one replaces them.
TEST_F(PictureOptions, TheSusieFolderRescansOnlyWhenAnotherExistingFolderIsChosen)
{
    std::wstring standins = L"Z:" + Wide(KELTO_SUSIE_FOLDER);
    std::replace(standins.begin(), standins.end(), L'/', L'\\');
    TempFolder folder(L"options-susie");
    ASSERT_TRUE(::CopyFileW((standins + L"\\TgaSusie.spi").c_str(), (folder / L"TgaSusie.spi").c_str(), FALSE));
    CallerValues v;
    // Makes a step that types the given folder and presses OK. The text is captured by value
    // because the parameter is gone by the time the sheet runs the step; everything else is used
    // by reference.
    auto typeFolder = [&](const std::wstring& text) {
        return [&, text](HWND sheet) {
            ::SetDlgItemTextW(ShowPage(sheet, kPageGen), IDC_GEN_PLUGIN_FOLDER, text.c_str());
            PressSheetButton(sheet, PSBTN_OK);
        };
    };
    // A new folder: the plug-ins loaded before go, the folder's own come.
    ScanSusiePlugins(&app, standins.c_str());
    ASSERT_EQ(app.m_plugins.size(), 2u);
    EXPECT_TRUE(Run(typeFolder(folder.Path()), v));
    // The folder holds a single copied file, and both entries come from it. The loop that follows
    // checks this, so an entry left over from the first folder would be found by its path.
    ASSERT_EQ(app.m_plugins.size(), 2u);
    // Every entry is the new folder's (a new entry may well sit where a freed one was).
    for (const SusiePluginEntry* entry : app.m_plugins)
        EXPECT_EQ(CString(entry->strPath).CompareNoCase((folder / L"TgaSusie.spi").c_str()), 0) << std::wstring(entry->strPath.GetString());
    EXPECT_EQ(CString(app.m_plugins[0]->strPath).CompareNoCase((folder / L"TgaSusie.spi").c_str()), 0);
    EXPECT_EQ(ReadRegistryString(kOptionsGraphicsKey, L"Plug-in Folder"), folder.Path());

    struct Case {
        const char* what;
        std::wstring text;
        std::wstring stored;
    };
    // Windows paths do not depend on case, so this is the same folder in another spelling. The
    // stored text must stay in the old spelling.
    std::wstring otherCase = folder.Path();
    std::transform(otherCase.begin(), otherCase.end(), otherCase.begin(), ::towupper);
    const Case cases[] = {
        {"the same folder in other case: not written, nothing rescanned", otherCase, folder.Path()},
        {"no existing folder: stored empty", folder / L"missing", L""},
        {"emptied: stored empty, the plug-ins stay", L"", L""},
    };
    // The cases build on one another: the first leaves the folder stored, the second replaces it
    // by an empty text, and the third starts from that empty text.
    for (const Case& c : cases) {
        // The address of the first entry before the run. It is the same afterwards if the list was
        // not built anew, even when the stored folder has become empty.
        const SusiePluginEntry* loaded = app.m_plugins.empty() ? nullptr : app.m_plugins[0];
        EXPECT_TRUE(Run(typeFolder(c.text), v)) << c.what;
        ASSERT_EQ(app.m_plugins.size(), 2u) << c.what;
        EXPECT_EQ(app.m_plugins[0], loaded) << c.what;
        EXPECT_EQ(ReadRegistryString(kOptionsGraphicsKey, L"Plug-in Folder"), c.stored) << c.what;
    }
}

// The page's browse button opens the system's folder browser, which is modal within a sheet that
// is modal itself. A timer finds it and presses its OK.
TEST_F(PictureOptions, TheBrowserStartsAtTheFolderAndLeavesTheCurrentDirectoryAlone)
{
    TempFolder folder(L"options-browse");
    const std::wstring start = folder.MakeFolders(L"プラグイン");
    // The stored folder is one level below the one typed into the field later. The result at the
    // end is the typed one, so the browser starts from the field and not from the profile.
    WriteRegistryString(kOptionsGraphicsKey, L"Plug-in Folder", start);
    wchar_t before[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, before);
    // The shell's folder browser needs COM on the calling thread. It is released after the sheet
    // has closed.
    ASSERT_HRESULT_SUCCEEDED(::OleInitialize(nullptr));
    CallerValues v;
    std::wstring during, shown;
    auto steps = [&](HWND sheet) {
        HWND gen = ShowPage(sheet, kPageGen);
        ::SetDlgItemTextW(gen, IDC_GEN_PLUGIN_FOLDER, folder.Path().c_str());
        // The browser, the dialog of this thread beside the sheet, is answered with OK on
        // what it selected: the start folder.
        bool answered = false;
        const ULONGLONG deadline = ::GetTickCount64() + ktest::kReadyTimeoutMs;
        // A std::function, so that it can put itself on the timer again. It holds references to
        // locals of the step, which stay valid because the step is still inside the click below
        // while this runs.
        std::function<void()> answer = [&] {
            HWND browser = nullptr;
            // The sheet and the browser are both dialogs of this thread, so the browser is the one
            // that is not the sheet.
            for (HWND w : ktest::FindTopWindows(ktest::DialogOfThisThread()))
                if (w != sheet)
                    browser = w;
            if (!browser) {
                // Looks again every 50 milliseconds until the deadline, as the browser takes some
                // time to appear. After that it gives up, and the answered flag stays false.
                if (::GetTickCount64() < deadline)
                    ktest::Later(answer, 50);
                return;
            }
            wchar_t current[MAX_PATH] = {};
            ::GetCurrentDirectoryW(MAX_PATH, current);
            // Read while the browser is open. A change that was undone before the browser closed
            // would not show in the reading taken at the end.
            during = current;
            ::RedrawWindow(browser, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            SaveWindowPicture(browser, L"picture-options-browse");
            answered = true;
            ::PostMessageW(browser, WM_COMMAND, IDOK, 0);
        };
        // Set up before the click, because the click is sent and does not return while the browser
        // is open.
        ktest::Later(answer, 50);
        ::SendMessageW(gen, WM_COMMAND, MAKEWPARAM(IDC_GEN_BROWSE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(gen, IDC_GEN_BROWSE)));
        EXPECT_TRUE(answered) << "the folder browser";
        // The field after the browser closed, holding the folder that it had selected.
        shown = ktest::ItemText(gen, IDC_GEN_PLUGIN_FOLDER);
        PressSheetButton(sheet, PSBTN_CANCEL);
    };
    Run(steps, v);
    ::OleUninitialize();
    wchar_t after[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_EQ(std::wstring(after), std::wstring(before));
    EXPECT_EQ(during, std::wstring(before));
    // Compared without regard to case, since the browser may return another spelling of the same
    // path.
    EXPECT_EQ(_wcsicmp(shown.c_str(), folder.Path().c_str()), 0) << ktest::Narrow(shown);
}

// The list belongs to the whole system and not to the test key, so the test saves it, puts three
// extensions in its place and restores it at the end.
TEST_F(PictureOptions, TheMediaPageListsTheSystemsExtensionsWithTheirTypesAndWritesTheirChecks)
{
    // The system's list: one extension of a known class, one unknown, and one whose class is
    // missing (left out).
    std::vector<wchar_t> saved(32767);
    // The count leaves out the end of the list, so two more characters keep its closing zeros. An
    // empty list therefore has size 2, which the restore at the end tests for.
    saved.resize(::GetProfileSectionW(L"MCI Extensions", saved.data(), 32767) + 2);
    ::WriteProfileStringW(L"MCI Extensions", nullptr, nullptr);
    ::WriteProfileStringW(L"MCI Extensions", L"Kvc", L"avivideo");
    ::WriteProfileStringW(L"MCI Extensions", L"kvq", L"mpegvideo");
    ::WriteProfileStringW(L"MCI Extensions", L"kvx", L"mpegvideo");
    // One handle is used for the keys in turn, each closed before the next. An extension's default
    // value names its class. Both class names have 14 characters, with the closing zero 15, so 30
    // bytes. The class named for .kvx gets no key, which is what must keep that extension off the
    // page.
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CLASSES_ROOT, L".kvx", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"KvxNoSuchClass"), 30);
    ::RegCloseKey(key);
    ::RegCreateKeyExW(HKEY_CLASSES_ROOT, L".kvc", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"KeltoTestVideo"), 30);
    ::RegCloseKey(key);
    ::RegCreateKeyExW(HKEY_CLASSES_ROOT, L"KeltoTestVideo", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr);
    // An array and not a pointer, so that sizeof gives the bytes of the text with its closing
    // zero.
    const wchar_t type[] = L"ビデオ クリップ";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(type), sizeof type);
    ::RegCloseKey(key);
    // The only stored check, so the two rows open in different states and the clicks below turn
    // both over.
    WriteRegistryNumber(kOptionsMciKey, L"kvq", 1);
    CallerValues v;
    std::vector<std::wstring> rows;
    std::vector<bool> checks;
    auto steps = [&](HWND sheet) {
        HWND mci = ShowPage(sheet, kPageMci);
        HWND list = ::GetDlgItem(mci, IDC_MCI_LIST);
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            wchar_t name[32] = {}, kind[64] = {};
            ListView_GetItemText(list, i, 0, name, 32);
            ListView_GetItemText(list, i, 1, kind, 64);
            rows.push_back(std::wstring(name) + L"|" + kind);
            // Read in the same pass as the texts, before the step changes any check.
            checks.push_back(ListView_GetCheckState(list, i) != 0);
        }
        ListView_SetCheckState(list, 0, TRUE);
        ListView_SetCheckState(list, 1, FALSE);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_TRUE(Run(steps, v));
    // "Kvc" is listed in small letters and shows the text of its class. "kvq" has no class in the
    // registry, so its type is made from the extension in capitals. "kvx" is missing.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"kvc|ビデオ クリップ", L"kvq|KVQ ファイル"}));
    EXPECT_EQ(checks, (std::vector<bool>{false, true}));
    EXPECT_EQ(ReadRegistryNumber(kOptionsMciKey, L"kvc"), 1u);
    EXPECT_EQ(ReadRegistryNumber(kOptionsMciKey, L"kvq"), 0u);
    // An extension left off the page gets no entry on OK.
    EXPECT_EQ(ReadRegistryNumber(kOptionsMciKey, L"kvx"), 0xFFFFFFFFu);
    // These keys lie outside the test key, so the fixture's clean-up does not reach them.
    for (LPCWSTR k : {L".kvx", L".kvc", L"KeltoTestVideo"})
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, k);
    ::WriteProfileStringW(L"MCI Extensions", nullptr, nullptr);
    // Written back only if there was a list before; otherwise the section stays removed, as the
    // line above left it.
    if (saved.size() > 2)
        ::WriteProfileSectionW(L"MCI Extensions", saved.data());
}

// Runs the sheet through the function the host calls, first cancelled and then with OK. The result
// must be 0 and 1, and the progress switch may reach the registry only the second time.
TEST_F(PictureOptions, TheExportWritesTheProgressSwitchAfterOKOnly)
{
    auto progressOn = [&](HWND sheet) {
        ktest::ClickButton(ShowPage(sheet, kPageGen), IDC_GEN_PROGRESS);
        PressSheetButton(sheet, PSBTN_CANCEL);
    };
    EXPECT_EQ(ktest::RunWhenShown(ktest::DialogOfThisThread(L"オプション - 画像 ビューア"), progressOn,
                                  [] { return SetGViewOption(nullptr); }),
              0);
    // The box was ticked before the cancel, so a missing value here means that the change was
    // dropped.
    EXPECT_EQ(ReadRegistryNumber(kOptionsGraphicsKey, L"DispProgress"), 0xFFFFFFFFu);
    // The same click again. The switch opened clear, as nothing had been stored, so the click sets
    // it and 1 is written.
    auto progressOnOK = [&](HWND sheet) {
        ktest::ClickButton(ShowPage(sheet, kPageGen), IDC_GEN_PROGRESS);
        PressSheetButton(sheet, PSBTN_OK);
    };
    EXPECT_EQ(ktest::RunWhenShown(ktest::DialogOfThisThread(L"オプション - 画像 ビューア"), progressOnOK,
                                  [] { return SetGViewOption(nullptr); }),
              1);
    EXPECT_EQ(ReadRegistryNumber(kOptionsGraphicsKey, L"DispProgress"), 1u);
}

}  // namespace
