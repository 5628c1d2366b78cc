/*
 * Checks the page for colours, fonts, marks, line spacing, background picture and transparency.
 * The fixture fills a CustomizeStyleValues from colour scheme 0 and replaces the colour, font and
 * transparency dialogs with functions that answer at once. These take their answers from globals
 * or leave what they were given there, so a test sets the globals before its click and reads them
 * after it. The background picture dialog is the exception: it really opens and is operated by a
 * helper. Edits live in the page until OK copies them to the values, and Cancel drops them.
 */
#include "PageCustStyle.h"

#include "ColorTableStore.h"
#include "CustomiseStylePagesResource.h"
#include "DlgSetLayer.h"
#include "StylePagesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace stylepages;

namespace {

// The answer for the next colour dialog, set by the test before it clicks the button.
COLORREF g_chosenColor = 0;
BOOL ChooseTestColor(CWnd*, COLORREF& color)
{
    color = g_chosenColor;
    return TRUE;
}

// Holds the flags of the latest ChooseTestFont call, so a test has to read them before the next
// font is chosen.
DWORD g_fontFlags = 0;
BOOL ChooseTestFont(CWnd*, LOGFONTW& font, DWORD flags)
{
    g_fontFlags = flags;
    lstrcpyW(font.lfFaceName, L"Chosen");
    font.lfHeight = -20;
    return TRUE;
}

// Acts as a cancelled font dialog. It leaves g_fontFlags alone, so the flags of an earlier call
// stay there.
BOOL RefuseFont(CWnd*, LOGFONTW&, DWORD)
{
    return FALSE;
}

struct LayerAnswer {
    BOOL enabled;
    int kind;
    int level;
    INT_PTR result;
};
LayerAnswer g_layerAnswer{};
// Used as a plain holder for the three values the page put into its dialog; it is never shown.
CDlgSetLayer g_layerGiven;
// Notes what the page passed in, then writes the answer into the dialog even if the result is
// IDCANCEL. The page has to look at the result before it takes the members over.
INT_PTR AnswerLayer(CDlgSetLayer& dialog)
{
    g_layerGiven.m_bEnabled = dialog.m_bEnabled;
    g_layerGiven.m_nKind = dialog.m_nKind;
    g_layerGiven.m_nLevel = dialog.m_nLevel;
    dialog.m_bEnabled = g_layerAnswer.enabled;
    dialog.m_nKind = g_layerAnswer.kind;
    dialog.m_nLevel = g_layerAnswer.level;
    return g_layerAnswer.result;
}

class PageCustStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unedited colours of scheme 0 let the page recognise the set, so the tests start
        // without a custom scheme.
        const COLORREF* classic = GetColorSchemeColors(0);
        values.colors.assign(classic, classic + kColorDesignEntries);
        for (int i = 0; i < kColorDesignEntries; ++i)
            values.colorNames.push_back(GetColorDesignName(i));
        lstrcpyW(values.infoFont.lfFaceName, L"Info");
        values.markType = 1;
        values.lineGap = 3;
        values.backImagePath = L"C:\\old.bmp";
        values.backImageBrightness = 0;
        values.layered = FALSE;
        values.transparentMode = 2;
        values.alpha = 192;
        CPageCustStyle::SetColorChooser(ChooseTestColor);
        CPageCustStyle::SetFontChooser(ChooseTestFont);
        CPageCustStyle::SetLayerRunner(AnswerLayer);
    }
    void TearDown() override
    {
        // The replacements are static and outlive a page, so nullptr takes them out again after
        // each test.
        CPageCustStyle::SetLayerRunner(nullptr);
        CPageCustStyle::SetColorChooser(nullptr);
        CPageCustStyle::SetFontChooser(nullptr);
    }
    // Setting the text of a single-line edit field sends EN_CHANGE, so the page reacts as it would
    // to typing.
    static void Type(CWnd& page, int id, LPCWSTR text) { page.SetDlgItemText(id, text); }
    static int Scheme(CWnd& page) { return static_cast<int>(page.SendDlgItemMessage(IDC_STYLE_SCHEME, CB_GETCURSEL)); }

    CustomizeStyleValues values;
    int lastActive = -1;
};

