/*
 * Runs the client side of the elevated helper against the helper itself and looks at the effect on
 * disk, the last error and the list of requests sent. ElevatedTestSeam turns elevation on or off,
 * counts activations, records requests and pretends mapped drives. Most tests use the
 * application's shared connection; those that count activations or look at the connection's state
 * make their own. The last part replaces the helper by an object in this process, to see what
 * becomes of the memory handed over.
 */
#include "ElevatedFileOps.h"

#include "ElevatedTestSupport.h"
#include "FsWrappers.h"
#include "Kelutil64.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

// Saves the current folder around each test, because some tests change it and it decides what the
// client sends ahead of a relative path.
class ElevatedFileOpsTest : public ElevatedSeamTest {
protected:
    void SetUp() override
    {
        ElevatedSeamTest::SetUp();
        wchar_t folder[MAX_PATH * 2];
        GetCurrentDirectoryW(MAX_PATH * 2, folder);
        m_saved = folder;
    }
    void TearDown() override
    {
        // Done before the base class ends the test, since Windows does not remove a folder while
        // it is a process's current one.
        SetCurrentDirectoryW(m_saved.c_str());
        ElevatedSeamTest::TearDown();
    }
    // This connection is the application's and may already be open when a test starts, so tests
    // must not expect an activation from it.
    CElevatedFileOps& Ops() { return ApplicationConnection(); }

    std::wstring m_saved;
};

// Midnight of 1 June in UTC; the fields not set stay 0. The years used are far enough apart that
// the rounding of a file system cannot make two of them equal.
FILETIME Time(int year)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = 6;
    st.wDay = 1;
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

TEST(ElevatedFileOpsNoUac, WithoutUacNoRequestReachesTheHelper)
{
    ElevatedTestSeam::Enable(false);
    CElevatedFileOps ops;
    // An arbitrary value that must still be there after Connect has declined.
    SetLastError(1234);
    EXPECT_FALSE(ops.Connect());
    EXPECT_EQ(GetLastError(), 1234u) << "the last error is not touched";
    EXPECT_FALSE(ops.DeleteFile(L"C:\\nothing.txt"));
    EXPECT_FALSE(ops.IsConnected());
    // CreateHardLink returns an error code instead of a BOOL, so 0 would mean that the link was
    // made.
    EXPECT_NE(ops.CreateHardLink(L"C:\\a", L"C:\\b"), 0u) << "a failure, never 0";
}

