// The colour table's profile form (section "Color", one DWORD per slot) and the list of
// the 31 colours that the design page edits, in its own order, with the built-in schemes.
#pragma once
#include "ColorTable.h"

// Colours shown on the design page: every slot but the tree lines.
constexpr int kColorDesignEntries = 31;
constexpr int kColorSchemeCount = 5;

// The profile name and built-in value of a slot.
LPCWSTR GetColorSlotKey(int slot);
COLORREF GetColorSlotDefault(int slot);
// The slot of a design position, and its display name.
int GetColorDesignSlot(int position);
LPCWSTR GetColorDesignName(int position);
// A scheme's name ("Classic" ... "Classic Paper") and its 31 colours in design order.
LPCWSTR GetColorSchemeName(int scheme);
const COLORREF* GetColorSchemeColors(int scheme);
// The name that stands for a set matching no scheme.
constexpr wchar_t kCustomSchemeName[] = L"Custom";

// Reads all 32 slots; a missing value takes its default.
void LoadColorTable(ColorTable* table);
// Writes all 32 slots.
void SaveColorTable(const ColorTable* table);
// Appends the 31 design-page colours and their names, in design order.
void GetColorTableEntries(const ColorTable* table, CArray<COLORREF, COLORREF>& colors, CStringArray& names);
// Takes the entries that differ into the table; when any did, saves it and answers TRUE.
// An array shorter than 31 updates only the positions it has.
BOOL UpdateColorTable(ColorTable* table, const CArray<COLORREF, COLORREF>& colors);
// The first scheme whose leading colours equal the array's (at most 31 compared), or -1.
int MatchColorScheme(const COLORREF* colors, INT_PTR count);
int MatchColorScheme(const CArray<COLORREF, COLORREF>& colors);
