// "ファイルの圧縮": the compress dialog of the file list's pack commands. The user names the
// archive, its folder and its kind, may open the kind's option dialog, and asks for one
// archive per entry, another base folder or a self-extracting archive.
#pragma once
#include "DlgGetFileName.h"
#include "../document/ArchiveOptions.h"

#include <functional>

// The extension of a compress-dialog kind (0 to 6), by the options the 7-Zip and TAR
// kinds read; empty for any other kind.
CString GetPackKindExtension(int kind, const tagArchiveOptions& options);
// The name with its extension replaced when that extension is `oldExtension` (ignoring
// case); ".tar." starts a single extension such as ".tar.gz". Any other name is returned
// as it is.
CString ReplacePackNameExtension(const CString& name, const CString& oldExtension, const CString& newExtension);
// Whether the self-extracting check may be ticked for the kind.
BOOL PackKindMakesSelfExtractor(int kind, BOOL perObject, const tagArchiveOptions& options);
// The archiver type of a kind.
int PackKindArchiverType(int kind);

class CDlgPackFile : public CDlgGetFileName {
public:
    explicit CDlgPackFile(CWnd* parent = nullptr);
    ~CDlgPackFile() override;

    // The folder-tree window: opened owned by `owner` at `start`, its choice reported to
    // `callback`; null when none was opened. The application connects it.
    using TreeOpener = std::function<HWND(CWnd* owner, LPCWSTR start, void (*callback)(CWnd*, LPCWSTR))>;
    static TreeOpener SetTreeOpener(TreeOpener opener);
    // Where a chosen folder goes: into the folder combo, and the tree window is forgotten.
    static void OnFolderChosen(CWnd* owner, LPCWSTR folder);

    LPCWSTR m_pszIconSource = nullptr;
    CString m_strSummary;
    int m_bFolderVisited = 0;
    int m_nMoveMode = 0;
    tagArchiveOptions* m_pOptions = nullptr;
    HICON m_hIcon = nullptr;
    int m_nKind = 0;
    CString m_strFolder;
    int m_bPerObject = 0;
    int m_bChangeBase = 0;
    int m_bSelfExtract = 0;
    CComboMouse m_folderCombo;
    int m_bSkipInput = 0;
    int m_nLastKind = 0;
    HWND m_hTreeWnd = nullptr;

    // The self-extracting check's state by the kind and the per-object check.
    void UpdateSelfExtractCheck();
    // The name's extension of `oldKind` replaced by that of `newKind` (-1: the selected).
    void ReplaceKindExtension(int oldKind, int newKind = -1);
    // TRUE when the folder is accepted; the folder history then holds it first.
    BOOL ValidatePackFolder();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRunAsChoice(UINT choice) override;
    void OnBrowseName();
    void OnBrowseFolder();
    void OnOptions();
    void OnFolderFocus();
    void OnPerObject();
    void OnKindChanged();
    void OnSystemFolder();
    void OnJumpFolder();
    void OnPackDropDown(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedKind() const;
    void PutFolder(LPCWSTR folder);
    void OpenTree(LPCWSTR start);
};
