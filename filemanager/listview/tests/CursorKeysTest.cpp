/*
 * Checks cursor movement by key and the translation of key combinations, both as pure calculations
 * without a window. Each test walks a table: a row gives the starting state and the expected
 * result, and the loop makes one call and compares its outputs. Failures carry the row's label or
 * key and do not stop the loop, so one run shows every row that disagrees.
 */
#include "CursorKeys.h"

#include <gtest/gtest.h>

namespace {

// One key press on a grid: the state before it, the two options and the cursor and page expected
// after it. Entries and pages count from 0, so with 20 rows and 3 columns page 1 begins at entry
// 60.
struct KeyCase {
    const char* what;
    unsigned key;
    bool shift, ctrl;
    int64_t count, cursor, page, rows, columns;
    bool pageChange, wrap;
    int64_t expectCursor, expectPage;
};

// Grids of 20 rows; the page holds rows x columns entries.
const KeyCase kKeyCases[] = {
    {"Down on the page's last entry stays without wrap", kKeyDown, false, false, 100, 59, 0, 20, 3, false, false, 59, 0},
    {"Down on the page's last entry wraps to its first", kKeyDown, false, false, 100, 59, 0, 20, 3, false, true, 0, 0},
    {"Down with page change crosses to the next page", kKeyDown, false, false, 100, 59, 0, 20, 3, true, false, 60, 1},
    {"Down on the last entry stays without wrap", kKeyDown, false, false, 10, 9, 0, 20, 3, true, false, 9, 0},
    {"Down on the last entry wraps to page 0", kKeyDown, false, false, 100, 99, 1, 20, 3, true, true, 0, 0},
    {"Down on the last entry wraps within its page", kKeyDown, false, false, 100, 99, 1, 20, 3, false, true, 60, 1},
    {"Up above the page's start wraps to its end", kKeyUp, false, false, 100, 60, 1, 20, 3, false, true, 99, 1},
    {"Up above the page's start stays without wrap", kKeyUp, false, false, 100, 60, 1, 20, 3, false, false, 60, 1},
    {"Up on entry 0 wraps to the last page", kKeyUp, false, false, 100, 0, 0, 20, 3, true, true, 99, 1},
    {"Up on entry 0 wraps to the page's end", kKeyUp, false, false, 100, 0, 0, 20, 3, false, true, 59, 0},
    {"Up on entry 0 stays without wrap", kKeyUp, false, false, 100, 0, 0, 20, 3, true, false, 0, 0},
    {"Left with page change never goes below 0", kKeyLeft, false, false, 100, 5, 0, 20, 3, true, false, 0, 0},
    {"Left with page change moves a column", kKeyLeft, false, false, 100, 45, 0, 20, 3, true, false, 25, 0},
    {"Left with page change crosses back a page", kKeyLeft, false, false, 100, 65, 1, 20, 3, true, false, 45, 0},
    {"Left in the first column goes to the last column", kKeyLeft, false, false, 100, 5, 0, 20, 3, false, false, 45, 0},
    {"Left in the first column of a short page", kKeyLeft, false, false, 50, 15, 0, 20, 3, false, false, 35, 0},
    {"Right on the last column returns to the first", kKeyRight, false, false, 100, 47, 0, 20, 3, false, false, 7, 0},
    {"Right with page change stops at the end", kKeyRight, false, false, 100, 95, 1, 20, 3, true, false, 99, 1},
    {"Right with page change crosses a page", kKeyRight, false, false, 100, 45, 0, 20, 3, true, false, 65, 1},
    {"Page Down stops at the end", kKeyNext, false, false, 100, 70, 1, 20, 3, true, false, 99, 1},
    {"Page Down moves a page", kKeyNext, false, false, 100, 10, 0, 20, 3, true, false, 70, 1},
    {"Page Up stops at 0", kKeyPrior, false, false, 100, 70, 1, 20, 3, true, false, 10, 0},
    {"End goes to the last page", kKeyEnd, false, false, 130, 3, 0, 20, 3, true, false, 129, 2},
    {"Ctrl+Home goes to entry 0 on page 0", kKeyHome, false, true, 130, 125, 2, 20, 3, true, false, 0, 0},
    {"Home alone does nothing", kKeyHome, false, false, 130, 125, 2, 20, 3, true, false, 125, 2},
    {"Comma goes to the page's first entry", kKeyComma, false, false, 130, 75, 1, 20, 3, true, false, 60, 1},
    {"Shift+comma goes to entry 0", kKeyComma, true, false, 130, 75, 1, 20, 3, true, false, 0, 0},
    {"Period goes to the page's last entry", kKeyPeriod, false, false, 130, 75, 1, 20, 3, true, false, 119, 1},
    {"Period on a short last page", kKeyPeriod, false, false, 130, 125, 2, 20, 3, true, false, 129, 2},
    {"Shift+period goes to the last entry", kKeyPeriod, true, false, 130, 5, 0, 20, 3, true, false, 129, 2},
    {"Any key on an empty list does nothing", kKeyDown, false, false, 0, 0, 0, 20, 3, true, true, 0, 0},
};

// The rows fix how movement ends at an edge. Left from entry 5 without page change keeps row 5 and
// goes to column 2, entry 45. On a page of 50 entries, row 15 of column 2 would be 55, which does
// not exist, so the expected result is 35 in column 1. With page change, Right from 95 would reach
// 115 and stops at 99.
TEST(CursorKeys, FixedKeysFollowThePageAndWrapRules)
{
    for (const KeyCase& c : kKeyCases) {
        CursorGrid grid;
        grid.count = c.count;
        grid.cursor = c.cursor;
        grid.page = c.page;
        grid.rows = c.rows;
        grid.columns = c.columns;
        // Derived from rows and columns, so a row of the table cannot state a page size that
        // contradicts its grid; here it is 20 x 3 = 60.
        grid.perPage = c.rows * c.columns;
        grid.pageChange = c.pageChange;
        grid.wrap = c.wrap;
        // No row expects -1, so an output that the call leaves unwritten fails. Keys that do
        // nothing must therefore still report the current cursor and page.
        int64_t cursor = -1, page = -1;
        MoveCursorByKey(c.key, c.shift, c.ctrl, grid, cursor, page);
        EXPECT_EQ(cursor, c.expectCursor) << c.what;
        EXPECT_EQ(page, c.expectPage) << c.what;
    }
}

// Translation may change the key and both modifiers together. Shift+Up becomes Page Up with Shift
// cleared, and Shift+C becomes Ctrl+V, so the old modifier must not linger or the key tables would
// see a different combination.
TEST(CursorKeys, ControlLettersBecomeCursorKeysWithTheirOwnModifiers)
{
    // The first three fields are what is pressed, the last three what must come out; translated is
    // the expected return value.
    struct Case {
        unsigned key;
        bool shift, ctrl;
        bool translated;
        unsigned toKey;
        bool toShift, toCtrl;
    };
    // The rows that expect false repeat their input as the result, which proves that an
    // untranslated key keeps its modifiers. E appears twice to show that Ctrl alone translates it
    // and Shift+Ctrl does not.
    const Case cases[] = {
        {'X', false, true, true, kKeyDown, false, false},   // Ctrl+X moves down
        {'B', true, true, true, 'X', false, true},          // Ctrl+Shift+B is Ctrl+X for the key tables
        {'E', false, true, true, kKeyUp, false, false},
        {'M', false, true, true, kKeyReturn, false, false},
        {kKeyUp, true, false, true, kKeyPrior, false, false},
        {kKeyNext, true, false, true, kKeyPeriod, false, false},
        {'C', true, false, true, 'V', false, true},
        {'E', true, true, false, 'E', true, true},          // other modifier states pass
        {'Q', false, true, false, 'Q', false, true},
    };
    for (const Case& c : cases) {
        // The call rewrites its arguments in place, so it works on copies and the row stays intact
        // for the comparison and the message.
        unsigned key = c.key;
        bool shift = c.shift, ctrl = c.ctrl;
        // This must run before the three checks below, which read what the call wrote. The key
        // prints as a number in a failure, such as 88 for X.
        EXPECT_EQ(TranslateDiamond(key, shift, ctrl), c.translated) << c.key;
        EXPECT_EQ(key, c.toKey) << c.key;
        EXPECT_EQ(shift, c.toShift) << c.key;
        EXPECT_EQ(ctrl, c.toCtrl) << c.key;
    }
}

}  // namespace
