/*
 * Gives callers one replaceable application object, with a default behind it, and builds the
 * section names that keep each running copy's settings apart.
 */
#include "MainFrameApp.h"

namespace {
IMainFrameApp g_defaults;
IMainFrameApp* g_installed = nullptr;
}  // namespace

MainFramePlacement& IMainFrameApp::Placement()
{
    static MainFramePlacement placement;
    return placement;
}

IMainFrameApp& MainFrameApp()
{
    return g_installed ? *g_installed : g_defaults;
}

IMainFrameApp* SetMainFrameApp(IMainFrameApp* app)
{
    IMainFrameApp* previous = g_installed;
    g_installed = app;
    return previous;
}

CString InstanceSuffix(int instance)
{
    if (instance <= 0)
        return CString();
    // Instance 1 gives "1"; instance 10 still gives one character, code 58.
    wchar_t suffix[2] = {static_cast<wchar_t>(L'0' + instance), 0};
    return suffix;
}

CString InstanceSection(LPCWSTR section)
{
    return CString(section) + InstanceSuffix(MainFrameApp().GetInstanceNumber());
}
