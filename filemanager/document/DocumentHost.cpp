/*
 * Keeps one process-wide host pointer, read and swapped atomically, and lets a built-in default
 * object answer whenever that pointer is null.
 */
#include "DocumentHost.h"

#include <atomic>

namespace {

IDocumentHost g_defaults;
std::atomic<IDocumentHost*> g_host{nullptr};

}  // namespace

HWND IDocumentHost::GetMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

IDocumentHost& DocumentHost()
{
    IDocumentHost* host = g_host.load();
    return host ? *host : g_defaults;
}

IDocumentHost* SetDocumentHost(IDocumentHost* host)
{
    return g_host.exchange(host);
}
