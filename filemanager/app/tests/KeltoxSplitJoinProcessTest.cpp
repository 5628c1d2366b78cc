// The split and join commands of the running program, started from a copy of its folder
// that holds the joiner stub (its x64 twin, as "Joinix.bin"), so that a self-joining first
// part runs here.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keltox_process;

namespace {

// Control ids of the split and join dialogs.
constexpr int kSjSourceName = 1043, kSjPartName = 1096, kSjBatchName = 1424, kSjPartSize = 1322,
              kSjPartCount = 1331, kSjFileSize = 1330, kSjFolder = 1079;
// Choose clicks one of these before it types the part size; the self-joining type makes the first
// part an .exe, the batch type adds a file that joins the parts.
constexpr int kSjTypeParts = 1247, kSjTypeSelf = 1261, kSjTypeBatch = 1495;
constexpr int kSjUnitBytes = 1500, kSjUnitKb = 1496, kSjUnitMb = 1497;
constexpr int kSjOrderList = 1188, kSjUp = 1068, kSjDown = 1334, kSjTotal = 1524;
// The stub's folder edit.
constexpr int kJoinixFolder = 1000;
// The progress window carries the same caption as its dialog, so a caption alone does not tell
// them apart: Dialog also asks for a control id, and Finished waits until neither is left.
constexpr wchar_t kSplitCaption[] = L"ファイルの分割";
constexpr wchar_t kJoinCaption[] = L"ファイルの連結";

// Converts in two passes, one to measure and one to write. For 日本語の名前.dat in a double-byte code
// page the first call gives 17: six characters of two bytes, four of one, and the terminator.
std::string SplitJoinAnsi(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
    // The length of -1 made both calls count the terminating zero; it is cut off here, so callers
    // that need it in N add 1 themselves.
    ansi.resize(static_cast<size_t>(bytes - 1));
    return ansi;
}

// The last-write time as one 64-bit number, in the form of the fixture's lastWrite, so that both
// compare directly.
uint64_t SplitJoinFileTime(const std::wstring& path)
{
    // Starts at zero, so a query that fails gives time 0, which cannot equal lastWrite.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// A read-only source with a known last-write time.
void WriteSplitSource(const std::wstring& path, const std::string& data, uint64_t lastWrite)
{
    // The ASSERT macros need a function that returns void, and a failure leaves only this helper:
    // the calling test goes on.
    ASSERT_TRUE(ktest::WriteBytes(path, data));
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // FILETIME holds the low half first: 0x01D5A0B0C0D0E000 becomes 0xC0D0E000 and 0x01D5A0B0.
    FILETIME time{static_cast<DWORD>(lastWrite), static_cast<DWORD>(lastWrite >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
    // Set last, once the data and the time are in place. Tests that use this helper set the file
    // back to normal at their end, since Windows does not delete a read-only file.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
}

// The program's folder: the program and the stub under its shipped name.
struct SplitJoinFolderCopy {
    // The folder member is already made when this body runs, because member initializers come
    // before it; Program() and Stub() can therefore be used here.
    SplitJoinFolderCopy()
    {
        EXPECT_TRUE(CopyFileW(ProgramPath().c_str(), Program().c_str(), FALSE));
        // The stub is built as Joinix64.exe but must lie beside the program as Joinix.bin, the
        // name its missing-stub message shows.
        EXPECT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"Joinix64.exe").c_str(), Stub().c_str(), FALSE));
    }
    std::wstring Program() const { return folder / L"Keltox64.exe"; }
    std::wstring Stub() const { return folder / L"Joinix.bin"; }
    ktest::TempFolder folder{L"分割程序"};
};

// The copy started on a folder, driven through its file list.
struct SplitJoinProgram : ktest::Process {
    // Both paths are quoted in the command line, so that a space in either does not split it. The
    // base class starts the process before this body looks for its window.
    SplitJoinProgram(const SplitJoinFolderCopy& copy, const std::wstring& browsed)
        : ktest::Process(std::wstring(), L"\"" + copy.Program() + L"\" \"" + browsed + L"\"")
    {
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                // The program writes its main window's handle to its settings. IsWindow drops a
                // value left by an earlier run, and a process that did not start ends the wait at
                // once.
                frame = ToWindow(ReadSetting(L"MainFrame", L"Handle640"));
                return !Started() || (frame && IsWindow(frame));
            },
            "the main window registered"));
        // Leaving here keeps list null, which is what each test asserts on before it sends
        // anything.
        if (!frame || !WaitUntilReady(frame))
            return;
        list = FileList(frame);
        EXPECT_EQ(WaitForInputIdle(Handle(), 10000), 0u);
    }
    // Posts the press and the release as the keyboard would: repeat count 1, and for the release
    // bits 30 and 31, "was down" and "going up".
    void Key(WPARAM key) const
    {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    // Posted to the same window as the keys, so it is handled after the selection and marks made
    // by earlier Key calls.
    void Command(UINT id) const { PostMessageW(list, WM_COMMAND, id, 0); }
    // The dialog of the command (a window with the caption that has the control).
    HWND Dialog(LPCWSTR caption, int control) const
    {
        // Stays null when the wait runs out; callers assert on it.
        HWND found = nullptr;
        ktest::WindowSpec spec;
        spec.caption = caption;
        // The window class of standard Windows dialogs, message boxes included, which is why the
        // control id is checked as well.
        spec.className = L"#32770";
        spec.process = Id();
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                for (HWND window : ktest::FindTopWindows(spec))
                    if (GetDlgItem(window, control))
                        found = window;
                return found != nullptr;
            },
            "the dialog " + ktest::Narrow(caption)));
        if (found) {
            // A window can be found before its controls are filled, so the caller gets it only
            // after this wait.
            EXPECT_TRUE(WaitUntilReady(found));
        }
        return found;
    }
    // A message box of the program whose text holds the words; answered with the button.
    bool AnswerMessage(const std::wstring& words, int button, const wchar_t* picture = nullptr) const
    {
        // Set only by a box with the wanted words. Other boxes go into seen, so that a failure
        // tells which message came instead.
        HWND box = nullptr;
        std::wstring seen;
        ktest::WindowSpec spec;
        spec.className = L"#32770";
        spec.process = Id();
        const bool shown = ktest::WaitFor(
            [&] {
                for (HWND window : ktest::FindTopWindows(spec)) {
                    // 0xFFFF is the id of the text in a Windows message box; the split and join
                    // dialogs are passed over by this test.
                    if (!GetDlgItem(window, 0xFFFF))
                        continue;
                    const std::wstring text = ktest::ItemText(window, 0xFFFF);
                    if (text.find(words) != std::wstring::npos)
                        box = window;
                    else
                        seen = text;
                }
                return box != nullptr;
            },
            "a message with " + ktest::Narrow(words));
        if (!shown) {
            ADD_FAILURE() << "last message seen: " << ktest::Narrow(seen);
            return false;
        }
        if (picture)
            SaveWindowPicture(box, picture);
        // Posted as if the button had been clicked, after the picture is taken, because the box
        // goes away on the answer.
        PostMessageW(box, WM_COMMAND, button, 0);
        // Waiting for the box to go matters when the same question comes twice: the next call
        // would otherwise find the box already answered.
        return ktest::WaitFor([&] { return !IsWindow(box); }, "the message to close");
    }
    // No window of the command is left: the dialog and the progress have gone.
    bool Finished(LPCWSTR caption) const
    {
        // Also true before the command has opened its dialog, so callers first get the dialog and,
        // for a run that writes files, join this check with one on the output.
        ktest::WindowSpec spec;
        spec.caption = caption;
        spec.process = Id();
        spec.visible = false;
        return ktest::FindTopWindows(spec).empty();
    }
    // Must be called before another copy is started in the same test: that one looks up the main
    // window in the same setting and would accept the handle of a window still open.
    void Close() const
    {
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(Ended());
    }
    HWND frame = nullptr;
    // Null until the constructor has seen the main window ready; target of the keys and commands.
    HWND list = nullptr;
};

