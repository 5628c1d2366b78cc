/*
 * Lists the pictures in the shown picture's folder as full paths and steps through them in a
 * circle. The count starts at -1, which makes CountPictures or NextFile run Scan; Scan filters
 * entries by name, then by DetectPictureFormat, sorts what is left and sets the current index.
 * SelectFile never scans, so it needs one of those calls first.
 */
#include "PictureFolderList.h"

#include "PictureFormats.h"
#include "SusiePlugins.h"
#include "ViewerPaths.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kNameChars = 259;

}  // namespace

// The first differing unit decides, so digits are not read as numbers: "a10" sorts before "a2"
// because '1' (49) less '2' (50) gives -1. Null counts as an empty name, and names that differ
// only in case give 0.
int CompareFileNames(LPCWSTR first, LPCWSTR second)
{
    wchar_t a[kNameChars + 1] = {}, b[kNameChars + 1] = {};
    lstrcpynW(a, first ? first : L"", kNameChars + 1);
    lstrcpynW(b, second ? second : L"", kNameChars + 1);
    ::CharUpperW(a);
    ::CharUpperW(b);
    for (int i = 0;; ++i) {
        const auto x = static_cast<unsigned short>(a[i]), y = static_cast<unsigned short>(b[i]);
        if (x != y || !x)
            return static_cast<int>(x) - static_cast<int>(y);
    }
}

CPictureFolderList::~CPictureFolderList()
{
    m_names.RemoveAll();
}

void CPictureFolderList::SetCurrentPath(LPCWSTR path)
{
    m_strPath = path ? path : L"";
}

LONGLONG CPictureFolderList::CountPictures(BOOL scan)
{
    // A count of 0 is also a finished scan, so a folder without a list is not read again.
    if (scan && m_nCount == -1)
        m_nCount = Scan();
    return m_nCount;
}

LPCWSTR CPictureFolderList::NextFile()
{
    if (m_nCount == -1)
        m_nCount = Scan();
    if (m_nCount <= 0)
        return nullptr;
    // With three pictures the index runs 0, 1, 2 and back to 0.
    m_nCurrent = m_nCurrent + 1 >= m_nCount ? 0 : m_nCurrent + 1;
    return m_names[static_cast<INT_PTR>(m_nCurrent)];
}

LPCWSTR CPictureFolderList::SelectFile(LONGLONG index)
{
    // Before a scan the count is -1, so even index 0 raises the error. The array is checked as
    // well because a direct call of Scan refills it without setting the count.
    if (index < 0 || index >= m_nCount || index >= m_names.GetSize())
        AfxThrowInvalidArgException();
    m_nCurrent = index;
    return m_names[static_cast<INT_PTR>(index)];
}

BOOL MayListPicture(const WIN32_FIND_DATAW& found)
{
    // Data kept elsewhere (files on demand of a cloud folder, offline files) would be fetched
    // whole only to read its first bytes.
    constexpr DWORD kNotHere = FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_RECALL_ON_OPEN |
                               FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kNotHere))
        return FALSE;
    LPCWSTR dot = GetPathExtension(found.cFileName);
    if (!dot || !dot[1])
        return FALSE;
    LPCWSTR extension = dot + 1;
    // Only a name some reader takes is read for its format: a document beside the pictures
    // is never opened.
    return IsPictureOrMediaExtension(extension) || _wcsicmp(extension, L"PIC") == 0 ||
           _wcsicmp(extension, L"PICT") == 0 || SusieFormatByExtension(extension) != -1;
}

LONGLONG CPictureFolderList::Scan()
{
    if (m_strPath.IsEmpty())
        return 0;
    m_names.RemoveAll();
    LPCWSTR path = m_strPath;
    LPCWSTR separator = FindLastPathSeparator(path);
    if (!separator)
        return 0;
    // The separator is dropped here and put back when paths are built: "C:\a.png" gives "C:",
    // searched as "C:\*.*".
    const CString folder(path, static_cast<int>(separator - path));
    const CString shown(separator + 1);

    // The names are read with the folder in front of them, so the current directory of the
    // process is never changed under its other windows.
    std::vector<CString> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder + L"\\*.*", &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In this do-while loop, continue still runs FindNextFileW, so a skipped entry moves
            // the search on.
            if (!MayListPicture(found))
                continue;
            CString full;
            full.Format(L"%s\\%s", static_cast<LPCWSTR>(folder), found.cFileName);
            if (DetectPictureFormat(full, TRUE) == -1)
                continue;
            // This index follows the order of finding; sorting moves the names, so it is looked up
            // again below.
            if (_wcsicmp(found.cFileName, shown) == 0)
                m_nCurrent = static_cast<LONGLONG>(names.size());
            names.push_back(full);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    if (names.size() <= 1)
        return 0;

    // All the paths share this prefix; skipping it leaves the whole 259-character limit of the
    // comparison to the file name.
    const int prefix = folder.GetLength() + 1;
    std::sort(names.begin(), names.end(), [prefix](const CString& a, const CString& b) {
        return CompareFileNames(static_cast<LPCWSTR>(a) + prefix, static_cast<LPCWSTR>(b) + prefix) < 0;
    });
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].CompareNoCase(m_strPath) == 0)
            m_nCurrent = static_cast<LONGLONG>(i);
        m_names.Add(names[i]);
    }
    return static_cast<LONGLONG>(names.size());
}
