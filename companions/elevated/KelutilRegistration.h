// "/RegServer" and its relatives: the helper's class, ProgIDs, AppID and type library under
// the machine's classes (HKEY_LOCAL_MACHINE\SOFTWARE\Classes, which is HKEY_CLASSES_ROOT)
// or the current user's.
#pragma once
#include <windows.h>

#include <string>

enum class KelutilScope { Machine, User };

namespace KelutilRegistry {
constexpr const wchar_t* kClsid = L"{EA70F5CC-7FDD-498F-A336-5DB701F911F8}";
constexpr const wchar_t* kLibid = L"{CDD25257-6DA9-43E9-BC18-D2ED59F30990}";
constexpr const wchar_t* kAppId = L"{6E8FA326-7645-4761-9028-598827D135CC}";
constexpr const wchar_t* kClassName = L"KZExtApi Class";
constexpr const wchar_t* kProgId = L"Kelutil64.KZExtApi.1";
constexpr const wchar_t* kVersionIndependentProgId = L"Kelutil64.KZExtApi";
constexpr const wchar_t* kAppName = L"Kelutil64";
constexpr const wchar_t* kExeName = L"Kelutil64.EXE";
}  // namespace KelutilRegistry

// The root of the classes that a scope writes: HKLM\SOFTWARE\Classes or HKCU\Software\Classes.
HKEY KelutilClassesRoot(KelutilScope scope, std::wstring& subKey);

// Writes every entry, the class key afresh, and registers the type library that the server
// file carries. Returns only when all is written; the first failure ends it with its HRESULT.
HRESULT RegisterKelutil(KelutilScope scope, const std::wstring& serverPath);

// Removes the entries (the AppID and CLSID keys themselves stay) and the type library.
// Entries that are already gone count as removed.
HRESULT UnregisterKelutil(KelutilScope scope);
