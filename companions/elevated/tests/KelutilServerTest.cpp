// The helper as a real local server: activated out of process from its registration.
#include "KelutilServer.h"

#include "Kelutil64.h"
#include "KelutilProtocol.h"
#include "KelutilTestSupport.h"
#include "Readiness.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <memory>

using namespace kelutil_test;

namespace {

// One sandbox and its registration serve the whole suite, while COM and the client folder are set
// up afresh for each test. GoogleTest builds m_folder before SetUp and destroys it after TearDown,
// so the folder outlives the COM references held by a test body.
class KelutilServerTest : public testing::Test {
public:
    static void SetUpTestSuite() { s_sandbox = new ServerSandbox; }
    static void TearDownTestSuite()
    {
        // Deleting the sandbox unregisters the helper and waits for its processes, so it has to
        // come after the last test of the suite.
        delete s_sandbox;
        s_sandbox = nullptr;
    }

protected:
    void SetUp() override
    {
        // The sandbox's constructor reports a failure only through Registered(), and this fatal
        // assertion keeps the test body from running without a registration.
        ASSERT_TRUE(s_sandbox->Registered());
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }

    // CLSCTX_LOCAL_SERVER alone rules out an in-process server, so calls on the result cross into
    // another process. A failed activation is recorded here and gives back an empty reference,
    // which callers must test before they use it.
    static ComRef<IKZExtApi> Create()
    {
        ComRef<IKZExtApi> api;
        HRESULT hr = CoCreateInstance(CLSID_KZExtApi, nullptr, CLSCTX_LOCAL_SERVER, IID_IKZExtApi,
                                      reinterpret_cast<void**>(api.Out()));
        EXPECT_EQ(hr, S_OK);
        return api;
    }
    static std::string Record(const std::wstring& path) { return ReadFileBytes(path); }

