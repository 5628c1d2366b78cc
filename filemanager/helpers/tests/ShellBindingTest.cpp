/*
 * Checks that a path splits into a parent folder and an item name which that folder can parse
 * again. The folder from BindParentFolder and the name from FindShellItemName belong together, so
 * ParsedPath feeds one to the other and the result is compared with the full path. The fixture
 * keeps OLE running during each test, and the test releases every folder it was given.
 */
#include "ShellBinding.h"

#include "PathTestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parsing name of the item that the name parses to in the folder.
std::wstring ParsedPath(IShellFolder* folder, LPCWSTR name)
{
    // ParseDisplayName takes a writable string, so the name is copied first.
    std::wstring text = name;
    PIDLIST_RELATIVE child = nullptr;
    ULONG eaten = 0;
    if (FAILED(folder->ParseDisplayName(nullptr, nullptr, text.data(), &eaten, &child, nullptr)))
        return L"(no parse)";
    STRRET ret = {};
    std::wstring parsed = L"(no name)";
    wchar_t buffer[MAX_PATH];
    // The STRRET may only point into the item id, so child must live until StrRetToBufW has copied
    // the text.
    if (SUCCEEDED(folder->GetDisplayNameOf(child, SHGDN_FORPARSING, &ret)) &&
        SUCCEEDED(StrRetToBufW(&ret, child, buffer, MAX_PATH)))
        parsed = buffer;
    CoTaskMemFree(child);
    return parsed;
}

class ShellBindingTest : public testing::Test {
protected:
    ShellBindingTest() : m_folder(L"bind") { OleInitialize(nullptr); }
    ~ShellBindingTest() override { OleUninitialize(); }
    PathTestFolder m_folder;
};

TEST(FindShellItemName, TakesTheTextAfterTheLastSingleSeparator)
{
    // A path that ends in a separator, or is only a share, comes back whole; \\server\share\x
    // gives x.
    struct Case {
        LPCWSTR path;
        LPCWSTR name;
    } cases[] = {
        {L"C:\\dir\\name.txt", L"name.txt"}, {L"C:\\name", L"name"},          {L"C:\\dir\\", L"C:\\dir\\"},
        {L"C:\\", L"C:\\"},                  {L"\\\\server\\share", L"\\\\server\\share"},
        {L"\\\\server\\share\\x", L"x"},     {L"plain", L"plain"},            {L"C:/dir/y", L"y"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FindShellItemName(c.path), c.name) << c.path;
}

TEST_F(ShellBindingTest, BindsTheFolderThePathsNameIsParsedIn)
{
    std::wstring file = m_folder / L"中身.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(file));
    IShellFolder* folder = nullptr;
    ASSERT_TRUE(BindParentFolder(nullptr, file.c_str(), &folder));
    EXPECT_EQ(ParsedPath(folder, FindShellItemName(file.c_str())), file);
    folder->Release();

    // A drive root is parsed in the Computer folder.
    ASSERT_TRUE(BindParentFolder(nullptr, L"C:\\", &folder));
    EXPECT_EQ(ParsedPath(folder, L"C:\\"), L"C:\\");
    folder->Release();

    // A file in a drive root: the root keeps its backslash.
    ASSERT_TRUE(BindParentFolder(nullptr, L"C:\\windows", &folder));
    EXPECT_EQ(ParsedPath(folder, L"windows"), L"C:\\windows");
    folder->Release();
}

TEST_F(ShellBindingTest, RefusesEmptyLongAndUnparsablePaths)
{
    // Starts as a junk non-null pointer, so the null check shows that a refused path clears the
    // output.
    IShellFolder* folder = reinterpret_cast<IShellFolder*>(1);
    EXPECT_FALSE(BindParentFolder(nullptr, L"", &folder));
    EXPECT_EQ(folder, nullptr);
    std::wstring tooLong = L"C:\\" + std::wstring(kBindPathChars - 3, L'a');
    EXPECT_FALSE(BindParentFolder(nullptr, tooLong.c_str(), &folder));
    EXPECT_FALSE(BindParentFolder(nullptr, (m_folder / L"missing\\x.txt").c_str(), &folder));
    EXPECT_EQ(folder, nullptr);
}

TEST_F(ShellBindingTest, ItemsOfAListAllParseOrNoneAreKept)
{
    std::wstring a = m_folder / L"a.txt", b = m_folder / L"b.txt";
    PathTestFolder::MakeFile(a);
    PathTestFolder::MakeFile(b);
    CStringList paths;
    paths.AddTail(a.c_str());
    paths.AddTail(b.c_str());
    IShellFolder* folder = nullptr;
    CChildItemIds items;
    ASSERT_TRUE(ParsePathItems(nullptr, paths, MAX_PATH, &folder, items));
    EXPECT_EQ(items.GetCount(), 2u);
    folder->Release();

    // One path from elsewhere fails the whole list: no id of the first two may remain, and the
    // folder comes back null.
    paths.AddTail(L"C:\\elsewhere\\c.txt");
    EXPECT_FALSE(ParsePathItems(nullptr, paths, MAX_PATH, &folder, items));
    EXPECT_EQ(items.GetCount(), 0u);
    EXPECT_EQ(folder, nullptr);
}

}  // namespace
