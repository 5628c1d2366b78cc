// What the file list's icon fetch and its workers share: a copy of what an entry's icon
// depends on, taken under the document's list mutex, so that no thread keeps a pointer into
// an entry or its texts once it lets go of the lock.
#pragma once
#include "KeltoView.h"

struct CKeltoView::IconEntry {
    // Compared with the shown list only; never read through outside the list mutex.
    const CFileObject* item = nullptr;
    CString name;
    CString extension;  // the dot included; empty when none
    CString parsingPath;
    BOOL folder = FALSE;
    BOOL parent = FALSE;
    BOOL shellItem = FALSE;
    BOOL executable = FALSE;
    BOOL hidden = FALSE;
    BOOL shortcut = FALSE;
    DWORD extraFlags = 0;
    IconTriple triple;

    BOOL Known() const { return triple.own > 0 || triple.system > 0; }
};

// The index the row shows (system when at least 1, else own) with the overlay in bits 24 up.
inline int PackIcon(const IconTriple& triple)
{
    int index = triple.system >= 1 ? triple.system : triple.own;
    if (triple.overlay >= 1)
        index |= triple.overlay << 24;
    return index;
}
