// What a copy or move acts on when the folder changes behind its dialog, and how it ends
// when the user stops it: the real program as a process, judged on disk.
#include "CommandIds.h"
#include "FileOpsResource.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The files of the walk from `first` on that are in the folder.
std::vector<std::wstring> PresentFrom(const std::vector<std::wstring>& order, size_t first, const std::wstring& folder)
{
    std::vector<std::wstring> present;
    for (size_t i = first; i < order.size(); ++i)
        if (ktest::Exists(folder + L"\\" + order[i]))
            present.push_back(order[i]);
    return present;
}

bool IsEmptyFolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool empty = true;
    do {
        const std::wstring name = found.cFileName;
        empty = empty && (name == L"." || name == L"..");
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return empty;
}

class KeltoxChosenEntries : public KeltoxListProcess {
protected:
    void SetUp() override
    {
        KeltoxListProcess::SetUp();
        // The watch looks often, so that the list reloads while the dialog is open.
        WriteNumber(L"ListView", L"WatchIntervalLocal", 300);
        WriteNumber(L"FileCopy", L"DriveSize", 0);
    }

    // The cursor entry's line as the list copies it, asked while a dialog may be open.
    std::wstring CursorEntryText()
    {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(list, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        return ClipboardText();
    }

    // The two-file folder with the cursor on "1消す.txt"; the key's dialog, open while that
    // file is removed from outside and the list, reloaded, puts the cursor on "2残る.txt".
    HWND DialogWhileTheChosenFileVanishes(const std::wstring& folder, WORD key, LPCWSTR caption)
    {
        EXPECT_TRUE(ktest::WriteBytes(folder + L"\\1消す.txt", "chosen"));
        EXPECT_TRUE(ktest::WriteBytes(folder + L"\\2残る.txt", "not chosen"));
        Start(folder);
        CursorOnFirstEntry();
        EXPECT_TRUE(ktest::WaitFor([&] { return CursorEntryText().find(L"1消す.txt") != std::wstring::npos; },
                                   "the cursor on the chosen file"));
        Key(key);
        HWND dialog = Dialog(caption);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(DeleteFileW((folder + L"\\1消す.txt").c_str()));
        EXPECT_TRUE(ktest::WaitFor([&] { return CursorEntryText().find(L"2残る.txt") != std::wstring::npos; },
                                   "the list reloaded behind the dialog"));
        return dialog;
    }

    static void TypeTarget(HWND options, const std::wstring& folder)
    {
        HWND edit = GetWindow(GetDlgItem(options, IDC_FO_FOLDER_COMBO), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    }

    static void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

    // A folder "木" of `count` files, each "<its name> whole", alone in `root`; the program on
    // `root` with the cursor on it; the files' walk order.
    std::vector<std::wstring> StartOnWalkedFolder(const std::wstring& root, int count)
    {
        const std::wstring folder = root + L"\\木";
        EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (int i = 0; i < count; ++i) {
            const std::wstring name = L"f" + std::to_wstring(i) + L".txt";
            EXPECT_TRUE(ktest::WriteBytes(folder + L"\\" + name, ktest::Narrow(name) + " whole"));
        }
        Start(root);
        CursorOnFirstEntry();
        return ktest::ListedFileNames(folder);
    }

    // C on the cursor's folder into the target.
    void CopyInto(const std::wstring& target)
    {
        Key('C');
        HWND options = Dialog(L"ファイルの複写");
        ASSERT_NE(options, nullptr);
        TypeTarget(options, target);
        Click(options, IDOK);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(options); }, "the options closed"));
    }

    // The box that names the chosen entry as gone, closed; then no copy runs.
    bool TellsGone(const std::wstring& name)
    {
        HWND box = BoxWith({L"見つからない", name});
        if (!box)
            return false;
        SaveWindowPicture(box, L"chosen-entries-gone");
        Click(box, IDOK);
        return ktest::WaitFor([&] { return !IsWindow(box); }, "the box closed") &&
               WaitForBackgroundWork(*program, frame);
    }

    // A box of the program whose text holds every one of the pieces.
    HWND BoxWith(std::initializer_list<std::wstring> pieces, DWORD ms = ktest::kReadyTimeoutMs)
    {
        return WaitForProgramDialog(
            *program,
            [&](HWND window) {
                const std::wstring text = ktest::WindowText(GetDlgItem(window, 0xFFFF));
                bool all = IsWindowVisible(window) && !text.empty();
                for (const std::wstring& piece : pieces)
                    all = all && text.find(piece) != std::wstring::npos;
                return all;
            },
            "a box naming " + ktest::Narrow(*pieces.begin()), ms);
    }
};

