// The files the content builder wrote into the game folder, read back through the game's own
// readers: every numbered media entry, every sprite file with every animation and frame the
// game draws, the fonts, the texts, the publisher list, the logo, "play.url" and the stand-in
// sound and puzzle packs.

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "ContentFixture.h"
#include "content/Fonts.h"
#include "content/Texts.h"
#include "content/Writers.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"

using namespace content_test;

namespace {

// ---- the packs ----------------------------------------------------------------------------

struct PackTable
{
    int version = -1;
    std::vector<std::pair<std::string, uint32_t>> entries;
};

PackTable ReadTable(const std::filesystem::path& path)
{
    const std::string d = ReadAll(path);
    PackTable t;
    if (d.size() < 5)
        return t;
    t.version = static_cast<uint8_t>(d[0]);
    uint32_t n = 0;
    std::memcpy(&n, d.data() + 1, 4);
    size_t pos = 5;
    for (uint32_t i = 0; i < n && pos < d.size(); ++i)
    {
        const size_t len = static_cast<uint8_t>(d[pos]);
        std::string name = d.substr(pos + 1, len);
        uint32_t size = 0;
        std::memcpy(&size, d.data() + pos + 1 + len, 4);
        t.entries.emplace_back(name, size);
        pos += 1 + len + 4;
    }
    return t;
}

TEST(ContentPacks, EveryPackHasItsEntriesUnderNamesThatFindOnlyThemselves)
{
    UseProgramFolder(GameDir());
    struct Case
    {
        const char* file;
        size_t minEntries, exactEntries;
    };
    const Case cases[] = {{"media.wdx", 49, 0}, {"sounds.wdx", 25, 25}, {"puzzle.wdx", 50, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const PackTable t = ReadTable(GameDir() / "Resources" / c.file);
        EXPECT_EQ(t.version, 1);
        ASSERT_GE(t.entries.size(), c.minEntries);
        if (c.exactEntries)
        {
            EXPECT_EQ(t.entries.size(), c.exactEntries);
        }
        const std::wstring pack = plat::WideFromUtf8(c.file);
        for (size_t i = 0; i < t.entries.size(); ++i)
        {
            const std::string& name = t.entries[i].first;
            ASSERT_FALSE(name.empty()) << "entry " << i;
            EXPECT_GT(t.entries[i].second, 0u) << name;
            EXPECT_EQ(g_PackFile.FindEntry(pack.c_str(), name.c_str()), static_cast<int>(i)) << name;
        }
    }
}

TEST(ContentPacks, EverySoundDecodesAsTheSoundManagerDecodesIt)
{
    UseProgramFolder(GameDir());
    for (int i = 0; i < 25; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(g_PackFile.ExtractEntry(L"sounds.wdx", i), S_OK);
        const std::string path = plat::Utf8FromWide(g_szTempFile);
        OggVorbis_File vf;
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ov_open(f, &vf, nullptr, 0), 0);
        EXPECT_NE(ov_seekable(&vf), 0);
        EXPECT_EQ(ov_streams(&vf), 1);
        const vorbis_info* info = ov_info(&vf, -1);
        EXPECT_EQ(info->rate, 44100);
        EXPECT_GT(ov_pcm_total(&vf, -1), 0);
        ov_clear(&vf);
    }
}

TEST(ContentPacks, EveryPuzzleIsALayoutWithTilesToClear)
{
    UseProgramFolder(GameDir());
    for (int i = 0; i < 50; ++i)
    {
        DWORD size = 0;
        BYTE* layout = g_PackFile.ReadEntry(L"puzzle.wdx", i, &size);
        ASSERT_NE(layout, nullptr);
        ASSERT_GE(size, 170u);
        int tiles = 0;
        for (int cell = 0; cell < 168; ++cell)
        {
            const int kind = layout[2 + cell] & 0x3F;
            EXPECT_LE(kind, 6);
            tiles += kind != 0;
        }
        EXPECT_GE(tiles, 3) << "layout " << i;
        delete[] layout;
    }
}

// ---- pictures loaded by number ------------------------------------------------------------

TEST(ContentPictures, NumberedPicturesHaveTheSizesTheScreensDrawThem)
{
    UseProgramFolder(GameDir());
    struct Case
    {
        int entry, width, height;
        bool alpha;
    };
    std::vector<Case> cases = {{0, 512, 512, true},   {5, 800, 600, false},  {8, 800, 600, false},
                               {36, 800, 600, false}, {39, 512, 512, false}, {41, 800, 600, true},
                               {43, 800, 600, false}, {46, 800, 600, false}};
    for (int e = 21; e <= 35; ++e)
        cases.push_back({e, 512, 384, false});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        plat::image::Picture picture;
        ASSERT_TRUE(DecodePicture(MediaEntry(c.entry), picture));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        if (!c.alpha)
        {
            EXPECT_EQ(picture.pixels[0] >> 24, 0xFFu);
        }
    }
}

