/*
 * Drives a real CAddressBox inside a real frame window and checks its items, its history file and
 * the texts it hands to its owner. The fixture is also the provider of data file paths, so the box
 * keeps its history in a temporary folder. Tests that need a history write the file first, because
 * creating the box loads it and destroying the box writes it back. Edits and choices reach the box
 * as window messages, and the owner callback collects the handed-over texts in a vector.
 */
#include "AddressBox.h"

#include "CustomiseTestSupport.h"
#include "DataFilePaths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kAddressBoxId = 59397;

class AddressBoxTest : public ::testing::Test, public IDataFilePaths {
protected:
    void SetUp() override
    {
        // The provider has to be in place before a box is created, because the box gets the path
        // of its history from it.
        m_previous = SetDataFilePaths(this);
        m_frame = new CFrameWnd;
        m_frame->Create(nullptr, L"address", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 520, 220));
    }
    void TearDown() override
    {
        // A test may have destroyed the box already. Otherwise it goes now, while the fixture
        // still provides the path, so its history lands in the temporary folder.
        if (m_box.m_hWnd)
            m_box.DestroyWindow();
        // No delete follows: a CFrameWnd deletes itself once its window is gone.
        m_frame->DestroyWindow();
        SetDataFilePaths(m_previous);
    }
    // The extension is appended as it comes and has to bring its own dot: ".HIU" gives the file
    // History() names.
    CString GetDataFilePath(LPCWSTR extension) override { return (m_folder / (L"Kelto2kW" + std::wstring(extension))).c_str(); }
    std::wstring History() { return m_folder / L"Kelto2kW.HIU"; }
    void CreateBox()
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 240), m_frame, kAddressBoxId));
        m_box.SetOwner(this, &AddressBoxTest::Entered);
    }
    std::vector<std::wstring> Items()
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < m_box.GetItemCount(); ++i)
            items.push_back(m_box.GetItemText(i));
        return items;
    }
    void Type(LPCWSTR text) { m_box.GetEditCtrl()->SetWindowText(text); }
    // The end of an edit as the box tells its parent.
    void EndEdit(int why, BOOL changed)
    {
        // The notification goes to the frame, as a real control would send it, and MFC reflects it
        // back to the box.
        NMCBEENDEDITW end{};
        end.hdr = {m_box.m_hWnd, kAddressBoxId, static_cast<UINT>(CBEN_ENDEDITW)};
        end.fChanged = changed;
        end.iWhy = why;
        m_frame->SendMessage(WM_NOTIFY, kAddressBoxId, reinterpret_cast<LPARAM>(&end));
    }
    void Choose(int index)
    {
        // CB_SETCURSEL sends no notification of its own, so CBN_SELENDOK follows by hand.
        m_box.SendMessage(CB_SETCURSEL, index);
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(kAddressBoxId, CBN_SELENDOK), reinterpret_cast<LPARAM>(m_box.m_hWnd));
    }
    static void Entered(void* owner, LPCWSTR text) { static_cast<AddressBoxTest*>(owner)->m_entered.push_back(text); }

    ktest::TempFolder m_folder{L"kelto-addressbox"};
    IDataFilePaths* m_previous = nullptr;
    CFrameWnd* m_frame = nullptr;
    CAddressBox m_box;
    std::vector<std::wstring> m_entered;
};

}  // namespace

TEST_F(AddressBoxTest, AShownAddressInOtherLettersLeavesOneItemInTheNewerSpelling)
{
    CreateBox();
    m_box.SetCurrentPath(L"http://example.org/Docs");
    m_box.SetCurrentPath(L"http://other.example/");
    m_box.SetCurrentPath(L"HTTP://Example.org/docs");
    // The third address equals the first but for case, so it replaces that item and moves to the
    // top, leaving two.
    EXPECT_EQ(Items(), (std::vector<std::wstring>{L"HTTP://Example.org/docs", L"http://other.example/"}));
    wchar_t edit[64] = {};
    m_box.GetEditCtrl()->GetWindowText(edit, 64);
    EXPECT_STREQ(edit, L"HTTP://Example.org/docs");
    // Showing is not handing over, but the shown address is the last one.
    EXPECT_TRUE(m_entered.empty());
    EXPECT_EQ(m_box.GetLastAddress(), L"HTTP://Example.org/docs");
}

