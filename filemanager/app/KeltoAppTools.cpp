// The five external tools (their programs, options, name forms and multi-file starts) and
// the program that Windows associates with a kind of file.
#include "KeltoApp.h"

#include "ConsolePrograms.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <shellapi.h>

namespace {

// Kinds count from 1, while the tables and member arrays count from 0, so they are indexed with
// kind - 1. The tables must keep this order.
enum ToolKind : int {
    kToolTextEditor = 1,
    kToolBinaryEditor = 2,
    kToolTextViewer = 3,
    kToolGraphViewer = 4,
    kToolArchiver = 5,
};

constexpr wchar_t kTools[] = L"Tools";
constexpr wchar_t kMdiCall[] = L"Tools\\MdiCall";

const wchar_t* const kNameValues[] = {L"NameTextEditor", L"NameBinaryEditor", L"NameTextViewer", L"NameGraphViewer",
                                      L"NameArchiver"};
// The archiver has no options value, so code that uses this table must stop at the graph viewer.
const wchar_t* const kOptionValues[] = {L"OptionTextEditor", L"OptionBinaryEditor", L"OptionTextViewer",
                                        L"OptionGraphViewer"};
const wchar_t* const kLongNameValues[] = {L"LongNameTextEditor", L"LongNameBinEditor", L"LongNameTextViewer",
                                          L"LongNameGraphViewer", L"LongNameArchiver"};
const wchar_t* const kMdiValues[] = {L"TextEditor", L"BinEditor", L"TextViewer", L"GraphViewer", L"Archiver"};
// Used when the profile has no value: only the two editors start with 1.
const int kMdiDefaults[] = {1, 1, 0, 0, 0};

bool IsToolKind(int kind, int last = kToolArchiver)
{
    return kind >= kToolTextEditor && kind <= last;
}

}  // namespace

// Looks in the member cache, then the profile, then the Windows associations, and keeps what it
// finds in the cache. The pointer returned belongs to that cached string, so it holds only until
// the entry changes. An unknown kind gives null; a known kind with no program gives an empty
// string.
LPCWSTR CKeltoApp::GetToolProgram(int kind)
{
    if (!IsToolKind(kind))
        return nullptr;
    CString& program = m_toolPrograms[kind - 1];
    // A program named without a folder would be looked for in the current folder first, the
    // browsed one: it is taken from the system's places, or stays as named when none has it.
    auto resolved = [&program]() -> LPCWSTR {
        // The resolved path replaces the cached name but is not written to the profile here, so
        // the setting keeps the name as it was given.
        if (IsBareProgramName(static_cast<LPCWSTR>(program))) {
            const std::wstring found = ResolveBareProgram(static_cast<LPCWSTR>(program), ProgramFolderPath());
            if (!found.empty())
                program = found.c_str();
        }
        return program;
    };
    if (!program.IsEmpty())
        return resolved();
    program = GetProfileString(kTools, kNameValues[kind - 1], L"");
    if (!program.IsEmpty())
        return resolved();
    // Only three kinds have a fallback; the binary editor and the text viewer stay empty. The .TXT
    // association is saved, but notepad.exe is not, so a later run asks Windows again.
    if (kind == kToolTextEditor) {
        GetAssociatedProgram(program, L".TXT");
        if (program.IsEmpty())
            program = L"notepad.exe";
        else
            WriteProfileString(kTools, kNameValues[0], program);
    } else if (kind == kToolGraphViewer) {
        // Unlike the other two associations, this one is not saved, so it is looked up afresh in
        // each run.
        GetAssociatedProgram(program, L".JPG");
    } else if (kind == kToolArchiver) {
        GetAssociatedProgram(program, L".LZH");
        if (!program.IsEmpty())
            WriteProfileString(kTools, kNameValues[4], program);
    }
    return resolved();
}

// Sets cache and profile together so that they agree. Null is stored as empty, and an empty entry
// makes GetToolProgram fall back to the association again.
void CKeltoApp::SetToolPrograms(LPCWSTR textEditor, LPCWSTR binaryEditor, LPCWSTR textViewer, LPCWSTR graphViewer,
                                LPCWSTR archiver)
{
    LPCWSTR values[] = {textEditor, binaryEditor, textViewer, graphViewer, archiver};
    for (int i = 0; i < 5; ++i) {
        m_toolPrograms[i] = values[i] ? values[i] : L"";
        WriteProfileString(kTools, kNameValues[i], m_toolPrograms[i]);
    }
}

