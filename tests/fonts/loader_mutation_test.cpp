// The fuzz target of the string table and the fonts, fed in every build with seeds made here
// and a fixed series of mutations of them, so that the sanitizer build runs both loaders and
// everything that reads their tables over damaged files. Every build also checks that what the
// loaders make of a damaged file is whole and does not depend on the bytes after its end.

#include <gtest/gtest.h>

#include <algorithm>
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

// What the two loaders made of one input: everything the game reads of them afterwards.
struct Loaded
{
    bool tableLoaded = false;
    std::vector<std::vector<WORD>> strings;
    std::vector<std::wstring> texts;
    int fontResult = -1;
    int glyphCount = 0;
    std::vector<int> x, y, w, h, offsets;
    std::vector<LONG> rects;
    int lineHeight = 0;
    int spaceWidth = 0;
    bool operator==(const Loaded&) const = default;
};

// Loads the input's two parts, each from a buffer of its own in which the part is followed by
// bytes of `fill`; the loaders are told each part's own size only, so that what they make of it
// cannot depend on the fill.
Loaded LoadFollowedBy(const std::string& input, char fill)
{
    const size_t split = std::min<size_t>(static_cast<BYTE>(input[0]) | static_cast<size_t>(static_cast<BYTE>(input[1])) << 8,
                                          input.size() - 2);
    const std::string strings = input.substr(2, split) + std::string(512, fill);
    const std::string glyphs = input.substr(2 + split) + std::string(512, fill);
    Loaded out;
    CStringTable table;
    out.tableLoaded = table.Load(Bytes(strings), split);
    for (int id = 0; id < table.GetCount(); ++id) {
        out.strings.emplace_back(table.GetGlyphs(id), table.GetGlyphs(id) + table.GetLength(id));
        out.texts.emplace_back(table.GetText(id));
    }
    fuzz_fonts::CGlobals quietLog(nullptr, nullptr);
    CBitmapFont font;
    out.fontResult = font.LoadGlyphs(Bytes(glyphs), input.size() - 2 - split);
    out.glyphCount = font.m_nGlyphs;
    out.x = font.m_GlyphX;
    out.y = font.m_GlyphY;
    out.w = font.m_GlyphW;
    out.h = font.m_GlyphH;
    out.offsets = font.m_GlyphYOffset;
    for (const RECT& r : font.m_GlyphRect)
        out.rects.insert(out.rects.end(), {r.left, r.top, r.right, r.bottom});
    out.lineHeight = font.m_LineHeight;
    out.spaceWidth = font.m_SpaceWidth;
    return out;
}

// A loader either refuses a file and holds nothing, or holds whole tables of what it counted.
void ExpectWhole(const Loaded& loaded)
{
    if (!loaded.tableLoaded) {
        EXPECT_TRUE(loaded.strings.empty());
    }
    // A text form has a character per glyph, up to a glyph of the alphabet's terminator.
    for (size_t id = 0; id < loaded.strings.size(); ++id)
        EXPECT_LE(loaded.texts[id].size(), loaded.strings[id].size()) << "string " << id;
    const size_t n = static_cast<size_t>(loaded.glyphCount);
    if (loaded.fontResult != 0) {
        EXPECT_EQ(loaded.fontResult, 1);
        EXPECT_EQ(n, 0u);
    }
    ASSERT_EQ(loaded.x.size(), n);
    ASSERT_EQ(loaded.y.size(), n);
    ASSERT_EQ(loaded.w.size(), n);
    ASSERT_EQ(loaded.h.size(), n);
    ASSERT_EQ(loaded.offsets.size(), n);
    ASSERT_EQ(loaded.rects.size(), 4 * n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(loaded.rects[4 * i], loaded.x[i]);
        EXPECT_EQ(loaded.rects[4 * i + 1], loaded.y[i]);
        EXPECT_EQ(loaded.rects[4 * i + 2], static_cast<LONG>(static_cast<long long>(loaded.x[i]) + loaded.w[i]));
        EXPECT_EQ(loaded.rects[4 * i + 3], static_cast<LONG>(static_cast<long long>(loaded.y[i]) + loaded.h[i]));
        EXPECT_LE(loaded.h[i], loaded.lineHeight);
    }
}

TEST(LoaderMutations, DamagedFilesReadNothingOutsideTheData)
{
    std::mt19937 random(20240611);
    const std::vector<std::string> seeds = Seeds();
    auto below = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    int tables = 0, fonts = 0;
    for (int iteration = -static_cast<int>(seeds.size()); iteration < 2500; ++iteration) {
        std::string input = seeds[iteration < 0 ? seeds.size() + iteration : below(seeds.size())];
        const int edits = iteration < 0 ? 0 : 1 + static_cast<int>(below(4));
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
        // The fuzz target runs everything that reads the loaded tables, for the sanitizers.
        LLVMFuzzerTestOneInput(Bytes(input), input.size());
        if (input.size() < 2)
            continue;
        SCOPED_TRACE(iteration);
        // Bytes past the end of the data change nothing that the loaders make.
        const Loaded zeros = LoadFollowedBy(input, '\x00');
        ASSERT_NO_FATAL_FAILURE(ExpectWhole(zeros));
        EXPECT_TRUE(zeros == LoadFollowedBy(input, '\xFF'));
        EXPECT_TRUE(zeros == LoadFollowedBy(input, '\x7F'));
        tables += zeros.tableLoaded;
        fonts += zeros.fontResult == 0;
    }
    // Many damaged files still load, so that what reads their tables runs on damaged data too.
    EXPECT_GT(tables, 250);
    EXPECT_GT(fonts, 250);
}

}  // namespace
