/*
 * Drives the name edit, its combo boxes and the in-place name editor with real windows and sent
 * messages, then checks the text, the balloons and the callbacks that result. The base fixture
 * owns the parent window, the settings host and the balloon hook; two derived fixtures add a
 * replaced pointer and an editor with a recording callback. The controls cache their settings
 * statically, so these are forgotten before and after a test. A test therefore has to set its
 * profile values before the first control reads them.
 */
#include "NameInputControls.h"

#include "FileOpsTestSupport.h"
#include "Readiness.h"
#include "VersionTests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace fo_test;

// The lists differ by mode: a path may contain both slashes, and a mask may contain * and ?. The
// colon is listed for paths as well, although it passes after a drive letter or file.
const std::wstring kNameList = L"ファイル名には次の文字は使えません。\n\t\\ / : * ? \" < > |";
const std::wstring kPathList = L"パス名には次の文字は使えません。\n\t: * ? \" < > |";
const std::wstring kMaskList = L"ファイルマスクには次の文字は使えません。\n\t\\ / : \" < > |";
const std::wstring kColonRule = L" : の前の文字は、file: または有効なドライブ文字（A-Z）でなければなりません";

// Records the characters that reach the edit's default processing.
class RecordingEdit : public CFileNameEdit {
public:
    // The filter acts before default processing, so a refused character never gets here. Recording
    // at this point also shows characters for which the edit's text would be no proof, such as
    // 127.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR)
            reached += static_cast<wchar_t>(wParam);
        return CFileNameEdit::DefWindowProc(message, wParam, lParam);
    }
    std::wstring reached;
};

struct Balloon {
    std::wstring title, text;
};

// A shown top-level window for the controls, with the settings and balloons of the test.
class NameInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops values cached by an earlier test, so that the next read goes to this test's host.
        CFileNameEdit::ForgetSettings();
        CComboMouse::ForgetSettings();
        // The hook holds this fixture's address and must be removed in TearDown before the fixture
        // goes.
        CFileNameEdit::SetBalloonHook([this](HWND, LPCWSTR title, LPCWSTR text) { balloons.push_back({title, text}); });
        parent.CreateEx(0, AfxRegisterWndClass(0), L"name input test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400,
                        300, nullptr, nullptr);
        // Focus changes, on which several tests depend, need an active window.
        ASSERT_TRUE(ktest::PumpUntilActive(parent.m_hWnd));
    }
    void TearDown() override
    {
        CFileNameEdit::SetBalloonHook(nullptr);
        parent.DestroyWindow();
        CFileNameEdit::ForgetSettings();
        CComboMouse::ForgetSettings();
    }
    // A plain edit of the parent subclassed with `edit`, in the mode.
    void AttachEdit(CFileNameEdit& edit, int mode)
    {
        HWND raw = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 22,
                                   parent.m_hWnd, reinterpret_cast<HMENU>(1096), nullptr, nullptr);
        // Subclassing takes over an existing edit, the way a control from a dialog template would
        // be attached.
        ASSERT_TRUE(edit.SubclassWindow(raw));
        edit.m_nEditMode = mode;
    }
    static void Type(HWND edit, const std::wstring& text)
    {
        // Sent and not posted, so a character is fully handled before the next one and before the
        // caller reads the text.
        for (wchar_t ch : text)
            SendMessageW(edit, WM_CHAR, ch, 1);
    }
    static std::wstring Text(HWND window)
    {
        wchar_t text[600] = L"";
        GetWindowTextW(window, text, 600);
        return text;
    }
    static void SetClipboardText(HWND owner, const std::wstring& text)
    {
        ASSERT_TRUE(OpenClipboard(owner));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        wmemcpy(static_cast<wchar_t*>(GlobalLock(block)), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // From here the clipboard owns the block, so it isn't freed. Its size above includes the
        // terminating zero.
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    }
    static wchar_t MissingDrive()
    {
        // Bit 0 stands for A:, so Q: is bit 16. The result is 0 when the letters from Q to Y are
        // all in use.
        DWORD drives = GetLogicalDrives();
        for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter)
            if (!(drives >> (letter - L'A') & 1))
                return letter;
        return 0;
    }

    // Declared first, so the host is in place before the other members are built and outlives
    // them.
    FakeHost host;
    CWnd parent;
    std::vector<Balloon> balloons;
};

