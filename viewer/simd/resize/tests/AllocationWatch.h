#pragma once

#include <cstdint>

namespace resize_test {

// Counts the heap allocations made through operator new while it is alive.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    int64_t Count() const;

private:
    int64_t start_;
};

}  // namespace resize_test
