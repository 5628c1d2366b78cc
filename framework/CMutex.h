// Waitable objects: the base of the lockable handles and the (optionally named) mutex.
#pragma once
#include "CObject.h"

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    ~CSyncObject() override;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // TRUE when the object was had within the timeout.
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = nullptr;

protected:
    CSyncObject() = default;
};

class CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
public:
    // A named mutex is opened when it exists and made otherwise.
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCTSTR name = nullptr, LPSECURITY_ATTRIBUTES security = nullptr);
    // A mutex left by a thread that ended while owning it counts as had.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;
};
