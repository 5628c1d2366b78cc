// File lists on the clipboard and in dropped data: reading the paths of a shell data
// object, putting a copied or cut list on the clipboard, and what a paste into a folder
// should do with the list Explorer (or this program) left there.
#pragma once
#include "Framework.h"

// The registered clipboard format that tells whether a list was copied or cut.
extern const wchar_t kPreferredDropEffectFormat[];

// Appends every file name of the data object's CF_HDROP (any length). TRUE when the list
// is not empty afterwards.
BOOL ReadDropPaths(COleDataObject* data, CStringList& paths);

// Cuts a path in place to its folder at the last single separator: "C:\name" becomes
// "C:\", "C:\dir\name" and "C:\dir\" become "C:\dir". A path without one is left alone.
void TruncateToParentFolder(LPWSTR path);
void TruncateToParentFolder(CString& path);

// The two name the same folder ignoring case, a file counting as its folder and both
// compared in their 8.3 forms where these can be had.
BOOL IsSameFolderOf(LPCWSTR a, LPCWSTR b);

enum ClipboardPaste { kPasteNothing = 0, kPasteCopy = 1, kPasteMove = 2 };
// What the clipboard's file list asks of a paste into the target folder, with the paths.
// A cut list pasted elsewhere empties the clipboard so that it is moved only once; a cut
// list pasted into its own folder does nothing and stays.
int GetClipboardPasteList(LPCWSTR targetFolder, CStringList& paths);

// OpenClipboard, tried again for a moment while another program holds the clipboard (a
// clipboard viewer reading it): a copy then waits instead of failing.
BOOL OpenClipboardWaiting(HWND owner);

// The paths as a CF_HDROP block (the caller owns the movable memory), or null.
HGLOBAL MakeDropFilesBlock(const CStringList& paths);
// Puts the paths on the clipboard as CF_HDROP with the drop effect of a copy
// (DROPEFFECT_COPY) or a cut (DROPEFFECT_MOVE). FALSE when the list is empty or the
// clipboard cannot be had.
BOOL SetClipboardPaths(HWND owner, const CStringList& paths, DWORD dropEffect);
