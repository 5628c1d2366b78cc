/*
 * Checks how file lists travel over the real Windows clipboard, from SetClipboardPaths or a
 * hand-made block to GetClipboardPasteList. ReadRawClipboard looks at the result as a foreign
 * program would, and PutForeignList plays the program that cut or copied. The fixture makes a
 * source folder with a file and a subfolder, and another folder to paste into. The clipboard is
 * shared by the whole session, so a program that changes it during a run can disturb these tests.
 */
#include "ClipboardFiles.h"

#include "PathTestFolder.h"

#include <shellapi.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GetNext returns the entry at pos and moves pos on; pos turns null after the last entry, so an
// empty list gives an empty vector.
std::vector<std::wstring> ToVector(const CStringList& list)
{
    std::vector<std::wstring> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.emplace_back(static_cast<LPCWSTR>(list.GetNext(pos)));
    return out;
}

// Appends without clearing and returns the same list, so a call can stand as an argument while the
// caller goes on using the list afterwards.
CStringList& Fill(CStringList& list, const std::vector<std::wstring>& paths)
{
    for (const auto& path : paths)
        list.AddTail(path.c_str());
    return list;
}

// What another program would read: the raw clipboard formats.
struct RawClipboard {
    std::vector<std::wstring> files;
    bool hasEffect = false;
    DWORD effect = 0;
};

// When the clipboard cannot be opened, the result is the same as for one without files: no names
// and hasEffect false.
RawClipboard ReadRawClipboard()
{
    RawClipboard raw;
    if (!OpenClipboard(nullptr))
        return raw;
    if (HANDLE drop = GetClipboardData(CF_HDROP)) {
        UINT count = DragQueryFileW(static_cast<HDROP>(drop), 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // DragQueryFileW without a buffer returns the length without the terminating zero. The
            // extra character makes room for it, and the resize below cuts it off again.
            std::wstring name(DragQueryFileW(static_cast<HDROP>(drop), i, nullptr, 0) + 1, L'\0');
            DragQueryFileW(static_cast<HDROP>(drop), i, name.data(), static_cast<UINT>(name.size()));
            name.resize(wcslen(name.c_str()));
            raw.files.push_back(name);
        }
    }
    if (HANDLE effect = GetClipboardData(RegisterClipboardFormatW(L"Preferred DropEffect"))) {
        raw.hasEffect = true;
        // The handle is a movable memory block whose first four bytes are the effect. It belongs
        // to the clipboard, so it is unlocked here but not freed.
        raw.effect = *static_cast<const DWORD*>(GlobalLock(effect));
        GlobalUnlock(effect);
    }
    CloseClipboard();
    return raw;
}

// A list put there by someone else, optionally without a drop effect.
void PutForeignList(const std::vector<std::wstring>& paths, const DWORD* effect)
{
    CStringList list;
    HGLOBAL block = MakeDropFilesBlock(Fill(list, paths));
    // An ASSERT in a helper leaves only the helper; the calling test runs on and fails at its own
    // expectations.
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // After a successful call the system owns the block, which is why nothing here frees it. The
    // same holds for the effect block below.
    SetClipboardData(CF_HDROP, block);
    if (effect) {
        HGLOBAL value = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
        *static_cast<DWORD*>(GlobalLock(value)) = *effect;
        GlobalUnlock(value);
        SetClipboardData(RegisterClipboardFormatW(L"Preferred DropEffect"), value);
    }
    CloseClipboard();
}

bool ClipboardHasFiles()
{
    return IsClipboardFormatAvailable(CF_HDROP) != FALSE;
}

class ClipboardFilesTest : public testing::Test {
protected:
    ClipboardFilesTest() : m_folder(L"clip")
    {
        OleInitialize(nullptr);
        m_other = m_folder.MakeFolders(L"他のフォルダ");
        m_source = m_folder.MakeFolders(L"元");
        m_file = m_source + L"\\ファイル.txt";
        m_subfolder = m_source + L"\\sub";
        PathTestFolder::MakeFile(m_file);
        CreateDirectoryW(m_subfolder.c_str(), nullptr);
    }
    // Empties the clipboard so that no list naming the test's files outlives them. m_folder is
    // destroyed after this body has run.
    ~ClipboardFilesTest() override
    {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        OleUninitialize();
    }
    PathTestFolder m_folder;
    std::wstring m_other, m_source, m_file, m_subfolder;
};

TEST(TruncateToParentFolder, CutsAtTheLastSingleSeparator)
{
    // A drive root keeps its backslash, since "C:" alone would mean the current folder of that
    // drive. A text without a separator stays as it is.
    struct Case {
        LPCWSTR path;
        LPCWSTR folder;
    } cases[] = {
        {L"C:\\name", L"C:\\"},
        {L"C:\\dir\\name", L"C:\\dir"},
        {L"C:\\dir\\", L"C:\\dir"},
        {L"\\\\server\\share\\name", L"\\\\server\\share"},
        {L"name", L"name"},
        {L"C:/dir/name", L"C:/dir"},
    };
    for (const auto& c : cases) {
        CString path = c.path;
        TruncateToParentFolder(path);
        EXPECT_STREQ(path, c.folder) << c.path;
    }
}

