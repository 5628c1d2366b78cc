/*
 * Runs the file tool dialogs as real modal windows, works their controls from a step called once
 * the window shows, and checks the members they leave behind. RunFileToolsDialog is the common
 * route for this. Where a dialog would ask about drives or move files, a subclass overrides its
 * virtual calls: AnsweredVolumeDialog gives prepared answers, while AnsweredSortWrite really moves
 * files inside a test folder but notes the targets and can make a move fail. The replace histories
 * are checked through the registry, under a key that belongs to the tests.
 */
#include "ControlReaders.h"
#include "DlgFileSort.h"
#include "DlgMultiRename.h"
#include "DlgSetVolueLabel.h"
#include "DlgSortWrite.h"
#include "FileToolsResource.h"
#include "MessagePump.h"
#include "PercentLabel.h"
#include "Readiness.h"
#include "ReplaceFileName.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Has to agree with the names given to the application object below: MFC joins the registry key
// and the application name under Software. If one of them changes alone, the tests read and write
// a different key from the dialog's.
constexpr wchar_t kFileToolsTestKey[] = L"Software\\KeltoTests\\FileToolsTests";

// The settings of the replace histories go to a key of the tests' own.
class CFileToolsTestApp : public CWinApp {
public:
    CFileToolsTestApp() : CWinApp(L"FileToolsTests") { SetRegistryKey(L"KeltoTests"); }
};
// MFC expects its one application object to exist before the program's start code runs, hence a
// global.
CFileToolsTestApp theFileToolsTestApp;

// The dialog drawn whole, children included, before its picture is taken.
void FileToolsPicture(HWND window, const wchar_t* name)
{
    // Pumping before and after the redraw lets waiting messages finish. GdiFlush then completes
    // batched drawing, so the picture does not miss the last strokes.
    ktest::Pump();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ktest::Pump();
    GdiFlush();
    SaveWindowPicture(window, name);
}

// Runs the dialog with the step run once it shows.
template <class Dialog>
INT_PTR RunFileToolsDialog(Dialog& dialog, LPCWSTR caption, std::function<void(HWND)> step)
{
    // DoModal does not return while the dialog is open, so the step is handed over beforehand and
    // has to close the dialog itself. The window is found by its caption, which must therefore
    // match the dialog's title. The value returned is the one from DoModal.
    const ktest::WindowSpec spec = ktest::DialogOfThisThread(caption);
    return ktest::RunWhenShown(spec, std::move(step), [&] { return dialog.DoModal(); });
}

TEST(FileToolsDialogs, TheSortDialogTakesTheKeyThenTheDirection)
{
    CDlgFileSort dialog;
    std::vector<int> keys = {IDC_FT_SORT_NAME, IDC_FT_SORT_EXTENSION, IDC_FT_SORT_DATE, IDC_FT_SORT_SIZE,
                             IDC_FT_SORT_NONE};
    // The dialog has two stages that exclude each other: either the key buttons are enabled or the
    // two directions are.
    auto enabled = [&](HWND window, bool keysOn) {
        for (int id : keys)
            EXPECT_EQ(ktest::IsItemEnabled(window, id), keysOn) << id;
        EXPECT_EQ(ktest::IsItemEnabled(window, IDC_FT_SORT_ASCENDING), !keysOn);
        EXPECT_EQ(ktest::IsItemEnabled(window, IDC_FT_SORT_DESCENDING), !keysOn);
    };
    EXPECT_EQ(RunFileToolsDialog(dialog, L"オブジェクトのソート",
                                 [&](HWND window) {
                                     enabled(window, true);
                                     EXPECT_EQ(GetFocus(), GetDlgItem(window, IDC_FT_SORT_NAME));
                                     FileToolsPicture(window, L"tools-file-sort");
                                     // Choosing a key does not close the dialog. It swaps the
                                     // enabled group and moves the focus to the first direction,
                                     // and the click on a direction then ends it with IDOK.
                                     ktest::ClickButton(window, IDC_FT_SORT_DATE);
                                     enabled(window, false);
                                     EXPECT_EQ(GetFocus(), GetDlgItem(window, IDC_FT_SORT_ASCENDING));
                                     ktest::ClickButton(window, IDC_FT_SORT_DESCENDING);
                                 }),
              IDOK);
    // The numbers follow the order of the buttons from zero: the date is the third key, and
    // descending is the second direction.
    EXPECT_EQ(dialog.m_nKey, 2);
    EXPECT_EQ(dialog.m_nDirection, 1);

    // No sort ends at once and leaves the direction as given.
    CDlgFileSort none;
    // Set to a value other than zero, so that a dialog resetting the direction would be noticed.
    none.m_nDirection = 1;
    EXPECT_EQ(RunFileToolsDialog(none, L"オブジェクトのソート",
                                 [&](HWND window) { ktest::ClickButton(window, IDC_FT_SORT_NONE); }),
              IDOK);
    EXPECT_EQ(none.m_nKey, 4);
    EXPECT_EQ(none.m_nDirection, 1);
}