TEST_F(NameInputTest, TypedCharactersAreFilteredByMode)
{
    struct Case {
        int mode;
        std::wstring typed, kept, balloon;
    };
    // The path case leaves out the colon, whose treatment depends on the text before it and has
    // its own test.
    const Case cases[] = {
        {CFileNameEdit::kFileName, L"a\\b/c:d*e?f\"g<h>i|j.txt", L"abcdefghij.txt", kNameList},
        {CFileNameEdit::kMask, L"*.t?t\\/:\"<>|", L"*.t?t", kMaskList},
        {CFileNameEdit::kPath, L"\\\\srv/share\\x*?\"<>|y", L"\\\\srv/share\\xy", kPathList},
        {CFileNameEdit::kNone, L"a:*?|\\", L"a:*?|\\", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CFileNameEdit edit;
        AttachEdit(edit, c.mode);
        balloons.clear();
        Type(edit.m_hWnd, c.typed);
        EXPECT_EQ(Text(edit.m_hWnd), c.kept);
        // Typing gives one balloon per refused character: the file name case types 23 characters,
        // keeps 14 and expects 9 balloons.
        EXPECT_EQ(balloons.size(), c.typed.size() - c.kept.size());
        for (const Balloon& b : balloons) {
            EXPECT_EQ(b.title, L"");
            EXPECT_EQ(b.text, c.balloon);
        }
        if (c.mode == CFileNameEdit::kFileName)
            SaveWindowPicture(parent.m_hWnd, L"name-edit");
        edit.DestroyWindow();
    }
}

TEST_F(NameInputTest, DeleteCharacterIsRefusedWithoutBalloonInEveryFilteringMode)
{
    for (int mode : {1, 2, 3}) {
        RecordingEdit edit;
        AttachEdit(edit, mode);
        Type(edit.m_hWnd, L"ab");
        // Code 127 is what Ctrl+Backspace sends to an edit. It is refused like a forbidden
        // character but without telling the user.
        SendMessageW(edit.m_hWnd, WM_CHAR, 127, 1);
        EXPECT_EQ(edit.reached, L"ab") << mode;
        edit.DestroyWindow();
    }
    EXPECT_TRUE(balloons.empty());
}

TEST_F(NameInputTest, WithFilteringSwitchedOffEveryCharacterGoesThrough)
{
    // Has to be set before the first edit looks at the setting, because the answer is then kept.
    host.profile[L"Parameter\\FileNameChar"] = 0;
    for (int mode : {1, 2, 3}) {
        RecordingEdit edit;
        AttachEdit(edit, mode);
        std::wstring typed = L"a:*?\"<>|\\/";
        typed += wchar_t(127);
        Type(edit.m_hWnd, typed);
        EXPECT_EQ(edit.reached, typed) << mode;
        edit.DestroyWindow();
    }
    EXPECT_FALSE(CFileNameEdit::IsFilteringEnabled());
    EXPECT_TRUE(balloons.empty());
    // Read once: a later change of the setting waits for the next start.
    host.profile[L"Parameter\\FileNameChar"] = 1;
    CFileNameEdit later;
    EXPECT_FALSE(CFileNameEdit::IsFilteringEnabled());
}

TEST_F(NameInputTest, PathColonFollowsADriveLetterOrFile)
{
    wchar_t missing = MissingDrive();
    ASSERT_NE(missing, 0);
    // Typed in lower case, while the expected balloon names the drive in upper case.
    std::wstring missingLower(1, static_cast<wchar_t>(towlower(missing)));
    struct Case {
        std::wstring before;
        int caret;  // -1: at the end
        bool passes;
        std::wstring title, text;
    };
    // What counts is the text before the caret. One letter passes if the drive exists, and a text
    // starting with file passes in any case, even for a second colon. With the caret at 0 the same
    // "c" is refused, since nothing stands before the colon.
    const Case cases[] = {
        {L"c", -1, true, L"", L""},
        {missingLower, -1, false, L"ドライブが存在しません", std::wstring(L"\t") + missing + L":\\"},
        {L"file", -1, true, L"", L""},
        {L"FiLe:///x", -1, true, L"", L""},
        {L"fil", -1, false, L"", kColonRule},
        {L"ab", -1, false, L"", kColonRule},
        {L"c", 0, false, L"", kColonRule},
        {L"1", -1, false, L"", kColonRule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before.begin(), c.before.end()));
        CFileNameEdit edit;
        AttachEdit(edit, CFileNameEdit::kPath);
        SetWindowTextW(edit.m_hWnd, c.before.c_str());
        int caret = c.caret < 0 ? static_cast<int>(c.before.size()) : c.caret;
        // The caret is set explicitly because the rule and the place of insertion both depend on
        // it.
        edit.SetSel(caret, caret);
        balloons.clear();
        Type(edit.m_hWnd, L":");
        std::wstring expected = c.before;
        if (c.passes)
            expected.insert(static_cast<size_t>(caret), L":");
        EXPECT_EQ(Text(edit.m_hWnd), expected);
        if (c.passes) {
            EXPECT_TRUE(balloons.empty());
        } else {
            ASSERT_EQ(balloons.size(), 1u);
            EXPECT_EQ(balloons[0].title, c.title);
            EXPECT_EQ(balloons[0].text, c.text);
        }
        edit.DestroyWindow();
    }
}

