// Fuzz entry over the part reader, the transfer decoders and the MIME walk, with a small
// deterministic mutation driver (the compiler has no fuzzing engine):
//   text_decode_fuzz [--iterations N] [--seed S] [file...]
// Files given are run once each (reproducers); otherwise N mutated inputs are run. The
// walk's files live in memory: nothing touches the disk.
#include "TextDecodeCore.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace textdecode;

// The walk's files as strings; streams are memory streams copied back when closed would
// need a hook, so written files are simply discarded and read files come from the map.
struct FuzzDecodeHost : DecodeHost {
    std::map<std::string, std::string> files;
    int asked = 0;
    std::FILE* Open(const std::string& path, bool write) override
    {
        // Opening for write registers the path with an empty string only when it is absent, so an
        // entry already there keeps its old text. Exists, Move and a later read then work from the
        // map and not from the bytes written.
        if (write) {
            files[path];
            return std::tmpfile();
        }
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        std::FILE* f = std::tmpfile();
        std::fwrite(it->second.data(), 1, it->second.size(), f);
        // The write left the position at the end, so without the rewind the reader would meet end
        // of file at once.
        std::rewind(f);
        return f;
    }
    bool Exists(const std::string& path) override { return files.count(path) != 0; }
    bool Remove(const std::string& path) override { return files.erase(path) != 0; }
    bool Move(const std::string& from, const std::string& to) override
    {
        // An occupied target is refused, which also makes a move onto itself fail, so no entry is
        // overwritten.
        if (!files.count(from) || files.count(to))
            return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool MakeFolder(const std::string&) override { return true; }
    void RemoveFolder(const std::string&) override {}
    std::string TempFolder() override { return "t/"; }
    std::string MakeScratchFile() override
    {
        // The counter gives each scratch file its own name (t/scratch1, t/scratch2), and the empty
        // entry added next lets it be opened for reading straight away.
        std::string path = "t/scratch" + std::to_string(++scratches);
        files[path];
        return path;
    }
    int scratches = 0;
    std::string FromAnsi(const std::string& bytes) override { return bytes; }
    bool AskSavePath(const SaveQuestion& q, std::string& path) override
    {
        // The number keeps equal proposals apart: two parts named a.bin go to out/1a.bin and
        // out/2a.bin. Every third question is refused, with the path already filled in, so the
        // cancel path runs too.
        path = "out/" + std::to_string(++asked) + q.proposed;
        return asked % 3 != 0;
    }
    void ReportNothingSaved(const std::string&) override {}
    char Separator() const override { return '/'; }
};

// Nothing is compared here: an input fails only by crashing, hanging or tripping a checker built
// into the program.
void FuzzDecodeOne(const std::string& input)
{
    // A new host for each input restarts the files and counters, so which save is refused does not
    // depend on earlier inputs and a reproducer behaves the same alone.
    FuzzDecodeHost host;
    host.files["in"] = input;
    RunTextDecode(host, "in", "in");
    // The decoders on their own, as binary and as text.
    for (int encoding = 0; encoding < 3; ++encoding) {
        // Each pass needs its own stream and part, because the decoder before it has moved through
        // the input. Pass 0 is quoted-printable, 1 is base64 and 2 is the plain copy.
        std::FILE* in = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        tagMimePart* part = PartCreate(in);
        PartPushDelimiter(part, "b");
        std::FILE* out = std::tmpfile();
        const MimeOutput sink{out, encoding == 1};
        if (encoding == 0)
            DecodeQuotedPrintable(part, sink, false);
        else if (encoding == 1)
            DecodeBase64(part, sink, true);
        else
            while (PartSkipDelimiter(part) == 0)
                CopyPlain(part, sink);
        PartDestroy(part);
        std::fclose(out);
    }
    std::FILE* in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::FILE* out = std::tmpfile();
    for (int mode = 1; mode <= 2; ++mode) {
        // The first pass needs this because of the write above, the second because mode 1 may have
        // read the stream. The output is not rewound between the modes.
        std::rewind(in);
        DecodeBeginStream(mode, in, input.size(), out);
    }
    std::fclose(in);
    std::fclose(out);
    ParseSplitSubject(input);
}

// Well-formed starting points, since random bytes would seldom form a header or a delimiter line.
// They cover uuencode, its base64 form, split posts, nested multiparts, a partial message and a
// body whose delimiter no header declares.
std::vector<std::string> FuzzDecodeSeeds()
{
    return {
        "begin 644 a.bin\nM86)C9&5F9VAI:FML;6YO<'%R<W1U=G=X>7I!0D-$149'2$E*2TQ-3D]045)3\n#5%57\n`\nend\n",
        "begin-base64 644 a\nYWJj\n====\n",
        "Subject: a.zip (1/2)\n\nbegin 644 a.zip\nM" + std::string(60, 'A') + "\n",
        "Content-Type: multipart/mixed; boundary=\"zz\"\n\npre\n--zz\nContent-Type: text/plain\n\nhi\n"
        "--zz\nContent-Type: application/pdf; name=x.pdf\nContent-Transfer-Encoding: base64\n\nQUJD\n--zz\n"
        "Content-Type: message/rfc822\n\nContent-Type: multipart/digest; boundary=y\n\n--y\n\n--y--\n--zz--\n",
        "Content-Type: message/partial; id=a; number=1; total=1\n\nContent-Type: text/plain\n\nq=3D=\nx\n",
        "Subject: x\n\n--abc\nContent-Type: application/x; name=n\nContent-Transfer-Encoding: quoted-printable\n\n=41=0D\n",
        "section 1/2 file a.b\nM" + std::string(60, '!') + "\n",
    };
}

std::string FuzzDecodeMutate(std::string s, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 8);
    static const char* const kTokens[] = {"\n", "--", "--zz", "=", "begin ", "Content-Type: ", "multipart/", ";",
                                          "\"", "(", ")", "\\", "end\n", "M", "`", "\r\n"};
    for (int i = 0; i < edits; ++i) {
        // The position may equal the size, so insertions can append: a 10-byte string gives 0 to
        // 10. The cases that change or erase existing bytes therefore test for at < size first.
        const std::size_t at = s.empty() ? 0 : random() % (s.size() + 1);
        switch (random() % 4) {
        case 0:
            if (!s.empty() && at < s.size())
                s[at] = static_cast<char>(random());
            break;
        case 1: s.insert(at, kTokens[random() % (sizeof kTokens / sizeof *kTokens)]); break;
        case 2:
            if (at < s.size())
                s.erase(at, 1 + random() % 16);
            break;
        default:
            if (!s.empty()) {
                // Repeats a slice of up to 64 bytes elsewhere, which can double delimiters and
                // headers. The empty check above keeps the modulo from dividing by zero, and
                // substr returns a copy, so inserting into the same string is sound.
                const std::size_t from = random() % s.size();
                s.insert(at, s.substr(from, 1 + random() % 64));
            }
            break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    int iterations = 1000;
    unsigned seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value falls through to the file list.
        if (!std::strcmp(argv[i], "--iterations") && i + 1 < argc)
            iterations = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else
            files.push_back(argv[i]);
    }
    if (!files.empty()) {
        for (const std::string& name : files) {
            std::ifstream in(name, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            FuzzDecodeOne(s.str());
        }
        return 0;
    }
    // One generator serves the whole run, so a mutated input depends on all the draws before it.
    // To reach input i again, use the same seed and at least i + 1 iterations.
    std::mt19937 random(seed);
    const std::vector<std::string> seeds = FuzzDecodeSeeds();
    for (const std::string& s : seeds)
        FuzzDecodeOne(s);
    // Takes the seeds in turn, and each mutation starts from the untouched seed and not from an
    // earlier result. With seven seeds, i = 7 is back at the first.
    for (int i = 0; i < iterations; ++i)
        FuzzDecodeOne(FuzzDecodeMutate(seeds[static_cast<std::size_t>(i) % seeds.size()], random));
    return 0;
}
