// The Susie import plug-ins ("*.SPI") that the picture loaders may call.
#pragma once
#include "Framework.h"

class CPavixApp;

// One loaded plug-in, owned by the application object's list.
struct SusiePluginEntry {
    CString strPath;
    CString strName;
    CString strFilter;
};

// Appends the plug-ins of the folder (the library's own folder when null) to the
// application object's list; the current folder is kept.
void ScanSusiePlugins(CPavixApp* app, LPCWSTR folder);
