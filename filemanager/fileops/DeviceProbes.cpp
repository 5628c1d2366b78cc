/*
 * Asks drives about their media and abilities through device control codes and turns the raw
 * answers into small results. Requests go through AskDevice, which checks the drive index and
 * calls a replaceable query function, by default one that opens the drive, sends a single request
 * and closes it. Answers are read only as far as the returned byte count reaches, and a failed
 * request ends in 0, FALSE or a default name. Drive indexes start at 0 for A:, except in
 * GetFloppyDriveKind, where A: is 1.
 */
#include "DeviceProbes.h"

#include <shellapi.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <cstddef>

namespace {

BOOL SystemDeviceControl(wchar_t letter, DWORD access, DWORD flags, DWORD code, void* in, DWORD inSize,
                                void* out, DWORD outSize, DWORD* returned)
{
    wchar_t device[] = L"\\\\.\\A:";
    // In the text \\.\A: the letter is the character at index 4.
    device[4] = letter;
    HANDLE handle = ::CreateFileW(device, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                                  nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    const BOOL ok = ::DeviceIoControl(handle, code, in, inSize, out, outSize, &written, nullptr);
    ::CloseHandle(handle);
    if (returned)
        *returned = ok ? written : 0;
    return ok;
}

// A reference is returned so that SetDeviceControlQuery can replace the function held here. Until
// then it is SystemDeviceControl.
DeviceControlQuery& CurrentDeviceQuery()
{
    static DeviceControlQuery query = SystemDeviceControl;
    return query;
}

wchar_t DriveLetter(int drive)
{
    return static_cast<wchar_t>(L'A' + drive);
}

BOOL AskDevice(int drive, DWORD access, DWORD flags, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
               DWORD* returned)
{
    // Only 0 to 25 map to the letters A to Z; anything else is refused before a letter is formed.
    if (drive < 0 || drive >= 26)
        return FALSE;
    DWORD got = 0;
    const BOOL ok = CurrentDeviceQuery()(DriveLetter(drive), access, flags, code, in, inSize, out, outSize, &got);
    // A device never reports more than the buffer holds.
    if (returned)
        *returned = ok ? (got < outSize ? got : outSize) : 0;
    return ok;
}

// The media entries of an answer to IOCTL_STORAGE_GET_MEDIA_TYPES_EX, counted only as far
// as the bytes the device returned reach.
struct MediaTypesAnswer {
    // Aligned to 8 because the bytes are read through a structure that holds 64-bit members.
    alignas(8) BYTE bytes[2048] = {};
    DWORD returned = 0;
    BOOL ok = FALSE;

    // Takes the smaller of the count the device claims and the number of entries that arrived
    // whole. With an 8-byte header and 32-byte entries, 80 returned bytes hold (80 - 8) / 32 = 2
    // entries, even if the device claims 5. A failed or too short answer counts as 0.
    DWORD Count() const
    {
        constexpr DWORD header = offsetof(GET_MEDIA_TYPES, MediaInfo);
        if (!ok || returned < header)
            return 0;
        const auto* types = reinterpret_cast<const GET_MEDIA_TYPES*>(bytes);
        const DWORD room = (returned - header) / sizeof(DEVICE_MEDIA_INFO);
        return types->MediaInfoCount < room ? types->MediaInfoCount : room;
    }
    // Does no check of its own; the index must be below Count().
    const DEVICE_MEDIA_INFO& Entry(DWORD i) const
    {
        return reinterpret_cast<const GET_MEDIA_TYPES*>(bytes)->MediaInfo[i];
    }
};

MediaTypesAnswer AskMediaTypes(int drive)
{
    MediaTypesAnswer answer;
    answer.ok = AskDevice(drive, GENERIC_READ | GENERIC_WRITE, 0, IOCTL_STORAGE_GET_MEDIA_TYPES_EX, nullptr, 0,
                          answer.bytes, sizeof answer.bytes, &answer.returned);
    return answer;
}

// The characteristics field sits at the same place for disk, removable and tape media.
DWORD MediaCharacteristics(const DEVICE_MEDIA_INFO& info)
{
    return info.DeviceSpecific.RemovableDiskInfo.MediaCharacteristics;
}

// Judges by the display name the shell gives the drive root, which must begin with "3.5". If the
// shell gives none, the answer is FALSE.
BOOL DriveRootIsNamed35(int drive)
{
    wchar_t root[] = L"A:\\";
    root[0] = DriveLetter(drive);
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_DISPLAYNAME))
        return FALSE;
    return wcsncmp(info.szDisplayName, L"3.5", 3) == 0;
}

}  // namespace

