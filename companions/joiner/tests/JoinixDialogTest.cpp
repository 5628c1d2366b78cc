/*
 * Drives the join dialog from start to end on real files and compares the joined output byte for
 * byte. In most tests the dialog runs inside the test process: RunDialog puts RecordingPrompt in
 * place of the message boxes, lets a script act on the shown window and returns the dialog's
 * result. SplitFixture writes the stub with its parts, and g_prompts and g_answer carry the boxes'
 * texts and answers between test and dialog. The last test starts the stub programs themselves and
 * works their windows from outside.
 */
#include "JoinixDialog.h"

#include "ControlReaders.h"
#include "Processes.h"
#include "Readiness.h"
#include "SplitFixture.h"
#include "resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

const FILETIME kTime{0x5D3B2000, 0x01D9A1B2};
const wchar_t kCaption[] = L"\u5206\u5272\u30d5\u30a1\u30a4\u30eb\u306e\u7d50\u5408";

// How the test answers boxes.
std::vector<std::wstring> g_prompts;
// While empty, a box is answered with IDCANCEL, so an unexpected question cannot lead a join to
// success.
std::function<int(const std::wstring&)> g_answer;

int RecordingPrompt(HWND, const wchar_t* text, UINT)
{
    g_prompts.push_back(text);
    return g_answer ? g_answer(text) : IDCANCEL;
}

