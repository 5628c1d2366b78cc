// The helper's methods, called in this process on real files.
#include "KZExtApi.h"

#include "KelutilCaller.h"
#include "KelutilClientFolder.h"
#include "KelutilPathGuard.h"
#include "KelutilTestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <functional>
#include <utility>
#include <vector>

using namespace kelutil_test;

namespace {

// HRESULT_FROM_WIN32 puts the system's code in the low word under facility 7, so these are
// 0x80070002, 0x80070005 and 0x80070050. The tests compare whole values, which also fails a call
// that reports the right kind of failure with another code.
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT kDenied = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
constexpr HRESULT kExists = HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);

// The object counts its own references, so the smart pointer gives its reference back through
// Release and leaves the deletion to the object.
struct ApiDeleter {
    void operator()(CKZExtApi* api) const { api->Release(); }
};

// Every test gets a fresh object and folder, but the final-path query, the client's folder and the
// current directory belong to the whole process. A test that changed one of them would change the
// outcome of the next, so the fixture puts all three back.
class KZExtApiTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t folder[MAX_PATH * 2];
        GetCurrentDirectoryW(MAX_PATH * 2, folder);
        m_saved = folder;
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal assertion, so a replaced query cannot outlive its test.
        // It runs before the members are destroyed, which means the process has left m_folder by
        // then; Windows does not remove a folder that is some process's current one.
        KelutilPathGuard::SetFinalPathQuery(nullptr);
        KelutilClientFolder::Reset();
        SetCurrentDirectoryW(m_saved.c_str());
    }
    std::wstring Path(const wchar_t* name) const { return m_folder / name; }

    // ThisProcess lets the test call the methods directly. With OwnClient the same direct calls
    // are refused, as AnObjectForTheClientServesNoOneElse shows.
    std::unique_ptr<CKZExtApi, ApiDeleter> m_api{new CKZExtApi(CKZExtApi::Callers::ThisProcess)};
    TempFolder m_folder{L"api"};
    std::wstring m_saved;
};

