/*
 * Drives the connect dialog by window messages while the drives, the network, the list files and
 * the answers to message boxes come from the tests. Run makes a new dialog for each call, so what
 * one opening leaves to the next goes through the profile, the temporary folder or the
 * FakeNetwork. Results are read in three places: the controls, the calls and last arguments the
 * network recorded, and the stored settings. The fixture clears the profile before and after each
 * test, so that none sees the settings of another.
 */
#include "DlgNetConnect.h"

#include "ControlReaders.h"
#include "DataFilePaths.h"
#include "FakeNetwork.h"
#include "NetworkResource.h"
#include "NetworkTestSupport.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>


namespace {

constexpr wchar_t kConnectCaption[] = L"ネットワークの接続と切断";
// Typed into the password box; the tests only ever compare it.
constexpr wchar_t kPassword[] = L"Pw-7f3Q!x";

// The drives the dialog sees: D a fixed disk, E a CD, F a removable disk, X mapped, the
// rest free letters.
class CTestNetConnect : public CDlgNetConnect {
protected:
    // Bit n stands for the letter n places after A: bits 2 to 5 are C to F and bit 23 is X.
    // DriveType has to agree with this mask.
    DWORD LogicalDrives() override { return (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 23); }
    UINT DriveType(LPCWSTR root) override
    {
        switch (root[0]) {
        case L'C':
        case L'D':
            return DRIVE_FIXED;
        case L'E':
            return DRIVE_CDROM;
        case L'F':
            return DRIVE_REMOVABLE;
        case L'X':
            return DRIVE_REMOTE;
        // Matches the letters whose bit is clear in LogicalDrives.
        default:
            return DRIVE_NO_ROOT_DIR;
        }
    }
};

// Serves as the provider of list file paths while it lives and puts the previous one back at its
// end. For the extension ".NET" it gives the folder followed by "\Kelto2kW.NET".
class ListFiles : public IDataFilePaths {
public:
    explicit ListFiles(const ktest::TempFolder& folder) : m_folder(folder.Path()), m_previous(SetDataFilePaths(this)) {}
    ~ListFiles() override { SetDataFilePaths(m_previous); }
    CString GetDataFilePath(LPCWSTR extension) override { return (m_folder + L"\\Kelto2kW" + extension).c_str(); }

private:
    // Declared before m_previous, so the path is ready when the constructor installs the object.
    std::wstring m_folder;
    IDataFilePaths* m_previous;
};

struct DriveEntry {
    std::wstring text;
    int image;
};

// Reads the extended combo box entry by entry, in the order shown. The text goes into the local
// buffer, so it is copied into the result before the next round.
std::vector<DriveEntry> DriveEntries(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_NET_DRIVE);
    std::vector<DriveEntry> entries;
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[320] = {};
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = 320;
        SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        entries.push_back({text, item.iImage});
    }
    return entries;
}

// Gives the zero-based position of the entry that begins with the letter, or -1 when the letter is
// not offered.
int EntryOf(HWND dialog, wchar_t letter)
{
    auto entries = DriveEntries(dialog);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text[0] == letter)
            return static_cast<int>(i);
    return -1;
}

// CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so these tests count on the choice being read
// when a button is pressed. A letter that is not offered gives -1, which clears the selection.
void Choose(HWND dialog, wchar_t letter)
{
    SendMessageW(GetDlgItem(dialog, IDC_NET_DRIVE), CB_SETCURSEL, static_cast<WPARAM>(EntryOf(dialog, letter)), 0);
}

