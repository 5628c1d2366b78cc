// The compress dialog's name and kind rules, the option dialogs' control maps and ranges,
// and the self-extractor's stored choices, on the dialogs themselves where the rule lives
// in their controls.
#include "ArchiveDialogsResource.h"
#include "ArchiveOptionDialogs.h"
#include "ArchiveTargetDialogs.h"
#include "ControlReaders.h"
#include "DlgPackFile.h"
#include "ElevatedHelper.h"
#include "RunAsDropDown.h"
#include "FileOpsHost.h"
#include "Readiness.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Profile values in memory, so that a dialog's reads and writes can be seen.
class ArchiveDialogsHost : public IFileOpsHost {
public:
    // Installs itself as the host for its own lifetime and puts the former one back at the end. A
    // test declares it before its dialogs, so that they read and write these values from the start
    // and are gone before it is.
    ArchiveDialogsHost() : m_previous(SetFileOpsHost(this)) {}
    ~ArchiveDialogsHost() override { SetFileOpsHost(m_previous); }
    CString GetCopyMutexName() override { return L"ArchiveDialogsTest"; }
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int fallback) override
    {
        auto found = values.find(std::wstring(section) + L"\\" + entry);
        // A value not set by the test gives the caller's own fallback, so an empty map opens a
        // dialog with its defaults.
        return found == values.end() ? fallback : found->second;
    }
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) override
    {
        values[std::wstring(section) + L"\\" + entry] = value;
        return TRUE;
    }
    BOOL IsHighColor() override { return TRUE; }
    // Keyed by section, backslash and entry, as in "Self Extract\OS Type". Open to the tests,
    // which fill it before a dialog opens and read it after the dialog has closed.
    std::map<std::wstring, int> values;

private:
    IFileOpsHost* m_previous;
};

// Runs the dialog with the step done on it once it shows; the dialog's result.
template <class Dialog>
INT_PTR ArchiveDialogRun(Dialog& dialog, LPCWSTR caption, std::function<void(HWND)> step)
{
    // DoModal returns only once something ends the dialog, so the step has to close it. The steps
    // post the closing command, which lets them return before the dialog goes away, and send a
    // command that should leave the dialog open, so that the next line already sees its effect.
    return ktest::RunWhenShown(ktest::DialogOfThisThread(caption), std::move(step),
                               [&] { return dialog.DoModal(); });
}

int ArchiveSliderMax(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETRANGEMAX, 0, 0));
}

int ArchiveSliderPos(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

// The items in list order, joined with commas, so that one comparison checks both the set and the
// order. An empty list gives an empty string.
std::wstring ArchiveComboItems(HWND dialog, int id)
{
    std::wstring items;
    const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so each item has to fit in 127 characters and its
        // zero.
        wchar_t text[128] = {};
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items += (i ? L"," : L"") + std::wstring(text);
    }
    return items;
}