TEST(KelutilLastErrorResult, SystemErrorsBecomeWin32Hresults)
{
    // ERROR_ACCESS_DENIED is 5 and ERROR_SHARING_VIOLATION is 32, or 0x20, so each shows up
    // unchanged in the low word of its result.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(KelutilLastErrorResult(), static_cast<HRESULT>(0x80070005));
    SetLastError(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(KelutilLastErrorResult(), static_cast<HRESULT>(0x80070020));
    // Some calls leave an HRESULT as the last error. Read as a signed number it is already
    // negative, and wrapping it a second time would lose its facility.
    SetLastError(static_cast<DWORD>(E_OUTOFMEMORY));
    EXPECT_EQ(KelutilLastErrorResult(), E_OUTOFMEMORY) << "negative codes pass unchanged";
    // A call can fail without setting an error. Plain conversion would turn that 0 into S_OK, and
    // the caller would take the failure for a success.
    SetLastError(0);
    EXPECT_EQ(KelutilLastErrorResult(), E_FAIL) << "a failure never reads as success";
}

TEST(KelutilDevicePaths, DevicesAndTheObjectNamespaceAreNoFiles)
{
    // A form can look like a file and still count as a device: "\\?\C:" without a closing
    // backslash names the volume itself, and "//./pipe/x" shows that forward slashes are read as
    // backslashes.
    for (const wchar_t* path : {L"\\\\.\\PhysicalDrive0", L"\\\\.\\C:", L"//./pipe/x", L"\\\\?\\GLOBALROOT\\Device\\Null",
                                L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\", L"\\\\?\\C:", L"\\??\\C:\\x",
                                L"\\??\\GLOBALROOT\\Device\\Harddisk0"})
        EXPECT_TRUE(KelutilIsDevicePath(path)) << testing::PrintToString(std::wstring(path));
    for (const wchar_t* path : {L"C:\\x", L"x.txt", L"\\\\server\\share\\x", L"\\\\?\\C:\\x", L"\\\\?\\unc\\s\\h\\x",
                                L"\\x", L"..\\x", L"C:x"})
        EXPECT_FALSE(KelutilIsDevicePath(path)) << testing::PrintToString(std::wstring(path));
}

// Whatever the caller, the helper never touches a device, and creates files only the way
// the program's client does.
TEST_F(KZExtApiTest, DevicePathsAndForeignOpensAreRefused)
{
    // All the forms tried here can reach the real victim file. A refusal therefore comes from the
    // way the path is written and not from a missing file, and a call let through would show in
    // the file's content, attributes or existence.
    const std::wstring device = L"\\\\.\\" + Path(L"victim"), globalRoot = L"\\\\?\\GLOBALROOT\\??\\" + Path(L"victim");
    ASSERT_TRUE(WriteFileBytes(Path(L"victim"), "keep"));
    for (const std::wstring& path : {device, globalRoot, L"\\??\\" + Path(L"victim")}) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(m_api->KZDeleteFile(B(path)), kDenied);
        EXPECT_EQ(m_api->KZMoveFile(B(path), B(Path(L"moved"))), kDenied);
        // The device path is the target this time and the source is plain, so checking the first
        // argument alone would not be enough.
        EXPECT_EQ(m_api->KZCopyFile(B(Path(L"victim")), B(path), FALSE), kDenied);
        EXPECT_EQ(m_api->KZSetFileAttributes(B(path), FILE_ATTRIBUTE_HIDDEN), kDenied);
        EXPECT_EQ(m_api->KZCreateEmptyFile(B(path), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE), kDenied);
        EXPECT_EQ(m_api->KZSetCurrentDirectory(B(path)), kDenied);
    }
    EXPECT_EQ(ReadFileBytes(Path(L"victim")), "keep");
    EXPECT_FALSE(Exists(Path(L"moved")));
    EXPECT_EQ(Attributes(Path(L"victim")) & FILE_ATTRIBUTE_HIDDEN, 0u);

    // Only the client's own open: a new, unshared file for writing, archive attribute.
    struct Open {
        ULONG access, share, disposition, flags;
    };
    // Each entry departs from the accepted open (GENERIC_WRITE, share 0, CREATE_NEW, archive
    // attribute) in a single argument, so no check can hide behind another one.
    for (Open open : {Open{GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE},
                      Open{GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE},
                      Open{GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_ARCHIVE},
                      Open{GENERIC_WRITE, 0, TRUNCATE_EXISTING, FILE_ATTRIBUTE_ARCHIVE},
                      Open{GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE | FILE_FLAG_DELETE_ON_CLOSE},
                      Open{GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_BACKUP_SEMANTICS}}) {
        // The victim exists, so an open that was really tried with CREATE_NEW would answer
        // kExists. E_INVALIDARG shows that the arguments are judged before the file is touched.
        EXPECT_EQ(m_api->KZCreateEmptyFile(B(Path(L"victim")), open.access, open.share, open.disposition, open.flags),
                  E_INVALIDARG);
        // The same open on a free name would succeed if it were let through, and the file it left
        // behind is looked for after the loop.
        EXPECT_EQ(m_api->KZCreateEmptyFile(B(Path(L"new")), open.access, open.share, open.disposition, open.flags),
                  E_INVALIDARG);
    }
    EXPECT_EQ(ReadFileBytes(Path(L"victim")), "keep") << "not truncated";
    EXPECT_FALSE(Exists(Path(L"new")));
}

// An object meant for the program's client refuses a call that did not come from it, also
// one that cannot be traced to any process.
TEST_F(KZExtApiTest, AnObjectForTheClientServesNoOneElse)
{
    // The calls below are plain C++ calls and not incoming COM calls, so there is no calling
    // process to identify. That case has to end in a refusal and not in a default that lets it
    // pass.
    std::unique_ptr<CKZExtApi, ApiDeleter> served{new CKZExtApi(CKZExtApi::Callers::OwnClient)};
    ASSERT_TRUE(WriteFileBytes(Path(L"victim"), "keep"));
    EXPECT_EQ(served->KZDeleteFile(B(Path(L"victim"))), E_ACCESSDENIED);
    // Naming a folder changes no file, but later relative paths are resolved in it, so it is
    // refused like the calls that act.
    EXPECT_EQ(served->KZSetCurrentDirectory(B(m_folder.Path())), E_ACCESSDENIED);
    EXPECT_TRUE(Exists(Path(L"victim")));
}

