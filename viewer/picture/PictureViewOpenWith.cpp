// Handing the shown picture to another application: the host's graphics viewer when one is
// set, else the file's association; a picture that is no file goes back to its owner.
#include "CommandLineQuote.h"
#include "HostProfile.h"
#include "PictureFormats.h"
#include "PictureHostCallbacks.h"
#include "PictureView.h"
#include "ViewerTools.h"

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

HANDLE ShellLaunch(HWND owner, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder)
{
    // Errors are not reported: the viewer closes all the same.
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.hwnd = owner;
    run.lpVerb = L"open";
    run.lpFile = file;
    run.lpParameters = parameters;
    run.lpDirectory = folder;
    run.nShow = SW_SHOW;
    return ::ShellExecuteExW(&run) ? run.hProcess : nullptr;
}

PictureLauncher g_pictureLauncher = ShellLaunch;

// A member's file in its own temporary folder, and the program that got it (null when the
// system named none: such a folder stays until the library ends).
struct HandedMember {
    std::wstring file;
    HANDLE process = nullptr;
};

constexpr UINT kMemberCheckMs = 3000;

// The member's file and the folder made for it.
void RemoveMemberFolder(const std::wstring& file)
{
    ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(file.substr(0, file.find_last_of(L'\\')).c_str());
}

class HandedMembers {
public:
    ~HandedMembers() { Remove(true); }
    void Add(const std::wstring& file, HANDLE process)
    {
        m_members.push_back({file, process});
        if (process && !m_timer)
            m_timer = ::SetTimer(nullptr, 0, kMemberCheckMs, &HandedMembers::OnTimer);
    }
    size_t Remove(bool all)
    {
        std::vector<HandedMember> kept;
        for (HandedMember& m : m_members) {
            const bool ended = m.process && ::WaitForSingleObject(m.process, 0) == WAIT_OBJECT_0;
            if (!all && !ended) {
                kept.push_back(m);
                continue;
            }
            if (m.process)
                ::CloseHandle(m.process);
            RemoveMemberFolder(m.file);
        }
        m_members.swap(kept);
        const bool waiting = std::any_of(m_members.begin(), m_members.end(), [](const HandedMember& m) {
            return m.process != nullptr;
        });
        if (!waiting && m_timer) {
            ::KillTimer(nullptr, m_timer);
            m_timer = 0;
        }
        return m_members.size();
    }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    std::vector<HandedMember> m_members;
    UINT_PTR m_timer = 0;
};

HandedMembers g_handedMembers;

void CALLBACK HandedMembers::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    g_handedMembers.Remove(false);
}

bool IsExistingViewer(LPCWSTR path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The argument cut before its last separator that has something after it.
std::wstring WorkingFolderOf(const std::wstring& path)
{
    for (size_t i = path.size(); i-- > 0;)
        if ((path[i] == L'\\' || path[i] == L'/') && i + 1 < path.size())
            return path.substr(0, i);
    return path;
}

LPCWSTR ArgumentExtension(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return L"";
    return path.c_str() + dot + 1;
}

// The member's bytes as a file of its own name in a new folder of the user's temporary
// folder, so that the application gets the shown picture; empty when it cannot be written.
std::wstring WriteMemberFile(const CString& member, HGLOBAL block, DWORD size)
{
    wchar_t temp[MAX_PATH] = {}, unique[MAX_PATH] = {};
    if (!block || !::GetTempPathW(MAX_PATH, temp) || !::GetTempFileNameW(temp, L"pvx", 0, unique))
        return {};
    ::DeleteFileW(unique);
    if (!::CreateDirectoryW(unique, nullptr))
        return {};
    // The member's last name only: no folder of the archive reaches outside the new folder.
    std::wstring name = static_cast<LPCWSTR>(member);
    const size_t slash = name.find_last_of(L"\\/:");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (name.empty() || name == L"." || name == L"..")
        name = L"picture";
    const std::wstring path = std::wstring(unique) + L"\\" + name;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ::RemoveDirectoryW(unique);
        return {};
    }
    DWORD written = 0;
    const void* bytes = ::GlobalLock(block);
    const BOOL ok = bytes && ::WriteFile(file, bytes, size, &written, nullptr) && written == size;
    ::GlobalUnlock(block);
    ::CloseHandle(file);
    if (!ok) {
        ::DeleteFileW(path.c_str());
        ::RemoveDirectoryW(unique);
        return {};
    }
    return path;
}