TEST(FileToolsDialogs, TheModelNameIsSplitAtItsLastDot)
{
    // A dot at the very start leaves no name before it, so ".profile" fills neither field. In
    // "a.b\c" the last dot stands before the backslash and belongs to a folder, so the text has no
    // extension and is taken whole as the name.
    struct Case {
        LPCWSTR model;
        BOOL extension, filled;
        LPCWSTR name, ext;
    } cases[] = {
        {L"photo.2024.jpg", TRUE, TRUE, L"photo.2024", L"jpg"},
        {L"README", FALSE, TRUE, L"README", L""},
        {L".profile", FALSE, FALSE, L"", L""},
        {L"a.b\\c", FALSE, TRUE, L"a.b\\c", L""},
    };
    for (const Case& c : cases) {
        CString name, ext;
        BOOL filled = FALSE;
        EXPECT_EQ(CDlgMultiRename::SplitModelName(c.model, name, ext, filled), c.extension) << ktest::Narrow(c.model);
        EXPECT_EQ(filled, c.filled);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(FileToolsDialogs, TheBatchRenameBoxesEnableTheirFieldsAndOkChecksThem)
{
    // Gathers the message boxes raised while the dialog is open, to be compared after it has
    // closed.
    CMessageBoxAnswers answers;
    CDlgMultiRename dialog;
    dialog.m_strExtensionText = L"txt";
    // Together with the empty name text, zero digits leave nothing to build a new name from, which
    // OK has to refuse.
    dialog.m_nNameDigits = 0;
    EXPECT_EQ(RunFileToolsDialog(dialog, L"名前の一括変換",
                                 [&](HWND window) {
                                     const int nameFields[] = {IDC_FT_MR_REUSE_NAME, IDC_FT_MR_NAME_TEXT,
                                                               IDC_FT_MR_NAME_DIGITS, IDC_FT_MR_NAME_START};
                                     const int extFields[] = {IDC_FT_MR_EXT_TEXT, IDC_FT_MR_EXT_DIGITS,
                                                              IDC_FT_MR_EXT_START};
                                     // At the start the name is to be changed and the extension is
                                     // not, so one group is enabled and the other greyed.
                                     for (int id : nameFields)
                                         EXPECT_TRUE(ktest::IsItemEnabled(window, id)) << id;
                                     for (int id : extFields)
                                         EXPECT_FALSE(ktest::IsItemEnabled(window, id)) << id;
                                     FileToolsPicture(window, L"tools-multi-rename");
                                     // No text and no digits for the name.
                                     ktest::PressButton(window, IDOK);
                                     EXPECT_TRUE(IsWindowVisible(window));
                                     // Reusing the name greys only its text; the check stays.
                                     ktest::CheckItem(window, IDC_FT_MR_REUSE_NAME, true);
                                     EXPECT_FALSE(ktest::IsItemEnabled(window, IDC_FT_MR_NAME_TEXT));
                                     EXPECT_TRUE(ktest::IsItemEnabled(window, IDC_FT_MR_NAME_DIGITS));
                                     // Reusing the name does not make up for the missing digits,
                                     // so this press is refused as well.
                                     ktest::PressButton(window, IDOK);
                                     // Without the name's change only the extension counts.
                                     ktest::CheckItem(window, IDC_FT_MR_CHANGE_NAME, false);
                                     for (int id : nameFields)
                                         EXPECT_FALSE(ktest::IsItemEnabled(window, id)) << id;
                                     ktest::CheckItem(window, IDC_FT_MR_CHANGE_EXT, true);
                                     for (int id : extFields)
                                         EXPECT_TRUE(ktest::IsItemEnabled(window, id)) << id;
                                     // Removes the preset "txt". The extension now has neither
                                     // text nor digits, and the next press gives the third
                                     // message.
                                     SetDlgItemTextW(window, IDC_FT_MR_EXT_TEXT, L"");
                                     ktest::PressButton(window, IDOK);
                                     // Digits without a text are enough for an extension, so the
                                     // press that follows closes the dialog.
                                     SetDlgItemTextW(window, IDC_FT_MR_EXT_DIGITS, L"3");
                                     ktest::PressButton(window, IDOK);
                                 }),
              IDOK);
    const auto shown = answers.GetShown();
    // OK was pressed four times: three presses were refused with a message each, and the fourth
    // ended the dialog without one.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_STREQ(shown[0].text, L"ファイル名が不正です。");
    EXPECT_STREQ(shown[1].text, L"ファイル名が不正です。");
    EXPECT_STREQ(shown[2].text, L"拡張子名が不正です。");
    EXPECT_EQ(shown[2].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(dialog.m_bChangeName);
    EXPECT_TRUE(dialog.m_bChangeExtension);
    EXPECT_EQ(dialog.m_nExtensionDigits, 3);
}

std::wstring ReadSearchHistory(LPCWSTR name)
{
    wchar_t text[512] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kFileToolsTestKey) + L"\\Search").c_str(), name, RRF_RT_REG_SZ,
                     nullptr, text, &size) != ERROR_SUCCESS)
        return L"<none>";
    return text;
}

