// The entry records that find-first and find-next fill, laid out byte for byte as the
// callers of the common-archiver interface read them.
#pragma once
#include <windows.h>

#include <cstddef>

#pragma pack(push, 1)
struct tagArchiveEntryInfo {
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uFlag;
    UINT uOSType;
    WORD wRatio;
    WORD wDate;
    WORD wTime;
    char szFileName[513];
    char dummy1[3];
    char szAttribute[8];
    char szMode[8];
};

struct tagArchiveEntryInfoW {
    DWORD dwOriginalSize;
    DWORD dwCompressedSize;
    DWORD dwCRC;
    UINT uFlag;
    UINT uOSType;
    WORD wRatio;
    WORD wDate;
    WORD wTime;
    WCHAR szFileName[513];
    WCHAR dummy1[3];
    WCHAR szAttribute[8];
    WCHAR szMode[8];
};
#pragma pack(pop)

static_assert(sizeof(tagArchiveEntryInfo) == 558);
static_assert(offsetof(tagArchiveEntryInfo, szAttribute) == 542);
static_assert(offsetof(tagArchiveEntryInfo, szMode) == 550);
static_assert(sizeof(tagArchiveEntryInfoW) == 1090);
static_assert(offsetof(tagArchiveEntryInfoW, szAttribute) == 1058);
static_assert(offsetof(tagArchiveEntryInfoW, szMode) == 1074);