// Stands for a folder on the way that was swapped for a junction (Wine makes none): what
// lies below "swapped" is reported where the junction leads.
std::wstring ThroughSwappedFolder(HANDLE handle)
{
    // Only the reported path is altered, the files stay where they are. For example
    // "...\swapped\victim.txt" is reported as "...\Windows\System32\victim.txt", so a call that
    // ignored the report would still hit the real victim and be noticed.
    std::wstring path = KelutilPathGuard::SystemFinalPath(handle);
    const std::wstring folder = L"\\swapped";
    size_t at = path.find(folder);
    // The name must end the path or be followed by a backslash. A sibling such as "\swapped2" is
    // left alone, while the folder "\swapped" itself is reported elsewhere as well.
    if (at == std::wstring::npos || (at + folder.size() < path.size() && path[at + folder.size()] != L'\\'))
        return path;
    return path.substr(0, at) + L"\\Windows\\System32" + path.substr(at + folder.size());
}

// No call acts on an item, or makes one in a folder, that lies elsewhere than named.
TEST_F(KZExtApiTest, NothingIsDoneWhereAFolderOnTheWayLeadsElsewhere)
{
    ASSERT_TRUE(CreateDirectoryW(Path(L"swapped").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Path(L"swapped\\empty").c_str(), nullptr));
    const std::wstring victim = Path(L"swapped\\victim.txt"), mine = Path(L"mine.txt");
    const std::wstring made = Path(L"swapped\\made");
    ASSERT_TRUE(WriteFileBytes(victim, "keep"));
    ASSERT_TRUE(WriteFileBytes(mine, "mine"));
    // Taken before any call, so that the comparison at the end also notices a change of the
    // compressed, encrypted or hidden attribute.
    const DWORD attributes = Attributes(victim);
    FILETIME when = MakeTime(2001, 2, 3);

    KelutilPathGuard::SetFinalPathQuery(ThroughSwappedFolder);
    // The calls are kept as functions so that one loop can run them and name the one that fails.
    // Both ends of the two-path calls are covered: "made" does not exist yet, so there the folder
    // that would hold it has to be judged. The entries share victim and mine, so a call wrongly
    // let through may also upset those after it.
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
        {"delete", [&] { return m_api->KZDeleteFile(B(victim)); }},
        {"copy from", [&] { return m_api->KZCopyFile(B(victim), B(Path(L"copy.txt")), FALSE); }},
        {"copy into", [&] { return m_api->KZCopyFile(B(mine), B(made), FALSE); }},
        {"copy over", [&] { return m_api->KZCopyFile(B(mine), B(victim), FALSE); }},
        {"move from", [&] { return m_api->KZMoveFile(B(victim), B(Path(L"moved.txt"))); }},
        {"move into", [&] { return m_api->KZMoveFileEx(B(mine), B(made), MOVEFILE_REPLACE_EXISTING); }},
        {"move over", [&] { return m_api->KZMoveFileEx(B(mine), B(victim), MOVEFILE_REPLACE_EXISTING); }},
        {"attributes", [&] { return m_api->KZSetFileAttributes(B(victim), FILE_ATTRIBUTE_HIDDEN); }},
        {"times", [&] { return m_api->KZSetFileTime(B(victim), nullptr, nullptr, &when); }},
        {"new folder", [&] { return m_api->KZCreateDirectory(B(made)); }},
        {"remove folder", [&] { return m_api->KZRemoveDirectory(B(Path(L"swapped\\empty"))); }},
        {"copy with progress", [&] { return m_api->KZCopyProgress(B(mine), B(made), FO_COPY); }},
        {"move with progress", [&] { return m_api->KZCopyProgress(B(victim), B(Path(L"moved.txt")), FO_MOVE); }},
        {"hard link to", [&] { return m_api->KZCreateHardLink(B(Path(L"link.txt")), B(victim)); }},
        {"hard link in", [&] { return m_api->KZCreateHardLink(B(made), B(mine)); }},
        {"empty file", [&] { return m_api->KZCreateEmptyFile(B(made), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE); }},
        {"compress", [&] { return m_api->KZNtfsCompress(B(victim), FALSE, TRUE); }},
        {"encrypt", [&] { return m_api->KZNtfsEncrypt(B(victim), TRUE); }},
        {"relative", [&] {
             // Either step may refuse. If the folder is accepted, the relative delete must still
             // be stopped; if it is not, its own error is the answer. TearDown forgets a folder
             // that was accepted.
             HRESULT hr = m_api->KZSetCurrentDirectory(B(Path(L"swapped")));
             return FAILED(hr) ? hr : m_api->KZDeleteFile(B(L"victim.txt"));
         }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), kDenied) << name;
    KelutilPathGuard::SetFinalPathQuery(nullptr);

    // A refusal code alone does not prove that nothing happened first, so contents, attributes and
    // absent targets are checked as well.
    EXPECT_EQ(ReadFileBytes(victim), "keep");
    EXPECT_EQ(Attributes(victim), attributes);
    EXPECT_EQ(ReadFileBytes(mine), "mine");
    EXPECT_TRUE(Exists(Path(L"swapped\\empty")));
    for (const wchar_t* name : {L"copy.txt", L"moved.txt", L"link.txt", L"swapped\\made"})
        EXPECT_FALSE(Exists(Path(name))) << testing::PrintToString(std::wstring(name));

    // The same call on the same file now succeeds, which ties the refusals above to the reported
    // location and rules out a locked or protected file.
    EXPECT_EQ(m_api->KZDeleteFile(B(victim)), S_OK) << "where it leads where named, the call is made";
}