void WriteSearchHistory(LPCWSTR name, LPCWSTR text)
{
    // The byte count includes the terminating null, as the registry expects for a string.
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kFileToolsTestKey) + L"\\Search").c_str(), name, REG_SZ, text,
                    static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

TEST(FileToolsDialogs, TheReplaceDialogKeepsSixteenEntriesOfEachHistory)
{
    // Values left by an earlier run would change the order and the counts checked below.
    RegDeleteTreeW(HKEY_CURRENT_USER, kFileToolsTestKey);
    // One more than the dialog keeps, so that the limit of sixteen shows in the lists.
    for (int n = 1; n <= 17; ++n) {
        const std::wstring number = std::to_wstring(n);
        WriteSearchHistory((L"Find" + number).c_str(), (L"f" + number).c_str());
        WriteSearchHistory((L"Replace" + number).c_str(), (L"r" + number).c_str());
    }
    CReplaceFileName dialog;
    // Differs from the stored "f3" in case alone, to show that the history treats both as the same
    // text.
    dialog.m_strFindText = L"F3";
    EXPECT_EQ(RunFileToolsDialog(dialog, L"ファイル名の置換",
                                 [&](HWND window) {
                                     HWND find = GetDlgItem(window, IDC_FT_RP_FIND);
                                     HWND replace = GetDlgItem(window, IDC_FT_RP_REPLACE);
                                     EXPECT_EQ(SendMessageW(find, CB_GETCOUNT, 0, 0), 16);
                                     EXPECT_EQ(SendMessageW(replace, CB_GETCOUNT, 0, 0), 16);
                                     EXPECT_EQ(ktest::WindowText(find), L"F3");
                                     EXPECT_EQ(ktest::WindowText(replace), L"r1") << "the last replacement offered";
                                     EXPECT_TRUE(SendMessageW(find, CB_GETEXTENDEDUI, 0, 0));
                                     FileToolsPicture(window, L"tools-replace-names");
                                     // No find text: the dialog stays without a word.
                                     SetWindowTextW(find, L"");
                                     ktest::PressButton(window, IDOK);
                                     EXPECT_TRUE(IsWindowVisible(window));
                                     SetWindowTextW(find, L"F3");
                                     // Unlike an empty find text, an empty replacement is
                                     // accepted, and the dialog closes.
                                     SetWindowTextW(replace, L"");
                                     ktest::PressButton(window, IDOK);
                                 }),
              IDOK);
    EXPECT_STREQ(dialog.m_strReplaceText, L"");
    // The find text first, the old "f3" dropped as the same text, the rest in order.
    EXPECT_EQ(ReadSearchHistory(L"Find1"), L"F3");
    // With F3 in front, f1 and f2 each move down by one into the place that f3 gave up. From f4 on
    // the entries keep their numbers, up to f16.
    EXPECT_EQ(ReadSearchHistory(L"Find2"), L"f1");
    EXPECT_EQ(ReadSearchHistory(L"Find3"), L"f2");
    EXPECT_EQ(ReadSearchHistory(L"Find4"), L"f4");
    EXPECT_EQ(ReadSearchHistory(L"Find16"), L"f16");
    // An empty replacement leaves its history alone.
    EXPECT_EQ(ReadSearchHistory(L"Replace1"), L"r1");
    EXPECT_EQ(ReadSearchHistory(L"Replace17"), L"r17");

    // A new replacement goes first, the others after it.
    CReplaceFileName second;
    second.m_strFindText = L"a";
    RunFileToolsDialog(second, L"ファイル名の置換", [&](HWND window) {
        // Matches the stored r5 except for its case, so the old entry has to go when the new one
        // is put first.
        SetWindowTextW(GetDlgItem(window, IDC_FT_RP_REPLACE), L"R5");
        ktest::PressButton(window, IDOK);
    });
    EXPECT_EQ(ReadSearchHistory(L"Replace1"), L"R5");
    EXPECT_EQ(ReadSearchHistory(L"Replace2"), L"r1");
    // The entries r1 to r4 have moved to 2 to 5, filling the gap of the old r5, so r6 stays at 6.
    EXPECT_EQ(ReadSearchHistory(L"Replace5"), L"r4");
    EXPECT_EQ(ReadSearchHistory(L"Replace6"), L"r6") << "the old r5 is the new text";
    RegDeleteTreeW(HKEY_CURRENT_USER, kFileToolsTestKey);
}

