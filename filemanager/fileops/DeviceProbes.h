// Questions to removable and optical drives, each asked by opening the drive's device
// (\\.\X:) and sending one control code. The device access goes through one replaceable
// query, so that drives the machine does not have can be answered.
#pragma once
#include "Framework.h"

// Opens the device of drive `letter` with the access and flags, sends the control code and
// closes it again; FALSE when the device cannot be opened or the call fails. `returned`
// receives the bytes the device wrote.
using DeviceControlQuery = BOOL (*)(wchar_t letter, DWORD access, DWORD flags, DWORD code, void* in, DWORD inSize,
                                    void* out, DWORD outSize, DWORD* returned);
// Installs a query (null: the system's devices); returns the previous one.
DeviceControlQuery SetDeviceControlQuery(DeviceControlQuery query);

// 525, 350, 351 (floppy formats), 2 removable, 1 fixed, or 0; drive number 1 = A.
int GetFloppyDriveKind(int driveNumber);
// Drive index 0 = A for the rest.
BOOL EjectDriveMedia(int drive);
BOOL IsDriveMediaReady(int drive);
// MEDIA_WRITE_ONCE | MEDIA_READ_WRITE bits of a mounted medium that is not write-protected.
DWORD HasWritableMedia(int drive);
// The characteristics of the first mounted medium, 0 when none.
DWORD GetMountedMediaCharacteristics(int drive);
BOOL ReadOpticalCapabilities(int drive, BYTE* readAbility, BYTE* writeAbility);
LPCWSTR GetOpticalDriveKindName(int drive);
