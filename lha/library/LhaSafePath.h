// Entry names made safe for the file system: whatever an archive stores, a name never
// leads outside the folder it is extracted into, never names a device and never a stream.
#pragma once
#include <string>
#include <string_view>

// The name without parent references: everything up to the last "../" (or "..\") goes,
// a final ".." too; a name that is exactly ".." becomes ".".
std::wstring StripParentRefs(std::wstring_view path);

// A stored name that starts with a drive, a separator or a UNC prefix.
bool IsAbsoluteEntryName(std::wstring_view name);

// The length of the root of an absolute name ("C:\", "C:", "\", "\\server\share\"),
// 0 for a relative one. Device-namespace prefixes ("\\?\", "\\.\") count as their whole
// first two components.
std::size_t EntryRootLength(std::wstring_view name);

// The name as a relative path with '\' separators: the root, "." and ".." components and
// empty components are dropped. False when what is left is not a plain file-system name:
// a device name (CON, NUL, COM1, ...), a ':' (streams, drives inside the path), a character
// that no file name may hold, or a component of dots and blanks only. A trailing separator
// (a folder entry) is kept. An empty result is true with an empty out.
bool MakeRelativeEntryPath(std::wstring_view name, std::wstring& out);

// One component that no file name may be.
bool IsReservedComponent(std::wstring_view component);
