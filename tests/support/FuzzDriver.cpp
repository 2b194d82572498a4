// Runs a fuzz target without libFuzzer: every seed file, then a fixed number of deterministic mutations of
// each seed (bit flips, truncations, insertions), so a plain build still exercises every reader on bad input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Each regular file of the folder becomes one seed. A missing folder gives only the empty seed,
// and errors of the directory calls go to `ec` instead of being thrown.
std::vector<std::vector<uint8_t>> LoadSeeds(const std::filesystem::path &folder) {
    std::vector<std::vector<uint8_t>> seeds;
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // The empty input is added to every folder's seeds, so size zero is always tried.
    seeds.emplace_back();
    return seeds;
}

// Picks one change by `rng() % 4`: flip one bit, cut to a shorter length, insert one random byte,
// or set one byte to 0xFF or 0x00. An empty input is changed only by the insertion.
void Mutate(std::vector<uint8_t> &bytes, std::mt19937 &rng) {
    switch (rng() % 4) {
    case 0:
        if (!bytes.empty())
            bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
    case 1:
        // `rng() % size` is below the size, so the input always shrinks; for 10 bytes the new
        // length is 0 to 9.
        if (!bytes.empty())
            bytes.resize(rng() % bytes.size());
        break;
    case 2:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.empty() ? 0 : rng() % bytes.size()),
                     static_cast<uint8_t>(rng()));
        break;
    default:
        if (!bytes.empty())
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng() % 2 ? 0xFF : 0x00);
        break;
    }
}

} // namespace

int main(int argc, char **argv) {
    const int mutationsPerSeed = 2000;
    // A fixed seed gives the same mutations on every run with the same seed files in the same
    // order, so a crash repeats.
    std::mt19937 rng(12345);
    std::size_t runs = 0;
    // Each argument is a seed folder; with none, nothing runs and 0 is printed.
    for (int a = 1; a < argc; ++a) {
        for (const auto &seed : LoadSeeds(argv[a])) {
            LLVMFuzzerTestOneInput(seed.data(), seed.size());
            ++runs;
            std::vector<uint8_t> bytes = seed;
            for (int i = 0; i < mutationsPerSeed; ++i) {
                Mutate(bytes, rng);
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
                ++runs;
                // Every sixteenth mutation starts again from the seed, so changes pile up at most
                // 16 deep before a fresh start.
                if (i % 16 == 15)
                    bytes = seed;
            }
        }
    }
    std::cout << runs << " inputs run\n";
    return 0;
}