TEST_F(NameInputTest, BeforeBalloonTipsForbiddenCharactersAreRefusedSilently)
{
    DWORD before = PretendWindowsVersion(0x50000);
    CFileNameEdit edit;
    AttachEdit(edit, CFileNameEdit::kFileName);
    Type(edit.m_hWnd, L"a*b");
    // Put back before the checks, so the pretended version doesn't last beyond the typing.
    PretendWindowsVersion(before);
    EXPECT_EQ(Text(edit.m_hWnd), L"ab");
    EXPECT_TRUE(balloons.empty());
    edit.DestroyWindow();
}

// Without the hook the balloon is the edit's own (not drawn by this test desktop's edits).
TEST_F(NameInputTest, WithTheEditsOwnBalloonTheCharacterIsStillRefused)
{
    CFileNameEdit::SetBalloonHook(nullptr);
    CFileNameEdit edit;
    AttachEdit(edit, CFileNameEdit::kFileName);
    // The edit gets the focus so that its own balloon is requested under the conditions of real
    // typing.
    edit.SetFocus();
    Type(edit.m_hWnd, L"a|b");
    EXPECT_EQ(Text(edit.m_hWnd), L"ab");
    edit.DestroyWindow();
}

TEST_F(NameInputTest, PastedTextLosesTheRefusedCharacters)
{
    struct Case {
        int mode;
        std::wstring before, pasted, result;
        size_t balloonCount;
    };
    const Case cases[] = {
        {CFileNameEdit::kFileName, L"", L"a:b*c?.txt", L"abc.txt", 1},
        {CFileNameEdit::kFileName, L"x", L"plain.txt", L"xplain.txt", 0},
        {CFileNameEdit::kPath, L"", L"c:\\dir\\*.txt|more", L"c:\\dir\\.txtmore", 1},
        {CFileNameEdit::kPath, L"", L"file:///c:/a", L"file:///c:/a", 0},
        {CFileNameEdit::kPath, L"", L"ab:cd", L"abcd", 1},
        {CFileNameEdit::kMask, L"", L"*.txt;a:b\r\nsecond", L"*.txt;ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pasted.begin(), c.pasted.end()));
        CFileNameEdit edit;
        AttachEdit(edit, c.mode);
        SetWindowTextW(edit.m_hWnd, c.before.c_str());
        // With the caret at the end the paste is appended, so "x" becomes "xplain.txt".
        edit.SetSel(static_cast<int>(c.before.size()), static_cast<int>(c.before.size()));
        SetClipboardText(parent.m_hWnd, c.pasted);
        balloons.clear();
        SendMessageW(edit.m_hWnd, WM_PASTE, 0, 0);
        EXPECT_EQ(Text(edit.m_hWnd), c.result);
        EXPECT_EQ(balloons.size(), c.balloonCount);
        edit.DestroyWindow();
    }

    host.profile[L"Parameter\\FileNameChar"] = 0;
    // The cases above have already made the edits read the setting, so the new value needs the
    // cache emptied.
    CFileNameEdit::ForgetSettings();
    CFileNameEdit unfiltered;
    AttachEdit(unfiltered, CFileNameEdit::kFileName);
    SetClipboardText(parent.m_hWnd, L"a:b*c");
    SendMessageW(unfiltered.m_hWnd, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(unfiltered.m_hWnd), L"a:b*c");
    unfiltered.DestroyWindow();
}

// ---------------------------------------------------------------------------------------
class NameComboTest : public NameInputTest {
protected:
    HWND MakeCombo(DWORD style = CBS_DROPDOWN)
    {
        // The height of 200 includes the dropped list; with the height of the box alone there
        // would be no room for the items.
        HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 20, 20, 250, 200,
                                     parent.m_hWnd, reinterpret_cast<HMENU>(1143), nullptr, nullptr);
        for (LPCWSTR item : {L"C:\\one", L"C:\\two", L"C:\\three", L"C:\\four"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return combo;
    }
    // The combo's pointer for these tests: a point of their own, set and read at once.
    static inline POINT pointer{};
    // CComboMouse takes plain functions without a context argument, so the point they share has to
    // be static. The tests neither move the real pointer nor depend on where it is.
    static BOOL WINAPI GetPointer(LPPOINT p)
    {
        *p = pointer;
        return TRUE;
    }
    static BOOL WINAPI SetPointer(int x, int y)
    {
        pointer = {x, y};
        return TRUE;
    }
    void SetUp() override
    {
        NameInputTest::SetUp();
        CComboMouse::PointerOps() = {GetPointer, SetPointer};
    }
    void TearDown() override
    {
        // The replacements are withdrawn before the base class destroys the parent and its combos.
        CComboMouse::PointerOps() = {};
        NameInputTest::TearDown();
    }
    static bool PointerAt(POINT at) { return pointer.x == at.x && pointer.y == at.y; }
};

TEST_F(NameComboTest, AttachingGivesTheInnerEditItsMode)
{
    MakeCombo();
    CFileNameCombo combo;
    // The mode is -1 until a combo has been attached.
    EXPECT_EQ(combo.m_nAttachedMode, -1);
    ASSERT_TRUE(combo.AttachCombo(1143, &parent, CFileNameEdit::kMask));
    EXPECT_EQ(combo.m_nAttachedMode, CFileNameEdit::kMask);
    EXPECT_EQ(combo.m_edit.m_nEditMode, CFileNameEdit::kMask);
    ASSERT_TRUE(combo.m_edit.GetSafeHwnd());
    // The edit found must be the combo's own child, not some other edit of the parent.
    EXPECT_EQ(GetParent(combo.m_edit.m_hWnd), combo.m_hWnd);
    Type(combo.m_edit.m_hWnd, L"*.c|");
    EXPECT_EQ(Text(combo.m_hWnd), L"*.c");
    EXPECT_EQ(balloons.size(), 1u);
    EXPECT_FALSE(combo.AttachCombo(4444, &parent, 1));  // no such control
}

TEST_F(NameComboTest, ADropDownListHasNoEditToAttach)
{
    MakeCombo(CBS_DROPDOWNLIST);
    CFileNameCombo combo;
    ASSERT_TRUE(combo.AttachCombo(1143, &parent, CFileNameEdit::kPath));
    // A list without an edit is no failure: attaching succeeds and the mode is recorded, with the
    // edit wrapper left empty.
    EXPECT_EQ(combo.m_edit.GetSafeHwnd(), nullptr);
    EXPECT_EQ(combo.m_nAttachedMode, CFileNameEdit::kPath);
}

TEST_F(NameComboTest, ReattachesAfterItsWindowsWereRebuilt)
{
    CFileNameCombo combo;
    // The same object is attached twice. Destroying the first combo must detach both the combo and
    // its inner edit, since an MFC window object can't take a second window while it holds one.
    for (int round = 0; round < 2; ++round) {
        HWND raw = MakeCombo();
        ASSERT_TRUE(combo.AttachCombo(1143, &parent, CFileNameEdit::kFileName));
        ASSERT_TRUE(combo.m_edit.GetSafeHwnd()) << round;
        Type(combo.m_edit.m_hWnd, L"a?b");
        EXPECT_EQ(Text(raw), L"ab") << round;
        DestroyWindow(raw);
        EXPECT_EQ(combo.GetSafeHwnd(), nullptr);
    }
}

TEST_F(NameComboTest, PointerLeavesTheDroppedListAndComesBack)
{
    // Set before IsPointerMoving is asked, because the first answer is cached.
    host.profile[L"Parameter\\CtrlMouse"] = 1;
    MakeCombo();
    CComboMouse combo;
    ASSERT_TRUE(CComboMouse::IsPointerMoving());
    ASSERT_TRUE(combo.AttachCombo(1143, &parent, CFileNameEdit::kPath));
    combo.SetWindowText(L"typed");
    RECT list{}, box{};
    combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    combo.GetWindowRect(&box);
    // A point 10 below the box and 20 inside the list's left edge lies on the dropped list. The
    // expected place to move to is the list's right edge at the bottom of the box.
    const POINT over{list.left + 20, box.bottom + 10};
    const POINT movedTo{list.right, box.bottom};

    // Left alone: it comes back.
    pointer = over;
    combo.m_strLastText = L"stale";
    combo.ShowDropDown(TRUE);
    // The move away is checked after messages have been handled, whereas the return below is
    // expected as soon as the list has closed.
    Pump();
    EXPECT_TRUE(PointerAt(movedTo));
    // Dropping the list clears the remembered text, and closing it stores the box's current text.
    EXPECT_TRUE(combo.m_strLastText.IsEmpty());
    EXPECT_EQ(combo.m_ptSaved.x, over.x);
    EXPECT_EQ(combo.m_ptSaved.y, over.y);
    SaveWindowPicture(parent.m_hWnd, L"combo-mouse-dropped");
    combo.ShowDropDown(FALSE);
    EXPECT_TRUE(PointerAt(over));
    // A coordinate of -1 marks that no position is held, so a later closing has nothing to
    // restore.
    EXPECT_EQ(combo.m_ptSaved.x, -1);
    EXPECT_EQ(combo.m_ptMovedTo.x, -1);
    EXPECT_STREQ(combo.m_strLastText, L"typed");

    // Moved by the user meanwhile: it stays where the user put it.
    combo.ShowDropDown(TRUE);
    Pump();
    ASSERT_TRUE(PointerAt(movedTo));
    const POINT moved{over.x + 5, over.y + 40};
    // The pointer is no longer where the combo put it, and that difference is what keeps it from
    // being moved back.
    pointer = moved;
    combo.ShowDropDown(FALSE);
    EXPECT_TRUE(PointerAt(moved));

    // Away from the list: nothing moves, nothing is saved.
    pointer = {5, 5};
    combo.ShowDropDown(TRUE);
    Pump();
    EXPECT_EQ(combo.m_ptSaved.x, -1);
    EXPECT_TRUE(PointerAt({5, 5}));
    combo.ShowDropDown(FALSE);
}

TEST_F(NameComboTest, PointerStaysWhenTheSettingIsOff)
{
    MakeCombo();
    CComboMouse combo;
    // The profile is empty here, so the answer comes from the default the control passes to the
    // host.
    EXPECT_FALSE(CComboMouse::IsPointerMoving());
    ASSERT_TRUE(combo.AttachCombo(1143, &parent, CFileNameEdit::kPath));
    RECT box{};
    combo.GetWindowRect(&box);
    const POINT over{box.left + 20, box.bottom + 10};
    pointer = over;
    combo.ShowDropDown(TRUE);
    Pump();
    EXPECT_TRUE(PointerAt(over));
    combo.ShowDropDown(FALSE);
}

// ---------------------------------------------------------------------------------------
struct Call {
    std::wstring oldName;
    // A cancel passes a null name and an unchanged commit an empty one; the optional keeps the two
    // apart.
    std::optional<std::wstring> newName;
    UINT a, b;
    // The editor's text at the moment of the call, before an accepted edit closes the window.
    std::wstring shownText;
};

class NameEditTest : public NameInputTest {
protected:
    // The context pointer leads back to the fixture. The returned answer decides what follows: 1
    // lets the editor close, 0 refuses and keeps it open.
    static int Callback(void* context, LPCWSTR oldName, LPCWSTR newName, UINT a, UINT b)
    {
        auto* self = static_cast<NameEditTest*>(context);
        self->calls.push_back({oldName, newName ? std::optional<std::wstring>(newName) : std::nullopt, a, b,
                               Text(self->editor.m_hWnd)});
        if (self->duringCallback)
            self->duringCallback();
        return self->answer;
    }
    void Start(LPCWSTR folder, LPCWSTR name)
    {
        // Created before the fields are filled, because creation resets the context, the values
        // and the cancel flag.
        ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 40, 300, 62), &parent,
                                  2001));
        editor.m_nEditMode = CFileNameEdit::kFileName;
        // Two different values show which one arrived: a cancel reports 7 and 0, a commit 0 and 9.
        editor.m_nCancelValue = 7;
        editor.m_nCommitValue = 9;
        editing = 1;
        // The editor keeps a pointer to this flag and clears it when it closes, so the flag must
        // outlive the window.
        editor.m_pEditing = &editing;
        editor.m_pContext = this;
        editor.m_pfnCallback = &Callback;
        editor.m_bCancelled = 0;
        EXPECT_EQ(editor.BeginEdit(folder, name), 1);
        editor.SetFocus();
    }
    void Key(UINT key) { SendMessageW(editor.m_hWnd, WM_KEYDOWN, key, 1); }
    void TearDown() override
    {
        if (editor.GetSafeHwnd()) {
            // Without the callback an editor left open can be destroyed with no further call into
            // the fixture.
            editor.m_pfnCallback = nullptr;
            editor.DestroyWindow();
        }
        NameInputTest::TearDown();
    }

    CNameEdit editor;
    int editing = 0;
    int answer = 1;
    std::function<void()> duringCallback;
    std::vector<Call> calls;
};

