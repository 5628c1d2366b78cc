// The bridges to the two screen readers' speech libraries. A library is loaded on first use,
// only from the program's folder or the system folder, and stays loaded until exit.
#pragma once
#include "Framework.h"

class CPcReader {
public:
    CPcReader(LPCWSTR readerName, LPCWSTR libraryFile) : m_readerName(readerName), m_libraryFile(libraryFile) {}
    virtual ~CPcReader();
    CPcReader(const CPcReader&) = delete;
    CPcReader& operator=(const CPcReader&) = delete;

    // Each returns 0 without calling anything when the library or the export is missing.
    virtual int Speak(LPCSTR text) = 0;
    virtual int Status() = 0;
    virtual int Stop() = 0;

    // TRUE when the library is where Load looks for it.
    BOOL IsInstalled() const;
    // TRUE when the library is loaded; a failure is retried by the next call.
    BOOL Load();

    HMODULE m_module = nullptr;
    LPCWSTR m_readerName;
    LPCWSTR m_libraryFile;

protected:
    // The export's address, cached; a failed lookup is retried next time.
    FARPROC Export(FARPROC& cache, LPCSTR name);
};

class C98Reader : public CPcReader {
public:
    C98Reader() : C98Reader(L"Soundp.dll") {}
    int Speak(LPCSTR text) override;
    int Status() override;
    int Stop() override;

protected:
    explicit C98Reader(LPCWSTR libraryFile) : CPcReader(L"98Reader", libraryFile) {}

private:
    FARPROC m_soundMessage = nullptr;
    FARPROC m_soundStatus = nullptr;
    FARPROC m_soundStop = nullptr;
};

class CPCTalker : public CPcReader {
public:
    CPCTalker() : CPCTalker(L"PCTKUSR.dll") {}
    int Speak(LPCSTR text) override;
    int Status() override;
    int Stop() override;

protected:
    explicit CPCTalker(LPCWSTR libraryFile) : CPcReader(L"PCTalker", libraryFile) {}

private:
    FARPROC m_read = nullptr;
    FARPROC m_status = nullptr;
    FARPROC m_reset = nullptr;
};