// GoogleTest makes a new fixture for each test, so each gets its own program folder, and a test
// may delete the stub without touching the others.
struct KeltoxSplitJoin : KeltoxProcess {
    // The split dialog for the only file of the browsed folder.
    HWND OpenSplit(const SplitJoinProgram& program) const
    {
        // The list starts with "..", so End is needed to reach the file.
        program.Key(VK_END);
        program.Command(ID_TOOL_SPLIT);
        return program.Dialog(kSplitCaption, kSjPartSize);
    }
    // Leaves the unit button as it is: the number is read in whatever unit is set, which is KB
    // when a dialog opens. A test that wants another unit clicks it and types the number again.
    static void Choose(HWND dialog, const std::wstring& folder, int type, const std::wstring& size)
    {
        SetDlgItemTextW(dialog, kSjFolder, folder.c_str());
        ktest::ClickButton(dialog, type);
        SetDlgItemTextW(dialog, kSjPartSize, size.c_str());
    }
    SplitJoinFolderCopy copy;
    // A FILETIME value that is expected back in two places: the header of the self-joining part
    // and the rebuilt file.
    const uint64_t lastWrite = 0x01D5A0B0C0D0E000ull;
};

TEST_F(KeltoxSplitJoin, PartsOnlyGivesExactPartsAndTheDialogCountsAndConverts)
{
    ktest::TempFolder browsed(L"分割元");
    ktest::TempFolder target(L"分割先");
    const std::wstring name = L"見本 データ.bin";
    // 1,572,864 bytes, or 1536 KB: an exact multiple of the 512 KB used for the split, so that the
    // last part is full.
    const std::string data = PatternBytes(3 * 524288, 1);
    WriteSplitSource(browsed / name, data, lastWrite);
    SplitJoinProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenSplit(program);
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(ktest::ItemText(dialog, kSjSourceName), name);
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartName), name);
    EXPECT_EQ(ktest::ItemText(dialog, kSjBatchName), name + L".BAT");
    EXPECT_EQ(ktest::ItemText(dialog, kSjFileSize), L"1.50MB (1,572,864 バイト)");
    // The size offered on opening, in KB; 1536 KB in parts of 1423 KB makes 2 files.
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartSize), L"1423");
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartCount), L"2 個のファイル");
    EXPECT_TRUE(ktest::IsItemEnabled(dialog, IDOK));

    // Typed numbers and units: a size beyond the file becomes the file's size; the number
    // goes along with the unit; 2.5 parts count 3.
    struct Step {
        int unit;       // clicked after typing, or 0
        LPCWSTR typed;  // typed first, when not null
        LPCWSTR shown;
        LPCWSTR count;
        // Whether OK is enabled. It is expected off for 0 parts and for 1, where nothing would be
        // split.
        bool ok;
    } steps[] = {
        {0, L"2000", L"1536", L"1 個のファイル", false},
        {0, L"0", L"0", L"0 個のファイル", false},
        {kSjUnitBytes, L"512", L"524288", L"3 個のファイル", true},
        {0, L"629146", L"629146", L"3 個のファイル", true},
        {kSjUnitKb, L"1000", L"1", L"1536 個のファイル", true},
        {kSjUnitBytes, nullptr, L"1024", L"1536 個のファイル", true},
        {kSjUnitMb, L"100", L"1", L"2 個のファイル", true},
        {kSjUnitKb, nullptr, L"1024", L"2 個のファイル", true},
    };
    // The steps run on one dialog and build on each other, so their order matters. 2000 KB is cut
    // to 1536, 512 KB turns into 524288 bytes, and 1000 bytes turn into 1 KB, not 0. A step with
    // no typed text converts the number left by the step before: 1 KB gives 1024 bytes.
    for (const Step& step : steps) {
        // Typing comes before the click, so the number is taken in the old unit and then converted
        // to the new one.
        if (step.typed)
            SetDlgItemTextW(dialog, kSjPartSize, step.typed);
        if (step.unit)
            ktest::ClickButton(dialog, step.unit);
        EXPECT_EQ(ktest::ItemText(dialog, kSjPartSize), step.shown) << ktest::Narrow(step.shown);
        EXPECT_EQ(ktest::ItemText(dialog, kSjPartCount), step.count) << ktest::Narrow(step.shown);
        EXPECT_EQ(ktest::IsItemEnabled(dialog, IDOK), step.ok) << ktest::Narrow(step.shown);
    }
    // The last step left the unit at KB, so this is 512 KB: 1536 / 512 = 3 parts.
    Choose(dialog, target.Path(), kSjTypeParts, L"512");
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartCount), L"3 個のファイル");
    EXPECT_TRUE(ktest::IsItemEnabled(dialog, IDOK));
    SaveWindowPicture(dialog, L"keltox-split-dialog");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);

    const std::wstring last = target / (name + L".F03");
    // The size of the last part shows that the data is out, and Finished that the command is over;
    // a file that merely exists could still be growing.
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ktest::ReadBytes(last).size() == 524288 && program.Finished(kSplitCaption); }, "the three parts"));
    std::string joined;
    for (LPCWSTR extension : {L".F01", L".F02", L".F03"}) {
        const std::string part = ktest::ReadBytes(target / (name + extension));
        EXPECT_EQ(part.size(), 524288u) << ktest::Narrow(extension);
        joined += part;
    }
    // Compared inside EXPECT_TRUE, so that a failure does not print megabytes of data.
    EXPECT_TRUE(joined == data);
    // An exact multiple must not leave an empty fourth part behind.
    EXPECT_FALSE(ktest::Exists(target / (name + L".F04")));
    EXPECT_FALSE(ktest::Exists(target / (name + L".BAT")));
    // The type chosen in the dialog is kept in the settings; parts only is stored as 0.
    EXPECT_EQ(ReadNumber(L"Parameter", L"DivideType"), 0u);
    program.Close();
    // Takes off the read-only attribute so that the source can be deleted with its folder.
    SetFileAttributesW((browsed / name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Checks the first part byte by byte against the layout stub, marker, N, name, record, data, and
// then runs it to rebuild the source.
TEST_F(KeltoxSplitJoin, TheSelfJoiningFirstPartCarriesTheStubAndRebuildsTheFile)
{
    ktest::TempFolder browsed(L"自己結合元");
    ktest::TempFolder target(L"自己結合先");
    ktest::TempFolder rebuilt(L"自己結合後");
    const std::wstring name = L"日本語の名前.dat";
    // The 12345 bytes beyond 3 MiB keep the source from being a multiple of the part size.
    const std::string data = PatternBytes(3 * 1048576 + 12345, 2);
    WriteSplitSource(browsed / name, data, lastWrite);
    const std::string stub = ktest::ReadBytes(copy.Stub());
    // Guards the checks below: with an unread, empty stub the comparison of the first bytes would
    // pass without testing anything.
    ASSERT_GT(stub.size(), 100000u);
    SplitJoinProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenSplit(program);
    ASSERT_NE(dialog, nullptr);

    // A part too small for the stub and its header is refused.
    Choose(dialog, target.Path(), kSjTypeSelf, L"700");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.AnswerMessage(L"分割サイズが小さすぎます", IDOK));
    // The refusal keeps the dialog with its folder and type, so only the size has to be typed
    // again.
    EXPECT_TRUE(IsWindow(dialog));
    SetDlgItemTextW(dialog, kSjPartSize, L"1024");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);

    // The .exe goes after the whole name, giving 日本語の名前.dat.exe, and takes the place of .F01.
    const std::wstring first = target / (name.substr(0, name.size()) + L".exe");
    const std::string ansi = SplitJoinAnsi(name);
    // The expected layout rests on this length, so a system with another kind of code page stops
    // here.
    ASSERT_EQ(ansi.size(), 16u) << "two bytes a character in the system's code page";
    // (stub + 65 + N + data) / 1 MiB parts.
    const uint64_t header = stub.size() + 65 + ansi.size() + 1;
    // Rounds up to whole parts. The 65 is the marker (9), N itself (4) and the record (52); with
    // the 17 bytes of the name the header adds 82. A stub of 800,000 bytes would give 800,000 + 82
    // + 3,158,073 = 3,958,155 bytes, hence 4 parts.
    const unsigned count = static_cast<unsigned>((header + data.size() + 1048575) / 1048576);
    wchar_t lastName[16];
    swprintf(lastName, 16, L".F%02u", count);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ktest::Exists(target / (name + lastName)) && program.Finished(kSplitCaption); }, "the parts"));
    const std::string part1 = ktest::ReadBytes(first);
    // The first part is exactly as large as the typed size: stub and header count towards it and
    // leave less room for data.
    ASSERT_EQ(part1.size(), 1048576u);
    EXPECT_TRUE(part1.compare(0, stub.size(), stub) == 0);
    EXPECT_EQ(part1.substr(stub.size(), 9), std::string("- ZRPK -\xAA"));
    uint32_t n = 0;
    // Copied with memcpy because the field follows text of any length and need not be aligned.
    memcpy(&n, part1.data() + stub.size() + 9, 4);
    // N counts the terminating zero: 17 for a name of 16 bytes.
    EXPECT_EQ(n, ansi.size() + 1);
    EXPECT_EQ(part1.substr(stub.size() + 13, n), ansi + '\0');
    // The record starts right behind the name's zero, at 13 + N bytes after the stub.
    const char* record = part1.data() + stub.size() + 13 + n;
    uint32_t recordSize = 0, parts = 0;
    uint64_t size = 0, written = 0;
    // Offsets inside the record: its own size at 0, the file size at 4, the last-write time at 12,
    // the number of parts at 32.
    memcpy(&recordSize, record, 4);
    memcpy(&size, record + 4, 8);
    memcpy(&written, record + 12, 8);
    memcpy(&parts, record + 32, 4);
    EXPECT_EQ(recordSize, 52u);
    EXPECT_EQ(size, data.size());
    EXPECT_EQ(written, lastWrite);
    // The number includes the .exe itself, so the last extension and the count agree.
    EXPECT_EQ(parts, count);
    EXPECT_FALSE(ktest::Exists(target / (name + L".F01")));
    wchar_t beyond[16];
    swprintf(beyond, 16, L".F%02u", count + 1);
    EXPECT_FALSE(ktest::Exists(target / (name + beyond)));
    program.Close();

    // The first part runs and joins the parts.
    ktest::Process joiner(first, L"\"" + first + L"\"", target.c_str());
    ASSERT_TRUE(joiner.Started());
    ktest::WindowSpec spec;
    spec.caption = L"分割ファイルの結合";
    HWND join = nullptr;
    ASSERT_TRUE(joiner.WaitForWindow(spec, join));
    // Sent, not posted, so the folder is in place before OK is handled; Windows carries the
    // WM_SETTEXT string over to the other process.
    SendMessageW(GetDlgItem(join, kJoinixFolder), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rebuilt.c_str()));
    PostMessageW(join, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(joiner.Ended(30000));
    EXPECT_TRUE(ktest::ReadBytes(rebuilt / name) == data);
    // The time and the read-only attribute come from the header, as the joiner is started on the
    // parts alone.
    EXPECT_EQ(SplitJoinFileTime(rebuilt / name), lastWrite);
    EXPECT_TRUE(GetFileAttributesW((rebuilt / name).c_str()) & FILE_ATTRIBUTE_READONLY);
    // Both the rebuilt file and the source are read-only by now, and both must be deletable.
    SetFileAttributesW((rebuilt / name).c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((browsed / name).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Three refusals, each checked for its message and for leaving no part behind.
TEST_F(KeltoxSplitJoin, TheSplitRefusesWhatWouldGoWrong)
{
    ktest::TempFolder browsed(L"分割拒否");
    // Split "x.F01" into parts named "x": its first part would be the source itself.
    const std::string data = PatternBytes(3 * 65536, 3);
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"x.F01", data));
    // Deleted before the program starts. The first refusal concerns plain parts and does not
    // depend on the stub.
    DeleteFileW(copy.Stub().c_str());
    SplitJoinProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenSplit(program);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, browsed.Path(), kSjTypeParts, L"64");
    // With this name the first part would be x.F01 in the source's own folder, so writing it would
    // destroy the data being read.
    SetDlgItemTextW(dialog, kSjPartName, L"x");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.AnswerMessage(L"分割するファイルそのもの", IDOK));
    // Without the stub the self-joining type is refused.
    ktest::ClickButton(dialog, kSjTypeSelf);
    // Changed to y so that the clash of names no longer applies and the missing stub is the reason
    // left.
    SetDlgItemTextW(dialog, kSjPartName, L"y");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.AnswerMessage(L"Joinix.bin", IDOK, L"keltox-split-no-stub"));
    EXPECT_TRUE(IsWindow(dialog));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return program.Finished(kSplitCaption); }, "the dialog closed"));
    // The source must be unchanged and no other part present: the check comes before anything is
    // written.
    EXPECT_TRUE(ktest::ReadBytes(browsed / L"x.F01") == data);
    EXPECT_FALSE(ktest::Exists(browsed / L"x.F02"));
    EXPECT_FALSE(ktest::Exists(browsed / L"y.exe"));
    program.Close();

    // A name without a form in the system's code page cannot go into a batch file.
    ktest::TempFolder hangul(L"分割韓");
    // U+D55C is a Korean syllable, absent from the Japanese code page, while the file system takes
    // it without trouble.
    ASSERT_TRUE(ktest::WriteBytes(hangul / L"\uD55C.dat", data));
    SplitJoinProgram second(copy, hangul.Path());
    ASSERT_NE(second.list, nullptr);
    dialog = OpenSplit(second);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, hangul.Path(), kSjTypeBatch, L"64");
    // The batch type is refused as a whole: the check below finds no first part either, not just
    // no batch file.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(second.AnswerMessage(L"表せない文字", IDOK));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return second.Finished(kSplitCaption); }, "the dialog closed"));
    EXPECT_FALSE(ktest::Exists(hangul / L"\uD55C.dat.F01"));
    second.Close();
}

