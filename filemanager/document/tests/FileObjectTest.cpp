/*
 * Checks what an entry reports when it is built from find data and when it is built from an item
 * id of the shell. Disk entries get a WIN32_FIND_DATAW from MakeFound and null for the folder and
 * the ids; shell entries get null find data, the folder interface, the folder's id and their own
 * id. ShellFolderItems does the enumeration for two of the tests and owns the entries it hands
 * out. The tests that reach the shell open a ComScope first, so that COM is still up when the
 * interface holders declared after it are released.
 */
#include "FileObject.h"

#include "AppTestSupport.h"
#include "ComRef.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

TEST(FileObject, DiskEntryTakesFindDataFoldersLoseTheirSize)
{
    // The size 4096 is there to be ignored: GetSize has to give 0 for a folder, whatever the find
    // data carries.
    WIN32_FIND_DATAW found = MakeFound(L"docs", FILE_ATTRIBUTE_DIRECTORY, 4096);
    CFileObject folder(7, &found, nullptr, nullptr, nullptr);
    EXPECT_EQ(folder.m_listIndex, 7);
    EXPECT_FALSE(folder.m_isShellItem);
    EXPECT_EQ(folder.GetSize(), 0u);
    EXPECT_EQ(folder.GetExtension(), nullptr);
    EXPECT_FALSE(folder.m_isParentEntry);
    EXPECT_EQ(folder.m_ownIcon, -1);
    EXPECT_EQ(folder.m_systemIcon, -1);
    EXPECT_EQ(folder.m_overlayIcon, -1);

    found = MakeFound(L"..", FILE_ATTRIBUTE_DIRECTORY);
    CFileObject parent(0, &found, nullptr, nullptr, nullptr);
    EXPECT_TRUE(parent.m_isParentEntry);
    EXPECT_EQ(parent.GetExtension(), nullptr);

    // The size needs more than 32 bits (0x123456789 is 4,886,718,345), so losing the high half of
    // the find data's size would show here.
    found = MakeFound(L"big.bin", FILE_ATTRIBUTE_ARCHIVE, 0x123456789ull);
    CFileObject file(1, &found, nullptr, nullptr, nullptr);
    EXPECT_EQ(file.GetSize(), 0x123456789ull);
    // A size override that is not 0 wins over the size in the find data.
    file.m_sizeOverride = 5;
    EXPECT_EQ(file.GetSize(), 5u);
}

TEST(FileObject, ExtensionAndIconFlagsFollowTheLastDot)
{
    struct Case {
        LPCWSTR name;
        LPCWSTR extension;
        BOOL shortcut;
        BYTE executable;
    };
    // The extension starts at the last dot, keeps the dot and the case of the name, and is null
    // without a dot: "a.b.lnk" gives ".lnk", ".profile" is all extension, "tail." gives just ".".
    // The flags ignore case but need the whole extension, so ".EXE" counts as executable while
    // ".lnk2" is no shortcut.
    const Case cases[] = {
        {L"a.b.lnk", L".lnk", TRUE, 0},     {L"a.lnk2", L".lnk2", FALSE, 0},  {L"SETUP.EXE", L".EXE", FALSE, 1},
        {L"run.Com", L".Com", FALSE, 1},    {L".profile", L".profile", FALSE, 0}, {L"README", nullptr, FALSE, 0},
        {L"page.URL", L".URL", TRUE, 0},    {L"x.cnf", L".cnf", TRUE, 0},    {L"tail.", L".", FALSE, 0},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAW found = MakeFound(c.name);
        CFileObject item(0, &found, nullptr, nullptr, nullptr);
        if (c.extension)
            EXPECT_STREQ(item.GetExtension(), c.extension) << c.name;
        else
            EXPECT_EQ(item.GetExtension(), nullptr) << c.name;
        EXPECT_EQ(item.m_shortcutOverlay, c.shortcut) << c.name;
        EXPECT_EQ(item.m_executable, c.executable) << c.name;
    }
}