// The two-file folder: the cursor's file is removed from outside while the dialog is open and
// the list, reloaded behind it, puts the cursor on the other file.
TEST_F(KeltoxChosenEntries, ACopyOrMoveWhoseFileVanishedBehindItsDialogTouchesNoOtherFileAndSaysSo)
{
    struct Case {
        const char* what;
        WORD key;
        LPCWSTR caption;
        bool otherVolume;
    } cases[] = {
        {"copy", 'C', L"ファイルの複写", false},
        // Across volumes a move copies and then deletes: the engine's whole road.
        {"move", 'M', L"ファイルの移動", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root(L"消える選択");
        TempFolder elsewhere(L"消える選択先", UnixPathOnZ("/tmp"));
        const std::wstring source = root.MakeFolders(L"元");
        const std::wstring target = c.otherVolume ? elsewhere.Path() : root.MakeFolders(L"先");
        HWND options = nullptr;
        ASSERT_NO_FATAL_FAILURE(options = DialogWhileTheChosenFileVanishes(source, c.key, c.caption));
        ASSERT_NE(options, nullptr);
        TypeTarget(options, target);
        Click(options, IDOK);

        EXPECT_TRUE(TellsGone(L"1消す.txt")) << "the missing file named";
        EXPECT_TRUE(WaitForBackgroundWork(*program, frame));
        EXPECT_FALSE(ktest::Exists(target + L"\\2残る.txt")) << "a file the user did not choose";
        EXPECT_EQ(ktest::ReadBytes(source + L"\\2残る.txt"), "not chosen");
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        program.reset();
    }
}

// The same for the commands that act on the list's selection after their dialog: the file
// that stays is neither deleted nor changed.
TEST_F(KeltoxChosenEntries, ADeleteOrAttributeChangeWhoseFileVanishedBehindItsDialogLeavesTheOtherFile)
{
    struct Case {
        const char* what;
        WORD key;
        LPCWSTR caption;
        int check;  // a box to tick before OK, or 0
    } cases[] = {
        {"delete", 'D', L"ファイルの削除", 0},
        {"attributes", 'A', L"属性の変更", IDC_ATTR_HIDDEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root(L"消える選択の削除");
        const std::wstring other = root / L"2残る.txt";
        HWND dialog = nullptr;
        ASSERT_NO_FATAL_FAILURE(dialog = DialogWhileTheChosenFileVanishes(root.Path(), c.key, c.caption));
        ASSERT_NE(dialog, nullptr);
        if (c.check)
            SendDlgItemMessageW(dialog, c.check, BM_SETCHECK, BST_CHECKED, 0);
        Click(dialog, IDOK);
        EXPECT_TRUE(TellsGone(L"1消す.txt"));
        EXPECT_EQ(ktest::ReadBytes(other), "not chosen");
        EXPECT_EQ(GetFileAttributesW(other.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        program.reset();
    }
}

// The whole shown folder goes while the copy dialog is open: the list leaves it and says so;
// OK then names the chosen file as gone and copies nothing.
TEST_F(KeltoxChosenEntries, ACopyWhoseFolderVanishedBehindItsDialogCopiesNothingAndSaysSo)
{
    TempFolder root(L"消えるフォルダの複写");
    const std::wstring source = root.MakeFolders(L"元");
    const std::wstring target = root.MakeFolders(L"先");
    ASSERT_TRUE(ktest::WriteBytes(source + L"\\選んだ.txt", "chosen"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"上の.txt", "above"));
    ASSERT_NO_FATAL_FAILURE(Start(source));
    CursorOnFirstEntry();
    Key('C');
    HWND options = Dialog(L"ファイルの複写");
    ASSERT_NE(options, nullptr);
    // From the Unix side: the program's hold on its folder keeps other programs of Wine out.
    ktest::RunAndWait(L"Z:\\bin\\sh", L"-c \"rm -rf '" + UnixPathOf(source) + L"'\"");
    ASSERT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(source); }, "the folder removed"));
    HWND left = BoxWith({L"表示中のフォルダ"});
    ASSERT_NE(left, nullptr) << "the list leaves the folder with a word";
    Click(left, IDOK);
    ASSERT_TRUE(IsWindow(options));
    TypeTarget(options, target);
    Click(options, IDOK);

    EXPECT_TRUE(TellsGone(L"選んだ.txt")) << "the chosen file named as gone";
    EXPECT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_TRUE(IsEmptyFolder(target)) << "nothing copied";
}

// A cancel in the progress window stops the file being copied, removes what there is of it
// and ends the operation: no question whether to go on. A move across volumes copies first.
TEST_F(KeltoxChosenEntries, ACancelInTheProgressWindowEndsTheCopyOrMoveWithoutAQuestion)
{
    struct Case {
        const char* what;
        WORD key;
        LPCWSTR options;
        LPCWSTR progress;
    } cases[] = {
        {"copy", 'C', L"ファイルの複写", L"ファイルのコピー"},
        {"move", 'M', L"ファイルの移動", L"ファイルの移動"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root(L"取り消し");
        TempFolder elsewhere(L"取り消し先", UnixPathOnZ("/tmp"));
        const std::wstring source = root.MakeFolders(L"元");
        const std::wstring big = source + L"\\大きい.bin";
        // Far more than is copied before the cancel.
        ASSERT_TRUE(ktest::SetFileLength(big, 8LL << 30));
        const std::wstring half = elsewhere.Path() + L"\\大きい.bin";
        ASSERT_NO_FATAL_FAILURE(Start(source));
        CursorOnFirstEntry();
        Key(c.key);
        HWND options = Dialog(c.options);
        ASSERT_NE(options, nullptr);
        TypeTarget(options, elsewhere.Path());
        Click(options, IDOK);
        ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(options); }, "the options closed"));
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                WIN32_FILE_ATTRIBUTE_DATA data{};
                return GetFileAttributesExW(half.c_str(), GetFileExInfoStandard, &data) &&
                       (data.nFileSizeHigh != 0 || data.nFileSizeLow > (16u << 20));
            },
            "the copy under way"));
        HWND progress = Dialog(c.progress);
        ASSERT_NE(progress, nullptr);
        Click(progress, IDCANCEL);

        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(progress); }, "the progress window closed"));
        EXPECT_EQ(BoxWith({L"このファイルを無視して作業を続けますか"}, 1000), nullptr) << "no question after a cancel";
        EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(half); }, "the half file removed"));
        EXPECT_TRUE(ktest::Exists(big)) << "the source stays";
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program->Ended());
        program.reset();
    }
}

