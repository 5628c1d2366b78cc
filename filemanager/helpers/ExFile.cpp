#include "ExFile.h"

#include "FsWrappers.h"
#include "PathForms.h"

#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CExFile, CFile)

namespace {

// The root of a full path for its volume's information: "\\server\share\" from the first
// doubled separator on, else everything up to and including the first separator.
CString VolumeRoot(const CString& full)
{
    int doubled = full.Find(L"\\\\");
    if (doubled >= 0) {
        int share = full.Find(L'\\', doubled + 2);
        int end = share >= 0 ? full.Find(L'\\', share + 1) : -1;
        return end >= 0 ? full.Left(end + 1) : full + L"\\";
    }
    int first = full.Find(L'\\');
    return first >= 0 ? full.Left(first + 1) : CString();
}

// The name as the framework's own open adjusts it for volumes that keep no case or no
// Unicode names.
void AdjustForVolume(CString& full, LPCTSTR fileName)
{
    CString root = VolumeRoot(full);
    DWORD flags = 0;
    if (root.IsEmpty() || !GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return;
    if (!(flags & FS_CASE_IS_PRESERVED))
        full.MakeUpper();
    if (!(flags & FS_UNICODE_STORED_ON_DISK)) {
        WIN32_FIND_DATAW found{};
        HANDLE find = FsFindFirstFile(fileName, &found);
        if (find != INVALID_HANDLE_VALUE) {
            FindClose(find);
            int cut = full.ReverseFind(L'\\');
            full = full.Left(cut + 1) + found.cFileName;
        }
    }
}

}  // namespace

BOOL CExFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();

    wchar_t buffer[kFullPathChars];
    DWORD n = GetFullPathNameW(fileName, kFullPathChars, buffer, nullptr);
    CString full;
    if (n > 0 && n < static_cast<DWORD>(kFullPathChars)) {
        full = buffer;
        if (HasLongPathPrefix(full))
            RemoveLongPathPrefix(full);
        else if (PathIsUNCW(full) && PathIsRootW(full))
            AddTrailingBackslash(full);
        AdjustForVolume(full, fileName);
    } else {
        full = CString(fileName, std::min(lstrlenW(fileName), kFullPathChars));
    }
    m_strFileName = full;

    const CreateArgs args = CreateArgsFor(openFlags);
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, args.inherit};
    HANDLE file = FsCreateFile(fileName, args.access, args.share, &security, args.disposition, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return FailOpen(error, GetLastError(), fileName);
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}