// Runs the dialog modally while the script works on it. The boxes recorded before are cleared, so
// g_prompts afterwards holds those of this run alone.
INT_PTR RunDialog(const std::wstring& stub, std::function<void(HWND)> script)
{
    g_prompts.clear();
    g_joinixPrompt = RecordingPrompt;
    ktest::WhenShown drive(ktest::OfThisThread(kCaption), [&](HWND dlg) {
        script(dlg);
        // A join that failed leaves the dialog open and the modal loop running. The cancel ends
        // it, so IDCANCEL as the result means that the join did not succeed.
        if (IsWindow(dlg))
            PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    INT_PTR result = RunJoinDialog(GetModuleHandleW(nullptr), stub.c_str());
    EXPECT_TRUE(drive.Ran()) << "the join dialog never showed";
    return result;
}

void JoinInto(HWND dlg, const std::wstring& folder)
{
    SetDlgItemTextW(dlg, IDC_FOLDER, folder.c_str());
    // Sent and not posted: the join has run to its end, boxes included, when this returns.
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
}

FILETIME LastWrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives each test a fixture folder and an output folder inside it. The members are initialised in
// the order they are declared, so fx has to stand before out.
class JoinDialog : public ::testing::Test {
protected:
    SplitFixture fx{L"joinix-dialog"};
    std::wstring out = fx.folder + L"\\out";
    void SetUp() override
    {
        CreateDirectoryW(out.c_str(), nullptr);
        // The answer is global and would otherwise carry over from the test before, with
        // references to that test's locals.
        g_answer = nullptr;
    }
};

TEST_F(JoinDialog, JoinsEveryPartWithTimeAndAttributes)
{
    const auto data = Pattern(250000);
    // The name is 0x93 0xFA 0x96 0x7B in Japanese Shift-JIS. FromAnsi converts by the process's
    // ANSI code page, so the expected characters appear only where that is 932.
    std::wstring stub = fx.Write(Pattern(3000), "\x93\xfa\x96\x7b.bin", data, 70000, kTime, FILE_ATTRIBUTE_READONLY);
    std::wstring shownName, shownSize, shownParts;
    INT_PTR result = RunDialog(stub, [&](HWND dlg) {
        shownName = ktest::ItemText(dlg, IDC_NAME);
        shownSize = ktest::ItemText(dlg, IDC_SIZE_TEXT);
        shownParts = ktest::ItemText(dlg, IDC_PARTS);
        JoinInto(dlg, out + L"\\"); // a trailing separator gets no second one
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shownName, L"\u65e5\u672c.bin");
    // 250000 / 1024 is 244, above the limit for decimals, so the amount is shown in whole KB.
    EXPECT_EQ(shownSize, L"244KB (250,000 \u30d0\u30a4\u30c8)");
    EXPECT_EQ(shownParts, L"4 \u30d5\u30a1\u30a4\u30eb");
    const std::wstring joined = out + L"\\\u65e5\u672c.bin";
    EXPECT_EQ(ReadAll(joined), data);
    FILETIME t = LastWrite(joined);
    EXPECT_EQ(t.dwLowDateTime, kTime.dwLowDateTime);
    EXPECT_EQ(t.dwHighDateTime, kTime.dwHighDateTime);
    // Read-only is set last; set earlier, it could stand in the way of the steps that still change
    // the file.
    EXPECT_TRUE(GetFileAttributesW(joined.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(g_prompts.empty());
}

TEST_F(JoinDialog, OnePartJoinsFromTheStubsTailAlone)
{
    const auto data = Pattern(1000);
    std::wstring stub = fx.Write(Pattern(500), "one.dat", data, 100000, kTime, 0);
    // The record counts one part, so CopyParts stops after the stub. If this stray file were read,
    // the total would be 77 bytes too long and the join would fail.
    WriteAll(fx.folder + L"\\joined.F02", Pattern(77)); // must not be read
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDOK);
    EXPECT_EQ(ReadAll(out + L"\\one.dat"), data);
}

TEST_F(JoinDialog, NamesThatClimbOutStayInTheChosenFolder)
{
    const auto data = Pattern(100);
    // SafeOutputName keeps only what follows the last separator, so the two steps up are dropped
    // and the file lands in out.
    std::wstring stub = fx.Write(Pattern(500), "..\\..\\escaped.txt", data, 100000, kTime, 0);
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDOK);
    EXPECT_EQ(ReadAll(out + L"\\escaped.txt"), data);
    EXPECT_FALSE(Exists(fx.folder + L"\\escaped.txt"));

    stub = fx.Write(Pattern(500), "CON", data, 100000, kTime, 0);
    // A device name leaves no usable output name. Join says so in one box and stops before it
    // opens a file.
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDCANCEL);
    ASSERT_EQ(g_prompts.size(), 1u);
}

TEST_F(JoinDialog, AMissingPartIsAskedForAgain)
{
    const auto data = Pattern(30000);
    std::wstring stub = fx.Write(Pattern(500), "parts.dat", data, 10000, kTime, 0);
    const std::wstring third = fx.folder + L"\\joined.F03";
    // Kept so that the answer function can put the part back later, as a user would.
    const auto thirdBytes = ReadAll(third);
    DeleteFileW(third.c_str());

    // Cancel: the join fails and leaves no partial file.
    g_answer = [](const std::wstring&) { return IDCANCEL; };
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDCANCEL);
    ASSERT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(g_prompts[0], L"'" + third + L"'\n\n\u30d5\u30a1\u30a4\u30eb\u304c\u898b\u3064\u304b\u308a\u307e\u305b\u3093\u3002");
    // The output already held the data of the first two parts when the third was missing, so this
    // shows that Join removed it.
    EXPECT_FALSE(Exists(out + L"\\parts.dat"));

    // Retry after the part is back: the join goes on.
    g_answer = [&](const std::wstring&) {
        // Runs while OpenPart waits for its answer, so the part is there again by the time it
        // tries once more.
        WriteAll(third, thirdBytes);
        return IDRETRY;
    };
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDOK);
    // One question is enough: the retry opens the same part again and does not start the join
    // over.
    EXPECT_EQ(g_prompts.size(), 1u);
    EXPECT_EQ(ReadAll(out + L"\\parts.dat"), data);
}

TEST_F(JoinDialog, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    const auto data = Pattern(2000);
    std::wstring stub = fx.Write(Pattern(500), "keep.dat", data, 100000, kTime, 0);
    const std::wstring target = out + L"\\keep.dat";
    const std::vector<unsigned char> old(10, 'x');
    WriteAll(target, old);

    g_answer = [](const std::wstring&) { return IDNO; };
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDCANCEL);
    EXPECT_EQ(g_prompts.size(), 1u);
    // Opening for writing would have emptied the file, so its old bytes show that the question
    // came first.
    EXPECT_EQ(ReadAll(target), old);

    g_answer = [](const std::wstring&) { return IDYES; };
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDOK);
    EXPECT_EQ(ReadAll(target), data);
}

