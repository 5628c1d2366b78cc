// The split: its progress window (213 "ファイルの分割") and the engine that cuts the
// file into parts, with the self-joining first part or the joining batch file.
#pragma once
#include "SplitJoinSupport.h"

// The joiner stub "Joinix.bin" in the program's folder: its size (the low 32 bits) and,
// when asked, its path (also when it is missing); 0 when there is no such file.
DWORD FindJoinerStub(CString* path);

// TRUE, with the clashing path, when one of the split's parts (count of them, of the
// type) or its batch file (when named) would be the source file itself.
BOOL DivideTargetClash(LPCWSTR sourcePath, LPCWSTR folder, LPCWSTR partName, int divideType, ULONGLONG count,
                       LPCWSTR batchName, CString& clash);

class CDlgProgDivide : public CSplitJoinProgress {
public:
    explicit CDlgProgDivide(CWnd* parent);

    // Cuts the source (read from sourcePath; its name names the parts' contents) into parts
    // of partSize bytes in the folder and ends by destroying the window (which frees the
    // object). The times are the texts of the batch file's remarks.
    void SplitFile(LPCWSTR sourcePath, LPCWSTR folder, LPCWSTR batchName, LPCWSTR partName, ULONGLONG fileSize,
                   LPCWSTR creationText, LPCWSTR lastWriteText, ULONGLONG partSize, int divideType);

private:
    BOOL WaitForRoom(LPCWSTR folder, ULONGLONG partSize);
    BOOL WriteStubHeader(CSplitJoinFile& part, const CString& stubPath, const std::string& ansiName,
                         CSplitJoinFile& source, ULONGLONG fileSize, DWORD attributes, DWORD count,
                         ULONGLONG& written);
    void ShowPercent(ULONGLONG done, ULONGLONG fileSize, int& shown);
};
