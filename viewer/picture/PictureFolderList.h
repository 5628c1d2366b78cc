// The pictures of the shown picture's folder, scanned once and sorted by file name, for
// stepping through them with wrap-around and for the list of pictures beside the shown one.
#pragma once
#include "Framework.h"

// Attributes of files whose data is kept elsewhere, missing from older headers.
#ifndef FILE_ATTRIBUTE_RECALL_ON_OPEN
#define FILE_ATTRIBUTE_RECALL_ON_OPEN 0x00040000
#endif
#ifndef FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
#define FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS 0x00400000
#endif

class CPictureFolderList {
public:
    CPictureFolderList() = default;
    ~CPictureFolderList();
    CPictureFolderList(const CPictureFolderList&) = delete;
    CPictureFolderList& operator=(const CPictureFolderList&) = delete;

    // The shown picture; null or empty for none. A list already scanned stays as it is.
    void SetCurrentPath(LPCWSTR path);
    // The number of pictures; scans first when allowed and not yet scanned (-1: not scanned).
    LONGLONG CountPictures(BOOL scan);
    // The picture after the current one, from the last back to the first; null without any.
    LPCWSTR NextFile();
    // Makes the index current; outside the list it raises the invalid-argument error.
    LPCWSTR SelectFile(LONGLONG index);
    // Reads the folder: the count, 0 also when the shown picture is the only one.
    LONGLONG Scan();

    LONGLONG m_nCurrent = 0;
    LONGLONG m_nCount = -1;
    CString m_strPath;
    CStringArray m_names;
};

// A found entry the folder's list reads for its format: a file with an extension that a
// reader or plug-in takes, whose data is on the disk (not recalled on access, not offline).
BOOL MayListPicture(const WIN32_FIND_DATAW& found);

// The order of file names: upper-cased, on at most 259 characters, by UTF-16 unit.
int CompareFileNames(LPCWSTR first, LPCWSTR second);
