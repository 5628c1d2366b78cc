// Encoder and decoder speed and packed size of -lh5-, -lh6- and -lh7- over a corpus of
// real files, single-threaded, beside the independent tools of the system when installed:
// jlha's whole process packing the same files (its Java start included) and lhasa
// extracting our archive, which must give every file back byte-identical.
//
//   lha_bench [--runs N] [--megabytes M] [--methods 567] [--no-peers] [file or folder ...]
//
// Without files the corpus is gathered from the system: text and documents under
// /usr/share/doc and /usr/share/common-licenses, shared libraries under /usr/lib, about a
// third each, M megabytes in all (60 by default). Times are the minimum of N runs (3).
#include "LhaTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace lhatest;

namespace {

using BenchClock = std::chrono::steady_clock;

// The clock is steady, so a change of the system time during a run cannot distort the result.
double SecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Leaves out files that are already compressed. Just the last extension counts, and its case must
// match.
bool BenchSkipName(const fs::path& path)
{
    static const char* const kPacked[] = {".gz", ".xz", ".bz2", ".zst", ".zip", ".png", ".jpg", ".lz4"};
    const std::string ext = path.extension().string();
    return std::any_of(std::begin(kPacked), std::end(kPacked), [&](const char* e) { return ext == e; });
}

// Regular files under root (sorted, so a corpus is the same from run to run) up to budget bytes.
void GatherFiles(const fs::path& root, uint64_t budget, std::vector<fs::path>& out)
{
    std::vector<fs::path> found;
    std::error_code ec;
    // A root that is itself a file is taken whatever its size, extension or the budget.
    if (fs::is_regular_file(root, ec)) {
        out.push_back(root);
        return;
    }
    // Errors go to ec instead of being thrown, so a folder that cannot be walked still leaves the
    // files found up to then.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         it != end; it.increment(ec)) {
        if (ec)
            break;
        // Skipping symbolic links keeps a library reached through several link names from being
        // counted more than once.
        if (it->is_symlink(ec) || !it->is_regular_file(ec) || BenchSkipName(it->path()))
            continue;
        const uint64_t size = it->file_size(ec);
        if (!ec && size >= 256 && size <= (8u << 20))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    uint64_t total = 0;
    for (const fs::path& path : found) {
        // Tested before a file is added, so the last one may carry the total past the budget, by
        // up to the 8 MiB limit above.
        if (total >= budget)
            break;
        total += fs::file_size(path, ec);
        out.push_back(path);
    }
}

uint64_t GatheredBytes(const std::vector<fs::path>& paths)
{
    uint64_t total = 0;
    std::error_code ec;
    for (const fs::path& path : paths)
        total += fs::file_size(path, ec);
    return total;
}

// A file that cannot be opened gives an empty vector, so a file missing after extraction compares
// as different unless its original is empty.
std::vector<uint8_t> BenchReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives the exit code of the shell, or -1 when it did not exit normally. The callers here ignore
// it; lhasa's work is judged by comparing the extracted files.
int BenchRun(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The times start at a huge value so that the first run replaces them, and roundTrip holds until
// one file fails.
struct MethodResult {
    double encodeSeconds = 1e30;
    double decodeSeconds = 1e30;
    uint64_t packed = 0;
    bool roundTrip = true;
};

// Times whole passes over the corpus and keeps the fastest. The decode passes use what the last
// encode pass left in packed, so runs must be at least 1, which main sees to.
MethodResult MeasureOurs(int method, const std::vector<FileSpec>& files, int runs)
{
    MethodResult r;
    std::vector<Packed> packed(files.size());
    for (int run = 0; run < runs; ++run) {
        const auto start = BenchClock::now();
        for (std::size_t i = 0; i < files.size(); ++i)
            packed[i] = Encode(method, files[i].data);
        r.encodeSeconds = std::min(r.encodeSeconds, SecondsSince(start));
    }
    // A file that did not shrink counts with its original size.
    for (const Packed& p : packed)
        r.packed += p.params.bUnpackable ? p.params.nOriginalSize : p.data.size();
    for (int run = 0; run < runs; ++run) {
        const auto start = BenchClock::now();
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Such a file has no packed form to decode.
            if (packed[i].params.bUnpackable)
                continue;
            const Unpacked u = Decode(method, packed[i].data, files[i].data.size(), packed[i].params.wCrc);
            // The comparison lies inside the timed section, so its cost is part of decodeSeconds.
            if (u.result != 0 || u.data != files[i].data)
                r.roundTrip = false;
        }
        r.decodeSeconds = std::min(r.decodeSeconds, SecondsSince(start));
    }
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    uint64_t megabytes = 60;
    std::string methods = "567";
    bool peers = true;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Text that is no number reads as 0 and is raised to one run.
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--megabytes" && i + 1 < argc)
            megabytes = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--methods" && i + 1 < argc)
            methods = argv[++i];
        else if (arg == "--no-peers")
            peers = false;
        else
            roots.emplace_back(arg);
    }
    std::vector<fs::path> paths;
    if (roots.empty()) {
        // The budget counts in units of 2^20 bytes but the report in millions: 60 here allows
        // 62,914,560 bytes, printed as about 62.9 MB.
        const uint64_t budget = megabytes << 20;
        GatherFiles("/usr/share/common-licenses", budget / 3, paths);
        // Subtracting what is already gathered passes the unused part of one folder's share on to
        // the next.
        GatherFiles("/usr/share/doc", budget * 2 / 3 - GatheredBytes(paths), paths);
        GatherFiles("/usr/lib/x86_64-linux-gnu", budget - GatheredBytes(paths), paths);
    } else {
        for (const fs::path& root : roots)
            GatherFiles(root, UINT64_MAX, paths);
    }