    static ServerSandbox* s_sandbox;
    TempFolder m_folder{L"client"};
};

ServerSandbox* KelutilServerTest::s_sandbox = nullptr;

// Keeps the low byte of each character, so it fits only text up to 0xFF: 日 (0x65E5) would become
// the single byte 0xE5.
std::string Narrow(const std::wstring& text)
{
    std::string result;
    for (wchar_t ch : text)
        result += static_cast<char>(ch);
    return result;
}

TEST_F(KelutilServerTest, EveryMethodWorksAcrossTheProcessBoundary)
{
    ComRef<IKZExtApi> api = Create();
    ASSERT_TRUE(api);
    EXPECT_GE(CountProcesses(s_sandbox->Exe()), 1) << "served by the helper's own process";
    EXPECT_EQ(KelutilServer::ActiveCount(), 0) << "no object of this process";

    // The Japanese name checks that paths cross the process boundary as full UTF-16 text.
    const std::wstring a = m_folder / L"日本語.txt", b = m_folder / L"b.txt", dir = m_folder / L"dir";
    ASSERT_TRUE(WriteFileBytes(a, "alpha"));
    EXPECT_EQ(api->KZCopyFile(B(a), B(b), TRUE), S_OK);
    // The third argument asks for failure if the target exists, and the line before has just made
    // b.txt.
    EXPECT_EQ(api->KZCopyFile(B(a), B(b), TRUE), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    // The steps build on each other: b.txt becomes c.txt, which then replaces the first file. That
    // file still holds "alpha", which the link and the progress copy are checked against.
    EXPECT_EQ(api->KZMoveFile(B(b), B(m_folder / L"c.txt")), S_OK);
    EXPECT_EQ(api->KZMoveFileEx(B(m_folder / L"c.txt"), B(a), MOVEFILE_REPLACE_EXISTING), S_OK);
    EXPECT_EQ(api->KZSetFileAttributes(B(a), FILE_ATTRIBUTE_HIDDEN), S_OK);
    EXPECT_EQ(Attributes(a) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(api->KZCreateDirectory(B(dir)), S_OK);
    EXPECT_EQ(api->KZRemoveDirectory(B(dir)), S_OK);
    EXPECT_EQ(api->KZCreateHardLink(B(m_folder / L"link.txt"), B(a)), S_OK);
    EXPECT_EQ(ReadFileBytes(m_folder / L"link.txt"), "alpha");
    EXPECT_EQ(api->KZCopyProgress(B(a), B(m_folder / L"progress.txt"), FO_COPY), S_OK);
    EXPECT_EQ(ReadFileBytes(m_folder / L"progress.txt"), "alpha");
    EXPECT_EQ(api->KZCreateEmptyFile(B(m_folder / L"e"), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE), S_OK);
    EXPECT_TRUE(Exists(m_folder / L"e"));
    // Compression depends on the file system, so a Win32 error passes as well as success. A
    // failure of another facility, such as E_NOTIMPL or RPC_E_DISCONNECTED, does not.
    HRESULT hr = api->KZNtfsCompress(B(a), FALSE, TRUE);
    EXPECT_TRUE(hr == S_OK || HRESULT_FACILITY(hr) == FACILITY_WIN32) << std::hex << hr;
    EXPECT_EQ(api->KZNtfsEncrypt(B(m_folder / L"none"), TRUE), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(FAILED(api->SetVolume(B(L"\\\\nowhere\\none\\"), B(L"label"))));

    // The times travel as records; a missing one stays as it was.
    FILETIME access = MakeTime(2002, 3, 4), write = MakeTime(2005, 6, 7);
    // An all-zero time means that none is given. The first call sets access to 2002 and write to
    // 2005; the second passes zeros for creation and access, so only write moves, to 2011.
    FILETIME none{};
    ASSERT_EQ(api->KZSetFileTime(B(a), &none, &access, &write), S_OK);
    FILETIME later = MakeTime(2011, 1, 1), unchanged{};
    EXPECT_EQ(api->KZSetFileTime(B(a), &unchanged, &unchanged, &later), S_OK);
    FILETIME c, x, w;
    ASSERT_TRUE(GetTimes(a, c, x, w));
    EXPECT_TRUE(SameTime(x, access));
    EXPECT_TRUE(SameTime(w, later));

    // Relative paths resolve in the folder that the client named.
    EXPECT_EQ(api->KZSetCurrentDirectory(B(m_folder.Path())), S_OK);
    // The bare name is found through the folder set on the object, as this process never changes
    // its own current directory. The second deletion must fail because the first really removed
    // the file.
    EXPECT_EQ(api->KZDeleteFile(B(L"e")), S_OK);
    EXPECT_FALSE(Exists(m_folder / L"e"));
    EXPECT_EQ(api->KZDeleteFile(B(L"e")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

std::wstring ForeignClient() { return ktest::TestProgramFolder() + L"elevated-foreign\\ForeignClient.exe"; }

// The helper serves the program's own client (this program stands in for it, see
// ServerSandbox), and no other program of the user: neither one that asks for the object
// itself nor one that was handed the client's object.
TEST_F(KelutilServerTest, ServesTheProgramsClientAndNoOtherProgram)
{
    // The victim must survive the foreign calls; the other file is deleted by the rightful client,
    // which shows that a refusal is not just a helper that refuses everyone.
    const std::wstring victim = m_folder / L"victim.txt", mine = m_folder / L"mine.txt";
    ASSERT_TRUE(WriteFileBytes(victim, "keep"));
    ASSERT_TRUE(WriteFileBytes(mine, "mine"));

    // The foreign client's exit code carries an HRESULT, so the unsigned code is cast back before
    // it is compared. The quotes keep a path with spaces as one argument.
    EXPECT_EQ(static_cast<HRESULT>(RunAndWait(ForeignClient(), L"create \"" + victim + L"\"")), E_ACCESSDENIED);
    EXPECT_TRUE(Exists(victim)) << "another program asked for the object and deleted the file";

    ComRef<IKZExtApi> api = Create();
    ASSERT_TRUE(api) << "the program's own client is served after a refused one";
    EXPECT_EQ(api->KZDeleteFile(B(mine)), S_OK);
    EXPECT_FALSE(Exists(mine));

    // The client's object, handed to another program, still serves only the client.
    ComRef<IStream> stream;
    // TRUE makes the stream own its memory and free it on release, so the handle fetched below is
    // only locked and unlocked.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), S_OK);
    // The packet is meant for another process on this machine, and a normal one can be unmarshaled
    // once. The api reference stays alive meanwhile, so a refusal cannot come from an object that
    // has already gone.
    ASSERT_EQ(CoMarshalInterface(stream.Get(), IID_IKZExtApi, api.Get(), MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL), S_OK);
    HGLOBAL memory = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream.Get(), &memory), S_OK);
    // GlobalSize may round up past the marshaled data. The extra bytes do no harm, because
    // unmarshaling reads only what the packet needs.
    const std::string bytes(static_cast<const char*>(GlobalLock(memory)), GlobalSize(memory));
    GlobalUnlock(memory);
    const std::wstring handed = m_folder / L"object.bin";
    ASSERT_TRUE(WriteFileBytes(handed, bytes));
    EXPECT_EQ(static_cast<HRESULT>(RunAndWait(ForeignClient(), L"object \"" + handed + L"\" \"" + victim + L"\"")),
              E_ACCESSDENIED);
    EXPECT_TRUE(Exists(victim)) << "another program used the client's object";

    // This copy asks for failure if the target exists, and it can succeed because the target was
    // deleted earlier in the test.
    EXPECT_EQ(api->KZCopyFile(B(victim), B(mine), TRUE), S_OK) << "the client is still served";
}

// Windows activates the helper as it activates any local server: its own activator takes
// the class object, has it make the instance and hands the object to the program's client,
// whose calls then come straight to the helper. Another process stands for that activator.
TEST_F(KelutilServerTest, AnObjectAnotherProcessActivatedServesOnlyTheProgramsClient)
{
    const std::wstring victim = m_folder / L"victim.txt", mine = m_folder / L"mine.txt";
    const std::wstring handed = m_folder / L"activated.bin";
    ASSERT_TRUE(WriteFileBytes(victim, "keep"));
    ASSERT_TRUE(WriteFileBytes(mine, "mine"));
    // The process id keeps the event name apart from that of another test run at the same time.
    const std::wstring eventName = L"kelutil-activator-" + std::to_wstring(GetCurrentProcessId());
    // A manual-reset event stays signaled once set, so it does not matter whether the activator is
    // already waiting at that moment.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_TRUE(release);
    const std::wstring program = ForeignClient();
    ktest::Process activator(program, L"\"" + program + L"\" activate \"" + handed + L"\" \"" + victim + L"\" " +
                                          eventName);
    ASSERT_TRUE(activator.Started());
    // Waiting for the file or the activator's end lets an early failure show at once, with its
    // exit code, instead of using up the whole timeout.
    ASSERT_TRUE(ktest::WaitFor([&] { return Exists(handed) || activator.Ended(0); }, "the activator's object", 30000));
    ASSERT_TRUE(Exists(handed)) << "the activator got no object: " << std::hex << activator.ExitCode();

    {
        // The inner scope releases the proxy and the stream before the activator is told to go on
        // and end.
        const std::string bytes = ReadFileBytes(handed);
        ComRef<IStream> stream;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), S_OK);
        ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
        LARGE_INTEGER start{};
        // Writing left the position at the end, and CoUnmarshalInterface reads from the current
        // position, so the stream has to be rewound.
        ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
        ComRef<IKZExtApi> api;
        ASSERT_EQ(CoUnmarshalInterface(stream.Get(), IID_IKZExtApi, reinterpret_cast<void**>(api.Out())), S_OK);
        EXPECT_EQ(api->KZDeleteFile(B(mine)), S_OK) << "the program's client is served";
        EXPECT_FALSE(Exists(mine));
    }
    SetEvent(release);
    ASSERT_TRUE(activator.Ended(30000));
    CloseHandle(release);
    EXPECT_EQ(static_cast<HRESULT>(activator.ExitCode()), E_ACCESSDENIED) << "the activator's own call";
    EXPECT_TRUE(Exists(victim)) << "the process that made the object deleted the file";
}

// These variables carry two paths to a child process, where KelutilLinkedClient reads them; the
// test's command line only selects which test to run.
constexpr wchar_t kLinkedVictim[] = L"KELTO_LINKED_VICTIM";
constexpr wchar_t kLinkedResult[] = L"KELTO_LINKED_RESULT";

// The program's own file started from another folder, where libraries planted beside it
// would run in it, is not served; the same file in the helper's folder is. Both are a copy
// of this program that no process runs yet: Wine names a process after the first running
// image of its file.
TEST_F(KelutilServerTest, RefusesTheProgramsFileStartedFromAnotherFolder)
{
    ASSERT_TRUE(ktest::RunsBesideHelper());
    // Beside this program, on its volume, as a hard link must be.
    const std::wstring own = s_sandbox->ServerFolder() + L"-own", elsewhere = s_sandbox->ServerFolder() + L"-elsewhere";
    const std::wstring helper = own + L"\\Kelutil64.exe", program = own + L"\\Keltox64.exe";
    const std::wstring link = elsewhere + L"\\Keltox64.exe";
    for (const std::wstring& folder : {own, elsewhere})
        CreateDirectoryW(folder.c_str(), nullptr);
    // CreateHardLinkW fails if the name exists, so a link left by an earlier run must go first.
    // The copies below overwrite instead.
    DeleteFileW(link.c_str());
    ASSERT_TRUE(CopyFileW((OutputFolder() + L"\\Kelutil64.exe").c_str(), helper.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"elevated_tests.exe").c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), program.c_str(), nullptr));
    // From here on this second helper is the registered one, until the sandbox's helper is
    // registered again at the end of the test.
    ASSERT_EQ(RunAndWait(helper, L"/RegServer"), 0u);

    // Runs one client against a fresh victim and returns the HRESULT it noted, as decimal text.
    // The old result is deleted first, so a client that writes nothing yields an empty string and
    // matches no expected code.
    auto askFrom = [&](const std::wstring& client, const std::wstring& victim) {
        const std::wstring result = m_folder / L"result.txt";
        DeleteFileW(result.c_str());
        EXPECT_TRUE(WriteFileBytes(victim, "keep"));
        SetEnvironmentVariableW(kLinkedVictim, victim.c_str());
        SetEnvironmentVariableW(kLinkedResult, result.c_str());
        EXPECT_EQ(RunAndWait(client, L"--gtest_filter=KelutilLinkedClient.*"), 0u);
        // The variables are cleared so that KelutilLinkedClient skips itself when it comes up in
        // this process's own run.
        SetEnvironmentVariableW(kLinkedVictim, nullptr);
        SetEnvironmentVariableW(kLinkedResult, nullptr);
        return ReadFileBytes(result);
    };
    const std::wstring first = m_folder / L"first.txt", second = m_folder / L"second.txt";
    // HRESULT is signed, so E_ACCESSDENIED (0x80070005) is compared as "-2147024891" and S_OK as
    // "0".
    EXPECT_EQ(askFrom(link, first), std::to_string(E_ACCESSDENIED));
    EXPECT_TRUE(Exists(first)) << "the program's file in another folder deleted the file";
    EXPECT_EQ(askFrom(program, second), std::to_string(S_OK)) << "the same file in the helper's folder";
    EXPECT_FALSE(Exists(second));

    // The order matters: this helper is unregistered first and the shared one registered after it.
    // The other way round, the removal would take away the registration that later tests rely on.
    RunAndWait(helper, L"/UnregServer");
    EXPECT_EQ(RunAndWait(s_sandbox->Exe(), L"/RegServer"), 0u);
    // Windows does not delete the image of a running process, so the helper must have ended before
    // its folder is removed.
    WaitForNoProcess(helper, 20000);
    DeleteFileW(link.c_str());
    for (const std::wstring& folder : {own, elsewhere})
        RemoveTree(folder);
}

// Run as the link of the test above: asks the helper to delete the file and notes its answer.
TEST(KelutilLinkedClient, AsksTheHelperToDelete)
{
    wchar_t victim[MAX_PATH], result[MAX_PATH];
    // A missing variable gives length zero, so an ordinary run of all tests skips here.
    if (!GetEnvironmentVariableW(kLinkedVictim, victim, MAX_PATH) || !GetEnvironmentVariableW(kLinkedResult, result, MAX_PATH))
        GTEST_SKIP() << "run by RefusesTheProgramsFileStartedFromAnotherFolder only";
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    HRESULT hr = S_OK;
    {
        // The scope releases the object before CoUninitialize. A refusal may come from the
        // activation or from the call, and hr keeps whichever happened.
        ComRef<IKZExtApi> api;
        hr = CoCreateInstance(CLSID_KZExtApi, nullptr, CLSCTX_LOCAL_SERVER, IID_IKZExtApi,
                              reinterpret_cast<void**>(api.Out()));
        if (SUCCEEDED(hr))
            hr = api->KZDeleteFile(B(victim));
    }
    CoUninitialize();
    EXPECT_TRUE(WriteFileBytes(result, std::to_string(hr)));
}

TEST_F(KelutilServerTest, TypeLibraryGivesTheMethodsTheirOrder)
{
    ComRef<IKZExtApi> api = Create();
    ASSERT_TRUE(api);
    // The position in this list is the expected dispatch id less one: SetVolume is 1 and
    // KZCreateEmptyFile is 16. A method inserted in the middle would shift the ids after it.
    const wchar_t* names[] = {L"SetVolume",          L"KZDeleteFile",       L"KZCopyFile",          L"KZMoveFile",
                              L"KZMoveFileEx",       L"KZSetFileAttributes", L"KZCreateDirectory",  L"KZRemoveDirectory",
                              L"KZSetFileTime",      L"KZCopyProgress",     L"KZExtractFile",       L"KZCreateHardLink",
                              L"KZSetCurrentDirectory", L"KZNtfsCompress",  L"KZNtfsEncrypt",       L"KZCreateEmptyFile"};
    for (DISPID expected = 1; expected <= 16; ++expected) {
        LPOLESTR name = const_cast<LPOLESTR>(names[expected - 1]);
        DISPID id = 0;
        EXPECT_EQ(api->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK) << expected;
        EXPECT_EQ(id, expected);
    }
    ComRef<ITypeInfo> info;
    ASSERT_EQ(api->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Out()), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, IID_IKZExtApi));
    // IUnknown has three methods and IDispatch four, so 7 + 16 makes 23.
    EXPECT_EQ(attributes->cFuncs, 7 + 16) << "after the methods of IDispatch";
    // The attributes belong to the type information and must be handed back to it.
    info->ReleaseTypeAttr(attributes);
}

