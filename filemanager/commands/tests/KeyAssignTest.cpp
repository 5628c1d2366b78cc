/*
 * Checks the key tables: their defaults, their stored form in the profile, the customizing dialog,
 * the search from a command to its key and the way from a key to a command. For the last, a real
 * frame and view note the commands that reach them in g_received. TranslateKey posts its commands,
 * so a test clears that list, translates, pumps messages and only then looks. Tests that touch the
 * profile use the KeyAssignProfile fixture, which clears it around them.
 */
#include "KeyAssign.h"

#include "CommandIds.h"
#include "CommandsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Received {
    char at;  // 'v' view, 'f' frame
    UINT id;
};
// Shared by the tests of the program, so it must be cleared before the keys under test are sent.
std::vector<Received> g_received;

class CKeyTestView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnAnyCommand(UINT id)
    {
        g_received.push_back({'v', id});
        // TRUE ends the routing of the command, so one command leaves one entry.
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
// The range is 32768 to 61439, which takes in the program's own ids as well as the framework's
// standard ones such as 57665.
BEGIN_MESSAGE_MAP(CKeyTestView, CView)
    ON_COMMAND_EX_RANGE(0x8000, 0xEFFF, &CKeyTestView::OnAnyCommand)
END_MESSAGE_MAP()

// The view is not made the active view, so a command posted to the frame stays there.
class CKeyTestFrame : public CFrameWnd {
public:
    BOOL OnAnyCommand(UINT id)
    {
        g_received.push_back({'f', id});
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyTestFrame, CFrameWnd)
    ON_COMMAND_EX_RANGE(0x8000, 0xEFFF, &CKeyTestFrame::OnAnyCommand)
END_MESSAGE_MAP()

struct KeyAssignProfile : ::testing::Test {
    // Clearing before as well as after keeps values left by an aborted run from being loaded.
    void SetUp() override { ClearCommandsProfile(); }
    void TearDown() override { ClearCommandsProfile(); }
    static void Store(const std::vector<BYTE>& data)
    {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(AfxGetApp()->WriteProfileBinary(L"KeyAssign", L"Data", const_cast<BYTE*>(data.data()),
                                                    static_cast<UINT>(data.size())));
    }
    static std::vector<BYTE> Stored()
    {
        BYTE* data = nullptr;
        UINT bytes = 0;
        std::vector<BYTE> result;
        if (AfxGetApp()->GetProfileBinary(L"KeyAssign", L"Data", &data, &bytes))
            result.assign(data, data + bytes);
        // The buffer from GetProfileBinary belongs to the caller. When there is no value the
        // pointer is still null, and deleting that does nothing.
        delete[] data;
        return result;
    }
    static void ExpectDefaults(const CKeyAssign& keys)
    {
        // Bindings are pointers to rows of the one command table, so two objects can be compared
        // slot by slot through their pointers.
        CKeyAssign defaults;
        defaults.SetDefaults();
        for (int t = 0; t < CKeyAssign::kTableCount; ++t) {
            ASSERT_EQ(keys.m_tables[t].GetSize(), 26);
            for (int l = 0; l < 26; ++l)
                EXPECT_EQ(keys.GetBinding(t, l), defaults.GetBinding(t, l)) << t << " " << l;
        }
    }
};

// Gives 0 for an empty slot, so the expected values can use 0 for "not bound". The letter must be
// a capital from A to Z, as 'C' becomes slot 2 by subtraction.
UINT IdAt(const CKeyAssign& keys, int table, char letter)
{
    tagCommandEntry* entry = keys.GetBinding(table, letter - 'A');
    return entry ? entry->commandId : 0;
}

TEST(CommandTable, HoldsEachCommandOnceWithItsPosition)
{
    tagCommandEntry* rows = GetCommandTable();
    for (int i = 0; i < kCommandCount; ++i) {
        EXPECT_EQ(rows[i].position, static_cast<UINT>(i));
        // This also proves the ids unique: if two rows shared one, the search would return the
        // same row for both and one of the two checks would fail.
        EXPECT_EQ(FindCommandEntry(rows[i].commandId), &rows[i]) << rows[i].commandId;
        EXPECT_TRUE(rows[i].target == kTargetView || rows[i].target == kTargetFrame);
        EXPECT_GT(wcslen(rows[i].name), 0u);
    }
    EXPECT_EQ(rows[0].commandId, 33031u);
    EXPECT_STREQ(rows[0].name, L"フォルダを開く");
    // The last row, as the table has 112. The dialog test relies on this position and id.
    EXPECT_EQ(rows[111].commandId, 33186u);
    EXPECT_EQ(FindCommandEntry(ID_RELOAD), nullptr);
}

TEST(KeyAssignDefaults, BindSeventyKeysAndLeaveTheFifthTableEmpty)
{
    CKeyAssign keys;
    keys.SetDefaults();
    int bound = 0;
    // The table number is 1 for Shift plus 2 for Ctrl: 0 is the plain key, 1 Shift, 2 Ctrl and 3
    // both. Table 4 belongs to no key combination.
    for (int t = 0; t < 4; ++t) {
        for (int l = 0; l < 26; ++l)
            bound += keys.GetBinding(t, l) != nullptr;
    }
    EXPECT_EQ(bound, 70);
    for (int l = 0; l < 26; ++l)
        EXPECT_EQ(keys.GetBinding(4, l), nullptr);

    struct Case {
        int table;
        char letter;
        UINT id;
    };
    // Rows with id 0 pin down keys that must stay free by default.
    const Case cases[] = {
        {0, 'A', 33138}, {2, 'A', 32797}, {0, 'B', 0},     {3, 'C', 33420}, {1, 'D', 33144}, {3, 'G', 33442},
        {0, 'Q', 57665}, {1, 'S', 33189}, {1, 'W', 57648}, {2, 'Z', 32799}, {0, 'Z', 0},     {3, 'Y', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdAt(keys, c.table, c.letter), c.id) << c.table << " " << c.letter;
}

TEST_F(KeyAssignProfile, MissingOrWrongLengthValuesGiveTheDefaultsAndStayStored)
{
    {
        // SetUp has just cleared the profile, so this is the case of a missing value.
        CKeyAssign keys;
        keys.Load();
        ExpectDefaults(keys);
    }
    // A full value has 5 tables of 26 letters with 4 bytes each, 520 bytes. The sizes tried are
    // much too short, one byte off on either side, and exactly double.
    for (size_t size : {size_t(1), size_t(519), size_t(521), size_t(1040)}) {
        std::vector<BYTE> data(size, 0);
        Store(data);
        CKeyAssign keys;
        keys.Load();
        ExpectDefaults(keys);
        // Defaults are never written back by themselves.
        EXPECT_EQ(Stored().size(), size);
    }
    // A value of another type is as good as missing.
    AfxGetApp()->WriteProfileString(L"KeyAssign", L"Data", L"not binary");
    CKeyAssign keys;
    keys.Load();
    ExpectDefaults(keys);
}

TEST_F(KeyAssignProfile, ZeroValueBindsNoLetterButSpecialKeysStillWork)
{
    // The length is right, so the value counts as a valid one and does not fall back to the
    // defaults; id 0 simply finds no command.
    Store(std::vector<BYTE>(520, 0));
    CKeyAssign keys;
    keys.Load();
    for (int t = 0; t < 5; ++t) {
        for (int l = 0; l < 26; ++l)
            EXPECT_EQ(keys.GetBinding(t, l), nullptr);
    }
    WCHAR letter = L'?';
    // Preset to values that a failed search must treat differently: both flags are reset to FALSE
    // while the letter is left alone.
    BOOL shift = TRUE, ctrl = TRUE;
    EXPECT_FALSE(keys.FindKey(32784, letter, shift, ctrl));
    EXPECT_EQ(letter, L'?');
    EXPECT_FALSE(shift);
    EXPECT_FALSE(ctrl);

    // Frame and view come from new because MFC deletes both objects when their windows go.
    // Destroying the frame takes its child view along.
    auto* frame = new CKeyTestFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"keys"));
    auto* view = new CKeyTestView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, AFX_IDW_PANE_FIRST));
    g_received.clear();
    EXPECT_FALSE(keys.TranslateKey(view, 'D', 0, 0));
    // F5 does not come from the letter tables, so it works even with all of them empty.
    EXPECT_TRUE(keys.TranslateKey(view, VK_F5, 0, 0));
    PumpMessages();
    // A single entry also shows that the unbound D posted nothing.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].at, 'f');
    EXPECT_EQ(g_received[0].id, static_cast<UINT>(ID_VIEW_REFRESH));
    frame->DestroyWindow();
}