TEST(ContentPictures, TheLoadingPicturesCoverCornerIsOpaqueAndItsBarIsLit)
{
    UseProgramFolder(GameDir());
    plat::image::Picture p;
    ASSERT_TRUE(DecodePicture(MediaEntry(8), p));
    // The cover is the picture's region (0, 0)-(219, 21) drawn in black: it must be opaque.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 219; ++x)
        {
            ASSERT_EQ(p.pixels[y * 800 + x] >> 24, 0xFFu);
        }
    // The full bar x 290-510, y 564-585 is bright.
    for (int x = 292; x < 508; x += 8)
    {
        const uint32_t px = p.pixels[574 * 800 + x];
        EXPECT_GT((px >> 16) & 0xFF, 0xB0u) << x;
    }
}

TEST(ContentPictures, TheBack4FrameIsOpaqueOutsideItsWindowsAndClearInThem)
{
    UseProgramFolder(GameDir());
    plat::image::Picture p;
    ASSERT_TRUE(DecodePicture(MediaEntry(41), p));
    int clear = 0;
    for (uint32_t px : p.pixels)
        clear += (px >> 24) == 0;
    EXPECT_GT(clear, 20000) << "a window shows the swaying scene";
    // Every hidden item of the tower lies on the opaque room, not in a window.
    const int items[15][2] = {{32, 57},   {12, 388},  {24, 502},  {63, 576},  {86, 253},
                              {178, 114}, {304, 46},  {322, 269}, {377, 467}, {445, 369},
                              {514, 215}, {570, 584}, {731, 323}, {639, 197}, {777, 85}};
    for (const auto& item : items)
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
            {
                const int x = std::clamp(item[0] + dx, 0, 799), y = std::clamp(item[1] + dy, 0, 599);
                EXPECT_EQ(p.pixels[y * 800 + x] >> 24, 0xFFu) << item[0] << "," << item[1];
            }
}

// ---- sprite files -------------------------------------------------------------------------

// Frame counts of every animation the game draws (0: any number, at least one), and whether it
// plays once instead of looping.
struct AnimWanted
{
    int animation;
    int frames;
    bool once = false;
};

struct SheetWanted
{
    int entry;
    const char* name;
    int animations;  // every index below this exists
    std::vector<AnimWanted> anims;
};

const std::vector<SheetWanted>& Sheets()
{
    static const std::vector<SheetWanted> sheets = {
        {4, "interface", 23, {{0, 9},  {1, 10}, {2, 10}, {3, 2},  {4, 9},  {5, 3},  {6, 0},  {7, 0},
                              {8, 10}, {9, 0},  {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0},
                              {16, 0}, {17, 2}, {18, 0}, {19, 7}, {20, 4}, {21, 9}, {22, 4}}},
        {7, "particles", 27, {{1, 0},  {2, 0},  {4, 0},  {5, 6},  {6, 6},  {7, 6},  {8, 6},  {9, 6},
                              {10, 6}, {12, 0}, {13, 2}, {14, 0}, {15, 4}, {16, 0}, {17, 0}, {18, 0},
                              {19, 0}, {20, 0}, {21, 0}, {22, 3}, {24, 2}, {25, 0}, {26, 2}}},
        {18, "board", 28, {{0, 0},  {1, 3},  {2, 0},  {3, 3},  {4, 4},  {5, 0},  {6, 8},  {7, 3},
                           {8, 8},  {9, 8},  {10, 8}, {11, 8}, {12, 8}, {13, 8}, {14, 12}, {15, 0},
                           {16, 0}, {17, 2}, {18, 6}, {19, 5}, {20, 4}, {21, 2}, {22, 0}, {23, 0},
                           {24, 0}, {25, 0, true}, {26, 0}, {27, 3}}},
        {20, "map", 7, {{0, 0}, {1, 0}, {2, 10}, {3, 3}, {5, 0}, {6, 0}}},
        {48, "BACK1", 5, {{0, 0}, {1, 4}, {2, 0}, {3, 0}, {4, 0}}},
        {37, "BACK2", 4, {{0, 2}, {1, 0}, {2, 7}, {3, 0}}},
        {45, "BACK3", 3, {{0, 2}, {1, 0}, {2, 2}}},
        {42, "BACK4", 4, {{0, 0}, {1, 0}, {2, 0}, {3, 2}}},
    };
    return sheets;
}

