// Conventions shared by the elevated helper and its client beyond the interface itself.
#pragma once
#include <windows.h>

// KZExtractFile reports a failed archiver command as FACILITY_ITF with the archiver's
// result code in the low word; codes that do not fit (negative ones) travel as 0xFFFF.
inline HRESULT KelutilArchiverResultToHresult(int code)
{
    if (code == 0)
        return S_OK;
    WORD word = (code > 0 && code < 0xFFFF) ? static_cast<WORD>(code) : 0xFFFF;
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, word);
}

inline bool KelutilIsArchiverResult(HRESULT hr)
{
    return FAILED(hr) && HRESULT_FACILITY(hr) == FACILITY_ITF;
}

inline int KelutilArchiverResultFromHresult(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return 0;
    WORD word = static_cast<WORD>(hr & 0xFFFF);
    return word == 0xFFFF ? -1 : word;
}
