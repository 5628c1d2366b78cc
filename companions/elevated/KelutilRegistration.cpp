/*
 * Writes and removes the registry entries by which COM finds the helper, for the machine or for
 * the current user. KelutilClassesRoot picks the hive, and both entry points open that classes key
 * and hand it down, so the key code is the same in either scope and only the type library calls
 * differ. Registering writes the keys first and the type library last, and stops at the first
 * error without undoing what is already written. Removal takes the library first and, once the
 * classes key is open, goes on past errors to clear as much as it can.
 */
#include "KelutilRegistration.h"

#include "KelutilAccess.h"

#include <oleauto.h>

#include <vector>

// Present in the import library, missing from the headers.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* fullPath, OLECHAR* helpFolder);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
}

namespace {

using namespace KelutilRegistry;

// Owns one registry key and closes it at the end of its scope; a copy would close the same handle
// twice, so copying is off. Create is called once per object, and the setters count on its having
// succeeded.
class CKey {
public:
    CKey() = default;
    ~CKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;

    LSTATUS Create(HKEY parent, const std::wstring& subKey)
    {
        // Opens the key when it exists and keeps its values, so a later step can add to a key that
        // an earlier one wrote.
        return RegCreateKeyExW(parent, subKey.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr);
    }
    LSTATUS SetText(LPCWSTR name, const std::wstring& value)
    {
        // The size is in bytes and includes the terminator: the 38 characters of kClsid make 39 *
        // 2 = 78 bytes.
        return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    LSTATUS SetBinary(LPCWSTR name, const std::vector<BYTE>& value)
    {
        return RegSetValueExW(m_key, name, 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
    }
    LSTATUS SetDword(LPCWSTR name, DWORD value)
    {
        return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

HRESULT FromStatus(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// Creates root\subKey and sets its default value (none when value is null).
HRESULT WriteKey(HKEY root, const std::wstring& subKey, const wchar_t* value)
{
    CKey key;
    LSTATUS status = key.Create(root, subKey);
    if (status == ERROR_SUCCESS && value)
        status = key.SetText(nullptr, value);
    return FromStatus(status);
}

HRESULT DeleteTree(HKEY root, const std::wstring& subKey)
{
    // A key that is not there counts as deleted, so a first registration and a repeated removal
    // both go through.
    LSTATUS status = RegDeleteTreeW(root, subKey.c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
        return S_OK;
    return FromStatus(status);
}

// Clears the class key, writes the plain default values from a table, then adds the named values
// that the table cannot express. The AppID and ProgID keys are not cleared first, only written
// over.
HRESULT WriteEntries(HKEY classes, const std::wstring& serverPath)
{
    const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsid;
    // Removing the old class key keeps subkeys and values of an earlier registration from
    // lingering. A failure here is returned by the first pass of the loop below, before any entry
    // is written.
    HRESULT hr = DeleteTree(classes, clsidKey);
    struct Entry {
        std::wstring key;
        // Only a pointer, so the text must outlive the table; localServer is a named variable for
        // that reason. Null means that the key is created without a default value, as for
        // Programmable.
        const wchar_t* value;
    };
    // Quoted, so that a folder name with spaces cannot start another program.
    const std::wstring localServer = L"\"" + serverPath + L"\"";
    const Entry entries[] = {
        {std::wstring(L"AppID\\") + kAppId, kAppName},
        {std::wstring(kProgId), kClassName},
        {std::wstring(kProgId) + L"\\CLSID", kClsid},
        {std::wstring(kVersionIndependentProgId), kClassName},
        {std::wstring(kVersionIndependentProgId) + L"\\CLSID", kClsid},
        {std::wstring(kVersionIndependentProgId) + L"\\CurVer", kProgId},
        {clsidKey, kClassName},
        {clsidKey + L"\\ProgID", kProgId},
        {clsidKey + L"\\VersionIndependentProgID", kVersionIndependentProgId},
        {clsidKey + L"\\Programmable", nullptr},
        {clsidKey + L"\\LocalServer32", localServer.c_str()},
        {clsidKey + L"\\TypeLib", kLibid},
    };
    for (const Entry& entry : entries) {
        if (FAILED(hr))
            return hr;
        hr = WriteKey(classes, entry.key, entry.value);
    }
    if (FAILED(hr))
        return hr;

    // Calls from the user's program reach a helper that runs as another user (KelutilAccess.h).
    const std::vector<BYTE> access = KelutilAccessDescriptor();
    // Without a descriptor the registration fails here, rather than storing an AccessPermission of
    // no bytes.
    if (access.empty())
        return E_FAIL;
    CKey appId;
    LSTATUS status = appId.Create(classes, std::wstring(L"AppID\\") + kAppId);
    if (status == ERROR_SUCCESS)
        status = appId.SetBinary(L"AccessPermission", access);
    if (status != ERROR_SUCCESS)
        return FromStatus(status);

    // COM can look up a process's AppID by the name of its executable; this key makes that link.
    CKey exe;
    status = exe.Create(classes, std::wstring(L"AppID\\") + kExeName);
    if (status == ERROR_SUCCESS)
        status = exe.SetText(L"AppID", kAppId);
    if (status == ERROR_SUCCESS)
        status = exe.SetText(L"DllSurrogate", std::wstring());
    if (status != ERROR_SUCCESS)
        return FromStatus(status);

    // What the consent prompt shows, and the permission to start elevated.
    CKey clsid;
    status = clsid.Create(classes, clsidKey);
    // "@file,-number" points to a string resource by its id, so the text is read from the server
    // file: for "C:\Apps\K.exe" the value is "@C:\Apps\K.exe,-101", which is IDS_ELEVATION_NAME.
    if (status == ERROR_SUCCESS)
        status = clsid.SetText(L"LocalizedString", L"@" + serverPath + L",-101");
    if (status == ERROR_SUCCESS)
        status = clsid.SetText(L"AppID", kAppId);
    if (status != ERROR_SUCCESS)
        return FromStatus(status);
    CKey elevation;
    // Created below the class key that clsid still holds open. The icon is named by its id as
    // well, -1 for IDI_KELUTIL.
    status = elevation.Create(clsid.Get(), L"Elevation");
    if (status == ERROR_SUCCESS)
        status = elevation.SetText(L"IconReference", L"@" + serverPath + L",-1");
    if (status == ERROR_SUCCESS)
        status = elevation.SetDword(L"Enabled", 1);
    return FromStatus(status);
}

HRESULT RegisterLibrary(KelutilScope scope, const std::wstring& serverPath)
{
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads the library without registering it, because the scope decides below which
    // registration is made.
    HRESULT hr = LoadTypeLibEx(serverPath.c_str(), REGKIND_NONE, &library);
    if (FAILED(hr))
        return hr;
    // The registration functions take a pointer to non-const characters, so they get a copy of the
    // path.
    std::wstring path = serverPath;
    hr = scope == KelutilScope::Machine ? RegisterTypeLib(library, path.data(), nullptr)
                                        : RegisterTypeLibForUser(library, path.data(), nullptr);
    library->Release();
    return hr;
}

HRESULT UnregisterLibrary(KelutilScope scope)
{
    // A library that is not registered any more is what was asked for; the system would
    // answer with a mere invalid-argument error.
    HKEY version = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(L"TypeLib\\") + kLibid + L"\\1.0").c_str(), 0, KEY_READ,
                      &version) != ERROR_SUCCESS)
        return S_OK;
    RegCloseKey(version);
    GUID libid;
    HRESULT hr = CLSIDFromString(kLibid, &libid);
    if (FAILED(hr))
        return hr;
    // Version 1, 0 is the "1.0" of the key opened above. The two must change together, or the test
    // looks at another version than the one removed.
    hr = scope == KelutilScope::Machine ? UnRegisterTypeLib(libid, 1, 0, LOCALE_NEUTRAL, SYS_WIN64)
                                        : UnRegisterTypeLibForUser(libid, 1, 0, LOCALE_NEUTRAL, SYS_WIN64);
    return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;
}

}  // namespace

// Returns a predefined root, which needs no closing, and puts the path below it into subKey.
HKEY KelutilClassesRoot(KelutilScope scope, std::wstring& subKey)
{
    if (scope == KelutilScope::Machine) {
        subKey = L"SOFTWARE\\Classes";
        return HKEY_LOCAL_MACHINE;
    }
    subKey = L"Software\\Classes";
    return HKEY_CURRENT_USER;
}

HRESULT RegisterKelutil(KelutilScope scope, const std::wstring& serverPath)
{
    std::wstring subKey;
    HKEY root = KelutilClassesRoot(scope, subKey);
    CKey classes;
    HRESULT hr = FromStatus(classes.Create(root, subKey));
    // Each step runs only if the one before succeeded, so the type library is not registered when
    // an entry could not be written.
    if (SUCCEEDED(hr))
        hr = WriteEntries(classes.Get(), serverPath);
    if (SUCCEEDED(hr))
        hr = RegisterLibrary(scope, serverPath);
    return hr;
}

// Keeps the library's result aside while the keys are removed, so a library that cannot be
// unregistered does not leave the class entries behind.
HRESULT UnregisterKelutil(KelutilScope scope)
{
    std::wstring subKey;
    HKEY root = KelutilClassesRoot(scope, subKey);
    CKey classes;
    HRESULT hr = FromStatus(classes.Create(root, subKey));
    if (FAILED(hr))
        return hr;
    // The library first: its removal reads what the class keys still say.
    HRESULT library = UnregisterLibrary(scope);
    const std::wstring keys[] = {
        std::wstring(L"CLSID\\") + kClsid,
        std::wstring(L"AppID\\") + kAppId,
        std::wstring(L"AppID\\") + kExeName,
        kProgId,
        kVersionIndependentProgId,
    };
    // Every key is tried even after a failure, and hr keeps the first error. If the second and
    // fourth deletions fail, the second one's code is returned.
    for (const std::wstring& key : keys) {
        HRESULT removed = DeleteTree(classes.Get(), key);
        if (SUCCEEDED(hr))
            hr = removed;
    }
    // An error from the keys takes precedence; the library's result is reported only when all the
    // keys are gone.
    return SUCCEEDED(hr) ? library : hr;
}
