// Sprites drawn through the software device: every draw variant puts each part's texels on the
// pixels the player's rules give, checked over the whole back buffer against a picture painted
// here texel by texel.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GraphicsTestData.h"
#include "ScreenDevice.h"
#include "graphics/Helpers.h"
#include "graphics/PackFile.h"
#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"

using namespace graphics_test;

namespace {

constexpr int W = 800, H = 600;
constexpr uint32_t kClear = 0xFF000000u;

enum Anim
{
    ANIM_PARTS = 0,   // a 10 x 10 image at (0, 0), a 12 x 8 one at (15, 3), one without texture
    ANIM_SQUARE = 1,  // the whole 32 x 32 picture
};

SpriteFileData DrawFile()
{
    SpriteFileData f;
    f.textures = {"atlas.png"};
    f.images = {{0, 0, 0, 10, 10}, {0, 10, 4, 12, 8}, {0, 0, 0, 32, 32}, {5, 0, 0, 4, 4}};
    f.parts = {{0, 0, 0, 0}, {1, 15, 3, 0}, {2, 0, 0, 0}, {3, 30, 0, 0}};
    f.sprites = {{{0, 1, 3}}, {{2}}};
    f.frames = {{0, 10, 0, 0, 0}, {1, 10, 0, 0, 0}};
    f.anims = {{1, {0}}, {1, {1}}};
    return f;
}

// Where one part's texels should land: the source rectangle's top-left corner at (x, y),
// each texel `scale` pixels wide.
struct Blit
{
    int x, y;
    RECT source;
    int scale = 1;
};

struct DrawTest : ::testing::Test
{
    ProgramFolder folder;
    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
    CSpriteFile sprites;

    void SetUp() override
    {
        folder.WritePack("media.wdx",
                         MakePack({{"sprites", DrawFile().Bytes()}, {"atlas.png", CoordinatePng(32, 32)}}));
        ASSERT_TRUE(screen.Create());
        device = screen.device;
        std::fill_n(device->BackBuffer(), W * H, kClear);

        sprites.OnCreateDevice(device);
        ASSERT_EQ(sprites.Load(0), S_OK);
        ASSERT_NE(sprites.m_TextureList.GetTexture(0), nullptr);
        ASSERT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
    }
    void TearDown() override
    {
        if (g_pSprite)
            g_pSprite->End();
        sprites.OnDestroyDevice();
        screen.Release();
    }

    // Flushes the batch and compares every pixel with the blits painted over the clear colour.
    void ExpectPixels(const std::vector<Blit>& blits, uint32_t tint = 0xFFFFFFFF)
    {
        ASSERT_EQ(g_pSprite->Flush(), D3D_OK);
        std::vector<uint32_t> expected(W * H, kClear);
        for (const Blit& b : blits)
            for (int j = b.source.top; j < b.source.bottom; ++j)
                for (int i = b.source.left; i < b.source.right; ++i)
                    for (int sy = 0; sy < b.scale; ++sy)
                        for (int sx = 0; sx < b.scale; ++sx) {
                            int x = b.x + (i - b.source.left) * b.scale + sx;
                            int y = b.y + (j - b.source.top) * b.scale + sy;
                            expected[static_cast<size_t>(y) * W + x] = Texel(i, j) & tint;
                        }
        const uint32_t* actual = device->BackBuffer();
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint32_t want = expected[static_cast<size_t>(y) * W + x], got = actual[y * W + x];
                if (want != got && wrong++ < 5)
                    first << " (" << x << ", " << y << "): 0x" << std::hex << got << " not 0x" << want << std::dec;
            }
        EXPECT_EQ(wrong, 0) << "pixels differ, first ones:" << first.str();
        std::fill_n(device->BackBuffer(), W * H, kClear);
    }
};

// The plain parts of ANIM_PARTS at (x, y); the part without a texture draws nothing.
std::vector<Blit> PlainParts(int x, int y)
{
    return {{x, y, {0, 0, 10, 10}}, {x + 15, y + 3, {10, 4, 22, 12}}};
}

