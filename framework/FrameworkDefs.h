// Basic types and macros shared by every class of the framework layer.
#pragma once
#include <windows.h>
#include <tchar.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Checks are compiled out; VERIFY still evaluates its expression.
#ifndef ASSERT
#define ASSERT(f) ((void)0)
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ((void)0)
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#endif

// Marks message handlers in class declarations; it has no effect.
#ifndef afx_msg
#define afx_msg
#endif

// The effect of a drop (DROPEFFECT_*).
typedef DWORD DROPEFFECT;

// An opaque iterator of the list classes.
struct FwListPosition;
using POSITION = FwListPosition*;

class CObject;
class CCmdTarget;
class CWinThread;
class CWinApp;
class CWnd;
class CString;
