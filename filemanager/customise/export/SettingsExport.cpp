/*
 * Exports one registry branch of the current user to a script file. ExportSettingsToReg gets a
 * path from a replaceable chooser and hands it to WriteRegistryScriptFile, which creates the file,
 * runs the callback, collects the script in memory and writes it with a single call. That order
 * matters: the callback stores the chosen name when the file is known to exist and before the
 * branch is read.
 */
#include "SettingsExport.h"

#include "RegistryScript.h"

#include <string>

namespace {

constexpr wchar_t kBranch[] = L"Software\\Vendrel";
constexpr wchar_t kExportParameter[] = L"Parameter";
constexpr wchar_t kRegFileName[] = L"RegFileName";

BOOL ChooseWithSaveDialog(CWnd* owner, LPCWSTR initialPath, LPCWSTR initialFolder, CString& path)
{
    CFileDialog dialog(FALSE, L".reg", initialPath,
                       OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                       L"レジストリ ファイル(*.reg)|*.reg||", owner);
    // The dialog keeps just the pointer, so the caller's folder string has to live until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = initialFolder;
    dialog.m_ofn.lpstrTitle = L"レジストリ ファイルの保存";
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return !path.IsEmpty();
}

ExportFileChooser g_chooser = ChooseWithSaveDialog;

bool IsExportPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// UTF-16LE with a byte order mark, every '\n' as CR LF.
std::wstring ToFileText(const std::wstring& script)
{
    std::wstring text;
    // An estimate of one line break per 16 characters plus the mark; the string still grows if
    // there are more.
    text.reserve(script.size() + script.size() / 16 + 2);
    text += L'\xFEFF';
    // The script has to use bare '\n', because an existing CR LF would become CR CR LF.
    for (wchar_t c : script) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

// Compares with INVALID_HANDLE_VALUE because that, and not null, is what CreateFileW returns on
// failure.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

}  // namespace

void SetExportFileChooser(ExportFileChooser chooser)
{
    // Null brings back the real save dialog.
    g_chooser = chooser ? chooser : ChooseWithSaveDialog;
}

// C:\a\b.reg gives C:\a, and \\srv\x.reg gives \\srv because the leading pair is passed over. A
// name without a single separator gives an empty string.
CString ExportInitialFolder(const CString& path)
{
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i) {
        if (!IsExportPathSeparator(path[i]))
            continue;
        if (i + 1 < path.GetLength() && IsExportPathSeparator(path[i + 1])) {
            ++i;  // a pair, as at the start of a share path
            continue;
        }
        cut = i;
    }
    if (cut < 0)
        return CString();
    CString folder = path.Left(cut);
    // C:\b.reg leaves "C:", which alone would mean the current folder of that drive and not its
    // root.
    if (folder.GetLength() == 2 && folder[1] == L':')
        folder += L'\\';
    return folder;
}

BOOL WriteRegistryScriptFile(LPCWSTR outputPath, LPCWSTR subKey, const std::function<void()>& created)
{
    FileHandle file(::CreateFileW(outputPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file.IsOpen())
        return FALSE;
    if (created)
        created();
    std::wstring script = L"Windows Registry Editor Version 5.00\n";
    // A FALSE here does not stop the writing: the text collected so far still goes to the file,
    // and the result is returned at the end.
    BOOL complete =
        AppendRegistryKeyScript(HKEY_CURRENT_USER, subKey, std::wstring(L"HKEY_CURRENT_USER\\") + subKey, script);
    script += L'\n';
    const std::wstring text = ToFileText(script);
    const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD written = 0;
    // A short write counts as failure too.
    if (!::WriteFile(file.Get(), text.data(), bytes, &written, nullptr) || written != bytes)
        return FALSE;
    return complete;
}

int ExportSettingsToReg(CWnd* owner, LPCWSTR initialPath)
{
    CString initial = initialPath ? initialPath : L"";
    if (initial.GetLength() > MAX_PATH)
        initial = initial.Left(MAX_PATH);
    const CString folder = ExportInitialFolder(initial);
    CString chosen;
    // Without a folder the dialog gets null and picks its own start. An empty path is treated like
    // a cancelled dialog.
    if (!g_chooser(owner, initial, folder.IsEmpty() ? nullptr : static_cast<LPCWSTR>(folder), chosen) ||
        chosen.IsEmpty())
        return 0;

    // The name is stored first, so that the script holds it as well.
    BOOL written = WriteRegistryScriptFile(chosen, kBranch, [&chosen] {
        AfxGetApp()->WriteProfileString(kExportParameter, kRegFileName, chosen);
    });
    return written ? 1 : 0;
}
