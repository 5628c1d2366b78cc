/*
 * Works out where a key takes the list's cursor and page, using only the numbers in CursorGrid.
 * MoveCursorByKey starts from the present cursor and page, changes the cursor by key, and lets
 * FollowCursorPage bring the page along unless the key has set it. TranslateDiamond is a separate
 * step that rewrites a key and its modifiers; its results include navigation keys that
 * MoveCursorByKey understands.
 */
#include "CursorKeys.h"

#include <algorithm>

// With 20 entries per page, page 2 covers 40 to 59: cursor 60 gives page 3 and 39 gives page 1.
// Cursor 100 also gives 3, so longer jumps must set the page themselves.
int64_t FollowCursorPage(int64_t cursor, int64_t page, int64_t perPage)
{
    if (perPage < 1)
        return page;
    int64_t first = page * perPage;
    if (cursor >= first + perPage)
        return page + 1;
    if (cursor < first)
        return page - 1;
    return page;
}

void MoveCursorByKey(unsigned key, bool shift, bool ctrl, const CursorGrid& g, int64_t& cursor, int64_t& page)
{
    cursor = g.cursor;
    page = g.page;
    const int64_t n = g.count;
    if (n <= 0)
        return;
    // Rows and page size are raised to at least 1, which keeps the divisions and the remainder
    // below from dividing by zero.
    const int64_t c = g.cursor, R = std::max<int64_t>(g.rows, 1), C = g.columns, P = std::max<int64_t>(g.perPage, 1);
    const int64_t S = g.page * P;
    const int64_t lastPage = (n - 1) / P;
    bool pageSet = false;
    auto setPage = [&](int64_t value) {
        page = value;
        pageSet = true;
    };
    switch (key) {
    case kKeyPrior:
        cursor = std::max<int64_t>(c - P, 0);
        break;
    case kKeyNext:
        cursor = std::min(c + P, n - 1);
        break;
    case kKeyEnd:
        cursor = n - 1;
        setPage(lastPage);
        break;
    case kKeyHome:
        if (ctrl) {
            cursor = 0;
            setPage(0);
        }
        break;
    case kKeyLeft:
        if (g.pageChange) {
            cursor = c > R ? c - R : 0;
        } else if (C > 1) {
            if (c - S >= R) {
                cursor = c - R;
            } else if ((C - 1) * R + c < n) {
                // From the leftmost column the cursor wraps to the same row of the last one. With
                // 10 rows, 3 columns and cursor 4 that is 24; if only 20 entries exist, the next
                // branch tries 14.
                cursor = (C - 1) * R + c;
            } else if (C > 2 && (C - 2) * R + c < n) {
                cursor = (C - 2) * R + c;
            }
        }
        break;
    case kKeyUp:
        if (c > 0) {
            cursor = c - 1;
            if (!g.pageChange && cursor < S)
                cursor = g.wrap ? std::min(S + P - 1, n - 1) : S;
        } else if (g.wrap) {
            if (g.pageChange) {
                cursor = n - 1;
                setPage(lastPage);
            } else {
                // The cursor is at 0 here, so its page is the first, and the wrap ends on that
                // page's last entry.
                cursor = std::min(P, n) - 1;
            }
        }
        break;
    case kKeyRight:
        if (g.pageChange) {
            cursor = std::min(c + R, n - 1);
        } else if (C > 1) {
            cursor = c + R;
            // With 10 rows, 30 entries and one page, cursor 24 would reach 34, past 29, so it
            // returns to row 4 of the first column.
            if (cursor > std::min(S + P - 1, n - 1))
                cursor = S + (c - S) % R;
        }
        break;
    case kKeyDown:
        if (c + 1 < n) {
            cursor = c + 1;
            if (!g.pageChange && cursor >= S + P)
                cursor = g.wrap ? S : S + P - 1;
        } else if (g.wrap) {
            if (g.pageChange) {
                cursor = 0;
                setPage(0);
            } else {
                cursor = S;
            }
        }
        break;
    case kKeyComma:
        if (shift) {
            cursor = 0;
            setPage(0);
        } else {
            cursor = S;
        }
        break;
    case kKeyPeriod:
        if (shift) {
            cursor = n - 1;
            setPage(lastPage);
        } else {
            cursor = std::min(S + P - 1, n - 1);
        }
        break;
    default:
        break;
    }
    if (!pageSet)
        page = FollowCursorPage(cursor, page, P);
}

bool TranslateDiamond(unsigned& key, bool& shift, bool& ctrl)
{
    struct Row {
        unsigned key;
        bool shift, ctrl;
        unsigned toKey;
        bool toShift, toCtrl;
    };
    static constexpr Row kRows[] = {
        {'E', false, true, kKeyUp, false, false},      {'X', false, true, kKeyDown, false, false},
        {'S', false, true, kKeyLeft, false, false},    {'D', false, true, kKeyRight, false, false},
        {'R', false, true, kKeyPrior, false, false},   {'C', false, true, kKeyNext, false, false},
        {'H', false, true, kKeyBack, false, false},    {'M', false, true, kKeyReturn, false, false},
        {'B', true, true, 'X', false, true},           {kKeyUp, true, false, kKeyPrior, false, false},
        {kKeyDown, true, false, kKeyNext, false, false}, {kKeyPrior, true, false, kKeyComma, false, false},
        {kKeyNext, true, false, kKeyPeriod, false, false}, {'B', true, false, 'C', false, true},
        {'C', true, false, 'V', false, true},
    };
    // One pass with exact modifiers, and the result is not looked up again: Shift+Down becomes
    // Page Down and does not go on to the period key.
    for (const Row& row : kRows) {
        if (row.key == key && row.shift == shift && row.ctrl == ctrl) {
            key = row.toKey;
            shift = row.toShift;
            ctrl = row.toCtrl;
            return true;
        }
    }
    return false;
}
