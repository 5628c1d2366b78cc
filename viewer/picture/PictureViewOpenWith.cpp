// Handing the shown picture to another application: the host's graphics viewer when one is
// set, else the file's association; a picture that is no file goes back to its owner.
#include "CommandLineQuote.h"
#include "HostProfile.h"
#include "PictureFormats.h"
#include "PictureHostCallbacks.h"
#include "PictureView.h"

#include <shellapi.h>

#include <string>

namespace {

void ShellLaunch(HWND owner, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder)
{
    // Errors are not reported: the viewer closes all the same.
    ::ShellExecuteW(owner, L"open", file, parameters, folder, SW_SHOW);
}

PictureLauncher g_pictureLauncher = ShellLaunch;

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

}  // namespace

PictureLauncher SetPictureLauncher(PictureLauncher launcher)
{
    const PictureLauncher previous = g_pictureLauncher;
    g_pictureLauncher = launcher ? launcher : ShellLaunch;
    return previous;
}

void CPictureView::OpenInApplication()
{
    if (::GetFileAttributesW(m_strPath) == INVALID_FILE_ATTRIBUTES) {
        const PictureHostCallbacks& host = GetPictureHostCallbacks();
        if (m_hOwner && ::IsWindow(m_hOwner) && m_nOwnerCommand)
            ::PostMessageW(m_hOwner, WM_COMMAND, m_nOwnerCommand, 0);
        else if (host.execute)
            host.execute(host.navigateContext, m_strPath);
        DestroyWindow();
        return;
    }
    std::wstring argument;
    CWinApp* app = AfxGetApp();
    if (!app || app->GetProfileInt(L"Graphics", L"Argment ShortName", 1) != 0) {
        wchar_t shortPath[MAX_PATH] = {};
        const DWORD length = ::GetShortPathNameW(m_strPath, shortPath, MAX_PATH);
        if (length > 0 && length < MAX_PATH)
            argument = shortPath;
    }
    if (argument.empty())
        argument = static_cast<LPCWSTR>(m_strPath);
    const std::wstring folder = WorkingFolderOf(argument);

    CString viewer;
    ReadHostProfileString(viewer, L"Tools", L"NameGraphViewer", L"");
    if (!viewer.IsEmpty() && IsExistingViewer(viewer)) {
        // One argument, however its name is made: blanks and quotes do not split it.
        const std::wstring parameters = picture::QuoteCommandLineArgument(argument);
        g_pictureLauncher(m_hWnd, viewer, parameters.c_str(), folder.c_str());
    } else if (IsPictureOrMediaExtension(ArgumentExtension(argument))) {
        // Only what the name says is a picture or media file: a program that merely begins
        // like a picture is not run.
        g_pictureLauncher(m_hWnd, argument.c_str(), nullptr, folder.c_str());
    }
    DestroyWindow();
}