using SpriteFiles = DeviceFixture;

TEST_F(SpriteFiles, EveryAnimationAndFrameExistsWithARectangleEqualToItsBounds)
{
    for (const SheetWanted& sheet : Sheets())
    {
        SCOPED_TRACE(sheet.name);
        CSpriteFile file;
        ASSERT_TRUE(LoadSprites(file, sheet.entry));
        ASSERT_GE(file.m_nAnims, sheet.animations);
        // Every texture it names is in the pack and became a texture.
        ASSERT_EQ(static_cast<int>(file.m_TextureList.m_Entries.size()), file.m_nTextures);
        for (int t = 0; t < file.m_nTextures; ++t)
        {
            EXPECT_NE(file.m_TextureList.GetTexture(t), nullptr) << file.m_TextureNames[t];
        }
        for (int a = 0; a < file.m_nAnims; ++a)
        {
            SCOPED_TRACE("animation " + std::to_string(a));
            const int frames = FrameCount(file, a);
            ASSERT_GE(frames, 1);
            for (int f = 0; f < frames; ++f)
            {
                const FrameBox box = BoxOf(file, a, f);
                EXPECT_GT(box.rect.w, 0) << "frame " << f;
                EXPECT_GT(box.rect.h, 0) << "frame " << f;
                EXPECT_EQ(box.rect.x, box.bounds.left) << "frame " << f;
                EXPECT_EQ(box.rect.y, box.bounds.top) << "frame " << f;
                EXPECT_EQ(box.rect.w, box.bounds.right - box.bounds.left) << "frame " << f;
                EXPECT_EQ(box.rect.h, box.bounds.bottom - box.bounds.top) << "frame " << f;
            }
        }
        for (const AnimWanted& want : sheet.anims)
        {
            SCOPED_TRACE("animation " + std::to_string(want.animation));
            if (want.frames > 0)
            {
                EXPECT_EQ(FrameCount(file, want.animation), want.frames);
            }
            EXPECT_EQ((file.Anim(want.animation)->m_Flags & SPRITE_ANIM_LOOP) == 0, want.once);
        }
    }
}

// Rectangles that the game's drawing depends on: {entry, animation, frame, x, y, w, h}, with
// INT_MIN for "any".
constexpr int ANY = INT32_MIN;
struct RectCase
{
    int entry, animation, frame;
    int x, y, w, h;
};

