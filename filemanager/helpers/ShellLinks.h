// Shortcut files: writing, resolving and naming them. They use the shell's single-threaded
// link objects: UI thread, COM initialised. The few failures that the shell reports while
// a link is written are shown in plain boxes with fixed English texts.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// Writes a link file to the target with the optional description, working folder, show
// command and hot key (null or 0: not set) through the caller's shell-link object, whose
// reference this call consumes. Nothing is written after a failed call. A saved link with
// a hot key is announced to the shell.
BOOL CreateShellLink(LPCWSTR target, LPCWSTR linkFile, LPCWSTR description, LPCWSTR workingFolder, int showCommand,
                     WORD hotKey, IShellLinkW* link);

// The link's target (in its 8.3 form) and working folder; a link without a working folder
// works in the target's folder. FALSE, both empty, when the file cannot be loaded or
// resolved or names no file-system target.
BOOL ResolveShortcut(HWND owner, LPCWSTR linkFile, CString& target, CString& workingFolder);

// The shell's display name of the target without the characters \ / : , ; * ? " < > |
// (buffer of MAX_PATH characters). Consumes the caller's reference to the desktop folder.
BOOL MakeShortcutName(LPCWSTR target, LPWSTR buffer, IShellFolder* desktop);

// Writes "<display name> - ショートカット.lnk" (before Vista: "...へのショートカット.lnk") to the
// target into the folder; with bareName the link is named after the display name without
// its extension.
BOOL CreateShortcutInFolder(LPCWSTR folder, LPCWSTR target, BOOL bareName);

// The suffix of a shortcut's name on the running Windows version.
LPCWSTR GetShortcutSuffix();