// A volume as the seam answers it.
struct VolumeAnswer {
    // The defaults describe a fixed disk that is a quarter free. The cases below fill these fields
    // by position and leave off the rest, so the order of the fields must not change without the
    // tables. A null caption makes the network query fail.
    LPCWSTR volumePath = L"C:\\";
    UINT type = DRIVE_FIXED;
    int floppy = 0;
    LPCWSTR label = L"";
    LPCWSTR fileSystem = L"FAT32";
    ULONGLONG total = 1000, free = 250;
    LPCWSTR caption = nullptr;
};

// The prepared answers are given whatever path the dialog asks about, so a test needs no such
// drive on the machine. The queries for space, cluster size and volume information succeed here; a
// failure can be prepared for the network caption.
class AnsweredVolumeDialog : public CDlgSetVolueLabel {
public:
    explicit AnsweredVolumeDialog(const VolumeAnswer& answer) : m_answer(answer) {}
    // Remains zero until the dialog asks for the floppy kind, and then holds the drive number it
    // passed.
    int floppyAsked = 0;

protected:
    BOOL VolumePathName(LPCWSTR, CString& volume) override
    {
        volume = m_answer.volumePath;
        return TRUE;
    }
    UINT DriveType(LPCWSTR) override { return m_answer.type; }
    int FloppyKind(int number) override
    {
        floppyAsked = number;
        return m_answer.floppy;
    }
    BOOL VolumeInformation(LPCWSTR, CString& label, CString& fileSystem) override
    {
        label = m_answer.label;
        fileSystem = m_answer.fileSystem;
        return TRUE;
    }
    BOOL DiskSpace(LPCWSTR, ULONGLONG* total, ULONGLONG* free) override
    {
        *total = m_answer.total;
        *free = m_answer.free;
        return TRUE;
    }
    // A fixed size, which the test of the sizes expects to read as "4,096 バイト".
    BOOL ClusterBytes(LPCWSTR, DWORD* bytes) override
    {
        *bytes = 4096;
        return TRUE;
    }
    BOOL NetworkCaption(LPCWSTR, CString& caption) override
    {
        if (!m_answer.caption)
            return FALSE;
        caption = m_answer.caption;
        return TRUE;
    }

private:
    VolumeAnswer m_answer;
};

