// Connections to network shares before their folders are read, the captions of mapped
// drives, the domains of the Windows network, and folder shortcuts of the network-places
// folder. The calls go through the network seam (NetworkApi.h); UI thread only.
#pragma once
#include "Framework.h"

// TRUE at once for a path that is not UNC, and for one on the share connected last.
// Otherwise connects the share root (quietly with the user's credentials, else with the
// system's credential prompt); FALSE when both fail, the last share then unchanged.
BOOL EnsureNetworkConnection(LPCWSTR path);
// The share root ("\\server\share") of the last successful connection, or empty.
CString GetLastConnectedShare();
// For tests: forgets the last connected share.
void ForgetLastConnectedShare();

// "share (\\server) (X:)" of a mapped drive ("X:" or "X:\..."), formatted into the buffer
// (size in characters). FALSE, the buffer untouched, when the drive is not connected or
// its remote name has no share part.
BOOL FormatNetworkDriveCaption(LPCWSTR drive, LPWSTR buffer, int size);

// Appends the domains and workgroups of the "Microsoft Windows Network" provider; nothing
// when that provider is missing.
void EnumNetworkDomains(CStringList& domains);

// A folder inside the network-places folder that holds "target.lnk" is replaced by the
// shortcut's target (buffer of 264 characters, in and out). FALSE, the path unchanged,
// in every other case.
BOOL ResolveFolderShortcut(LPWSTR path);