TEST_F(SpriteFiles, PiecesSitWhereTheDrawingCodePutsThem)
{
    const RectCase cases[] = {
        // Board tiles and cells: exactly one cell, drawn at the cell's corner.
        {18, 8, 0, 0, 0, 32, 32},   {18, 13, 7, 0, 0, 32, 32},  {18, 7, 0, 0, 0, 32, 32},
        {18, 7, 2, 0, 0, 32, 32},   {18, 14, 11, 0, 0, 32, 32}, {18, 16, 0, 0, 0, 32, 32},
        {18, 23, 0, 0, 0, 32, 32},
        // The board frame, outside the grid, 15 thick: up to the preview strip 15 away.
        {18, 6, 0, -15, 0, 15, 32}, {18, 6, 1, 0, 0, 15, 32},   {18, 6, 2, 0, -15, 32, 15},
        {18, 6, 3, 0, 0, 32, 15},   {18, 6, 4, -15, -15, 15, 15}, {18, 6, 5, 0, -15, 15, 15},
        {18, 6, 6, -15, 0, 15, 15}, {18, 6, 7, 0, 0, 15, 15},
        // The preview strip: a left end left of its point, columns, a right end.
        {18, 27, 0, -12, 0, 12, 32}, {18, 27, 1, 0, 0, 32, 32}, {18, 27, 2, 0, 0, 12, 32},
        // HUD panels: the left one from (0, 0), the right one ending at its point (800, 0).
        {18, 0, 0, 0, 0, ANY, 600}, {18, 5, 0, -216, 0, 216, 600},
        // The combo gauge's fill, cropped from the top.
        {18, 4, 0, 0, 0, 45, 190},
        // The goal lantern, drawn at its top-left over the goal lights.
        {18, 2, 0, 0, 0, ANY, ANY},
        // Interface: the button's three pieces of one height; the check box; the name box.
        {4, 0, 0, 0, 0, 16, 34},     {4, 0, 1, 0, 0, 8, 34},     {4, 0, 2, 0, 0, 16, 34},
        {4, 0, 4, 0, 0, 8, 34},      {4, 0, 7, 0, 0, 8, 34},     {4, 3, 0, 0, 0, 22, 22},
        {4, 5, 1, 0, 0, 8, 32},
        // The scroll bar's and the slider's parts.
        {4, 1, 0, 0, 0, 18, 18},     {4, 1, 3, 0, 0, 18, 8},     {4, 1, 7, 0, 0, 18, 28},
        {4, 2, 0, 0, 0, 20, 20},     {4, 2, 3, 0, 0, 8, 20},     {4, 2, 7, 0, 0, 14, 20},
        // The plain frame: corners and edges outside the rectangle.
        {4, 4, 0, -8, -8, 8, 8},     {4, 4, 1, 0, -8, 16, 8},    {4, 4, 2, 0, -8, 8, 8},
        {4, 4, 3, -8, 0, 8, 16},     {4, 4, 4, 0, 0, 32, 32},    {4, 4, 5, 0, 0, 8, 16},
        {4, 4, 6, -8, 0, 8, 8},      {4, 4, 7, 0, 0, 16, 8},     {4, 4, 8, 0, 0, 8, 8},
        // The panel: edges inside it, corners taller than the edges.
        {4, 8, 0, 0, 0, 32, 14},     {4, 8, 1, 0, -14, 32, 14},  {4, 8, 2, 0, 0, 14, 32},
        {4, 8, 3, -14, 0, 14, 32},   {4, 8, 4, 0, 0, 40, 40},    {4, 8, 5, -40, 0, 40, 40},
        {4, 8, 6, 0, -40, 40, 40},   {4, 8, 7, -40, -40, 40, 40},
        // The arrow points right with its tip at its point.
        {4, 6, 0, -44, -15, 46, 30},
        // The upgrade button's bar and the level dot.
        {4, 19, 1, 0, 0, 130, 34},   {4, 19, 0, 0, 0, 130, 34},
        // Background shafts start at their point and run along +x.
        {48, 3, 0, 0, -24, 256, 48}, {37, 3, 0, 0, -24, 256, 48}, {45, 1, 0, 0, -24, 256, 48},
        {42, 2, 0, 0, -24, 256, 48},
    };
    std::map<int, CSpriteFile> files;
    for (const RectCase& c : cases)
    {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + " animation " + std::to_string(c.animation) +
                     " frame " + std::to_string(c.frame));
        CSpriteFile& file = files[c.entry];
        if (!file.m_bLoaded)
        {
            ASSERT_TRUE(LoadSprites(file, c.entry));
        }
        const CRect4 r = BoxOf(file, c.animation, c.frame).rect;
        if (c.x != ANY)
        {
            EXPECT_EQ(r.x, c.x);
        }
        if (c.y != ANY)
        {
            EXPECT_EQ(r.y, c.y);
        }
        if (c.w != ANY)
        {
            EXPECT_EQ(r.w, c.w);
        }
        if (c.h != ANY)
        {
            EXPECT_EQ(r.h, c.h);
        }
    }
}

