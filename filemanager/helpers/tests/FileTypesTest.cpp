/*
 * Checks how a file type's registry keys settle its icon kind, when a default value counts as
 * readable, and that tree item ids sort as the shell sorts them. The registry test writes real
 * keys under HKEY_CLASSES_ROOT, queries the helpers, and leaves the removal to the fixture's
 * destructor. The ordering test makes real folders, turns their names into item ids through
 * IShellFolder, and hands ids and folder to the comparison as LPARAMs.
 */
#include "FileTypes.h"

#include "PathTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A null value creates the key but leaves its default value unset, which is a different state from
// an empty string. The assertion leaves only this function, so the calling test goes on.
void SetClassDefault(const std::wstring& subkey, LPCWSTR value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, subkey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data is sized in bytes with its terminator: "bare" is (4 + 1) * 2 = 10 bytes.
    if (value)
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

class FileTypesTest : public testing::Test {
protected:
    // Runs after a failed assertion too. A new top-level key used by the test must be added to
    // this list, or it stays in the registry.
    ~FileTypesTest() override
    {
        for (LPCWSTR key : {L".kh9a", L".kh9b", L".kh9c", L".kh9d", L"Kh9.Handler", L"Kh9.Open", L"Kh9.Bare"})
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    }
};

TEST_F(FileTypesTest, IconKindComesFromTheTypesKeys)
{
    SetClassDefault(L".kh9a", L"Kh9.Handler");
    SetClassDefault(L"Kh9.Handler\\ShellEx\\IconHandler", L"{00000000-0000-0000-0000-000000000001}");
    SetClassDefault(L"Kh9.Handler\\DefaultIcon", L"x.dll,1");
    SetClassDefault(L".kh9b", L"Kh9.Open");
    SetClassDefault(L"Kh9.Open\\shell\\open\\command", L"notepad.exe \"%1\"");
    SetClassDefault(L".kh9c", nullptr);  // no type name
    SetClassDefault(L".kh9d", L"Kh9.Bare");
    SetClassDefault(L"Kh9.Bare", L"bare");

    // This type has both an icon handler and a DefaultIcon, so the result shows that the handler
    // takes precedence.
    EXPECT_EQ(GetFileTypeRegistryInfo(L".kh9a"), kTypeIconPerFile);
    EXPECT_EQ(GetFileTypeRegistryInfo(L".kh9b"), kTypeIconShared);
    EXPECT_EQ(GetFileTypeRegistryInfo(L".kh9c"), kTypeIconUnknown);
    EXPECT_EQ(GetFileTypeRegistryInfo(L".kh9d"), kTypeIconUnknown);
    EXPECT_EQ(GetFileTypeRegistryInfo(L".kh9-none"), kTypeIconUnknown);

    EXPECT_TRUE(ReadHkcrDefaultString(L".kh9a"));
    EXPECT_FALSE(ReadHkcrDefaultString(L".kh9c"));
    EXPECT_FALSE(ReadHkcrDefaultString(L""));
    EXPECT_FALSE(ReadHkcrDefaultString(nullptr));
}

TEST(CompareTreeItemIds, OrdersChildrenAsTheShellDoes)
{
    // The inner block ends before OleUninitialize, so the folder objects are released while COM is
    // still up.
    OleInitialize(nullptr);
    {
        PathTestFolder folder(L"order");
        for (LPCWSTR name : {L"b", L"a", L"c"})
            folder.MakeFolders(name);
        IShellFolder* desktop = nullptr;
        ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&desktop)));
        std::wstring path = folder.Path();
        PIDLIST_RELATIVE list = nullptr;
        ASSERT_TRUE(SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &list, nullptr)));
        IShellFolder* shell = nullptr;
        ASSERT_TRUE(SUCCEEDED(desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&shell))));
        CoTaskMemFree(list);
        std::vector<PIDLIST_RELATIVE> children;
        for (LPCWSTR name : {L"b", L"a", L"c"}) {
            // ParseDisplayName takes a writable buffer, so the literal is copied first.
            std::wstring text = name;
            PIDLIST_RELATIVE child = nullptr;
            ASSERT_TRUE(SUCCEEDED(shell->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &child, nullptr)));
            children.push_back(child);
        }
        auto at = [&](int i) { return reinterpret_cast<LPARAM>(children[i]); };
        LPARAM sort = reinterpret_cast<LPARAM>(shell);
        EXPECT_GT(CompareTreeItemIds(at(0), at(1), sort), 0);  // b after a
        EXPECT_LT(CompareTreeItemIds(at(0), at(2), sort), 0);  // b before c
        EXPECT_EQ(CompareTreeItemIds(at(1), at(1), sort), 0);
        for (auto child : children)
            CoTaskMemFree(child);
        shell->Release();
        desktop->Release();
    }
    OleUninitialize();
}

}  // namespace
