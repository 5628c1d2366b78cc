/*
 * Checks the colour table against the real registry: loading, conversion to and from the design
 * list, saving, and matching with the built-in schemes. A test loads a ColorTable, takes its
 * colours out into arrays in design order, changes them and hands them back through
 * UpdateColorTable; a second load or a count of the registry values then shows what was stored.
 * Slots index the table and positions index the design list, and the two numberings differ. The
 * tests work on one registry key, so two runs at the same time would disturb each other.
 */
#include "ColorTableStore.h"

#include "CustomiseTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ColorTableStoreTest : public ::testing::Test {
protected:
    // Clearing before as well as after keeps the counts right even when an earlier run was stopped
    // before its TearDown.
    void SetUp() override { ClearCustomiseProfile(); }
    void TearDown() override { ClearCustomiseProfile(); }

    // The number of values in section Color, -1 when the section does not exist.
    static int StoredValueCount()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, CustomiseSectionKey(L"Color").c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return -1;
        // Stays 0 if the query fails, so -1 is kept for a section that could not be opened.
        DWORD values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(key);
        return static_cast<int>(values);
    }

    // Copies count colours; first must point to at least that many.
    static CArray<COLORREF, COLORREF> Array(const COLORREF* first, int count)
    {
        CArray<COLORREF, COLORREF> colors;
        for (int i = 0; i < count; ++i)
            colors.Add(first[i]);
        return colors;
    }
};

TEST_F(ColorTableStoreTest, EmptyProfileGivesTheDefaultsAndTheClassicScheme)
{
    ColorTable table{};
    LoadColorTable(&table);
    // A COLORREF is laid out 0x00BBGGRR, so 0x400000 is a dark blue and 0xFFFF00 is cyan.
    EXPECT_EQ(table.colors[kColorSlotBackground], 0x400000u);
    EXPECT_EQ(table.colors[kColorSlotDirectory], 0xFFFF00u);
    EXPECT_EQ(table.colors[kColorSlotTreeBack], 0x400000u);
    EXPECT_EQ(table.colors[kColorSlotTreeLine], kSystemDefaultColor);
    EXPECT_EQ(table.colors[kColorSlotFrame], 0xFFFF00u);
    // The file list's fallback colours are the same defaults.
    for (int slot = 0; slot < static_cast<int>(std::size(kDefaultEntryColors)); ++slot)
        EXPECT_EQ(table.colors[slot], kDefaultEntryColors[slot]) << slot;

    CArray<COLORREF, COLORREF> colors;
    CStringArray names;
    GetColorTableEntries(&table, colors, names);
    // A wrong size has to end the test here, because the checks below index as far as entry 30.
    ASSERT_EQ(colors.GetSize(), kColorDesignEntries);
    ASSERT_EQ(names.GetSize(), kColorDesignEntries);
    EXPECT_EQ(names[0], CString(L"ファイル フォルダ"));
    EXPECT_EQ(names[9], CString(L"圧縮属性(一般のファイル)"));
    EXPECT_EQ(colors[9], table.colors[kColorSlotCompressedFile]);
    EXPECT_EQ(names[21], CString(L"ファイル一覧：背景色"));
    EXPECT_EQ(names[30], CString(L"ツリー ビュー：背景色"));
    EXPECT_EQ(MatchColorScheme(colors), 0);
    // Loading writes nothing.
    EXPECT_EQ(StoredValueCount(), -1);
}

TEST_F(ColorTableStoreTest, EveryDesignPositionNamesADistinctSlotOtherThanTheTreeLines)
{
    // One counter for each slot: a slot named by two positions shows 2, a forgotten one 0. The
    // test can pass only while the table has exactly one slot more than the design list has
    // positions.
    std::vector<int> seen(kColorTableSlots, 0);
    for (int position = 0; position < kColorDesignEntries; ++position)
        ++seen[GetColorDesignSlot(position)];
    for (int slot = 0; slot < kColorTableSlots; ++slot)
        EXPECT_EQ(seen[slot], slot == kColorSlotTreeLine ? 0 : 1) << slot;
    // Classic is the defaults in design order.
    for (int position = 0; position < kColorDesignEntries; ++position)
        EXPECT_EQ(GetColorSchemeColors(0)[position], GetColorSlotDefault(GetColorDesignSlot(position))) << position;
}

TEST_F(ColorTableStoreTest, AppendsToWhatTheArraysAlreadyHold)
{
    ColorTable table{};
    LoadColorTable(&table);
    CArray<COLORREF, COLORREF> colors;
    CStringArray names;
    // One element in each array keeps the two in step, so the first design entry must land at
    // index 1 in both.
    colors.Add(1);
    names.Add(L"x");
    GetColorTableEntries(&table, colors, names);
    EXPECT_EQ(colors.GetSize(), kColorDesignEntries + 1);
    EXPECT_EQ(names[1], CString(L"ファイル フォルダ"));
}

