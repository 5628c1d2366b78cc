// Reaching the elevated helper (Kelutil64.exe): whether User Account Control is in force,
// the elevation moniker and the creation of the helper's object, the application's own
// connection, and the elevated change of a volume label.
#pragma once
#include "Framework.h"

#include <string>
#include <vector>

class CElevatedFileOps;
struct IKZExtApi;

// The moniker text is formatted into at most this many characters.
constexpr int kElevationMonikerChars = 300;

// TRUE when the user works without administrator rights under User Account Control:
// Vista or later, no administrator, and EnableLUA set under HKLM's system policies.
// Computed once per process.
BOOL IsUacActive();
// The rule above for given facts; enableLua is null when the key or value cannot be read.
BOOL DecideUacActive(BOOL vistaOrLater, BOOL isAdministrator, const DWORD* enableLua);

// "Elevation:Administrator!new:" and the helper's class identifier in braces, into a
// buffer of `chars` characters; an error when it does not fit.
HRESULT FormatElevationMoniker(LPWSTR buffer, size_t chars);

// Creates the helper's object with administrator rights: the system shows its consent
// prompt, owned by `owner`, and starts the helper. The identifier arguments are not read:
// the helper's class and interface are always used.
HRESULT CreateElevatedHelper(HWND owner, REFCLSID clsid, REFIID iid, void** object);

// The application's connection while User Account Control is in force, else null.
CElevatedFileOps* GetElevatedFileOpsIfUac();

// SetVolumeLabelW, through the elevated helper under User Account Control (falling back
// to the plain call when the helper cannot be had).
BOOL SetVolumeLabelElevated(LPCWSTR root, LPCWSTR label);

// After an access-denied of the calling thread's last call: 0 when an administrator's rights
// could cure it, so that the helper is worth its consent prompt; else the error to report
// instead (a file that cannot be deleted as it stands, being read-only or a running
// program's image, and one that is being deleted already: the helper would fail alike).
DWORD IncurableAccessError();
// The rule above for the system's reason (the NTSTATUS behind the error).
DWORD DecideIncurableAccessError(LONG status);
// A refusal for want of rights (the test seam's): the reason an earlier call left does not
// stand for it.
void NoteRightsDenied();

// The form of a path that the elevated helper is handed. An elevated logon does not see the
// user's mapped network drives, so a path on one goes as its share's UNC path ("\\?\X:\"
// becomes "\\?\UNC\"); false, with ERROR_ACCESS_DENIED, for a network drive whose share
// cannot be told, where elevation cannot help. Other paths stay as they are.
bool HelperPathForm(LPCWSTR path, std::wstring& form);

// Test seam. The elevation moniker needs a consent prompt and a system that knows it; with
// the seam on, IsUacActive answers TRUE and the helper is reached by plain local-server
// activation, and every request that reaches the helper is noted: its method's name and
// its first path.
// Off (the default), the real test and the moniker are used.
namespace ElevatedTestSeam {
void Enable(bool on);
bool IsEnabled();
// The methods called on the helper since the last call of ClearRequests, in order.
std::vector<std::wstring> Requests();
std::vector<std::wstring> RequestPaths();
void ClearRequests();
// Called by the client for each method it calls on the helper.
void NoteRequest(LPCWSTR method, LPCWSTR path);
// How many helper objects were asked for (each a consent prompt on the real path).
int Activations();
// Stands for the user's mapped network drives: the letter's drive is remote and maps to the
// share (null: no share can be told); MapDrive(0, nullptr) ends it, back to the system's.
void MapDrive(wchar_t letter, LPCWSTR share);
}  // namespace ElevatedTestSeam
