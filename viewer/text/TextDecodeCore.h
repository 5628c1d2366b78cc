// Attachment decoding without the Windows API: the begin-block path, the MIME walk with its
// partial messages, and the uuencoded bodies and split postings of plain text messages.
// Files, folders, names and the questions to the user go through a DecodeHost; paths are
// UTF-8 strings of the host's form.
#pragma once
#include "MimePart.h"

#include <cstdio>
#include <string>
#include <vector>

namespace textdecode {

// A save dialog: the proposed name (a last path component, maybe empty), the filter in
// "text|pattern|...|" form and the default extension without its dot.
struct SaveQuestion {
    std::string proposed;
    std::string filter;
    std::string defaultExtension;
};

class DecodeHost {
public:
    virtual ~DecodeHost() = default;
    // Binary streams; a relative name lies in the current folder.
    virtual std::FILE* Open(const std::string& path, bool write) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual bool Remove(const std::string& path) = 0;
    // Fails when the target exists.
    virtual bool Move(const std::string& from, const std::string& to) = 0;
    // True when the folder exists afterwards.
    virtual bool MakeFolder(const std::string& path) = 0;
    virtual void RemoveFolder(const std::string& path) = 0;
    // The user's temporary folder, ending in the separator.
    virtual std::string TempFolder() = 0;
    // A new empty file of a name no other file has, in the temporary folder; its path, empty
    // when none can be made.
    virtual std::string MakeScratchFile() = 0;
    // Bytes of the ANSI code page as a name of the host's form.
    virtual std::string FromAnsi(const std::string& bytes) = 0;
    // Shift_JIS bytes (code page 932, whatever the ANSI code page) as a name of the host's form.
    virtual std::string FromShiftJis(const std::string& bytes) { return FromAnsi(bytes); }
    // The chosen full path; false when cancelled.
    virtual bool AskSavePath(const SaveQuestion& question, std::string& path) = 0;
    // Nothing of the file could be saved; name is the file's last component.
    virtual void ReportNothingSaved(const std::string& name) = 0;
    virtual void Busy(bool) {}
    virtual char Separator() const = 0;
};

// Nested parts deeper than this are read to their end unexamined.
constexpr int kMaxMimeDepth = 64;
// Piece numbers and counts above this are not taken.
constexpr int kMaxPieceCount = 100000;
// The longest path the walk makes (characters).
constexpr std::size_t kMaxDecodePath = 260;

constexpr char kAllFilesFilter[] = "すべてのファイル(*.*)|*.*||";

// The last component of a name from the input, so that no folder of it is taken: "..\..\x"
// and "C:\Windows\x" give "x"; "." and ".." give nothing.
std::string LastNameComponent(const std::string& name);
// A name with every control character (a NUL too, which would cut it) as '_'.
std::string WithoutControls(const std::string& name);
// Characters of a UTF-8 string as UTF-16 counts them.
std::size_t Utf16Length(const std::string& text);

// What a Subject line tells of a split posting: number -1 and count 0 when nothing.
struct SplitSubject {
    std::string name;
    bool hasName = false;
    int number = -1;
    int count = 0;
};
SplitSubject ParseSplitSubject(const std::string& subject);
bool IsDescriptionEnd(const std::string& line);
// The piece folder name of a message id or file name.
std::string PieceFolderName(const std::string& id);

// The header block of a part; offsets into block, npos when absent.
struct MimeHeaders {
    bool present = false;
    std::string block;
    std::size_t subject = std::string::npos;
    std::size_t contentType = std::string::npos;
    std::size_t disposition = std::string::npos;
    int encoding = 0;  // 0 none, 1 quoted-printable, 2 base64
    std::string Value(std::size_t at) const;
};
MimeHeaders ReadHeaderBlock(tagMimePart* part);
// The clean type, and the parameters in order.
std::string ParseContentType(const std::string& value, std::vector<std::string>& parameters);
bool FindParameter(const std::vector<std::string>& parameters, const char* name, std::string& value);
bool FindDispositionFileName(const std::string& block, std::size_t disposition, std::string& name);
// A parameter in the extended form of mail headers, name*=charset'language'%XX.. or in
// numbered sections name*0*=, name*1=..., as its bytes and charset (empty when not given).
bool FindExtendedParameter(const std::vector<std::string>& parameters, const char* name, std::string& bytes,
                           std::string& charset);
// Encoded words (=?charset?B?...?= and =?charset?Q?...?=) of a name decoded, the rest taken
// as bytes of the ANSI code page; the result is of the host's form. Words of a charset that
// is not known stay as they are.
std::string DecodeNameWords(DecodeHost& host, const std::string& value);
// Bytes of a mail charset as a name of the host's form; false when the charset is not known.
bool CharsetNameToHost(DecodeHost& host, const std::string& bytes, const std::string& charset, std::string& name);
// The name an attachment proposes, of the host's form: the disposition's extended filename,
// then its filename, then the type's extended name, then its name, without control
// characters; false when none.
bool AttachmentName(DecodeHost& host, const MimeHeaders& headers, const std::vector<std::string>& typeParameters,
                    std::string& name);

// One MIME walk.
class MimeWalk {
public:
    explicit MimeWalk(DecodeHost& host) : m_host(host) {}
    ~MimeWalk() { DropScratch(); }
    MimeWalk(const MimeWalk&) = delete;
    MimeWalk& operator=(const MimeWalk&) = delete;
    // The walk over the file's first message; false when it cannot be opened.
    bool Walk(const std::string& path);
    bool Saved() const { return m_saved; }
    // Removes the piece folders' parent when the walk made one and it is empty.
    void RemoveTempFolder();

