// ActiveX controls in a window, hosted by the system's control host window. Where the
// control cannot be made (no browser engine, say) creation fails and leaves no window.
#include "CWnd.h"

#include "ModuleState.h"

namespace {

using AxWinInit = BOOL(WINAPI*)();
using AxGetControl = HRESULT(WINAPI*)(HWND, IUnknown**);

struct Host {
    AxWinInit init = nullptr;
    AxGetControl getControl = nullptr;
    bool ready = false;
};

Host& TheHost()
{
    static Host host = [] {
        Host h;
        // Only the system's own copy of the host library.
        HMODULE module = ::LoadLibraryExW(L"atl.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module) {
            h.init = reinterpret_cast<AxWinInit>(::GetProcAddress(module, "AtlAxWinInit"));
            h.getControl = reinterpret_cast<AxGetControl>(::GetProcAddress(module, "AtlAxGetControl"));
        }
        h.ready = h.init && h.getControl && h.init();
        return h;
    }();
    return host;
}

bool HasClientSite(IUnknown* control)
{
    IOleObject* object = nullptr;
    if (FAILED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object)
        return true;  // not an embedded object: nothing to ask
    IOleClientSite* site = nullptr;
    bool has = SUCCEEDED(object->GetClientSite(&site)) && site;
    if (site)
        site->Release();
    object->Release();
    return has;
}

// A call on the source's connection point of that interface; FALSE without a source, without
// the point or when the call fails.
template <class Call>
BOOL OnConnectionPoint(IUnknown* source, REFIID iid, Call call)
{
    if (!source)
        return FALSE;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return FALSE;
    IConnectionPoint* point = nullptr;
    HRESULT hr = container->FindConnectionPoint(iid, &point);
    container->Release();
    if (FAILED(hr))
        return FALSE;
    hr = call(*point);
    point->Release();
    return SUCCEEDED(hr);
}

}  // namespace

BOOL AfxEnableControlContainer()
{
    return TheHost().ready;
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!TheHost().ready || m_hWnd)
        return FALSE;
    wchar_t text[64];
    if (!::StringFromGUID2(clsid, text, 64))
        return FALSE;
    if (!CreateEx(0, L"AtlAxWin", text, style | WS_CHILD, rect, parent, id))
        return FALSE;
    // A control without a client site cannot do its work (a browser then refuses to
    // navigate): such a host is no host.
    if (!GetControlUnknown() || !HasClientSite(GetControlUnknown())) {
        DestroyWindow();
        return FALSE;
    }
    if (windowName)
        ::SetWindowTextW(m_hWnd, windowName);
    return TRUE;
}

IUnknown* CWnd::GetControlUnknown()
{
    if (!m_hWnd || !TheHost().ready)
        return nullptr;
    IUnknown* control = nullptr;
    if (FAILED(TheHost().getControl(m_hWnd, &control)) || !control)
        return nullptr;
    // The host keeps the control; the pointer lives as long as the window.
    control->Release();
    return control;
}

BOOL AfxConnectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL, DWORD* cookie)
{
    if (!sink || !cookie)
        return FALSE;
    return OnConnectionPoint(source, iid, [&](IConnectionPoint& point) { return point.Advise(sink, cookie); });
}

BOOL AfxConnectionUnadvise(IUnknown* source, REFIID iid, IUnknown*, BOOL, DWORD cookie)
{
    return OnConnectionPoint(source, iid, [&](IConnectionPoint& point) { return point.Unadvise(cookie); });
}