TEST_F(ClipboardFilesTest, CopiedListReadsBackAsDropFilesWithItsEffect)
{
    // The two new levels alone take 150 + 1 + 150 = 301 characters, so this path is beyond
    // MAX_PATH (260) and shows that long names survive both directions.
    std::wstring deep = m_folder.MakeFolders(std::wstring(150, L'd') + L"\\" + std::wstring(150, L'e')) + L"\\f.txt";
    CStringList list;
    ASSERT_TRUE(SetClipboardPaths(nullptr, Fill(list, {m_file, m_subfolder, deep}), DROPEFFECT_COPY));
    RawClipboard raw = ReadRawClipboard();
    EXPECT_EQ(raw.files, (std::vector<std::wstring>{m_file, m_subfolder, deep}));
    EXPECT_TRUE(raw.hasEffect);
    EXPECT_EQ(raw.effect, DWORD(DROPEFFECT_COPY));

    CStringList pasted;
    EXPECT_EQ(GetClipboardPasteList(m_other.c_str(), pasted), kPasteCopy);
    EXPECT_EQ(ToVector(pasted), (std::vector<std::wstring>{m_file, m_subfolder, deep}));
    EXPECT_TRUE(ClipboardHasFiles());  // a copy can be pasted again

    ASSERT_TRUE(SetClipboardPaths(nullptr, list, DROPEFFECT_MOVE));
    EXPECT_EQ(ReadRawClipboard().effect, DWORD(DROPEFFECT_MOVE));
    // An empty list is refused.
    EXPECT_FALSE(SetClipboardPaths(nullptr, CStringList(), DROPEFFECT_COPY));
}

TEST_F(ClipboardFilesTest, ForeignListWithoutEffectIsACopy)
{
    PutForeignList({m_file}, nullptr);
    CStringList pasted;
    EXPECT_EQ(GetClipboardPasteList(m_source.c_str(), pasted), kPasteCopy);
    EXPECT_EQ(ToVector(pasted), std::vector<std::wstring>{m_file});
}

TEST_F(ClipboardFilesTest, CutIsMovedOnceAndNeverIntoItsOwnFolder)
{
    // Both bits are set, 2 | 1 = 3, and the paste must still count as a move.
    DWORD move = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    for (const std::wstring& first : {m_file, m_subfolder}) {
        PutForeignList({first}, &move);
        CStringList pasted;
        // The folder the items came from, in another letter case.
        CString own = m_source.c_str();
        own.MakeUpper();
        EXPECT_EQ(GetClipboardPasteList(own, pasted), kPasteNothing);
        EXPECT_TRUE(pasted.IsEmpty());
        EXPECT_TRUE(ClipboardHasFiles());

        EXPECT_EQ(GetClipboardPasteList(m_other.c_str(), pasted), kPasteMove);
        EXPECT_EQ(ToVector(pasted), std::vector<std::wstring>{first});
        EXPECT_FALSE(ClipboardHasFiles());
        // The move emptied the clipboard, so a second paste cannot try to move items that have
        // already gone.
        CStringList again;
        EXPECT_EQ(GetClipboardPasteList(m_other.c_str(), again), kPasteNothing);
    }
}

TEST_F(ClipboardFilesTest, NothingToPasteWithoutAFileList)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 8);
    // Three characters and the terminating zero, two bytes each, make the 8 bytes.
    memcpy(GlobalLock(text), L"abc", 8);
    GlobalUnlock(text);
    SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();
    CStringList pasted;
    EXPECT_EQ(GetClipboardPasteList(m_other.c_str(), pasted), kPasteNothing);
    EXPECT_TRUE(pasted.IsEmpty());
}

TEST_F(ClipboardFilesTest, SameFolderOfCountsAFileAsItsFolder)
{
    CString upper = m_source.c_str();
    upper.MakeUpper();
    EXPECT_TRUE(IsSameFolderOf(m_file.c_str(), m_source.c_str()));
    // m_file is a file and so stands for m_source, which is compared without regard to letter
    // case.
    EXPECT_TRUE(IsSameFolderOf(upper, m_file.c_str()));
    EXPECT_TRUE(IsSameFolderOf(L"c:\\", L"C:\\"));
    EXPECT_FALSE(IsSameFolderOf(m_subfolder.c_str(), m_source.c_str()));  // a folder is itself
    EXPECT_FALSE(IsSameFolderOf(m_other.c_str(), m_file.c_str()));
}

}  // namespace

TEST(MakeDropFilesBlock, EmptyListEndsWithTwoZeros)
{
    CStringList none;
    HGLOBAL block = MakeDropFilesBlock(none);
    ASSERT_NE(block, nullptr);
    ASSERT_GE(GlobalSize(block), sizeof(DROPFILES) + 2 * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    // The names start right behind the header, so header + 1 is the first character of the list.
    const auto* text = reinterpret_cast<const wchar_t*>(header + 1);
    EXPECT_EQ(text[0], L'\0');
    EXPECT_EQ(text[1], L'\0');
    GlobalUnlock(block);
    // This block was not handed to the clipboard, so the test still owns it.
    GlobalFree(block);
}