TEST_F(KeyAssignProfile, StoredTablesComeBackAndUnknownIdsLeaveTheirSlotEmpty)
{
    CKeyAssign keys;
    keys.SetDefaults();
    keys.SetBinding(4, 0, FindCommandEntry(33186));  // the fifth table travels along
    // Plain B is free by default, so its slot can show that a changed binding is written.
    keys.SetBinding(0, 1, FindCommandEntry(33186));
    std::vector<BYTE> data(520);
    keys.BuildData(data.data());
    // Little-endian ids at 4 * (26 * table + letter).
    EXPECT_EQ(data[4 * 1], 33186 & 0xFF);
    // 33186 is 0x81A2, so slot 1 holds A2 at byte 4 and 81 at byte 5. Table 2 starts at byte 208
    // and table 4 at byte 416.
    EXPECT_EQ(data[4 * 1 + 1], 33186 >> 8);
    EXPECT_EQ(data[4 * (26 * 2 + 0)], 32797 & 0xFF);
    EXPECT_EQ(data[4 * (26 * 4 + 0) + 1], 33186 >> 8);
    // Ids of another version, and hostile ones, bind nothing.
    const UINT foreign[] = {33110, 0xFFFFFFFF, 0x80000000, 1};
    for (int i = 0; i < 4; ++i) {
        // Overwrites W to Z of the Ctrl+Shift table; for i = 0 the offset is 4 * (78 + 22) = 400.
        BYTE* at = data.data() + 4 * (26 * 3 + 22 + i);
        at[0] = static_cast<BYTE>(foreign[i]);
        at[1] = static_cast<BYTE>(foreign[i] >> 8);
        at[2] = static_cast<BYTE>(foreign[i] >> 16);
        at[3] = static_cast<BYTE>(foreign[i] >> 24);
    }
    Store(data);

    CKeyAssign loaded;
    loaded.Load();
    for (int t = 0; t < 5; ++t) {
        for (int l = 0; l < 26; ++l) {
            // An unknown id empties its own slot only. The rest of the value is still used, not
            // replaced by the defaults.
            tagCommandEntry* expected = (t == 3 && l >= 22) ? nullptr : keys.GetBinding(t, l);
            EXPECT_EQ(loaded.GetBinding(t, l), expected) << t << " " << l;
        }
    }
}