// A move into the source's own subfolder is refused at OK, before the capacity of the target
// is shown, in the program's own box; the options stay open for another target.
TEST_F(KeltoxChosenEntries, AMoveIntoItsOwnSubfolderIsRefusedBeforeTheCapacityQuestion)
{
    WriteNumber(L"FileCopy", L"DriveSize", 1);
    TempFolder root(L"自分の下へ");
    root.MakeFolders(L"A\\B");
    ASSERT_TRUE(ktest::WriteBytes(root / L"A\\f.txt", "f"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('M');
    HWND options = Dialog(L"ファイルの移動");
    ASSERT_NE(options, nullptr);
    TypeTarget(options, root / L"A\\B");
    Click(options, IDOK);

    HWND refusal = BoxWith({L"受け側のフォルダは、送り側のサブフォルダです。"});
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(FindWindowW(nullptr, L"ドライブ空き容量の確認"), nullptr) << "no capacity question before the refusal";
    EXPECT_EQ(ktest::WindowText(refusal), L"Keltox64");
    EXPECT_EQ(GetWindow(refusal, GW_OWNER), options);
    SaveWindowPicture(refusal, L"move-into-own-subfolder");
    Click(refusal, IDOK);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(refusal); }, "the refusal closed"));
    EXPECT_TRUE(IsWindow(options)) << "the options stay for another target";
    Click(options, IDCANCEL);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(options); }, "the options closed"));
    EXPECT_TRUE(ktest::Exists(root / L"A\\f.txt"));
}

