#pragma once
// A font loaded from a media pack of the test's own through the real device of the headless
// backend, and the pictures it draws.
//
// Every texel of glyph g is 0xFF000000 | (g + 1) << 16 | row << 8 | column, row and column
// within the glyph, and the texels between glyphs are transparent, so that a pixel of the back
// buffer tells which glyph, and which texel of it, landed there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontTestData.h"
#include "ScreenDevice.h"
#include "TestSupport.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"

namespace font_test {

// The test font: glyph 0 is a wide letter (space 12 / 3 = 4), 2 the tallest (line height 14),
// 3 a bar 101 pixels wide, 4 hangs far below the line.
const std::vector<GlyphSpec> kGlyphs = {
    {0, 0, 12, 10, -10}, {12, 0, 5, 8, -8}, {17, 0, 7, 14, -10}, {24, 0, 101, 6, -6}, {125, 0, 6, 6, 20},
};
constexpr int kTextureWidth = 256;
constexpr int kTextureHeight = 16;
constexpr uint32_t kBackground = 0xFF000000;

inline uint32_t Texel(int glyph, int row, int column)
{
    return 0xFF000000u | static_cast<uint32_t>(glyph + 1) << 16 | static_cast<uint32_t>(row) << 8 |
           static_cast<uint32_t>(column);
}

inline std::string GlyphTexturePng(const std::vector<GlyphSpec>& glyphs)
{
    std::vector<uint32_t> texels(kTextureWidth * kTextureHeight, 0);
    for (size_t g = 0; g < glyphs.size(); ++g)
        for (int r = 0; r < glyphs[g].h; ++r)
            for (int c = 0; c < glyphs[g].w; ++c)
                texels[(glyphs[g].y + r) * kTextureWidth + glyphs[g].x + c] = Texel(static_cast<int>(g), r, c);
    std::vector<uint8_t> png;
    EXPECT_TRUE(plat::image::EncodePng(texels.data(), kTextureWidth, kTextureHeight, true, png));
    return std::string(png.begin(), png.end());
}

// Letters of the test texts: W a b L d are glyphs 0 to 4, '?' a glyph the font does not hold.
inline std::vector<WORD> Text(const std::string& text)
{
    std::vector<WORD> glyphs;
    for (char c : text) {
        switch (c) {
        case 'W': glyphs.push_back(0); break;
        case 'a': glyphs.push_back(1); break;
        case 'b': glyphs.push_back(2); break;
        case 'L': glyphs.push_back(3); break;
        case 'd': glyphs.push_back(4); break;
        case ' ': glyphs.push_back(GLYPH_SPACE); break;
        case '\n': glyphs.push_back(GLYPH_NEWLINE); break;
        default: glyphs.push_back(200); break;
        }
    }
    return glyphs;
}

// A glyph expected at (left, top) on screen, showing rows firstRow .. firstRow + rows - 1 of its
// picture (rows -1: to its bottom).
struct Placed
{
    int glyph;
    int left;
    int top;
    int firstRow = 0;
    int rows = -1;
};

class FontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", dir.Path().wstring().c_str());
        swprintf(g_szUserFolder, MAX_PATH, L"%ls/", dir.Path().wstring().c_str());
        std::filesystem::create_directory(dir.Path() / "Resources");

        // The game's projection and sampler states.
        ASSERT_TRUE(screen.Create());
        device = screen.device;

        // Entry 0 is a decoy, 1 the texture, 2 the glyph file.
        WritePack({"decoy", GlyphTexturePng(kGlyphs), GlyphFile(kGlyphs)});
        font.OnCreateDevice(device);
        ASSERT_EQ(font.Load(2, 1, nullptr), 0);
        ASSERT_NE(font.m_pTexture, nullptr);
    }
    void TearDown() override
    {
        font.OnDestroyDevice();
        screen.Release();
        device = nullptr;
        delete g_pStringTable;
        g_pStringTable = nullptr;
        g_szProgramFolder[0] = 0;
        g_szUserFolder[0] = 0;
    }

    void WritePack(const std::vector<std::string>& entries)
    {
        testing_support::WriteFileBytes(dir.File("Resources/media.wdx"), PackFile(entries));
    }
    std::string Log() const
    {
        const std::string path = dir.File("error.log");
        return std::filesystem::exists(path) ? testing_support::ReadFileBytes(path) : std::string();
    }

    // Runs draw inside a sprite batch on a cleared back buffer.
    template <typename DrawFn>
    void Picture(DrawFn&& draw)
    {
        std::fill_n(device->BackBuffer(), 800 * 600, kBackground);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        draw();
        g_pSprite->End();
    }
    uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * 800 + x]; }
    int CountDrawn() const
    {
        int count = 0;
        for (int i = 0; i < 800 * 600; ++i)
            count += device->BackBuffer()[i] != kBackground;
        return count;
    }

    // Every texel of every expected glyph where it belongs, and nothing else on screen.
    void ExpectPicture(const std::vector<Placed>& expected, const std::string& what) const
    {
        int area = 0;
        for (const Placed& p : expected) {
            const GlyphSpec& g = kGlyphs[p.glyph];
            const int rows = p.rows < 0 ? g.h - p.firstRow : p.rows;
            int wrong = 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < g.w; ++c) {
                    const int x = p.left + c, y = p.top + r;
                    if (x < 0 || x >= 800 || y < 0 || y >= 600)
                        continue;
                    ++area;
                    wrong += Pixel(x, y) != Texel(p.glyph, p.firstRow + r, c);
                }
            EXPECT_EQ(wrong, 0) << what << ": glyph " << p.glyph << " at " << p.left << "," << p.top;
        }
        EXPECT_EQ(CountDrawn(), area) << what << ": pixels drawn besides the expected glyphs";
    }

    testing_support::TempDir dir;
    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
    CBitmapFont font;
};

}  // namespace font_test
