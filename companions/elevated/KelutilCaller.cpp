#include "KelutilCaller.h"

#include <rpc.h>
#include <rpcdcep.h>

namespace {

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

bool IsLetter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return ok != FALSE;
}

// The image of a process, by the system's account of it (not the caller's word).
std::wstring ProcessImage(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    BOOL ok = QueryFullProcessImageNameW(process, 0, image.data(), &size);
    CloseHandle(process);
    if (!ok)
        return {};
    image.resize(size);
    return image;
}

}  // namespace

std::wstring KelutilModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring KelutilClientProgram()
{
    std::wstring own = KelutilModulePath();
    size_t cut = own.find_last_of(L"\\/");
    if (own.empty() || cut == std::wstring::npos)
        return {};
    return own.substr(0, cut + 1) + L"Keltox64.exe";
}

bool KelutilSameFile(const std::wstring& a, const std::wstring& b)
{
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    if (a.empty() || b.empty() || !FileIdentity(a, first) || !FileIdentity(b, second))
        return false;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

std::wstring KelutilParentFolder(const std::wstring& path)
{
    size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut == 0)
        return {};
    // The root keeps its separator ("C:\\"), so that it still names the folder.
    return path.substr(0, (cut == 2 && path[1] == L':') ? cut + 1 : cut);
}

bool KelutilIsTheClient(const std::wstring& image)
{
    // The same file, and in the helper's own folder: a hard link of the program elsewhere
    // would load the libraries planted beside it. Folders, too, are compared by identity.
    const std::wstring own = KelutilModulePath();
    return KelutilSameFile(image, KelutilClientProgram()) &&
           KelutilSameFile(KelutilParentFolder(image), KelutilParentFolder(own));
}

HRESULT KelutilCheckCaller()
{
    // The process at the other end of the call's connection, from the transport itself; it
    // is known on the thread that runs the call, which is why the helper serves from the
    // multi-threaded apartment.
    ULONG pid = 0;
    if (I_RpcBindingInqLocalClientPID(nullptr, &pid) != RPC_S_OK || pid == 0)
        return E_ACCESSDENIED;
    // The caller waits for this call, so the number still names it. The file is compared, not
    // its name, so that neither a short name nor another spelling of the folder decides.
    return KelutilIsTheClient(ProcessImage(pid)) ? S_OK : E_ACCESSDENIED;
}

bool KelutilIsDevicePath(LPCWSTR path)
{
    if (!path || !IsSeparator(path[0]))
        return false;
    // "\??\" is handed to the object manager as it stands.
    if (path[1] == L'?' && path[2] == L'?' && IsSeparator(path[3]))
        return true;
    if (!IsSeparator(path[1]) || (path[2] != L'.' && path[2] != L'?') || !IsSeparator(path[3]))
        return false;
    if (path[2] == L'.')
        return true;
    // The long forms of a drive path and of a share are the only "\\?\" forms of files.
    LPCWSTR rest = path + 4;
    if (IsLetter(rest[0]) && rest[1] == L':' && IsSeparator(rest[2]))
        return false;
    bool unc = (rest[0] == L'U' || rest[0] == L'u') && (rest[1] == L'N' || rest[1] == L'n') &&
               (rest[2] == L'C' || rest[2] == L'c') && IsSeparator(rest[3]);
    return !unc;
}
