// The archive settings that the folder document owns: how archives are made and how they
// are unpacked. Both are read from section "Archive Options" the first time an archive
// command needs them (Version 0 until then) and written back when the document goes.
#pragma once
#include "Framework.h"

struct tagArchiveOptions {
    int Version = 0;
    int FormatType = 0;
    int IncludePath = 1;
    int NoCheckTime = 0;
    int UseTimeStump = 0;
    int PackArchive = 0;
    int CheckHeaderCRC = 0;
    int AddFolderMember = 0;
    int ZipAddFolder = 1;
    int DelEmptyFolder = 1;
    int ArchType = 0;
    int HeaderLevel = 0;
    int CompSpeed = 6;
    int CabCompLevel = 0;
    int CabCompType = 0;
    int CabMutilVolume = 0;
    int CabVolumeSize = 1423;
    int ExceptPack = 1;
    CString ExtArray;
    int QelZipPassword = 0;
    int QelZipMethod = 0;
    int QelZipForceZip64 = 0;
    int QelZipExtraSD = 0;
    int QelZipExtraNTFS = 1;
    int QelZipExtraUnTime = 0;
    int QelZipCryptoMethod = 0;
    int QelZipUnicodeExtension = 0;
    int SevenZipCompLevel = 5;
    int SevenZipSolidArchive = 0;
    int SevenZipFilterExec = 1;
    int SevenZipHeaderCompress = 1;
    int SevenZipHeaderEncrypt = 0;
    int SevenZipArchiveType = 0;
    int SevenZipMethod = 0;
    int SevenZipEncryptZip = 0;
    int TarCompressionType = 0;
    int TarLevel = 5;
    int TarGNUTarHeader = 0;
    // In memory only: never written to the profile.
    int SelfExtract = 0;
    CString Password;
    CString Exclusions;
};

struct tagExtractOptions {
    int Version = 0;
    int ExtractPath = 1;
    int IgnoreModifyTime = 0;
    int NoReplaceReadOnly = 0;
    int NoInquiryMkDir = 1;
    int NoInquiryRemove = 1;
    int NoInquiryNewName = 0;
    int NoInquiryDiskSpace = 0;
    int RestoreAttribute = 1;
    int IgnoreWarning = 1;
    int OverWriteMode = 1;
    int GraphType = 0;
};