TEST(FileToolsDialogs, TheVolumeDialogNamesTheKindAndLocksWhatCannotBeLabelled)
{
    // Removable drives are told apart by the floppy kind: 350 gives the floppy text, 351 the MO
    // text and 1 the plain removable disk. A remote drive counts as mapped with a drive letter and
    // as a share with a \\server path. The mapped one shows its caption without the closing "
    // (N:)". A volume path below a drive's root makes the disk a mounted volume and changes the
    // caption beside the path.
    struct Case {
        const char* what;
        VolumeAnswer answer;
        LPCWSTR kind;
        bool editable;
        LPCWSTR label;
        LPCWSTR rootLabel;
    } cases[] = {
        {"fixed", {}, L"ローカル ディスク", true, L"", L"ルート :"},
        {"floppy", {L"A:\\", DRIVE_REMOVABLE, 350}, L"3.5 インチ フロッピー ディスク", true, L"", L"ルート :"},
        {"MO", {L"A:\\", DRIVE_REMOVABLE, 351}, L"3.5 インチ MO ディスク", true, L"", L"ルート :"},
        {"removable", {L"E:\\", DRIVE_REMOVABLE, 1}, L"リムーバブル ディスク", true, L"", L"ルート :"},
        {"RAM disk", {L"R:\\", DRIVE_RAMDISK}, L"RAM ディスク", true, L"", L"ルート :"},
        {"CD", {L"D:\\", DRIVE_CDROM, 0, L"DISC"}, L"CD ドライブ", false, L"DISC", L"ルート :"},
        {"mapped", {L"N:\\", DRIVE_REMOTE, 0, L"", L"NTFS", 1000, 250, L"data (\\\\srv) (N:)"}, L"ネットワーク ドライブ",
         false, L"data (\\\\srv)", L"ルート :"},
        {"share", {L"\\\\srv\\data\\", DRIVE_REMOTE}, L"ネットワーク共有フォルダ", false, L"", L"ルート :"},
        {"mounted", {L"C:\\mnt\\disk\\", DRIVE_FIXED}, L"マウントされたボリューム", true, L"", L"マウント ポイント :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnsweredVolumeDialog dialog(c.answer);
        // Differs from the volume path in the answers, so the root shown must come from
        // VolumePathName and not from this member.
        dialog.m_strRoot = L"C:\\any\\folder";
        RunFileToolsDialog(dialog, L"ボリューム ラベルの設定", [&](HWND window) {
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_KIND), c.kind);
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_ROOT), c.answer.volumePath);
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_ROOT_LABEL), c.rootLabel);
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_LABEL), c.label);
            // A read-only edit field still counts as enabled, so its style has to be looked at. OK
            // must be disabled in the same cases.
            const bool readOnly = (GetWindowLongW(GetDlgItem(window, IDC_FT_VL_LABEL), GWL_STYLE) & ES_READONLY) != 0;
            EXPECT_EQ(!readOnly, c.editable);
            EXPECT_EQ(ktest::IsItemEnabled(window, IDOK), c.editable);
            if (std::string(c.what) == "mapped")
                FileToolsPicture(window, L"tools-volume-label-network");
            // Cancel works in all the cases, whereas OK is disabled for volumes that cannot be
            // labelled.
            ktest::PressButton(window, IDCANCEL);
        });
        if (c.answer.type == DRIVE_REMOVABLE) {
            // Drives are numbered from A: as 1, so E: has to be asked for as 5.
            EXPECT_EQ(dialog.floppyAsked, c.answer.volumePath[0] - L'A' + 1);
        }
    }
}