TEST_F(NameEditTest, BeginEditShowsTheNameSelectedAndLimitsItToThePath)
{
    std::wstring folder = L"C:\\" + std::wstring(247, L'f');  // 250 characters
    Start(folder.c_str(), L"old.txt");
    EXPECT_EQ(Text(editor.m_hWnd), L"old.txt");
    int start = 0, end = 0;
    editor.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    EXPECT_FALSE(editor.GetModify());
    // The folder's 250 characters leave 10 for the name, so of the 15 typed below, which replace
    // the selected old name, the first 10 remain.
    EXPECT_EQ(editor.GetLimitText(), 10u);
    Type(editor.m_hWnd, L"abcdefghijklmno");
    EXPECT_EQ(Text(editor.m_hWnd), L"abcdefghij");
    EXPECT_EQ(reinterpret_cast<HFONT>(editor.SendMessage(WM_GETFONT)), GetStockObject(SYSTEM_FIXED_FONT));
    // Enter and Esc reach the editor also when it stands in a dialog.
    EXPECT_TRUE(editor.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    SaveWindowPicture(parent.m_hWnd, L"name-edit-inplace");
}

TEST_F(NameEditTest, AFolderAsLongAsAPathLeavesOneCharacterNotAnUnlimitedText)
{
    std::wstring folder = L"C:\\" + std::wstring(300, L'f');
    Start(folder.c_str(), L"x");
    // For an edit a limit of 0 means no limit of its own choosing, so a folder of 303 characters
    // has to end at 1 rather than at 0 or below.
    EXPECT_EQ(editor.GetLimitText(), 1u);
}

TEST_F(NameEditTest, EnterCommitsTheTrimmedNameAndCloses)
{
    Start(L"C:\\work", L"old.txt");
    // The old name is selected, so typing replaces it; the space, tab and space at the end are to
    // be trimmed.
    Type(editor.m_hWnd, L"new.txt \t ");
    Key(VK_RETURN);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].oldName, L"old.txt");
    ASSERT_TRUE(calls[0].newName);
    EXPECT_EQ(*calls[0].newName, L"new.txt");
    // The trimmed name is already on screen while the callback runs.
    EXPECT_EQ(calls[0].shownText, L"new.txt");
    EXPECT_EQ(calls[0].a, 0u);
    EXPECT_EQ(calls[0].b, 9u);
    EXPECT_EQ(editor.GetSafeHwnd(), nullptr);
    EXPECT_EQ(editing, 0);
}