TEST_F(KeyAssignProfile, ConfirmedDialogStoresEverySlotCancelChangesNothing)
{
    CKeyAssign keys;
    keys.SetDefaults();
    // A lambda without captures can still use static locals, which is how the dialog runner
    // reports back. They keep their values between runs, hence the explicit reset.
    static int s_calls;
    static int s_count;
    s_calls = 0;
    CKeyAssign::SetDialogRunner([](CWnd*, CKeyAssign::Tables& tables, tagCommandEntry* commands, int count) -> INT_PTR {
        ++s_calls;
        s_count = count;
        tagCommandEntry* online = &commands[111];
        tables[0][1] = online;   // B
        tables[1][1] = online;   // Shift+B
        tables[3][25] = online;  // Ctrl+Shift+Z
        tables[4][7] = online;
        // The tables were changed before the cancel, so the checks below show that such edits
        // reach neither keys nor the profile.
        return IDCANCEL;
    });
    keys.Customize(nullptr);
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(s_count, 112);
    EXPECT_EQ(IdAt(keys, 0, 'B'), 0u);
    EXPECT_TRUE(Stored().empty());

    CKeyAssign::SetDialogRunner([](CWnd*, CKeyAssign::Tables& tables, tagCommandEntry* commands, int) -> INT_PTR {
        tagCommandEntry* online = &commands[111];
        tables[0][1] = online;
        tables[1][1] = online;
        tables[3][25] = online;
        tables[4][7] = online;
        tables[0][0] = nullptr;  // A taken off
        // Static, so that the pointer put into the tables is still valid after the runner has
        // returned. Its id 57665 is that of a real command, bound to plain Q by default; it is
        // dropped for not being a table row, not for an unknown id.
        static tagCommandEntry stray{0, kTargetFrame, 57665, L"stray"};
        tables[2][16] = &stray;  // not a row of the table: dropped
        return IDOK;
    });
    keys.Customize(nullptr);
    // The runner is set on the class, not on one object, so it would stay in force for later
    // tests.
    CKeyAssign::SetDialogRunner(nullptr);

    std::vector<BYTE> stored = Stored();
    ASSERT_EQ(stored.size(), 520u);
    CKeyAssign loaded;
    loaded.Load();
    EXPECT_EQ(IdAt(loaded, 0, 'B'), 33186u);
    EXPECT_EQ(IdAt(loaded, 1, 'B'), 33186u);
    EXPECT_EQ(IdAt(loaded, 3, 'Z'), 33186u);
    EXPECT_EQ(IdAt(loaded, 4, 'H'), 33186u);
    EXPECT_EQ(IdAt(loaded, 0, 'A'), 0u);
    EXPECT_EQ(IdAt(loaded, 2, 'Q'), 0u);
    // Ctrl+A was not touched in the dialog, yet it comes back: the whole set is stored, not just
    // the changes.
    EXPECT_EQ(IdAt(loaded, 2, 'A'), 32797u);
    // Confirming also updates the object itself, without a new Load.
    EXPECT_EQ(IdAt(keys, 0, 'B'), 33186u);
}