TEST(FileToolsDialogs, TheVolumeDialogShowsTheSizesAndTheUsedPart)
{
    // The used part is the total less the free bytes: 1000 - 250 = 750, or 75.0%. With a total of
    // zero there is nothing to divide by, and the dialog has to show 0.0%.
    struct Case {
        ULONGLONG total, free;
        LPCWSTR percent;
        LPCWSTR used;
    } cases[] = {
        {1000, 0, L"100.0%", L"1,000 バイト"},
        {1000, 1000, L"0.0%", L"0 バイト"},
        {1000, 250, L"75.0%", L"750 バイト"},
        {0, 0, L"0.0%", L"0 バイト"},  // a volume that reports no size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.percent));
        VolumeAnswer answer;
        answer.total = c.total;
        answer.free = c.free;
        answer.label = L"DATA";
        AnsweredVolumeDialog dialog(answer);
        dialog.m_strRoot = L"C:\\";
        RunFileToolsDialog(dialog, L"ボリューム ラベルの設定", [&](HWND window) {
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_USED_BYTES), c.used);
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_CLUSTER), L"4,096 バイト");
            EXPECT_EQ(ktest::ItemText(window, IDC_FT_VL_FILE_SYSTEM), L"FAT32");
            // The bar's control is hidden; the bar itself is checked further down through m_rcBar
            // and m_nUsedX.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_FT_VL_BAR)));
            if (c.free == 250)
                FileToolsPicture(window, L"tools-volume-label");
            SetDlgItemTextW(window, IDC_FT_VL_LABEL, L"NEW");
            ktest::PressButton(window, IDOK);
        });
        // The share is read from the member after the dialog has closed and put into words by
        // PercentLabelText.
        EXPECT_STREQ(PercentLabelText(dialog.m_dUsed), c.percent);
        EXPECT_STREQ(dialog.m_strLabel, L"NEW");
        // The volume without a size has no free bytes either, but its bar is empty, not full. The
        // test of the total keeps it out here, and the next condition takes it in, as its free and
        // total are equal.
        if (c.free == 0 && c.total) {
            EXPECT_EQ(dialog.m_nUsedX, dialog.m_rcBar.right - 1) << "the bar reaches the right edge less one";
        }
        if (c.free == c.total) {
            EXPECT_EQ(dialog.m_nUsedX, dialog.m_rcBar.left + 1) << "an empty bar";
        }
    }
}