// Whether any value under the key (and its subkeys) holds the text.
bool RegistryHolds(HKEY root, const std::wstring& key, const std::wstring& text)
{
    HKEY handle;
    // A key that does not exist holds nothing.
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    bool found = false;
    for (DWORD i = 0; !found; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256, type = 0;
        BYTE data[4096] = {};
        DWORD size = sizeof data - 2;
        if (RegEnumValueW(handle, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        // The bytes are read as UTF-16 whatever the type of the value; size is in bytes and is
        // halved to get characters.
        std::wstring value(reinterpret_cast<wchar_t*>(data), size / sizeof(wchar_t));
        found = value.find(text) != std::wstring::npos;
    }
    // Subkeys are entered when no value of this key matched. The open handle serves as root for
    // the nested call, so it is closed after the loop.
    for (DWORD i = 0; !found; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(handle, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        found = RegistryHolds(handle, name, text);
    }
    RegCloseKey(handle);
    return found;
}

class DlgNetConnect : public ::testing::Test {
protected:
    // X is mapped here to agree with CTestNetConnect, which reports it as a remote drive.
    void SetUp() override
    {
        ClearNetworkTestProfile();
        net.drives[L"X:"] = L"\\\\srv\\share";
    }
    void TearDown() override { ClearNetworkTestProfile(); }

    // Opens the dialog, runs the step on it and closes it with Close.
    void Run(std::function<void(HWND)> step)
    {
        CTestNetConnect dialog;
        ktest::WindowSpec spec;
        spec.caption = kConnectCaption;
        // DoModal blocks, so the step runs from inside the dialog's own loop. The Cancel
        // afterwards lets DoModal return, and IDCANCEL as the result shows that the step did not
        // close the dialog itself.
        INT_PTR result = ktest::RunWhenShown(
            spec,
            [&](HWND d) {
                step(d);
                ktest::PressButton(d, IDCANCEL);
            },
            [&] { return dialog.DoModal(); });
        EXPECT_EQ(result, IDCANCEL);
    }

    // The order matters: files takes its path from folder, and at the end it gives up its place as
    // provider before the folder goes.
    ktest::TempFolder folder{L"net-connect"};
    ListFiles files{folder};
    FakeNetwork net;
};

TEST_F(DlgNetConnect, OffersTheFreeAndMappedLettersFromDOnwards)
{
    std::vector<DriveEntry> entries;
    Run([&](HWND d) {
        entries = DriveEntries(d);
        SaveWindowPicture(d, L"net-connect");
    });
    // The letters from D onwards without the local drives D, E and F leave G to Z, which is 26 - 6
    // = 20 entries.
    ASSERT_EQ(entries.size(), 20u);  // G to Z
    EXPECT_EQ(entries.front().text, L"G:  ");
    EXPECT_EQ(entries.front().image, 0);
    // The entries follow the alphabet without gaps, so X stands 17 places after G.
    int x = 'X' - 'G';
    EXPECT_EQ(entries[x].text, L"X:  \\\\srv\\share");
    EXPECT_EQ(entries[x].image, 1);
    for (const DriveEntry& entry : entries)
        EXPECT_TRUE(entry.text[0] >= L'G' && entry.text[0] <= L'Z') << ktest::Narrow(entry.text);
}

TEST_F(DlgNetConnect, AMappedLetterIsReplacedOnlyAfterYes)
{
    net.quiet = {L"\\\\SRV\\NEW"};
    // No comes first because it must leave the mapping in place, which the round with Yes then
    // needs to be asked about.
    for (int answer : {IDNO, IDYES}) {
        // Drops the calls of the round before, so that the counts below belong to this answer
        // alone.
        net.calls.clear();
        CMessageBoxAnswers boxes({answer});
        Run([&](HWND d) {
            Choose(d, L'X');
            SetDlgItemTextW(d, IDC_NET_SHARE, L"\\\\srv\\new");
            ktest::PressButton(d, IDC_NET_CONNECT);
        });
        // Checks the first box and leaves room for others after it.
        ASSERT_GE(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.GetShown()[0].text, L"このドライブは既にネットワークに割り当てられています。\n現在の接続を解除してよろしいですか？");
        if (answer == IDNO) {
            EXPECT_EQ(net.CountCalls(L"cancel "), 0u);
            EXPECT_EQ(net.CountCalls(L"add "), 0u);
            EXPECT_EQ(net.drives[L"X:"], L"\\\\srv\\share");
        } else {
            EXPECT_EQ(net.CountCalls(L"cancel X: profile force"), 1u);
            EXPECT_EQ(net.CountCalls(L"add \\\\srv\\new"), 1u);
            EXPECT_EQ(net.drives[L"X:"], L"\\\\srv\\new");
        }
    }
}

// Two rounds send opposite values, so a field or flag that is stuck at one value fails in one of
// them.
TEST_F(DlgNetConnect, CredentialsAndFlagsReachTheConnectionAndThePasswordNothingElse)
{
    net.quiet = {L"\\\\SRV\\DOCS"};
    // The network compares the password with this and records the outcome in lastPasswordMatched.
    net.expectedPassword = kPassword;
    // A history to keep: the dialog rewrites it when it closes.
    ASSERT_TRUE(ktest::WriteBytes(folder / L"Kelto2kW.NET", "\xEF\xBB\xBF\\\\old\\share\r\n"));
    struct Case {
        const char* name;
        const wchar_t* user;
        bool password;
        bool reconnect;
    };
    for (const Case& c : {Case{"current credentials", L"", false, false}, Case{"user and password", L"me", true, true}}) {
        // Built without answers, as a connection that succeeds should raise no box.
        CMessageBoxAnswers boxes;
        Run([&](HWND d) {
            Choose(d, L'G');
            SetDlgItemTextW(d, IDC_NET_SHARE, L"\\\\srv\\docs");
            SetDlgItemTextW(d, IDC_NET_USER, c.user);
            SetDlgItemTextW(d, IDC_NET_PASSWORD, c.password ? kPassword : L"");
            ktest::CheckItem(d, IDC_NET_RECONNECT, c.reconnect);
            ktest::PressButton(d, IDC_NET_CONNECT);
        });
        EXPECT_EQ(boxes.GetCount(), 0u) << c.name;
        EXPECT_EQ(net.lastLocalName, L"G:") << c.name;
        // An empty field must arrive as a null pointer: for Windows a null user or password means
        // the current credentials, while an empty password means none.
        EXPECT_EQ(net.lastUserNull, !c.user[0]) << c.name;
        EXPECT_EQ(net.lastPasswordNull, !c.password) << c.name;
        EXPECT_EQ(net.lastPasswordMatched, c.password) << c.name;
        EXPECT_EQ(net.lastFlags, c.reconnect ? static_cast<DWORD>(CONNECT_UPDATE_PROFILE) : 0u) << c.name;
        EXPECT_EQ(AfxGetApp()->GetProfileInt(L"NetConnect", L"UpdateProfile", -1), c.reconnect ? 1 : 0) << c.name;
    }
    // Closing stored the share; the password is in no setting and no list file.
    EXPECT_EQ(ReadNetworkTestSetting(L"DefaultUnc"), L"\\\\srv\\docs");
    EXPECT_FALSE(RegistryHolds(HKEY_CURRENT_USER, std::wstring(L"Software\\") + kNetworkTestCompany, kPassword));
    std::string history = ktest::ReadBytes(folder / L"Kelto2kW.NET");
    // The file is UTF-8, so the password is looked for as narrow text; its first eight characters
    // are enough to find it.
    EXPECT_EQ(history.find("Pw-7f3Q"), std::string::npos);
    EXPECT_NE(history.find("\\\\srv\\docs"), std::string::npos);
    // The new share joins the entry that was there before and does not replace the list.
    EXPECT_NE(history.find("\\\\old\\share"), std::string::npos);
}

TEST_F(DlgNetConnect, FailuresAndFreeLettersAreReported)
{
    // One answer for each box in order: the failed connection, the disconnect of a free letter,
    // and the question about X, which is refused.
    CMessageBoxAnswers boxes({IDOK, IDOK, IDNO});
    Run([&](HWND d) {
        Choose(d, L'H');
        SetDlgItemTextW(d, IDC_NET_SHARE, L"\\\\nosuch\\share");
        ktest::PressButton(d, IDC_NET_CONNECT);
        // H is still chosen and still free, as the connection before it failed.
        ktest::PressButton(d, IDC_NET_DISCONNECT);
        Choose(d, L'X');
        ktest::PressButton(d, IDC_NET_DISCONNECT);
    });
    auto shown = boxes.GetShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, L"接続に失敗しました。\nパス名が正しくないか、パスワードが間違っています。");
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(shown[1].text, L"このドライブは接続されていません。");
    EXPECT_EQ(shown[2].text, L"X:  \\\\srv\\share\nの接続を解除してよろしいですか？");
    // No kept the mapping; nothing was stored after the failure.
    EXPECT_EQ(net.CountCalls(L"cancel "), 0u);
    // The default of -1 comes back when the value does not exist, which tells "not stored" from a
    // stored 0.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"NetConnect", L"UpdateProfile", -1), -1);

    // A second opening gives the other answer; X is still mapped because the first run refused.
    CMessageBoxAnswers yes({IDYES});
    Run([&](HWND d) {
        Choose(d, L'X');
        ktest::PressButton(d, IDC_NET_DISCONNECT);
    });
    EXPECT_EQ(net.CountCalls(L"cancel X: profile force"), 1u);
    EXPECT_EQ(net.drives.count(L"X:"), 0u);
}

TEST_F(DlgNetConnect, AWholeNetworkSearchAsksFirstAndStoresTheScopeOnlyWhenItFindsShares)
{
    // The empty key is the top of the network, and each container's name is the key of its own
    // children.
    net.tree[L""] = {FakeNetwork::Container(L"\\\\FS1", RESOURCEDISPLAYTYPE_SERVER)};
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Docs"), FakeNetwork::Share(L"\\\\FS1\\Pub")};
    std::vector<std::wstring> found;
    {
        CMessageBoxAnswers boxes({IDNO});
        Run([&](HWND d) {
            ktest::CheckItem(d, IDC_NET_GLOBAL, true);
            ktest::PressButton(d, IDC_NET_SEARCH);
        });
        ASSERT_EQ(boxes.GetCount(), 1u);
        EXPECT_EQ(boxes.GetShown()[0].text.Find(L"ネットワーク全体の リソースの検索を行います。"), 0);
        // After No not a single enumeration may have been opened.
        EXPECT_EQ(net.CountCalls(L"open "), 0u);
    }
    {
        CMessageBoxAnswers boxes({IDYES});
        Run([&](HWND d) {
            ktest::CheckItem(d, IDC_NET_GLOBAL, true);
            ktest::PressButton(d, IDC_NET_SEARCH);
            HWND share = GetDlgItem(d, IDC_NET_SHARE);
            // The results are read from the share combo while the dialog is still open, since its
            // controls are gone once DoModal returns.
            for (int i = 0; i < SendMessageW(share, CB_GETCOUNT, 0, 0); ++i) {
                wchar_t text[300] = {};
                SendMessageW(share, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                found.push_back(text);
            }
            SendMessageW(share, CB_SHOWDROPDOWN, FALSE, 0);
        });
        EXPECT_EQ(found, (std::vector<std::wstring>{L"\\\\FS1\\Docs", L"\\\\FS1\\Pub"}));
        EXPECT_EQ(AfxGetApp()->GetProfileInt(L"NetConnect", L"GlobalScan", -1), 1);
    }
    // Nothing found nearby: the scope is not stored.
    ClearNetworkTestProfile();
    // With no tree the search finds nothing, and the profile was cleared because the run before
    // had stored a 1. The global box is left alone here.
    net.tree.clear();
    Run([&](HWND d) { ktest::PressButton(d, IDC_NET_SEARCH); });
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"NetConnect", L"GlobalScan", -1), -1);
}

// No connection is made: closing the dialog has to be enough to store the text, and the second
// dialog object can know it from storage alone.
TEST_F(DlgNetConnect, TheShareTypedLastIsShownAtTheNextOpening)
{
    Run([&](HWND d) { SetDlgItemTextW(d, IDC_NET_SHARE, L"\\\\fs9\\media"); });
    std::wstring shown;
    Run([&](HWND d) { shown = ktest::ItemText(d, IDC_NET_SHARE); });
    EXPECT_EQ(shown, L"\\\\fs9\\media");
}

}  // namespace
