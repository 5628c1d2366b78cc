// Folders, files and processes for the helper's tests.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include "Processes.h"
#include "TempFolder.h"

#include <string>
#include <vector>

namespace kelutil_test {

// A fresh folder under the temporary folder, removed with everything in it afterwards.
class TempFolder : public ktest::TempFolder {
public:
    explicit TempFolder(const wchar_t* name) : ktest::TempFolder(std::wstring(L"kelutil-") + name) {}
};

using ktest::RemoveTree;
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
DWORD Attributes(const std::wstring& path);
// A file of the given size whose bytes follow a pattern, so that a copy can be checked.
bool WritePatternFile(const std::wstring& path, ULONGLONG size);
ULONGLONG FileSize(const std::wstring& path);
FILETIME MakeTime(int year, int month, int day);
bool GetTimes(const std::wstring& path, FILETIME& creation, FILETIME& access, FILETIME& write);
bool SameTime(const FILETIME& a, const FILETIME& b);

// "Z:" + the Unix path with backslashes.
std::wstring FromUnix(const char* path);
// The deliverables' folder and the folder of the test archiver libraries.
std::wstring OutputFolder();
std::wstring TestArchiverFolder();

using ktest::CountProcesses;
using ktest::ProcessIds;
using ktest::RunAndWait;
using ktest::WaitForNoProcess;

// A path of at least the given length inside the folder, made of nested folders that are
// created on the way; returns the full (plain) path of a file name at the end.
std::wstring MakeDeepPath(const std::wstring& folder, size_t minLength, const std::wstring& fileName);

// HKLM\SOFTWARE\Classes or HKCU\Software\Classes subkey tests.
bool KeyExists(HKEY root, const std::wstring& subKey);
std::wstring ReadText(HKEY root, const std::wstring& subKey, const wchar_t* name);
bool ReadDword(HKEY root, const std::wstring& subKey, const wchar_t* name, DWORD& value);

}  // namespace kelutil_test

namespace kelutil_test {

// An owned BSTR for the helper's methods: B() for a text, N() for the bytes of an 8-bit text.
class Bstr {
public:
    explicit Bstr(BSTR owned) : m_text(owned) {}
    ~Bstr() { SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

inline Bstr B(const std::wstring& text) { return Bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))); }
inline Bstr N(const std::string& bytes) { return Bstr(SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()))); }

// Whether this system refuses to open a read-only file for writing (Wine running as root
// does not), for the tests whose point is that refusal.
bool ReadOnlyRefusesWrites(const std::wstring& folder);

// An owned interface pointer.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ComRef& operator=(ComRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    T** Out()
    {
        Reset();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// A copy of Kelutil64.exe with the test archivers beside it that serves this test program
// (ktest::HelperServingThisProgram), registered for the machine while it lives, and a
// second folder with a planted archiver of a known name.
class ServerSandbox {
public:
    ServerSandbox();
    ~ServerSandbox();
    ServerSandbox(const ServerSandbox&) = delete;
    ServerSandbox& operator=(const ServerSandbox&) = delete;

    bool Registered() const { return m_registered; }
    const std::wstring& Exe() const { return m_exe; }
    std::wstring ServerFolder() const { return m_exe.substr(0, m_exe.find_last_of(L'\\')); }
    std::wstring PlantedFolder() const { return m_folder / L"planted"; }
    std::wstring WorkFolder() const { return m_folder / L"work"; }

private:
    TempFolder m_folder{L"sandbox"};
    std::wstring m_exe;
    bool m_registered = false;
};

}  // namespace kelutil_test