// The rewrite with its temporary folder in a folder of the test and moves that can be made
// to fail.
class AnsweredSortWrite : public CDlgSortWrite {
public:
    AnsweredSortWrite(std::wstring root) : m_root(std::move(root)) {}
    // Lets a test run the rewrite directly, without showing the dialog.
    BOOL Run() { return Rewrite(); }
    std::set<std::wstring> failingBack;  // names whose move back fails
    std::vector<CString> reports;
    std::vector<std::wstring> moves;  // the targets in the order moved

protected:
    CString TemporaryRoot() override { return m_root.c_str(); }
    BOOL MoveEntry(LPCWSTR from, LPCWSTR to) override
    {
        const std::wstring target(to);
        // The names are compared with the end of the target. On the way out the target ends in a
        // number such as 00000001, so a file name matches on the way back and leaves the first
        // move alone. A leading backslash in the entry makes it match a whole name and not the
        // tail of a longer one.
        for (const std::wstring& name : failingBack)
            if (target.size() > name.size() && target.compare(target.size() - name.size(), name.size(), name) == 0) {
                // Windows gives the cause of a failed move as the last error, so the pretended
                // failure sets one too.
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
        // Noted before the real move is tried, so a move that Windows then refuses is in the list,
        // while a pretended failure is not.
        moves.push_back(target);
        return CDlgSortWrite::MoveEntry(from, to);
    }
    void ReportStranded(const CString& text) override { reports.push_back(text); }

private:
    std::wstring m_root;
};

void FillSortWriteFolder(const ktest::TempFolder& folder, const std::vector<std::wstring>& names)
{
    // Each file contains its own name, which later shows whether the right content came back under
    // it. The callers create the list folder first. A failed ASSERT leaves this function and not
    // the calling test.
    for (const std::wstring& name : names)
        ASSERT_TRUE(ktest::WriteBytes(folder / (L"list\\" + name), ktest::Narrow(name)));
}

TEST(FileToolsDialogs, TheRewriteMovesEveryEntryOutAndBackInListOrder)
{
    ktest::TempFolder folder(L"sort-write");
    ASSERT_TRUE(ktest::MakeFolders(folder / L"list\\sub"));
    FillSortWriteFolder(folder, {L"b.txt", L"a.txt", L"日本.txt", L"sub\\inner.txt"});
    // Number 0 is taken by a folder and number 1 by a file.
    ASSERT_TRUE(ktest::MakeFolders(folder / L"$KZQ99$.000"));
    ASSERT_TRUE(ktest::WriteBytes(folder / L"$KZQ99$.001", "file"));
    AnsweredSortWrite dialog(folder.Path());
    dialog.m_strFolder = (folder / L"list").c_str();
    // The order differs from the one in which the files were made, so the moves can be checked
    // against the list. The folder sub is one entry, and inner.txt travels inside it without being
    // named.
    for (LPCWSTR name : {L"日本.txt", L"sub", L"a.txt", L"b.txt"})
        dialog.m_arrNames.Add(name);
    EXPECT_TRUE(dialog.Run());
    // Both a folder and a file make a number count as taken, so 000 and 001 are passed over and
    // 002 is the first free one.
    EXPECT_STREQ(dialog.m_strTempFolder, (folder / L"$KZQ99$.002").c_str());
    EXPECT_FALSE(ktest::Exists(folder / L"$KZQ99$.002")) << "the temporary folder removed";
    EXPECT_TRUE(ktest::Exists(folder / L"$KZQ99$.000"));
    for (LPCWSTR name : {L"b.txt", L"a.txt", L"日本.txt", L"sub\\inner.txt"})
        EXPECT_EQ(ktest::ReadBytes(folder / (std::wstring(L"list\\") + name)), ktest::Narrow(name));
    // Out by number, then back by name, both in list order.
    ASSERT_EQ(dialog.moves.size(), 8u);
    EXPECT_EQ(dialog.moves[0], folder / L"$KZQ99$.002\\00000000");
    EXPECT_EQ(dialog.moves[3], folder / L"$KZQ99$.002\\00000003");
    EXPECT_EQ(dialog.moves[4], folder / L"list\\日本.txt");
    EXPECT_EQ(dialog.moves[7], folder / L"list\\b.txt");
    EXPECT_TRUE(dialog.reports.empty());
}

TEST(FileToolsDialogs, AnEntryThatCannotMoveStaysAndOneThatCannotComeBackIsReported)
{
    ktest::TempFolder folder(L"sort-write-fail");
    ASSERT_TRUE(ktest::MakeFolders(folder / L"list"));
    FillSortWriteFolder(folder, {L"open.txt", L"stuck.txt", L"fine.txt"});
    // Held open without sharing: it cannot be moved away.
    HANDLE open = CreateFileW((folder / L"list\\open.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    AnsweredSortWrite dialog(folder.Path());
    dialog.failingBack = {L"\\stuck.txt"};
    dialog.m_strFolder = (folder / L"list").c_str();
    for (LPCWSTR name : {L"open.txt", L"stuck.txt", L"fine.txt"})
        dialog.m_arrNames.Add(name);
    // One entry that could not come back makes the whole rewrite fail, although fine.txt is in its
    // place again.
    EXPECT_FALSE(dialog.Run());
    // The handle shares nothing, so it must be closed before the test can read open.txt.
    CloseHandle(open);
    // Clearing the name marks the entry as not moved. It keeps its place in the array, so
    // stuck.txt still has the number 1.
    EXPECT_STREQ(dialog.m_arrNames[0], L"") << "the open entry is skipped";
    EXPECT_EQ(ktest::ReadBytes(folder / L"list\\open.txt"), "open.txt");
    EXPECT_EQ(ktest::ReadBytes(folder / L"list\\fine.txt"), "fine.txt");
    EXPECT_FALSE(ktest::Exists(folder / L"list\\stuck.txt"));
    // The stranded entry keeps its number, and the list names it.
    const std::wstring temp = folder / L"$KZQ99$.000";
    EXPECT_EQ(ktest::ReadBytes(temp + L"\\00000001"), "stuck.txt");
    // The list file has the number, a tab and the name on a line. It names the stranded entry
    // alone, as open.txt did not leave and fine.txt is back.
    EXPECT_EQ(ktest::ReadBytes(temp + L"\\$KZQ99$.TXT"), "00000001\tstuck.txt\r\n");
    ASSERT_EQ(dialog.reports.size(), 1u);
    EXPECT_NE(dialog.reports[0].Find(L"stuck.txt → 00000001"), -1) << ktest::Narrow(std::wstring(dialog.reports[0]));
    // The message also gives the temporary folder, where the stranded file can be found under its
    // number.
    EXPECT_NE(dialog.reports[0].Find(temp.c_str()), -1);
}

TEST(FileToolsDialogs, TheRewriteReachesEntriesPastTheShortPathLimit)
{
    ktest::TempFolder folder(L"sort-write-long");
    std::wstring deep = folder / L"list";
    // Adds 41 characters at a time until the folder alone is past the 260 of MAX_PATH, with each
    // part well within the limit for a single name.
    while (deep.size() < 280)
        deep += L"\\" + std::wstring(40, L'd');
    // The test's own file calls get the path through ktest::Long, while the dialog is given the
    // plain one and has to reach the long path by itself.
    ASSERT_TRUE(ktest::MakeFolders(ktest::Long(deep)));
    ASSERT_TRUE(ktest::WriteBytes(ktest::Long(deep + L"\\x.txt"), "x"));
    AnsweredSortWrite dialog(folder.Path());
    dialog.m_strFolder = deep.c_str();
    dialog.m_arrNames.Add(L"x.txt");
    EXPECT_TRUE(dialog.Run());
    EXPECT_EQ(ktest::ReadBytes(ktest::Long(deep + L"\\x.txt")), "x");
}

TEST(FileToolsDialogs, TheSortWriteDialogWarnsBeforeItStarts)
{
    ktest::TempFolder folder(L"sort-write-dialog");
    ASSERT_TRUE(ktest::MakeFolders(folder / L"list"));
    FillSortWriteFolder(folder, {L"a.txt"});
    AnsweredSortWrite dialog(folder.Path());
    dialog.m_strFolder = (folder / L"list").c_str();
    dialog.m_arrNames.Add(L"a.txt");
    EXPECT_EQ(RunFileToolsDialog(dialog, L"ソートの書き込み",
                                 [&](HWND window) {
                                     const std::wstring warning = ktest::ItemText(window, IDC_FT_SW_WARNING);
                                     // Searching backwards from position 0 can match at the start
                                     // alone, so this checks how the warning begins. The rest of
                                     // the text may change freely.
                                     EXPECT_EQ(warning.rfind(L"この操作を行うと、", 0), 0u);
                                     EXPECT_NE(warning.find(L"。\r\n\r\n問題がなければ「OK」ボタン"),
                                               std::wstring::npos);
                                     FileToolsPicture(window, L"tools-sort-write");
                                     ktest::PressButton(window, IDOK);
                                 }),
              IDOK);
    // One entry gives one move out and one back, which shows that OK really started the rewrite.
    EXPECT_EQ(dialog.moves.size(), 2u);
    EXPECT_EQ(ktest::ReadBytes(folder / L"list\\a.txt"), "a.txt");
}

}  // namespace
