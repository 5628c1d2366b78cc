// The drives of the running program: the format and eject lists of the drive chooser
// (Ctrl+F, Ctrl+E), with removable and optical drives the test gives the Wine prefix for a
// while, and the tree's watch of an expanded drive.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "KeltoxTreeAccess.h"
#include "WindowPicture.h"

#include <dbt.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// Wine's mount manager: a drive letter on a Unix folder with the drive type asked for. Only
// Wine has this request; GUI test programs run one at a time, so no other test sees the drive.
struct WineUnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
constexpr DWORD kDefineUnixDrive = CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

bool DefineWineDrive(wchar_t letter, UINT type, const std::string& unixFolder)
{
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    std::vector<BYTE> request(sizeof(WineUnixDrive) + unixFolder.size() + 1);
    auto* drive = reinterpret_cast<WineUnixDrive*>(request.data());
    drive->size = static_cast<ULONG>(request.size());
    drive->type = type;
    drive->letter = static_cast<WCHAR>(towlower(letter));
    if (!unixFolder.empty()) {
        drive->mountPointOffset = sizeof(WineUnixDrive);
        std::copy(unixFolder.begin(), unixFolder.end(), request.begin() + sizeof(WineUnixDrive));
    } else {
        drive->size = sizeof(WineUnixDrive);
    }
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(manager, kDefineUnixDrive, request.data(), drive->size, nullptr, 0, &returned,
                                      nullptr);
    CloseHandle(manager);
    return done != FALSE;
}

std::string UnixPath(const std::wstring& windowsPath)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix ? toUnix(windowsPath.c_str()) : nullptr;
    std::string path = unix ? unix : "";
    if (unix)
        HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

// A drive of the given type on a folder of its own while the object lives.
class TestDrive {
public:
    TestDrive(wchar_t letter, UINT type, const std::wstring& name)
        : m_letter(letter), m_folder(name), m_defined(DefineWineDrive(letter, type, UnixPath(m_folder.Path())))
    {
    }
    ~TestDrive()
    {
        if (m_defined)
            DefineWineDrive(m_letter, DRIVE_NO_ROOT_DIR, std::string());
    }
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;
    bool Ready() const
    {
        return m_defined && (GetLogicalDrives() & (1u << (m_letter - L'A')));
    }

private:
    wchar_t m_letter;
    TempFolder m_folder;
    bool m_defined;
};

bool Names(const std::vector<std::wstring>& entries, wchar_t letter)
{
    const std::wstring mark = std::wstring(1, letter) + L":";
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::wstring& entry) { return entry.find(mark) != std::wstring::npos; });
}

struct KeltoxDrives : KeltoxListProcess {
    // The chooser the key opens, under its caption.
    HWND Chooser(WORD key, LPCWSTR caption)
    {
        if (!SendKeys(frame, {VK_CONTROL}, key))
            return nullptr;
        return Dialog(caption);
    }
    void Cancel(HWND dialog)
    {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the chooser closed"));
    }
};

