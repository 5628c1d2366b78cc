// What the folder document asks of the objects around it: the application object, the
// main window with its information pane, and the screen-reader bridge. The application
// installs its own host at start-up; until then, and in tests that install none, the
// defaults answer (no window, no pane, no reader). Views are never reached through here:
// the document tells them through the framework's update call.
#pragma once
#include "Framework.h"

class CKeltoDoc;
struct ColorTable;

class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;

    // The application object.
    // Keeps a pointer to the document's 27 last folders of the drives (null: forget it).
    virtual void SetDriveFolders(CStringArray* folders) {}
    // The application's copy of the attribute hide mask.
    virtual void SetHiddenAttributeMask(DWORD mask) {}
    virtual ColorTable* GetColorTable() { return nullptr; }
    // The tree pane's window size, which the application stores at exit.
    virtual void SetTreePaneSize(int width, int height) {}

    // The main window: its handle (title while reading, owner of shell calls), the
    // document it shows, and its information pane.
    virtual HWND GetMainWindow();
    virtual void SetCurrentDocument(CKeltoDoc* document) {}
    // A document being destroyed: the window forgets it if it is the one shown.
    virtual void ForgetDocument(CKeltoDoc* document) {}
    virtual void RefreshInfoPane() {}
    virtual void UpdateInfoPaneFolder(LPCWSTR path, BOOL isVirtual) {}
    virtual void InfoPaneSetFolder(LPCWSTR path, BOOL isVirtual) {}
    virtual void InfoPaneUpdateFileInfo() {}
    virtual void InfoPaneUpdateMarkInfo() {}

    // The screen-reader bridge: 0 when no reader is active, else its kind (1 or 2).
    virtual int GetActiveReaderKind() { return 0; }
    virtual void StopSpeech() {}
    virtual int Speak(LPCWSTR text) { return 0; }
};

// The installed host, or the defaults.
IDocumentHost& DocumentHost();
// Installs a host (null restores the defaults) and returns the previous one.
IDocumentHost* SetDocumentHost(IDocumentHost* host);
