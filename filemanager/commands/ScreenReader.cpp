/*
 * Calls two speech libraries that are bound at run time, so the program starts without them. A
 * Speak, Status or Stop asks Export for its function; Export loads the library if need be and
 * looks the address up, and the caller casts it to its signature.
 */
#include "ScreenReader.h"

#include "ModuleSearch.h"

namespace {

using SoundMessageProc = int(WINAPI*)(LPCSTR text, int mode);
using PCTKPReadProc = int(WINAPI*)(LPCSTR text, int kind, int flag);
using NoArgumentProc = int(WINAPI*)();

template <class Proc>
Proc As(FARPROC address)
{
    // The step through void* keeps compilers from warning about a cast between unlike function
    // types.
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(address));
}

}  // namespace

CPcReader::~CPcReader()
{
    // The cached addresses point into this module, so no bridge method may run afterwards.
    if (m_module)
        ::FreeLibrary(m_module);
}

BOOL CPcReader::IsInstalled() const
{
    if (!m_libraryFile || !m_libraryFile[0])
        return FALSE;
    CString path;
    return FindCompanionFile(m_libraryFile, path);
}

BOOL CPcReader::Load()
{
    // Never through the search path: the current folder is whatever folder is browsed.
    if (!m_module && m_libraryFile && m_libraryFile[0])
        m_module = LoadOptionalLibrary(m_libraryFile);
    return m_module != nullptr;
}

FARPROC CPcReader::Export(FARPROC& cache, LPCSTR name)
{
    if (!Load())
        return nullptr;
    if (!cache)
        cache = ::GetProcAddress(m_module, name);
    return cache;
}

int C98Reader::Speak(LPCSTR text)
{
    FARPROC call = Export(m_soundMessage, "SoundMessage");
    return call && text ? As<SoundMessageProc>(call)(text, 0) : 0;
}

int C98Reader::Status()
{
    FARPROC call = Export(m_soundStatus, "SoundStatus");
    return call ? As<NoArgumentProc>(call)() : 0;
}

int C98Reader::Stop()
{
    FARPROC call = Export(m_soundStop, "SoundStop");
    return call ? As<NoArgumentProc>(call)() : 0;
}

int CPCTalker::Speak(LPCSTR text)
{
    FARPROC call = Export(m_read, "PCTKPRead");
    if (!call || !text)
        return 0;
    // The library's answer is dropped: 1 says only that the call was made, whereas
    // C98Reader::Speak passes its library's result on.
    As<PCTKPReadProc>(call)(text, 4, 1);
    return 1;
}

int CPCTalker::Status()
{
    FARPROC call = Export(m_status, "PCTKGetVStatus");
    return call ? As<NoArgumentProc>(call)() : 0;
}

int CPCTalker::Stop()
{
    FARPROC call = Export(m_reset, "PCTKVReset");
    if (!call)
        return 0;
    As<NoArgumentProc>(call)();
    return 1;
}