TEST_F(DrawTest, EachVariantCutsThePartsAsTheRulesSay)
{
    struct Case
    {
        const char* what;
        std::function<void(CSpriteAnim&, CSpriteFile*)> draw;
        std::vector<Blit> blits;
    } cases[] = {
        {"plain", [](CSpriteAnim& a, CSpriteFile* f) { a.Draw(f); }, PlainParts(100, 50)},
        {"clipped without limits", [](CSpriteAnim& a, CSpriteFile* f) { a.DrawClipped(f, -1, -1); },
         PlainParts(100, 50)},
        {"clipped to 20 x 8", [](CSpriteAnim& a, CSpriteFile* f) { a.DrawClipped(f, 20, 8); },
         {{100, 50, {0, 0, 10, 8}}, {115, 53, {10, 4, 15, 9}}}},
        {"clipped in width only", [](CSpriteAnim& a, CSpriteFile* f) { a.DrawClipped(f, 20, -1); },
         {{100, 50, {0, 0, 10, 10}}, {115, 53, {10, 4, 15, 12}}}},
        {"a part that starts past the cut is left out",
         [](CSpriteAnim& a, CSpriteFile* f) { a.DrawClipped(f, 12, -1); },
         {{100, 50, {0, 0, 10, 10}}}},
        {"cropped from the corner, same place on the screen",
         [](CSpriteAnim& a, CSpriteFile* f) { a.DrawCropped(f, 3, 2, 20, -1); },
         {{100, 50, {3, 2, 10, 10}}, {115, 53, {13, 6, 18, 12}}}},
        {"cropped from the top only", [](CSpriteAnim& a, CSpriteFile* f) { a.DrawCropped(f, -1, 6, -1, 3); },
         {{100, 50, {0, 6, 10, 9}}}},  // the second part is cropped down to no height
        {"negative crops leave the edges", [](CSpriteAnim& a, CSpriteFile* f) { a.DrawCropped(f, -1, -5, 20, 8); },
         {{100, 50, {0, 0, 10, 8}}, {115, 53, {10, 4, 15, 9}}}},
        {"cropped past the image", [](CSpriteAnim& a, CSpriteFile* f) { a.DrawCropped(f, 11, 0, -1, -1); },
         {{115, 53, {21, 4, 22, 12}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSpriteAnim anim(ANIM_PARTS, 100, 50);
        c.draw(anim, &sprites);
        EXPECT_EQ(anim.m_x, 100);
        EXPECT_EQ(anim.m_y, 50);
        ExpectPixels(c.blits);
    }
}

TEST_F(DrawTest, TilingFillsTheAreaAndCutsTheLastRowAndColumn)
{
    const RECT full = {0, 0, 32, 32};
    struct Case
    {
        const char* what;
        int width, height;
        std::vector<Blit> blits;
    } cases[] = {
        {"70 x 40: two whole copies and one 6 wide, then a row 8 high",
         70,
         40,
         {{200, 100, full},
          {232, 100, full},
          {264, 100, {0, 0, 6, 32}},
          {200, 132, {0, 0, 32, 8}},
          {232, 132, {0, 0, 32, 8}},
          {264, 132, {0, 0, 6, 8}}}},
        {"exactly two by two", 64, 64, {{200, 100, full}, {232, 100, full}, {200, 132, full}, {232, 132, full}}},
        {"one column down (width -1)", -1, 70, {{200, 100, full}, {200, 132, full}, {200, 164, {0, 0, 32, 6}}}},
        {"one row across (height -1)", 70, -1, {{200, 100, full}, {232, 100, full}, {264, 100, {0, 0, 6, 32}}}},
        {"smaller than one frame", 20, 10, {{200, 100, {0, 0, 20, 10}}}},
        {"no height", 70, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSpriteAnim anim(ANIM_SQUARE, 200, 100);
        anim.DrawTiled(&sprites, c.width, c.height);
        EXPECT_EQ(anim.m_x, 200);
        EXPECT_EQ(anim.m_y, 100);
        ExpectPixels(c.blits);
    }
}

TEST_F(DrawTest, TheColourTintsEveryPart)
{
    CSpriteAnim anim(ANIM_PARTS, 100, 50);
    anim.m_Colour = 0xFF00FF00;  // green only: red and blue go, green stays exact
    anim.Draw(&sprites);
    ExpectPixels(PlainParts(100, 50), 0xFF00FF00);
}

TEST_F(DrawTest, TheBatchersTransformPlacesTheSprite)
{
    // Drawing at (0, 0) through a transform, as the game draws scaled and moved sprites.
    CSpriteAnim anim(ANIM_PARTS, 0, 0);
    D3DXMATRIX transform;
    const D3DXVECTOR2 moveBy(7.0f, 9.0f);
    D3DXMatrixAffineTransformation2D(&transform, 1.0f, nullptr, 0.0f, &moveBy);
    g_pSprite->SetTransform(&transform);
    anim.Draw(&sprites);
    g_pSprite->SetTransform(&g_matIdentity);
    ExpectPixels(PlainParts(7, 9));

    // Twice the size, with point sampling so that each texel is a 2 x 2 block.
    ASSERT_EQ(g_pSprite->Flush(), D3D_OK);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    const D3DXVECTOR2 to(300.0f, 200.0f);
    D3DXMatrixAffineTransformation2D(&transform, 2.0f, nullptr, 0.0f, &to);
    g_pSprite->SetTransform(&transform);
    anim.Draw(&sprites);
    g_pSprite->SetTransform(&g_matIdentity);
    ExpectPixels({{300, 200, {0, 0, 10, 10}, 2}, {330, 206, {10, 4, 22, 12}, 2}});
}

TEST_F(DrawTest, AViewportRectangleCutsWithoutMovingAnything)
{
    CSpriteAnim inside(ANIM_SQUARE, 210, 90), outside(ANIM_SQUARE, 100, 100), across(ANIM_SQUARE, 190, 85);
    ASSERT_EQ(g_pSprite->Flush(), D3D_OK);
    SetViewportRect(device, 200, 80, 384, 448);
    inside.Draw(&sprites);
    outside.Draw(&sprites);
    across.Draw(&sprites);
    ASSERT_EQ(g_pSprite->Flush(), D3D_OK);
    SetScreenProjection(device);
    // Drawn on top of the first (the later one covers): the one across the left edge shows only
    // its columns from x 200 on.
    ExpectPixels({{210, 90, {0, 0, 32, 32}}, {200, 85, {10, 0, 32, 32}}});

    D3DXMATRIX projection;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_TRUE(projection == g_matProjection) << "back on the full screen";
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
}

}  // namespace
