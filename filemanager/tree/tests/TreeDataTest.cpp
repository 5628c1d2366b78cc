// The tree window's node record: last parts, the order of siblings and the shared mark.
#include "TreeTestSupport.h"

#include "TreeData.h"

#include <string>
#include <vector>

namespace {

// Checks the tree's node record through plain values, with no window or real folder behind it.
// This helper fills in the path, level and attributes directly for the last-part and sorting
// tests, while the share test goes through SetPath, since that call sets the shared mark. The
// name-order flag and the shared-folder list are state outside the nodes, so the tests that change
// them put them back before they end.
CTreeData TreeDataNode(LPCWSTR path, INT64 level, DWORD attributes = FILE_ATTRIBUTE_DIRECTORY)
{
    CTreeData node;
    node.m_strPath = path;
    node.m_nLevel = level;
    node.m_dwAttributes = attributes;
    return node;
}

TEST(TreeData, TheLastPartIsTheTextAfterTheLastSingleSeparator)
{
    const struct {
        LPCWSTR path;
        INT64 level;
        LPCWSTR part;
    } cases[] = {
        {L"C:\\", 2, L"C:"},
        {L"C:\\Windows\\System32\\", 4, L"System32"},
        {L"\\\\srv", 2, L"\\\\srv"},
        {L"\\\\srv\\pub\\", 3, L"pub"},
        {L"C:/Data/", 3, L"Data"},
        // The roots keep their (empty) path.
        {L"", 1, L""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TreeDataNode(c.path, c.level).GetLastPart(), c.part) << CStringA(c.path).GetString();
}

TEST(TreeData, SiblingsSortSystemThenHiddenThenByName)
{
    // Both values of the flag must give the same result for these names. The nodes start in
    // exactly the reverse of the expected order, so each one has to move.
    for (int nameOrder : {0, 1}) {
        TreeNameOrderFlag() = nameOrder;
        std::vector<CTreeData> nodes = {
            TreeDataNode(L"C:\\p\\b\\", 3),
            TreeDataNode(L"C:\\p\\A\\", 3),
            TreeDataNode(L"C:\\p\\z\\", 3, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN),
            TreeDataNode(L"C:\\p\\y\\", 3, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM),
        };
        SortTreeNodes(nodes.data(), static_cast<INT_PTR>(nodes.size()));
        std::vector<std::wstring> order;
        for (const CTreeData& node : nodes)
            order.emplace_back(node.GetLastPart().GetString());
        EXPECT_EQ(order, (std::vector<std::wstring>{L"y", L"z", L"A", L"b"})) << "name order " << nameOrder;
    }
    // The EXPECT checks above don't leave the test when they fail, so this reset is still reached.
    TreeNameOrderFlag() = 0;
}

TEST(TreeData, TheLocalShareListMarksTheSharedFolderOnly)
{
    CStringArray& shares = TreeSharedFolders();
    shares.RemoveAll();
    shares.Add(L"C:\\Data");
    const struct {
        LPCWSTR path;
        int mode;
        int shared;
    } cases[] = {
        {L"C:\\Data\\", 1, 1},
        {L"c:\\data\\", 1, 1},
        {L"C:\\Data2\\", 1, 0},
        {L"C:\\Data\\", 0, 0},
    };
    for (const auto& c : cases) {
        CTreeData node;
        node.SetPath(nullptr, c.path, c.mode, nullptr);
        EXPECT_EQ(node.m_bShared, c.shared) << CStringA(c.path).GetString() << " mode " << c.mode;
        EXPECT_STREQ(node.m_strPath, c.path);
    }
    shares.RemoveAll();
}

}  // namespace
