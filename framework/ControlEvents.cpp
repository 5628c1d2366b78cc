/*
 * Receives the events of a COM control and passes them to one handler function. Connect registers
 * the object with the source and keeps a reference and a cookie, Invoke then runs for each event,
 * and Disconnect gives both back. Handlers use the static Argument methods to read the event's
 * parameters.
 */
#include "ControlEvents.h"

CControlEventSink::CControlEventSink(REFIID events, Handler handler) : m_events(events), m_handler(std::move(handler))
{
}

CControlEventSink::~CControlEventSink()
{
    Disconnect();
}

BOOL CControlEventSink::Connect(IUnknown* source)
{
    Disconnect();
    if (!source)
        return FALSE;
    DWORD cookie = 0;
    // Nothing is stored until the registration succeeds, so after a failure the sink counts as
    // disconnected.
    if (!AfxConnectionAdvise(source, m_events, static_cast<IDispatch*>(this), FALSE, &cookie))
        return FALSE;
    source->AddRef();
    m_source = source;
    m_cookie = cookie;
    return TRUE;
}

void CControlEventSink::Disconnect()
{
    if (!m_source)
        return;
    IUnknown* source = m_source;
    // Cleared before the call out, so that a Disconnect arriving during Unadvise returns at once;
    // the local pointer keeps the reference until the end.
    m_source = nullptr;
    AfxConnectionUnadvise(source, m_events, static_cast<IDispatch*>(this), FALSE, m_cookie);
    m_cookie = 0;
    source->Release();
}

VARIANT* CControlEventSink::Argument(DISPPARAMS* params, UINT n)
{
    if (!params || !params->rgvarg || n >= params->cArgs)
        return nullptr;
    // With three arguments, n = 0 reads rgvarg[2] and n = 2 reads rgvarg[0].
    VARIANT* value = &params->rgvarg[params->cArgs - 1 - n];
    if (V_VT(value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(value))
        value = V_VARIANTREF(value);
    return value;
}

CString CControlEventSink::ArgumentText(DISPPARAMS* params, UINT n)
{
    VARIANT* value = Argument(params, n);
    if (!value)
        return CString();
    if (V_VT(value) == VT_BSTR)
        return CString(V_BSTR(value) ? V_BSTR(value) : L"");
    if (V_VT(value) == (VT_BYREF | VT_BSTR) && V_BSTRREF(value) && *V_BSTRREF(value))
        return CString(*V_BSTRREF(value));
    return CString();
}

LONG CControlEventSink::ArgumentLong(DISPPARAMS* params, UINT n)
{
    VARIANT* value = Argument(params, n);
    if (!value)
        return 0;
    VARIANT number;
    ::VariantInit(&number);
    // Converts other types too, such as the text "12" to 12; what cannot be converted or does not
    // fit gives 0.
    LONG result = SUCCEEDED(::VariantChangeType(&number, value, 0, VT_I4)) ? V_I4(&number) : 0;
    ::VariantClear(&number);
    return result;
}

BOOL CControlEventSink::ArgumentBool(DISPPARAMS* params, UINT n)
{
    // A true VARIANT_BOOL arrives as -1, hence the test against zero and not against 1.
    return ArgumentLong(params, n) != 0;
}

HRESULT STDMETHODCALLTYPE CControlEventSink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // An event dispinterface has the same method table as IDispatch, so one pointer answers all
    // three ids.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_events) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CControlEventSink::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_refs)) + 1;
}

ULONG STDMETHODCALLTYPE CControlEventSink::Release()
{
    // The added one stands for the owner: balanced calls never bring the result to 0, and nothing
    // is deleted here.
    return static_cast<ULONG>(::InterlockedDecrement(&m_refs)) + 1;
}

HRESULT STDMETHODCALLTYPE CControlEventSink::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CControlEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CControlEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CControlEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                    EXCEPINFO*, UINT*)
{
    // The handler runs inside the control's call, and params is valid only until it returns.
    if (m_handler)
        m_handler(id, params);
    return S_OK;
}
