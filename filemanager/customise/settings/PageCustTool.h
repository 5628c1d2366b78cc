// The customisation sheet's tools page: the external programs, their options and the
// extension lists of pictures and archives.
#pragma once
#include "Framework.h"

#include "CustomizePage.h"
#include "CustomizeValues.h"
#include "NameInputControls.h"

class CPageCustTool : public CCustomizePage<CustomizeToolValues> {
public:
    CPageCustTool(CustomizeToolValues& values, int pageNumber, int* lastActivePage);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Asks for a program's path with the system's open-file dialog; a seam for the tests.
    // TRUE with the chosen path.
    using ProgramChooser = BOOL (*)(CWnd* owner, LPCWSTR title, LPCWSTR initialFolder, LPCWSTR fileName, CString& path);
    static void SetProgramChooser(ProgramChooser chooser);

    // The five program edits: text editor, binary editor, text viewer, picture viewer, archiver.
    CFileNameEdit m_programEdits[5];

protected:
    void OnBrowseTextEditor() { Browse(m_work.textEditor, L"テキスト エディタの登録"); }
    void OnBrowseBinaryEditor() { Browse(m_work.binaryEditor, L"バイナリ エディタの登録"); }
    void OnBrowseTextViewer() { Browse(m_work.textViewer, L"テキスト ビューアの登録"); }
    void OnBrowseGraphViewer() { Browse(m_work.graphViewer, L"画像 ビューアの登録"); }
    void OnBrowseArchiver() { Browse(m_work.archiver, L"圧縮書庫ツールの登録"); }
    // The text editor's jump option from the editors the jump-option dialog knows.
    void OnSelectJumpOption();
    // Reads the fields, lets the user choose the program of one and shows the fields again.
    void Browse(CString& field, LPCWSTR title);

    DECLARE_MESSAGE_MAP()
};