TEST_F(SpriteFiles, ArtDrawnAtAPointUnderAScaleOrATurnIsCentredOnIt)
{
    // {entry, animation} of pieces drawn centred: particles, wheel parts, power icons, locks,
    // medallions, ring buttons, level points, glows, items.
    const std::pair<int, int> centred[] = {
        {7, 1},   {7, 2},   {7, 4},   {7, 12},  {7, 13},  {7, 14},  {7, 15},  {7, 16},  {7, 17},
        {7, 18},  {7, 19},  {7, 20},  {7, 21},  {7, 22},  {7, 24},  {7, 25},  {7, 26},  {18, 18},
        {18, 19}, {18, 20}, {18, 21}, {18, 22}, {18, 26}, {4, 17},  {4, 18},  {4, 20},  {4, 22},
        {20, 0},  {20, 2},  {20, 5},  {20, 6},  {37, 0},  {45, 0},  {45, 2},  {42, 3},  {48, 2},
    };
    std::map<int, CSpriteFile> files;
    for (const auto& [entry, animation] : centred)
    {
        CSpriteFile& file = files[entry];
        if (!file.m_bLoaded)
        {
            ASSERT_TRUE(LoadSprites(file, entry));
        }
        for (int f = 0; f < FrameCount(file, animation); ++f)
        {
            const CRect4 r = BoxOf(file, animation, f).rect;
            EXPECT_LE(std::abs(2 * r.x + r.w), 1) << entry << "/" << animation << "/" << f;
            EXPECT_LE(std::abs(2 * r.y + r.h), 1) << entry << "/" << animation << "/" << f;
        }
    }
}

TEST_F(SpriteFiles, TheBoardDrawsTilesFromOneTextureAndTheHighlightFromAWholeSpot)
{
    CSpriteFile board;
    ASSERT_TRUE(LoadSprites(board, 18));
    auto textureOf = [&](int animation, int frame) {
        const CSpriteFrame* f = board.Frame(board.Anim(animation)->m_FrameIndexes[frame]);
        const CSprite* s = board.Sprite(f->m_nSprite);
        return board.Image(board.Part(s->m_PartIndexes[0])->m_nImage)->m_Texture;
    };
    const int tileTexture = textureOf(8, 1);
    for (int kind = 8; kind <= 13; ++kind)
        for (int f = 0; f < 8; ++f)
        {
            EXPECT_EQ(textureOf(kind, f), tileTexture) << kind << "/" << f;
        }
    // Textures the board reads by size are powers of two; the light spot is its own texture,
    // covered whole by its image.
    auto powerOfTwo = [](UINT v) { return v >= 1 && (v & (v - 1)) == 0; };
    IDirect3DTexture9* tiles = board.m_TextureList.GetTexture(tileTexture);
    ASSERT_NE(tiles, nullptr);
    EXPECT_TRUE(powerOfTwo(tiles->Width()) && powerOfTwo(tiles->Height()));
    const int spotTexture = textureOf(15, 0);
    EXPECT_NE(spotTexture, tileTexture);
    IDirect3DTexture9* spot = board.m_TextureList.GetTexture(spotTexture);
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(powerOfTwo(spot->Width()) && powerOfTwo(spot->Height()));
    const CRect4 r = BoxOf(board, 15, 0).rect;
    EXPECT_EQ(static_cast<UINT>(r.w), spot->Width());
    EXPECT_EQ(static_cast<UINT>(r.h), spot->Height());
    const uint32_t centre = spot->Texels()[(spot->Height() / 2) * spot->Width() + spot->Width() / 2];
    EXPECT_GT(centre >> 24, 0xF0u) << "bright in the middle";
    EXPECT_LT(spot->Texels()[0] >> 24, 0x10u) << "faded out at the corner";
    // Texture 2 is the clock pie: white and opaque where the pie samples it.
    IDirect3DTexture9* pie = board.m_TextureList.GetTexture(2);
    ASSERT_NE(pie, nullptr);
    const UINT w = pie->Width(), h = pie->Height();
    for (float u : {0.5f, 0.75f, 0.99f})
    {
        const UINT x = std::min<UINT>(w - 1, static_cast<UINT>(u * w)), y = std::min<UINT>(h - 1, h / 2);
        EXPECT_EQ(pie->Texels()[y * w + x], 0xFFFFFFFFu);
    }
}