TEST_F(NameEditTest, EnterWithoutChangeReportsAnEmptyName)
{
    Start(L"C:\\work", L"old.txt");
    Key(VK_RETURN);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].newName);
    // Not null, which would mean a cancel: the callback can tell that Enter was pressed with
    // nothing changed.
    EXPECT_EQ(*calls[0].newName, L"");
    EXPECT_EQ(calls[0].b, 9u);
    EXPECT_EQ(editing, 0);
}

TEST_F(NameEditTest, EscCancelsOnceEvenWhenTheCallbackTakesTheFocus)
{
    Start(L"C:\\work", L"old.txt");
    Type(editor.m_hWnd, L"changed");
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 100, 120), &parent, 2002));
    // Taking the focus inside the callback sends the editor a focus loss while it is still
    // cancelling. That loss is itself a cancel, so without a guard the callback would run twice.
    duringCallback = [&] { other.SetFocus(); };
    Key(VK_ESCAPE);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].newName);
    EXPECT_EQ(calls[0].a, 7u);
    EXPECT_EQ(calls[0].b, 0u);
    EXPECT_EQ(editor.GetSafeHwnd(), nullptr);
    EXPECT_EQ(editing, 0);
    other.DestroyWindow();
}

TEST_F(NameEditTest, FocusLossCancelsAndARefusalKeepsTheEditorWithTheOldName)
{
    Start(L"C:\\work", L"old.txt");
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 100, 120), &parent, 2002));
    Type(editor.m_hWnd, L"bad");
    // With this answer the focus loss is reported as a cancel and refused. The editor then drops
    // "bad", shows the old name again and takes the focus back.
    answer = 0;
    other.SetFocus();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].newName);
    ASSERT_TRUE(editor.GetSafeHwnd());
    EXPECT_EQ(Text(editor.m_hWnd), L"old.txt");
    EXPECT_FALSE(editor.GetModify());
    EXPECT_EQ(GetFocus(), editor.m_hWnd);
    EXPECT_EQ(editing, 1);

    // Now accepted: a click elsewhere ends the edit as a cancel.
    answer = 1;
    other.SetFocus();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].newName);
    EXPECT_EQ(editor.GetSafeHwnd(), nullptr);
    EXPECT_EQ(editing, 0);
    other.DestroyWindow();
}

