// CKeltoDoc: the archive settings read from and written to section "Archive Options".
#include "KeltoDoc.h"

#include "AppProfile.h"

namespace {

// Archive and extract settings share this section, so a key must not occur in both tables.
constexpr wchar_t kSection[] = L"Archive Options";

// One row drives both loading and saving through the member pointer, so a new integer setting
// needs only its field and a row. The key texts are the names in the stored profile: respelling
// one, odd as some look, would lose the value users have saved.
struct IntKey {
    LPCWSTR key;
    int tagArchiveOptions::*field;
    int defaultValue;
};

// Every integer of the archive record with its key, in declared order; the 7-Zip method,
// its ZIP encryption and the TAR level have rules of their own.
const IntKey kArchiveKeys[] = {
    {L"FormatType", &tagArchiveOptions::FormatType, 0},
    {L"IncludePath", &tagArchiveOptions::IncludePath, 1},
    {L"NoCheckTime", &tagArchiveOptions::NoCheckTime, 0},
    {L"UseTimeStump", &tagArchiveOptions::UseTimeStump, 0},
    {L"PackArchive", &tagArchiveOptions::PackArchive, 0},
    {L"CheckHeaderCRC", &tagArchiveOptions::CheckHeaderCRC, 0},
    {L"AddFolderMember", &tagArchiveOptions::AddFolderMember, 0},
    {L"ZipAddFolder", &tagArchiveOptions::ZipAddFolder, 1},
    {L"DelEmptyFolder", &tagArchiveOptions::DelEmptyFolder, 1},
    {L"ArchType", &tagArchiveOptions::ArchType, 0},
    {L"HeaderLevel", &tagArchiveOptions::HeaderLevel, 0},
    {L"CompSpeed", &tagArchiveOptions::CompSpeed, 6},
    {L"CabCompLevel", &tagArchiveOptions::CabCompLevel, 0},
    {L"CabCompType", &tagArchiveOptions::CabCompType, 0},
    {L"CabMutilVolume", &tagArchiveOptions::CabMutilVolume, 0},
    {L"CabVolumeSize", &tagArchiveOptions::CabVolumeSize, 1423},
    {L"ExceptPack", &tagArchiveOptions::ExceptPack, 1},
    {L"QelZip Password", &tagArchiveOptions::QelZipPassword, 0},
    {L"QelZip Method", &tagArchiveOptions::QelZipMethod, 0},
    {L"QelZip Force Zip64", &tagArchiveOptions::QelZipForceZip64, 0},
    {L"QelZip Extra SD", &tagArchiveOptions::QelZipExtraSD, 0},
    {L"QelZip Extra NTFS", &tagArchiveOptions::QelZipExtraNTFS, 1},
    {L"QelZip Extra UnTime", &tagArchiveOptions::QelZipExtraUnTime, 0},
    {L"QelZip Crypto Method", &tagArchiveOptions::QelZipCryptoMethod, 0},
    {L"QelZip Unicode Extension", &tagArchiveOptions::QelZipUnicodeExtension, 0},
    {L"7-Zip CompLevel", &tagArchiveOptions::SevenZipCompLevel, 5},
    {L"7-Zip SolidArchive", &tagArchiveOptions::SevenZipSolidArchive, 0},
    {L"7-Zip FilterExec", &tagArchiveOptions::SevenZipFilterExec, 1},
    {L"7-Zip HeaderCompress", &tagArchiveOptions::SevenZipHeaderCompress, 1},
    {L"7-Zip HeaderEncrypt", &tagArchiveOptions::SevenZipHeaderEncrypt, 0},
    {L"7-Zip ArchiveType", &tagArchiveOptions::SevenZipArchiveType, 0},
    {L"Tar CompressionType", &tagArchiveOptions::TarCompressionType, 0},
    {L"Tar GNUTarHeader", &tagArchiveOptions::TarGNUTarHeader, 0},
};

// Same scheme as IntKey, but a separate type because a member pointer is bound to its class, here
// tagExtractOptions.
struct ExtractKey {
    LPCWSTR key;
    int tagExtractOptions::*field;
    int defaultValue;
};

const ExtractKey kExtractKeys[] = {
    {L"ExtractPath", &tagExtractOptions::ExtractPath, 1},
    {L"IgnoreModifyTime", &tagExtractOptions::IgnoreModifyTime, 0},
    {L"NoReplaceReadOnly", &tagExtractOptions::NoReplaceReadOnly, 0},
    {L"NoInquiryMkDir", &tagExtractOptions::NoInquiryMkDir, 1},
    {L"NoInquiryRemove", &tagExtractOptions::NoInquiryRemove, 1},
    {L"NoInquiryNewName", &tagExtractOptions::NoInquiryNewName, 0},
    {L"NoInquiryDiskSpace", &tagExtractOptions::NoInquiryDiskSpace, 0},
    {L"RestoreAttribute", &tagExtractOptions::RestoreAttribute, 1},
    {L"IgnoreWarning", &tagExtractOptions::IgnoreWarning, 1},
    {L"OverWriteMode", &tagExtractOptions::OverWriteMode, 1},
    {L"GraphType", &tagExtractOptions::GraphType, 0},
};

// The method is an index whose meaning depends on the container, so each container has its own
// key. In BuildArchiveSwitches index 3 is BZip2 for a 7z archive but LZMA for a zip one; under a
// single key, changing the container would change the method.
LPCWSTR SevenZipMethodKey(const tagArchiveOptions& options)
{
    return options.SevenZipArchiveType == 0 ? L"7-Zip Method_7Zip" : L"7-Zip Method_Zip";
}

}  // namespace

