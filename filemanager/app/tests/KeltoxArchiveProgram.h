// The program started from a copy of its folder that holds the recording archivers of the
// test libraries beside the real LHA library, for the archive commands' process tests.
#pragma once
#include "ArchiverStandins.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace keltox_process {

// A copy of the program's folder: the program, its libraries and, unless left out, the
// recording archivers.
struct ProgramFolderCopy {
    explicit ProgramFolderCopy(std::initializer_list<LPCWSTR> leftOut)
    {
        const std::wstring bin = archiver_test::ProgramFolder();
        // The copy of an earlier test (same folder name in this process) may still be let go of.
        for (LPCWSTR file : {L"Keltox64.exe", L"Pavix64.dll", L"QelLHA64.dll"})
            EXPECT_TRUE(ktest::WaitFor(
                [&] { return CopyFileW((bin + L"\\" + file).c_str(), (folder / file).c_str(), FALSE) != FALSE; },
                "a copy of " + ktest::Narrow(file)));
        const std::wstring standins = archiver_test::StandinFolder();
        for (LPCWSTR file : {L"UNZIP32.DLL", L"QELZIP64.DLL", L"CAB32.DLL", L"TAR32.DLL", L"UNARJ32.DLL",
                             L"UNRAR32.DLL", L"UNGCA32.DLL", L"BGA32.DLL", L"YZ1.DLL", L"7-ZIP32.DLL"}) {
            bool skip = false;
            for (LPCWSTR out : leftOut)
                skip = skip || lstrcmpiW(out, file) == 0;
            if (!skip) {
                EXPECT_TRUE(CopyFileW((standins + L"\\" + file).c_str(), (folder / file).c_str(), FALSE));
            }
        }
    }
    std::wstring Program() const { return folder / L"Keltox64.exe"; }
    ktest::TempFolder folder{L"程序"};
};

// The copy started on a folder, with its main window and file list once idle.
struct CopiedProgram : ktest::Process {
    CopiedProgram(const ProgramFolderCopy& copy, const std::wstring& browsed)
        : ktest::Process(std::wstring(), L"\"" + copy.Program() + L"\" \"" + browsed + L"\"")
    {
        auto registered = ktest::WaitFor(
            [&] {
                frame = ToWindow(ReadSetting(L"MainFrame", L"Handle640"));
                return !Started() || (frame && IsWindow(frame));
            },
            "the main window registered");
        EXPECT_TRUE(registered && Started());
        if (!frame || !WaitUntilReady(frame))
            return;
        list = FileList(frame);
        EXPECT_EQ(WaitForInputIdle(Handle(), 10000), 0u);
    }
    void Keys(std::initializer_list<WPARAM> keys) const
    {
        for (WPARAM key : keys) {
            PostMessageW(list, WM_KEYDOWN, key, 1);
            PostMessageW(list, WM_KEYUP, key, 0xC0000001);
        }
    }
    void Command(UINT id) const { PostMessageW(list, WM_COMMAND, id, 0); }
    // The program's question box with this caption, answered with the button.
    // Texts go into the box's controls first; the button is posted `presses` times.
    struct ItemText {
        int id;
        std::wstring text;
    };
    bool Answer(LPCWSTR caption, int button, const wchar_t* picture = nullptr,
                std::initializer_list<ItemText> texts = {}, int presses = 1) const
    {
        HWND box = Box(caption);
        if (!box)
            return false;
        for (const ItemText& item : texts)
            SendDlgItemMessageW(box, item.id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
        if (picture)
            SaveWindowPicture(box, picture);
        for (int i = 0; i < presses; ++i)
            PostMessageW(box, WM_COMMAND, button, 0);
        return ktest::WaitFor([&] { return !IsWindow(box); }, "the question to close");
    }
    // The program's dialog of this caption once it can be worked; null when none came.
    HWND Box(LPCWSTR caption) const
    {
        ktest::WindowSpec spec;
        spec.caption = caption;
        spec.className = L"#32770";
        HWND box = nullptr;
        if (!WaitForWindow(spec, box) || !WaitUntilReady(box))
            return nullptr;
        return box;
    }
    void Close() const
    {
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(Ended());
    }
    HWND frame = nullptr;
    HWND list = nullptr;
};

// A process test whose recording archivers log to a fresh file.
struct KeltoxArchiveRecording : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KELTO_ARCHIVER_LOG", nullptr);
        KeltoxProcess::TearDown();
    }
    std::wstring Log() const { return archiver_test::Wide(ktest::Exists(log) ? ktest::ReadBytes(log) : std::string()); }
    ktest::TempFolder logs{L"書庫記録"};
    std::wstring log = logs / L"archivers.log";
};

}  // namespace keltox_process