TEST_F(NameEditTest, ARefusedEnterKeepsTheEditorOpen)
{
    Start(L"C:\\work", L"old.txt");
    Type(editor.m_hWnd, L"taken.txt");
    answer = 0;
    Key(VK_RETURN);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(*calls[0].newName, L"taken.txt");
    ASSERT_TRUE(editor.GetSafeHwnd());
    // A refusal clears the modified mark, as after a refused cancel, and the editor keeps the
    // focus for another try.
    EXPECT_FALSE(editor.GetModify());
    EXPECT_EQ(GetFocus(), editor.m_hWnd);
    EXPECT_EQ(editing, 1);
}

TEST_F(NameEditTest, AnEditorWithoutCallbackClosesSilently)
{
    Start(L"C:\\work", L"old.txt");
    // A null callback is allowed and counts as consent: the window closes and the flag is cleared.
    editor.m_pfnCallback = nullptr;
    Key(VK_ESCAPE);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(editor.GetSafeHwnd(), nullptr);
    EXPECT_EQ(editing, 0);
}

TEST_F(NameEditTest, ClosingTheOwnerWhileEditingEndsTheEdit)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, 0, 0, 350, 200, parent.m_hWnd,
                               nullptr));
    // Built by hand, because Start would put the editor into the fixture's parent and not into
    // this owner.
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 40, 300, 62), &owner, 2001));
    editing = 1;
    editor.m_pEditing = &editing;
    editor.m_pContext = this;
    editor.m_pfnCallback = &Callback;
    editor.BeginEdit(L"C:\\work", L"old.txt");
    editor.SetFocus();
    // The owner takes its child windows with it, so the editor can't stay open whatever the
    // callback answers. A call on the way is optional, but there may be one at most and it must be
    // a cancel.
    owner.DestroyWindow();
    EXPECT_EQ(editor.GetSafeHwnd(), nullptr);
    EXPECT_EQ(editing, 0);
    EXPECT_LE(calls.size(), 1u);
    for (const Call& call : calls)
        EXPECT_FALSE(call.newName);
}

TEST_F(NameEditTest, CreationResetsWhatAnEarlierEditLeft)
{
    Start(L"C:\\work", L"old.txt");
    LOGFONT font{};
    font.lfHeight = -14;
    wcscpy_s(font.lfFaceName, L"MS UI Gothic");
    editor.SetEditFont(&font);
    ASSERT_TRUE(editor.m_font.GetSafeHandle());
    editor.m_pfnCallback = nullptr;
    editor.DestroyWindow();
    // The font made by SetEditFont goes with the window, so a new editor doesn't inherit it.
    EXPECT_EQ(editor.m_font.GetSafeHandle(), nullptr);
    // Values are put into the closed object on purpose; creating the window again must reset them
    // and the old name.
    editor.m_pContext = this;
    editor.m_nCommitValue = 3;
    editor.m_bCancelled = 1;
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 300, 62), &parent, 2001));
    EXPECT_EQ(editor.m_pContext, nullptr);
    EXPECT_EQ(editor.m_nCommitValue, 0u);
    EXPECT_EQ(editor.m_bCancelled, 0);
    EXPECT_TRUE(editor.m_strOldName.IsEmpty());
}

}  // namespace
