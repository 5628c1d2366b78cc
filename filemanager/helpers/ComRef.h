// Holders that release what the shell hands out: an interface pointer (Release) and a
// block of the COM task allocator such as an item id list (CoTaskMemFree).
#pragma once
#include <objbase.h>

#include <utility>

template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller already holds.
    explicit ComRef(T* held) : m_p(held) {}
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // The address for an out parameter; anything held is released first.
    T** Out()
    {
        Reset();
        return &m_p;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset()
    {
        if (m_p)
            std::exchange(m_p, nullptr)->Release();
    }

private:
    T* m_p = nullptr;
};

template <class T>
class TaskMem {
public:
    TaskMem() = default;
    explicit TaskMem(T* held) : m_p(held) {}
    ~TaskMem() { CoTaskMemFree(m_p); }
    TaskMem(const TaskMem&) = delete;
    TaskMem& operator=(const TaskMem&) = delete;

    T* Get() const { return m_p; }
    T** Out()
    {
        CoTaskMemFree(std::exchange(m_p, nullptr));
        return &m_p;
    }
    T* Detach() { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};
