/*
 * Finds the program to start and spots batch files by their extension. The percent refusal relies
 * on that extension test and returns before its message unless both conditions hold.
 */
#include "ViewerTools.h"

#include "ConsolePrograms.h"
#include "ViewerPaths.h"

CString ResolveViewerTool(const CString& program)
{
    const std::wstring name = static_cast<LPCWSTR>(program);
    if (!IsBareProgramName(name))
        return program;
    return ResolveBareProgram(name, ProgramFolderPath()).c_str();
}

bool IsBatchTool(const CString& program)
{
    CString name = program;
    // A closing quote left on would make the extension .bat" and fail the comparison.
    name.Trim(L" \"");
    LPCWSTR ext = GetPathExtension(name);
    return ext && (lstrcmpiW(ext, L".bat") == 0 || lstrcmpiW(ext, L".cmd") == 0);
}

BOOL RefuseBatchToolPercent(HWND owner, const CString& tool, const CString& file)
{
    if (file.Find(L'%') < 0 || !IsBatchTool(tool))
        return FALSE;
    CString text;
    text.Format(L"ファイル名に「%%」が含まれているため、バッチファイルのツールには渡せません。\n\n%s",
                static_cast<LPCWSTR>(file));
    ::MessageBoxW(owner, text, L"Pavix2008 エラーメッセージ", MB_OK | MB_ICONERROR);
    return TRUE;
}
