// The sprite batcher: queued draws come out in order at Flush and End, with the device's states
// of that moment; bad rectangles and textures draw nothing and touch nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/D3D9.h"
#include "platform/D3DX9.h"

namespace {

// Drives the sprite batcher against an 800 by 600 device and judges it by the pixels left in the
// back buffer. A test makes solid textures, opens a batch with Begin, queues sprites through Draw
// and closes with Flush or End before it reads the pixels back. The fixture owns the device, the
// sprite object and the textures it hands out, so the tests only borrow them. Tests that need a
// known background fill the buffer themselves, since what was drawn earlier stays in it.
struct SpriteFixture : ::testing::Test
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    std::vector<IDirect3DTexture9*> textures;

    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
        D3DXMATRIX projection;
        // Shifting both axes by half a pixel puts pixel centres inside the quads, so texels and
        // pixels match one to one: a 4 wide sprite at x = 10 spans 9.5 to 13.5 on the screen and
        // lights columns 10 to 13. Bottom is larger than top, so y grows downwards.
        D3DXMatrixOrthoOffCenterLH(&projection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        std::fill_n(device->BackBuffer(), 800 * 600, 0xFF000000u);
    }
    void TearDown() override
    {
        for (IDirect3DTexture9* t : textures)
            t->Release();
        sprite->Release();
        device->Release();
        d3d->Release();
    }
    // The returned pointer is borrowed: the list keeps the reference and TearDown releases it, so
    // a test must not release it as well.
    IDirect3DTexture9* Solid(UINT w, UINT h, uint32_t colour)
    {
        auto* t = new IDirect3DTexture9(w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        std::fill_n(t->Texels(), w * h, colour);
        textures.push_back(t);
        return t;
    }
    // Rows are 800 pixels apart, so (10, 10) reads index 8010. There is no range check; x must
    // stay below 800 and y below 600.
    uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * 800 + x]; }
    HRESULT Draw(IDirect3DTexture9* t, float x, float y, uint32_t colour = 0xFFFFFFFF, const RECT* rect = nullptr,
                 const D3DXVECTOR3* centre = nullptr)
    {
        D3DXVECTOR3 pos(x, y, 0);
        return sprite->Draw(t, rect, centre, &pos, colour);
    }
};

TEST_F(SpriteFixture, QueuedSpritesAreDrawnInOrderAtTheFlushOnly)
{
    IDirect3DTexture9* red = Solid(4, 4, 0xFFFF0000);
    IDirect3DTexture9* green = Solid(4, 4, 0xFF00FF00);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
    // The sprites cover columns 10 to 13, 12 to 15 and 14 to 17, so each overlaps the next by two
    // columns and the order of drawing shows in the overlaps.
    Draw(red, 10, 10);
    Draw(green, 12, 10);
    Draw(red, 14, 10);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u) << "nothing drawn before the flush";
    ASSERT_EQ(sprite->Flush(), D3D_OK);
    EXPECT_EQ(Pixel(11, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(13, 10), 0xFF00FF00u) << "the later green covers the first red";
    EXPECT_EQ(Pixel(14, 10), 0xFFFF0000u) << "the last red covers the green";
    // A flushed queue is empty: End draws nothing more.
    std::fill_n(device->BackBuffer(), 800 * 600, 0xFF000000u);
    ASSERT_EQ(sprite->End(), D3D_OK);
    EXPECT_EQ(Pixel(11, 10), 0xFF000000u);
}

