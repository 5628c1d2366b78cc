// The Susie import plug-ins ("*.SPI") that the picture loaders may call, and the steps of
// format detection that ask them.
#pragma once
#include "Framework.h"

#include <vector>

class CPavixApp;

// One format that a plug-in announces; a plug-in of several formats gives several entries
// with the same path. Owned by the application object's list.
struct SusiePluginEntry {
    CString strPath;
    CString strName;
    CString strFilter;
};

// Appends the plug-ins of the folder (the library's own folder when null) to the
// application object's list. Each is loaded by its full path and freed again; the current
// directory is never changed.
void ScanSusiePlugins(CPavixApp* app, LPCWSTR folder);

// The application's plug-in list, or null when the application object is not the viewer
// library's.
std::vector<SusiePluginEntry*>* SusiePluginList();
const SusiePluginEntry* SusiePluginAt(int index);

// A plug-in loaded for one query or decode, by its full path, freed with the object.
class CSusieModule {
public:
    explicit CSusieModule(const CString& path);
    ~CSusieModule();
    CSusieModule(const CSusieModule&) = delete;
    CSusieModule& operator=(const CSusieModule&) = delete;
    HMODULE handle() const { return m_module; }
    FARPROC Find(const char* name) const { return m_module ? ::GetProcAddress(m_module, name) : nullptr; }

private:
    HMODULE m_module = nullptr;
};

// Detection by name: 29 + the position of the first entry whose filter matches ".ext", or -1.
int SusieFormatByExtension(LPCWSTR extension);
// Whether the plug-in of entry index says it reads the picture: its IsSupported asked with
// the head at offset 0, then from byte 128. The offset that was answered goes to *offset.
bool SusiePluginSupports(int index, LPCWSTR path, HGLOBAL block, DWORD blockSize, DWORD* offset);