TEST_F(KelutilServerTest, ArchiverComesFromTheHelpersFolderWhateverPathIsNamed)
{
    ComRef<IKZExtApi> api = Create();
    ASSERT_TRUE(api);
    const std::wstring record = m_folder / L"record.txt";
    // The leading number is the code that the test library is to return, and the rest is the file
    // in which it notes how it was called.
    const std::string command = "0 " + Narrow(record);
    // The planted library is a copy of the one beside the helper, so only the module path in the
    // record tells which of them ran.
    const std::wstring planted = s_sandbox->PlantedFolder() + L"\\CAB32.DLL";

    EXPECT_EQ(api->KZExtractFile(B(planted), N("Cab"), N(command)), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        << "no folder named: the command does not run in the helper's folder";
    EXPECT_FALSE(Exists(record));

    ASSERT_EQ(api->KZSetCurrentDirectory(B(s_sandbox->WorkFolder())), S_OK);
    EXPECT_EQ(api->KZExtractFile(B(planted), N("Cab"), N(command)), S_OK);
    std::string text = Record(record);
    EXPECT_NE(text.find("module=" + Narrow(s_sandbox->ServerFolder()) + "\\CAB32.DLL"), std::string::npos) << text;
    EXPECT_NE(text.find("cursor=0"), std::string::npos) << text;
    EXPECT_NE(text.find("size=32768\nzeroed=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("folder=" + Narrow(s_sandbox->WorkFolder()) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("command=" + command), std::string::npos) << text;

    // A library without the cursor switch still runs; its code comes back.
    DeleteFileW(record.c_str());
    // 32786 is 0x8012. The code must survive the trip into an HRESULT and back.
    const std::string failing = "32786 " + Narrow(record);
    HRESULT hr = api->KZExtractFile(B(L"TAR32.DLL"), N("Tar"), N(failing));
    EXPECT_EQ(hr, KelutilArchiverResultToHresult(0x8012));
    EXPECT_EQ(KelutilArchiverResultFromHresult(hr), 0x8012);
    EXPECT_NE(Record(record).find("cursor=-1"), std::string::npos);

    // A library that exists but is no archiver is refused outright, while a known archiver gets as
    // far as the lookup of the function.
    EXPECT_EQ(api->KZExtractFile(B(L"C:\\windows\\system32\\shell32.dll"), N("Cab"), N(command)),
              HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(api->KZExtractFile(B(L"CAB32.DLL"), N("Missing"), N(command)), HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
}

TEST_F(KelutilServerTest, EachCreatorGetsAnInstanceOfItsOwn)
{
    ComRef<IKZExtApi> first = Create();
    ComRef<IKZExtApi> second = Create();
    ASSERT_TRUE(first && second);
    TempFolder other(L"other");
    ASSERT_EQ(first->KZSetCurrentDirectory(B(m_folder.Path())), S_OK);
    // The second folder is set after the first, so if the objects shared one folder the new file
    // would land in the other one.
    ASSERT_EQ(second->KZSetCurrentDirectory(B(other.Path())), S_OK);
    EXPECT_EQ(first->KZCreateEmptyFile(B(L"mine"), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE), S_OK);
    EXPECT_TRUE(Exists(m_folder / L"mine")) << "the first object's folder was not changed by the second client";
    EXPECT_FALSE(Exists(other / L"mine"));
}

TEST_F(KelutilServerTest, EndsAfterItsIdleTimeWhenTheLastObjectGoes)
{
    // Servers of earlier tests end first, so that only this one is watched.
    ASSERT_TRUE(WaitForNoProcess(s_sandbox->Exe(), 20000));
    ComRef<IKZExtApi> api = Create();
    ASSERT_TRUE(api);
    std::vector<DWORD> ids = ProcessIds(s_sandbox->Exe());
    // With more than one process it would be unclear which of them holds the object.
    ASSERT_EQ(ids.size(), 1u);
    // An open handle keeps the process's times readable after it has ended. SYNCHRONIZE is for the
    // wait, the query right for GetProcessTimes.
    HANDLE server = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[0]);
    ASSERT_TRUE(server);
    // Taken before the release, so that the server's idle time can only start after it;
    // the end is read from the process itself, not from when this thread saw it.
    ULARGE_INTEGER released{};
    GetSystemTimeAsFileTime(reinterpret_cast<FILETIME*>(&released));
    api.Reset();
    // The extra 15 seconds allow for a slow machine; the lower limit is checked separately below.
    EXPECT_EQ(WaitForSingleObject(server, KelutilServer::kIdleMilliseconds + 15000), WAIT_OBJECT_0)
        << "the server did not end after its idle time";
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(server, &created, &exited, &kernel, &user));
    CloseHandle(server);
    ULARGE_INTEGER ended{};
    ended.LowPart = exited.dwLowDateTime;
    ended.HighPart = exited.dwHighDateTime;
    // File times count 100-nanosecond units, so 10000 make a millisecond: a difference of
    // 50,000,000 is 5000 ms. The signed cast turns an end before the release into a negative
    // number, not a huge one.
    EXPECT_GE(static_cast<LONGLONG>(ended.QuadPart - released.QuadPart) / 10000,
              static_cast<LONGLONG>(KelutilServer::kIdleMilliseconds))
        << "ended before its idle time";
}

}  // namespace
