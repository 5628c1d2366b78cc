// Deleting a folder with everything in it, by full paths: the process's current folder is
// left alone.
#pragma once
#include "Framework.h"

// Deletes a file, or a folder with its contents (read-only entries too). A junction or a
// symbolic link is removed as a link, never followed; a folder that cannot be entered is
// not searched. With foldersOnly a file is left alone (FALSE) and a read-only folder keeps
// its attribute. The result is that of removing the path itself.
BOOL DeleteFolderTree(LPCWSTR path, BOOL foldersOnly);

// Removes a junction or symbolic link itself, whatever it points to. FALSE, leaving it in
// place, when the system can only reach the link's target (ERROR_NOT_SUPPORTED).
BOOL RemoveLinkEntry(LPCWSTR path, BOOL isFolder);

// Whether an entry is a reparse point that names another entry (junction, symbolic link, or
// one whose tag the system does not tell), as opposed to one that holds data of its own
// (cloud placeholders, deduplicated files). The record form takes a find record's
// attributes and reparse tag (dwReserved0); the path form looks the tag up.
BOOL IsLinkRecord(DWORD attributes, DWORD tag);
BOOL IsLinkEntry(LPCWSTR path, DWORD attributes);