TEST(KeyAssignFind, ReportsThePlainBindingBeforeShiftCtrlAndCtrlShift)
{
    CKeyAssign keys;
    keys.SetDefaults();
    tagCommandEntry* online = FindCommandEntry(33186);
    // The bindings are added from the last table searched towards the first, so each new one must
    // win over those already there: Ctrl+Shift+B, then Ctrl+A, then plain Z. Z beating A shows
    // that the table decides before the letter does.
    keys.SetBinding(3, 1, online);
    keys.SetBinding(4, 0, online);  // never looked up
    WCHAR letter = 0;
    BOOL shift = FALSE, ctrl = FALSE;
    ASSERT_TRUE(keys.FindKey(33186, letter, shift, ctrl));
    EXPECT_EQ(letter, L'B');
    EXPECT_TRUE(shift);
    EXPECT_TRUE(ctrl);
    keys.SetBinding(2, 0, online);
    ASSERT_TRUE(keys.FindKey(33186, letter, shift, ctrl));
    EXPECT_EQ(letter, L'A');
    EXPECT_FALSE(shift);
    EXPECT_TRUE(ctrl);
    keys.SetBinding(0, 25, online);
    ASSERT_TRUE(keys.FindKey(33186, letter, shift, ctrl));
    EXPECT_EQ(letter, L'Z');
    EXPECT_FALSE(shift);
    EXPECT_FALSE(ctrl);
    // Once these three are gone, only the fifth table still holds the command, and that must not
    // count as a key.
    keys.SetBinding(0, 25, nullptr);
    keys.SetBinding(2, 0, nullptr);
    keys.SetBinding(3, 1, nullptr);
    EXPECT_FALSE(keys.FindKey(33186, letter, shift, ctrl));
}