TEST(ArchiveDialogRules, ExtensionReplacedOnlyWhenItIsTheOldKinds)
{
    // The old extension is compared as a whole and without regard to case: ".tar.gz" goes in one
    // piece, and "Report.LZH" loses its ending although the old extension is given in small
    // letters. In the folder case the given text does match the end of the name, but it holds a
    // backslash and so is no extension.
    struct Case {
        LPCWSTR name, oldExtension, newExtension, expected;
    } cases[] = {
        {L"report.lzh", L".lzh", L".tar.gz", L"report.tar.gz"},
        {L"report.tar.gz", L".tar.gz", L".zip", L"report.zip"},
        {L"Report.LZH", L".lzh", L".zip", L"Report.zip"},
        {L"report.tar.bz2", L".tar.gz", L".zip", L"report.tar.bz2"},  // another tar kind's
        {L"report.txt", L".lzh", L".zip", L"report.txt"},            // typed by hand
        {L"report", L".lzh", L".zip", L"report"},
        {L"v1.2\\report", L".2\\report", L".zip", L"v1.2\\report"},  // a dot in a folder is none
        {L"a.b.lzh", L".lzh", L".cab", L"a.b.cab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(ReplacePackNameExtension(c.name, c.oldExtension, c.newExtension)), c.expected)
            << ktest::Narrow(c.name);
}

TEST(ArchiveDialogRules, KindExtensionsFollowTheSevenZipFormatAndTarCompression)
{
    // One options object serves the whole test; kind 5 looks at SevenZipArchiveType and kind 6 at
    // TarCompressionType.
    tagArchiveOptions options;
    EXPECT_EQ(std::wstring(GetPackKindExtension(0, options)), L".lzh");
    EXPECT_EQ(std::wstring(GetPackKindExtension(4, options)), L".bza");
    EXPECT_EQ(std::wstring(GetPackKindExtension(5, options)), L".7z");
    options.SevenZipArchiveType = 1;
    EXPECT_EQ(std::wstring(GetPackKindExtension(5, options)), L".zip");
    for (int type = 0; type < 5; ++type) {
        options.TarCompressionType = type;
        const LPCWSTR tar[] = {L".tar", L".tar.gz", L".tar.bz2", L".tar.xz", L".tar.lzma"};
        EXPECT_EQ(std::wstring(GetPackKindExtension(6, options)), tar[type]);
    }
    // A kind past the last one gives an empty extension, not a neighbour's.
    EXPECT_EQ(std::wstring(GetPackKindExtension(7, options)), L"");
}

TEST(ArchiveDialogRules, SelfExtractingCheckStates)
{
    // Two things can forbid the self-extractor: the kind, with kind 5 allowed only in its 7z
    // format, and one archive per object, which rules it out even for kinds 0 and 5 that otherwise
    // allow it.
    struct Case {
        int kind;
        BOOL perObject;
        int sevenZipType;
        BOOL allowed;
    } cases[] = {
        {0, FALSE, 0, TRUE},  {2, FALSE, 0, TRUE},  {3, FALSE, 0, TRUE},  {4, FALSE, 0, TRUE},
        {1, FALSE, 0, FALSE}, {6, FALSE, 0, FALSE}, {5, FALSE, 0, TRUE},  {5, FALSE, 1, FALSE},
        {0, TRUE, 0, FALSE},  {5, TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so that a format set by one row cannot reach the next.
        tagArchiveOptions options;
        options.SevenZipArchiveType = c.sevenZipType;
        EXPECT_EQ(PackKindMakesSelfExtractor(c.kind, c.perObject, options), c.allowed) << c.kind << " " << c.perObject;
    }
}

TEST(ArchiveDialogRules, ControlMapsAndRanges)
{
    // LHA method buttons: the third stores 5, the last 4; an unknown ArchType opens at the first.
    const int archTypes[] = {0, 1, 5, 2, 3, 4};
    for (int position = 0; position < 6; ++position) {
        // Both directions are checked from one table, so the two maps must be inverses: position 2
        // stores 5, and a stored 5 opens position 2.
        EXPECT_EQ(LhaArchTypeOfPosition(position), archTypes[position]);
        EXPECT_EQ(LhaPositionOfArchType(archTypes[position]), position);
    }
    EXPECT_EQ(LhaPositionOfArchType(9), 0);
    // ZIP methods by the zip library's version.
    EXPECT_EQ(ZipMethodsOfVersion(0), std::vector<int>({0}));
    EXPECT_EQ(ZipMethodsOfVersion(140), std::vector<int>({0, 2}));
    // 209 still has the short list and 215 the full one, so the change lies between them.
    EXPECT_EQ(ZipMethodsOfVersion(209), std::vector<int>({0, 2}));
    EXPECT_EQ(ZipMethodsOfVersion(215), std::vector<int>({0, 1, 2, 3, 4}));
    // 7-Zip levels; a stored level that is none of them opens at the first position.
    EXPECT_EQ(SevenZipLevelOfPosition(2), 3);
    // Positions and levels differ: position 2 is level 3 and level 7 is position 4. Level 4 has no
    // position and falls back to 0.
    EXPECT_EQ(SevenZipPositionOfLevel(7), 4);
    EXPECT_EQ(SevenZipPositionOfLevel(4), 0);
    // TAR ranges and starting positions.
    EXPECT_EQ(TarLevelRangeOf(1).maximum, 9);
    // The starting position depends on the compression type, so a level kept from one type would
    // not suit another; the slider test below sees the same numbers in the dialog.
    EXPECT_EQ(TarLevelRangeOf(1).start, 5);
    EXPECT_EQ(TarLevelRangeOf(2).start, 8);
    EXPECT_EQ(TarLevelRangeOf(3).maximum, 10);
    EXPECT_EQ(TarLevelRangeOf(4).start, 6);
}

TEST(ArchiveDialogRules, OsTypeRoundTripAndStoredValuesOfNoButton)
{
    // The index is the button's position, the value what the profile keeps. The third button
    // stores 4, so positions and stored values part from there on: 2 gives 4, 3 gives 2 and 4
    // gives 3.
    const int stored[] = {0, 1, 4, 2, 3};
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(SelfExtractPositionOfOsType(stored[position]), position);
        EXPECT_EQ(SelfExtractOsTypeOfPosition(position), stored[position]);
    }
    // The default, "Windows（32ビット）版(&I)", for values that name no button.
    for (int bad : {-1, 5, 77})
        EXPECT_EQ(SelfExtractPositionOfOsType(bad), 3) << bad;
}

TEST(ArchiveOptionDialogs, ZipMethodsByLibraryVersion)
{
    ArchiveDialogsHost host;
    tagArchiveOptions options;
    // Method 3 is not offered without the library, so the dialog has to fall back to an item that
    // exists.
    options.QelZipMethod = 3;
    int move = 0;
    // Without the library only Deflate, and OK stores it.
    CDlgAddZip none(options, move, 0);
    EXPECT_EQ(ArchiveDialogRun(none, L"ZIP ファイルの作成",
                               [](HWND dialog) {
                                   EXPECT_EQ(ArchiveComboItems(dialog, IDC_ARC_ZIP_METHOD), L"Deflate");
                                   EXPECT_FALSE(ktest::IsItemEnabled(dialog, IDC_ARC_ZIP_PASSWORD));
                                   PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                               }),
              IDOK);
    // The stored 3 is overwritten, so what is kept after OK is a method the dialog really offered.
    EXPECT_EQ(options.QelZipMethod, 0);

    // Version 215: all five, no encryption or multi-language, no level for LZMA and PPMd.
    options.QelZipMethod = 4;
    CDlgAddZip full(options, move, 215);
    EXPECT_EQ(ArchiveDialogRun(full, L"ZIP ファイルの作成",
                               [](HWND dialog) {
                                   SaveWindowPicture(dialog, L"archive-dialogs-zip-options");
                                   EXPECT_EQ(ArchiveComboItems(dialog, IDC_ARC_ZIP_METHOD),
                                             L"Deflate,Deflate64,BZip2,LZMA,PPMd");
                                   EXPECT_FALSE(ktest::IsItemEnabled(dialog, IDC_ARC_ZIP_CRYPTO));
                                   EXPECT_FALSE(ktest::IsItemEnabled(dialog, IDC_ARC_ZIP_UNICODE));
                                   // The dialog opened on method 4, PPMd, which has no level.
                                   // Choosing item 2, BZip2, must bring the slider back while the
                                   // dialog stays open.
                                   EXPECT_FALSE(ktest::IsItemEnabled(dialog, IDC_ARC_LEVEL_SLIDER));
                                   ktest::ChooseItem(dialog, IDC_ARC_ZIP_METHOD, 2);
                                   EXPECT_TRUE(ktest::IsItemEnabled(dialog, IDC_ARC_LEVEL_SLIDER));
                                   PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                               }),
              IDOK);
    // With all five methods listed, the item's position and the stored method are the same number.
    EXPECT_EQ(options.QelZipMethod, 2);
}

TEST(ArchiveOptionDialogs, TarSliderFollowsTheCompression)
{
    ArchiveDialogsHost host;
    tagArchiveOptions options;
    // Type 2 has its own start, 8, so the first checks show that the slider is set up from the
    // stored type when the dialog opens.
    options.TarCompressionType = 2;
    CDlgAddTar dialog(options);
    EXPECT_EQ(ArchiveDialogRun(dialog, L"tar ファイルの作成",
                               [](HWND tar) {
                                   SaveWindowPicture(tar, L"archive-dialogs-tar-options");
                                   EXPECT_EQ(ArchiveSliderMax(tar, IDC_ARC_TAR_LEVEL), 9);
                                   EXPECT_EQ(ArchiveSliderPos(tar, IDC_ARC_TAR_LEVEL), 8);
                                   ktest::ClickButton(tar, IDC_ARC_TAR_XZ);
                                   // Changing the compression replaces both the range and the
                                   // position: from 8 of 9 to 6 of 10.
                                   EXPECT_EQ(ArchiveSliderMax(tar, IDC_ARC_TAR_LEVEL), 10);
                                   EXPECT_EQ(ArchiveSliderPos(tar, IDC_ARC_TAR_LEVEL), 6);
                                   ktest::ClickButton(tar, IDC_ARC_TAR_NONE);
                                   // Without compression there is no level to choose. LZMA is
                                   // clicked next from this state, so the slider has to recover
                                   // from being disabled.
                                   EXPECT_FALSE(ktest::IsItemEnabled(tar, IDC_ARC_TAR_LEVEL));
                                   ktest::ClickButton(tar, IDC_ARC_TAR_LZMA);
                                   PostMessageW(tar, WM_COMMAND, IDOK, 0);
                               }),
              IDOK);
    EXPECT_EQ(options.TarCompressionType, 4);
    // The 6 is the start for type 4, not the 8 the dialog opened with.
    EXPECT_EQ(options.TarLevel, 6);
    // OK writes the level to the profile as well as to the options; the in-memory host makes that
    // visible.
    EXPECT_EQ(host.values[L"Archive Options\\TarCompressionLevel"], 6);
}

TEST(ArchiveOptionDialogs, SevenZipRefusesHeaderEncryptionWithoutPasswordAndRestartsMethods)
{
    ArchiveDialogsHost host;
    tagArchiveOptions options;
    options.SevenZipMethod = 2;
    CDlgAdd7zip dialog(options);
    // Collects the message boxes that come up while it lives, so it has to exist before the
    // refused OK below.
    CMessageBoxAnswers boxes;
    EXPECT_EQ(ArchiveDialogRun(dialog, L"7-ZIP ファイルの作成",
                               [&](HWND zip) {
                                   SaveWindowPicture(zip, L"archive-dialogs-7zip-options");
                                   // The password is masked.
                                   EXPECT_TRUE(GetWindowLongW(GetDlgItem(zip, IDC_ARC_PASSWORD), GWL_STYLE) &
                                               ES_PASSWORD);
                                   // Away to ZIP and back: the 7z list at its starting method.
                                   ktest::ChooseItem(zip, IDC_ARC_7Z_METHOD, 5);
                                   // The two formats have separate method lists, so item 5 chosen
                                   // under 7z is not carried over: ZIP starts at item 0, and going
                                   // back starts at item 2, not at 5.
                                   ktest::ClickButton(zip, IDC_ARC_7Z_FORMAT_ZIP);
                                   EXPECT_EQ(ArchiveComboItems(zip, IDC_ARC_7Z_METHOD),
                                             L"Deflate,Deflate64,BZip2,LZMA,PPMd,Copy");
                                   EXPECT_EQ(SendDlgItemMessageW(zip, IDC_ARC_7Z_METHOD, CB_GETCURSEL, 0, 0), 0);
                                   EXPECT_TRUE(ktest::IsItemEnabled(zip, IDC_ARC_7Z_CRYPTO));
                                   ktest::ClickButton(zip, IDC_ARC_7Z_FORMAT_7Z);
                                   EXPECT_EQ(SendDlgItemMessageW(zip, IDC_ARC_7Z_METHOD, CB_GETCURSEL, 0, 0), 2);
                                   // Header encryption without a password: told, kept open.
                                   ktest::CheckItem(zip, IDC_ARC_7Z_HEADER_ENCRYPT, true);
                                   // Sent, not posted: the refusal is over when the call returns,
                                   // and the check for the open dialog then means something.
                                   SendMessageW(zip, WM_COMMAND, IDOK, 0);
                                   EXPECT_TRUE(IsWindowVisible(zip));
                                   SetDlgItemTextW(zip, IDC_ARC_PASSWORD, L"secret");
                                   PostMessageW(zip, WM_COMMAND, IDOK, 0);
                               }),
              IDOK);
    // One box for two OKs: the second, with a password, passes without a message. The count is
    // asserted because the next lines read the first box.
    ASSERT_EQ(boxes.GetCount(), 1u);
    EXPECT_EQ(std::wstring(boxes.GetShown()[0].text), L"書庫のヘッダを暗号化する場合は、パスワードを入力してください。");
    // The type holds button and icon flags together; the mask leaves the icon alone.
    EXPECT_EQ(boxes.GetShown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(std::wstring(options.Password), L"secret");
    // The refused OK must not clear the tick; it is stored once the password is there.
    EXPECT_EQ(options.SevenZipHeaderEncrypt, 1);
    EXPECT_EQ(options.SevenZipMethod, 2);
}

TEST(ArchiveOptionDialogs, CabVolumeSizeMustBeANumber)
{
    ArchiveDialogsHost host;
    tagArchiveOptions options;
    CDlgAddCab dialog(options);
    CMessageBoxAnswers boxes;
    EXPECT_EQ(ArchiveDialogRun(dialog, L"Cabinet ファイルの作成",
                               [&](HWND cab) {
                                   SaveWindowPicture(cab, L"archive-dialogs-cab-options");
                                   // The level belongs to LZX and the volume size to the
                                   // multi-volume choice; each field opens up only after its
                                   // button is clicked.
                                   EXPECT_FALSE(ktest::IsItemEnabled(cab, IDC_ARC_CAB_LEVEL));
                                   ktest::ClickButton(cab, IDC_ARC_CAB_LZX);
                                   EXPECT_TRUE(ktest::IsItemEnabled(cab, IDC_ARC_CAB_LEVEL));
                                   ktest::ClickButton(cab, IDC_ARC_CAB_MULTI);
                                   EXPECT_TRUE(ktest::IsItemEnabled(cab, IDC_ARC_CAB_SIZE));
                                   // The digits in front must not be taken as 12: the whole text
                                   // has to be a number, or OK is refused and the dialog stays.
                                   SetDlgItemTextW(cab, IDC_ARC_CAB_SIZE, L"12a");
                                   SendMessageW(cab, WM_COMMAND, IDOK, 0);
                                   EXPECT_TRUE(IsWindowVisible(cab));
                                   SetDlgItemTextW(cab, IDC_ARC_CAB_SIZE, L"2048");
                                   PostMessageW(cab, WM_COMMAND, IDOK, 0);
                               }),
              IDOK);
    // The refusal of "12a" gives the one box; 2048 is accepted without any.
    EXPECT_EQ(boxes.GetCount(), 1u);
    EXPECT_EQ(options.CabCompType, 1);
    EXPECT_EQ(options.CabMutilVolume, 1);
    EXPECT_EQ(options.CabVolumeSize, 2048);
}

TEST(ArchivePackDialog, KindSwapsTheNameExtensionAndRulesTheSelfExtractingCheck)
{
    ArchiveDialogsHost host;
    ktest::TempFolder folder(L"圧縮先");
    tagArchiveOptions options;
    // Read once kind 6 is chosen below: type 1 turns the extension into .tar.gz.
    options.TarCompressionType = 1;
    CDlgPackFile dialog;
    dialog.m_pOptions = &options;
    // Opens the dialog as a move, which also shows in its caption; the 7-Zip options below are to
    // end it.
    dialog.m_nMoveMode = 1;
    dialog.m_strText = L"report";
    dialog.m_strSummary = L"report";
    dialog.m_strFolder = folder.Path().c_str();
    auto name = [](HWND pack) { return ktest::ItemText(pack, IDC_ARC_NAME_COMBO); };
    EXPECT_EQ(ArchiveDialogRun(dialog, L"ファイルの圧縮・移動",
                               [&](HWND pack) {
                                   // The name came in without an extension, so opening the dialog
                                   // has already added the one of kind 0.
                                   EXPECT_EQ(name(pack), L"report.lzh");
                                   EXPECT_TRUE(ktest::IsItemEnabled(pack, IDC_ARC_SELF_EXTRACTING));
                                   // Ticked now, so that the change to TAR has a tick to remove.
                                   ktest::CheckItem(pack, IDC_ARC_SELF_EXTRACTING, true);
                                   ktest::ChooseItem(pack, IDC_ARC_KIND_COMBO, 6);
                                   EXPECT_EQ(name(pack), L"report.tar.gz");
                                   // Off for TAR, and its tick gone.
                                   EXPECT_FALSE(ktest::IsItemEnabled(pack, IDC_ARC_SELF_EXTRACTING));
                                   EXPECT_FALSE(ktest::IsItemChecked(pack, IDC_ARC_SELF_EXTRACTING));
                                   ktest::ChooseItem(pack, IDC_ARC_KIND_COMBO, 1);
                                   // The whole ".tar.gz" is replaced; cutting at the last dot
                                   // would give "report.tar.zip".
                                   EXPECT_EQ(name(pack), L"report.zip");
                                   SetDlgItemTextW(pack, IDC_ARC_NAME_COMBO, L"notes.txt");
                                   ktest::ChooseItem(pack, IDC_ARC_KIND_COMBO, 2);
                                   // A name with a foreign extension is left alone when the kind
                                   // changes.
                                   EXPECT_EQ(name(pack), L"notes.txt");
                                   SetDlgItemTextW(pack, IDC_ARC_NAME_COMBO, L"report.cab");
                                   // Kind 2 was selected, so its .cab counts as the old extension
                                   // and gives way again. The name becomes report.lzh, from which
                                   // kind 5 later makes report.7z.
                                   ktest::ChooseItem(pack, IDC_ARC_KIND_COMBO, 0);
                                   ktest::ClickButton(pack, IDC_ARC_PER_OBJECT);
                                   // One archive per object leaves no single name to type and no
                                   // self-extractor; the second click on the button must undo the
                                   // lock.
                                   EXPECT_FALSE(ktest::IsItemEnabled(pack, IDC_ARC_NAME_COMBO));
                                   EXPECT_FALSE(ktest::IsItemEnabled(pack, IDC_ARC_SELF_EXTRACTING));
                                   ktest::ClickButton(pack, IDC_ARC_PER_OBJECT);
                                   EXPECT_TRUE(ktest::IsItemEnabled(pack, IDC_ARC_SELF_EXTRACTING));
                                   // 7-Zip: its OK ends the move, the caption stays.
                                   ktest::ChooseItem(pack, IDC_ARC_KIND_COMBO, 5);
                                   EXPECT_EQ(name(pack), L"report.7z");
                                   // A dialog opened from within a dialog's step: sending the
                                   // options command blocks until the 7-Zip dialog has closed, so
                                   // the inner step is made ready before the command is sent. When
                                   // this call returns, the pack dialog has already taken over the
                                   // changed options.
                                   ktest::RunWhenShown(
                                       ktest::DialogOfThisThread(L"7-ZIP ファイルの作成"),
                                       [](HWND zip) {
                                           ktest::ClickButton(zip, IDC_ARC_7Z_FORMAT_ZIP);
                                           PostMessageW(zip, WM_COMMAND, IDOK, 0);
                                       },
                                       [&] {
                                           SendMessageW(pack, WM_COMMAND, IDC_ARC_OPTIONS, 0);
                                           return 0;
                                       });
                                   // The kind is still 5; only the format behind it changed, and
                                   // the name and the self-extracting check follow it.
                                   EXPECT_EQ(name(pack), L"report.zip");
                                   EXPECT_EQ(dialog.m_nMoveMode, 0);
                                   EXPECT_FALSE(ktest::IsItemEnabled(pack, IDC_ARC_SELF_EXTRACTING));
                                   // The first Enter steps to the folder, the second accepts.
                                   SendMessageW(pack, WM_COMMAND, IDOK, 0);
                                   EXPECT_TRUE(IsWindowVisible(pack));
                                   // The focus is on the edit field inside the combo box, so its
                                   // parent is what is compared.
                                   EXPECT_EQ(GetParent(GetFocus()), GetDlgItem(pack, IDC_ARC_FOLDER_COMBO));
                                   PostMessageW(pack, WM_COMMAND, IDOK, 0);
                               }),
              IDOK);
    EXPECT_EQ(std::wstring(dialog.m_strText), L"report.zip");
    // The kind stays 5 although the name ends in .zip; the 7-Zip format tells the two apart, and
    // the kind is stored in the options as FormatType.
    EXPECT_EQ(dialog.m_nKind, 5);
    EXPECT_EQ(options.FormatType, 5);
    EXPECT_EQ(options.SevenZipArchiveType, 1);
}

TEST(ArchivePackDialog, OkWithNoFolderTakesTheCurrentOneAndStaysOpen)
{
    ArchiveDialogsHost host;
    // With this value set, OK does not stop at the folder field first, as it does in the test
    // above, and so reaches the check for a missing folder.
    host.values[L"Parameter\\SkipInputPath"] = 1;
    tagArchiveOptions options;
    CDlgPackFile dialog;
    dialog.m_pOptions = &options;
    dialog.m_strText = L"report";
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(ArchiveDialogRun(dialog, L"ファイルの圧縮",
                               [&](HWND pack) {
                                   SaveWindowPicture(pack, L"archive-dialogs-pack-in-process");
                                   // The first OK finds no folder, fills in the process's current
                                   // one and keeps the dialog open so that the user can see it.
                                   SendMessageW(pack, WM_COMMAND, IDOK, 0);
                                   EXPECT_TRUE(IsWindowVisible(pack));
                                   EXPECT_EQ(ktest::ItemText(pack, IDC_ARC_FOLDER_COMBO), current);
                                   // The filled-in folder is not accepted here; cancelling ends
                                   // the test without a second OK.
                                   PostMessageW(pack, WM_COMMAND, IDCANCEL, 0);
                               }),
              IDCANCEL);
}

TEST(ArchiveSelfExtractDialog, StoredChoicesOpenTheirButtonsAndOutOfRangeOnesTheDefaults)
{
    ktest::TempFolder folder(L"自己解凍先");
    // The first row holds valid choices, the second the DOS button, where the language can be
    // chosen, and the third has values out of range in all three fields, which must open the
    // defaults: 32-bit Windows, the small type and a locked language choice.
    struct Case {
        int osType, sfxType, language;
        int checkedSystem, checkedSize;
        bool languageEnabled;
    } cases[] = {
        {2, 1, 0, IDC_ARC_SFX_WIN32, IDC_ARC_SFX_LARGE, false},
        {0, 0, 1, IDC_ARC_SFX_DOS, IDC_ARC_SFX_SMALL, true},
        {9, 5, 7, IDC_ARC_SFX_WIN32, IDC_ARC_SFX_SMALL, false},
    };
    for (const Case& c : cases) {
        // A new host for each case, as the OK of the case before has written to its values.
        ArchiveDialogsHost host;
        host.values[L"Self Extract\\OS Type"] = c.osType;
        host.values[L"Self Extract\\SFX Type"] = c.sfxType;
        host.values[L"Self Extract\\Language"] = c.language;
        CDlgSelfExtract dialog;
        dialog.m_strArchive = (folder / L"書庫.lzh").c_str();
        dialog.m_strFolder = folder.Path().c_str();
        EXPECT_EQ(ArchiveDialogRun(dialog, L"自己解凍書庫の作成",
                                   [&](HWND sfx) {
                                       // One picture is enough, so only the first case takes it.
                                       if (c.osType == 2)
                                           SaveWindowPicture(sfx, L"archive-dialogs-self-extract-in-process");
                                       EXPECT_TRUE(ktest::IsItemChecked(sfx, c.checkedSystem)) << c.osType;
                                       EXPECT_TRUE(ktest::IsItemChecked(sfx, c.checkedSize)) << c.osType;
                                       // Which language is ticked is left open; a stored 7 must
                                       // still leave one of the two buttons ticked.
                                       EXPECT_TRUE(ktest::IsItemChecked(sfx, IDC_ARC_SFX_JAPANESE) ||
                                                   ktest::IsItemChecked(sfx, IDC_ARC_SFX_ENGLISH));
                                       EXPECT_EQ(ktest::IsItemEnabled(sfx, IDC_ARC_SFX_ENGLISH), c.languageEnabled);
                                       // Of the cases here only OS type 0, the DOS button, locks
                                       // this control; the out-of-range 9 counts as Windows and
                                       // leaves it usable.
                                       EXPECT_EQ(ktest::IsItemEnabled(sfx, IDC_ARC_SFX_DIALOG), c.osType != 0);
                                       // Every case ends on the same button, whatever was stored,
                                       // so the results after the loop's OK are the same for all
                                       // rows. The click must also free the language choice where
                                       // it was locked.
                                       ktest::ClickButton(sfx, IDC_ARC_SFX_SFX16M);
                                       EXPECT_TRUE(ktest::IsItemEnabled(sfx, IDC_ARC_SFX_ENGLISH));
                                       PostMessageW(sfx, WM_COMMAND, IDOK, 0);
                                   }),
                  IDOK);
        // The profile keeps the stored value and the dialog's member the button's position: the
        // third button is position 2 and stores 4.
        EXPECT_EQ(host.values[L"Self Extract\\OS Type"], 4);
        EXPECT_EQ(dialog.m_nOsType, 2);
    }
}

// Under User Account Control (the helper's test switch) OK is a split button whose menu's
// "管理者として実行(&A)" takes the elevated road.
struct ArchiveRunAsMenu : ::testing::Test {
    // Both switches are needed before a dialog opens: the first gives OK its split button, the
    // second replaces the popup menu with a function that at once answers with the administrator's
    // item, so that no menu waits for a click.
    void SetUp() override
    {
        ElevatedTestSeam::Enable(true);
        m_previous = SetRunAsMenuTracker([](HWND, HMENU, POINT) -> UINT { return kRunAsAdministratorId; });
    }
    // Undoes both in the opposite order, since other tests in the process would otherwise inherit
    // them.
    void TearDown() override
    {
        SetRunAsMenuTracker(m_previous);
        ElevatedTestSeam::Enable(false);
    }
    // The split button's drop-down, as the button sends it.
    static void DropDown(HWND dialog)
    {
        HWND ok = GetDlgItem(dialog, IDOK);
        // Without the split style no real button would send this notification, and the rest would
        // prove nothing.
        EXPECT_TRUE(GetWindowLongW(ok, GWL_STYLE) & BS_SPLITBUTTON);
        NMBCDROPDOWN note{};
        note.hdr.hwndFrom = ok;
        note.hdr.idFrom = IDOK;
        note.hdr.code = BCN_DROPDOWN;
        GetClientRect(ok, &note.rcButton);
        // Has to be sent, not posted: the notification points to a structure on this stack, which
        // must live until the dialog has handled it.
        SendMessageW(dialog, WM_NOTIFY, IDOK, reinterpret_cast<LPARAM>(&note));
    }
    RunAsMenuTracker m_previous = nullptr;
    // A member, so it is in place before SetUp and outlasts the dialog of each test body.
    ArchiveDialogsHost m_host;
    ktest::TempFolder m_folder{L"管理者"};
};

// Here the menu's choice is itself the dialog's result: DoModal returns the item's number in place
// of IDOK, and the caller tells the elevated run by that.
TEST_F(ArchiveRunAsMenu, ExtractDialogEndsWithTheAdministratorChoice)
{
    CExtractFolder dialog;
    dialog.m_strFolder = m_folder.Path().c_str();
    EXPECT_EQ(ArchiveDialogRun(dialog, L"圧縮ファイルの解凍", [](HWND extract) { DropDown(extract); }),
              static_cast<INT_PTR>(kRunAsAdministratorId));
}

// This dialog reports the choice differently: it ends with IDOK and sets m_bRunElevated. The
// menu's choice closes it at once, although the host holds no SkipInputPath and a plain OK would
// first step to the folder.
TEST_F(ArchiveRunAsMenu, PackDialogClosesAskingForTheElevatedRun)
{
    tagArchiveOptions options;
    CDlgPackFile dialog;
    dialog.m_pOptions = &options;
    dialog.m_strText = L"report";
    dialog.m_strFolder = m_folder.Path().c_str();
    EXPECT_EQ(ArchiveDialogRun(dialog, L"ファイルの圧縮", [](HWND pack) { DropDown(pack); }), IDOK);
    EXPECT_EQ(dialog.m_bRunElevated, 1);
    // The elevated way out still hands the finished name to the caller, with its extension added.
    EXPECT_EQ(std::wstring(dialog.m_strText), L"report.lzh");
}

}  // namespace
