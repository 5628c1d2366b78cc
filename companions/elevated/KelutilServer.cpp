#include "KelutilServer.h"

#include "KZExtApi.h"
#include "KelutilAccess.h"
#include "KelutilClientFolder.h"

#include <functional>
#include <new>

namespace {

// Window messages of the main thread's message-only window (they reach it in the modal
// loops of an archiver's or the shell's dialogs too): the count of objects changed, so the
// idle timer is armed or disarmed; one call's work is to run.
constexpr UINT kActivityMessage = WM_APP + 2;
constexpr UINT kWorkMessage = WM_APP + 3;

// Calls and the objects' references arrive on the transport's threads, in the
// multi-threaded apartment, where the calling process can be told; the work, the timer and
// the message loop stay on the main thread, in its single-threaded apartment.
volatile LONG g_active = 0;
volatile LONG g_running = 0;
volatile LONG g_served = 0;
HWND g_mainWindow = nullptr;
UINT_PTR g_idleTimer = 0;

// The class object's registration, made and revoked on a thread of the multi-threaded
// apartment, which stays in it while the server runs.
HANDLE g_withdrawEvent = nullptr;
HANDLE g_stopEvent = nullptr;
HANDLE g_registrar = nullptr;
HRESULT g_registerResult = E_FAIL;

IClassFactory* KelutilFactory();

DWORD WINAPI Registrar(LPVOID ready)
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    DWORD registration = 0;
    // Single use: the system hands the class object to one activation, and a later client
    // starts an instance of its own (the factory refuses anyone after the first as well).
    if (SUCCEEDED(hr))
        hr = CoRegisterClassObject(CLSID_KZExtApi, KelutilFactory(), CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                   &registration);
    g_registerResult = hr;
    SetEvent(static_cast<HANDLE>(ready));
    if (SUCCEEDED(hr)) {
        WaitForSingleObject(g_withdrawEvent, INFINITE);
        CoRevokeClassObject(registration);
    }
    // The apartment lasts while objects may still be called.
    WaitForSingleObject(g_stopEvent, INFINITE);
    CoUninitialize();
    return 0;
}


void Withdraw()
{
    if (g_withdrawEvent)
        SetEvent(g_withdrawEvent);
}

void CALLBACK OnIdle(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(nullptr, g_idleTimer);
    g_idleTimer = 0;
    if (g_active != 0)
        return;
    Withdraw();
    // An object made while the class was withdrawn is served; its release arms the timer anew.
    if (g_active != 0)
        return;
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

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWorkMessage)
        return static_cast<LRESULT>((*reinterpret_cast<const std::function<HRESULT()>*>(lParam))());
    if (message == kActivityMessage) {
        if (g_active == 0)
            ArmIdleTimer();
        else
            DisarmIdleTimer();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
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
        // No caller check here: the system's activator, not the client, asks for the object
        // (the moniker's and every instance activation). Each method admits its caller.
        // One creator per instance: the object goes to the activation that started this
        // process; a later one is sent to an instance of its own.
        if (InterlockedCompareExchange(&g_served, 1, 0) != 0)
            return CO_E_SERVER_STOPPING;
        auto* api = new (std::nothrow) CKZExtApi(CKZExtApi::Callers::OwnClient);
        if (!api) {
            InterlockedExchange(&g_served, 0);
            return E_OUTOFMEMORY;
        }
        HRESULT hr = api->QueryInterface(riid, object);
        api->Release();
        if (FAILED(hr))
            InterlockedExchange(&g_served, 0);
        else
            Withdraw();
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

IClassFactory* KelutilFactory() { return &g_factory; }

}  // namespace

namespace KelutilServer {

void ObjectCreated()
{
    InterlockedIncrement(&g_active);
    if (g_running)
        PostMessageW(g_mainWindow, kActivityMessage, 0, 0);
}

void ObjectReleased()
{
    LONG count = g_active;
    while (count > 0) {
        LONG seen = InterlockedCompareExchange(&g_active, count - 1, count);
        if (seen == count)
            break;
        count = seen;
    }
    if (g_running)
        PostMessageW(g_mainWindow, kActivityMessage, 0, 0);
}

LONG ActiveCount() { return g_active; }

HRESULT Serve(const std::function<HRESULT()>& work)
{
    if (!g_running || GetCurrentThreadId() == GetWindowThreadProcessId(g_mainWindow, nullptr))
        return work();
    return static_cast<HRESULT>(SendMessageW(g_mainWindow, kWorkMessage, 0, reinterpret_cast<LPARAM>(&work)));
}

int Run()
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return static_cast<int>(hr);
    // Before anything is marshalled. Should it fail, COM's default access holds, which is
    // narrower: the helper then serves only a client of its own user.
    KelutilInitializeSecurity();
    KelutilClientFolder::Reset();

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KelutilServer";
    RegisterClassW(&windowClass);
    g_mainWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
    g_withdrawEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_mainWindow && g_withdrawEvent && g_stopEvent && ready) {
        InterlockedExchange(&g_running, 1);
        g_registrar = CreateThread(nullptr, 0, Registrar, ready, 0, nullptr);
    }
    if (g_registrar)
        WaitForSingleObject(ready, INFINITE);
    if (ready)
        CloseHandle(ready);
    hr = g_registrar ? g_registerResult : E_FAIL;

    if (SUCCEEDED(hr)) {
        // A server that nobody connects to does not stay either.
        if (g_active == 0)
            ArmIdleTimer();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    InterlockedExchange(&g_running, 0);
    DisarmIdleTimer();
    Withdraw();
    if (g_registrar) {
        SetEvent(g_stopEvent);
        WaitForSingleObject(g_registrar, INFINITE);
        CloseHandle(g_registrar);
    }
    if (g_mainWindow)
        DestroyWindow(g_mainWindow);
    CoUninitialize();
    return SUCCEEDED(hr) ? 0 : static_cast<int>(hr);
}

}  // namespace KelutilServer
