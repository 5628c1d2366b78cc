// The self-joining split file as users get it: the running program's split puts the shipped
// 32-bit stub (Joinix.bin beside the program) in front of the first part, and that part then
// runs as a program of its own and rebuilds the file.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace keltox_process;

// Named, since a unity batch joins this file's names with its neighbours'.
namespace keltox_self_join {

// The split dialog's controls.
constexpr int kSplitFolder = 1079, kSplitPartName = 1096, kSplitPartSize = 1322, kSplitSelfJoining = 1261;
// The stub's dialog.
constexpr int kStubFolder = 1000, kStubName = 1003, kStubTime = 1004, kStubSize = 1005, kStubParts = 1006,
              kStubPartPath = 1007;
constexpr wchar_t kSplitCaption[] = L"ファイルの分割";
constexpr wchar_t kStubCaption[] = L"分割ファイルの結合";
constexpr FILETIME kLastWrite{0xC0D0E000, 0x01D5A0B0};
constexpr size_t kPartSize = 512 * 1024;

FILETIME LastWriteOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

size_t AnsiLength(const std::wstring& text)
{
    return static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr) - 1);
}

std::wstring PartName(const std::wstring& base, unsigned number)
{
    wchar_t extension[16];
    swprintf(extension, 16, L".F%02u", number);
    return base + extension;
}

// The first part started as a program in its own folder, and its dialog once it is ready.
struct StubRun {
    explicit StubRun(const std::wstring& first, const std::wstring& folder)
        : process(first, L"\"" + first + L"\"", folder.c_str())
    {
        ktest::WindowSpec spec;
        spec.caption = kStubCaption;
        EXPECT_TRUE(process.WaitForWindow(spec, dialog)) << "the stub's dialog";
    }
    // The folder typed into the box, then OK.
    void JoinInto(const std::wstring& folder) const
    {
        SendMessageW(GetDlgItem(dialog, kStubFolder), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    // The stub's message box whose text starts so, answered with the button.
    bool Answer(const std::wstring& start, int button, const wchar_t* picture = nullptr) const
    {
        HWND box = MessageBoxStarting(process, start);
        if (!box)
            return false;
        if (picture && process.WaitUntilReady(box)) {
            // Painted all through before the picture is taken.
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            SaveWindowPicture(box, picture);
        }
        PostMessageW(box, WM_COMMAND, button, 0);
        return ktest::WaitFor([&] { return !IsWindow(box); }, "the message to close");
    }
    // The dialog is still open and takes input again.
    bool StaysOpen() const
    {
        return ktest::WaitFor([&] { return IsWindow(dialog) && IsWindowEnabled(GetDlgItem(dialog, IDOK)); },
                              "the dialog open again");
    }
    bool CancelledAndEnded() const
    {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return process.Ended() && process.ExitCode() == 0;
    }
    ktest::Process process;
    HWND dialog = nullptr;
};

struct KeltoxSelfJoin : KeltoxListProcess {
    // Splits a read-only file of a folder of its own into self-joining parts of 512 KB in the
    // target folder, under the part name when one is given; the running program is closed
    // again. The first part's path.
    std::wstring Split(const std::wstring& name, const std::string& data, const std::wstring& partName = L"")
    {
        source.reset(); // the same folder name: the old one goes first
        source = std::make_unique<ktest::TempFolder>(L"自己結合元");
        const std::wstring file = *source / name;
        EXPECT_TRUE(ktest::WriteBytes(file, data));
        HANDLE handle = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &kLastWrite));
        CloseHandle(handle);
        EXPECT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

        Start(source->Path());
        if (!list)
            return L"";
        Key(VK_END);
        Command(ID_TOOL_SPLIT);
        HWND dialog = Dialog(kSplitCaption);
        if (!dialog)
            return L"";
        SetDlgItemTextW(dialog, kSplitFolder, target.c_str());
        ktest::ClickButton(dialog, kSplitSelfJoining);
        SetDlgItemTextW(dialog, kSplitPartSize, L"512");
        const std::wstring base = partName.empty() ? name : partName;
        if (!partName.empty())
            SetDlgItemTextW(dialog, kSplitPartName, partName.c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);

        // The stub, the marker, the name's length, the name and its zero, the record; then data.
        const uint64_t header = stub.size() + 9 + 4 + AnsiLength(name) + 1 + 52;
        parts = static_cast<unsigned>((header + data.size() + kPartSize - 1) / kPartSize);
        const std::wstring last = parts == 1 ? target / (base + L".exe") : target / PartName(base, parts);
        const size_t lastSize = static_cast<size_t>((header + data.size()) - (parts - 1) * uint64_t{kPartSize});
        ktest::WindowSpec anyWindow;
        anyWindow.caption = kSplitCaption;
        anyWindow.process = program->Id();
        anyWindow.visible = false;
        EXPECT_TRUE(ktest::WaitFor(
            [&] { return ktest::ReadBytes(last).size() == lastSize && ktest::FindTopWindows(anyWindow).empty(); },
            "the split's parts"));
        EXPECT_FALSE(ktest::Exists(target / PartName(base, parts + 1)));
        EXPECT_FALSE(ktest::Exists(target / PartName(base, 1))) << "the first part is the .exe";
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program->Ended());
        program.reset();
        return target / (base + L".exe");
    }
    const std::string stub = ktest::ReadBytes(ktest::Deliverable(L"Joinix.bin"));
    std::unique_ptr<ktest::TempFolder> source;
    ktest::TempFolder target{L"自己結合先"};
    ktest::TempFolder rebuilt{L"自己結合後"};
    unsigned parts = 0;
};

