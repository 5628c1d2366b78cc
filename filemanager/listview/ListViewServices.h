// What the file list asks of the parts of the program around it that it does not own:
// the colour table, the key-assignment tables, the configured external tools, the
// per-user data files, the run rules with their macros, the archiver commands and the
// media preview. The application installs its own services at start-up; until then, and
// in tests that install none, the defaults answer: system colours, no key assigned, no
// tool configured, and "not available" for the rest.
#pragma once
#include "Framework.h"

class CKeyAssign;

// External tool kinds as the application numbers them.
enum ListToolKind : int {
    kToolTextEditor = 1,
    kToolBinaryEditor = 2,
    kToolTextViewer = 3,
    kToolPictureViewer = 4,
    kToolArchiver = 5,
};

// Colour slots of the list.
enum ListColorSlot : int { kColorBackground = 0, kColorArchive = 2 };

class IListViewServices {
public:
    virtual ~IListViewServices() = default;

    virtual COLORREF GetColor(int slot);
    // The application's key-assignment tables; null: no key is assigned.
    virtual CKeyAssign* GetKeyAssign() { return nullptr; }
    // The configured tool of a kind: its program (empty: none), option text and whether it
    // takes long file names.
    virtual CString GetToolProgram(int kind) { return CString(); }
    virtual CString GetToolOptions(int kind) { return CString(); }
    virtual BOOL GetToolLongNames(int kind) { return TRUE; }
    // The per-user data file with this extension (such as ".RUN"); empty when unknown.
    virtual CString GetDataFilePath(LPCWSTR extension) { return CString(); }
    // A run-rule command text with its $ macros; FALSE: not available or failed.
    virtual BOOL RunCommandMacro(HWND owner, LPCWSTR commandText) { return FALSE; }
    // The archiver (tool kind 5) started on the cursor entry; FALSE: not available.
    virtual BOOL RunArchiverOnCursor(HWND owner) { return FALSE; }
    // The shell's system image list of the large or small size, and its stock indexes in the
    // order open folder, closed folder, program, file without association (-1 unknown).
    virtual HIMAGELIST GetSystemImageList(BOOL large, int* indexes /* 4 */);
    // Lets the user pick one of several run-rule commands; -1 when cancelled.
    virtual int ChooseCommand(HWND owner, const CStringArray& commands) { return -1; }
    // The application's navigate mode, in which the cycle command goes to the home folder,
    // and that folder; by default what the settings hold (empty: none).
    virtual BOOL IsNavigateMode();
    virtual CString GetHomeFolder();
};

IListViewServices& ListViewServices();
// Installs services (null restores the defaults) and returns the previous ones.
IListViewServices* SetListViewServices(IListViewServices* services);
