/*
 * Checks that only archiver libraries from a fixed list of file names can be loaded or run. The
 * name is judged before anything is loaded, and the arguments of a command before its library is
 * searched for.
 */
#include "KelutilArchivers.h"

#include <gtest/gtest.h>

TEST(KelutilArchivers, OnlyKnownFileNamesInAnyCase)
{
    for (const wchar_t* name : {L"QELLHA64.DLL", L"QelLHA64.dll", L"unzip32.dll", L"QELZIP64.DLL", L"CAB32.DLL",
                                L"Tar32.dll", L"UNARJ32.DLL", L"UNRAR32.DLL", L"UNGCA32.DLL", L"BGA32.DLL", L"YZ1.DLL",
                                L"7-zip32.dll"})
        EXPECT_TRUE(IsKnownArchiverLibrary(name)) << testing::PrintToString(std::wstring(name));
    // These are near misses: a trailing space, a stream suffix, a folder in front or a second
    // extension must not slip through a loose comparison.
    for (const wchar_t* name : {L"", L"kernel32.dll", L"CAB32.DLL ", L"CAB32", L"CAB32.DLL:evil", L"..\\CAB32.DLL",
                                L"C:\\x\\CAB32.DLL", L"CAB32.DLL.exe"})
        EXPECT_FALSE(IsKnownArchiverLibrary(name)) << testing::PrintToString(std::wstring(name));
}

TEST(KelutilArchivers, UnknownLibrariesAreRefusedBeforeAnyLoad)
{
    SetLastError(0);
    // kernel32.dll exists and is loaded in each Windows process, so a null result means it was
    // refused by name.
    EXPECT_EQ(LoadArchiverLibrary(L"C:\\windows\\system32\\kernel32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RunArchiverCommand(L"shell32.dll", "Cab", "x"), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RunArchiverCommand(nullptr, "Cab", "x"), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

TEST(KelutilArchivers, KnownNameMissingFromOwnAndSystemFolderIsNotFound)
{
    // The test program's folder holds no archiver; a folder named by the caller is never searched.
    EXPECT_EQ(LoadArchiverLibrary(L"Z:\\nowhere\\UNGCA32.DLL"), nullptr);
    EXPECT_EQ(RunArchiverCommand(L"UNGCA32.DLL", "UnGCA", "x"), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
}

TEST(KelutilArchivers, ExportNamesMustFitTheirBuffer)
{
    EXPECT_EQ(RunArchiverCommand(L"CAB32.DLL", "", "x"), E_INVALIDARG);
    EXPECT_EQ(RunArchiverCommand(L"CAB32.DLL", nullptr, "x"), E_INVALIDARG);
    // Eleven characters are too many, whether or not CAB32.DLL is installed.
    EXPECT_EQ(RunArchiverCommand(L"CAB32.DLL", "ElevenChars", "x"), E_INVALIDARG);
}
