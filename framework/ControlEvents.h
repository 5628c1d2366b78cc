// A control's events: an object that a control's connection point calls (a dispatch
// interface of events) and that hands each event to one handler by its dispatch id. The
// owner keeps it as a member; it must be disconnected before the owner goes.
#pragma once
#include "CWnd.h"

#include <oaidl.h>

#include <functional>

class CControlEventSink : public IDispatch {
public:
    using Handler = std::function<void(DISPID id, DISPPARAMS* params)>;

    CControlEventSink(REFIID events, Handler handler);
    ~CControlEventSink();
    CControlEventSink(const CControlEventSink&) = delete;
    CControlEventSink& operator=(const CControlEventSink&) = delete;

    // Connects to the source's connection point of the event interface (ends an earlier
    // connection first); FALSE when the source has none or refused.
    BOOL Connect(IUnknown* source);
    void Disconnect();
    BOOL IsConnected() const { return m_source != nullptr; }

    // The n-th argument of an event in the order of its declaration (dispatch calls pass
    // them last first), a by-reference variant followed; null when there is none.
    static VARIANT* Argument(DISPPARAMS* params, UINT n);
    // The argument as text (a string, or a variant holding one); empty otherwise.
    static CString ArgumentText(DISPPARAMS* params, UINT n);
    static LONG ArgumentLong(DISPPARAMS* params, UINT n);
    static BOOL ArgumentBool(DISPPARAMS* params, UINT n);

    // IUnknown: the object lives as long as its owner; the counts only follow the callers.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: only Invoke does anything.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

private:
    IID m_events;
    Handler m_handler;
    IUnknown* m_source = nullptr;  // held while connected
    DWORD m_cookie = 0;
    LONG m_refs = 0;
};
