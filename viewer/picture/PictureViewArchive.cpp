// The picture members of an LHA archive that a viewer window shows one at a time, and the
// decoding of one member into memory.
#include "LhaReader.h"
#include "PictureView.h"

BOOL CPictureView::ListArchivePictures(LPCWSTR archive)
{
    m_nMemberIndex = 0;
    CLhaReader reader;
    CStringArray names;
    CArray<ULONGLONG, ULONGLONG> offsets;
    reader.ListMembers(archive, names, offsets);
    // The two arrays are read as pairs, so the walk stops at the shorter one and no name is listed
    // without its offset.
    for (INT_PTR i = 0; i < names.GetSize() && i < offsets.GetSize(); ++i) {
        if (m_picture.DetectFormat(names[i], nullptr, 0, TRUE) == -1)
            continue;
        m_archiveMembers.Add(names[i]);
        m_memberOffsets.Add(static_cast<DWORD>(offsets[i]));
    }
    // Members are appended, so the answer also covers entries the list held before this call;
    // ForgetArchive empties it.
    return m_archiveMembers.GetSize() != 0;
}

HGLOBAL CPictureView::ExtractArchiveMember(CWnd* progress, LPCWSTR archive, int index, DWORD* size)
{
    *size = 0;
    // *size is already 0 here, so a refused index and a failed decoding both answer null with size
    // 0.
    if (index < 0 || index >= m_archiveMembers.GetSize() || index >= m_memberOffsets.GetSize())
        return nullptr;
    CLhaReader reader;
    DWORD result = 0;
    HGLOBAL block = reader.ExtractMember(progress, archive, m_archiveMembers[index], m_memberOffsets[index], &result);
    if (block)
        *size = result;
    return block;
}

void CPictureView::ForgetArchive()
{
    m_archiveMembers.RemoveAll();
    m_memberOffsets.RemoveAll();
    m_strArchivePath.Empty();
    m_nMemberIndex = 0;
}

BOOL CPictureView::OpenArchive(CWnd* progress, LPCWSTR archive, ExtractedMember& extracted, DWORD* size)
{
    if (!ListArchivePictures(archive))
        return FALSE;
    extracted.block = ExtractArchiveMember(progress, archive, 0, size);
    if (!extracted.block) {
        // ListArchivePictures has already filled the arrays; left so after a failed decoding, they
        // would still offer members to step through.
        ForgetArchive();
        return FALSE;
    }
    m_strArchivePath = archive;
    return TRUE;
}