TEST_F(SpriteFiles, TheGridsOfTheBackgroundsSwayWholePowerOfTwoPictures)
{
    // BACK1's grid takes animation 0, BACK2's animation 1, frame 0, part 0.
    const std::pair<int, int> grids[] = {{48, 0}, {37, 1}};
    for (const auto& [entry, animation] : grids)
    {
        CSpriteFile file;
        ASSERT_TRUE(LoadSprites(file, entry));
        const CSpriteFrame* f = file.Frame(file.Anim(animation)->m_FrameIndexes[0]);
        const CSpriteImage* image = file.Image(file.Part(file.Sprite(f->m_nSprite)->m_PartIndexes[0])->m_nImage);
        IDirect3DTexture9* t = file.m_TextureList.GetTexture(image->m_Texture);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(image->m_x, 0);
        EXPECT_EQ(image->m_y, 0);
        EXPECT_EQ(static_cast<UINT>(image->m_w), t->Width());
        EXPECT_EQ(static_cast<UINT>(image->m_h), t->Height());
        EXPECT_EQ(t->Width() & (t->Width() - 1), 0u);
        EXPECT_EQ(t->Height() & (t->Height() - 1), 0u);
    }
}

TEST_F(SpriteFiles, TheInterfaceButtonFitsItsRowAndThePanelCornersReachPastTheEdges)
{
    CSpriteFile ui;
    ASSERT_TRUE(LoadSprites(ui, 4));
    // Buttons stand 50 pixels apart.
    for (int f = 0; f < 9; ++f)
    {
        EXPECT_LE(BoxOf(ui, 0, f).rect.h, 40);
    }
    // DrawPanel: corners taller than the top and bottom edges.
    EXPECT_GT(BoxOf(ui, 8, 4).rect.h, BoxOf(ui, 8, 0).rect.h);
    EXPECT_GT(BoxOf(ui, 8, 4).rect.h, BoxOf(ui, 8, 1).rect.h);
    // The list's selection bar is about a line of font 1 high.
    const int bar = BoxOf(ui, 9, 0).rect.h;
    EXPECT_GE(bar, 20);
    EXPECT_LE(bar, 28);
    // Ring buttons and upgrade icons: about 50 to 60 pixels.
    for (int f = 0; f < 4; ++f)
    {
        EXPECT_GE(BoxOf(ui, 20, f).rect.w, 44);
        EXPECT_LE(BoxOf(ui, 20, f).rect.w, 64);
    }
}

TEST_F(SpriteFiles, TheScrollBarsArrowsAndThumbAreAsWideAsTheBar)
{
    // The bar is as wide as its thumb and draws its arrows and thumb from its left edge.
    CSpriteFile ui;
    ASSERT_TRUE(LoadSprites(ui, 4));
    const int width = BoxOf(ui, 1, 7).rect.w;
    for (int f : {0, 1, 2, 4, 5, 6, 7, 8, 9})
    {
        EXPECT_EQ(BoxOf(ui, 1, f).rect.w, width) << "frame " << f;
        EXPECT_EQ(BoxOf(ui, 1, f).rect.x, 0) << "frame " << f;
    }
}

// ---- fonts and texts ----------------------------------------------------------------------

using Fonts = DeviceFixture;

TEST_F(Fonts, EachFontHasAGlyphForEveryCharacterOfTheAlphabetAndItsLineHeight)
{
    const size_t alphabet = content::Alphabet().size() + 1;  // the final 0 has a glyph too
    struct Case
    {
        int font, glyphEntry, textureEntry, minLine, maxLine;
    };
    const Case cases[] = {{0, 10, 9, 36, 40}, {1, 11, 12, 18, 21}, {2, 13, 14, 13, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.font);
        CBitmapFont font;
        font.OnCreateDevice(device);
        ASSERT_EQ(font.Load(c.glyphEntry, c.textureEntry, nullptr), 0);
        EXPECT_NE(font.m_pTexture, nullptr);
        EXPECT_GE(static_cast<size_t>(font.m_nGlyphs), alphabet - 1);
        EXPECT_GE(font.GetLineHeight(), c.minLine);
        EXPECT_LE(font.GetLineHeight(), c.maxLine);
        for (int g = 0; g < font.m_nGlyphs; ++g)
        {
            EXPECT_GT(font.m_GlyphW[g], 0) << g;
            // Cells share the line height and hang from the baseline the same way.
            EXPECT_EQ(font.m_GlyphH[g], font.GetLineHeight()) << g;
            EXPECT_EQ(font.m_GlyphYOffset[g], font.m_GlyphYOffset[0]) << g;
            EXPECT_LT(font.m_GlyphYOffset[g], 0) << g;
        }
        // A space is a third of glyph 0, a wide capital.
        EXPECT_GE(font.m_SpaceWidth, 3);
        font.OnDestroyDevice();
    }
}

