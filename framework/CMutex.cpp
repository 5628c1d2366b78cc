/*
 * Waits on a kernel object handle and closes it on destruction. If creation fails the handle stays
 * null, and Lock and Unlock then return FALSE.
 */
#include "CMutex.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)

CSyncObject::~CSyncObject()
{
    if (m_hObject)
        CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout)
{
    return m_hObject && WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
}

CMutex::CMutex(BOOL initiallyOwn, LPCTSTR name, LPSECURITY_ATTRIBUTES security)
{
    m_hObject = CreateMutexW(security, initiallyOwn, name);
}

BOOL CMutex::Lock(DWORD timeout)
{
    if (!m_hObject)
        return FALSE;
    DWORD r = WaitForSingleObject(m_hObject, timeout);
    // An abandoned wait also grants ownership, so reporting it as failure would leave the mutex
    // held without a matching Unlock.
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

BOOL CMutex::Unlock()
{
    return m_hObject && ReleaseMutex(m_hObject);
}