    // The corpus under plain names in a folder of its own, for the tools' command lines.
    char pattern[] = "/tmp/lha-bench-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why pattern is an array and
    // not a string literal.
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path temp = pattern;
    const fs::path corpus = temp / "corpus";
    fs::create_directories(corpus);
    std::vector<FileSpec> files;
    uint64_t total = 0;
    for (const fs::path& path : paths) {
        FileSpec file;
        char name[32];
        // The running number keeps names unique and free of spaces. Even 20 digits with 8
        // characters of extension fit the 32 bytes.
        std::snprintf(name, sizeof name, "f%05zu%s", files.size(), path.extension().string().substr(0, 8).c_str());
        file.path = name;
        file.data = BenchReadFile(path);
        // The temporary stream is closed at the end of this statement, so the data is on disk
        // before a tool is started.
        std::ofstream(corpus / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data.data()), static_cast<std::streamsize>(file.data.size()));
        total += file.data.size();
        files.push_back(std::move(file));
    }
    const double mb = static_cast<double>(total) / 1e6;
    // Each tool is looked for at one fixed path; without it its columns show zeros, and the last
    // one a dash.
    const bool hasJlha = peers && access("/usr/bin/jlha", X_OK) == 0;
    const bool hasLhasa = peers && access("/usr/bin/lhasa", X_OK) == 0;
    std::printf("corpus: %zu files, %.1f MB; one thread; minimum of %d runs (jlha: its whole process)\n",
                files.size(), mb, runs);
    std::printf("%-6s %9s %11s %9s %11s %7s | %9s %9s %7s %s\n", "method", "enc MB/s", "packed", "jlha MB/s",
                "jlha packed", "ratio", "dec MB/s", "lhasa MB/s", "ratio", "lhasa extracts");
    const CPortableCodePages codePages(932);
    for (char m : methods) {
        // Each character of the list stands for one method, and those other than 5, 6 and 7 are
        // passed over.
        const int method = m - '0';
        if (method != 5 && method != 6 && method != 7)
            continue;
        const MethodResult ours = MeasureOurs(method, files, runs);

        double jlhaSeconds = 0;
        uint64_t jlhaPacked = 0;
        if (hasJlha) {
            const fs::path out = temp / ("jlha" + std::to_string(method) + ".lzh");
            jlhaSeconds = 1e30;
            // jlha runs at most twice, even when --runs asks for more.
            for (int run = 0; run < std::min(runs, 2); ++run) {
                // Each run has to create its archive anew instead of meeting the one of the run
                // before.
                fs::remove(out);
                const auto start = BenchClock::now();
                BenchRun("cd '" + corpus.string() + "' && JAVA_TOOL_OPTIONS='-XX:+UseSerialGC' /usr/bin/jlha c2o" +
                         std::to_string(method) + " '" + out.string() + "' * > /dev/null 2>&1");
                jlhaSeconds = std::min(jlhaSeconds, SecondsSince(start));
            }
            std::error_code ec;
            jlhaPacked = fs::file_size(out, ec);
            fs::remove(out, ec);
        }

        double lhasaSeconds = 0;
        std::string extracts = "-";
        if (hasLhasa) {
            const fs::path archive = temp / ("ours" + std::to_string(method) + ".lzh");
            // Built before the clock starts, so lhasa's time covers extraction alone.
            const std::vector<uint8_t> bytes = BuildArchive(files, method, 2, codePages);
            std::ofstream(archive, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            const fs::path out = temp / "x";
            lhasaSeconds = 1e30;
            for (int run = 0; run < runs; ++run) {
                // An empty folder for each run ensures that the files compared below come from the
                // last run and are not left over from an earlier one.
                fs::remove_all(out);
                fs::create_directories(out);
                const auto start = BenchClock::now();
                BenchRun("/usr/bin/lhasa xqfw='" + out.string() + "' '" + archive.string() + "' > /dev/null 2>&1");
                lhasaSeconds = std::min(lhasaSeconds, SecondsSince(start));
            }
            std::size_t same = 0;
            for (const FileSpec& file : files)
                same += BenchReadFile(out / file.path) == file.data ? 1 : 0;
            extracts = same == files.size() ? "all byte-identical"
                                            : std::to_string(files.size() - same) + " files differ";
            fs::remove_all(out);
            fs::remove(archive);
        }
        // Both ratios divide the other tool's time by ours, so above 1 ours is faster: 6 seconds
        // against 2 print as 3.00.
        std::printf("-lh%d-  %9.1f %11llu %9.1f %11llu %7.2f | %9.1f %9.1f %7.2f %s%s\n", method,
                    mb / ours.encodeSeconds, static_cast<unsigned long long>(ours.packed),
                    jlhaSeconds > 0 ? mb / jlhaSeconds : 0.0, static_cast<unsigned long long>(jlhaPacked),
                    jlhaSeconds > 0 ? jlhaSeconds / ours.encodeSeconds : 0.0, mb / ours.decodeSeconds,
                    lhasaSeconds > 0 ? mb / lhasaSeconds : 0.0, lhasaSeconds > 0 ? lhasaSeconds / ours.decodeSeconds : 0.0,
                    extracts.c_str(), ours.roundTrip ? "" : "; OUR ROUND TRIP FAILED");
        // Shows each row as soon as its method is done, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    std::error_code ec;
    // With ec a failed cleanup does not throw. The exit status is 0 here whatever the table shows,
    // a failed round trip included.
    fs::remove_all(temp, ec);
    return 0;
}
