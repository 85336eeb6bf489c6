// The writers of the data formats, checked against the game's own readers: what is written is
// what the game reads, field widths are the narrowest that hold the values, and data the game
// could not use is refused when it is written.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <stdexcept>

#include "ContentFixture.h"
#include "content/Writers.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"

using namespace content;
using namespace content_test;

namespace {

// A game folder of its own in the test's temporary folder, holding one media pack.
class WrittenPack : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        folder = std::filesystem::path(testing::TempDir()) / ("content-writers-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Resources");
        UseProgramFolder(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        DeviceFixture::TearDown();
    }
    void WriteMedia(const std::vector<PackEntry>& entries)
    {
        WriteFile(folder / "Resources" / "media.wdx", WritePack(entries));
    }
    std::filesystem::path folder;
};

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// A 4 x 4 PNG, enough to be a texture.
Bytes SmallPicture()
{
    std::vector<uint32_t> pixels(16, 0xFF808080u);
    std::vector<uint8_t> png;
    plat::image::EncodePng(pixels.data(), 4, 4, true, png);
    return png;
}

// ---- packs --------------------------------------------------------------------------------

using WrittenPacks = WrittenPack;

TEST_F(WrittenPacks, EntriesComeBackByNumberAndByName)
{
    WriteMedia({{"intro.png", Text("0123456789")}, {"board.spr", Text("abcdefghijklmnopqrst")}, {"z", Text("!")}});
    const std::pair<const char*, std::string> expected[] = {
        {"intro.png", "0123456789"}, {"board.spr", "abcdefghijklmnopqrst"}, {"z", "!"}};
    for (int i = 0; i < 3; ++i)
    {
        DWORD size = 0;
        BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", i, &size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), expected[i].second);
        delete[] bytes;
        EXPECT_EQ(g_PackFile.FindEntry(L"media.wdx", expected[i].first), i);
    }
    EXPECT_EQ(g_PackFile.OpenEntry(L"media.wdx", 3), -1);
    g_PackFile.Close();
}

// The entries follow the table with nothing between them, and the file is whole once written:
// no part file is left beside it, and a file that cannot be written is reported.
TEST_F(WrittenPacks, EntriesFollowTheTableInTheWholeFile)
{
    WriteMedia({{"abc", Bytes(10, 1)}, {"defgh", Bytes(20, 2)}, {"i", Bytes(30, 3)}});
    EXPECT_EQ(g_PackFile.OpenEntry(L"media.wdx", 2), 30);
    EXPECT_EQ(std::ftell(g_PackFile.m_pFile), 59);  // 5 + (1+3+4) + (1+5+4) + (1+1+4) + 10 + 20
    g_PackFile.Close();
    EXPECT_FALSE(std::filesystem::exists(folder / "Resources" / "media.wdx.part"));

    // A folder is made for the file; a file where its folder should be cannot be got past.
    WriteFile(folder / "more" / "deeper" / "notes.txt", std::string("x"));
    EXPECT_EQ(std::filesystem::file_size(folder / "more" / "deeper" / "notes.txt"), 1u);
    EXPECT_THROW(WriteFile(folder / "Resources" / "media.wdx" / "inside.txt", std::string("x")), std::runtime_error);
}

TEST(PackWriter, RefusesNamesTheGameCouldNotFindTheirEntryBy)
{
    const std::vector<std::vector<std::string>> refused = {
        {""},                    // an empty name answers every search
        {"abc", "abc.png"},      // the first would answer a search for the second
        {"abc.png", "abc"},      // and the other way round for the first
        {"sound1", "sound10"},
        {"same.png", "same.png"},
        {std::string(256, 'n')},
    };
    for (const auto& names : refused)
    {
        std::vector<PackEntry> entries;
        for (const std::string& n : names)
            entries.push_back({n, Text("x")});
        EXPECT_THROW(WritePack(entries), std::invalid_argument) << (names[0].size() < 20 ? names[0] : "long");
    }
    EXPECT_NO_THROW(WritePack({{"abc.png", Text("x")}, {"abd.png", Text("y")}}));
}

// ---- sprite files -------------------------------------------------------------------------