bool IsFullFilePath(const CString& path)
{
    // A bare name would be looked for in the host's current folder, where another file of
    // that name may lie.
    const bool full = path.GetLength() >= 3 && ((path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
                                                (path[0] == L'\\' && path[1] == L'\\'));
    const DWORD attributes = full ? ::GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

size_t RemoveHandedOverMembers(bool all)
{
    return g_handedMembers.Remove(all);
}

PictureLauncher SetPictureLauncher(PictureLauncher launcher)
{
    const PictureLauncher previous = g_pictureLauncher;
    g_pictureLauncher = launcher ? launcher : ShellLaunch;
    return previous;
}

void CPictureView::OpenInApplication()
{
    // Only the shown picture is handed over: a member of an archive that this window opened
    // goes out as a file of its own, a file on disk by its full path.
    std::wstring shown;
    bool member = false;
    if (!m_strArchivePath.IsEmpty() && m_nMemberIndex >= 0 && m_nMemberIndex < m_archiveMembers.GetSize()) {
        DWORD size = 0;
        HGLOBAL block = ExtractArchiveMember(this, m_strArchivePath, m_nMemberIndex, &size);
        shown = WriteMemberFile(m_archiveMembers[m_nMemberIndex], block, size);
        if (block)
            ::GlobalFree(block);
        if (shown.empty()) {
            PictureViewBeep(MB_ICONEXCLAMATION);
            return;
        }
        member = true;
    } else if (IsFullFilePath(m_strPath)) {
        shown = static_cast<LPCWSTR>(m_strPath);
    } else {
        const PictureHostCallbacks& host = GetPictureHostCallbacks();
        if (m_hOwner && ::IsWindow(m_hOwner) && m_nOwnerCommand)
            ::PostMessageW(m_hOwner, WM_COMMAND, m_nOwnerCommand, 0);
        else if (host.execute)
            host.execute(host.navigateContext, m_strPath);
        else {
            // A pasted picture with no one to take it: nothing to hand over, the window stays.
            PictureViewBeep(MB_ICONEXCLAMATION);
            return;
        }
        DestroyWindow();
        return;
    }
    std::wstring argument;
    CWinApp* app = AfxGetApp();
    if (!app || app->GetProfileInt(L"Graphics", L"Argment ShortName", 1) != 0) {
        wchar_t shortPath[MAX_PATH] = {};
        const DWORD length = ::GetShortPathNameW(shown.c_str(), shortPath, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            argument = shortPath;
    }
    if (argument.empty())
        argument = shown;
    const std::wstring folder = WorkingFolderOf(argument);

    CString viewer;
    ReadHostProfileString(viewer, L"Tools", L"NameGraphViewer", L"");
    viewer = ResolveViewerTool(viewer);
    HANDLE process = nullptr;
    bool launched = true;
    const bool haveViewer = !viewer.IsEmpty() && IsExistingViewer(viewer);
    if (haveViewer && RefuseBatchToolPercent(m_hWnd, viewer, argument.c_str())) {
        // The window stays: the user sees why nothing was started.
        if (member)
            RemoveMemberFolder(shown);
        return;
    }
    if (haveViewer) {
        // One argument, however its name is made: blanks and quotes do not split it.
        const std::wstring parameters = picture::QuoteCommandLineArgument(argument);
        process = g_pictureLauncher(m_hWnd, viewer, parameters.c_str(), folder.c_str());
    } else if (IsPictureOrMediaExtension(ArgumentExtension(argument))) {
        // Only what the name says is a picture or media file: a program that merely begins
        // like a picture is not run.
        process = g_pictureLauncher(m_hWnd, argument.c_str(), nullptr, folder.c_str());
    } else {
        launched = false;
    }
    if (member && launched) {
        g_handedMembers.Add(shown, process);
    } else if (member) {
        // No program got the member: its folder goes at once.
        RemoveMemberFolder(shown);
    } else if (process) {
        ::CloseHandle(process);
    }
    DestroyWindow();
}