TEST(KeyAssignTranslate, KeysReachTheViewOrItsFrameLater)
{
    CKeyAssign keys;
    keys.SetDefaults();
    auto* frame = new CKeyTestFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"keys"));
    auto* view = new CKeyTestView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, AFX_IDW_PANE_FIRST));

    struct Case {
        UINT key;
        int shift;
        int ctrl;
        char at;  // 0: not translated
        UINT id;
    };
    // The shift and ctrl values may be raw GetKeyState results, where a held key gives a negative
    // number such as -128. Special keys must match the modifiers exactly: Ctrl+F6 gives 32774, but
    // Ctrl+Shift+F6 gives nothing.
    const Case cases[] = {
        {'D', 0, 0, 'v', 32784},          {'D', 1, 0, 'v', 33144},    {'D', 0, 1, 'v', 33378},
        {'D', 1, 1, 'v', 33370},          {'O', 0, 0, 'f', 33194},    {'O', 1, 0, 'f', 33195},
        {'I', 0, 1, 'f', 32787},          {'I', 1, 1, 'f', 33415},    {'A', 0, 1, 'v', 32797},
        {'F', 1, 0, 'f', 33423},          {'B', 0, 0, 0, 0},          {'Z', 1, 1, 0, 0},
        {'A', 0x8000, 0, 0, 0},           // any non-zero state is pressed: Shift+A is unbound
        {'C', -128, 0x8000, 'f', 33420},  {VK_F6, 0, 1, 'f', 32774},  {VK_F6, 1, 1, 0, 0},
        {VK_F6, 0, 0, 'f', 32778},        {VK_TAB, 1, 1, 'f', 33351}, {VK_TAB, 1, 0, 0, 0},
        {VK_OEM_5, 0, 0, 'v', 32790},     {VK_HOME, 1, 0, 'v', 32797}, {VK_HOME, 0, 0, 'v', 32798},
        {VK_XBUTTON2, 0, 0, 'f', 33122},  {VK_BROWSER_BACK, 0, 0, 'f', 33112}, {VK_F1, 0, 0, 'f', 57667},
        {VK_F10, 0, 0, 0, 0},             {'5', 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        g_received.clear();
        EXPECT_EQ(keys.TranslateKey(view, c.key, c.shift, c.ctrl), c.at != 0) << c.key;
        // Looked at before the pump: an entry here would mean that the command was sent at once
        // instead of posted.
        EXPECT_TRUE(g_received.empty()) << "ran inside the key handler: " << c.key;
        PumpMessages();
        if (c.at) {
            // An ASSERT, because the next lines read element 0.
            ASSERT_EQ(g_received.size(), 1u) << c.key;
            EXPECT_EQ(g_received[0].at, c.at) << c.key;
            EXPECT_EQ(g_received[0].id, c.id) << c.key;
        } else {
            EXPECT_TRUE(g_received.empty()) << c.key;
        }
    }

    // A view without a frame, or no view, translates nothing and posts nothing.
    auto* lone = new CKeyTestView;
    // A popup window without a parent, so the view has no frame above it.
    ASSERT_TRUE(lone->CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    g_received.clear();
    EXPECT_FALSE(keys.TranslateKey(lone, 'O', 0, 0));
    // D is a command for the view itself and needs no frame, while O is one for the frame and has
    // nowhere to go.
    EXPECT_TRUE(keys.TranslateKey(lone, 'D', 0, 0));
    EXPECT_FALSE(keys.TranslateKey(nullptr, 'D', 0, 0));
    PumpMessages();
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].id, 32784u);
    lone->DestroyWindow();
    frame->DestroyWindow();
}

}  // namespace