TEST_F(KeltoxSelfJoin, TheFirstPartRunsTheShippedStubAndRebuildsTheFile)
{
    KTEST_NEEDS_32BIT();
    const std::wstring name = L"見本 データ.bin";
    const std::string data = PatternBytes(1300000, 21);
    ASSERT_GT(stub.size(), 4096u) << "the shipped stub beside the program";
    const std::wstring first = Split(name, data);
    ASSERT_GE(parts, 3u);
    const std::string part1 = ktest::ReadBytes(first);
    ASSERT_EQ(part1.size(), kPartSize);
    EXPECT_TRUE(part1.compare(0, stub.size(), stub) == 0) << "the first part starts with the shipped stub";

    StubRun run(first, target.Path());
    ASSERT_NE(run.dialog, nullptr);
    FILETIME local;
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToLocalFileTime(&kLastWrite, &local) && FileTimeToSystemTime(&local, &st));
    wchar_t time[64];
    swprintf(time, 64, L"%4d年%d月%d日、%d:%d:%d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    EXPECT_EQ(ktest::ItemText(run.dialog, kStubName), name);
    EXPECT_EQ(ktest::ItemText(run.dialog, kStubSize), L"1.24MB (1,300,000 バイト)");
    EXPECT_EQ(ktest::ItemText(run.dialog, kStubTime), time);
    EXPECT_EQ(ktest::ItemText(run.dialog, kStubParts), std::to_wstring(parts) + L" ファイル");
    EXPECT_EQ(ktest::ItemText(run.dialog, kStubFolder), target.Path()) << "the current folder";
    SaveWindowPicture(run.dialog, L"joinix-shipped-dialog");

    run.JoinInto(rebuilt.Path());
    EXPECT_TRUE(run.process.Ended(30000));
    EXPECT_EQ(run.process.ExitCode(), 0u);
    const std::wstring joined = rebuilt / name;
    EXPECT_TRUE(ktest::ReadBytes(joined) == data);
    const FILETIME written = LastWriteOf(joined);
    EXPECT_EQ(written.dwLowDateTime, kLastWrite.dwLowDateTime);
    EXPECT_EQ(written.dwHighDateTime, kLastWrite.dwHighDateTime);
    EXPECT_TRUE(GetFileAttributesW(joined.c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(KeltoxSelfJoin, TheStubAsksBeforeReplacingAndCancelChangesNothing)
{
    KTEST_NEEDS_32BIT();
    const std::string data = PatternBytes(700000, 22);
    const std::wstring first = Split(L"report.doc", data);
    ASSERT_EQ(parts, 2u);
    const std::wstring joined = rebuilt / L"report.doc";
    ASSERT_TRUE(ktest::WriteBytes(joined, "old"));
    const std::wstring question = L"'" + joined + L"'\n\nこのファイルは既に存在します。上書きしますか？";
    {
        StubRun run(first, target.Path());
        ASSERT_NE(run.dialog, nullptr);
        run.JoinInto(rebuilt.Path());
        ASSERT_TRUE(run.Answer(question, IDNO, L"joinix-shipped-overwrite"));
        EXPECT_TRUE(run.StaysOpen());
        EXPECT_EQ(ktest::ReadBytes(joined), "old");
        EXPECT_TRUE(run.CancelledAndEnded());
        EXPECT_EQ(ktest::ReadBytes(joined), "old");
    }
    StubRun run(first, target.Path());
    ASSERT_NE(run.dialog, nullptr);
    run.JoinInto(rebuilt.Path());
    ASSERT_TRUE(run.Answer(question, IDYES));
    EXPECT_TRUE(run.process.Ended(30000));
    EXPECT_TRUE(ktest::ReadBytes(joined) == data);
}

// A first part downloaded with the mark of the web gives the rebuilt file the same mark.
TEST_F(KeltoxSelfJoin, AMarkedFirstPartGivesTheRebuiltFileItsMark)
{
    KTEST_NEEDS_32BIT();
    const std::string data = PatternBytes(700000, 23);
    const std::wstring first = Split(L"marked.doc", data);
    const std::string mark = "[ZoneTransfer]\r\nZoneId=3\r\n";
    ASSERT_TRUE(ktest::WriteBytes(first + L":Zone.Identifier", mark));
    StubRun run(first, target.Path());
    ASSERT_NE(run.dialog, nullptr);
    run.JoinInto(rebuilt.Path());
    EXPECT_TRUE(run.process.Ended(30000));
    const std::wstring joined = rebuilt / L"marked.doc";
    EXPECT_TRUE(ktest::ReadBytes(joined) == data);
    EXPECT_EQ(ktest::ReadBytes(joined + L":Zone.Identifier"), mark) << "marked before it became read-only";
}

TEST_F(KeltoxSelfJoin, AMissingOrShortPartLeavesNoPartialOutput)
{
    KTEST_NEEDS_32BIT();
    const std::string data = PatternBytes(1300000, 23);
    const std::wstring first = Split(L"movie.avi", data);
    ASSERT_EQ(parts, 4u);
    const std::wstring third = target / L"movie.avi.F03", fourth = target / L"movie.avi.F04";
    const std::wstring joined = rebuilt / L"movie.avi";
    const std::string thirdBytes = ktest::ReadBytes(third), fourthBytes = ktest::ReadBytes(fourth);
    ASSERT_TRUE(DeleteFileW(third.c_str()));
    const std::wstring missing = L"'" + third + L"'\n\nファイルが見つかりません。";

    StubRun run(first, target.Path());
    ASSERT_NE(run.dialog, nullptr);
    // Cancel on the missing part: the join fails and removes what it wrote.
    run.JoinInto(rebuilt.Path());
    ASSERT_TRUE(run.Answer(missing, IDCANCEL, L"joinix-shipped-missing-part"));
    EXPECT_TRUE(run.StaysOpen());
    EXPECT_FALSE(ktest::Exists(joined));
    // A part cut short: the size does not match, and nothing stays behind.
    ASSERT_TRUE(ktest::WriteBytes(third, thirdBytes));
    ASSERT_TRUE(ktest::WriteBytes(fourth, fourthBytes.substr(0, 100)));
    run.JoinInto(rebuilt.Path());
    ASSERT_TRUE(run.Answer(L"結合したサイズが元のファイルと一致しません。", IDOK));
    EXPECT_TRUE(run.StaysOpen());
    EXPECT_FALSE(ktest::Exists(joined));
    // The part put back while its question is shown: Retry goes on with the join.
    ASSERT_TRUE(ktest::WriteBytes(fourth, fourthBytes));
    ASSERT_TRUE(DeleteFileW(third.c_str()));
    run.JoinInto(rebuilt.Path());
    ASSERT_NE(MessageBoxStarting(run.process, missing), nullptr);
    ASSERT_TRUE(ktest::WriteBytes(third, thirdBytes));
    ASSERT_TRUE(run.Answer(missing, IDRETRY));
    EXPECT_TRUE(run.process.Ended(30000));
    EXPECT_TRUE(ktest::ReadBytes(joined) == data);
}

TEST_F(KeltoxSelfJoin, TheStubWritesNeitherOverItselfNorOverAPart)
{
    KTEST_NEEDS_32BIT();
    struct Case {
        LPCWSTR name;      // of the split file, which the join writes
        LPCWSTR partName;  // the split's part name
        LPCWSTR reason;
        LPCWSTR picture;
    } cases[] = {
        // The default folder of the join is the stub's own: the output would be the stub.
        {L"setup.exe", L"setup", L"結合しているこのプログラム自身のファイルです。", L"joinix-shipped-self"},
        {L"movie.F02", L"movie", L"結合する分割ファイルの一つです。", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.name));
        const std::string data = PatternBytes(700000, 24);
        const std::wstring first = Split(c.name, data, c.partName);
        ASSERT_EQ(parts, 2u);
        const std::wstring overwritten = target / c.name;
        const std::string before = ktest::ReadBytes(overwritten);
        ASSERT_FALSE(before.empty());
        StubRun run(first, target.Path());
        ASSERT_NE(run.dialog, nullptr);
        PostMessageW(run.dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(
            run.Answer(L"'" + overwritten + L"'\n\n" + c.reason + L"\n\n別のフォルダを指定してください。", IDOK, c.picture));
        EXPECT_TRUE(run.StaysOpen());
        EXPECT_TRUE(ktest::ReadBytes(overwritten) == before);
        EXPECT_EQ(ktest::ItemText(run.dialog, kStubPartPath), L"") << "no join started";
        EXPECT_TRUE(run.CancelledAndEnded());
    }
}

}  // namespace keltox_self_join
