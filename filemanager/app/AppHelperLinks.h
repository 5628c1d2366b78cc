// Common helpers that the document calls and that the helper library does not have yet:
// network connections, volume sizes and texts, disk shares and item-id copies. Each keeps
// the contract of the helper of the same name; once the helper library has it, the body
// here becomes a call of that helper.
#pragma once
#include "Framework.h"

#include <shlobj.h>

namespace applink {

// TRUE at once for a path that is not UNC; otherwise connects its share (silently, then
// with the system's credential prompt) unless it is the share connected last.
BOOL EnsureNetworkConnection(LPCWSTR path);

// "share (\\server) (X:)" of a mapped network drive; FALSE when the drive is not one.
BOOL FormatNetworkDriveCaption(LPCWSTR drive, LPWSTR buffer, int size);

// The local paths of this computer's disk shares (server null) or "\\SERVER\share" of a
// server's; TRUE when the array holds any.
BOOL ListDiskShares(CStringArray& shares, LPCWSTR server);

// Decimal with ',' between groups of three digits; buffers of 32 units.
constexpr int kNumberChars = 32;
LPWSTR FormatUInt32(DWORD value, LPWSTR buffer);
LPWSTR FormatUInt64(ULONGLONG value, LPWSTR buffer);

// Total and free bytes of the volume of a path (free: the smaller of the caller's and the
// volume's); FALSE with both 0 when nothing answers.
BOOL GetDiskSpace(LPCWSTR path, ULONGLONG* total, ULONGLONG* free);

// A copy of an item id list in the task allocator, or null.
LPITEMIDLIST CopyPidl(LPCITEMIDLIST pidl);
// Size in bytes of an item id list with its terminator; 0 for null.
UINT PidlSize(LPCITEMIDLIST pidl);

}  // namespace applink
