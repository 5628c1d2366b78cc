// The first folder: the command line, the configured start folder, the most recent
// folder, else the root of the Windows drive.
#include "KeltoApp.h"

#include "FsWrappers.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "PathNames.h"
#include "VolumeInfo.h"

namespace {

// Profile section for the start folder mode, its path and the removable-media rule.
constexpr wchar_t kStartFolderInitOption[] = L"InitOption";

// A folder that the command line names, or empty.
CString CommandLineFolder(LPCWSTR commandLine)
{
    CString named;
    CommandLineKind kind = ParseStartCommandLine(commandLine, named);
    if (kind == CommandLineKind::None)
        return CString();
    // This kind leaves the parsed path empty, so the process's current directory supplies the
    // name.
    if (kind == CommandLineKind::CurrentFolder) {
        wchar_t current[kFullPathChars] = {};
        GetCurrentDirectoryW(kFullPathChars, current);
        named = current;
    }
    wchar_t normal[kFullPathChars] = {};
    // A name that cannot be normalized, or that becomes empty, counts as no folder, and
    // ChooseStartFolder goes on to the settings.
    if (!NormalizeUserPath(named, normal, kFullPathChars) || !normal[0])
        return CString();
    if (IsFolderAccessible(normal, TRUE) == 1)
        return CString(normal);
    // A file names its folder.
    CString parent;
    GetParentPath(normal, parent);
    // C:\docs\a.txt is not a folder, so C:\docs is tried. A parent equal to the path itself was
    // already refused above and is not tried again.
    if (!parent.IsEmpty() && parent.CompareNoCase(normal) != 0 && IsFolderAccessible(parent, TRUE) == 1)
        return parent;
    return CString();
}

// The most recent folder unless it lies on media that may be gone.
bool KeepRecentFolder(LPCWSTR candidate)
{
    CString root;
    GetRootPath(root, candidate);
    // A null root makes GetDriveTypeW judge the root of the current directory, so a path without a
    // root of its own is judged by that drive.
    UINT type = GetDriveTypeW(root.IsEmpty() ? nullptr : static_cast<LPCWSTR>(root));
    switch (type) {
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_UNKNOWN:
    case DRIVE_NO_ROOT_DIR:
        return false;
    // For a network drive, entering the folder is the test. The previous current directory is put
    // back on success, so the test leaves no trace.
    case DRIVE_REMOTE: {
        wchar_t previous[kFullPathChars] = {};
        GetCurrentDirectoryW(kFullPathChars, previous);
        if (FsSetCurrentDirectoryAsIs(candidate)) {
            SetCurrentDirectoryW(previous);
            return true;
        }
        DWORD error = GetLastError();
        LPWSTR text = nullptr;
        // IGNORE_INSERTS is needed because no arguments are passed for placeholders in the system
        // text. The buffer is allocated by the call and freed with LocalFree; text stays null if
        // no message is found.
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
                       nullptr);
        AfxMessageBox(text ? text : L"", MB_OK | MB_ICONSTOP);
        if (text)
            LocalFree(text);
        return false;
    }
    default:
        return true;
    }
}

// Tests a configured or recent folder by its form: a network path by its connection, a drive root
// by the drive's presence, and other paths by their attributes.
bool IsAcceptedFolder(const CString& candidate)
{
    if (candidate.IsEmpty())
        return false;
    if (candidate.GetLength() > 2 && candidate[0] == L'\\' && candidate[1] == L'\\')
        return EnsureNetworkConnection(candidate) != FALSE;
    if (candidate.GetLength() == 3 && candidate[1] == L':' && candidate[2] == L'\\') {
        wchar_t letter = static_cast<wchar_t>(towupper(candidate[0]));
        if (letter < L'A' || letter > L'Z')
            return false;
        return (GetLogicalDrives() >> (letter - L'A')) & 1;
    }
    DWORD attributes = FsGetFileAttributes(candidate);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Splits the command line into a kind and a path; the path stays empty unless the kind is Path.
// "C:\My Docs" in quotes gives the text between them, and with no closing quote the rest of the
// line is taken.
CommandLineKind ParseStartCommandLine(LPCWSTR commandLine, CString& path)
{
    path.Empty();
    if (!commandLine || !commandLine[0])
        return CommandLineKind::None;
    if (commandLine[0] == L'/' && commandLine[1] == L'C')
        return CommandLineKind::CurrentFolder;
    if (commandLine[0] == L'"') {
        LPCWSTR start = commandLine + 1;
        LPCWSTR end = wcschr(start, L'"');
        path = end ? CString(start, static_cast<int>(end - start)) : CString(start);
    } else {
        path = commandLine;
    }
    return CommandLineKind::Path;
}

// Takes the first source that yields a folder. A configured folder replaces the recent one
// altogether: if it is refused, the Windows drive is next, not the recent list.
void CKeltoApp::ChooseStartFolder()
{
    CString folder = CommandLineFolder(m_lpCmdLine);
    if (folder.IsEmpty()) {
        CString candidate;
        if (GetProfileInt(kStartFolderInitOption, L"InitOpenMode", 0))
            candidate = GetProfileString(kStartFolderInitOption, L"InitOpenPath", L"");
        else {
            candidate = GetProfileString(L"Recent File List", L"File1", L"");
            // KeepRecentFolder comes last in the condition because it can change directory and
            // show a message box. The media rule is on unless the profile turns it off.
            if (!candidate.IsEmpty() && GetProfileInt(kStartFolderInitOption, L"ExceptRemovable", 1) && !KeepRecentFolder(candidate))
                candidate.Empty();
        }
        if (IsAcceptedFolder(candidate))
            folder = candidate;
    }
    if (folder.IsEmpty()) {
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        // The first three characters are the drive root: C:\Windows gives C:\.
        folder = CString(windows).Left(3);
    }
    OpenDocumentFile(folder);
}
