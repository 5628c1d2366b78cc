// The mirror copy's remembered set-ups: named procedures (".MCL", one a line as
// "name,source,target[,include:[exclude]]") and the folder-pair history (".MIR", one
// "source;target" a line, newest first).
#pragma once
#include "Framework.h"

#include <vector>

class CMirrCopyLists {
public:
    CString m_strName;
    CString m_strSource;
    CString m_strTarget;
    CString m_strExclude;
    CString m_strInclude = L"*.*";
};

// One ".MCL" line: fields split at ',' (empty ones collapse); FALSE for fewer than three.
// The fourth field splits at its first ':' into include and exclude; without ':' it is the
// exclude mask whole.
BOOL ParseMirrorProcedure(LPCWSTR line, CMirrCopyLists& procedure);
// The line form of a procedure, without its line end.
CString FormatMirrorProcedure(const CMirrCopyLists& procedure);
// Why the procedure would not read back as written (a ',' in the name or a folder, ',' or
// ':' in a mask, ';' in a folder), or null when it would.
LPCWSTR MirrorProcedureProblem(const CMirrCopyLists& procedure);

// Appends the file's procedures in file order; FALSE when it cannot be read.
BOOL ReadMirrorProcedures(LPCWSTR path, std::vector<CMirrCopyLists>& procedures);
// Creates the file anew with every procedure; FALSE when it cannot be written.
BOOL WriteMirrorProcedures(LPCWSTR path, const std::vector<CMirrCopyLists>& procedures);

struct MirrorPair {
    CString source;
    CString target;
};
// A ".MIR" line: the source before the first ';', the target after the last; FALSE for a
// line without ';'.
BOOL SplitMirrorPair(LPCWSTR line, MirrorPair& pair);
BOOL ReadMirrorPairs(LPCWSTR path, std::vector<MirrorPair>& pairs);
// The pair first, then at most 101 older lines that differ from it ignoring case.
BOOL RememberMirrorPair(LPCWSTR path, LPCWSTR source, LPCWSTR target);
// The most lines kept behind the newest pair.
constexpr size_t kMirrorPairsKept = 101;
