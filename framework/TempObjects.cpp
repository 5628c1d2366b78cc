/*
 * Keeps each thread's temporary objects by handle and kind, so one handle can have objects of
 * several types, until FreeTempObjects releases them all.
 */
#include "TempObjects.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Temp {
    CObject* object;
    void (*release)(CObject*);
};

thread_local std::map<std::pair<const void*, const void*>, Temp> t_temps;
thread_local int t_depth = 0;

}  // namespace

namespace fw {

CObject* FindTemp(const void* handle, const void* kind)
{
    auto it = t_temps.find({handle, kind});
    return it == t_temps.end() ? nullptr : it->second.object;
}

void AddTemp(const void* handle, const void* kind, CObject* object, void (*release)(CObject*))
{
    t_temps[{handle, kind}] = {object, release};
}

void FreeTempObjects()
{
    // Moved out first, so that a release that looks up or adds a temporary does not disturb the
    // map being walked.
    auto temps = std::move(t_temps);
    t_temps.clear();
    for (auto& [key, temp] : temps)
        temp.release(temp.object);
}

int& DispatchDepth()
{
    return t_depth;
}

}  // namespace fw
