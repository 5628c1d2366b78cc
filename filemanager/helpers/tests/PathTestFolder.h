// A fresh folder under the temporary folder for one test, in its stored letter case, with
// helpers to build trees of any depth; removed with everything in it afterwards.
#pragma once
#include "Framework.h"
#include "TempFolder.h"

#include <string>

class PathTestFolder : public ktest::TempFolder {
public:
    explicit PathTestFolder(LPCWSTR name) : ktest::TempFolder(std::wstring(L"Kh6-") + name) {}
    // An empty file (any path length).
    static bool MakeFile(const std::wstring& path) { return ktest::WriteBytes(path, std::string()); }
};
