// What the viewer library's test programs share: steps run later from whatever message
// loop runs then (a dialog's modal loop among them), temporary folders, registry keys of their own, the library
// loaded by name.
#pragma once
#include "Framework.h"
#include "FrameworkSupport.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <functional>
#include <string>

namespace viewertest {

using ktest::ItemText;
using ktest::Later;
using ktest::TempFolder;
using ktest::WindowText;
inline bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    return ktest::WriteBytes(path, bytes);
}

// Runs step with the dialog's window once its modal loop runs and the window is visible;
// the step must end the dialog. A dialog not shown within 20 s is ended with IDABORT and
// the test fails naming it.
void WhenShown(CDialog& dialog, std::function<void(HWND)> step, const char* what);

// HKEY_CURRENT_USER values.
void WriteRegistryString(const std::wstring& key, LPCWSTR name, const std::wstring& value);
void WriteRegistryNumber(const std::wstring& key, LPCWSTR name, DWORD value);
std::wstring ReadRegistryString(const std::wstring& key, LPCWSTR name);
// The value as a number, or `missing` when there is none.
DWORD ReadRegistryNumber(const std::wstring& key, LPCWSTR name, DWORD missing = 0xFFFFFFFF);

// The deliverables' folder as a Windows path.
std::wstring OutputFolder();

// Pavix64.dll, loaded once by name from the deliverables' folder as the host loads it.
HMODULE PavixLibrary();
template <class F>
F PavixExport(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(PavixLibrary(), name)));
}

}  // namespace viewertest
