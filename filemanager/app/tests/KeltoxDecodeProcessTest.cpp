// Attachment decoding in the real program: the file list's decode command on marked pieces
// of a split mpack message, a uuencoded file and a text without attachments, and the text
// viewer's decode command on the mail it shows. The save dialogs and the message boxes are
// the system's; the test answers them.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;

// The files that mpack and uuencode made beside the test program.
std::wstring DecodeFixture(const std::wstring& name)
{
    return ktest::TestProgramFolder() + L"decode-fixtures\\" + name;
}

// Posts the commands until one of the program's dialogs shows: a command that its update rule
// disables while the folder is read or the text laid out is dropped, and is posted again only
// once the window has taken the last one and no dialog came of it.
bool PostDecodeCommands(const Program& program, HWND window, std::initializer_list<UINT> commands)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    for (int attempt = 0; attempt < 20; ++attempt) {
        for (UINT id : commands)
            PostMessageW(window, WM_COMMAND, id, 0);
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
        if (ktest::WaitFor([&] { return !ktest::FindTopWindows(spec).empty(); }, "a dialog of the decoding", 2000))
            return true;
    }
    return false;
}

// What the test saw of the program's dialogs while it answered them.
struct DecodeAnswers {
    std::vector<std::wstring> proposed;  // the names the save dialogs proposed
    std::vector<std::wstring> messages;  // the texts of the message boxes
};

// Answers the program's dialogs until done() holds: a save dialog gets its proposed name in
// the folder, a message box its OK. The first save dialog is pictured.
bool AnswerDecodeDialogs(const Program& program, const std::wstring& folder, DecodeAnswers& answers,
                         const std::function<bool()>& done, const wchar_t* picture)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    bool pictured = picture == nullptr;
    auto answered = ktest::WaitFor(
        [&] {
            if (done())
                return true;
            std::vector<HWND> shown = ktest::FindTopWindows(spec);
            if (shown.empty())
                return false;
            HWND dialog = shown.front();
            if (!program.WaitUntilReady(dialog))
                return false;
            if (HWND edit = SaveDialogNameBox(dialog)) {
                wchar_t name[MAX_PATH] = {};
                SendMessageTimeoutW(edit, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(name), SMTO_ABORTIFHUNG, 5000,
                                    nullptr);
                answers.proposed.push_back(name);
                if (!pictured) {
                    SaveWindowPicture(dialog, picture);
                    pictured = true;
                }
                const std::wstring target = folder + L"\\" + name;
                SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()), SMTO_ABORTIFHUNG,
                                    5000, nullptr);
            } else {
                HWND text = FindWindowExW(dialog, nullptr, L"Static", nullptr);
                std::wstring message;
                for (; text; text = FindWindowExW(dialog, text, L"Static", nullptr))
                    message += ktest::WindowText(text);
                answers.messages.push_back(message);
            }
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog to close");
            return done();
        },
        "the decoding's dialogs answered", 60000);
    if (!answered) {
        ktest::WindowSpec any;
        any.process = program.Id();
        for (HWND window : ktest::FindTopWindows(any)) {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            ADD_FAILURE() << "shown: " << ktest::Narrow(name) << " " << ktest::Narrow(ktest::WindowText(window));
        }
    }
    return answered;
}

TEST_F(KeltoxProcess, TheDecodeCommandSavesTheAttachmentsOfTheMarkedFiles)
{
    ktest::TempFolder browsed(L"デコード");
    ktest::TempFolder saved(L"保存先");
    for (LPCWSTR name : {L"note.txt", L"piece.01", L"piece.02", L"piece.03", L"uu.txt"})
        ASSERT_TRUE(CopyFileW(DecodeFixture(name).c_str(), (browsed / name).c_str(), FALSE)) << ktest::Narrow(name);
    const std::string data = ktest::ReadBytes(DecodeFixture(L"originals\\data.bin"));
    const std::string photo = ktest::ReadBytes(DecodeFixture(L"originals\\photo.jpg"));
    ASSERT_EQ(data.size(), 12000u);

    Program program(L"\"" + browsed.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    // Every file marked, then decoded in the list's order.
    ASSERT_TRUE(PostDecodeCommands(program, list, {ID_EDIT_SELECT_ALL_FILES, ID_TOOL_DECODE}));

    DecodeAnswers answers;
    auto done = [&] {
        return answers.messages.size() == 3 && ktest::ReadBytes(saved / L"data.bin") == data &&
               ktest::ReadBytes(saved / L"photo.jpg") == photo;
    };
    EXPECT_TRUE(AnswerDecodeDialogs(program, saved.Path(), answers, done, L"keltox-decode-save-dialog"));
    // The note and the first two pieces save nothing; the last piece joins them.
    ASSERT_EQ(answers.messages.size(), 3u);
    for (const std::wstring& message : answers.messages)
        EXPECT_NE(message.find(L"MIME または UUE でデコードできませんでした。"), std::wstring::npos)
            << ktest::Narrow(message);
    EXPECT_NE(answers.messages[0].find(L"'note.txt'"), std::wstring::npos) << ktest::Narrow(answers.messages[0]);
    EXPECT_EQ(answers.proposed, (std::vector<std::wstring>{L"data.bin", L"photo.jpg"}));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    EXPECT_FALSE(ktest::Exists(std::wstring(temp) + L"KZQTMP~")) << "the piece folders removed";
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.Ended());
}

TEST_F(KeltoxProcess, TheTextViewerDecodesTheMailItShows)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    ktest::TempFolder browsed(L"メール");
    ktest::TempFolder saved(L"保存先");
    ASSERT_TRUE(CopyFileW(DecodeFixture(L"mail.eml").c_str(), (browsed / L"mail.eml").c_str(), FALSE));
    const std::string report = ktest::ReadBytes(DecodeFixture(L"originals\\report.bin"));

    Program program(L"\"" + browsed.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    for (WPARAM key : {WPARAM(VK_END), WPARAM('V')}) {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    HWND viewer = WaitForProcessWindow(program, L"Pavix2008 - mail.eml", 20000);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(program.WaitUntilReady(viewer));
    ASSERT_TRUE(PostDecodeCommands(program, viewer, {32930}));
    DecodeAnswers answers;
    auto done = [&] { return ktest::ReadBytes(saved / L"report.bin") == report; };
    EXPECT_TRUE(AnswerDecodeDialogs(program, saved.Path(), answers, done, nullptr));
    EXPECT_EQ(answers.proposed, (std::vector<std::wstring>{L"report.bin"}));
    EXPECT_TRUE(answers.messages.empty());
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.Ended());
}

}  // namespace
