/*
 * Replaces the global new and delete with malloc and free and counts the calls of new while at
 * least one AllocationWatch is alive, each watch reporting how far the shared counter has grown
 * since its construction.
 */
#include "AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_allocations{0};
std::atomic<int> g_watching{0};

void* Allocate(std::size_t size)
{
    if (g_watching.load(std::memory_order_relaxed) > 0) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would look like a failure below, so an empty request asks
    // for one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace resize_test {

AllocationWatch::AllocationWatch() : start_(g_allocations.load())
{
    g_watching.fetch_add(1);
}

AllocationWatch::~AllocationWatch()
{
    g_watching.fetch_sub(1);
}

int64_t AllocationWatch::Count() const
{
    return g_allocations.load() - start_;
}

}  // namespace resize_test
