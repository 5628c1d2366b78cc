// Objects made for handles that have none of their own (FromHandle of windows, menus,
// device contexts, drawing objects and image lists). They belong to the thread and are
// freed at its idle time, when no message is being handled.
#pragma once
#include "CObject.h"

namespace fw {

CObject* FindTemp(const void* handle, const void* kind);
void AddTemp(const void* handle, const void* kind, CObject* object, void (*release)(CObject*));
void FreeTempObjects();

// Depth of message handling of the calling thread (0 in the loop itself).
int& DispatchDepth();

// The temporary object of type T for a handle; attach(T*, H) binds it and detach(T*) lets
// it go without freeing the handle.
template <class T, class H>
T* TempObject(H handle, void (*attach)(T*, H), void (*detach)(T*))
{
    static const char kind = 0;
    if (!handle)
        return nullptr;
    if (CObject* found = FindTemp(handle, &kind))
        return static_cast<T*>(found);
    T* object = new T;
    attach(object, handle);
    static void (*s_detach)(T*) = detach;
    AddTemp(handle, &kind, object, [](CObject* o) {
        s_detach(static_cast<T*>(o));
        delete o;
    });
    return object;
}

}  // namespace fw
