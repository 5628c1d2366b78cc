/*
 * Converts between lines of list files and two kinds of record: mirror procedures, written
 * "name,source,target" with an optional filter field, and source and target pairs joined by ';'.
 * Readers add to the caller's vector and pass over lines that do not parse. Nothing is escaped on
 * writing, so MirrorProcedureProblem has to be asked before a procedure is stored, or its
 * separators would split it differently when read back.
 */
#include "MirrCopyLists.h"

#include "Histories.h"

#include <string>

namespace {

bool MirrorListHas(const CString& text, LPCWSTR characters) { return text.FindOneOf(characters) >= 0; }

}  // namespace

BOOL ParseMirrorProcedure(LPCWSTR line, CMirrCopyLists& procedure)
{
    std::vector<CString> fields;
    CString field;
    for (LPCWSTR p = line;; ++p) {
        // Empty fields are dropped, so "a,,b,c" gives the three fields a, b and c. The terminating
        // null also closes a field, which is why it is tested again after the last one is stored.
        if (*p == L',' || *p == L'\n' || *p == L'\r' || *p == 0) {
            if (!field.IsEmpty())
                fields.push_back(field);
            field.Empty();
            if (*p == 0)
                break;
        } else {
            field += *p;
        }
    }
    if (fields.size() < 3)
        return FALSE;
    // Reset only once the line is known to be usable: a rejected line leaves the caller's object
    // as it was, and an accepted one keeps no old filters.
    procedure = CMirrCopyLists();
    procedure.m_strName = fields[0];
    procedure.m_strSource = fields[1];
    procedure.m_strTarget = fields[2];
    if (fields.size() > 3) {
        // "*.txt:*.bak" includes *.txt and excludes *.bak, and ":*.bak" includes "*.*". Without a
        // colon the whole field is the exclusion.
        const int colon = fields[3].Find(L':');
        if (colon < 0) {
            procedure.m_strExclude = fields[3];
        } else {
            procedure.m_strInclude = fields[3].Left(colon);
            procedure.m_strExclude = fields[3].Mid(colon + 1);
            if (procedure.m_strInclude.IsEmpty())
                procedure.m_strInclude = L"*.*";
        }
    }
    return TRUE;
}

CString FormatMirrorProcedure(const CMirrCopyLists& procedure)
{
    // The colon is written whenever there is a filter field, so an inclusion alone, as in
    // "*.txt:", is not read back as an exclusion. The default "*.*" without an exclusion adds no
    // field.
    const CString include = procedure.m_strInclude.IsEmpty() ? CString(L"*.*") : procedure.m_strInclude;
    CString line = procedure.m_strName + L"," + procedure.m_strSource + L"," + procedure.m_strTarget;
    if (!procedure.m_strExclude.IsEmpty())
        line += L"," + include + L":" + procedure.m_strExclude;
    else if (include != L"*.*")
        line += L"," + include + L":";
    return line;
}

// Returns the message for the first problem found, or null when the procedure can be written.
LPCWSTR MirrorProcedureProblem(const CMirrCopyLists& procedure)
{
    if (MirrorListHas(procedure.m_strName, L",\r\n"))
        return L"手順名称に ',' は使用できません。";
    if (MirrorListHas(procedure.m_strSource, L",;\r\n") || MirrorListHas(procedure.m_strTarget, L",;\r\n"))
        return L"フォルダ名に ',' や ';' を含む手順は登録できません。";
    if (MirrorListHas(procedure.m_strInclude, L",:\r\n") || MirrorListHas(procedure.m_strExclude, L",:\r\n"))
        return L"フィルタに ',' や ':' を含む手順は登録できません。";
    return nullptr;
}

BOOL ReadMirrorProcedures(LPCWSTR path, std::vector<CMirrCopyLists>& procedures)
{
    std::vector<std::wstring> lines;
    if (!ReadListFileLines(path, lines))
        return FALSE;
    for (const std::wstring& line : lines) {
        CMirrCopyLists procedure;
        if (ParseMirrorProcedure(line.c_str(), procedure))
            procedures.push_back(procedure);
    }
    return TRUE;
}

BOOL WriteMirrorProcedures(LPCWSTR path, const std::vector<CMirrCopyLists>& procedures)
{
    std::vector<std::wstring> lines;
    for (const CMirrCopyLists& procedure : procedures)
        lines.emplace_back(static_cast<LPCWSTR>(FormatMirrorProcedure(procedure)));
    return WriteListFileLines(path, lines);
}

BOOL SplitMirrorPair(LPCWSTR line, MirrorPair& pair)
{
    CString text = line;
    const int lineEnd = text.FindOneOf(L"\r\n");
    if (lineEnd >= 0)
        text = text.Left(lineEnd);
    const int first = text.Find(L';');
    if (first < 0)
        return FALSE;
    // Source ends at the first ';' and target starts after the last, so "a;b;c" gives a and c.
    pair.source = text.Left(first);
    pair.target = text.Mid(text.ReverseFind(L';') + 1);
    return TRUE;
}

BOOL ReadMirrorPairs(LPCWSTR path, std::vector<MirrorPair>& pairs)
{
    std::vector<std::wstring> lines;
    if (!ReadListFileLines(path, lines))
        return FALSE;
    for (const std::wstring& line : lines) {
        MirrorPair pair;
        if (SplitMirrorPair(line.c_str(), pair))
            pairs.push_back(pair);
    }
    return TRUE;
}

BOOL RememberMirrorPair(LPCWSTR path, LPCWSTR source, LPCWSTR target)
{
    const std::wstring newest = std::wstring(source) + L";" + target;
    std::vector<std::wstring> old;
    ReadListFileLines(path, old);
    std::vector<std::wstring> lines{newest};
    for (const std::wstring& line : old) {
        // The count includes the newest pair, so the loop stops once kMirrorPairsKept older lines
        // have followed it.
        if (lines.size() > kMirrorPairsKept)
            break;
        // The same pair in another letter case is dropped, so using a pair again moves it to the
        // top instead of listing it twice.
        if (_wcsicmp(line.c_str(), newest.c_str()) != 0)
            lines.push_back(line);
    }
    return WriteListFileLines(path, lines);
}
