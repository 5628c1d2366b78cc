/*
 * Tests the helpers that measure, copy and name shell item id lists, on lists the shell itself
 * parses from files in a test folder. The fixture binds a shell folder object to that folder, so a
 * name parsed through it gives a child list relative to the folder, while a path parsed through
 * the desktop gives a list from the root. The lists are freed with CoTaskMemFree, except where
 * CopyPidl is passed TRUE and frees its source itself.
 */
#include "ItemIdLists.h"

#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ItemIdListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_HRESULT_SUCCEEDED(SHGetDesktopFolder(&desktop));
        LPITEMIDLIST absolute = nullptr;
        std::wstring path = folder.Path();
        ASSERT_HRESULT_SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &absolute, nullptr));
        ASSERT_HRESULT_SUCCEEDED(desktop->BindToObject(absolute, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&shellFolder)));
        CoTaskMemFree(absolute);
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp fails halfway, so either pointer can still be
        // null here.
        if (shellFolder)
            shellFolder->Release();
        if (desktop)
            desktop->Release();
    }
    // Returns null when the name cannot be parsed, so the file has to exist before the call. The
    // caller owns the list and frees it.
    LPITEMIDLIST ParseChild(const std::wstring& name)
    {
        std::wstring text = name;
        LPITEMIDLIST child = nullptr;
        shellFolder->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &child, nullptr);
        return child;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    shelltest::ComScope com;
    PathTestFolder folder{L"pidls"};
    IShellFolder* desktop = nullptr;
    IShellFolder* shellFolder = nullptr;
};

TEST_F(ItemIdListsTest, ACopiedChildNamesTheSameItem)
{
    const wchar_t name[] = L"\u5831\u544a\u66f8.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / name));
    LPITEMIDLIST child = ParseChild(name);
    ASSERT_NE(child, nullptr);
    UINT size = GetPidlSize(child);
    ASSERT_GT(size, 0u);

    LPITEMIDLIST copy = CopyPidl(child, FALSE);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetPidlSize(copy), size);
    // GetPidlSize leaves out the closing zero cb, so two more bytes are compared to prove that the
    // copy is terminated too.
    EXPECT_EQ(memcmp(copy, child, size + sizeof(USHORT)), 0);

    wchar_t buffer[MAX_PATH] = {};
    EXPECT_EQ(GetShellDisplayName(shellFolder, copy, SHGDN_INFOLDER | SHGDN_FORPARSING, buffer), buffer);
    EXPECT_STREQ(buffer, name);
    wchar_t full[MAX_PATH] = {};
    ASSERT_NE(GetShellDisplayName(shellFolder, copy, SHGDN_FORPARSING, full), nullptr);
    EXPECT_EQ(_wcsicmp(full, (folder / name).c_str()), 0) << shelltest::Narrow(full);

    // Freeing the source leaves the copy whole.
    LPITEMIDLIST second = CopyPidl(child, TRUE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(memcmp(second, copy, size + sizeof(USHORT)), 0);
    CoTaskMemFree(second);
    CoTaskMemFree(copy);
}

TEST_F(ItemIdListsTest, EmptyAndLongerListsKeepEveryItem)
{
    // A lone zero cb is a complete, empty list. This one lives on the stack, so CopyPidl has to be
    // told FALSE and must not free it.
    SHITEMID terminator = {};
    LPITEMIDLIST empty = CopyPidl(reinterpret_cast<LPITEMIDLIST>(&terminator), FALSE);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetPidlSize(empty), 0u);
    EXPECT_EQ(empty->mkid.cb, 0);
    CoTaskMemFree(empty);

    std::wstring deep = folder.MakeFolders(L"a\\b");
    std::wstring text = deep;
    LPITEMIDLIST absolute = nullptr;
    ASSERT_HRESULT_SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &absolute, nullptr));
    // TRUE hands the source over, so absolute must not be used or freed after this; only the copy
    // is freed below.
    LPITEMIDLIST copy = CopyPidl(absolute, TRUE);
    ASSERT_NE(copy, nullptr);
    wchar_t path[MAX_PATH] = {};
    // The path comes out two folders deep only if the copy holds each item of the list and not
    // just the first.
    ASSERT_TRUE(SHGetPathFromIDListW(copy, path));
    EXPECT_EQ(_wcsicmp(path, deep.c_str()), 0) << shelltest::Narrow(path);
    CoTaskMemFree(copy);

    wchar_t buffer[MAX_PATH] = L"untouched";
    EXPECT_EQ(GetShellDisplayName(nullptr, nullptr, SHGDN_NORMAL, buffer), nullptr);
    EXPECT_STREQ(buffer, L"untouched");
}

}  // namespace