TEST(SpriteFileWriter, WidthRuleOfTheMasks)
{
    struct Case
    {
        uint16_t mask1, mask2;
        int width;
    };
    const Case cases[] = {{0x0000, 0x0004, 1}, {0x0004, 0x0000, 2}, {0x0004, 0x0004, 4}, {0x0000, 0x0000, 0},
                          {0x0003, 0x0004, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldWidth(c.mask1, c.mask2, 0x0004), c.width) << c.mask1 << "/" << c.mask2;
}

// A one-texture file with one image of the given rectangle, shown by one frame of one animation.
SpriteFileData OneImage(int x, int y, int w, int h)
{
    SpriteFileData file;
    file.textures = {"tex.png"};
    file.images = {{0, x, y, w, h}};
    file.parts = {{0, -3, 250, 0}};
    Sprite sprite;
    sprite.parts = {0};
    sprite.x = -3;
    sprite.y = 250;
    sprite.w = w;
    sprite.h = h;
    file.sprites = {sprite};
    file.frames = {{0, 12}};
    file.animations = {{ANIM_LOOP, {0}}};
    return file;
}

using WrittenSpriteFiles = WrittenPack;

TEST_F(WrittenSpriteFiles, FieldsTakeTheNarrowestWidthAndLoadBackUnchanged)
{
    // Image rectangles of group 0x0001: x and y signed, w and h unsigned.
    struct Case
    {
        int x, w, width;
    };
    const Case cases[] = {
        {-1, 200, 1},      // fits a byte each way
        {200, 5, 2},       // 200 needs two bytes when signed
        {-200, 255, 2},
        {0, 256, 2},       // 256 needs two bytes unsigned
        {0, 70000, 4},     // beyond 16 bits
        {-40000, 1, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.w));
        const Bytes bytes = WriteSpriteFile(OneImage(c.x, 0, c.w, 7));
        uint16_t mask1 = 0, mask2 = 0;
        std::memcpy(&mask1, &bytes[3], 2);
        std::memcpy(&mask2, &bytes[5], 2);
        EXPECT_EQ(FieldWidth(mask1, mask2, FG_IMAGE_RECT), c.width);
        // The part offsets (-3, 250) need two bytes whatever the image.
        EXPECT_EQ(FieldWidth(mask1, mask2, FG_PART_OFFSET), 2);
        WriteMedia({{"sprites.spr", bytes}, {"tex.png", SmallPicture()}});
        CSpriteFile file;
        ASSERT_TRUE(LoadSprites(file, 0));
        ASSERT_EQ(file.m_nImages, 1);
        EXPECT_EQ(file.Image(0)->m_x, c.x);
        EXPECT_EQ(file.Image(0)->m_w, c.w);
        EXPECT_EQ(file.Part(0)->m_dx, -3);
        EXPECT_EQ(file.Part(0)->m_dy, 250);
        EXPECT_EQ(file.Frame(0)->m_Duration, 12);
        EXPECT_NE(file.m_TextureList.GetTexture(0), nullptr);
    }
}

TEST_F(WrittenSpriteFiles, EveryRecordComesBackAsWritten)
{
    SpriteFileData data;
    data.textures = {"a.png", "b.png"};
    data.images = {{0, 0, 0, 4, 4}, {1, 1, 2, 3, 2}};
    data.parts = {{0, 0, 0, 0}, {1, -5, 6, 77}};
    Sprite one;
    one.parts = {0, 1};
    one.x = -5;
    one.w = 9;
    one.h = 8;
    one.points = {{3, -4, 9}};
    data.sprites = {one};
    data.frames = {{0, 1}, {0, 300, 2, -2, 5}};
    data.animations = {{ANIM_LOOP, {0, 1}}, {0, {1}}};
    WriteMedia({{"file.spr", WriteSpriteFile(data)}, {"a.png", SmallPicture()}, {"b.png", SmallPicture()}});
    CSpriteFile file;
    ASSERT_TRUE(LoadSprites(file, 0));
    ASSERT_EQ(file.m_nTextures, 2);
    EXPECT_STREQ(file.m_TextureNames[1], "b.png");
    EXPECT_EQ(file.Image(1)->m_Texture, 1);
    EXPECT_EQ(file.Image(1)->m_Source.right, 4);
    EXPECT_EQ(file.Part(1)->m_Extra, 77);
    ASSERT_EQ(file.Sprite(0)->m_nParts, 2);
    EXPECT_EQ(file.Sprite(0)->m_PartIndexes[1], 1);
    EXPECT_EQ(file.Sprite(0)->m_x, -5);
    ASSERT_EQ(file.Sprite(0)->m_nPoints, 1);
    EXPECT_EQ(file.Sprite(0)->m_Points[0].m_y, -4);
    EXPECT_EQ(file.Sprite(0)->m_Points[0].m_Extra, 9);
    EXPECT_EQ(file.Frame(0)->m_Duration, 1);
    EXPECT_EQ(file.Frame(1)->m_Duration, 300);
    EXPECT_EQ(file.Frame(1)->m_dx, 2);
    EXPECT_EQ(file.Frame(1)->m_Extra, 5);
    EXPECT_EQ(file.Anim(0)->m_Flags & SPRITE_ANIM_LOOP, SPRITE_ANIM_LOOP);
    EXPECT_EQ(file.Anim(1)->m_Flags & SPRITE_ANIM_LOOP, 0);
    EXPECT_EQ(file.Anim(0)->m_FrameIndexes[1], 1);
}

