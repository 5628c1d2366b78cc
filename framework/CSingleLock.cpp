/*
 * Locks the given object at most once at a time, with m_bAcquired recording success so that Unlock
 * and the destructor release just what Lock gained.
 */
#include "CSingleLock.h"

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (m_bAcquired)
        return TRUE;
    m_bAcquired = m_pObject && m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (m_bAcquired && m_pObject)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
