// What the own readers spend on files that claim far more picture than they hold: the best
// time of several decodes and the pixel bytes held, per file. A program of its own, never a
// test: `reader_bench [--runs N]`.
#include "SizeClaimingFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    std::printf("%-6s %8s %12s %14s %10s\n", "file", "bytes", "picture", "pixel bytes", "best ms");
    for (const readertest::SizeClaimingFile& c : readertest::SizeClaimingFiles()) {
        double best = 1e30;
        std::string shape = "refused";
        uint64_t held = 0;
        for (int r = 0; r < runs; ++r) {
            picture::ReaderPicture p;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = readertest::DecodeSizeClaimingFile(c, c.bytes.data(), c.bytes.size(), p);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, ms);
            held = p.pixels.size();
            if (ok)
                shape = std::to_string(p.width) + "x" + std::to_string(p.height);
        }
        std::printf("%-6s %8zu %12s %14llu %10.3f\n", c.name, c.bytes.size(), shape.c_str(),
                    static_cast<unsigned long long>(held), best);
    }
    return 0;
}