TEST_F(ColorTableStoreTest, OneChangeWritesAllSlotsAndNoChangeWritesNothing)
{
    ColorTable table{};
    LoadColorTable(&table);
    CArray<COLORREF, COLORREF> colors;
    CStringArray names;
    GetColorTableEntries(&table, colors, names);

    // The array still holds just what the table gave, so no difference is found. The count of -1
    // shows that not even the section's key was created.
    EXPECT_FALSE(UpdateColorTable(&table, colors));
    EXPECT_EQ(StoredValueCount(), -1);

    colors[1] = 0x123456;  // ordinary files
    EXPECT_TRUE(UpdateColorTable(&table, colors));
    EXPECT_EQ(table.colors[kColorSlotArchiveFile], 0x123456u);
    // The whole table is stored for one changed colour, the tree lines included, although the
    // array has no entry for them.
    EXPECT_EQ(StoredValueCount(), kColorTableSlots);

    ColorTable reread{};
    LoadColorTable(&reread);
    EXPECT_EQ(reread.colors[kColorSlotArchiveFile], 0x123456u);
    EXPECT_EQ(reread.colors[kColorSlotTreeLine], kSystemDefaultColor);
    // One colour off at position 1 is enough for the array to match no scheme.
    EXPECT_EQ(MatchColorScheme(colors), -1);
}

TEST_F(ColorTableStoreTest, ShortArrayUpdatesOnlyThePositionsItHas)
{
    ColorTable table{};
    LoadColorTable(&table);
    COLORREF two[] = {0x010101, 0x020202};
    EXPECT_TRUE(UpdateColorTable(&table, Array(two, 2)));
    EXPECT_EQ(table.colors[kColorSlotDirectory], 0x010101u);
    EXPECT_EQ(table.colors[kColorSlotArchiveFile], 0x020202u);
    // Position 2 and up lie past the end of the array, so this slot keeps its default, pure blue.
    EXPECT_EQ(table.colors[kColorSlotHiddenFile], 0xFF0000u);
}

TEST_F(ColorTableStoreTest, TreeLineColourRoundTripsAndTheDesignEntriesNeverTouchIt)
{
    ColorTable table{};
    LoadColorTable(&table);
    // The design list has no position for the tree lines, so the slot is set directly and the
    // table saved as a whole.
    table.colors[kColorSlotTreeLine] = 0x00AB12;
    SaveColorTable(&table);

    ColorTable reread{};
    LoadColorTable(&reread);
    EXPECT_EQ(reread.colors[kColorSlotTreeLine], 0x00AB12u);

    CArray<COLORREF, COLORREF> colors;
    CStringArray names;
    GetColorTableEntries(&reread, colors, names);
    // Every design entry gets the same odd colour, so a position that wrongly led to the tree line
    // slot would show up there as 0x777777.
    for (INT_PTR i = 0; i < colors.GetSize(); ++i)
        colors[i] = 0x777777;
    EXPECT_TRUE(UpdateColorTable(&reread, colors));
    EXPECT_EQ(reread.colors[kColorSlotTreeLine], 0x00AB12u);
}

TEST_F(ColorTableStoreTest, MatchesSchemes)
{
    const COLORREF* white = GetColorSchemeColors(1);
    const COLORREF* something = GetColorSchemeColors(3);
    std::vector<COLORREF> custom(white, white + kColorDesignEntries);
    // Only the last position differs from scheme 1, so the match fails only if the comparison runs
    // to the very end.
    custom[30] = 0x010203;
    std::vector<COLORREF> longer(something, something + kColorDesignEntries);
    longer.push_back(0x999999);  // a value past the 31st is not compared

    // A pointer and a count allow arrays shorter and longer than a scheme. Only the positions that
    // both sides have are compared, and the lowest matching index wins: the 15 colours shared by
    // schemes 1 and 3 give 1, not 3. The last case starts at position 1 of the custom set, so its
    // three colours are held against positions 0 to 2 of each scheme and fit none.
    struct Case {
        const char* what;
        const COLORREF* colors;
        INT_PTR count;
        int scheme;
    } cases[] = {
        {"classic", GetColorSchemeColors(0), kColorDesignEntries, 0},
        {"windows white", white, kColorDesignEntries, 1},
        {"something new", something, kColorDesignEntries, 3},
        {"classic paper", GetColorSchemeColors(4), kColorDesignEntries, 4},
        {"custom set", custom.data(), kColorDesignEntries, -1},
        {"longer than 31", longer.data(), static_cast<INT_PTR>(longer.size()), 3},
        // The first 15 colours of "Something New" are those of "Windows White".
        {"short array", something, 15, 1},
        {"short custom array", custom.data() + 1, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchColorScheme(c.colors, c.count), c.scheme) << c.what;
    EXPECT_STREQ(GetColorSchemeName(2), L"Windows Sliver");
}

}  // namespace
