#include "KelutilServer.h"

#include "KZExtApi.h"
#include "KelutilClientFolder.h"

#include <new>

namespace {

constexpr UINT kWithdrawMessage = WM_APP + 1;

LONG g_active = 0;
bool g_running = false;
DWORD g_thread = 0;
UINT_PTR g_idleTimer = 0;
DWORD g_registration = 0;
bool g_registered = false;
bool g_served = false;

void Withdraw()
{
    if (g_registered) {
        CoRevokeClassObject(g_registration);
        g_registered = false;
    }
}

void CALLBACK OnIdle(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(nullptr, g_idleTimer);
    g_idleTimer = 0;
    if (g_active != 0)
        return;
    Withdraw();
    Sleep(KelutilServer::kFinalPauseMilliseconds);
    PostQuitMessage(0);
}

void ArmIdleTimer()
{
    if (g_idleTimer)
        KillTimer(nullptr, g_idleTimer);
    g_idleTimer = SetTimer(nullptr, 0, KelutilServer::kIdleMilliseconds, OnIdle);
}

void DisarmIdleTimer()
{
    if (g_idleTimer) {
        KillTimer(nullptr, g_idleTimer);
        g_idleTimer = 0;
    }
}

// The factory lives as long as the process; its references do not count.
class CKZExtApiFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // One creator per instance: the object goes to the client that started this
        // process; a later one is sent to an instance of its own.
        if (g_served)
            return CO_E_SERVER_STOPPING;
        auto* api = new (std::nothrow) CKZExtApi;
        if (!api)
            return E_OUTOFMEMORY;
        HRESULT hr = api->QueryInterface(riid, object);
        api->Release();
        if (SUCCEEDED(hr) && g_running) {
            g_served = true;
            PostThreadMessageW(g_thread, kWithdrawMessage, 0, 0);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            KelutilServer::ObjectCreated();
        else
            KelutilServer::ObjectReleased();
        return S_OK;
    }
};

CKZExtApiFactory g_factory;

}  // namespace

namespace KelutilServer {

void ObjectCreated()
{
    ++g_active;
    if (g_running)
        DisarmIdleTimer();
}

void ObjectReleased()
{
    if (g_active > 0)
        --g_active;
    if (g_running && g_active == 0)
        ArmIdleTimer();
}

LONG ActiveCount() { return g_active; }

int Run()
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return static_cast<int>(hr);
    KelutilClientFolder::Reset();

    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue
    g_thread = GetCurrentThreadId();
    // Single use: the system hands the class object to one activation, and a later client
    // starts an instance of its own (the factory refuses anyone after the first as well).
    hr = CoRegisterClassObject(CLSID_KZExtApi, &g_factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &g_registration);
    if (FAILED(hr)) {
        CoUninitialize();
        return static_cast<int>(hr);
    }
    g_registered = true;
    g_running = true;
    // A server that nobody connects to does not stay either.
    if (g_active == 0)
        ArmIdleTimer();

    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kWithdrawMessage) {
            Withdraw();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    g_running = false;
    DisarmIdleTimer();
    Withdraw();
    CoUninitialize();
    return 0;
}

}  // namespace KelutilServer
