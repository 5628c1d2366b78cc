#include "ListViewServices.h"

namespace {

IListViewServices g_defaults;
IListViewServices* g_services = nullptr;

}  // namespace

COLORREF IListViewServices::GetColor(int slot)
{
    return slot == kColorBackground ? ::GetSysColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOWTEXT);
}

IListViewServices& ListViewServices()
{
    return g_services ? *g_services : g_defaults;
}

IListViewServices* SetListViewServices(IListViewServices* services)
{
    IListViewServices* previous = g_services;
    g_services = services;
    return previous;
}