// The game switches to additive blending by flushing and then setting the destination factor;
// what is queued is drawn with the states of the flush.
TEST_F(SpriteFixture, BlendStatesApplyAtTheFlushNotAtTheDraw)
{
    IDirect3DTexture9* glow = Solid(2, 2, 0x80404040);
    const uint32_t background = 0xFF202020;
    // 0x40 at alpha 0x80: over the background 0x30, added 0x20 + 0x20 = 0x40.
    struct Case
    {
        bool flushBeforeSwitch;
        uint32_t expected;
    } cases[] = {{true, 0xFF303030u /* alpha: drawn before the switch */}, {false, 0xFF404040u}};
    for (const Case& c : cases) {
        std::fill_n(device->BackBuffer(), 800 * 600, background);
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        Draw(glow, 50, 50);
        // With the flush, the sprite is drawn before the factors change; without it, the sprite is
        // still queued when End runs and takes the additive factors.
        if (c.flushBeforeSwitch)
            sprite->Flush();
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        sprite->End();
        // Only the colours are compared. Blended by the same factors, the alpha byte of the first
        // case would come out near 0xBF, not the 0xFF written in the table.
        EXPECT_EQ(Pixel(50, 50) & 0x00FFFFFF, c.expected & 0x00FFFFFF) << c.flushBeforeSwitch;
        // Takes the additive factor off again, so that it does not carry over into the next case.
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}

TEST_F(SpriteFixture, TransformIsTakenAtTheDrawAndCentreIsSubtractedFirst)
{
    IDirect3DTexture9* t = Solid(4, 2, 0xFFFFFFFF);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    D3DXMATRIX moved, identity;
    D3DXVECTOR2 by(100, 200);
    D3DXMatrixAffineTransformation2D(&moved, 2.0f, nullptr, 0.0f, &by);
    sprite->SetTransform(&moved);
    D3DXVECTOR3 centre(2, 1, 0);
    Draw(t, 0, 0, 0xFFFFFFFF, nullptr, &centre);  // covers (-2, -1)..(2, 1), scaled 2, at (100, 200)
    // The identity replaces the matrix while the sprite is still queued. A batcher that read the
    // transform at End would draw it unscaled near the origin, and the block checked below would
    // stay black.
    sprite->SetTransform(D3DXMatrixIdentity(&identity));
    sprite->End();
    // The 4 by 2 sprite doubles to 8 by 4 pixels, columns 96 to 103 and rows 198 to 201. The loops
    // add a border of two pixels, so a sprite that is too large or shifted fails too.
    for (int y = 196; y < 204; ++y)
        for (int x = 94; x < 106; ++x)
            EXPECT_EQ(Pixel(x, y), (x >= 96 && x < 104 && y >= 198 && y < 202) ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
}

TEST_F(SpriteFixture, BadRectanglesTexturesAndPositionsDrawNothingOutsideTheirPlace)
{
    IDirect3DTexture9* t = Solid(8, 8, 0xFFFFFFFF);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        RECT rect;
        float x, y;
        // White pixels expected on the whole screen. {4, 4, 20, 20} is cut to the 8 by 8 texture
        // and leaves 4 x 4 = 16, {-5, -5, 2, 2} leaves 2 x 2 = 4, and a full sprite at (-4, -4)
        // keeps the 16 pixels that are on the screen.
        int expectedLit;
    } cases[] = {{"inverted", {6, 6, 2, 2}, 10, 10, 0},
                 {"empty", {3, 3, 3, 7}, 10, 10, 0},
                 {"past the texture", {4, 4, 20, 20}, 10, 10, 16},
                 {"before the texture", {-5, -5, 2, 2}, 10, 10, 4},
                 {"wholly outside the texture", {20, 20, 30, 30}, 10, 10, 0},
                 {"far off screen", {0, 0, 8, 8}, 1.0e7f, -3.0e9f, 0},
                 {"not a number", {0, 0, 8, 8}, nan, 10, 0},
                 {"across the corner", {0, 0, 8, 8}, -4, -4, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill_n(device->BackBuffer(), 800 * 600, 0xFF000000u);
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        Draw(t, c.x, c.y, 0xFFFFFFFF, &c.rect);
        // The refused call comes after a queued sprite, so the count below also shows that it
        // leaves the queue as it was.
        EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
        sprite->End();
        int lit = 0;
        for (int i = 0; i < 800 * 600; ++i)
            lit += device->BackBuffer()[i] == 0xFFFFFFFFu;
        EXPECT_EQ(lit, c.expectedLit);
    }
    // A rectangle cut at its top-left keeps the rest of its texels in place.
    std::fill_n(device->BackBuffer(), 800 * 600, 0xFF000000u);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    RECT before = {-5, -5, 2, 2};
    Draw(t, 10, 10, 0xFFFFFFFF, &before);
    sprite->End();
    // Five texels are cut from the left and the top, so texel (0, 0) lands at 10 + 5 = 15 and not
    // at 10.
    EXPECT_EQ(Pixel(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(14, 14), 0xFF000000u);
}

TEST_F(SpriteFixture, DrawOutsideBeginIsRefusedAndBeginDoesNotNest)
{
    IDirect3DTexture9* t = Solid(2, 2, 0xFFFFFFFF);
    EXPECT_EQ(Draw(t, 0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Flush(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    // The refused Begin must leave the first batch open: the Draw and End further down still
    // belong to it.
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    // A texture released by its owner while queued stays alive until the flush.
    auto* temporary = new IDirect3DTexture9(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    std::fill_n(temporary->Texels(), 4, 0xFF00FF00u);
    Draw(temporary, 30, 30);
    // This gives up the test's only reference, so the queue has to hold its own until End. The
    // texture was never put in the fixture's list, so TearDown does not release it a second time.
    temporary->Release();
    EXPECT_EQ(sprite->End(), D3D_OK);
    EXPECT_EQ(Pixel(30, 30), 0xFF00FF00u);
}

}  // namespace
