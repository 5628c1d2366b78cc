/*
 * Answers two events of an installation. For each installed file, the end of its path is compared
 * with two executable names: the helper is started so that it registers itself, and a resource
 * reference to either file is kept in globals. The completion event then writes the kept
 * references under the helper's class key in HKEY_LOCAL_MACHINE, so the file events have to come
 * first. The host's record is read only at fixed offsets.
 */
#include "InstallerExtension.h"

#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

const wchar_t kClassKey[] = L"SOFTWARE\\Classes\\CLSID\\{EA70F5CC-7FDD-498F-A336-5DB701F911F8}";

// The references are kept between the host's calls.
std::wstring g_helperReference;
std::wstring g_iconReference;
bool g_haveHelper = false;
bool g_haveIcon = false;

std::wstring FromAnsi(const char* text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminator: 1 means an empty text and 0 a failed conversion, and both
    // give an empty string.
    if (n <= 1)
        return {};
    std::wstring out(n - 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    return out;
}

template <typename T> T ReadField(const void* record, size_t offset)
{
    // Copying the bytes makes no demand on the field's alignment; the record must reach at least
    // offset plus the size of T.
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// The file name with its separator: from the last '\' or '/' that no '\' follows.
std::wstring FileTail(const std::wstring& path)
{
    for (size_t i = path.size(); i-- > 0;) {
        // "C:\Dir\App.exe" gives "\App.exe". A path that ends in a separator gives only that
        // separator, which matches neither name.
        if ((path[i] == L'\\' || path[i] == L'/') && (i + 1 == path.size() || path[i + 1] != L'\\'))
            return path.substr(i);
    }
    return {};
}

void RegisterHelper(HWND owner, const std::wstring& path)
{
    SHELLEXECUTEINFOW sei{sizeof sei};
    sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = owner;
    sei.lpVerb = L"open";
    sei.lpFile = path.c_str();
    sei.lpParameters = L"/RegServer";
    sei.nShow = SW_SHOWNORMAL;
    // A start can succeed without giving a process handle, and then there is nothing to wait for.
    if (!ShellExecuteExW(&sei) || !sei.hProcess)
        return;
    // The values written at the end of the installation go into the keys it makes.
    WaitForSingleObject(sei.hProcess, installer::kRegistrationTimeoutMs);
    // Reached after a timeout as well: the helper then runs on, and only the handle is given up.
    CloseHandle(sei.hProcess);
}

void OnFileInstalled(const void* record)
{
    const char* ansiPath = ReadField<const char*>(record, installer::kPathOffset);
    if (!ansiPath || !*ansiPath)
        return;
    const std::wstring path = FromAnsi(ansiPath);
    const std::wstring tail = FileTail(path);
    if (tail.empty())
        return;
    // The tail begins with its separator, so the whole file name has to match, in any case, and a
    // bare name without a folder never does.
    if (_wcsicmp(tail.c_str(), L"\\Kelutil64.exe") == 0) {
        g_helperReference = L"@" + path + L",-101";
        g_haveHelper = true;
        RegisterHelper(ReadField<HWND>(record, installer::kWindowOffset), path);
    } else if (_wcsicmp(tail.c_str(), L"\\Keltox64.exe") == 0) {
        g_iconReference = L"@" + path + L",-" + std::to_wstring(installer::kProgramIconId);
        g_haveIcon = true;
    }
}

// A string value written as a block of at least 520 bytes: the text, then zeros.
LSTATUS SetBlockValue(HKEY key, const wchar_t* name, const std::wstring& text)
{
    std::wstring block = text;
    // Counts characters with the terminator: a text of 10 is padded to 260 (520 bytes), one of 300
    // takes 301 (602 bytes).
    block.resize(block.size() + 1 < 260 ? 260 : block.size() + 1, L'\0');
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(block.data()),
                          static_cast<DWORD>(block.size() * sizeof(wchar_t)));
}

void OnInstallComplete()
{
    if (!g_haveIcon)
        return;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
    HKEY classKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClassKey, 0, access, &classKey) == ERROR_SUCCESS) {
        // When no helper was installed in this run, the name is overwritten with an empty text.
        if (SetBlockValue(classKey, L"LocalizedString", g_haveHelper ? g_helperReference : std::wstring()) ==
            ERROR_SUCCESS) {
            HKEY elevation = nullptr;
            if (RegOpenKeyExW(classKey, L"Elevation", 0, access, &elevation) == ERROR_SUCCESS) {
                SetBlockValue(elevation, L"IconReference", g_iconReference);
                RegCloseKey(elevation);
            }
            // Dropped only once the name is written. If the class key cannot be opened, the icon
            // reference waits for the next completion event.
            g_iconReference.clear();
            g_haveIcon = false;
        }
        RegCloseKey(classKey);
    }
    g_helperReference.clear();
    g_haveHelper = false;
}

} // namespace

// The answer is 0 in every case, also for a null record and for events that are not handled.
extern "C" int EXEpressExtension(void* record)
{
    if (!record)
        return 0;
    switch (ReadField<DWORD>(record, installer::kEventOffset)) {
    case installer::kFileInstalled:
        OnFileInstalled(record);
        break;
    case installer::kInstallComplete:
        OnInstallComplete();
        break;
    }
    return 0;
}