TEST_F(KeltoxSplitJoin, PartsAboveFourGigabytesAreRefusedAndMegabytesInBytesAreLimited)
{
    ktest::TempFolder browsed(L"分割大");
    // 5200 MB that the file system need not store.
    HANDLE file = CreateFileW((browsed / L"huge.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 5,452,595,200 bytes, more than 32 bits hold, hence the ll before the shift.
    size.QuadPart = 5200ll << 20;
    // Moves the end of the file without writing any data, which keeps the test quick.
    EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    SplitJoinProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenSplit(program);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, browsed.Path(), kSjTypeParts, L"5000");
    ktest::ClickButton(dialog, kSjUnitMb);
    // Typed again because the click on MB converted the 5000 that Choose had entered as KB.
    SetDlgItemTextW(dialog, kSjPartSize, L"5000");
    // 5200 MB in parts of 5000 MB: one full part and a rest of 200 MB.
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartCount), L"2 個のファイル");
    // Above 4,294,967,295 bytes OK does nothing.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    // 5000 MB is 5,242,880,000 bytes, over the limit. The OK was sent and not posted, so it has
    // been handled by now and an open dialog really means that it did nothing.
    EXPECT_TRUE(IsWindow(dialog));
    ktest::ClickButton(dialog, kSjUnitBytes);
    // 4095 MB, or 4,293,918,720 bytes, is the largest whole number of megabytes that fits in 32
    // bits; 4096 MB would be one byte too many.
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartSize), std::to_wstring(4095ull << 20));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return program.Finished(kSplitCaption); }, "the dialog closed"));
    EXPECT_FALSE(ktest::Exists(browsed / L"huge.bin.F01"));
    program.Close();
}

