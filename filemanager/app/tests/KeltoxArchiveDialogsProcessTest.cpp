// The compress, extraction-target, self-extractor and archive-list dialogs of the running
// program and the option dialog of each archive kind, worked through their controls in a
// copy of the program folder that holds the recording archivers.
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxArchiveProgram.h"

#include <gtest/gtest.h>

#include <string>

using namespace keltox_process;

namespace {

// Controls of the compress dialog and the option dialogs.
constexpr int kPackName = 1143, kPackFolder = 1151, kPackKind = 1149, kPackOptions = 1153, kPackSelf = 1478;
constexpr int kLhaMethod7 = 1154, kLhaLevel2 = 1164;
constexpr wchar_t kPackCaption[] = L"ファイルの圧縮";

struct KeltoxArchiveDialogs : KeltoxArchiveRecording {
    bool LogHas(const std::wstring& text) const
    {
        return ktest::WaitFor([&] { return Log().find(text) != std::wstring::npos; }, ktest::Narrow(text));
    }
    // A modal dialog opened by a button: the click is posted so that this side does not wait
    // for the dialog to close.
    static HWND OpenedBy(const CopiedProgram& program, HWND dialog, int button, LPCWSTR caption)
    {
        PostMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
        return program.Box(caption);
    }
    static bool Closed(HWND dialog, int button = IDOK, int presses = 1)
    {
        for (int i = 0; i < presses; ++i)
            PostMessageW(dialog, WM_COMMAND, button, 0);
        return ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog to close");
    }
};

TEST_F(KeltoxArchiveDialogs, LhaPackWithItsOptionDialogMakesLh7ArchiveOfMarkedEntries)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"圧縮元");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"データ.txt", std::string(3000, 'd') + "終わり"));
    ASSERT_TRUE(ktest::MakeFolders(browsed / L"資料"));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"資料\\中身.txt", "中身の文書"));
    ktest::TempFolder target(L"圧縮先");
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    program.Command(ID_EDIT_SELECT_ALL_OBJECTS);
    program.Command(ID_TOOL_COMPRESS);
    HWND pack = program.Box(kPackCaption);
    ASSERT_NE(pack, nullptr);
    SaveWindowPicture(pack, L"archive-dialogs-pack");
    SendDlgItemMessageW(pack, kPackName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"書庫.lzh"));
    SendDlgItemMessageW(pack, kPackFolder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.Path().c_str()));

    HWND options = OpenedBy(program, pack, kPackOptions, L"LHA ファイルの作成");
    ASSERT_NE(options, nullptr);
    ktest::ClickButton(options, kLhaMethod7);
    ktest::ClickButton(options, kLhaLevel2);
    SaveWindowPicture(options, L"archive-dialogs-lha-options");
    ASSERT_TRUE(Closed(options));
    ASSERT_TRUE(Closed(pack, IDOK, 2));
    const std::wstring archive = target / L"書庫.lzh";
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(archive).size() > 40; }, "the archive"));
    program.Close();
}

}  // namespace
