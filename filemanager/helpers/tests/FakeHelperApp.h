// An application link for tests: remembered drive folders, listed shares and profile
// values as the test sets them; installed while it lives.
#pragma once
#include "HelperApp.h"

#include <map>
#include <string>

class FakeHelperApp : public CHelperAppDefaults {
public:
    FakeHelperApp() : m_previous(SetHelperApp(this)) {}
    ~FakeHelperApp() override { SetHelperApp(m_previous); }
    FakeHelperApp(const FakeHelperApp&) = delete;
    FakeHelperApp& operator=(const FakeHelperApp&) = delete;

    LPCWSTR GetDriveLastFolder(int drive) override
    {
        auto found = lastFolders.find(drive);
        return found != lastFolders.end() ? found->second.c_str() : CHelperAppDefaults::GetDriveLastFolder(drive);
    }
    // Shares are found by their root in upper case.
    CString& NormalizeUncRoot(CString& listed, LPCWSTR path) override
    {
        listed.Empty();
        CString key = path;
        key.MakeUpper();
        auto found = shares.find(key.str());
        if (found != shares.end())
            listed = found->second.c_str();
        return listed;
    }
    HWND GetMainWindow() override { return mainWindow; }
    CElevatedFileOps* GetElevatedFileOps() override { return elevated; }
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) override
    {
        auto found = profile.find(std::wstring(section) + L"\\" + entry);
        return found != profile.end() ? found->second : defaultValue;
    }

    std::map<int, std::wstring> lastFolders;
    std::map<std::wstring, std::wstring> shares;
    std::map<std::wstring, int> profile;
    HWND mainWindow = nullptr;
    CElevatedFileOps* elevated = nullptr;

private:
    IHelperApp* m_previous;
};