TEST(SpriteFileWriter, RefusesFilesTheGameWouldTrustWrongly)
{
    struct Case
    {
        const char* what;
        std::function<void(SpriteFileData&)> spoil;
    };
    const Case cases[] = {
        {"an animation without frames", [](SpriteFileData& f) { f.animations[0].frames.clear(); }},
        {"a frame of no sprite", [](SpriteFileData& f) { f.frames[0].sprite = 1; }},
        {"a part of no image", [](SpriteFileData& f) { f.parts[0].image = 3; }},
        {"a sprite of no part", [](SpriteFileData& f) { f.sprites[0].parts = {2}; }},
        {"an image of no texture", [](SpriteFileData& f) { f.images[0].texture = 1; }},
        {"a texture named twice", [](SpriteFileData& f) { f.textures.push_back("tex.png"); }},
        {"a negative width", [](SpriteFileData& f) { f.images[0].w = -1; }},
    };
    for (const Case& c : cases)
    {
        SpriteFileData file = OneImage(0, 0, 4, 4);
        c.spoil(file);
        EXPECT_THROW(WriteSpriteFile(file), std::invalid_argument) << c.what;
    }
}

// ---- glyph files --------------------------------------------------------------------------

TEST(GlyphFileWriter, GlyphsLoadIntoTheFontWithTheirOffsetsAndLineHeight)
{
    const std::vector<GlyphBox> glyphs = {{0, 0, 15, 20, -16}, {300, 2, 7, 20, -16}, {4, 30, 9, 18, -12}};
    const Bytes bytes = WriteGlyphFile(glyphs);
    CBitmapFont font;
    ASSERT_EQ(font.LoadGlyphs(bytes.data(), bytes.size()), 0);
    ASSERT_EQ(font.m_nGlyphs, 3);
    EXPECT_EQ(font.GetLineHeight(), 20);
    EXPECT_EQ(font.m_SpaceWidth, 5);  // glyph 0's width / 3
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(font.m_GlyphX[i], glyphs[i].x);
        EXPECT_EQ(font.m_GlyphY[i], glyphs[i].y);
        EXPECT_EQ(font.m_GlyphW[i], glyphs[i].w);
        EXPECT_EQ(font.m_GlyphH[i], glyphs[i].h);
        EXPECT_EQ(font.m_GlyphYOffset[i], glyphs[i].dy);
    }
    font.m_Spacing = -2;
    const WORD text[] = {0, ::GLYPH_SPACE, 1, ::GLYPH_NEWLINE};
    EXPECT_EQ(font.GetTextWidth(text, 4), 15 - 2 + 5 + 7 - 2);
    EXPECT_THROW(WriteGlyphFile({{0, 0, 0, 20, -16}}), std::invalid_argument);
}

// ---- the string table ---------------------------------------------------------------------

TEST(StringTableWriter, TextsLoadBackWithSpacesAndLineBreaks)
{
    const std::u32string alphabet = U"ABC\u2013!";
    const Bytes bytes = WriteStringTable(alphabet, {U"A B", U"C\nA\u2013", U"!"});
    CStringTable table;
    ASSERT_TRUE(table.Load(bytes.data(), bytes.size()));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.GetText(0), L"A B");
    EXPECT_STREQ(table.GetText(1), L"C\nA\u2013");
    ASSERT_EQ(table.GetLength(1), 4);
    EXPECT_EQ(table.GetGlyphs(1)[1], ::GLYPH_NEWLINE);
    EXPECT_EQ(table.GetGlyphs(0)[1], ::GLYPH_SPACE);
    EXPECT_EQ(table.GetGlyphs(1)[3], 3);
    EXPECT_EQ(table.GlyphIndex(L'!'), 4);
}

TEST(StringTableWriter, RefusesATextWithACharacterNoFontHas)
{
    EXPECT_THROW(WriteStringTable(U"AB", {U"ABC"}), std::invalid_argument);
    EXPECT_THROW(WriteStringTable(U"ABA", {U"A"}), std::invalid_argument);
    EXPECT_THROW(WriteStringTable(U"A B", {U"A"}), std::invalid_argument);
}

}  // namespace
