// A small deterministic mutation driver for the fuzz entries (the compiler has no fuzzing
// engine). Each entry links it with its LLVMFuzzerTestOneInput and its FuzzSeeds:
//   <entry> [--iterations N] [--seed S] [file...]
// Files given are run once each (reproducers); otherwise the seeds and N mutated inputs are run.
#include "FuzzDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

// Changes data in place with 1 to 4 random edits. An edit that does not fit, such as a bit flip on
// empty data, does nothing, so the result can equal the input. data must be a copy and not an
// element of seeds, because the splice inserts a range of a seed into it.
void Mutate(std::vector<uint8_t>& data, const std::vector<std::vector<uint8_t>>& seeds, std::mt19937& rng)
{
    // Gives 0 to n - 1, and 0 for n = 0, where the modulo would divide by zero.
    const auto pick = [&](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
    static const uint8_t kInteresting[] = {0, 1, 2, 3, 0x1A, '-', 0x7F, 0x80, 0xFE, 0xFF, 0x20, 0x40};
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        // Two of the nine values flip a bit, which makes that edit twice as likely as another.
        switch (rng() % 9) {
        case 0:
        case 1:
            if (!data.empty())
                data[pick(data.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 2:
            if (!data.empty())
                data[pick(data.size())] = kInteresting[pick(std::size(kInteresting))];
            break;
        case 3:
            if (!data.empty())
                data[pick(data.size())] = static_cast<uint8_t>(rng());
            break;
        case 4: {  // a little-endian field of 16 or 32 bits
            const std::size_t width = (rng() & 1) ? 2 : 4;
            if (data.size() > width) {
                // The field ends inside the buffer: 6 bytes and a width of 4 allow the offsets 0
                // and 1.
                const std::size_t at = pick(data.size() - width);
                const uint32_t values[] = {0, 1, 0xFF, 0x100, 0xFFFF, 0x1000, 0x7FFFFFFF, 0xFFFFFFFF,
                                           static_cast<uint32_t>(rng())};
                // With a width of 2 only the low 16 bits are written, so 0x7FFFFFFF becomes FF FF.
                const uint32_t v = values[pick(std::size(values))];
                for (std::size_t i = 0; i < width; ++i)
                    data[at + i] = static_cast<uint8_t>(v >> (8 * i));
            }
            break;
        }
        case 5:
            if (!data.empty())
                data.resize(pick(data.size()));
            break;
        case 6: {
            // The + 1 allows appending at the end and makes the insertion work on empty data.
            const std::size_t at = pick(data.size() + 1);
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), 1 + pick(16), static_cast<uint8_t>(rng()));
            break;
        }
        case 7:
            if (data.size() > 2) {
                const std::size_t at = pick(data.size());
                // The end is clipped to the buffer: with 10 bytes, at = 8 and a draw of 5, min(10,
                // 14) removes the last two.
                data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                           data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + 1 + pick(64))));
            }
            break;
        default: {  // splice in a piece of another seed
            const auto& other = seeds[pick(seeds.size())];
            if (!other.empty()) {
                const std::size_t from = pick(other.size());
                const std::size_t n = std::min(other.size() - from, 1 + pick(256));
                const std::size_t at = pick(data.size() + 1);
                data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                            other.begin() + static_cast<std::ptrdiff_t>(from + n));
            }
            break;
        }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    long iterations = 2000;
    unsigned seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        // An option needs a value after it; a trailing --seed is taken as a file name.
        if (!std::strcmp(argv[i], "--iterations") && i + 1 < argc)
            iterations = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            files.emplace_back(argv[i]);
    }
    if (!files.empty()) {
        for (const std::string& name : files) {
            // Text mode on Windows would change line ends and stop at 0x1A, so the bytes are read
            // as binary.
            std::ifstream in(name, std::ios::binary);
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
            LLVMFuzzerTestOneInput(data.data(), data.size());
        }
        std::printf("ran %zu inputs\n", files.size());
        return 0;
    }
    const auto seeds = FuzzSeeds();
    for (const auto& s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
    std::mt19937 rng(seed);
    for (long i = 0; i < iterations; ++i) {
        // Edits do not build up from round to round, but the generator's state does. To see a
        // mutated input again, use the same seed and at least as many iterations. FuzzSeeds must
        // give at least one seed here.
        std::vector<uint8_t> data = seeds[rng() % seeds.size()];
        Mutate(data, seeds, rng);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("ran %zu seeds and %ld mutated inputs (seed %u)\n", seeds.size(), iterations, seed);
    return 0;
}