TEST(FileObject, NamesFallBackToTheShortFormsAndTheParsingPath)
{
    WIN32_FIND_DATAW found = MakeFound(L"Long Name Document.txt");
    lstrcpyW(found.cAlternateFileName, L"LONGNA~1.TXT");
    CFileObject item(0, &found, nullptr, nullptr, nullptr);
    EXPECT_STREQ(item.GetShortName(), L"LONGNA~1.TXT");
    EXPECT_STREQ(item.GetDisplayName(), L"Long Name Document.txt");
    item.m_displayName = L"Long Name Document";
    EXPECT_STREQ(item.GetDisplayName(), L"Long Name Document");

    // cAlternateFileName is empty here, so the short name falls back to the long one.
    found = MakeFound(L"plain.txt");
    CFileObject plain(0, &found, nullptr, nullptr, nullptr);
    EXPECT_STREQ(plain.GetShortName(), L"plain.txt");

    // An entry without a name takes the last component of its parsing path.
    CFileObject shell(0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(shell.GetName(), nullptr);
    shell.m_parsingPath = new wchar_t[kParsingPathChars];
    lstrcpyW(shell.m_parsingPath, L"C:\\dir/sub\\\\leaf.doc");
    EXPECT_STREQ(shell.GetName(), L"leaf.doc");
}

// The items of a folder enumerated through the shell, by name.
class ShellFolderItems {
public:
    // Turns the path into an item id through the desktop folder, binds to that folder and makes
    // one entry for each id it enumerates. When the folder can't be bound or enumerated the map
    // just stays empty, so a test has to check Count or Find before it relies on an entry.
    explicit ShellFolderItems(const std::wstring& path)
    {
        ComRef<IShellFolder> desktop;
        SHGetDesktopFolder(desktop.Out());
        // ParseDisplayName takes a writable buffer, hence the copy of the const path.
        std::wstring name = path;
        desktop->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, m_folderId.Out(), nullptr);
        desktop->BindToObject(m_folderId.Get(), nullptr, IID_IShellFolder, m_folder.OutVoid());
        ComRef<IEnumIDList> items;
        if (!m_folder ||
            FAILED(m_folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                         items.Out())) ||
            !items)
            return;
        LPITEMIDLIST item = nullptr;
        ULONG fetched = 0;
        // One id is asked for at a time; S_FALSE at the end of the enumeration stops the loop. The
        // loop frees no id itself: each goes to the entry built from it.
        while (items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
            auto entry = std::make_unique<CFileObject>(m_entries.size(), nullptr, m_folder.Get(), m_folderId.Get(), item);
            entry->m_pParentFolder = nullptr;
            // std::move is only a cast here; the pointer changes hands inside the assignment,
            // after the key has been read from the entry.
            m_entries[entry->GetName()] = std::move(entry);
        }
    }
    // The name must match exactly, case included. The pointer stays owned by this object and is
    // null for a name that was not enumerated.
    CFileObject* Find(const std::wstring& name)
    {
        auto found = m_entries.find(name);
        return found == m_entries.end() ? nullptr : found->second.get();
    }
    IShellFolder* Folder() const { return m_folder.Get(); }
    size_t Count() const { return m_entries.size(); }

private:
    // The order matters: members are destroyed from the last to the first, so the entries go
    // before the folder and the id they were built from.
    TaskMem<ITEMIDLIST> m_folderId;
    ComRef<IShellFolder> m_folder;
    std::map<std::wstring, std::unique_ptr<CFileObject>> m_entries;
};

