// Loading a font: the glyph file's field widths, version check and robustness, line height and
// space width, the texture from the pack, and the device hooks.

#include <gtest/gtest.h>

#include "FontFixture.h"

using namespace font_test;

namespace {

// Fonts read from memory, with the error log in a folder of the test's own.
class GlyphFileLoad : public ::testing::Test
{
protected:
    void SetUp() override { swprintf(g_szUserFolder, MAX_PATH, L"%ls/", dir.Path().wstring().c_str()); }
    void TearDown() override { g_szUserFolder[0] = 0; }
    std::string Log() const
    {
        const std::string path = dir.File("error.log");
        return std::filesystem::exists(path) ? testing_support::ReadFileBytes(path) : std::string();
    }
    int Load(CBitmapFont& font, const std::string& bytes) { return font.LoadGlyphs(Bytes(bytes), bytes.size()); }

    testing_support::TempDir dir;
};

TEST_F(GlyphFileLoad, FieldsAreAsWideAsTheMasksSay)
{
    // Signed x and offsets, and a width that a signed byte would turn negative.
    const std::vector<GlyphSpec> glyphs = {{-3, 2, 200, 9, -10}, {40, 0, 7, 12, 5}, {1, 100, 3, 4, -128}};
    struct Case
    {
        const char* what;
        GlyphFileShape shape;
    } cases[] = {
        {"two bytes", {0x000A, 0x0007, 0x0000, -1, 77}},
        {"one byte", {0x000A, 0x0000, 0x0007, -1, -77}},
        {"four bytes", {0x000A, 0x0007, 0x0007, -1, 1 << 20}},
        {"images two bytes, parts one", {0x000A, 0x0001, 0x0006, -1, 9}},
        {"parts with extras", {0x001A, 0x0007, 0x0008, -1, 0}},
        {"extras without their flag are not read", {0x000A, 0x0007, 0x0008, -1, 0}},
    };
    for (const Case& c : cases) {
        CBitmapFont font;
        ASSERT_EQ(Load(font, font_test::GlyphFile(glyphs, c.shape)), 0) << c.what;
        ASSERT_EQ(font.m_nGlyphs, 3) << c.what;
        for (int i = 0; i < 3; ++i) {
            const GlyphSpec& g = glyphs[i];
            EXPECT_EQ(font.m_GlyphX[i], g.x) << c.what << " " << i;
            EXPECT_EQ(font.m_GlyphY[i], g.y) << c.what << " " << i;
            EXPECT_EQ(font.m_GlyphW[i], g.w) << c.what << " " << i;
            EXPECT_EQ(font.m_GlyphH[i], g.h) << c.what << " " << i;
            EXPECT_EQ(font.m_GlyphYOffset[i], g.dy) << c.what << " " << i;
            const RECT& r = font.m_GlyphRect[i];
            EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<LONG>{g.x, g.y, g.x + g.w, g.y + g.h}))
                << c.what << " " << i;
        }
        EXPECT_EQ(font.m_LineHeight, 12) << c.what;
        EXPECT_EQ(font.m_SpaceWidth, 66) << c.what;
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(GlyphFileLoad, AGroupInNeitherMaskReadsNothingAndGives666)
{
    // Group 0x0004 (the parts' offsets) in no mask.
    const GlyphFileShape shape = {0x000A, 0x0003, 0x0000, -1, 0};
    CBitmapFont font;
    ASSERT_EQ(Load(font, font_test::GlyphFile({{0, 0, 9, 9, -9}, {9, 0, 9, 9, -9}}, shape)), 0);
    EXPECT_EQ(font.m_GlyphYOffset, (std::vector<int>{666, 666}));
    EXPECT_EQ(font.m_GlyphW, (std::vector<int>{9, 9}));
    // Once for the file, not once per field.
    const std::string log = Log();
    EXPECT_NE(log.find("\tReadVariableFormat -> invalid params\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("ReadVariableFormat", log.find("ReadVariableFormat") + 1), std::string::npos) << log;
}

TEST_F(GlyphFileLoad, LineHeightIsTheTallestAndSpaceWidthComesOnce)
{
    CBitmapFont font;
    EXPECT_EQ(font.m_LineHeight, 15);
    EXPECT_EQ(font.m_SpaceWidth, 0);
    ASSERT_EQ(Load(font, font_test::GlyphFile({{0, 0, 14, 3, 0}, {0, 0, 2, 17, 0}, {0, 0, 30, 5, 0}})), 0);
    EXPECT_EQ(font.m_LineHeight, 17);
    EXPECT_EQ(font.m_SpaceWidth, 4);  // 14 / 3
    // A second load takes the new line height and keeps the space width.
    ASSERT_EQ(Load(font, font_test::GlyphFile({{0, 0, 30, 8, 0}})), 0);
    EXPECT_EQ(font.m_LineHeight, 8);
    EXPECT_EQ(font.m_SpaceWidth, 4);
    // A font without glyphs is a valid file.
    CBitmapFont empty;
    ASSERT_EQ(Load(empty, font_test::GlyphFile({})), 0);
    EXPECT_EQ(empty.m_nGlyphs, 0);
    EXPECT_EQ(empty.m_LineHeight, 0);
    EXPECT_EQ(empty.m_SpaceWidth, 0);
}

TEST_F(GlyphFileLoad, WrongVersionIsLoggedAndLeavesNoGlyphs)
{
    CBitmapFont font;
    ASSERT_EQ(Load(font, font_test::GlyphFile(kGlyphs)), 0);
    std::string file = font_test::GlyphFile(kGlyphs);
    file[0] = '1';
    EXPECT_EQ(Load(font, file), 1);
    EXPECT_EQ(font.m_nGlyphs, 0);
    EXPECT_EQ(font.m_LineHeight, 0);
    const std::vector<WORD> w = Text("W");
    EXPECT_EQ(font.GetTextWidth(w.data(), 1), 0);
    EXPECT_NE(Log().find("\tCBitmapFont::Wrong font .spr file version!\r\n"), std::string::npos);
}

TEST_F(GlyphFileLoad, FilesThatDoNotHoldWhatTheyCountAreRefused)
{
    const std::vector<GlyphSpec> glyphs = {{0, 0, 12, 10, -10}, {12, 0, 5, 8, -8}};
    const std::string good = font_test::GlyphFile(glyphs, {0x001A, 0x0007, 0x0008, -1, 0});
    // Every cut of the file.
    for (size_t length = 0; length < good.size(); ++length) {
        CBitmapFont font;
        ASSERT_EQ(Load(font, good), 0);
        EXPECT_EQ(Load(font, good.substr(0, length)), 1) << length;
        EXPECT_EQ(font.m_nGlyphs, 0) << length;
        EXPECT_TRUE(font.m_GlyphRect.empty()) << length;
    }
    EXPECT_EQ(Log(), "") << "a short file is refused as if it were missing";
    // One part per glyph, no fewer, no more.
    for (int parts : {0, 1, 3}) {
        CBitmapFont font;
        EXPECT_EQ(Load(font, font_test::GlyphFile(glyphs, {0x000A, 0x0007, 0x0000, parts, 0})), 1) << parts;
        EXPECT_EQ(font.m_nGlyphs, 0) << parts;
    }
    // Bytes after the parts are not read.
    CBitmapFont font;
    EXPECT_EQ(Load(font, font_test::GlyphFile(glyphs) + "tail"), 0);
    // Values at the ends of their range load, and measure and draw without overflowing.
    const GlyphFileShape four = {0x000A, 0x0007, 0x0007, -1, 0};
    ASSERT_EQ(Load(font, font_test::GlyphFile({{0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, -1, 0x7FFFFFFF}}, four)), 0);
    const std::vector<WORD> many(5000, 0);
    EXPECT_EQ(font.GetTextWidth(many.data(), 5000), 0x7FFFFFFF);
    EXPECT_EQ(font.Draw(0x7FFFFFFF, 0x7FFFFFFF, many.data(), 5000, 0xFFFFFFFF, FONT_CENTER | FONT_RETURN_END, nullptr),
              0x7FFFFFFF);
    EXPECT_GT(font.GetWrappedHeight(0, 0, 10, 0x7FFFFFFF, many.data(), 5000), 0);
}

// Loading from the media pack on the device; the fixture's font came from entries 2 and 1.
class FontPack : public FontFixture
{
};

TEST_F(FontPack, GlyphsAndTextureComeFromTheirEntries)
{
    EXPECT_EQ(font.m_nGlyphs, 5);
    EXPECT_EQ(font.m_LineHeight, 14);
    EXPECT_EQ(font.m_SpaceWidth, 4);
    const std::vector<WORD> glyphs = Text("Wa");
    Picture([&] { font.Draw(10, 100, glyphs.data(), 2, 0xFFFFFFFF, 0, nullptr); });
    ExpectPicture({{0, 10, 104}, {1, 22, 106}}, "loaded from the pack");
}

TEST_F(FontPack, MissingEntriesAndPicturesThatAreNone)
{
    CBitmapFont other;
    other.OnCreateDevice(device);
    EXPECT_EQ(other.Load(7, 1, nullptr), 1) << "no such glyph entry";
    EXPECT_EQ(other.m_nGlyphs, 0);
    // A texture entry that is no picture leaves the font without a texture, but with its glyphs.
    EXPECT_EQ(other.Load(2, 0, nullptr), 0);
    EXPECT_EQ(other.m_pTexture, nullptr);
    EXPECT_EQ(other.m_nGlyphs, 5);
    const std::vector<WORD> glyphs = Text("Wa");
    Picture([&] { EXPECT_EQ(other.Draw(10, 100, glyphs.data(), 2, 0xFFFFFFFF, FONT_RETURN_END, nullptr), 17); });
    EXPECT_EQ(CountDrawn(), 0);
    other.OnDestroyDevice();
    // No pack at all.
    std::filesystem::remove(dir.File("Resources/media.wdx"));
    EXPECT_EQ(other.Load(2, 1, nullptr), 1);
    EXPECT_EQ(other.m_nGlyphs, 0);
}

TEST_F(FontPack, AGivenTextureIsTakenOverAndReleasedWithTheDevice)
{
    auto* texture = new IDirect3DTexture9(kTextureWidth, kTextureHeight, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    std::fill_n(texture->Texels(), kTextureWidth * kTextureHeight, 0xFF123456u);
    texture->AddRef();  // the test's own reference
    CBitmapFont other;
    other.OnCreateDevice(device);
    ASSERT_EQ(other.Load(2, 1, texture), 0);
    EXPECT_EQ(other.m_pTexture, texture);
    const std::vector<WORD> glyphs = Text("a");
    Picture([&] { other.Draw(10, 100, glyphs.data(), 1, 0xFFFFFFFF, 0, nullptr); });
    EXPECT_EQ(Pixel(12, 108), 0xFF123456u);
    other.OnDestroyDevice();
    EXPECT_EQ(texture->AddRef(), 2u) << "the font let go of its reference";
    texture->Release();
    // A font made from a given texture has nothing to load again on a new device.
    other.OnCreateDevice(device);
    EXPECT_EQ(other.m_pTexture, nullptr);
    EXPECT_TRUE(other.m_GlyphRect.empty());
    texture->Release();
}

TEST_F(FontPack, DeviceHooks)
{
    IDirect3DTexture9* texture = font.m_pTexture;
    const std::vector<WORD> glyphs = Text("Wa");
    // A reset: lost, then created again; the managed texture and the tables stay.
    EXPECT_EQ(font.OnLostDevice(), 0);
    EXPECT_EQ(font.OnCreateDevice(device), 0);
    EXPECT_EQ(font.m_pTexture, texture);
    EXPECT_EQ(font.m_pDevice, device);

    // A destruction frees the texture and the tables; the glyph count stays, and nothing draws
    // or measures.
    EXPECT_EQ(font.OnDestroyDevice(), 0);
    EXPECT_EQ(font.m_pTexture, nullptr);
    EXPECT_EQ(font.m_pDevice, nullptr);
    EXPECT_EQ(font.m_nGlyphs, 5);
    EXPECT_TRUE(font.m_GlyphW.empty());
    EXPECT_TRUE(font.m_GlyphRect.empty());
    EXPECT_EQ(font.GetTextWidth(glyphs.data(), 2), 0);
    Picture([&] { EXPECT_EQ(font.Draw(10, 100, glyphs.data(), 2, 0xFFFFFFFF, FONT_CENTER, nullptr), 0); });
    EXPECT_EQ(CountDrawn(), 0);
    EXPECT_EQ(font.GetWrappedHeight(0, 0, 5, 10, glyphs.data(), 2), 10);

    // A new device: the font loads itself again from the same entries.
    EXPECT_EQ(font.OnCreateDevice(device), 0);
    ASSERT_NE(font.m_pTexture, nullptr);
    EXPECT_EQ(font.m_nGlyphs, 5);
    Picture([&] { font.Draw(10, 100, glyphs.data(), 2, 0xFFFFFFFF, 0, nullptr); });
    ExpectPicture({{0, 10, 104}, {1, 22, 106}}, "loaded again");
}

TEST_F(FontPack, DrawingWithoutABatcherDrawsNothingButMeasures)
{
    g_pSprite->Release();
    g_pSprite = nullptr;
    const std::vector<WORD> bar = Text("L");
    EXPECT_EQ(font.Draw(400, 100, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER | FONT_RETURN_END, nullptr), 51);
    EXPECT_EQ(font.DrawScaled(400, 100, bar.data(), 1, 0xFFFFFFFF, FONT_CENTER, 0.5f, nullptr), 101);
    EXPECT_EQ(font.DrawWrapped(0, 0, 10, 20, bar.data(), 1, 0xFFFFFFFF, nullptr, 0), 20);
}

}  // namespace
