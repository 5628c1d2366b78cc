// The join: its progress window (215 "ファイルの連結") and the engine that writes the
// files one after the other into one output.
#pragma once
#include "SplitJoinSupport.h"

#include <vector>

// The total length of the files, each opened once; FALSE, with the failing file and its
// error, when one cannot be opened or sized.
BOOL SumJoinParts(const CStringArray& parts, ULONGLONG* total, CString* failed, DWORD* error);
// The progress bar's position out of kJoinBarRange for what is written of the total (the
// bar's own range is too small for totals of 2 GB and more).
constexpr int kJoinBarRange = 10000;
int JoinBarPosition(ULONGLONG written, ULONGLONG total);

class CDlgProgConnect : public CSplitJoinProgress {
public:
    explicit CDlgProgConnect(CWnd* parent);

    // Writes the parts (names relative to the current folder) in order into folder\name and
    // ends by destroying the window (which frees the object).
    void JoinFiles(LPCWSTR folder, LPCWSTR name, const CStringArray& parts);
};
