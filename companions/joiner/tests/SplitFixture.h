// Writes split files in the layout the split tool uses.
#pragma once
#include "SplitTail.h"
#include "TempFolder.h"

#include <string>
#include <vector>

struct SplitFixture {
    std::wstring folder; // a fresh folder under the temporary folder

    explicit SplitFixture(const wchar_t* name);
    ~SplitFixture();

    // First part = stub + marker + name + record + first piece; further parts as .F02...
    // Returns the first part's path.
    std::wstring Write(const std::vector<unsigned char>& stub, const std::string& ansiName,
                       const std::vector<unsigned char>& data, size_t partSize, FILETIME lastWrite,
                       DWORD attributes, const wchar_t* baseName = L"joined");
};

std::vector<unsigned char> ReadAll(const std::wstring& path);
void WriteAll(const std::wstring& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> Pattern(size_t size);
using ktest::RemoveTree;
