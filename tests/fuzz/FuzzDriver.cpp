// A deterministic stand-in for libFuzzer when the compiler has none: feeds the target its seeds
// (every file of the seed folder given, or else small PNG and JPEG pictures of several kinds made
// here) and then a fixed number of seeded mutations of them: bit flips, chosen byte values,
// truncations, insertions, deletions and repeated slices. Run as:
// fuzz_<target> [iterations] [seed folder].

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/internal/RasterImage.h"
#include "tests/support/JpegEncoder.h"

// Runs a target in one process: main gathers the seeds, passes each one unchanged to
// LLVMFuzzerTestOneInput, then loops over them in turn, handing a copy to Mutate and the result to
// the target. One generator is shared by all mutations, so an input depends on every draw before
// it, and the same seeds replay the same sequence. The target's return value is ignored; a fault
// shows by ending the process, so the closing line prints only when no input did that.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Png(int width, int height, bool alpha)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    // With alpha the top byte varies: pixel 0 is 0, pixel 1 is 0x01030507 | 0x25000000 =
    // 0x25030507. Without it the top byte is 0xFF.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i * 0x01030507u) | (alpha ? (i * 37u) << 24 : 0xFF000000u);
    Bytes out;
    plat::image::EncodePng(pixels.data(), width, height, alpha, out);
    return out;
}

Bytes Jpeg(int width, int height, int components, bool progressive)
{
    Bytes samples(static_cast<size_t>(width) * height * components);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    // A slanted ramp that wraps at 256: with rowBytes 48, sample 50 is byte 2 of row 1, so 2 * 11
    // + 29 = 51.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>((i % rowBytes) * 11 + (i / rowBytes) * 29);
    return testing_support::EncodeJpeg(samples.data(), width, height, components, 75, progressive);
}

void Mutate(Bytes& b, std::mt19937& rng)
{
    // Gives an index from 0 to n - 1; for n = 0 it returns 0 without a draw, avoiding a division
    // by zero.
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    int steps = 1 + static_cast<int>(rng() % 3);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
        case 0:  // bit flips
            for (int k = 1 + static_cast<int>(rng() % 4); k > 0 && !b.empty(); --k)
                b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1: {  // a chosen value
            static const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
            if (!b.empty())
                b[pick(b.size())] = values[rng() % 6];
            break;
        }
        case 2:  // truncation
            // The new size runs from 0 to the present one, so the input may become empty or stay
            // whole; later steps must cope with an empty vector.
            b.resize(pick(b.size() + 1));
            break;
        case 3: {  // insertion
            size_t at = pick(b.size() + 1);
            Bytes extra(1 + rng() % 8);
            for (uint8_t& e : extra)
                e = static_cast<uint8_t>(rng());
            b.insert(b.begin() + static_cast<long>(at), extra.begin(), extra.end());
            break;
        }
        case 4: {  // deletion
            if (b.empty())
                break;
            // The length is cut at the end of the input: with 10 bytes, at = 8 and a drawn length
            // of 5, n is 2.
            size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + static_cast<size_t>(rng() % 16));
            b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            break;
        }
        case 5: {  // a slice repeated in place
            if (b.empty())
                break;
            size_t at = pick(b.size()), n = std::min(b.size() - at, 1 + static_cast<size_t>(rng() % 32));
            // Copied out first, because a vector's insert may not take its source range from the
            // vector itself.
            Bytes slice(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            b.insert(b.begin() + static_cast<long>(at), slice.begin(), slice.end());
            break;
        }
        default: {  // a large 32-bit number (sizes, lengths)
            if (b.size() < 4)
                break;
            // Leaves room for four bytes from the chosen start; a 4-byte input allows only 0.
            size_t at = pick(b.size() - 3);
            // Half the time a run of 9 to 32 one bits, such as 0x00FFFFFF for a shift of 8,
            // otherwise any value.
            uint32_t v = rng() % 2 ? 0xFFFFFFFFu >> (rng() % 24) : rng();
            // Highest byte first, the order in which PNG stores its lengths and sizes.
            for (int k = 0; k < 4; ++k)
                b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
            break;
        }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    std::vector<Bytes> seeds;
    if (argc > 2) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
            files.push_back(entry.path());
        // Directory order is unspecified; sorting fixes which seed each iteration mutates.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    } else {
        seeds = {Png(5, 4, true),       Png(17, 3, false),     Png(1, 1, true),
                 Jpeg(16, 8, 3, false), Jpeg(9, 13, 1, false), Jpeg(24, 16, 3, true)};
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    for (const Bytes& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::mt19937 rng(20240517);
    for (long i = 0; i < iterations; ++i) {
        Bytes input = seeds[static_cast<size_t>(i) % seeds.size()];
        Mutate(input, rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%ld inputs after %zu seeds: no fault\n", iterations, seeds.size());
    return 0;
}
