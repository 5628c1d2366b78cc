// The archive commands of the running program, from a copy of its folder that holds the
// recording archivers beside the real LHA library.
#include "ArchiverStandins.h"
#include "KeltoxArchiveProgram.h"
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keltox_process;

namespace {

std::wstring ArchivesProcessUtf16(const std::string& bytes)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

struct KeltoxArchives : KeltoxArchiveRecording {};

TEST_F(KeltoxArchives, SelfExtractorOfACabArchiveAsksAndAPlantedLibraryNeverLoads)
{
    ProgramFolderCopy copy({L"UNZIP32.DLL"});
    ktest::TempFolder browsed(L"自己解凍");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"a.zip", "STANDIN NOBODY\n"));
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"b.cab", "STANDIN CAB32.DLL\n"));
    // A library of the same name in the browsed folder: it would log if it loaded.
    ASSERT_TRUE(CopyFileW((archiver_test::StandinFolder() + L"\\UNZIP32.DLL").c_str(),
                          (browsed / L"UNZIP32.DLL").c_str(), FALSE));
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);

    // a.zip: asked of every library; none takes it, nothing is made.
    program.Keys({VK_END, VK_UP, VK_UP});
    program.Command(ID_TOOL_SELF_EXTRACTOR);
    EXPECT_TRUE(ktest::WaitFor([&] { return Log().find(L"7-ZIP32.DLL CheckArchiveW") != std::wstring::npos; },
                               "the libraries asked about a.zip"));
    EXPECT_EQ(Log().find(L"UNZIP32.DLL"), std::wstring::npos) << ktest::Narrow(Log());
    EXPECT_FALSE(HasModule(program.Id(), L"UNZIP32.DLL"));

    // b.cab: the question, and Yes runs the library with the archive and the folder.
    program.Keys({VK_DOWN});
    program.Command(ID_TOOL_SELF_EXTRACTOR);
    ASSERT_TRUE(program.Answer(L"自己解凍書庫の作成", IDYES, L"keltox-archives-self-extractor-question"));
    const std::wstring expected = L"CAB32.DLL CabW -f \"" + (browsed / L"b.cab") + L"\" \"" + browsed.Path() + L"\\\"";
    EXPECT_TRUE(ktest::WaitFor([&] { return Log().find(expected) != std::wstring::npos; }, "the self-extractor line"))
        << ktest::Narrow(Log());
    EXPECT_EQ(Log().find(L"UNZIP32.DLL"), std::wstring::npos);
    program.Close();
}

// The folder's last entry packed with the LHA library into an archive beside it, and then
// removed; the archive's path.
std::wstring PackLastEntry(const CopiedProgram& program, const ktest::TempFolder& browsed, const std::wstring& file)
{
    program.Keys({VK_END});
    program.Command(ID_TOOL_COMPRESS);
    // The compress dialog: the folder given, then OK twice (the first steps to the folder).
    EXPECT_TRUE(program.Answer(L"ファイルの圧縮", IDOK, nullptr, {{1151, browsed.Path()}}, 2));
    const std::wstring archive = browsed / (file.substr(0, file.rfind(L'.')) + L".lzh");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(archive).size() > 20; }, "the archive"));
    EXPECT_TRUE(DeleteFileW((browsed / file).c_str()));
    return archive;
}

TEST_F(KeltoxArchives, PackAndUnpackThroughTheirCommandsWithTheLhaLibrary)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"圧縮");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"データ.txt", std::string(4000, 'd')));
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    ASSERT_NO_FATAL_FAILURE(PackLastEntry(program, browsed, L"データ.txt"));

    // Reloaded, the archive is the only entry: unpack it into the folder.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(program.frame, WM_COMMAND, ID_RELOAD, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    program.Keys({VK_END});
    program.Command(ID_TOOL_EXTRACT);
    ASSERT_TRUE(program.Answer(L"圧縮ファイルの解凍", IDOK, nullptr, {{1079, browsed.Path()}}));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(browsed / L"データ.txt") == std::string(4000, 'd'); },
                               "the file unpacked"));
    program.Close();
}

// An archive downloaded with the mark of the web gives its files the same mark.
TEST_F(KeltoxArchives, UnpackingAMarkedArchiveMarksItsFiles)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"印の書庫");
    ktest::TempFolder target(L"印の書庫の中身");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"中身.txt", std::string(3000, 'm')));
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    std::wstring archive;
    ASSERT_NO_FATAL_FAILURE(archive = PackLastEntry(program, browsed, L"中身.txt"));

    // Reloaded, the archive is the only entry; it is marked once the dialog is open, as the
    // list need not show the mark.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(program.frame, WM_COMMAND, ID_RELOAD, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    program.Keys({VK_END});
    program.Command(ID_TOOL_EXTRACT);
    ASSERT_NE(program.Box(L"圧縮ファイルの解凍"), nullptr);
    const std::string mark = "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.com/\r\n";
    ASSERT_TRUE(ktest::WriteBytes(archive + L":Zone.Identifier", mark));
    ASSERT_TRUE(program.Answer(L"圧縮ファイルの解凍", IDOK, nullptr, {{1079, target.Path()}}));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(target / L"中身.txt") == std::string(3000, 'm'); },
                               "the file unpacked"));
    EXPECT_EQ(ktest::ReadBytes(target / L"中身.txt:Zone.Identifier"), mark);
    program.Close();
}

TEST_F(KeltoxArchives, EnterOnAnArchiveStartsTheConfiguredArchiver)
{
    ProgramFolderCopy copy({});
    ktest::TempFolder browsed(L"起動 書庫");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"中身.lzh", "not read"));
    ktest::TempFolder tools(L"書庫道具");
    const std::wstring archiver = tools / L"archiver.exe";
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), archiver.c_str(), FALSE));
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameArchiver", REG_SZ,
                    archiver.c_str(), static_cast<DWORD>((archiver.size() + 1) * sizeof(wchar_t)));
    CopiedProgram program(copy, browsed.Path());
    ASSERT_NE(program.list, nullptr);
    program.Keys({VK_END, VK_RETURN});
    std::string record;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            record = ktest::ReadBytes(archiver + L".log");
            return !record.empty();
        },
        "the archiver's record"));
    std::wstring line = ArchivesProcessUtf16(record);
    EXPECT_NE(line.find(L"\"" + (browsed / L"中身.lzh") + L"\""), std::wstring::npos) << ktest::Narrow(line);
    program.Close();
}

}  // namespace