// The overwrite question in the middle of a folder whose next files the copy opens ahead:
// while it is asked the files before it are whole and none after it is made; its Cancel
// ends the copy there, the old file kept.
TEST_F(KeltoxChosenEntries, AnOverwriteQuestionInAFolderFindsNoLaterFileMadeAndItsCancelEndsTheCopy)
{
    TempFolder root(L"先読みの上書き");
    TempFolder elsewhere(L"先読みの上書き先", UnixPathOnZ("/tmp"));
    const std::vector<std::wstring> order = StartOnWalkedFolder(root.Path(), 12);
    ASSERT_EQ(order.size(), 12u);
    const size_t at = 5;
    const std::wstring made = elsewhere.MakeFolders(L"木");
    ASSERT_TRUE(ktest::WriteBytes(made + L"\\" + order[at], "old"));
    ASSERT_NO_FATAL_FAILURE(CopyInto(elsewhere.Path()));

    HWND how = Dialog(L"複写・移動の方法");
    ASSERT_NE(how, nullptr);
    for (size_t i = 0; i < at; ++i)
        EXPECT_EQ(ktest::ReadBytes(made + L"\\" + order[i]), ktest::Narrow(order[i]) + " whole");
    EXPECT_EQ(PresentFrom(order, at + 1, made), std::vector<std::wstring>()) << "made ahead of the question";
    Click(how, IDCANCEL);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(how); }, "the question closed"));
    EXPECT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_EQ(PresentFrom(order, at + 1, made), std::vector<std::wstring>());
    EXPECT_EQ(ktest::ReadBytes(made + L"\\" + order[at]), "old");
}

// A cancel while the folder's first file is copied and its next ones are already made ahead
// of their bytes: none of them stays under its name, and the sources stay.
TEST_F(KeltoxChosenEntries, ACancelWhileTheNextFilesAreMadeAheadLeavesNoneOfThem)
{
    TempFolder root(L"先読みの取り消し");
    TempFolder elsewhere(L"先読みの取り消し先", UnixPathOnZ("/tmp"));
    const std::wstring folder = root / L"木";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(ktest::WriteBytes(folder + L"\\f" + std::to_wstring(i) + L".txt", "small"));
    const std::vector<std::wstring> order = ktest::ListedFileNames(folder);
    ASSERT_EQ(order.size(), 6u);
    // The first file in the walk: far more than is copied before the cancel.
    ASSERT_TRUE(ktest::SetFileLength(folder + L"\\" + order[0], 8LL << 30));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    ASSERT_NO_FATAL_FAILURE(CopyInto(elsewhere.Path()));
    const std::wstring made = elsewhere / L"木";
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            return GetFileAttributesExW((made + L"\\" + order[0]).c_str(), GetFileExInfoStandard, &data) &&
                   (data.nFileSizeHigh != 0 || data.nFileSizeLow > (16u << 20)) && ktest::Exists(made + L"\\" + order[1]);
        },
        "the copy under way with its next file made ahead"));
    HWND progress = Dialog(L"ファイルのコピー");
    ASSERT_NE(progress, nullptr);
    Click(progress, IDCANCEL);

    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(progress); }, "the progress window closed"));
    EXPECT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_EQ(PresentFrom(order, 0, made), std::vector<std::wstring>());
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(ktest::ReadBytes(folder + L"\\" + order[i]), "small");
    EXPECT_TRUE(ktest::Exists(folder + L"\\" + order[0]));
}

}  // namespace