TEST_F(KZExtApiTest, FileAndFolderCallsOnRealFiles)
{
    const std::wstring a = Path(L"a.txt"), b = Path(L"b.txt"), c = Path(L"c.txt"), dir = Path(L"dir");
    ASSERT_TRUE(WriteFileBytes(a, "alpha"));

    EXPECT_EQ(m_api->KZCopyFile(B(a), B(b), TRUE), S_OK);
    EXPECT_EQ(ReadFileBytes(b), "alpha");
    // TRUE as the last argument means fail if the target exists. The same copy with FALSE then
    // replaces it.
    EXPECT_EQ(m_api->KZCopyFile(B(a), B(b), TRUE), kExists);
    EXPECT_EQ(m_api->KZCopyFile(B(a), B(b), FALSE), S_OK);

    EXPECT_EQ(m_api->KZMoveFile(B(b), B(c)), S_OK);
    EXPECT_FALSE(Exists(b));
    // An occupied target gives ERROR_ALREADY_EXISTS for a move but ERROR_FILE_EXISTS for a copy.
    // The system's codes are passed on as they are, not unified.
    EXPECT_EQ(m_api->KZMoveFile(B(a), B(c)), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    // New content makes the replacement visible: c.txt still holds "alpha" from the first move, so
    // reading "newer" proves that it was overwritten.
    ASSERT_TRUE(WriteFileBytes(a, "newer"));
    EXPECT_EQ(m_api->KZMoveFileEx(B(a), B(c), MOVEFILE_REPLACE_EXISTING), S_OK);
    EXPECT_EQ(ReadFileBytes(c), "newer");

    EXPECT_EQ(m_api->KZSetFileAttributes(B(c), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), S_OK);
    EXPECT_EQ(Attributes(c) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(m_api->KZDeleteFile(B(c)), kDenied) << "a read-only file is refused with the system's code";
    // The attribute must be cleared before the delete can succeed. The second delete then finds
    // nothing, which shows that the first one really removed the file.
    EXPECT_EQ(m_api->KZSetFileAttributes(B(c), FILE_ATTRIBUTE_NORMAL), S_OK);
    EXPECT_EQ(m_api->KZDeleteFile(B(c)), S_OK);
    EXPECT_EQ(m_api->KZDeleteFile(B(c)), kNotFound);

    EXPECT_EQ(m_api->KZCreateDirectory(B(dir)), S_OK);
    EXPECT_EQ(m_api->KZCreateDirectory(B(dir)), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(m_api->KZRemoveDirectory(B(dir)), S_OK);
    EXPECT_FALSE(Exists(dir));

    const std::wstring empty = Path(L"empty.bin");
    EXPECT_EQ(m_api->KZCreateEmptyFile(B(empty), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE), S_OK);
    EXPECT_EQ(FileSize(empty), 0u);
    EXPECT_EQ(m_api->KZCreateEmptyFile(B(empty), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE), kExists);

    const std::wstring link = Path(L"link.bin");
    // The new name comes first and the existing file second, as in the system's CreateHardLink and
    // the reverse of the copy and move calls.
    EXPECT_EQ(m_api->KZCreateHardLink(B(link), B(empty)), S_OK);
    HANDLE file = CreateFileW(link.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION info{};
    // The link count is read from the file itself. Two means that link.bin and empty.bin are names
    // of one file, whereas a copy would report one.
    EXPECT_TRUE(GetFileInformationByHandle(file, &info));
    CloseHandle(file);
    EXPECT_EQ(info.nNumberOfLinks, 2u);
    EXPECT_EQ(m_api->KZCreateHardLink(B(link), B(empty)), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
}

TEST_F(KZExtApiTest, LongPathsInTheirLongForm)
{
    // The "\\?\" prefix lifts the MAX_PATH limit of 260 characters. With at least 300 characters,
    // a method that shortened the path or used a fixed MAX_PATH buffer would fail here.
    const std::wstring deep = L"\\\\?\\" + MakeDeepPath(m_folder.Path(), 300, L"deep.txt");
    ASSERT_GE(deep.size(), 300u);
    const std::wstring copy = deep + L".copy", folder = deep + L".dir";
    EXPECT_EQ(m_api->KZCreateEmptyFile(B(deep), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE), S_OK);
    EXPECT_EQ(m_api->KZCopyFile(B(deep), B(copy), TRUE), S_OK);
    // The copy already exists from the step before, so this call also has to replace its target.
    // The source is empty and thus below the plain copy limit.
    EXPECT_EQ(m_api->KZCopyProgress(B(deep), B(copy), FO_COPY), S_OK);
    FILETIME when = MakeTime(2003, 4, 5);
    EXPECT_EQ(m_api->KZSetFileTime(B(copy), nullptr, nullptr, &when), S_OK);
    FILETIME c, a, w;
    ASSERT_TRUE(GetTimes(copy, c, a, w));
    EXPECT_TRUE(SameTime(w, when));
    EXPECT_EQ(m_api->KZSetFileAttributes(B(copy), FILE_ATTRIBUTE_HIDDEN), S_OK);
    EXPECT_EQ(m_api->KZCreateDirectory(B(folder)), S_OK);
    EXPECT_EQ(m_api->KZRemoveDirectory(B(folder)), S_OK);
    // The copy has to go first: the move after it passes no flags and would not replace an
    // existing target.
    EXPECT_EQ(m_api->KZDeleteFile(B(copy)), S_OK);
    EXPECT_EQ(m_api->KZMoveFileEx(B(deep), B(copy), 0), S_OK);
    EXPECT_FALSE(Exists(deep));
    EXPECT_TRUE(Exists(copy));
}

TEST_F(KZExtApiTest, SetFileTimeChangesOnlyTheTimesGiven)
{
    const std::wstring file = Path(L"times.txt");
    ASSERT_TRUE(WriteFileBytes(file, "t"));
    FILETIME access = MakeTime(2002, 3, 4), write = MakeTime(2005, 6, 7);
    // The null creation time leaves that one as it is. Access and write times get different years,
    // so swapped arguments would be noticed.
    ASSERT_EQ(m_api->KZSetFileTime(B(file), nullptr, &access, &write), S_OK);
    FILETIME c0, a0, w0;
    ASSERT_TRUE(GetTimes(file, c0, a0, w0));
    EXPECT_TRUE(SameTime(a0, access));
    EXPECT_TRUE(SameTime(w0, write));
    FILETIME later = MakeTime(2010, 1, 1);
    // Only the write time is given now, and the access time must still be the 2002 value set
    // before.
    ASSERT_EQ(m_api->KZSetFileTime(B(file), nullptr, nullptr, &later), S_OK);
    FILETIME c, a, w;
    ASSERT_TRUE(GetTimes(file, c, a, w));
    EXPECT_TRUE(SameTime(a, access));
    EXPECT_TRUE(SameTime(w, later));
    // Callers may pass a zeroed time instead of a null pointer. The write time goes back from 2010
    // to 2005 in the same call, which proves that the call took effect while the zero times were
    // skipped.
    FILETIME zero{};
    ASSERT_EQ(m_api->KZSetFileTime(B(file), &zero, &zero, &write), S_OK) << "a zero time stands for none";
    ASSERT_TRUE(GetTimes(file, c, a, w));
    EXPECT_TRUE(SameTime(a, access));
    EXPECT_TRUE(SameTime(w, write));

    const std::wstring dir = Path(L"dir");
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    EXPECT_EQ(m_api->KZSetFileTime(B(dir), nullptr, nullptr, &write), S_OK) << "folders open with backup semantics";
    ASSERT_TRUE(GetTimes(dir, c, a, w));
    EXPECT_TRUE(SameTime(w, write));
}

TEST_F(KZExtApiTest, SetFileTimeReportsItsFailures)
{
    FILETIME write = MakeTime(2005, 6, 7);
    EXPECT_EQ(m_api->KZSetFileTime(B(Path(L"missing.txt")), nullptr, nullptr, &write), kNotFound)
        << "an unreadable path is a failure, not S_OK";

    const std::wstring file = Path(L"readonly.txt");
    ASSERT_TRUE(WriteFileBytes(file, "r"));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    // The result is kept and judged further down, because it depends on where the test runs
    // whether a read-only file refuses the open. The attribute must be in place in either case.
    HRESULT hr = m_api->KZSetFileTime(B(file), nullptr, nullptr, &write);
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_READONLY) << "read-only again afterwards";
    if (ReadOnlyRefusesWrites(m_folder.Path())) {
        EXPECT_EQ(hr, kDenied) << "the attributes are not cleared before the open";
    }
}

TEST_F(KZExtApiTest, CopyProgressUpToTheLimitIsThePlainCopy)
{
    const std::wstring source = Path(L"five.bin"), target = Path(L"other-name.bin");
    // Exactly kPlainCopyLimit bytes still count as small; the next test adds one byte to cross the
    // border.
    ASSERT_TRUE(WritePatternFile(source, CKZExtApi::kPlainCopyLimit));
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    EXPECT_EQ(m_api->KZCopyProgress(B(source), B(target), FO_COPY), S_OK);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
    EXPECT_EQ(m_api->KZCopyProgress(B(Path(L"missing.bin")), B(target), FO_COPY), kNotFound);
    // FO_DELETE is a valid shell operation, but only copy and move are accepted here. The source
    // must survive, and so must the target that the next step moves.
    EXPECT_EQ(m_api->KZCopyProgress(B(source), B(target), FO_DELETE), E_INVALIDARG);

    const std::wstring moved = Path(L"moved.bin");
    EXPECT_EQ(m_api->KZCopyProgress(B(target), B(moved), FO_MOVE), S_OK);
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(FileSize(moved), CKZExtApi::kPlainCopyLimit);
}

TEST_F(KZExtApiTest, CopyProgressAboveTheLimitKeepsTheTargetName)
{
    const std::wstring source = Path(L"big.bin");
    // One byte over the limit is the smallest file that takes the other route. Source and target
    // names differ on purpose, so a copy that kept the source's name would leave "to\big.bin".
    ASSERT_TRUE(WritePatternFile(source, CKZExtApi::kPlainCopyLimit + 1));
    ASSERT_TRUE(CreateDirectoryW(Path(L"to").c_str(), nullptr));
    const std::wstring target = Path(L"to\\renamed.bin");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    EXPECT_EQ(m_api->KZCopyProgress(B(source), B(target), FO_COPY), S_OK);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
    EXPECT_FALSE(Exists(Path(L"to\\big.bin"))) << "nothing lands under the source's name";

    // A shell copy would normally place the file inside an existing folder. The caller must get
    // the same answer for large files as for small ones, so this is refused.
    EXPECT_EQ(m_api->KZCopyProgress(B(source), B(Path(L"to")), FO_COPY), kDenied)
        << "a folder as the target is refused as the plain copy refuses it";
    EXPECT_FALSE(Exists(Path(L"to\\big.bin")));
}

TEST_F(KZExtApiTest, RelativePathsResolveInTheClientsFolder)
{
    ASSERT_TRUE(WriteFileBytes(Path(L"rel.txt"), "r"));
    // ERROR_PATH_NOT_FOUND differs from the kNotFound of a missing file, so a client can tell that
    // no folder was set. TearDown's reset makes this the starting state of each test in the
    // fixture.
    EXPECT_EQ(m_api->KZDeleteFile(B(L"rel.txt")), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) << "no folder named yet";
    EXPECT_TRUE(Exists(Path(L"rel.txt")));
    EXPECT_EQ(m_api->KZSetCurrentDirectory(B(m_folder.Path())), S_OK);
    EXPECT_EQ(m_api->KZCopyFile(B(L"rel.txt"), B(L"rel2.txt"), TRUE), S_OK);
    EXPECT_EQ(m_api->KZDeleteFile(B(L"rel.txt")), S_OK);
    EXPECT_FALSE(Exists(Path(L"rel.txt")));
    EXPECT_TRUE(Exists(Path(L"rel2.txt")));
    EXPECT_EQ(m_api->KZSetCurrentDirectory(B(Path(L"missing"))), kNotFound);
}

TEST_F(KZExtApiTest, EncryptionKeepsTheTimesOfAFile)
{
    const std::wstring file = Path(L"secret.txt");
    ASSERT_TRUE(WriteFileBytes(file, "s"));
    FILETIME access = MakeTime(2002, 3, 4), write = MakeTime(2005, 6, 7);
    // Known times are set first. Encrypting rewrites the file, and without being put back the
    // times would show today's date.
    ASSERT_EQ(m_api->KZSetFileTime(B(file), nullptr, &access, &write), S_OK);
    HRESULT hr = m_api->KZNtfsEncrypt(B(file), TRUE);
    if (FAILED(hr))
        GTEST_SKIP() << "no file-system encryption here: " << std::hex << hr;
    FILETIME c, a, w;
    ASSERT_TRUE(GetTimes(file, c, a, w));
    EXPECT_TRUE(SameTime(a, access));
    EXPECT_TRUE(SameTime(w, write));
    EXPECT_EQ(m_api->KZNtfsEncrypt(B(file), FALSE), S_OK);
}

TEST_F(KZExtApiTest, MissingPathsGiveTheSystemsError)
{
    const std::wstring missing = Path(L"missing.txt");
    EXPECT_EQ(m_api->KZNtfsEncrypt(B(missing), TRUE), kNotFound);
    EXPECT_EQ(m_api->KZNtfsCompress(B(missing), FALSE, TRUE), kNotFound);
    EXPECT_EQ(m_api->KZSetFileAttributes(B(missing), FILE_ATTRIBUTE_NORMAL), kNotFound);
    EXPECT_EQ(m_api->KZRemoveDirectory(B(missing)), kNotFound);
    EXPECT_EQ(m_api->KZCreateHardLink(B(Path(L"l")), B(missing)), kNotFound);
    // Only failure is asked for, since the code for an unreachable server depends on the network
    // set-up.
    EXPECT_TRUE(FAILED(m_api->SetVolume(B(L"\\\\nowhere\\none\\"), B(L"label"))));
}

TEST_F(KZExtApiTest, CompressionAnswersWithTheControlsResult)
{
    const std::wstring file = Path(L"packed.txt");
    ASSERT_TRUE(WriteFileBytes(file, "p"));
    HRESULT hr = m_api->KZNtfsCompress(B(file), FALSE, TRUE);
    // A volume without compression answers with a Win32 error, which is accepted. A generic code
    // such as E_FAIL has facility 0 and would fail the test, because it hides the system's answer.
    EXPECT_TRUE(hr == S_OK || HRESULT_FACILITY(hr) == FACILITY_WIN32) << std::hex << hr;
    hr = m_api->KZNtfsCompress(B(m_folder.Path()), TRUE, FALSE);
    EXPECT_TRUE(hr == S_OK || HRESULT_FACILITY(hr) == FACILITY_WIN32) << std::hex << hr;
}

}  // namespace
