// An environment variable of this process (and so of the programs it starts) that holds a
// value while the guard lives, and is removed when it ends, also when a fatal assertion
// leaves the test early.
#pragma once
#include <windows.h>

#include <string>

namespace ktest {

class ScopedVariable {
public:
    // A null value removes the variable until the guard ends.
    ScopedVariable(LPCWSTR name, LPCWSTR value) : m_name(name) { ::SetEnvironmentVariableW(name, value); }
    ScopedVariable(LPCWSTR name, const std::wstring& value) : ScopedVariable(name, value.c_str()) {}
    ~ScopedVariable() { ::SetEnvironmentVariableW(m_name, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    LPCWSTR m_name;
};

}  // namespace ktest