    int DecodeMessage(tagMimePart* part, const char* defaultType, bool inAppleDouble, int depth);
    void DecodeMultipart(tagMimePart* part, const std::string& type, const std::vector<std::string>& params,
                         int depth);
    void CollectPartial(tagMimePart* part, const MimeHeaders& headers, const std::vector<std::string>& params,
                        int depth);
    void ExtractToFile(tagMimePart* part, bool inAppleDouble, const std::string& type,
                       const std::vector<std::string>& params, int encoding, const std::string* fileName);
    std::FILE* OpenSaveTarget(const std::string& proposed, bool binary);
    // The piece folder ending in the separator; empty when it cannot be made.
    std::string MakePieceFolder(const std::string& id);
    int ScanTextBody(tagMimePart* part, const std::string* subject, int depth);
    int StoreSplitPiece(tagMimePart* part, const std::string* name, int number, int count, const std::string* first);
    int JoinSplitPieces(const std::string& folder, int count);
    std::FILE* OpenPieceDescription(const std::string& name);

private:
    void DecodeBody(tagMimePart* part, const MimeOutput& out, int encoding, bool dropCr);
    // The walk's scratch text (text parts, a split posting's description): a file of its own
    // in the temporary folder, made when first written, removed unless it was taken.
    std::FILE* OpenScratch();
    bool HasScratch();
    bool TakeScratch(const std::string& to);
    void DropScratch();
    std::string m_scratch;
    int ReadCount(const std::string& folder);
    bool WriteCount(const std::string& folder, int count);
    DecodeHost& m_host;
    std::string m_tempFolder;
    bool m_saved = false;
};

// The begin-block path: a "begin " or "begin-base64 " line at the start of one of the file's
// 64-byte blocks; true when a block was found and its target written.
bool DecodeBeginBlock(DecodeHost& host, const std::string& path);

// The whole decoding of a file: the begin-block path, else the MIME walk with its message
// when nothing was saved; 1 when the begin-block path wrote a file.
int RunTextDecode(DecodeHost& host, const std::string& path, const std::string& shownName);
// The MIME walk alone, as the text viewer runs it after its own begin-block attempt.
void RunMimeWalk(DecodeHost& host, const std::string& path, const std::string& shownName);

}  // namespace textdecode
