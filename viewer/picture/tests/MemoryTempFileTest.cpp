/*
 * Checks that CMemoryTempFile writes bytes of a global block to a file in the temporary folder and
 * deletes it on Remove, which may be called with nothing held.
 */
#include "MemoryTempFile.h"

#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryTempFile, HoldsTheBytesUntilRemoved)
{
    std::string bytes(1000, '\0');
    // Steps of 13 pass through all 256 byte values, zeros and line ends included.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13);
    // The 50 spare bytes must not reach the file.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 50);
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);

    CMemoryTempFile temp;
    temp.Remove();  // nothing held: nothing done
    LPCWSTR path = temp.WriteGlobal(block, static_cast<DWORD>(bytes.size()));
    ASSERT_TRUE(path);
    // Copied, because Remove clears the path.
    const std::wstring name = path;
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, folder);
    EXPECT_EQ(_wcsnicmp(name.c_str(), folder, wcslen(folder)), 0);
    EXPECT_EQ(name.compare(wcslen(folder), 3, L"PXD"), 0) << ktest::Narrow(name);
    EXPECT_EQ(ktest::ReadBytes(name), bytes);

    temp.Remove();
    EXPECT_FALSE(temp.m_pszPath);
    EXPECT_FALSE(ktest::Exists(name));
    temp.Remove();
    EXPECT_EQ(temp.WriteGlobal(nullptr, 10), nullptr);
    ::GlobalFree(block);
}

}  // namespace
