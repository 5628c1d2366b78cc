// The sort-write dialog (205 "ソートの書き込み"): moves every shown entry of the folder into a
// temporary folder in the volume's root and back in list order, so that a file system that
// keeps entries in creation order lists them so.
#pragma once
#include "Framework.h"

class CDlgSortWrite : public CDialog {
public:
    explicit CDlgSortWrite(CWnd* parent = nullptr);

    // The temporary folder's name before its number, and the list it holds while entries
    // are in it ("%08d", a tab and the name, a line each).
    static constexpr wchar_t kTempPrefix[] = L"$KZQ99$.";
    static constexpr wchar_t kListName[] = L"$KZQ99$.TXT";

    CString m_strFolder;
    // In list order; an entry that failed to move away is emptied.
    CStringArray m_arrNames;
    CProgressCtrl m_progress;

    // The rewrite ("OK"). TRUE when every entry that went away came back; the entries that
    // did not are reported by name and by their number in the temporary folder, which is
    // then kept with its list.
    BOOL Rewrite();
    // The temporary folder of the last rewrite (empty when none could be made).
    CString m_strTempFolder;

    // The file system of the volume that holds a folder ("NTFS", "FAT32", ...), through a
    // replaceable query for volumes the machine does not have.
    using FileSystemQuery = CString (*)(LPCWSTR folder);
    static CString FileSystemOf(LPCWSTR folder);
    static FileSystemQuery SetFileSystemQuery(FileSystemQuery query);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Replaceable for tests: where the temporary folder goes, the move of one entry and the
    // report of entries that stayed in the temporary folder.
    virtual CString TemporaryRoot();
    virtual BOOL MoveEntry(LPCWSTR from, LPCWSTR to);
    virtual void ReportStranded(const CString& text);

    void ShowCurrent(LPCWSTR path);
    DECLARE_MESSAGE_MAP()
};
