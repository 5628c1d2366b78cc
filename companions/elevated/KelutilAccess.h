// Who may call the helper's objects. When a standard user has the helper started with an
// administrator's name and password, the helper runs as that administrator, and COM's
// default access (the server's own user, SYSTEM, Administrators) would refuse every call of
// the user's program. So the helper admits interactive users and the system, for local calls
// only; the caller check (KelutilCaller.h) stays the gate on every method.
#pragma once
#include <windows.h>

#include <vector>

// COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL: no remote calls.
constexpr DWORD kKelutilCallRights = 0x3;
constexpr const wchar_t* kKelutilAccessSddl = L"O:BAG:BAD:(A;;0x3;;;IU)(A;;0x3;;;SY)";

// The descriptor in self-relative form, as the AppID's AccessPermission holds it; empty when
// the system cannot make it.
std::vector<BYTE> KelutilAccessDescriptor();

// The process's COM security with that descriptor, calls authenticated with privacy; to be
// called before the process marshals anything.
HRESULT KelutilInitializeSecurity();