// The output would replace a file the join reads: refused before anything is written, also
// when the folder is typed in another form or the part is not there yet.
TEST_F(JoinDialog, TheOutputMayBeNeitherTheStubNorAPart)
{
    const auto data = Pattern(30000);
    // The cases differ in letter case, in roundabout folders and in whether the part exists, and
    // each must still be recognised as a file the join reads.
    struct Case {
        const char* name;
        std::wstring folder;
        const wchar_t* missing; // a part taken away first
        const wchar_t* reason;
    } cases[] = {
        {"joined.exe", fx.folder, nullptr, L"\u3053\u306e\u30d7\u30ed\u30b0\u30e9\u30e0\u81ea\u8eab"},
        {"JOINED.EXE", fx.folder + L"\\out\\..\\", nullptr, L"\u3053\u306e\u30d7\u30ed\u30b0\u30e9\u30e0\u81ea\u8eab"},
        {"joined.F02", fx.folder, nullptr, L"\u5206\u5272\u30d5\u30a1\u30a4\u30eb\u306e\u4e00\u3064"},
        {"Joined.f03", fx.folder + L"\\.", L"joined.F03", L"\u5206\u5272\u30d5\u30a1\u30a4\u30eb\u306e\u4e00\u3064"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, which also brings back a part that the case before took
        // away.
        std::wstring stub = fx.Write(Pattern(500), c.name, data, 10000, kTime, 0);
        if (c.missing)
            DeleteFileW((fx.folder + L"\\" + c.missing).c_str());
        const auto stubBytes = ReadAll(stub);
        const auto second = ReadAll(fx.folder + L"\\joined.F02");
        // Yes to everything: had the join got as far as the overwrite question, this answer would
        // have let it replace the file. The single box and its text show that the refusal came
        // instead.
        g_answer = [](const std::wstring&) { return IDYES; };
        EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, c.folder); }), IDCANCEL);
        ASSERT_EQ(g_prompts.size(), 1u);
        EXPECT_NE(g_prompts[0].find(c.reason), std::wstring::npos) << ktest::Narrow(g_prompts[0]);
        EXPECT_EQ(ReadAll(stub), stubBytes);
        EXPECT_EQ(ReadAll(fx.folder + L"\\joined.F02"), second);
        if (c.missing) {
            // The refused join must not have created the missing part as its output either.
            EXPECT_FALSE(Exists(fx.folder + L"\\" + c.missing));
        }
    }
    // A name that only looks like a part beyond the count is an ordinary output.
    std::wstring stub = fx.Write(Pattern(500), "joined.F09", data, 10000, kTime, 0);
    // The number 9 lies beyond the recorded part count, so IsFurtherPart lets the name through
    // although it has the form of a part.
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, fx.folder); }), IDOK);
    EXPECT_EQ(ReadAll(fx.folder + L"\\joined.F09"), data);
}

TEST_F(JoinDialog, ShortDataFailsAndRemovesThePartialFile)
{
    const auto data = Pattern(30000);
    std::wstring stub = fx.Write(Pattern(500), "short.dat", data, 10000, kTime, 0);
    // With only 10 bytes here the parts can all be read, but the total stays below 30000. The one
    // box is therefore the size mismatch, not a missing file.
    WriteAll(fx.folder + L"\\joined.F03", Pattern(10)); // cut short
    EXPECT_EQ(RunDialog(stub, [&](HWND dlg) { JoinInto(dlg, out); }), IDCANCEL);
    EXPECT_EQ(g_prompts.size(), 1u);
    EXPECT_FALSE(Exists(out + L"\\short.dat"));
}

