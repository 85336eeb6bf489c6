// Drawing and measuring with a bitmap font through the real device: where each flag, the clip
// rectangle, spaces, line breaks and unknown glyphs put the glyphs, what the calls return, and
// scaled drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "FontFixture.h"

using namespace font_test;

namespace {

// Draws glyph texts into the back buffer of a headless device and compares the pixels, returned
// offsets and heights with values worked out by hand. A test turns a string into glyph numbers
// with Text, runs a font call inside Picture, which clears the buffer first, then hands the
// expected places to ExpectPicture, which also fails on stray pixels. The scaled and long-run
// tests probe or count pixels themselves, since their glyphs are stretched or too many to list.
// Each test gets a fresh fixture, so changes to the font's spacing or line height do not reach the
// next test, though they do last from case to case inside one.
class FontDraw : public FontFixture
{
};

// Line height 14: a glyph's top is y + 14 + its offset (W -10, a -8, b -10, L -6, d +20), or
// y + offset on the baseline, y + 7 + offset in the middle.
TEST_F(FontDraw, FlagsPlaceTheTextAndChooseTheResult)
{
    // The expected result follows one rule: with FONT_RETURN_END it is the pen's end minus x,
    // otherwise the measured width for centred or right-aligned text and 0 for left-aligned text.
    // The bar centred at 400 starts at 400 - 101 / 2 = 350 and ends at 451, which gives 101
    // without the flag and 51 with it.
    struct Case
    {
        const char* what;
        const char* text;
        int x, y, flags;
        // Empty means a null rectangle is passed. When set, its left and right edges only anchor
        // aligned text, while its top and bottom cut glyph rows: centring on 100 to 300 puts the
        // bar at 200 - 50 = 150.
        std::optional<RECT> clip;
        // Added after a drawn glyph but not after a space. "W a" with -2 from x 10 goes 10 + 12 -
        // 2 = 20, then 24 after the space, then 24 + 5 - 2 = 27, so the end is 17 past x.
        int spacing;
        int result;
        // Places after cutting: top is the first visible screen row and firstRow the picture row
        // shown there. W spans rows 104 to 113, so a clip top of 108 leaves picture rows 4 to 9,
        // written as top 108, firstRow 4, rows 6.
        std::vector<Placed> expected;
    } cases[] = {
        {"101 px centred at 400", "L", 400, 100, FONT_CENTER, {}, 0, 101, {{3, 350, 108}}},
        {"centred, returning the end", "L", 400, 100, FONT_CENTER | FONT_RETURN_END, {}, 0, 51, {{3, 350, 108}}},
        {"right-aligned ends at x", "L", 400, 100, FONT_RIGHT, {}, 0, 101, {{3, 299, 108}}},
        {"right-aligned end is x", "L", 400, 100, FONT_RIGHT | FONT_RETURN_END, {}, 0, 0, {{3, 299, 108}}},
        {"left-aligned returns 0", "L", 20, 100, 0, {}, 0, 0, {{3, 20, 108}}},
        {"left-aligned end", "L", 20, 100, FONT_RETURN_END, {}, 0, 101, {{3, 20, 108}}},
        {"baseline", "L", 20, 100, FONT_BASELINE, {}, 0, 0, {{3, 20, 94}}},
        {"middle", "L", 20, 100, FONT_MIDDLE, {}, 0, 0, {{3, 20, 101}}},
        {"baseline wins over middle", "L", 20, 100, FONT_BASELINE | FONT_MIDDLE, {}, 0, 0, {{3, 20, 94}}},
        {"bit 0x08 means nothing", "L", 20, 100, 0x08, {}, 0, 0, {{3, 20, 108}}},
        {"button caption", "aWb", 400, 100, FONT_CENTER | FONT_MIDDLE, {}, 0, 24,
         {{1, 388, 99}, {0, 393, 97}, {2, 405, 97}}},
        {"spacing after every glyph but the space", "W a", 10, 100, FONT_RETURN_END, {}, -2, 17,
         {{0, 10, 104}, {1, 24, 106}}},
        {"a space advances by a third of W", "a b", 10, 100, 0, {}, 0, 0, {{1, 10, 106}, {2, 19, 104}}},
        {"a line break advances like a space, measures nothing", "a\nb", 400, 100, FONT_CENTER, {}, 0, 12,
         {{1, 394, 106}, {2, 403, 104}}},
        {"a glyph the font lacks neither draws nor advances", "a?b", 400, 100, FONT_CENTER, {}, 0, 12,
         {{1, 394, 106}, {2, 399, 104}}},
        {"nothing to draw", "", 400, 100, FONT_CENTER | FONT_RETURN_END, {}, 0, 0, {}},
        // The clip rectangle {100, 0, 300, 50} anchors aligned texts whatever x is.
        {"centred on the clip", "L", 700, 10, FONT_CENTER, RECT{100, 0, 300, 50}, 0, 101, {{3, 150, 18}}},
        {"right edge of the clip", "L", 700, 10, FONT_RIGHT, RECT{100, 0, 300, 50}, 0, 101, {{3, 199, 18}}},
        {"no horizontal cut", "L", 40, 10, 0, RECT{100, 0, 300, 50}, 0, 0, {{3, 40, 18}}},
        // W spans rows 104 to 113.
        {"4 px above the top: cut and moved down", "W", 10, 100, 0, RECT{0, 108, 800, 600}, 0, 0,
         {{0, 10, 108, 4, 6}}},
        {"past the bottom: cut", "W", 10, 100, 0, RECT{0, 0, 800, 110}, 0, 0, {{0, 10, 104, 0, 6}}},
        {"below the bottom: skipped, the rest in place", "Wdb", 10, 100, 0, RECT{0, 0, 800, 120}, 0, 0,
         {{0, 10, 104}, {2, 28, 104}}},
        {"ending at the top: nothing", "W", 10, 100, 0, RECT{0, 114, 800, 600}, 0, 0, {}},
        {"starting at the bottom: nothing", "W", 10, 100, 0, RECT{0, 0, 800, 104}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Set for each case, as the font is shared by the whole loop and a spacing of -2 would
        // otherwise shift the cases after it.
        font.m_Spacing = c.spacing;
        const std::vector<WORD> glyphs = Text(c.text);
        int result = -12345;
        Picture([&] {
            result = font.Draw(c.x, c.y, glyphs.data(), static_cast<int>(glyphs.size()), 0xFFFFFFFF, c.flags,
                               c.clip ? &*c.clip : nullptr);
        });
        EXPECT_EQ(result, c.result) << c.what;
        // Checks pixels as well as the result, because a clipped or skipped glyph does not change
        // the returned value. In "Wdb" the d would start at row 134, below the bottom at 120, yet
        // b still stands at 10 + 12 + 6 = 28.
        ExpectPicture(c.expected, c.what);
    }
}

TEST_F(FontDraw, MiddleIsHalfAnOddLineHeightTowardZero)
{
    // Overrides the 14 computed from the tallest glyph, since only an odd height shows the
    // rounding. 15 / 2 gives 7, so the bar's top in the middle case is 100 + 7 - 6 = 101; rounding
    // up would put it at 102.
    font.m_LineHeight = 15;
    const std::vector<WORD> glyphs = Text("L");
    struct Case
    {
        int flags;
        int top;
    } cases[] = {{0, 100 + 15 - 6}, {FONT_MIDDLE, 100 + 7 - 6}, {FONT_BASELINE, 100 - 6}};
    for (const Case& c : cases) {
        Picture([&] { font.Draw(20, 100, glyphs.data(), 1, 0xFFFFFFFF, c.flags, nullptr); });
        ExpectPicture({{3, 20, c.top}}, "flags " + std::to_string(c.flags));
    }
}

TEST_F(FontDraw, ColourTintsTheGlyphs)
{
    const std::vector<WORD> glyphs = Text("W");
    Picture([&] { font.Draw(10, 100, glyphs.data(), 1, 0xFF00FF00, 0, nullptr); });
    // Green keeps only the texel's green byte: its row.
    EXPECT_EQ(Pixel(10 + 3, 104 + 5), 0xFF000500u);
}

TEST_F(FontDraw, TextWidthSumsAdvances)
{
    // Width counts spacing once per known glyph, the last one included, and none for spaces, line
    // breaks or unknown glyphs. "W W" with -1 is 11 + 4 + 11 = 26. A line break measures 0 here
    // although Draw moves the pen by a space's width for it.
    struct Case
    {
        const char* text;
        int spacing;
        int width;
    } cases[] = {
        {" \nW", -2, 4 + 0 + 12 - 2},  // a space, a line break and glyph 0
        {"", 0, 0},
        {"L", 0, 101},
        {"a?b", 0, 12},
        {"W W", -1, 11 + 4 + 11},
        {"\n\n", 0, 0},
    };
    for (const Case& c : cases) {
        font.m_Spacing = c.spacing;
        const std::vector<WORD> glyphs = Text(c.text);
        EXPECT_EQ(font.GetTextWidth(glyphs.data(), static_cast<int>(glyphs.size())), c.width) << c.text;
    }
    EXPECT_EQ(font.GetLineHeight(), 14);
}

TEST_F(FontDraw, DrawStringDrawsTableEntriesOnly)
{
    const std::string file = StringsFile(u"WabLd", {Text("aW"), {}});
    // Stored in the global that DrawString reads. If the load assertion stops the test early,
    // TearDown deletes the table.
    g_pStringTable = new CStringTable;
    ASSERT_TRUE(g_pStringTable->Load(Bytes(file), file.size()));
    // The table holds two strings, so ids 0 and 1 exist and 2 is the first one outside. Entry 0,
    // "aW", is 17 wide: it starts at 400 - 8 = 392 and ends at 409, hence the result 9.
    struct Case
    {
        const char* what;
        WORD id;
        int result;
        std::vector<Placed> expected;
    } cases[] = {
        {"an entry", 0, 9, {{1, 392, 106}, {0, 397, 104}}},
        {"an empty entry", 1, 0, {}},
        {"the id equal to the count", 2, 0, {}},
        {"an id far beyond", 0xFFFF, 0, {}},
    };
    for (const Case& c : cases) {
        int result = -1;
        Picture([&] { result = font.DrawString(400, 100, c.id, 0xFFFFFFFF, FONT_CENTER | FONT_RETURN_END, nullptr); });
        EXPECT_EQ(result, c.result) << c.what;
        ExpectPicture(c.expected, c.what);
    }
    delete g_pStringTable;
    // Needed twice over: the call below must find no table, and TearDown deletes this pointer
    // again, which is harmless only when it is null.
    g_pStringTable = nullptr;
    int result = -1;
    Picture([&] { result = font.DrawString(400, 100, 0, 0xFFFFFFFF, FONT_CENTER, nullptr); });
    EXPECT_EQ(result, 0) << "no table";
    EXPECT_EQ(CountDrawn(), 0);
}

// The board's and the final screen's scaled texts: centred, no clip. On screen the 101 x 6 bar
// is scaled and keeps its anchor at (x, y): it covers x +- 50.5 s and rows y + 8 s to y + 14 s.
TEST_F(FontDraw, ScaledTextKeepsItsAnchor)
{
    const std::vector<WORD> bar = Text("L");
    struct Case
    {
        float scale;
        int x, y;
    } cases[] = {{0.5f, 400, 300}, {0.7f, 400, 40}, {2.0f, 300, 200}, {0.7f, 123, 457}};
    for (const Case& c : cases) {
        int result = -1;
        Picture([&] { result = font.DrawScaled(c.x, c.y, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER, c.scale, nullptr); });
        // Without FONT_RETURN_END the width comes back unscaled, 101 at each of these scales.
        EXPECT_EQ(result, 101) << c.scale;
        // Screen edges of the bar, measured from the anchor. For scale 2 at (300, 200), half is
        // 101, top 216 and bottom 228, so the row probed for the horizontal check is 222.
        const float half = 50.5f * c.scale, top = c.y + 8 * c.scale, bottom = c.y + 14 * c.scale;
        const int middle = static_cast<int>((top + bottom) / 2);
        // The anchor is cut to a whole unscaled pixel: allow one unscaled pixel either way.
        const float slack = c.scale + 1.0f;
        for (int x = 0; x < 800; ++x) {
            // Pixels within slack of an edge are left unchecked, as rounding may put them on
            // either side. At scale 0.5 the slack is 1.5, so columns 377 to 423 must show the bar,
            // and columns up to 373 or from 427 on must be background.
            const bool inside = x > c.x - half + slack && x < c.x + half - slack;
            const bool outside = x < c.x - half - slack || x > c.x + half + slack;
            const uint32_t p = Pixel(x, middle);
            if (inside) {
                // The shift drops the row and column bytes, which depend on how scaling samples
                // the texture, and keeps alpha and the glyph's number plus one.
                EXPECT_EQ(p >> 16, 0xFF04u) << c.scale << " x " << x;  // glyph 3, opaque
            }
            if (outside) {
                EXPECT_EQ(p, kBackground) << c.scale << " x " << x;
            }
        }
        for (int y = 0; y < 600; ++y) {
            // At scale 0.5 the bar is only 3 rows high and the slack takes up all of it, so no row
            // counts as inside; the column check above still proves that the bar is drawn.
            const bool inside = y > top + slack && y < bottom - slack;
            const bool outside = y < top - slack || y > bottom + slack;
            const uint32_t p = Pixel(c.x, y);
            if (inside) {
                EXPECT_EQ(p >> 16, 0xFF04u) << c.scale << " y " << y;
            }
            if (outside) {
                EXPECT_EQ(p, kBackground) << c.scale << " y " << y;
            }
        }
        // Read back because a scale left on the shared sprite would also resize whatever is drawn
        // with it afterwards.
        D3DXMATRIX after;
        g_pSprite->GetTransform(&after);
        EXPECT_EQ(after, g_matIdentity) << "the transform is set back";
    }
}

TEST_F(FontDraw, ScaledResultsAndDegenerateScales)
{
    const std::vector<WORD> bar = Text("L");
    int result = -1;
    // The end is given on screen: the bar centred at 400 and halved ends about 25 px later.
    Picture([&] { result = font.DrawScaled(400, 300, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER | FONT_RETURN_END, 0.5f, nullptr); });
    // Unscaled, the bar ends 51 past its anchor; half of that is 25.5, cut to 25. So this result
    // is in screen pixels, unlike the plain width.
    EXPECT_EQ(result, 25);
    Picture([&] { result = font.DrawScaled(100, 300, bar.data(), 1, 0xFFFFFFFF, FONT_RETURN_END, 2.0f, nullptr); });
    EXPECT_EQ(result, 202);
    // At scale 1 it is Draw.
    Picture([&] { result = font.DrawScaled(400, 100, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER, 1.0f, nullptr); });
    EXPECT_EQ(result, 101);
    ExpectPicture({{3, 350, 108}}, "scale 1");
    // Scales with no usable inverse: nothing may be drawn and the result is 0, not the width of
    // 101.
    for (float scale : {0.0f, NAN, INFINITY}) {
        Picture([&] { result = font.DrawScaled(400, 300, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER, scale, nullptr); });
        EXPECT_EQ(result, 0) << scale;
        EXPECT_EQ(CountDrawn(), 0) << scale;
    }
    // A clip rectangle anchors the scaled text on itself, in the unscaled space.
    const RECT clip = {100, 0, 300, 600};
    Picture([&] { result = font.DrawScaled(700, 100, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER, 0.5f, &clip); });
    // The clip's centre, 200, lies in unscaled space and lands at screen x 100, whatever the 700
    // passed as x. The y of 100 is 200 unscaled; adding line height 14 and going back 3 gives row
    // 211 inside the bar, which is screen row 105.
    EXPECT_EQ(Pixel(static_cast<int>(200 * 0.5f), static_cast<int>((2 * 100 + 14 - 3) * 0.5f)) >> 16, 0xFF04u);
}

// Lines lineHeight apart, each as Draw would draw it from x.
std::vector<Placed> LinesAt(const std::vector<std::string>& lines, int x, int y, int lineHeight)
{
    std::vector<Placed> placed;
    for (size_t k = 0; k < lines.size(); ++k) {
        int pen = x;
        for (WORD g : Text(lines[k])) {
            // A line break is given the space's 4 pixels, as Draw does. No spacing is added to the
            // pen, so these places hold only for a font whose spacing is 0.
            if (g == GLYPH_SPACE || g == GLYPH_NEWLINE) {
                pen += 4;
                continue;
            }
            if (g >= kGlyphs.size())
                continue;
            // Two heights meet here: lineHeight is the distance between lines chosen by the
            // caller, while 14 is the font's own height, from which glyph offsets are counted.
            placed.push_back({g, pen, y + static_cast<int>(k) * lineHeight + 14 + kGlyphs[g].dy});
            pen += kGlyphs[g].w;
        }
    }
    return placed;
}

// Letters a are 5 px, b 7 px, spaces 4 px.
TEST_F(FontDraw, WrappedTextBreaksAtSpacesAndLineBreaks)
{
    // A line ends once its width reaches maxWidth, then goes back to its last space, which stays
    // on that line. With 20, "aaa " is 19 wide and the next a makes 24, so the line breaks after
    // the space. With no space so far, as in "aaaaa aa" at 12, it runs on to the next one. A
    // closing line break adds no further line.
    struct Case
    {
        const char* what;
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"second word does not fit", "aaa aaa", 20, {"aaa ", "aaa"}},
        {"both fit", "aaa aaa", 100, {"aaa aaa"}},
        {"reaching the width exactly ends the line", "aaa aaa aaa", 19, {"aaa ", "aaa ", "aaa"}},
        {"a word too long stays whole", "aaaaaaa", 10, {"aaaaaaa"}},
        {"no space by the width: the first space after", "aaaaa aa", 12, {"aaaaa ", "aa"}},
        {"a space reaching the width stays on its line", "ab ab ab", 30, {"ab ab ", "ab"}},
        {"a line break always starts a line", "aa\nbb", 100, {"aa", "bb"}},
        {"empty lines", "\n\nab", 100, {"", "", "ab"}},
        {"a closing line break", "ab\n", 100, {"ab"}},
        {"a glyph the font lacks", "a?a a", 14, {"a?a ", "a"}},
        {"mixed", "ab ba\naaaa bb", 18, {"ab ", "ba", "aaaa ", "bb"}},
    };
    for (const Case& c : cases) {
        const std::vector<WORD> glyphs = Text(c.text);
        const int n = static_cast<int>(glyphs.size());
        int height = -1;
        Picture([&] { height = font.DrawWrapped(30, 40, c.maxWidth, 20, glyphs.data(), n, 0xFFFFFFFF, nullptr, 0); });
        EXPECT_EQ(height, 20 * static_cast<int>(c.lines.size())) << c.what;
        ExpectPicture(LinesAt(c.lines, 30, 40, 20), c.what);
        // Measuring walks the same way, wherever the text stands.
        EXPECT_EQ(font.GetWrappedHeight(30, 40, c.maxWidth, 20, glyphs.data(), n), height) << c.what;
        // Far off-screen coordinates must give the same height, as only the widths of the glyphs
        // decide the breaks.
        EXPECT_EQ(font.GetWrappedHeight(-500, 9000, c.maxWidth, 20, glyphs.data(), n), height) << c.what;
    }
    // A null pointer is accepted along with a count of 0, and gives height 0 rather than one empty
    // line.
    EXPECT_EQ(font.GetWrappedHeight(0, 0, 100, 20, nullptr, 0), 0);
    int height = -1;
    Picture([&] { height = font.DrawWrapped(0, 0, 100, 20, nullptr, 0, 0xFFFFFFFF, nullptr, 0); });
    EXPECT_EQ(height, 0);
    EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(FontDraw, WrappedLinesTakeTheFlagsAndTheClip)
{
    const std::vector<WORD> glyphs = Text("aaa bb");
    const RECT clip = {0, 0, 200, 60};
    int height = -1;
    // Help and message boxes: flags 9, clipped, each line left-aligned; the clip's bottom at
    // 60 cuts the second line (its b glyphs span rows 54 to 67).
    Picture([&] { height = font.DrawWrapped(10, 30, 20, 20, glyphs.data(), 6, 0xFFFFFFFF, &clip, 9); });
    // The height counts both lines in full, 2 * 20, even though the clip hides most of the second.
    EXPECT_EQ(height, 40);
    ExpectPicture({{1, 10, 36}, {1, 15, 36}, {1, 20, 36}, {2, 10, 54, 0, 6}, {2, 17, 54, 0, 6}}, "clipped");
    // Centred lines, each on x.
    Picture([&] { height = font.DrawWrapped(400, 30, 20, 20, glyphs.data(), 6, 0xFFFFFFFF, nullptr, FONT_CENTER); });
    // The space that ends the first line counts when centring: "aaa " is 19 wide, so it starts at
    // 400 - 9 = 391, not at 393 as 15 pixels would give.
    ExpectPicture({{1, 391, 36}, {1, 396, 36}, {1, 401, 36}, {2, 393, 54}, {2, 400, 54}}, "centred");
}

// A font of one-pixel dots (spaces 0 wide) shows how many glyphs each wrapped line holds.
TEST_F(FontDraw, LongRunsAreWrappedWithinTheLineBuffer)
{
    CBitmapFont dots;
    dots.OnCreateDevice(device);
    // Replaces the fixture's pack, so the entries change places: glyph file 0, texture 1. The
    // single glyph takes the texture's top-left texel, which is opaque, and its width of 1 makes
    // the space 1 / 3 = 0 wide.
    WritePack({GlyphFile({{0, 0, 1, 1, -1}}), GlyphTexturePng(kGlyphs)});
    ASSERT_EQ(dots.Load(0, 1, nullptr), 0);
    ASSERT_EQ(dots.m_SpaceWidth, 0);

    auto run = [](int count) { return std::vector<WORD>(count, 0); };
    auto join = [](std::vector<std::vector<WORD>> parts) {
        std::vector<WORD> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A line holds at most 260 glyphs, spaces and line breaks included. When it fills up without
    // reaching maxWidth, it still goes back to its last space: 249 dots, a space and 10 more dots
    // make 260, so the line keeps 249 and the 10 dots move to the next.
    struct Case
    {
        const char* what;
        std::vector<WORD> glyphs;
        int maxWidth;
        std::vector<int> dotsPerLine;
    } cases[] = {
        {"600 without a break", run(600), 10, {260, 260, 80}},
        {"exactly a buffer", run(260), 1 << 30, {260}},
        {"one more", run(261), 1 << 30, {260, 1}},
        {"breaks kept within the buffer", join({run(249), {GLYPH_SPACE}, run(249), {GLYPH_SPACE}, run(20)}), 1 << 30,
         {249, 249, 20}},
        {"a line break as the buffer's last", join({run(259), {GLYPH_NEWLINE}, run(5)}), 1 << 30, {259, 5}},
        {"the widest width", run(300), 0x7FFFFFFF, {260, 40}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.glyphs.size());
        int height = -1;
        Picture([&] { height = dots.DrawWrapped(5, 2, c.maxWidth, 3, c.glyphs.data(), n, 0xFFFFFFFF, nullptr, 0); });
        EXPECT_EQ(height, 3 * static_cast<int>(c.dotsPerLine.size())) << c.what;
        EXPECT_EQ(dots.GetWrappedHeight(0, 0, c.maxWidth, 3, c.glyphs.data(), n), height) << c.what;
        // Line k's dots sit on row 2 + 3k + line height 1 - 1.
        for (size_t k = 0; k < c.dotsPerLine.size(); ++k) {
            // Dots stand one pixel apart, so counting pixels counts glyphs. The longest line
            // covers columns 5 to 264, and a distance of 3 keeps the lines on separate rows.
            int count = 0;
            for (int x = 0; x < 800; ++x)
                count += Pixel(x, 2 + 3 * static_cast<int>(k)) != kBackground;
            EXPECT_EQ(count, c.dotsPerLine[k]) << c.what << " line " << k;
        }
        int total = 0;
        for (int d : c.dotsPerLine)
            total += d;
        // Equal to the sum over the lines only if no dot was drawn off its line's row.
        EXPECT_EQ(CountDrawn(), total) << c.what;
    }
    // TearDown releases the device and looks after the fixture's own font only, so this second
    // font has to let go of its device objects first.
    dots.OnDestroyDevice();
}

}  // namespace