LPCWSTR CKeltoApp::GetToolOptions(int kind)
{
    // The lower limit keeps the archiver out, because the options table has only four entries.
    if (!IsToolKind(kind, kToolGraphViewer))
        return nullptr;
    CString& options = m_toolOptions[kind - 1];
    // Empty means either not read yet or no options set, so in both cases the profile is asked
    // again.
    if (options.IsEmpty())
        options = GetProfileString(kTools, kOptionValues[kind - 1], L"");
    return options;
}

void CKeltoApp::SetToolOptions(LPCWSTR textEditor, LPCWSTR binaryEditor, LPCWSTR textViewer, LPCWSTR graphViewer)
{
    LPCWSTR values[] = {textEditor, binaryEditor, textViewer, graphViewer};
    for (int i = 0; i < 4; ++i) {
        m_toolOptions[i] = values[i] ? values[i] : L"";
        WriteProfileString(kTools, kOptionValues[i], m_toolOptions[i]);
    }
}

int CKeltoApp::GetToolLongNames(int kind)
{
    if (!IsToolKind(kind))
        return 0;
    int& flag = m_toolLongNames[kind - 1];
    // -1 marks a flag not read yet; after the first call the cached value is used. A missing
    // profile value counts as 1.
    if (flag == -1)
        flag = static_cast<int>(GetProfileInt(kTools, kLongNameValues[kind - 1], 1));
    return flag;
}

int CKeltoApp::GetToolMdiCall(int kind)
{
    if (!IsToolKind(kind))
        return 0;
    // Read from the profile on each call, so a change made by SetToolMdiCall counts at once.
    return static_cast<int>(GetProfileInt(kMdiCall, kMdiValues[kind - 1], kMdiDefaults[kind - 1]));
}

void CKeltoApp::SetToolMdiCall(int textEditor, int binaryEditor, int textViewer, int graphViewer, int archiver)
{
    int values[] = {textEditor, binaryEditor, textViewer, graphViewer, archiver};
    for (int i = 0; i < 5; ++i)
        WriteProfileInt(kMdiCall, kMdiValues[i], values[i]);
}

BOOL CKeltoApp::FindExecutableFor(LPCWSTR file, LPCWSTR folder, CString& program)
{
    wchar_t found[MAX_PATH] = {};
    // FindExecutableW reports success with a value above 32; lower values are error codes. The
    // program argument is left untouched on failure.
    auto code = reinterpret_cast<INT_PTR>(FindExecutableW(file, folder, found));
    if (code <= 32)
        return FALSE;
    program = found;
    return TRUE;
}

// FindExecutableW needs a file that exists, so an empty probe with the wanted extension is created
// in the temporary folder, looked up and deleted. Each failure returns the argument emptied, which
// callers read as no association.
CString& CKeltoApp::GetAssociatedProgram(CString& program, LPCWSTR extension)
{
    program.Empty();
    // The probe goes where the user may write: the program's own folder is read-only when
    // the program is installed, which would hide every association.
    wchar_t temp[MAX_PATH] = {};
    // Zero means failure, and a value of MAX_PATH or more means that the buffer was too small and
    // holds no usable path.
    DWORD length = GetTempPathW(MAX_PATH, temp);
    if (!length || length >= MAX_PATH)
        return program;
    CString folder = temp;
    RemoveTrailingBackslash(folder);
    CString probe;
    for (int number = 1; number < 1000; ++number) {
        CString name;
        name.Format(L"KZQTST%02d%s", number, extension ? extension : L"");
        CString candidate = folder + L"\\" + name;
        // The first free name wins, for instance KZQTST01.TXT. Other errors also look like a
        // missing file here; the creation below then settles it.
        if (FsGetFileAttributes(candidate) == INVALID_FILE_ATTRIBUTES) {
            probe = candidate;
            break;
        }
    }
    if (probe.IsEmpty() || probe.GetLength() >= MAX_PATH)
        return program;
    // CREATE_NEW: a file that appeared meanwhile is never truncated.
    HANDLE file = FsCreateFile(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return program;
    // The probe was opened without sharing, so it must be closed before it can be looked up and
    // deleted.
    CloseHandle(file);
    CString found;
    if (FindExecutableFor(probe, folder, found))
        program = found;
    FsDeleteFile(probe);
    return program;
}
