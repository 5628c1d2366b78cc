#include "KeltoAppFileOpsHost.h"

#include "FileOpsHost.h"
#include "KeltoApp.h"

#include <memory>

namespace {

class CKeltoAppFileOpsHost : public IFileOpsHost {
public:
    explicit CKeltoAppFileOpsHost(CKeltoApp& app) : m_app(app) {}

    CString GetCopyMutexName() override
    {
        // Asked before the instance number is chosen only by nothing that copies; the
        // number's own name then.
        return m_app.m_copyMutexName.IsEmpty() ? FormatCopyMutexName(m_app.m_instance) : m_app.m_copyMutexName;
    }
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) override
    {
        return static_cast<int>(m_app.GetProfileInt(section, entry, defaultValue));
    }
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) override
    {
        return m_app.WriteProfileInt(section, entry, value);
    }
    BOOL IsHighColor() override { return m_app.m_highColorScreen; }

    CKeltoApp& m_app;
    IFileOpsHost* m_previous = nullptr;
};

std::unique_ptr<CKeltoAppFileOpsHost> g_installed;

}  // namespace

void InstallFileOpsHost(CKeltoApp& app)
{
    if (g_installed && &g_installed->m_app == &app && &FileOpsHost() == g_installed.get())
        return;
    if (g_installed)
        UninstallFileOpsHost(g_installed->m_app);
    auto host = std::make_unique<CKeltoAppFileOpsHost>(app);
    host->m_previous = SetFileOpsHost(host.get());
    g_installed = std::move(host);
}

void UninstallFileOpsHost(CKeltoApp& app)
{
    if (!g_installed || &g_installed->m_app != &app)
        return;
    // The object itself stays until the next install: a copy thread that is still
    // ending may hold it.
    if (&FileOpsHost() == g_installed.get())
        SetFileOpsHost(g_installed->m_previous);
}