void CKeltoDoc::LoadArchiveOptions()
{
    tagArchiveOptions& options = m_archiveOptions;
    // A nonzero Version also marks the record as loaded: SaveArchiveOptions refuses 0, and
    // MakeSelfExtractor loads the options when it finds 0.
    options.Version = ProfileInt(kSection, L"Version", 100);
    for (const IntKey& entry : kArchiveKeys)
        options.*entry.field = ProfileInt(kSection, entry.key, entry.defaultValue);
    options.ExtArray = ProfileString(kSection, L"ExtArray", L"");
    // Has to come after the loop, which fills SevenZipArchiveType; the key read here depends on
    // that field.
    options.SevenZipMethod = ProfileInt(kSection, SevenZipMethodKey(options), 0);
    options.SevenZipEncryptZip = ProfileInt(kSection, L"7-Zip Encrypt_Zip", 0);
    options.TarLevel = ProfileInt(kSection, L"Tar TarCompressionLevel", 5);
    // These three belong to a single run and have no key in the profile, so loading resets them.
    options.SelfExtract = 0;
    options.Password.Empty();
    options.Exclusions.Empty();
}

void CKeltoDoc::SaveArchiveOptions()
{
    const tagArchiveOptions& options = m_archiveOptions;
    // Saving a record that was not loaded would overwrite the stored settings with whatever its
    // fields happen to hold.
    if (options.Version == 0)
        return;
    WriteProfileInt(kSection, L"Version", options.Version);
    for (const IntKey& entry : kArchiveKeys)
        WriteProfileInt(kSection, entry.key, options.*entry.field);
    WriteProfileText(kSection, L"ExtArray", options.ExtArray);
    // Only the key of the current container is written; the method remembered for the other one
    // stays.
    WriteProfileInt(kSection, SevenZipMethodKey(options), options.SevenZipMethod);
    // Zip encryption is written only while the zip container is chosen, so saving with 7z selected
    // leaves the stored choice alone.
    if (options.SevenZipArchiveType != 0)
        WriteProfileInt(kSection, L"7-Zip Encrypt_Zip", options.SevenZipEncryptZip);
}

void CKeltoDoc::LoadExtractOptions()
{
    // Set here and not read, because the key "Version" in this section belongs to the archive
    // record. Nonzero lets SaveExtractOptions write.
    m_extractOptions.Version = 100;
    for (const ExtractKey& entry : kExtractKeys)
        m_extractOptions.*entry.field = ProfileInt(kSection, entry.key, entry.defaultValue);
}

void CKeltoDoc::SaveExtractOptions()
{
    if (m_extractOptions.Version == 0)
        return;
    for (const ExtractKey& entry : kExtractKeys)
        WriteProfileInt(kSection, entry.key, m_extractOptions.*entry.field);
}