TEST_F(PageCustStyleTest, ShowsTheColoursAndTakesTypedComponentsBackOnOK)
{
    CPageCustStyle page(values, 2, &lastActive);
    int items = 0, schemes = 0, scheme = -1;
    CString red, green, blue, gap, name;
    bool asterisk = false, layerEnabled = false;
    INT_PTR result = RunPage(page, [&](CPropertySheet& sheet) {
        SaveWindowPicture(sheet.m_hWnd, L"PageCustStyle");
        items = static_cast<int>(page.SendDlgItemMessage(IDC_STYLE_LIST, LB_GETCOUNT));
        schemes = static_cast<int>(page.SendDlgItemMessage(IDC_STYLE_SCHEME, CB_GETCOUNT));
        scheme = Scheme(page);
        // A COLORREF keeps red in its lowest byte, so 0xFFFF00 reads as red 0, green 255 and blue
        // 255.
        red = Text(page, IDC_STYLE_RED), green = Text(page, IDC_STYLE_GREEN), blue = Text(page, IDC_STYLE_BLUE);
        gap = Text(page, IDC_STYLE_LINE_GAP);
        asterisk = Checked(page, IDC_STYLE_MARK_ASTERISK);
        layerEnabled = Enabled(page, IDC_STYLE_LAYER);
        // Folders (the first entry, 0xFFFF00) get a red part of 10.
        Type(page, IDC_STYLE_RED, L"10");
        // The arrow is mark type 0 and the asterisk type 1. The next line clears the asterisk, so
        // that one mark type is left checked.
        Check(page, IDC_STYLE_MARK_ARROW, true);
        ::CheckDlgButton(page.m_hWnd, IDC_STYLE_MARK_ASTERISK, BST_UNCHECKED);
        Type(page, IDC_STYLE_LINE_GAP, L"7");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(lastActive, 2);
    EXPECT_EQ(items, kColorDesignEntries);
    EXPECT_EQ(schemes, kColorSchemeCount);  // the classic set needs no "Custom"
    EXPECT_EQ(scheme, 0);
    EXPECT_STREQ(red, L"0");
    EXPECT_STREQ(green, L"255");
    EXPECT_STREQ(blue, L"255");
    EXPECT_STREQ(gap, L"3");
    EXPECT_TRUE(asterisk);
    EXPECT_TRUE(layerEnabled);  // the test screen has more than 256 colours
    EXPECT_EQ(values.colors[0], RGB(10, 255, 255));
    // The neighbouring entry must keep its scheme colour, which shows that the typed red part
    // reached the current entry alone.
    EXPECT_EQ(values.colors[1], GetColorSchemeColors(0)[1]);
    EXPECT_EQ(values.markType, 0);
    EXPECT_EQ(values.lineGap, 7);
    // The background dialog was not opened, so the caller must not be told to reload the picture.
    EXPECT_FALSE(values.backImageChanged);
}

TEST_F(PageCustStyleTest, AnEditedSetIsCustomAndComesBackAfterAnotherScheme)
{
    // One differing entry is enough for the set to match no scheme, and the list then gains a
    // custom entry.
    values.colors[5] = RGB(1, 2, 3);
    CPageCustStyle page(values, 2, &lastActive);
    int schemeAtStart = -1, count = 0, afterClassic = -1, afterPaper = -1;
    COLORREF classicFirst = 0, customSixth = 0;
    RunPage(page, [&](CPropertySheet& sheet) {
        schemeAtStart = Scheme(page);
        count = static_cast<int>(page.SendDlgItemMessage(IDC_STYLE_SCHEME, CB_GETCOUNT));
        ChooseItem(page, IDC_STYLE_SCHEME, 0);
        afterClassic = Scheme(page);
        classicFirst = page.m_colors[5];
        ChooseItem(page, IDC_STYLE_SCHEME, 4);
        afterPaper = Scheme(page);
        // Two schemes have replaced the shown colours by now, so the page must have kept the
        // custom set aside to bring RGB(1, 2, 3) back.
        ChooseItem(page, IDC_STYLE_SCHEME, CPageCustStyle::kCustomScheme);
        customSixth = page.m_colors[5];
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(schemeAtStart, CPageCustStyle::kCustomScheme);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(afterClassic, 0);
    EXPECT_EQ(classicFirst, GetColorSchemeColors(0)[5]);
    EXPECT_EQ(afterPaper, 4);
    EXPECT_EQ(customSixth, RGB(1, 2, 3));
    EXPECT_EQ(values.colors[5], RGB(1, 2, 3));
}

TEST_F(PageCustStyleTest, ATypedComponentOutOfRangeIsPutBackAndSelected)
{
    CPageCustStyle page(values, 2, &lastActive);
    // The texts are over the limit, empty, negative and not a number. The other two members are
    // filled while the sheet is open and compared later.
    struct Typed {
        LPCWSTR text;
        CString shown;
        DWORD selection;
    } typed[] = {{L"256"}, {L""}, {L"-1"}, {L"1x"}};
    RunPage(page, [&](CPropertySheet& sheet) {
        // Blue is 255 in this entry, and that is the value each bad text has to give way to.
        ChooseItem(page, IDC_STYLE_LIST, 2, true);  // hidden files: 0xFF0000, red part 0
        for (Typed& t : typed) {
            Type(page, IDC_STYLE_BLUE, t.text);
            // The change notification is handled inside the call above, so the old number is
            // already back in the field.
            t.shown = Text(page, IDC_STYLE_BLUE);
            t.selection = static_cast<DWORD>(page.SendDlgItemMessage(IDC_STYLE_BLUE, EM_GETSEL));
        }
        sheet.PressButton(PSBTN_OK);
    });
    for (const Typed& t : typed) {
        EXPECT_STREQ(t.shown, L"255") << t.text;
        // EM_GETSEL returns the start in the low word and the end in the high word. 0 and 3 cover
        // all of "255", so the next key typed replaces it.
        EXPECT_EQ(t.selection, MAKELONG(0, 3)) << t.text;
    }
    // Comparing vectors also compares their sizes, so 31 has to equal the number of entries in the
    // set.
    EXPECT_EQ(values.colors, std::vector<COLORREF>(GetColorSchemeColors(0), GetColorSchemeColors(0) + 31));
}

TEST_F(PageCustStyleTest, SlidersAndTheColourDialogChangeTheCurrentItem)
{
    CPageCustStyle page(values, 2, &lastActive);
    g_chosenColor = RGB(20, 30, 40);
    CString afterLine, afterTrack, chosenRed;
    int slider = -1;
    RunPage(page, [&](CPropertySheet& sheet) {
        ChooseItem(page, IDC_STYLE_LIST, 1, true);  // ordinary files: 0x00FFFF
        HWND green = ::GetDlgItem(page.m_hWnd, IDC_STYLE_GREEN_SLIDER);
        // The scroll message is sent straight to the page, without moving the slider first. The
        // page has to work out the step itself, from 255 to 254.
        page.SendMessage(WM_HSCROLL, SB_LINELEFT, reinterpret_cast<LPARAM>(green));
        afterLine = Text(page, IDC_STYLE_GREEN);
        // A thumb message carries its position in the high word. The page must set both the number
        // and the slider to 100.
        page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), reinterpret_cast<LPARAM>(green));
        afterTrack = Text(page, IDC_STYLE_GREEN);
        slider = static_cast<int>(::SendMessageW(green, TBM_GETPOS, 0, 0));
        ChooseItem(page, IDC_STYLE_LIST, 3, true);
        Click(page, IDC_STYLE_CHOOSE_COLOR);
        chosenRed = Text(page, IDC_STYLE_RED);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_STREQ(afterLine, L"254");
    EXPECT_STREQ(afterTrack, L"100");
    EXPECT_EQ(slider, 100);
    EXPECT_STREQ(chosenRed, L"20");
    // Entry 1 began as red 255, green 255, blue 0, and only its green part was moved.
    EXPECT_EQ(values.colors[1], RGB(255, 100, 0));
    EXPECT_EQ(values.colors[3], RGB(20, 30, 40));
}

TEST_F(PageCustStyleTest, FontsAreChosenWithTheirLimitsAndCancelKeepsEverything)
{
    CPageCustStyle page(values, 2, &lastActive);
    DWORD infoFlags = 0, listFlags = 0;
    RunPage(page, [&](CPropertySheet& sheet) {
        Click(page, IDC_STYLE_INFO_FONT);
        infoFlags = g_fontFlags;
        // Exchanging the chooser between two clicks makes just the list font's dialog count as
        // cancelled.
        CPageCustStyle::SetFontChooser(RefuseFont);
        Click(page, IDC_STYLE_LIST_FONT);
        CPageCustStyle::SetFontChooser(ChooseTestFont);
        Click(page, IDC_STYLE_TREE_WINDOW_FONT);
        // The refused call recorded nothing, so these flags come from the tree window font.
        listFlags = g_fontFlags;
        sheet.PressButton(PSBTN_OK);
    });
    // The information font must be limited to fixed pitch, a limit the tree window font does not
    // have.
    EXPECT_TRUE(infoFlags & CF_FIXEDPITCHONLY);
    EXPECT_TRUE(infoFlags & CF_SCREENFONTS);
    EXPECT_FALSE(listFlags & CF_FIXEDPITCHONLY);
    EXPECT_STREQ(values.infoFont.lfFaceName, L"Chosen");
    EXPECT_STREQ(values.listFont.lfFaceName, L"");  // its dialog was cancelled
    EXPECT_STREQ(values.treeWindowFont.lfFaceName, L"Chosen");

    // Taken after the first OK, so the comparison covers fonts that were already changed.
    CustomizeStyleValues before = values;
    CPageCustStyle cancelled(values, 2, &lastActive);
    INT_PTR result = RunPage(cancelled, [&](CPropertySheet& sheet) {
        Type(cancelled, IDC_STYLE_RED, L"1");
        Click(cancelled, IDC_STYLE_TREE_FONT);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(values.colors, before.colors);
    EXPECT_STREQ(values.treeFont.lfFaceName, before.treeFont.lfFaceName);
}

TEST_F(PageCustStyleTest, TheBackgroundDialogGetsTheBrightnessOffsetAndItsResultIsMarkedChanged)
{
    TestDataFiles data;
    std::wstring picture = data.Folder() + L"\\wall.bmp";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog gets its path.
    std::ofstream(picture.c_str()) << "BM";
    values.backImageBrightness = -4;
    CPageCustStyle page(values, 2, &lastActive);
    int position = -1;
    RunPage(page, [&](CPropertySheet& sheet) {
        // Set up before the click, because the click does not return until the dialog has closed.
        // The helper reads the slider, fills in the fields and confirms.
        ktest::WhenShown background(ktest::DialogOfThisThread(L"背景画の設定"), [&](HWND dialog) {
            position = static_cast<int>(::SendDlgItemMessageW(dialog, IDC_BKIMAGE_BRIGHTNESS, TBM_GETPOS, 0, 0));
            ::CheckDlgButton(dialog, IDC_BKIMAGE_ENABLE, BST_CHECKED);
            ::SetDlgItemTextW(dialog, IDC_BKIMAGE_PATH, picture.c_str());
            ::SendDlgItemMessageW(dialog, IDC_BKIMAGE_BRIGHTNESS, TBM_SETPOS, TRUE, 30);
            ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        Click(page, IDC_STYLE_BACK_IMAGE);
        EXPECT_TRUE(background.Ran());
        sheet.PressButton(PSBTN_OK);
    });
    ::DeleteFileW(picture.c_str());
    // The slider runs 16 above the stored brightness: -4 shows as 12, and position 30 comes back
    // as 14.
    EXPECT_EQ(position, 12);
    EXPECT_TRUE(values.backImageChanged);
    EXPECT_TRUE(values.backImageOn);
    EXPECT_STREQ(values.backImagePath, picture.c_str());
    EXPECT_EQ(values.backImageBrightness, 14);
}

TEST_F(PageCustStyleTest, ColourKeyTransparencyTurnsTheBackgroundButtonOff)
{
    values.layered = TRUE;
    // Mode 1 is transparency by colour key, which rules out a background picture. Mode 2 blends by
    // alpha and leaves the button usable, as the second page shows.
    values.transparentMode = 1;
    CPageCustStyle keyed(values, 2, &lastActive);
    bool keyedEnabled = true;
    RunPage(keyed, [&](CPropertySheet& sheet) {
        keyedEnabled = Enabled(keyed, IDC_STYLE_BACK_IMAGE);
        sheet.PressButton(PSBTN_CANCEL);
    });
    values.transparentMode = 2;
    CPageCustStyle blended(values, 2, &lastActive);
    bool blendedEnabled = false;
    RunPage(blended, [&](CPropertySheet& sheet) {
        blendedEnabled = Enabled(blended, IDC_STYLE_BACK_IMAGE);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_FALSE(keyedEnabled);
    EXPECT_TRUE(blendedEnabled);
}

TEST_F(PageCustStyleTest, TheTransparencyDialogGetsLevelsAndGivesBackAlphas)
{
    // The dialog works in levels of 16: alpha 192 is given as 12, 100 as 6 and 255 as 16. On the
    // way back 1 becomes 16, 6 becomes 96, and 16 is held at 255 because 256 would not fit an
    // alpha. The last case is cancelled, so its 100 must survive unrounded.
    struct Case {
        BOOL layered;
        int mode, alpha;            // given to the page
        int givenKind, givenLevel;  // what the dialog is given
        LayerAnswer answer;
        int mode2, alpha2;  // what the page hands back
        bool backImageButton;
    } cases[] = {
        {FALSE, 0, 192, CDlgSetLayer::kColorKey, 12, {TRUE, CDlgSetLayer::kAlphaBlend, 16, IDOK}, 2, 255, true},
        {TRUE, 2, 255, CDlgSetLayer::kAlphaBlend, 16, {TRUE, CDlgSetLayer::kAlphaBlend, 1, IDOK}, 2, 16, true},
        {FALSE, 2, 100, CDlgSetLayer::kAlphaBlend, 6, {TRUE, CDlgSetLayer::kColorKey, 6, IDOK}, 1, 96, false},
        {FALSE, 2, 100, CDlgSetLayer::kAlphaBlend, 6, {TRUE, CDlgSetLayer::kColorKey, 3, IDCANCEL}, 2, 100, true},
    };
    // Each OK writes to the shared values, so all three transparency fields are set anew for every
    // case.
    for (const Case& c : cases) {
        values.layered = c.layered;
        values.transparentMode = c.mode;
        values.alpha = c.alpha;
        g_layerAnswer = c.answer;
        CPageCustStyle page(values, 2, &lastActive);
        // Starts as the opposite of the expected state, so the check fails if the callback does
        // not run.
        bool backImage = !c.backImageButton;
        RunPage(page, [&](CPropertySheet& sheet) {
            Click(page, IDC_STYLE_LAYER);
            // Read before OK, because the button has to follow the new mode as soon as the dialog
            // closes.
            backImage = Enabled(page, IDC_STYLE_BACK_IMAGE);
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(g_layerGiven.m_nKind, c.givenKind) << c.alpha;
        EXPECT_EQ(g_layerGiven.m_nLevel, c.givenLevel) << c.alpha;
        EXPECT_EQ(g_layerGiven.m_bEnabled, c.layered) << c.alpha;
        EXPECT_EQ(values.transparentMode, c.mode2) << c.alpha;
        EXPECT_EQ(values.alpha, c.alpha2) << c.alpha;
        // The enabled flag is taken from the answer if the dialog was confirmed and stays as given
        // if it was cancelled.
        EXPECT_EQ(values.layered, c.answer.result == IDOK ? c.answer.enabled : c.layered) << c.alpha;
        EXPECT_EQ(backImage, c.backImageButton) << c.alpha;
    }
}

}  // namespace
