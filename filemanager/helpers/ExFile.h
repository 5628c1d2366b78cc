// The framework's file class with an open that reaches paths of 260 characters and more.
#pragma once
#include "Framework.h"

class CExFile : public CFile {
    DECLARE_DYNAMIC(CExFile)
public:
    CExFile() = default;
    ~CExFile() override = default;

    // As CFile::Open, through FsCreateFile; the file name becomes the full path without a
    // long-path prefix.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
};