// Runs the written batch file for real, with names full of characters that the command interpreter
// treats specially: &, %, ^, parentheses and spaces.
TEST_F(KeltoxSplitJoin, TheBatchFileRebuildsTheSourceWithTheCommandInterpreter)
{
    struct Case {
        LPCWSTR name;
        // True when one "copy /b" line that adds up all the parts is expected; false for the long
        // name, whose batch must be built in another way.
        bool oneLine;
    } cases[] = {
        {L"a b&c%d(e).dat", true},
        {L"長い名前の見本ファイル 100% (第二版) & 控え^!.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.name));
        ktest::TempFolder browsed(L"バッチ元");
        ktest::TempFolder target(L"バッチ先");
        const std::wstring name = c.name;
        // 196,708 bytes: with parts of 64 KB three full ones and a fourth of 100 bytes.
        const std::string data = PatternBytes(3 * 65536 + 100, 4);
        WriteSplitSource(browsed / name, data, lastWrite);
        // An existing batch file is asked about; No keeps the dialog.
        ASSERT_TRUE(ktest::WriteBytes(target / L"join.bat", "old"));
        SplitJoinProgram program(copy, browsed.Path());
        ASSERT_NE(program.list, nullptr);
        HWND dialog = OpenSplit(program);
        ASSERT_NE(dialog, nullptr);
        Choose(dialog, target.Path(), kSjTypeBatch, L"64");
        SetDlgItemTextW(dialog, kSjBatchName, L"join.bat");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        // Without this ASSERT a missing question would leave the steps below waiting for a dialog
        // in the wrong state. The picture is taken for the first name only.
        ASSERT_TRUE(program.AnswerMessage(L"バッチファイル 'join.bat' はすでに存在してます。", IDNO,
                                          c.oneLine ? L"keltox-split-batch-question" : nullptr));
        EXPECT_TRUE(IsWindow(dialog));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(program.AnswerMessage(L"バッチファイル 'join.bat' はすでに存在してます。", IDYES));
        // The old content must be gone as well, since a file join.bat existed from the start.
        EXPECT_TRUE(ktest::WaitFor(
            [&] { return ktest::ReadBytes(target / L"join.bat") != "old" && program.Finished(kSplitCaption); },
            "the batch file"));
        program.Close();
        const std::string batch = ktest::ReadBytes(target / L"join.bat");
        // All three conditions together mark the one-line form: a binary copy, names joined by
        // plus signs, and no plain copy command. For the long name at least one of them has to
        // fail.
        EXPECT_EQ(batch.find("copy /b \"") != std::string::npos && batch.find("\"+\"") != std::string::npos &&
                      batch.find("copy \"") == std::string::npos,
                  c.oneLine)
            << batch;

        // Started in the target folder, because the batch file is given without a path and the
        // result is looked for there.
        ktest::Process cmd(std::wstring(), L"cmd /c join.bat", target.c_str());
        ASSERT_TRUE(cmd.Started());
        EXPECT_TRUE(cmd.Ended(60000));
        // On a failure the text of the batch file is shown with it.
        EXPECT_TRUE(ktest::ReadBytes(target / name) == data) << batch;
        SetFileAttributesW((browsed / name).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Left alone, this split would give four parts of 1 MiB and a batch file.
TEST_F(KeltoxSplitJoin, AKeyDuringTheSplitStopsItAndNoBatchIsWritten)
{
    ktest::TempFolder browsed(L"中止元");
    ktest::TempFolder target(L"中止先");
    const std::string data = PatternBytes(4 * 1048576, 5);
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"big.dat", data));
    SplitJoinProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenSplit(program);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, target.Path(), kSjTypeBatch, L"1024");
    // The key waits behind the OK: the split's first look at the queue finds it.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    PostMessageW(program.list, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ktest::Exists(target / L"big.dat.F01") && program.Finished(kSplitCaption); }, "the split ended"));
    // The first part stays on disk, but cut short: the split stops within a part and not only
    // between two.
    EXPECT_LT(ktest::ReadBytes(target / L"big.dat.F01").size(), 1048576u);
    EXPECT_FALSE(ktest::Exists(target / L"big.dat.F02"));
    EXPECT_FALSE(ktest::Exists(target / L"big.dat.BAT"));
    program.Close();
}

// Adds three parts in a folder of their own and keeps in source what joining them in order must
// give.
struct KeltoxJoin : KeltoxSplitJoin {
    void SetUp() override
    {
        KeltoxSplitJoin::SetUp();
        for (int i = 0; i < 3; ++i) {
            // Sizes of 65536, 65537 and 65538 bytes and a different pattern for each, so that a
            // swapped or missing part shows in the result.
            const std::string part = PatternBytes(65536 + i, 10 + i);
            source += part;
            ASSERT_TRUE(ktest::WriteBytes(parts / (L"data.avi.F0" + std::to_wstring(i + 1)), part));
        }
    }
    // The join dialog for all the files of the folder.
    HWND OpenJoin(const SplitJoinProgram& program) const
    {
        // "..", then the three parts: each marked with Space from the first.
        for (WPARAM key : {VK_END, VK_UP, VK_UP, VK_SPACE, VK_SPACE, VK_SPACE})
            program.Key(key);
        // Comes after the marks in the list's queue, so all three parts are marked when the
        // command runs.
        program.Command(ID_TOOL_JOIN);
        return program.Dialog(kJoinCaption, kSjOrderList);
    }
    // Reads the list box of the other process; Windows carries these standard list messages
    // across.
    static std::vector<std::wstring> Lines(HWND dialog)
    {
        std::vector<std::wstring> lines;
        HWND list = GetDlgItem(dialog, kSjOrderList);
        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT is given no buffer size, so each line has to be shorter than MAX_PATH.
            wchar_t text[MAX_PATH] = {};
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    ktest::TempFolder parts{L"連結"};
    std::string source;
};

TEST_F(KeltoxJoin, UpAndDownOrderThePartsAndTheOutputMayNotBeAnInput)
{
    SplitJoinProgram program(copy, parts.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenJoin(program);
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::wstring> inOrder = {L"data.avi.F01", L"data.avi.F02", L"data.avi.F03"};
    EXPECT_EQ(Lines(dialog), inOrder);
    // The proposed output is the name of the parts without .F01.
    EXPECT_EQ(ktest::ItemText(dialog, kSjPartName), L"data.avi");
    // 65536 + 65537 + 65538 bytes.
    EXPECT_EQ(ktest::ItemText(dialog, kSjTotal), L"合計サイズ: 196,611 バイト");
    // The first line down twice, then up twice; up on the first and down on the last do nothing.
    ktest::ChooseItem(dialog, kSjOrderList, 0, true);
    // The line is chosen only once: the selection has to move along with it for the second click
    // to move the same part.
    ktest::ClickButton(dialog, kSjDown);
    ktest::ClickButton(dialog, kSjDown);
    EXPECT_EQ(Lines(dialog), (std::vector<std::wstring>{L"data.avi.F02", L"data.avi.F03", L"data.avi.F01"}));
    // The part is last by now, so this click must change nothing.
    ktest::ClickButton(dialog, kSjDown);
    EXPECT_EQ(Lines(dialog)[2], L"data.avi.F01");
    // Two clicks bring the part back to the top; the third finds it there already.
    ktest::ClickButton(dialog, kSjUp);
    ktest::ClickButton(dialog, kSjUp);
    ktest::ClickButton(dialog, kSjUp);
    EXPECT_EQ(Lines(dialog), inOrder);
    SaveWindowPicture(dialog, L"keltox-join-dialog");

    // An input as the output is refused; an existing output is asked about.
    ASSERT_TRUE(ktest::WriteBytes(parts / L"data.avi", "old"));
    SetDlgItemTextW(dialog, kSjPartName, L"data.avi.F02");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.AnswerMessage(L"連結するファイルの一つです", IDOK));
    // 65537 bytes is the size SetUp gave this part: the refusal came before the output was opened.
    EXPECT_TRUE(ktest::ReadBytes(parts / L"data.avi.F02").size() == 65537);
    SetDlgItemTextW(dialog, kSjPartName, L"data.avi");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // No returns to the dialog with the name kept, so the next OK asks the same question again.
    EXPECT_TRUE(program.AnswerMessage(L"はすでに存在してます", IDNO));
    EXPECT_TRUE(IsWindow(dialog));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.AnswerMessage(L"はすでに存在してます", IDYES));
    // The old file has 3 bytes, so the full size can only come from the join.
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ktest::ReadBytes(parts / L"data.avi").size() == source.size() && program.Finished(kJoinCaption); },
        "the joined file"));
    EXPECT_TRUE(ktest::ReadBytes(parts / L"data.avi") == source);
    program.Close();
}

