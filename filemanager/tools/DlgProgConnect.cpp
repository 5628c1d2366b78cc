/*
 * Joins part files into one output while a progress window shows the current part, the bytes
 * written and a bar. The sizes are summed first, which gives the bar its total; then the parts are
 * copied through one block buffer, and messages are pumped before each read so that a cancel is
 * noticed. An error or a cancel sets one flag that ends both loops. The early returns go through
 * Finish too, and nothing may touch the object after it.
 */
#include "DlgProgConnect.h"

#include "SizeTexts.h"
#include "SplitJoinCore.h"
#include "SplitJoinResource.h"
#include "ZoneMark.h"

namespace {

constexpr DWORD kConnectBlock = 32768;

}  // namespace

// On FALSE *total holds only the parts before the failing one, so it is of use only on TRUE. An
// empty list gives TRUE and 0.
BOOL SumJoinParts(const CStringArray& parts, ULONGLONG* total, CString* failed, DWORD* error)
{
    *total = 0;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        CSplitJoinFile part;
        ULONGLONG size = 0;
        if (!part.OpenRead(parts[i]) || !part.Size(&size)) {
            *failed = parts[i];
            *error = part.m_error;
            return FALSE;
        }
        *total += size;
    }
    return TRUE;
}

// The division is done in double because an integer quotient would stay 0 until the end: 1 of 4
// bytes gives 0.25 * 10000 = 2500. A part that grew after the sum cannot push the bar past its
// range.
int JoinBarPosition(ULONGLONG written, ULONGLONG total)
{
    if (total == 0)
        return 0;
    if (written >= total)
        return kJoinBarRange;
    return static_cast<int>(static_cast<double>(written) / static_cast<double>(total) * kJoinBarRange);
}

CDlgProgConnect::CDlgProgConnect(CWnd* parent) : CSplitJoinProgress(IDD_PROG_CONNECT, parent) {}

void CDlgProgConnect::JoinFiles(LPCWSTR folder, LPCWSTR name, const CStringArray& parts)
{
    CWaitCursor wait;
    if (m_hWnd)
        ShowWindow(SW_SHOW);
    const CString output = PathInFolder(folder, name);
    ShowNameBefore(IDC_SJ_CONNECT_OUTPUT, IDC_SJ_CONNECT_DOING, output);
    ULONGLONG total = 0;
    CString failed;
    DWORD error = 0;
    // A part missing now is found before the output is made.
    if (!SumJoinParts(parts, &total, &failed, &error)) {
        ReportFileError(error, failed);
        Finish();
        return;
    }
    SendDlgItemMessage(IDC_SJ_CONNECT_PROGRESS, PBM_SETRANGE32, 0, kJoinBarRange);
    CSplitJoinFile out;
    if (!out.Create(output)) {
        ReportFileError(out.m_error, output);
        Finish();
        return;
    }
    std::vector<unsigned char> block(kConnectBlock);
    ULONGLONG written = 0;
    BOOL ended = FALSE;
    for (INT_PTR i = 0; i < parts.GetSize() && !ended; ++i) {
        CSplitJoinFile part;
        if (!part.OpenRead(parts[i])) {
            ReportFileError(part.m_error, parts[i]);
            ended = TRUE;
            break;
        }
        SetDlgItemText(IDC_SJ_CONNECT_PART, parts[i]);
        for (;;) {
            if (!PumpProgressMessages(this)) {
                ended = TRUE;
                break;
            }
            DWORD got = 0;
            if (!part.Read(block.data(), kConnectBlock, &got)) {
                ReportFileError(part.m_error, parts[i]);
                ended = TRUE;
                break;
            }
            // A read of nothing is the end of this part only; ended stays FALSE and the next part
            // follows.
            if (got == 0)
                break;
            if (!out.Write(block.data(), got)) {
                ReportFileError(out.m_error, output);
                ended = TRUE;
                break;
            }
            written += got;
            SendDlgItemMessage(IDC_SJ_CONNECT_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(JoinBarPosition(written, total)),
                               0);
            wchar_t count[kGroupedNumberChars] = {};
            SetDlgItemText(IDC_SJ_CONNECT_BYTES, CString(FormatCountWithUnit(written, count, FALSE)) + L" バイト");
        }
    }
    // Close stands first in the condition so that it also runs after an error or a cancel; its own
    // error is shown only when nothing ended the join before.
    if (!out.Close() && !ended)
        ReportFileError(out.m_error, output);
    else if (!ended) {
        // A file joined from marked parts is marked as they are.
        std::vector<std::wstring> sources;
        for (const CString& part : parts)
            sources.emplace_back(part.GetString());
        zone_mark::CarryFirst(sources, output.GetString());
    }
    Finish();
}