TEST_F(JoinDialog, WithoutSplitDataOkDoesNothing)
{
    WriteAll(fx.folder + L"\\plain.exe", Pattern(4000));
    // A value the dialog would not show, so the check for an empty text below also proves that the
    // script ran and read the edit.
    std::wstring folderText = L"?";
    EXPECT_EQ(RunDialog(fx.folder + L"\\plain.exe",
                  [&](HWND dlg) {
                      folderText = ktest::ItemText(dlg, IDC_FOLDER);
                      SendMessageW(dlg, WM_COMMAND, IDOK, 0);
                  }),
              IDCANCEL);
    EXPECT_EQ(folderText, L"");
    EXPECT_TRUE(g_prompts.empty());
}

// The stub as it runs for the user: its own image in front of the data (two parts, or one
// read from the stub's tail alone), or with no data behind it; the x64 twin and the shipped
// 32-bit stub alike.
TEST_F(JoinDialog, TheStubProgramJoinsItsOwnFile)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring twin = self;
    // The x64 stub is expected beside the test program.
    twin = twin.substr(0, twin.find_last_of(L'\\')) + L"\\Joinix64.exe";
    for (const std::wstring& image : {twin, ktest::Deliverable(L"Joinix.bin")}) {
        if (image != twin && !ktest::Runs32BitPrograms()) {
            std::cout << "the shipped 32-bit stub is not run: this machine cannot run 32-bit programs\n";
            continue;
        }
        const auto bytes = ReadAll(image);
        ASSERT_GT(bytes.size(), 4096u);
        // 100000 bytes need a second part, 1000 fit behind the stub, and 0 stands for the bare
        // program without a tail.
        for (size_t size : {100000, 1000, 0}) {
            SCOPED_TRACE(ktest::Narrow(image) + ", " + std::to_string(size) + " bytes");
            const auto data = Pattern(size);
            std::wstring stub = fx.folder + L"\\bare.exe";
            if (size) // the second part holds 40,000 bytes and some
                stub = fx.Write(bytes, "program.dat", data, bytes.size() + 60000, kTime, 0, L"self");
            else
                WriteAll(stub, bytes);
            // Holds only because self.F02 is deleted at the end of each round; otherwise the
            // 1000-byte round would find the one before it.
            EXPECT_EQ(Exists(fx.folder + L"\\self.F02"), size > 60000);
            // A file left from an earlier round would bring up the overwrite question, a real box
            // here that nobody answers, and could pass for this round's result.
            DeleteFileW((out + L"\\program.dat").c_str());

            ktest::Process stubProgram(stub, L"\"" + stub + L"\"", fx.folder.c_str());
            ASSERT_TRUE(stubProgram.Started());
            // Its WM_INITDIALOG puts the current folder into the edit: the edit is set only once
            // the dialog is ready.
            ktest::WindowSpec spec;
            spec.caption = kCaption;
            HWND dlg = nullptr;
            ASSERT_TRUE(stubProgram.WaitForWindow(spec, dlg));
            if (!size) {
                // Nothing to join: the box stays empty and OK does nothing.
                EXPECT_EQ(ktest::ItemText(dlg, IDC_FOLDER), L"");
                // Sent, so the stub has dealt with OK before the next line checks that its window
                // is still there.
                SendMessageW(dlg, WM_COMMAND, IDOK, 0);
                EXPECT_TRUE(IsWindow(dlg));
                PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            } else {
                // SetWindowText cannot change a control in another process, but the system carries
                // the text of a sent WM_SETTEXT across.
                SendMessageW(GetDlgItem(dlg, IDC_FOLDER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(out.c_str()));
                PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            }
            EXPECT_TRUE(stubProgram.Ended(20000));
            // The stub returns 0 however its dialog ended, so this shows only an orderly exit; the
            // join itself is proved by the bytes below.
            EXPECT_EQ(stubProgram.ExitCode(), 0u);
            if (size) {
                EXPECT_EQ(ReadAll(out + L"\\program.dat"), data);
            }
            DeleteFileW((fx.folder + L"\\self.F02").c_str());
        }
    }
}

} // namespace