// Null puts the system function back. The previous function is returned so that a caller can
// restore it later.
DeviceControlQuery SetDeviceControlQuery(DeviceControlQuery query)
{
    DeviceControlQuery previous = CurrentDeviceQuery();
    CurrentDeviceQuery() = query ? query : SystemDeviceControl;
    return previous;
}

// Takes a drive number that starts at 1 and judges by the first geometry in the answer. The buffer
// has room for 100 of them at 24 bytes each. A result of 0 means that the request failed or the
// media type is not one of those listed.
int GetFloppyDriveKind(int driveNumber)
{
    alignas(8) BYTE answer[2400] = {};
    DWORD returned = 0;
    if (!AskDevice(driveNumber - 1, 0, FILE_FLAG_BACKUP_SEMANTICS, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, answer,
                   sizeof answer, &returned) ||
        returned < sizeof(DISK_GEOMETRY))
        return 0;
    switch (reinterpret_cast<const DISK_GEOMETRY*>(answer)->MediaType) {
    // For these types the media type alone does not settle the kind, so the drive's display name
    // chooses between 350 and 525.
    case 1: case 6: case 7: case 8: case 9: case 10:
        return DriveRootIsNamed35(driveNumber - 1) ? 350 : 525;
    case 2: case 3: case 4: case 5: case 14: case 17: case 18: return 350;
    case 20: case 21: return 351;
    case 11: return 2;
    case 12: return 1;
    default: return 0;
    }
}

BOOL EjectDriveMedia(int drive)
{
    DWORD returned = 0;
    return AskDevice(drive, GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS, IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr,
                     0, &returned);
}

// No data comes back from this request; its success is the answer.
BOOL IsDriveMediaReady(int drive)
{
    DWORD returned = 0;
    return AskDevice(drive, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_BACKUP_SEMANTICS, IOCTL_STORAGE_CHECK_VERIFY,
                     nullptr, 0, nullptr, 0, &returned);
}

// Returns media flags, not a plain yes or no: MEDIA_WRITE_ONCE, MEDIA_READ_WRITE, both, or 0. An
// entry counts only if it is mounted and not write-protected, and with several such entries the
// last one decides.
DWORD HasWritableMedia(int drive)
{
    const MediaTypesAnswer answer = AskMediaTypes(drive);
    if (!answer.ok) {
        wchar_t root[] = L"A:\\";
        root[0] = DriveLetter(drive);
        // When the media query fails, a removable drive is judged by its floppy kind instead, and
        // only 350 counts as writable. The + 1 converts to the numbering GetFloppyDriveKind uses.
        if (drive >= 0 && drive < 26 && ::GetDriveTypeW(root) == DRIVE_REMOVABLE)
            return GetFloppyDriveKind(drive + 1) == 350 ? MEDIA_READ_WRITE : 0;
        return 0;
    }
    DWORD result = 0;
    for (DWORD i = 0; i < answer.Count(); ++i) {
        const DWORD characteristics = MediaCharacteristics(answer.Entry(i));
        if ((characteristics & MEDIA_CURRENTLY_MOUNTED) && !(characteristics & MEDIA_WRITE_PROTECTED))
            result = characteristics & (MEDIA_WRITE_ONCE | MEDIA_READ_WRITE);
    }
    return result;
}

// Gives all flags of the first mounted entry, unmasked. 0 stands for a failed query as well as for
// no mounted medium.
DWORD GetMountedMediaCharacteristics(int drive)
{
    const MediaTypesAnswer answer = AskMediaTypes(drive);
    for (DWORD i = 0; i < answer.Count(); ++i) {
        const DWORD characteristics = MediaCharacteristics(answer.Entry(i));
        if (characteristics & MEDIA_CURRENTLY_MOUNTED)
            return characteristics;
    }
    return 0;
}