TEST_F(ElevatedFileOpsTest, OneConnectionServesManyRequestsUntilReleased)
{
    CElevatedFileOps ops;
    const std::wstring file = m_folder / L"one.txt";
    ASSERT_TRUE(WriteText(file, "1"));
    // Taken as a starting value and compared by difference, so activations of earlier tests do not
    // matter.
    const int activations = ElevatedTestSeam::Activations();
    // Connect is not called: the first request opens the connection by itself.
    EXPECT_TRUE(ops.SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(ops.IsConnected());
    EXPECT_TRUE(ops.SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ElevatedTestSeam::Activations(), activations + 1) << "one consent prompt for both";
    ops.Release();
    EXPECT_FALSE(ops.IsConnected());
    EXPECT_TRUE(ops.DeleteFile(file.c_str())) << "the next request connects anew";
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(ElevatedTestSeam::Activations(), activations + 2);
}

TEST_F(ElevatedFileOpsTest, RelativePathsGoAfterTheCurrentFolder)
{
    // With the client standing in the test folder, "x.txt" means something to the helper only
    // after it has been told the same folder; that is the first of the two requests expected
    // below.
    ASSERT_TRUE(SetCurrentDirectoryW(m_folder.Path().c_str()));
    ASSERT_TRUE(WriteText(m_folder / L"x.txt", "x"));
    EXPECT_TRUE(Ops().DeleteFile(L"x.txt"));
    EXPECT_FALSE(Exists(m_folder / L"x.txt"));
    EXPECT_EQ(Requests(), (Requested{L"KZSetCurrentDirectory", L"KZDeleteFile"}));

    ElevatedTestSeam::ClearRequests();
    ASSERT_TRUE(WriteText(m_folder / L"y.txt", "y"));
    EXPECT_TRUE(Ops().DeleteFile((m_folder / L"y.txt").c_str()));
    EXPECT_EQ(Requests(), Requested{L"KZDeleteFile"}) << "an absolute path sends no folder";
}

TEST_F(ElevatedFileOpsTest, FailuresLeaveTheSystemsCode)
{
    const std::wstring file = m_folder / L"locked.txt";
    ASSERT_TRUE(WriteText(file, "l"));
    // Shares reading but not deleting, so the deletion fails whatever rights the helper has.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Ops().DeleteFile(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(held);

    const std::wstring missing = m_folder / L"missing";
    // All the calls run while this table is being filled, one after the other; the loop below only
    // looks at the results. The first one fails because the parent folder of "sub" does not exist.
    const struct {
        const char* proxy;
        BOOL result;
    } failures[] = {
        {"CreateDirectory", Ops().CreateDirectory((missing + L"\\sub").c_str())},
        {"RemoveDirectory", Ops().RemoveDirectory(missing.c_str())},
        {"SetCurrentDirectory", Ops().SetCurrentDirectory(missing.c_str())},
        {"SetFileTime", Ops().SetFileTime(missing.c_str(), nullptr, nullptr, nullptr)},
        {"CopyFile", Ops().CopyFile(missing.c_str(), file.c_str(), FALSE)},
        {"MoveFile", Ops().MoveFile(missing.c_str(), file.c_str())},
        {"MoveFileEx", Ops().MoveFileEx(missing.c_str(), file.c_str(), 0)},
        {"NtfsEncrypt", Ops().NtfsEncrypt(missing.c_str(), TRUE)},
        {"NtfsCompress", Ops().NtfsCompress(missing.c_str(), FALSE, TRUE)},
    };
    for (const auto& f : failures)
        EXPECT_FALSE(f.result) << f.proxy;
    // Cleared so that the code checked next cannot be left over from the calls in the table.
    SetLastError(0);
    EXPECT_FALSE(Ops().SetFileAttributes(missing.c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ElevatedFileOpsTest, ProxiesDoTheirWorkInTheHelper)
{
    const std::wstring a = m_folder / L"a.txt", b = m_folder / L"b.txt";
    ASSERT_TRUE(WriteText(a, "alpha"));
    ULONGLONG size = 0;
    EXPECT_TRUE(Ops().CopyWithProgress(a.c_str(), b.c_str(), nullptr, nullptr, &size));
    // The five bytes of "alpha".
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(ReadText(b), "alpha");
    // TRUE forbids overwriting: the first copy creates c.txt, and the same call again must fail
    // because it now exists.
    EXPECT_TRUE(Ops().CopyFile(a.c_str(), (m_folder / L"c.txt").c_str(), TRUE));
    EXPECT_FALSE(Ops().CopyFile(a.c_str(), (m_folder / L"c.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(Ops().MoveFile((m_folder / L"c.txt").c_str(), (m_folder / L"d.txt").c_str()));
    EXPECT_TRUE(Ops().MoveFileEx((m_folder / L"d.txt").c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Exists(m_folder / L"d.txt"));

    EXPECT_EQ(Ops().CreateHardLink((m_folder / L"link.txt").c_str(), a.c_str()), 0u);
    EXPECT_EQ(ReadText(m_folder / L"link.txt"), "alpha");
    // The second attempt finds the link of the first and returns the system's code directly, not
    // through the last error.
    EXPECT_EQ(Ops().CreateHardLink((m_folder / L"link.txt").c_str(), a.c_str()),
              static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    EXPECT_TRUE(Ops().CreateDirectory((m_folder / L"dir").c_str()));
    EXPECT_TRUE(Ops().RemoveDirectory((m_folder / L"dir").c_str()));
    EXPECT_TRUE(Ops().CreateEmptyFile((m_folder / L"empty").c_str(), nullptr));
    EXPECT_FALSE(Ops().CreateEmptyFile((m_folder / L"empty").c_str(), nullptr)) << "created new only";
    EXPECT_TRUE(Ops().NtfsEncrypt(a.c_str(), TRUE));
    EXPECT_TRUE(Ops().NtfsEncrypt(a.c_str(), FALSE));
}

TEST_F(ElevatedFileOpsTest, SetFileTimeKeepsTheTimesNotGiven)
{
    const std::wstring file = m_folder / L"times.txt";
    ASSERT_TRUE(WriteText(file, "t"));
    FILETIME access = Time(2002), write = Time(2005);
    ASSERT_TRUE(Ops().SetFileTime(file.c_str(), nullptr, &access, &write));
    FILETIME later = Time(2012);
    // Null stands for a time to leave alone: the access time of 2002 must survive while the write
    // time goes from 2005 to 2012.
    ASSERT_TRUE(Ops().SetFileTime(file.c_str(), nullptr, nullptr, &later));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastAccessTime, &access), 0);
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &later), 0);
}

TEST_F(ElevatedFileOpsTest, ArchiverCommandsRunOnlyWithKnownLibraries)
{
    // A value the archiver did not give: the refused call has to overwrite it with 0.
    int archiverResult = 77;
    EXPECT_FALSE(Ops().ExtractFile(L"C:\\windows\\system32\\shell32.dll", "Unlha", "x", &archiverResult));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(archiverResult, 0);
    EXPECT_FALSE(Ops().ExtractFile((m_folder / L"UNGCA32.DLL").c_str(), "UnGCA", "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << "never from the folder the client names";
    // Both library paths are absolute, yet each extraction sends the folder as well, because the
    // archiver's command line may hold relative names that the client does not look into.
    EXPECT_EQ(Requests(), (Requested{L"KZSetCurrentDirectory", L"KZExtractFile", L"KZSetCurrentDirectory",
                                     L"KZExtractFile"}))
        << "the current folder always goes first";
}

TEST_F(ElevatedFileOpsTest, AFailedConnectionIsTriedAgainAtTheNextRequest)
{
    CElevatedFileOps ops;
    const std::wstring folder = m_folder / L"later";
    const int before = ElevatedTestSeam::Activations();
    // Without its registration the helper's class cannot be activated, which stands for a
    // connection that fails.
    ASSERT_EQ(RunAndWait(HelperExe(), L"/UnregServer"), 0u);
    BOOL created = ops.CreateDirectory(folder.c_str());
    // Read before the helper is registered again, since starting that process can replace the last
    // error.
    DWORD error = GetLastError();
    ASSERT_EQ(RunAndWait(HelperExe(), L"/RegServer"), 0u);
    EXPECT_FALSE(created);
    EXPECT_EQ(error, static_cast<DWORD>(REGDB_E_CLASSNOTREG)) << "the HRESULT itself";
    EXPECT_FALSE(ops.IsConnected());
    EXPECT_TRUE(ops.CreateDirectory(folder.c_str()));
    EXPECT_TRUE(Exists(folder));
    // The failed activation counts as well: one for the refused attempt and one for the request
    // that succeeded.
    EXPECT_EQ(ElevatedTestSeam::Activations(), before + 2) << "the prompt shows again";
}

}  // namespace

namespace {

// A stand-in for the helper, served from this process: it keeps where the archiver's
// command line was handed to it, for a look at that memory once the client let it go.
class CCommandKeeper final : public IKZExtApi, public IClassFactory {
public:
    // Points into the string the client passed and is not owned. After the call it is kept only as
    // an address to look at; received holds a copy made during the call.
    const char* command = nullptr;
    std::string received;

    // One object answers both as class factory and as helper. Each cast picks the matching base,
    // since the two interfaces have different addresses within the object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IKZExtApi))
            *object = static_cast<IKZExtApi*>(this);
        else if (IsEqualIID(riid, IID_IClassFactory))
            *object = static_cast<IClassFactory*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        return S_OK;
    }
    // The object lives on the test's stack, so references are not counted and Release deletes
    // nothing; the constants only have to be nonzero.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Hands out this same object instead of a new one, so that the test can read afterwards what
    // the client passed.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** object) override
    {
        return QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetVolume(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZDeleteFile(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZCopyFile(BSTR, BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZMoveFile(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZMoveFileEx(BSTR, BSTR, ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZSetFileAttributes(BSTR, ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZCreateDirectory(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZRemoveDirectory(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZSetFileTime(BSTR, FILETIME*, FILETIME*, FILETIME*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZCopyProgress(BSTR, BSTR, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZExtractFile(BSTR, BSTR, BSTR line) override
    {
        // The string carries the command line as single bytes, not as wide characters. Its length
        // is therefore taken in bytes, since SysStringLen would give half of it.
        command = reinterpret_cast<const char*>(line);
        received.assign(command, SysStringByteLen(line));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE KZCreateHardLink(BSTR, BSTR) override { return E_NOTIMPL; }
    // Has to succeed, as the client sends the folder ahead of the extraction that this object is
    // here for.
    HRESULT STDMETHODCALLTYPE KZSetCurrentDirectory(BSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE KZNtfsCompress(BSTR, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZNtfsEncrypt(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE KZCreateEmptyFile(BSTR, ULONG, ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
};

// The reason behind an access-denied decides whether the consent prompt is worth it.
TEST(ElevationCure, OnlyMissingRightsGoToTheHelper)
{
    const struct {
        // Unsigned, because 0xC0000022 is too large for a LONG and could not stand in the braces
        // without a cast; the call below turns it into the negative LONG. In the second field 0
        // means that asking the helper is worthwhile.
        ULONG status;
        DWORD incurable;
    } cases[] = {
        {0xC0000022, 0},                     // access denied: the administrator may
        {0xC0000121, ERROR_ACCESS_DENIED},   // cannot delete: read-only, a running image
        {0xC0000056, ERROR_DELETE_PENDING},  // being deleted already
        {0, 0},                              // no reason left: as before, the helper is asked
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideIncurableAccessError(static_cast<LONG>(c.status)), c.incurable) << std::hex << c.status;
}

TEST_F(ElevatedFileOpsTest, AReadOnlyFileIsNotTakenToTheHelper)
{
    const std::wstring file = m_folder / L"kept.txt";
    ASSERT_TRUE(WriteText(file, "k"));
    // The administrator cannot delete a read-only file either, so the refusal has to come back
    // without a request.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(FsDeleteFile(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Requests(), Requested{}) << "no consent prompt for what the helper cannot do either";
    EXPECT_TRUE(Exists(file));

    // A refusal for want of rights after it still goes to the helper.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    // Makes this process's own attempt fail for want of rights, while the helper, a process of its
    // own, can still delete the file.
    FsRefusePath(file.c_str());
    EXPECT_TRUE(FsDeleteFile(file.c_str()));
    EXPECT_EQ(Requests(), Requested{L"KZDeleteFile"});
    EXPECT_FALSE(Exists(file));
}

// The elevated logon does not see the user's mapped drives: the helper gets the share.
TEST_F(ElevatedFileOpsTest, APathOnAMappedDriveGoesAsItsShare)
{
    // Mapped under a small q and used below with both letter cases, so the drive must be matched
    // without regard to case.
    ElevatedTestSeam::MapDrive(L'q', L"\\\\kelto-nowhere\\share");
    EXPECT_FALSE(Ops().DeleteFile(L"Q:\\folder\\a.txt"));
    EXPECT_FALSE(Ops().MoveFile(L"\\\\?\\Q:\\folder\\b.txt", L"q:\\c.txt"));
    const std::wstring local = m_folder / L"local.txt";
    EXPECT_FALSE(Ops().DeleteFile(local.c_str()));
    // One path for each request: the move shows its source only. The "\\?\" form becomes
    // "\\?\UNC\" with the share behind it, and a path on a drive that is not mapped goes
    // unchanged.
    EXPECT_EQ(RequestPaths(), (Requested{L"\\\\kelto-nowhere\\share\\folder\\a.txt",
                                         L"\\\\?\\UNC\\kelto-nowhere\\share\\folder\\b.txt", local}));

    // A network drive whose share cannot be told is not offered to the helper.
    ElevatedTestSeam::MapDrive(L'Q', nullptr);
    ElevatedTestSeam::ClearRequests();
    EXPECT_FALSE(Ops().DeleteFile(L"Q:\\folder\\a.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Requests(), Requested{});
    // The pretended drive is shared by the tests, so it is taken back here and not left for the
    // next one.
    ElevatedTestSeam::MapDrive(0, nullptr);
}

TEST(ElevatedFileOpsSecrets, TheCommandLineHandedToTheHelperIsWipedAfterTheCall)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    CCommandKeeper keeper;
    DWORD registration = 0;
    // While this registration lasts, activating the helper's class as a local server leads to
    // keeper instead of starting the program. It must be revoked before keeper goes out of scope.
    ASSERT_EQ(CoRegisterClassObject(CLSID_KZExtApi, static_cast<IClassFactory*>(&keeper), CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE, &registration),
              S_OK);
    ElevatedTestSeam::Enable(true);
    const std::string line = "x -p\"SecretOfTheArchive-0123456789\" -- a.7z b.txt";
    {
        CElevatedFileOps ops;
        EXPECT_TRUE(ops.ExtractFile(L"C:\\x\\7-ZIP32.DLL", "SevenZip", line.c_str()));
        ops.Release();
    }
    ElevatedTestSeam::Enable(false);
    CoRevokeClassObject(registration);
    // Also guards the read below: had the call not arrived, command would still be null.
    ASSERT_EQ(keeper.received, line) << "the stand-in got the client's own buffer";
    // The buffer was freed; the system keeps freed strings for reuse, so its bytes are still
    // there to see.
    const std::string left(keeper.command, line.size());
    EXPECT_EQ(left.find("SecretOfTheArchive"), std::string::npos) << left;
    CoUninitialize();
}

}  // namespace