TEST_F(KeltoxDrives, CtrlFOffersOnlyRemovableDrivesAndSaysWhenThereIsNone)
{
    TempFolder root(L"フォーマット");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // The prefix's own drives are fixed: nothing to format, and the dialog says so.
    HWND chooser = Chooser('F', L"フォーマット");
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(DriveChooserEntries(chooser).empty());
    EXPECT_EQ(ktest::WindowText(GetDlgItem(chooser, -1)), L"選択できるドライブがありません。");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(chooser, IDOK)));
    SaveWindowPicture(chooser, L"format-no-drive");
    // A typed fixed drive is not taken either.
    HWND edit = GetWindow(GetDlgItem(chooser, 1003), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    PostMessageW(edit, WM_CHAR, L'c', 1);
    ASSERT_TRUE(program->WaitUntilReady(chooser));
    EXPECT_TRUE(IsWindow(chooser)) << "a typed C: went to the format dialog";
    ASSERT_NO_FATAL_FAILURE(Cancel(chooser));

    // A removable drive with a medium is listed and preselected; an optical one is not.
    TestDrive removable(L'S', DRIVE_REMOVABLE, L"removable-medium");
    TestDrive optical(L'R', DRIVE_CDROM, L"optical-medium");
    ASSERT_TRUE(removable.Ready());
    ASSERT_TRUE(optical.Ready());
    chooser = Chooser('F', L"フォーマット");
    ASSERT_NE(chooser, nullptr);
    const std::vector<std::wstring> entries = DriveChooserEntries(chooser);
    ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries.size());
    EXPECT_TRUE(Names(entries, L'S'));
    EXPECT_NE(ControlText(GetWindow(GetDlgItem(chooser, 1003), GW_CHILD)).find(L"S:"), std::wstring::npos);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(chooser, IDOK)));
    SaveWindowPicture(chooser, L"format-removable");
    ASSERT_NO_FATAL_FAILURE(Cancel(chooser));
}

TEST_F(KeltoxDrives, CtrlEListsTheRemovableAndOpticalDrivesButTheCurrentOne)
{
    TestDrive optical(L'R', DRIVE_CDROM, L"eject-optical");
    TestDrive removable(L'S', DRIVE_REMOVABLE, L"eject-removable");
    ASSERT_TRUE(optical.Ready());
    ASSERT_TRUE(removable.Ready());
    TempFolder root(L"取り出し");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    HWND chooser = Chooser('E', L"メディアの取り出し");
    ASSERT_NE(chooser, nullptr);
    const std::vector<std::wstring> entries = DriveChooserEntries(chooser);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(Names(entries, L'R'));
    EXPECT_TRUE(Names(entries, L'S'));
    EXPECT_FALSE(Names(entries, L'C')) << "the current drive and fixed drives are not offered";
    EXPECT_FALSE(Names(entries, L'Z'));
    // The first of them from D: on is preselected.
    EXPECT_NE(ControlText(GetWindow(GetDlgItem(chooser, 1003), GW_CHILD)).find(L"R:"), std::wstring::npos);
    SaveWindowPicture(chooser, L"eject-drives");
    ASSERT_NO_FATAL_FAILURE(Cancel(chooser));
}

