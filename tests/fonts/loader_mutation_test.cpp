// The fuzz target of the string table and the fonts, fed in every build with seeds made here
// and a fixed series of mutations of them, so that the sanitizer build runs both loaders and
// everything that reads their tables over damaged files.

#include <gtest/gtest.h>

#include <random>

#include "../fuzz/fuzz_fonts_strings.cpp"
#include "FontTestData.h"

using namespace font_test;

namespace {

std::string Input(const std::string& strings, const std::string& glyphs)
{
    std::string out;
    PutWord(out, static_cast<unsigned>(strings.size()));
    return out + strings + glyphs;
}

std::vector<std::string> Seeds()
{
    const std::string strings =
        StringsFile(u"ABCDEFGH0123456789", {{0, 1, GLYPH_SPACE, 2}, {}, {3, GLYPH_NEWLINE, 4, 4, 5}, {17, 16, 15},
                                              std::vector<WORD>(280, 6), {7, GLYPH_SPACE, 8, GLYPH_SPACE, 9}});
    std::vector<GlyphSpec> glyphs;
    for (int i = 0; i < 18; ++i)
        glyphs.push_back({i * 3 % 20, i % 4, 4 + i % 5, 6 + i % 7, -8 + i % 3});
    return {
        Input(strings, font_test::GlyphFile(glyphs)),
        Input(strings, font_test::GlyphFile(glyphs, {0x001A, 0x0007, 0x0008, -1, 3})),
        Input(strings, font_test::GlyphFile(glyphs, {0x000A, 0x0000, 0x0007, -1, -1})),
        Input(strings, font_test::GlyphFile(glyphs, {0x000A, 0x0007, 0x0007, -1, 0})),
        Input(strings, font_test::GlyphFile(glyphs, {0x000A, 0x0003, 0x0000, -1, 0})),
        Input(StringsFile(u"A", {{0}}), font_test::GlyphFile({{0, 0, 5, 5, -5}})),
    };
}

TEST(LoaderMutations, SeedsLoad)
{
    // The mutations start from files that both loaders take whole.
    for (const std::string& seed : Seeds()) {
        const size_t split = static_cast<BYTE>(seed[0]) | static_cast<size_t>(static_cast<BYTE>(seed[1])) << 8;
        CStringTable table;
        EXPECT_TRUE(table.Load(Bytes(seed) + 2, split));
        fuzz_fonts::CGlobals quietLog(nullptr, nullptr);
        CBitmapFont font;
        EXPECT_EQ(font.LoadGlyphs(Bytes(seed) + 2 + split, seed.size() - 2 - split), 0);
    }
}

TEST(LoaderMutations, DamagedFilesReadNothingOutsideTheData)
{
    std::mt19937 random(20240611);
    const std::vector<std::string> seeds = Seeds();
    for (const std::string& seed : seeds)
        LLVMFuzzerTestOneInput(Bytes(seed), seed.size());
    auto below = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    for (int iteration = 0; iteration < 2500; ++iteration) {
        std::string input = seeds[below(seeds.size())];
        const int edits = 1 + static_cast<int>(below(4));
        for (int e = 0; e < edits && !input.empty(); ++e) {
            const size_t at = below(input.size());
            switch (below(7)) {
            case 0: input[at] = static_cast<char>(input[at] ^ (1 << below(8))); break;
            case 1: input[at] = static_cast<char>(random()); break;
            case 2: input[at] = "\x00\xFF\x7F\x80\xFE\x01"[below(6)]; break;
            case 3: input.resize(at); break;
            case 4: input.insert(at, std::string(1 + below(8), static_cast<char>(random()))); break;
            case 5: input.erase(at, 1 + below(16)); break;
            case 6: input.insert(at, input.substr(below(input.size()), 1 + below(32))); break;
            }
        }
        LLVMFuzzerTestOneInput(Bytes(input), input.size());
    }
}

}  // namespace
