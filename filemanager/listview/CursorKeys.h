// The fixed cursor keys of the file list and the control-letter mapping, as plain
// arithmetic on the list's grid so that every page and wrap-around rule can be checked
// without a window.
#pragma once
#include <cstdint>

// The grid the keys move on.
struct CursorGrid {
    int64_t count = 0;          // shown entries
    int64_t cursor = 0;
    int64_t page = 0;
    int64_t rows = 0;           // rows per column
    int64_t columns = 0;        // columns per page
    int64_t perPage = 0;        // entries per page
    bool pageChange = true;     // left/right move by a column across pages
    bool wrap = false;          // wrap-around at the ends
};

// Virtual key codes the rules know (the values are the system's).
enum CursorKey : unsigned {
    kKeyBack = 8, kKeyReturn = 13, kKeyEscape = 27, kKeySpace = 32, kKeyPrior = 33, kKeyNext = 34,
    kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
    kKeyDelete = 46, kKeyDivide = 111, kKeyComma = 188, kKeyPeriod = 190, kKeySlash = 191,
};

// The cursor and page after a navigation key (Page Up/Down, Home, End, arrows, "," and
// "."): a key that moves nothing, or any key on an empty list, keeps both. The page
// follows the cursor by one page at most unless the key sets it.
void MoveCursorByKey(unsigned key, bool shift, bool ctrl, const CursorGrid& grid, int64_t& cursor, int64_t& page);

// The page corrected by one when the cursor left it to either side.
int64_t FollowCursorPage(int64_t cursor, int64_t page, int64_t perPage);

// The control-letter cursor keys: key and modifiers are replaced in place; FALSE when
// the key passes unchanged.
bool TranslateDiamond(unsigned& key, bool& shift, bool& ctrl);