TEST(Texts, TheStringTableHoldsEveryTextOfTheGameInItsAlphabet)
{
    UseProgramFolder(GameDir());
    const std::string bytes = ReadAll(GameDir() / "Resources" / "strings.ykt");
    CStringTable table;
    ASSERT_TRUE(table.Load(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
    ASSERT_EQ(table.GetCount(), content::STRING_COUNT);
    const std::vector<std::string>& texts = content::GameTexts();
    for (int id = 0; id < content::STRING_COUNT; ++id)
    {
        EXPECT_EQ(plat::Utf8FromWide(table.GetText(id)), texts[id]) << id;
        EXPECT_GT(table.GetLength(id), 0) << id;
    }
    // Every letter and digit a player may type has a glyph; the cursor glyph is the underscore.
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"))
    {
        EXPECT_NE(table.GlyphIndex(static_cast<WCHAR>(c)), GLYPH_SPACE) << c;
    }
    EXPECT_EQ(table.GlyphIndex(L'_'), content::CURSOR_GLYPH);
    // The signs of the texts the game composes.
    for (WCHAR c : std::wstring(L"!/*+:.x"))
    {
        EXPECT_NE(table.GlyphIndex(c), GLYPH_SPACE) << static_cast<char>(c);
    }
    // Texts read as format prefixes hold no format signs.
    for (int id : {43, 67, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 179, 180, 193, 194})
    {
        EXPECT_EQ(texts[id].find('%'), std::string::npos) << id;
    }
    // High-score names are cut to 10 characters: they must fit.
    for (int id = 162; id <= 171; ++id)
    {
        EXPECT_LE(texts[id].size(), 10u) << id;
    }
}

// ---- outside the packs --------------------------------------------------------------------

TEST(ContentFolder, PublishersLogoAndShortcutAreInPlace)
{
    // The publisher list: names of at least 4 characters with the line end, each an 800 x 600
    // picture in the same folder.
    const std::string list = ReadAll(GameDir() / "Publishers" / "publishers.dat");
    ASSERT_FALSE(list.empty());
    size_t start = 0;
    int names = 0;
    while (start < list.size())
    {
        size_t end = list.find('\n', start);
        end = end == std::string::npos ? list.size() : end + 1;
        const std::string line = list.substr(start, end - start);
        EXPECT_GE(line.size(), 4u);
        const std::string name = line.substr(0, line.find_first_of("\r\n"));
        const std::string bytes = ReadAll(GameDir() / "Publishers" / name);
        plat::image::Picture picture;
        ASSERT_TRUE(DecodePicture(std::vector<uint8_t>(bytes.begin(), bytes.end()), picture)) << name;
        EXPECT_EQ(picture.width, 800);
        EXPECT_EQ(picture.height, 600);
        ++names;
        start = end;
    }
    EXPECT_GE(names, 1);

    // The logo: a PNG with see-through parts, small enough to sit between the ornament and the
    // menu panel.
    const std::string logo = ReadAll(GameDir() / "logodata" / "logo.png");
    plat::image::Picture picture;
    ASSERT_TRUE(plat::image::DecodePng(reinterpret_cast<const uint8_t*>(logo.data()), logo.size(), picture));
    EXPECT_LE(picture.width, 500);
    EXPECT_LE(picture.height, 150);
    EXPECT_EQ(picture.pixels[0] >> 24, 0u);

    // The shortcut names the about page beside the game, relative to the game's folder.
    EXPECT_EQ(ReadAll(GameDir() / "play.url"), "[InternetShortcut]\r\nURL=about.html\r\n");
    EXPECT_NE(ReadAll(GameDir() / "about.html").find("Quillmoor"), std::string::npos);
}

}  // namespace
