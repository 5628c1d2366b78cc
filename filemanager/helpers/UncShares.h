// The form in which a UNC share is stored and shown: as the network lists it. Known shares
// come from the application's list (HelperApp().GetKnownUncShares()); others are looked
// up on the network. UI thread only.
#pragma once
#include "Framework.h"

// The listed form of a share root ("\\server\share" or "\\server\share\"): from the known
// shares with the path's own final '\' (or none), else from the network lookup chosen by
// Parameter\NetConnect. Empty for a path that is no share root or a share not found.
CString& NormalizeUncRoot(CString& listed, LPCWSTR path);

// Finds the share of a UNC root ("\\server\share") among the known shares, else among the
// server's disk shares (option 0: its share list, then a search below the server; option
// 1: a search of the whole network), and connects it. TRUE with the listed name (with a
// final '\') in the buffer of 264 characters. Every share found is added to the known ones.
BOOL ResolveUncShareName(int option, LPCWSTR path, LPWSTR buffer);

// The network search that lists a server's disk shares ("\\SERVER\share") when its share
// list does not answer: below the server (option 0) or anywhere in the network (1). The
// network library, which owns the search and its progress window, installs it; without
// one no search is made. Returns the previous one.
using ServerShareSearch = void (*)(int option, CStringArray& shares, LPCWSTR server);
ServerShareSearch SetServerShareSearch(ServerShareSearch search);