// Works in two steps: it confirms the device type, then fetches the capabilities page with a SCSI
// command. Either output pointer may be null, and neither target is written when the result is
// FALSE.
BOOL ReadOpticalCapabilities(int drive, BYTE* readAbility, BYTE* writeAbility)
{
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    alignas(8) BYTE descriptor[512] = {};
    DWORD returned = 0;
    if (!AskDevice(drive, GENERIC_READ | GENERIC_WRITE, 0, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                   descriptor, sizeof descriptor, &returned) ||
        returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, DeviceType) + 1 ||
        reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(descriptor)->DeviceType != 5)
        return FALSE;

    // The request, its sense bytes and the mode page in one buffer.
    constexpr DWORD kSenseAt = 60, kDataAt = 92, kDataLength = 192, kBufferSize = 284;
    // The request structure sits at 0, the sense bytes at 60 and the data at 92, so 92 + 192 = 284
    // bytes in all. The offsets given in the request must match this layout.
    alignas(8) BYTE request[kBufferSize] = {};
    auto* pass = reinterpret_cast<SCSI_PASS_THROUGH*>(request);
    pass->Length = sizeof(SCSI_PASS_THROUGH);
    pass->PathId = 0;
    pass->TargetId = 1;
    pass->Lun = 0;
    pass->CdbLength = 6;
    pass->SenseInfoLength = 24;
    pass->DataIn = SCSI_IOCTL_DATA_IN;
    pass->DataTransferLength = kDataLength;
    pass->TimeOutValue = 2;
    pass->DataBufferOffset = kDataAt;
    pass->SenseInfoOffset = kSenseAt;
    pass->Cdb[0] = 0x1A;  // MODE SENSE(6)
    pass->Cdb[1] = 0x08;  // no block descriptors
    pass->Cdb[2] = 0x2A;  // capabilities and mechanical status
    // The command's own length field is a single byte. It repeats DataTransferLength, and 192 fits
    // into it.
    pass->Cdb[4] = static_cast<UCHAR>(kDataLength);
    returned = 0;
    // The same buffer is used for input and output, so the fields of pass hold the driver's values
    // afterwards, including the length actually transferred.
    if (!AskDevice(drive, GENERIC_READ | GENERIC_WRITE, 0, IOCTL_SCSI_PASS_THROUGH, request, kBufferSize, request,
                   kBufferSize, &returned))
        return FALSE;
    // The two bytes follow the 4-byte mode header and the page's own two; an answer that
    // stops short of them reads nothing.
    const DWORD got = pass->DataTransferLength < kDataLength ? pass->DataTransferLength : kDataLength;
    // The bytes wanted are at 4 + 2 = 6 and 7 of the data, so at least 8 data bytes and 92 + 8 =
    // 100 bytes in total must have come back.
    if (returned < kDataAt + 8 || got < 8)
        return FALSE;
    if (readAbility)
        *readAbility = request[kDataAt + 6];
    if (writeAbility)
        *writeAbility = request[kDataAt + 7];
    return TRUE;
}

// Tests the write bits in a fixed order, and the first match names the drive. Read 0x08 with write
// 0x03 gives "DVD/CD-RW", with write 0x01 "DVD/CD-R" and with write 0 "DVD". A drive that can't be
// queried is called "CD". The names are string literals, so callers must not free them.
LPCWSTR GetOpticalDriveKindName(int drive)
{
    BYTE read = 0, write = 0;
    if (!ReadOpticalCapabilities(drive, &read, &write))
        return L"CD";
    const bool dvdRead = (read & 0x08) != 0;
    if (write & 0x20)
        return L"DVD-RAM";
    if (write & 0x10)
        return L"DVD-R";
    if (write & 0x02)
        return dvdRead ? L"DVD/CD-RW" : L"CD-RW";
    if (!(write & 0x01))
        return dvdRead ? L"DVD" : L"CD";
    return dvdRead ? L"DVD/CD-R" : L"CD-R";
}