TEST_F(AddressBoxTest, AChosenItemIsHandedOverOnlyWhenItDiffersFromTheLastOne)
{
    ktest::WriteBytes(History(), "first\nsecond\n");
    CreateBox();
    Choose(0);
    Choose(0);
    EXPECT_EQ(m_entered, (std::vector<std::wstring>{L"first"}));
    Choose(1);
    Choose(0);
    EXPECT_EQ(m_entered, (std::vector<std::wstring>{L"first", L"second", L"first"}));
    // Browsed away to "second" by other means: "first" again is gone to, the shown folder not.
    m_entered.clear();
    m_box.SetCurrentPath(L"second");
    // Showing "second" moved it to index 0, so this choice names the shown folder and gives
    // nothing. Index 1 is now "first".
    Choose(0);
    Choose(1);
    EXPECT_EQ(m_entered, (std::vector<std::wstring>{L"first"}));
}

TEST_F(AddressBoxTest, TheEndEditFlagLeavesEnterAloneToHandOver)
{
    struct Case {
        BOOL flag;
        int why;
        BOOL changed;
        bool handed;
    };
    // With the flag set, losing the focus hands nothing over and Enter does. Without it, focus
    // loss and Escape hand over too, but an unchanged text does not.
    const Case cases[] = {
        {TRUE, CBENF_KILLFOCUS, TRUE, false}, {TRUE, CBENF_RETURN, TRUE, true},
        {FALSE, CBENF_KILLFOCUS, TRUE, true}, {FALSE, CBENF_ESCAPE, TRUE, true},
        {FALSE, CBENF_DROPDOWN, FALSE, false},
    };
    CreateBox();
    int n = 0;
    for (const Case& c : cases) {
        m_entered.clear();
        m_box.SetEndEditFlag(c.flag);
        // A new text each time: the same one twice is never handed over again.
        std::wstring text = L"address" + std::to_wstring(++n);
        Type(text.c_str());
        EndEdit(c.why, c.changed);
        EXPECT_EQ(m_entered.size(), c.handed ? 1u : 0u) << "flag " << c.flag << " why " << c.why;
    }
    // IDOK (Enter where the box gets it as a command) hands the text over as well.
    m_entered.clear();
    Type(L"by command");
    m_box.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(m_entered, (std::vector<std::wstring>{L"by command"}));
}

TEST_F(AddressBoxTest, SixtyLinesLoadAndTheEditTextWithFortyNineItemsAreWritten)
{
    // An empty line follows item10, so the file has 61 lines for 60 items.
    std::string lines;
    for (int n = 0; n < 60; ++n)
        lines += "item" + std::to_string(n) + "\n" + (n == 10 ? "\n" : "");
    ktest::WriteBytes(History(), lines);
    CreateBox();
    std::vector<std::wstring> items = Items();
    ASSERT_EQ(items.size(), 60u) << "the empty line gives no item";
    EXPECT_EQ(items[11], L"item11");
    Type(L"typed");
    m_box.DestroyWindow();
    std::string written = ktest::ReadBytes(History());
    std::vector<std::string> kept;
    for (std::size_t at = 0, end; (end = written.find('\n', at)) != std::string::npos; at = end + 1)
        kept.push_back(written.substr(at, end - at));
    ASSERT_EQ(kept.size(), 50u);
    // Strips a byte order mark and a carriage return, so the comparison holds with or without
    // them.
    auto bare = [](std::string line) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    };
    EXPECT_EQ(bare(kept[0]), "typed");
    EXPECT_EQ(bare(kept[1]), "item0");
    // One edit text and 49 items make 50 lines: item0 to item48 stay, item49 to item59 are
    // dropped.
    EXPECT_EQ(bare(kept[49]), "item48");
}

// GCC 12 reports a copy past the end inside the string library for a concatenation of the
// cases (a known false positive of that compiler); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
TEST_F(AddressBoxTest, HostileHistoryFilesLoadWithoutHarm)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t items;
    };
    const Case cases[] = {
        {"invalid UTF-8", "\xC3\x28\n\xFF\xFE\xFD\nplain\n", 3},
        {"a 100,000-character line", std::string(100000, 'a') + "\nnext\n", 2},
        {"no line end", "last", 1},
    };
    for (const Case& c : cases) {
        // Each round writes the file anew, since destroying the box in the round before wrote its
        // own list there.
        ktest::WriteBytes(History(), c.bytes);
        CreateBox();
        std::vector<std::wstring> items = Items();
        EXPECT_EQ(items.size(), c.items) << c.what;
        for (const std::wstring& item : items)
            EXPECT_LE(item.size(), 511u) << c.what;
        m_box.DestroyWindow();
    }
}
#pragma GCC diagnostic pop