TEST(FileObject, ShellItemsOfTheFileSystemBecomeOrdinaryEntries)
{
    ComScope com;
    AppTestFolder folder(L"shellitems");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"report.lnk", 1234));
    folder.MakeFolders(L"inner");
    ShellFolderItems items(folder.Path());
    // The file and the folder make two; 0 would mean that the enumeration itself failed.
    ASSERT_EQ(items.Count(), 2u);

    CFileObject* file = items.Find(L"report.lnk");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->m_isShellItem);
    EXPECT_EQ(file->GetSize(), 1234u);
    EXPECT_STREQ(file->GetExtension(), L".lnk");
    EXPECT_TRUE(file->m_shortcutOverlay);
    wchar_t size[32];
    // Width 14 pads on the left: "1,234" has five characters and gets nine spaces.
    file->FormatSize(size, FALSE, 14);
    EXPECT_STREQ(size, L"         1,234");

    CFileObject* inner = items.Find(L"inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->IsFolder());
    // Compared for equality, so an additional attribute bit taken over from the shell would fail.
    EXPECT_EQ(inner->m_findData.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_STREQ(inner->m_parsingPath, (folder / L"inner").c_str());
    CString type;
    // The folder may come out either way; only as a shell item does it have a type text to
    // compare.
    if (inner->m_isShellItem) {
        EXPECT_STREQ(inner->GetTypeText(type), kFileFolderType);
    }
}

TEST(FileObject, ItemIdsJoinTheParentAndAreParsedForDiskEntries)
{
    ComScope com;
    AppTestFolder folder(L"itemids");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"note.txt"));
    ShellFolderItems items(folder.Path());
    CFileObject* note = items.Find(L"note.txt");
    ASSERT_NE(note, nullptr);

    // The id has to start at the desktop, the folder's id with the item's own behind it, because
    // SHGetPathFromIDListW can't resolve one that is relative to a folder.
    TaskMem<ITEMIDLIST> absolute(note->GetAbsoluteItemId());
    ASSERT_NE(absolute.Get(), nullptr);
    wchar_t path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDListW(absolute.Get(), path));
    EXPECT_STREQ(path, (folder / L"note.txt").c_str());

    // A disk entry has no id until asked; ".." never gets one.
    WIN32_FIND_DATAW found = MakeFound(L"note.txt");
    CFileObject disk(0, &found, nullptr, nullptr, nullptr);
    // The call leaves the parsed id in m_relativeId. It is relative to the folder passed in, so
    // the same folder has to be asked for the name below.
    ASSERT_NE(disk.GetItemId(nullptr, items.Folder()), nullptr);
    wchar_t name[MAX_PATH] = {};
    STRRET text{};
    ASSERT_EQ(items.Folder()->GetDisplayNameOf(disk.m_relativeId, SHGDN_FORPARSING, &text), S_OK);
    StrRetToBufW(&text, disk.m_relativeId, name, MAX_PATH);
    EXPECT_STREQ(name, (folder / L"note.txt").c_str());

    found = MakeFound(L"..", FILE_ATTRIBUTE_DIRECTORY);
    CFileObject parent(0, &found, nullptr, nullptr, nullptr);
    EXPECT_EQ(parent.GetItemId(nullptr, items.Folder()), nullptr);

    // With neither find data nor an id there is nothing to join, and the result is null.
    CFileObject empty(0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetAbsoluteItemId(), nullptr);
}

TEST(FileObject, DrivesOfTheComputerCarryTheirTypeAndSpace)
{
    ComScope com;
    ComRef<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(desktop.Out()), S_OK);
    TaskMem<ITEMIDLIST> drivesId;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, drivesId.Out()), S_OK);
    ComRef<IShellFolder> drives;
    ASSERT_EQ(desktop->BindToObject(drivesId.Get(), nullptr, IID_IShellFolder, drives.OutVoid()), S_OK);
    ComRef<IEnumIDList> items;
    ASSERT_TRUE(SUCCEEDED(drives->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.Out())));
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    bool sawC = false;
    while (items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        CFileObject drive(0, nullptr, drives.Get(), drivesId.Get(), item);
        // Only C: is checked, as the other drives differ between machines. Entries without a
        // parsing path are dropped before the comparison reads it.
        if (!drive.m_parsingPath || lstrcmpiW(drive.m_parsingPath, L"C:\\") != 0)
            continue;
        sawC = true;
        EXPECT_TRUE(drive.m_isShellItem);
        EXPECT_TRUE(drive.IsFolder());
        EXPECT_EQ(drive.m_driveType, static_cast<UINT>(DRIVE_FIXED));
        EXPECT_FALSE(drive.m_displayName.IsEmpty());
        CString type;
        drive.GetTypeText(type);
        // The figures depend on the machine, so only the layout is checked: eight characters, the
        // slash at index 8 and nine more make 18.
        EXPECT_EQ(type.GetLength(), 18) << type.GetString();
        EXPECT_EQ(type.Find(L'/'), 8);
        wchar_t text[32];
        // A drive has no time, file size or attributes of its own, so placeholders or an empty
        // text stand in the columns.
        drive.GetTimeText(text, 1);
        EXPECT_STREQ(text, L"--:--:--");
        drive.FormatSize(text, TRUE, 0);
        EXPECT_STREQ(text, L"***,***,**");
        drive.GetAttributeText(text, 32, 1);
        EXPECT_STREQ(text, L"");
    }
    // Without this the test would pass when the loop met no C: drive at all.
    EXPECT_TRUE(sawC);
}

}  // namespace