TEST_F(KeltoxJoin, APartGoneBeforeTheJoinGivesTheFileErrorAndNoOutput)
{
    SplitJoinProgram program(copy, parts.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenJoin(program);
    ASSERT_NE(dialog, nullptr);
    // Deleted after the dialog has taken its list, so the loss shows only when the join opens the
    // part.
    ASSERT_TRUE(DeleteFileW((parts / L"data.avi.F02").c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The progress window stays while the message is shown.
    HWND progress = program.Dialog(kJoinCaption, 1335);
    // Told from the join dialog, which has the same caption, by the control id asked for.
    ASSERT_NE(progress, nullptr);
    SaveWindowPicture(progress, L"keltox-join-progress");
    // The message must name the missing part, not the output.
    EXPECT_TRUE(program.AnswerMessage(L"data.avi.F02", IDOK, L"keltox-join-file-error"));
    EXPECT_TRUE(ktest::WaitFor([&] { return program.Finished(kJoinCaption); }, "the join ended"));
    // The first part could be read, yet nothing half joined may stay under the output's name.
    EXPECT_FALSE(ktest::Exists(parts / L"data.avi"));
    program.Close();
}

// Parts downloaded with the mark of the web give the joined file the same mark.
TEST_F(KeltoxJoin, AFileJoinedFromMarkedPartsKeepsTheirMark)
{
    SplitJoinProgram program(copy, parts.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenJoin(program);
    ASSERT_NE(dialog, nullptr);
    // Marked while the dialog holds the parts: the list need not show the streams.
    const std::string mark = "[ZoneTransfer]\r\nZoneId=3\r\n";
    // The colon names an alternate stream of the file, which NTFS keeps beside the data. One
    // marked part out of three must be enough.
    ASSERT_TRUE(ktest::WriteBytes(parts / L"data.avi.F01:Zone.Identifier", mark));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(parts / L"data.avi").size() == source.size() &&
                                            program.Finished(kJoinCaption); },
                               "the joined file"));
    // The stream is expected byte for byte, not just with the same zone.
    EXPECT_EQ(ktest::ReadBytes(parts / L"data.avi:Zone.Identifier"), mark);
    program.Close();
}

TEST_F(KeltoxSplitJoin, AFileErrorDuringTheSplitIsShownOverItsProgress)
{
    ktest::TempFolder browsed(L"分割失敗");
    ktest::TempFolder target(L"分割失敗先");
    // Three parts of 64 KB, so that the failing second part lies between one that can be written
    // and one that must not be started.
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"s.dat", PatternBytes(3 * 65536, 6)));
    // A folder where the second part goes: it cannot be created.
    ASSERT_TRUE(CreateDirectoryW((target / L"s.dat.F02").c_str(), nullptr));
    SplitJoinProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    HWND dialog = OpenSplit(program);
    ASSERT_NE(dialog, nullptr);
    Choose(dialog, target.Path(), kSjTypeBatch, L"64");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND progress = program.Dialog(kSplitCaption, 1333);
    ASSERT_NE(progress, nullptr);
    SaveWindowPicture(progress, L"keltox-split-progress");
    // As in the join, the message names the file that failed while the progress window is still
    // up.
    EXPECT_TRUE(program.AnswerMessage(L"s.dat.F02", IDOK));
    EXPECT_TRUE(ktest::WaitFor([&] { return program.Finished(kSplitCaption); }, "the split ended"));
    // The obstacle itself must survive: the split may not remove the folder when it cleans up.
    EXPECT_TRUE(GetFileAttributesW((target / L"s.dat.F02").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(ktest::Exists(target / L"s.dat.F03"));
    // A batch file here would try to join parts that do not exist.
    EXPECT_FALSE(ktest::Exists(target / L"s.dat.BAT"));
    program.Close();
}

}  // namespace