// The program on a folder of drive C: with the tree shown.
struct KeltoxDriveWatch : KeltoxDrives {
    void StartWithTree(const std::wstring& folder)
    {
        WriteNumber(L"TreeView", L"Visible", 1);
        ASSERT_NO_FATAL_FAILURE(Start(folder));
        HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        tree = TreeOf{program->Handle(), GetDlgItem(splitter, AFX_IDW_PANE_FIRST)};
        ASSERT_TRUE(IsWindowVisible(tree.tree));
        ASSERT_TRUE(ktest::WaitFor([&] { return tree.Text(tree.Selected()) == LastName(folder); },
                                   "the tree's selection of the folder"));
    }
    // The drive's item: the ancestor of the selection whose parent holds the drives.
    HTREEITEM DriveItemOfSelection() const
    {
        HTREEITEM item = tree.Selected();
        HTREEITEM drive = nullptr;
        for (HTREEITEM at = item; at; at = tree.Next(at, TVGN_PARENT))
            if (tree.Text(at).find(L"C:") != std::wstring::npos)
                drive = at;
        return drive;
    }
    bool Expanded(HTREEITEM item) const
    {
        return (SendMessageW(tree.tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    // A user's arrow key on the tree (the control tells its parent only of such changes).
    void TreeKey(WORD key)
    {
        PostMessageW(tree.tree, WM_KEYDOWN, key, 1);
        PostMessageW(tree.tree, WM_KEYUP, key, 0xC0000001);
    }
    // Lets at least one period of the drive watch pass with the program back in its loop
    // twice, so that a timer that was due has been handled.
    void LetAPollPass()
    {
        Sleep(3300);
        ASSERT_TRUE(program->WaitUntilReady(frame));
        ASSERT_TRUE(program->WaitUntilReady(frame));
    }

    TreeOf tree{};
};

TEST_F(KeltoxDriveWatch, ADriveExpandedAfterThePollingStoppedIsWatchedAgain)
{
    TempFolder root(L"ドライブの監視");
    ASSERT_EQ(towupper(root.Path()[0]), L'C');
    ASSERT_NO_FATAL_FAILURE(StartWithTree(root.Path()));
    HTREEITEM drive = DriveItemOfSelection();
    ASSERT_NE(drive, nullptr) << "the C: item";
    ASSERT_TRUE(Expanded(drive));

    // The drive is closed as the user closes it, with nothing else open: the next poll finds
    // no drive to watch and stops.
    SendMessageW(frame, WM_COMMAND, ID_NEXT_PANE_KEY, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return FocusOf(frame) == tree.tree; }, "the tree's focus"));
    tree.Select(drive);
    ASSERT_TRUE(program->WaitUntilReady(frame));
    TreeKey(VK_LEFT);
    ASSERT_TRUE(ktest::WaitFor([&] { return !Expanded(drive); }, "the drive closed"));
    ASSERT_NO_FATAL_FAILURE(LetAPollPass());

    // Opened again: the first poll arms the drive's notification, a folder made afterwards
    // shows up at the next one.
    TreeKey(VK_RIGHT);
    ASSERT_TRUE(ktest::WaitFor([&] { return Expanded(drive); }, "the drive opened"));
    ASSERT_NO_FATAL_FAILURE(LetAPollPass());
    const std::wstring name = L"kelto-watch-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring made = L"C:\\" + name;
    ASSERT_TRUE(CreateDirectoryW(made.c_str(), nullptr));
    EXPECT_TRUE(ktest::WaitFor([&] { return tree.Child(drive, name) != nullptr; }, "the new folder in the tree"));
    RemoveDirectoryW(made.c_str());
}

// A folder made on the drive reads the drive's own level again and leaves the levels below
// as they are: a level opened once and closed again keeps what it was filled with.
TEST_F(KeltoxDriveWatch, AChangeReadsOnlyTheLevelWhoseFolderChanged)
{
    // On the drive's first level: under Wine the watch of a whole drive reports no changes
    // deeper down in folders that were there before it started.
    struct Folder {
        std::wstring path;
        ~Folder() { ktest::RemoveTree(path); }
    };
    const std::wstring id = std::to_wstring(GetCurrentProcessId());
    const Folder opened{L"C:\\kelto-opened-" + id}, shown{L"C:\\kelto-shown-" + id}, made{L"C:\\kelto-made-" + id};
    ASSERT_TRUE(ktest::MakeFolders(opened.path + L"\\中"));
    ASSERT_TRUE(ktest::MakeFolders(shown.path + L"\\前から"));
    ASSERT_NO_FATAL_FAILURE(StartWithTree(shown.path));
    const HTREEITEM drive = DriveItemOfSelection();
    ASSERT_NE(drive, nullptr);
    const HTREEITEM selected = tree.Selected();
    HTREEITEM item = tree.Child(drive, LastName(opened.path));
    ASSERT_NE(item, nullptr);
    SendMessageW(tree.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    ASSERT_TRUE(ktest::WaitFor([&] { return tree.Child(item, L"中") != nullptr; }, "the opened level filled"));
    SendMessageW(tree.tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
    ASSERT_FALSE(Expanded(item));
    ASSERT_NO_FATAL_FAILURE(LetAPollPass());

    ASSERT_TRUE(CreateDirectoryW(made.path.c_str(), nullptr));
    ASSERT_TRUE(ktest::WaitFor([&] { return tree.Child(drive, LastName(made.path)) != nullptr; },
                               "the new folder in the tree"));
    EXPECT_EQ(tree.Selected(), selected);
    item = tree.Child(drive, LastName(opened.path));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree.Text(tree.Next(item, TVGN_CHILD)), L"中") << "the closed level was not read again";
}

// The registrations of the program's windows for their devices' removal requests, from the
// log KELTO_REMOVAL_LOG names: window, handle and registration, as numbers.
struct Registered {
    HWND window;
    ULONG_PTR folder, notice;
};
std::vector<Registered> RegistrationsOf(const std::wstring& log)
{
    std::vector<Registered> found;
    std::istringstream lines(ktest::ReadBytes(log));
    unsigned long long window = 0, folder = 0, notice = 0;
    while (lines >> std::hex >> window >> folder >> notice)
        found.push_back({reinterpret_cast<HWND>(static_cast<ULONG_PTR>(window)), static_cast<ULONG_PTR>(folder),
                         static_cast<ULONG_PTR>(notice)});
    return found;
}

// "Safely remove": the system asks every window that registered a handle on the device before
// it goes (DBT_DEVICEQUERYREMOVE), here delivered as it would be. The list lets go of the
// folder and shows the drives, saying why; the tree closes the drive and stops watching it.
TEST_F(KeltoxDriveWatch, ARemovalRequestTakesTheListToTheDrivesAndClosesTheDriveInTheTree)
{
    TempFolder root(L"取り外し");
    const std::wstring log = root / L"removal.log";
    SetEnvironmentVariableW(L"KELTO_REMOVAL_LOG", log.c_str());
    StartWithTree(root.MakeFolders(L"見る"));
    SetEnvironmentVariableW(L"KELTO_REMOVAL_LOG", nullptr);
    ASSERT_FALSE(HasFailure());
    const HTREEITEM drive = DriveItemOfSelection();
    ASSERT_NE(drive, nullptr);
    Registered listed{}, treed{};
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            for (const Registered& r : RegistrationsOf(log)) {
                if (r.window == list)
                    listed = r;
                if (r.window == tree.tree)
                    treed = r;
            }
            return listed.window && treed.window;
        },
        "the list's and the tree's registrations"));

    // Wine carries the record of a WM_DEVICECHANGE over to the receiving process itself.
    auto deliver = [&](const Registered& to) {
        DEV_BROADCAST_HANDLE request{};
        request.dbch_size = sizeof request;
        request.dbch_devicetype = DBT_DEVTYP_HANDLE;
        request.dbch_handle = reinterpret_cast<HANDLE>(to.folder);
        request.dbch_hdevnotify = reinterpret_cast<HDEVNOTIFY>(to.notice);
        return SendMessageW(to.window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(&request));
    };
    EXPECT_EQ(deliver(listed), TRUE) << "the device may go";
    SHFILEINFOW computer{};
    LPITEMIDLIST drives = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &drives)));
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(drives), 0, &computer, sizeof computer, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    CoTaskMemFree(drives);
    EXPECT_EQ(WaitForTitle(frame, std::wstring(computer.szDisplayName) + L" - Kelto2008"),
              std::wstring(computer.szDisplayName) + L" - Kelto2008");
    HWND status = FindWindowExW(frame, nullptr, L"msctls_statusbar32", nullptr);
    ASSERT_NE(status, nullptr);
    RemoteBuffer text(program->Handle(), 512 * sizeof(wchar_t));
    SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.At()));
    wchar_t shown[512] = {};
    text.Read(shown, sizeof shown - sizeof(wchar_t));
    EXPECT_NE(std::wstring(shown).find(L"取り外し"), std::wstring::npos) << ktest::Narrow(shown);
    SaveWindowPicture(frame, L"removal-request-drives");

    EXPECT_EQ(deliver(treed), TRUE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !Expanded(drive); }, "the drive closed in the tree"));
}

}  // namespace
