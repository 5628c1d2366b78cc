// A folder of thousands of entries in the real program: its read measures the names for the
// list's layout on the reading thread and its sort shares the work among threads. Every entry
// is listed once, and in the order the program gives the same names in a small folder.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;

// Names whose orders by the locale, by code unit and by case differ: kana of both widths and
// both scripts, an accent, marks, a space, numbers of one to three digits, several extensions.
// No two differ only in case, as the file system would take them for one.
std::vector<std::wstring> BigFolderNames(int count)
{
    static const wchar_t* const kStems[] = {L"a",  L"Ab",  L"\u00e4", L"\uff71", L"\u30a2", L"\u3042",
                                            L"_x", L"-x",  L"x y",    L"Xz",     L"\u6f22", L"\uff22"};
    static const wchar_t* const kExtensions[] = {L".txt", L".C", L".dat", L""};
    constexpr int kStemCount = static_cast<int>(std::size(kStems));
    constexpr int kExtensionCount = static_cast<int>(std::size(kExtensions));
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(kStems[i % kStemCount] + std::to_wstring(i / (kStemCount * kExtensionCount)) +
                        kExtensions[(i / kStemCount) % kExtensionCount]);
    return names;
}

// The names the copy command puts on the clipboard, in the list's order, once every entry of
// the folder is among them (the read of a big folder goes on after the window is idle).
std::vector<std::wstring> BigFolderListing(const std::wstring& folder, size_t entries, const wchar_t* picture)
{
    Program program(L"\"" + folder + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    std::vector<std::wstring> names;
    if (!list)
        return names;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            EmptyTheClipboard();
            PostMessageW(list, WM_COMMAND, ID_EDIT_SELECT_ALL_OBJECTS, 0);
            PostMessageW(list, WM_COMMAND, ID_EDIT_COPY, 0);
            if (!ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; },
                                "files on the clipboard", 5000))
                return false;
            names.clear();
            for (const std::wstring& path : ClipboardDropPaths())
                names.push_back(path.substr(path.rfind(L'\\') + 1));
            return names.size() == entries;
        },
        "every entry on the clipboard"))
        << names.size() << " of " << entries;
    SaveWindowPicture(frame, picture);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.Ended());
    return names;
}

TEST_F(KeltoxProcess, ABigFolderListsEveryEntryOnceInTheOrderASmallFolderGivesTheSameNames)
{
    ktest::TempFolder big{L"大きなフォルダ"}, small{L"小さなフォルダ"};
    // Past the size at which the read measures names and the sort takes a second thread.
    const std::vector<std::wstring> names = BigFolderNames(9000);
    std::vector<std::wstring> some;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(ktest::WriteBytes(big / names[i], "")) << ktest::Narrow(names[i]);
        // Every thirteenth: each stem and extension among them, and under the size the read
        // measures at.
        if (i % 13 == 0) {
            ASSERT_TRUE(ktest::WriteBytes(small / names[i], ""));
            some.push_back(names[i]);
        }
    }

    const std::vector<std::wstring> bigListed = BigFolderListing(big.Path(), names.size(), L"keltox-big-folder");
    ASSERT_EQ(bigListed.size(), names.size());
    std::vector<std::wstring> once = bigListed, made = names;
    std::sort(once.begin(), once.end());
    std::sort(made.begin(), made.end());
    EXPECT_TRUE(once == made) << "an entry missing or listed twice";

    const std::vector<std::wstring> smallListed = BigFolderListing(small.Path(), some.size(), L"keltox-small-folder");
    ASSERT_EQ(smallListed.size(), some.size());
    const std::set<std::wstring> inSmall(some.begin(), some.end());
    std::vector<std::wstring> bigOrder;
    for (const std::wstring& name : bigListed)
        if (inSmall.count(name))
            bigOrder.push_back(name);
    EXPECT_TRUE(bigOrder == smallListed) << "the big folder's order differs from the small one's";
    // The names do test the locale's order: it is not that of the code units.
    std::vector<std::wstring> byCodeUnit = some;
    std::sort(byCodeUnit.begin(), byCodeUnit.end());
    EXPECT_FALSE(smallListed == byCodeUnit);
}

}  // namespace
