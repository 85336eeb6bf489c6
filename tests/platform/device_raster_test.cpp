// The software device's pixels against expectations worked out here by hand: texel mapping,
// tint, blending, filtering and addressing, transforms, the viewport, shared triangle edges,
// the second texture stage.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterKernels.h"

namespace {

// round(a x b / 255), written independently of the device's own arithmetic.
uint32_t Mul(uint32_t a, uint32_t b)
{
    // Adding 127 before the division rounds to the nearest whole number; 255 is odd, so no product
    // falls exactly halfway. For 200 x 200, 40000 / 255 is 156.9 and (40000 + 127) / 255 gives
    // 157.
    return (a * b + 127) / 255;
}

// Channel k counts bytes from the low end: 0 is blue, 1 green, 2 red and 3 alpha, the layout Pack
// builds.
uint32_t Ch(uint32_t c, int k)
{
    return (c >> (8 * k)) & 0xFF;
}

// Each value must lie in 0..255; a larger one would spill into the channel above it.
uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t Tinted(uint32_t texel, uint32_t tint)
{
    return Pack(Mul(Ch(texel, 3), Ch(tint, 3)), Mul(Ch(texel, 2), Ch(tint, 2)), Mul(Ch(texel, 1), Ch(tint, 1)),
                Mul(Ch(texel, 0), Ch(tint, 0)));
}

// Source-alpha blending as the device is expected to do it: both products are summed and then
// rounded once, and alpha is mixed like any colour channel. The result over an opaque background
// is therefore not opaque in general: alpha 128 over 255 gives (128 x 128 + 255 x 127 + 127) / 255
// = 191.
uint32_t Over(uint32_t src, uint32_t dst)
{
    uint32_t a = Ch(src, 3), out = 0;
    for (int k = 0; k < 4; ++k)
        out |= ((Ch(src, k) * a + Ch(dst, k) * (255 - a) + 127) / 255) << (8 * k);
    return out;
}

// Unlike Over, the source is scaled by its alpha and rounded before the addition. The sum is held
// at 255 before the shift, since 200 + 100 = 300 would otherwise carry into the next channel.
uint32_t AddLight(uint32_t src, uint32_t dst)
{
    uint32_t a = Ch(src, 3), out = 0;
    for (int k = 0; k < 4; ++k)
        out |= std::min<uint32_t>(255, Ch(dst, k) + Mul(Ch(src, k), a)) << (8 * k);
    return out;
}

// Gives each test its own 800 x 600 software device and sprite, so render, sampler and stage
// states set by one test do not reach the next.
struct DeviceFixture : ::testing::Test
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    // One reference is held here for each texture from MakeTexture, so tests use the pointers
    // without releasing them.
    std::vector<IDirect3DTexture9*> textures;

    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        // A fatal failure in SetUp skips the test body but still runs TearDown, which is why the
        // pointers start as null and are checked there.
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
        UseGameProjection();
    }

    void TearDown() override
    {
        // Release goes from the dependent objects back to what they were made from: textures,
        // sprite, device, then the Direct3D object.
        for (IDirect3DTexture9* t : textures)
            t->Release();
        if (sprite)
            sprite->Release();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    // The game's logical screen: pixel (x, y) of the 800 x 600 screen at logical (x, y).
    void UseGameProjection(DWORD x = 0, DWORD y = 0, DWORD w = 800, DWORD h = 600)
    {
        D3DXMATRIX projection;
        // Direct3D 9 puts pixel centres at whole screen coordinates, so pixel 10 spans 9.5 to
        // 10.5. The half added to each bound sends logical 10 to screen 9.5, and a sprite placed
        // there covers whole pixels. The larger y goes in as the bottom, which makes y grow
        // downwards.
        D3DXMatrixOrthoOffCenterLH(&projection, static_cast<float>(x) + 0.5f, static_cast<float>(x + w) + 0.5f,
                                   static_cast<float>(y + h) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f, 1.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // The viewport is the same rectangle the projection spans, so the offsets cancel and
        // logical places stay screen places whatever x and y are.
        D3DVIEWPORT9 vp{x, y, w, h, 0.0f, 1.0f};
        device->SetViewport(&vp);
    }

    IDirect3DTexture9* MakeTexture(UINT w, UINT h, const std::vector<uint32_t>& texels)
    {
        auto* t = new IDirect3DTexture9(w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        // The texels go in row by row from the top with no padding between rows. The vector must
        // hold exactly w x h of them: more would run past the texture, fewer would leave part of
        // it unset.
        std::memcpy(t->Texels(), texels.data(), texels.size() * 4);
        textures.push_back(t);
        return t;
    }

    // There is no range check: x must be in 0..799 and y in 0..599.
    uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * 800 + x]; }

    void Fill(uint32_t colour) { std::fill_n(device->BackBuffer(), 800 * 600, colour); }

    void DrawSprite(IDirect3DTexture9* t, float x, float y, uint32_t colour = 0xFFFFFFFF, const RECT* rect = nullptr)
    {
        // Call this between Begin and End. With no centre given, the position places the top left
        // corner, before the sprite's transform is applied; a null rect takes the whole texture.
        D3DXVECTOR3 pos(x, y, 0);
        ASSERT_EQ(sprite->Draw(t, rect, nullptr, &pos, colour), D3D_OK);
    }

    void SetFilter(DWORD filter)
    {
        // Both filters are set together, so a test gets the same sampling whether its texture is
        // enlarged or reduced.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    }
    void SetAddress(DWORD address)
    {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    }
};

std::vector<uint32_t> RandomTexels(size_t n, uint32_t seed)
{
    // The standard fixes what this generator yields for a seed, so the same seed gives the same
    // texels on every run.
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (uint32_t& t : v) {
        // Each texel takes two numbers, one for its bits and one for the choice below. About a
        // quarter become opaque and a quarter clear; clear ones keep their colour bits, which
        // still show under blends that ignore alpha.
        t = rng();
        // A share of fully opaque and fully clear texels, as real art has.
        switch (rng() % 4) {
        case 0:
            t |= 0xFF000000u;
            break;
        case 1:
            t &= 0x00FFFFFFu;
            break;
        default:
            break;
        }
    }
    return v;
}

// ---- sprites at integer positions -----------------------------------------------------------

TEST_F(DeviceFixture, SpriteAtIntegerPositionReproducesItsTexelsAndIsCutAtTheScreenEdge)
{
    const int W = 5, H = 3;
    std::vector<uint32_t> texels = RandomTexels(W * H, 7);
    IDirect3DTexture9* t = MakeTexture(W, H, texels);
    // Linear filtering must match point filtering here, since each pixel centre falls on a texel
    // centre. The sprite at (-2, -1) keeps its columns 2 to 4 and rows 1 and 2; the one at (797,
    // 598) keeps columns 0 to 2 and rows 0 and 1.
    struct Case
    {
        int x, y;
        DWORD filter;
    } cases[] = {{10, 20, D3DTEXF_POINT}, {10, 20, D3DTEXF_LINEAR}, {-2, -1, D3DTEXF_LINEAR}, {797, 598, D3DTEXF_POINT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " filter " << c.filter);
        const uint32_t background = 0xFF204060;
        Fill(background);
        SetFilter(c.filter);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        DrawSprite(t, static_cast<float>(c.x), static_cast<float>(c.y));
        ASSERT_EQ(sprite->End(), D3D_OK);
        // The checked area reaches two pixels past the sprite on each side, cut to the screen, so
        // a stray column or row would be caught as well.
        for (int y = std::max(0, c.y - 2); y < std::min(600, c.y + H + 2); ++y)
            for (int x = std::max(0, c.x - 2); x < std::min(800, c.x + W + 2); ++x) {
                int i = x - c.x, j = y - c.y;
                uint32_t expected = (i >= 0 && i < W && j >= 0 && j < H) ? Over(texels[j * W + i], background)
                                                                          : background;
                ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(DeviceFixture, TintMultipliesEachChannelAndBlendsAlphaOrAdditively)
{
    // The second texel is half clear, so the tint's alpha has to multiply the texel's: 128 under a
    // tint alpha of 100 becomes 50, and that is the weight of the blend.
    const uint32_t texel = Pack(255, 200, 100, 50), half = Pack(128, 240, 16, 255);
    IDirect3DTexture9* t = MakeTexture(2, 1, {texel, half});
    struct Case
    {
        uint32_t tint;
        bool additive;
    } cases[] = {{0xFFFFFFFF, false}, {Pack(255, 128, 255, 0), false}, {Pack(100, 255, 255, 255), false},
                 {Pack(200, 10, 20, 30), false}, {0xFFFFFFFF, true}, {Pack(77, 255, 128, 64), true}};
    const uint32_t background = Pack(255, 30, 200, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tint << (c.additive ? " additive" : " alpha"));
        Fill(background);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        if (c.additive) {
            // The blend is changed after Begin, because Begin with D3DXSPRITE_ALPHABLEND sets up
            // ordinary source-alpha blending itself and would undo an earlier change.
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        }
        DrawSprite(t, 40, 50, c.tint);
        sprite->End();
        for (int i = 0; i < 2; ++i) {
            // Tint first, blend second: the blend weight is the alpha after tinting, so swapping
            // the two steps would give other colours.
            uint32_t src = Tinted(i == 0 ? texel : half, c.tint);
            uint32_t expected = c.additive ? AddLight(src, background) : Over(src, background);
            EXPECT_EQ(Pixel(40 + i, 50), expected) << i;
        }
    }
}

// ---- sampling -----------------------------------------------------------------------------

// A 2 x 1 texture stretched over 8 pixels with u running from 0 to 2: pixel i samples the
// texel coordinate (i + 0.5) / 2, past the texture's right edge from pixel 4 on.
TEST_F(DeviceFixture, PointAndBilinearSamplingFollowTheAddressMode)
{
    const uint32_t c0 = Pack(255, 0, 0, 0), c1 = Pack(255, 255, 255, 255);
    IDirect3DTexture9* t = MakeTexture(2, 1, {c0, c1});
    // With black and white texels the result is one grey level: mix(1) is (8160 + 64) >> 7 = 64
    // and mix(3) is (24480 + 64) >> 7 = 191.
    auto mix = [&](int quarterOfC1) {  // c0 and c1 in quarters: bilinear weight 32 of 128 each
        uint32_t v = (255u * 32u * quarterOfC1 + 64u) >> 7;
        return Pack(255, v, v, v);
    };
    // Each row lists pixels 0 to 7. Pixel 0 under linear filtering sits a quarter texel before the
    // first centre, so its other neighbour depends on the address mode: mirror and clamp find c0
    // again and give plain c0, while wrap reaches round to c1 and gives mix(1).
    struct Case
    {
        DWORD filter, address;
        uint32_t expected[8];
    } cases[] = {
        {D3DTEXF_POINT, D3DTADDRESS_MIRROR, {c0, c0, c1, c1, c1, c1, c0, c0}},
        {D3DTEXF_POINT, D3DTADDRESS_WRAP, {c0, c0, c1, c1, c0, c0, c1, c1}},
        {D3DTEXF_POINT, D3DTADDRESS_CLAMP, {c0, c0, c1, c1, c1, c1, c1, c1}},
        // Bilinear at texel coordinates i / 2 - 0.25 (centres at 0.5 and 1.5).
        {D3DTEXF_LINEAR, D3DTADDRESS_MIRROR, {c0, mix(1), mix(3), c1, c1, mix(3), mix(1), c0}},
        {D3DTEXF_LINEAR, D3DTADDRESS_WRAP, {mix(1), mix(1), mix(3), mix(3), mix(1), mix(1), mix(3), mix(3)}},
        {D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, {c0, mix(1), mix(3), c1, c1, c1, c1, c1}},
    };
    // The field order is the one the vertex format below declares: position with rhw, diffuse
    // colour, then one texture coordinate pair. A field moved here would be read as something
    // else.
    struct Vertex
    {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    };
    // Pixels 0..7 of row 5: the quad spans x -0.5 to 7.5 and y 4.5 to 5.5.
    const Vertex quad[4] = {{-0.5f, 4.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                            {7.5f, 4.5f, 0, 1, 0xFFFFFFFF, 2, 0},
                            {-0.5f, 5.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                            {7.5f, 5.5f, 0, 1, 0xFFFFFFFF, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " address " << c.address);
        Fill(0xFF123456);
        SetFilter(c.filter);
        SetAddress(c.address);
        device->SetTexture(0, t);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Pixel(i, 5), c.expected[i]) << "pixel " << i;
        // Pixel 8 has its centre at 8.0, past the quad's right edge at 7.5, and rows 4 and 6 lie
        // half a pixel outside it, so all three must keep the fill colour.
        EXPECT_EQ(Pixel(8, 5), 0xFF123456u);
        EXPECT_EQ(Pixel(0, 4), 0xFF123456u);
        EXPECT_EQ(Pixel(0, 6), 0xFF123456u);
    }
}

TEST_F(DeviceFixture, BilinearMixesFourTexelsByTheirDistance)
{
    // 2 x 2 texels magnified 4 times, clamped at the edges.
    const uint32_t t00 = Pack(255, 0, 0, 0), t10 = Pack(255, 128, 0, 0), t01 = Pack(255, 0, 128, 0),
                   t11 = Pack(255, 0, 0, 128);
    // The texels are listed by rows: t00 and t10 on top, t01 and t11 below. Each colour channel
    // belongs to one texel alone, so a wrong weight shows up in the channel of the texel it was
    // given to.
    IDirect3DTexture9* t = MakeTexture(2, 2, {t00, t10, t01, t11});
    SetFilter(D3DTEXF_LINEAR);
    SetAddress(D3DTADDRESS_CLAMP);
    Fill(0xFF000000);
    D3DXMATRIX m;
    D3DXVECTOR2 at(100, 100);
    D3DXMatrixAffineTransformation2D(&m, 4.0f, nullptr, 0.0f, &at);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    sprite->SetTransform(&m);
    DrawSprite(t, 0, 0);
    sprite->End();
    // Pixel (100 + i, 100 + j) has its centre at texel coordinate ((i + 0.5) / 4, (j + 0.5) / 4);
    // the bilinear position is that minus 0.5: for i = 3, 0.375 past texel 0 toward texel 1,
    // weight 48 of 128.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            double s = (i + 0.5) / 4.0 - 0.5, r = (j + 0.5) / 4.0 - 0.5;
            // Clamping the position stands in for clamped addressing: outside the outer texel
            // centres both neighbours are the same edge texel. Pixel 0 comes out at -0.375 and is
            // held at 0, pixel 6 at 1.125 and is held at 1.
            s = std::clamp(s, 0.0, 1.0);
            r = std::clamp(r, 0.0, 1.0);
            uint32_t fx = static_cast<uint32_t>(s * 128), fy = static_cast<uint32_t>(r * 128);
            uint32_t expected = 0xFF000000;
            for (int k = 0; k < 3; ++k) {
                // The rows are mixed across first, then the two results down. Each step multiplies
                // by weights that add up to 128, so the sum carries 14 extra bits, and adding
                // 8192, half of 1 << 14, rounds once at the end. For pixel (3, 0), red is 128 x 48
                // x 128 + 8192, shifted down to 48.
                uint32_t h0 = Ch(t00, k) * (128 - fx) + Ch(t10, k) * fx;
                uint32_t h1 = Ch(t01, k) * (128 - fx) + Ch(t11, k) * fx;
                expected |= ((h0 * (128 - fy) + h1 * fy + 8192) >> 14) << (8 * k);
            }
            ASSERT_EQ(Pixel(100 + i, 100 + j), expected) << i << "," << j;
        }
}

// ---- transforms ---------------------------------------------------------------------------

TEST_F(DeviceFixture, RotationAndScalingTurnTheSpriteAboutItsDrawingPoint)
{
    // Four different colours tell every turn and mirroring apart: a and b form the top row, c and
    // d the bottom one.
    const uint32_t a = Pack(255, 255, 0, 0), b = Pack(255, 0, 255, 0), c = Pack(255, 0, 0, 255),
                   d = Pack(255, 255, 255, 0);
    IDirect3DTexture9* t = MakeTexture(2, 2, {a, b, c, d});
    const float pi = 3.14159265358979f;
    struct Case
    {
        float scale, angle;
    } cases[] = {{2.0f, pi / 2}, {3.0f, pi}, {1.0f, -pi / 2}, {2.6f, 0.0f}};
    // (Scales whose texel edges fall on no pixel centre: which texel a centre exactly on an edge
    // takes is a matter of rounding.)
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << cs.scale << " angle " << cs.angle);
        Fill(0xFF000000);
        SetFilter(D3DTEXF_POINT);
        D3DXMATRIX m;
        D3DXVECTOR2 at(100, 100);
        D3DXMatrixAffineTransformation2D(&m, cs.scale, nullptr, cs.angle, &at);
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        sprite->SetTransform(&m);
        DrawSprite(t, 0, 0);
        D3DXMATRIX identity;
        // The transform is replaced before End, so the pixels come out right only if Draw has
        // already taken the transform for its own sprite.
        sprite->SetTransform(D3DXMatrixIdentity(&identity));
        sprite->End();
        // Pixel (X, Y) shows the texel whose sprite-space point maps to its centre
        // (X + 0.5, Y + 0.5): (u, v) = R(-angle) ((X + 0.5, Y + 0.5) - (100, 100)) / scale.
        double ca = std::cos(cs.angle), sa = std::sin(cs.angle);
        // The farthest reach is 6 pixels, from 2 texels at scale 3, so this 20 x 20 area also
        // shows the untouched surroundings.
        for (int y = 90; y < 110; ++y)
            for (int x = 90; x < 110; ++x) {
                double px = x + 0.5 - 100, py = y + 0.5 - 100;
                // At scale 2 and a quarter turn, pixel (99, 100) has px = -0.5 and py = 0.5, which
                // gives u = 0.25 and v = 0.25: texel a now lies to the lower left of the drawing
                // point, so a positive angle turns clockwise on screen.
                double u = (px * ca + py * sa) / cs.scale, v = (-px * sa + py * ca) / cs.scale;
                uint32_t expected = 0xFF000000;
                // The ranges include 0 and leave out 2, so a point on the far edge belongs to the
                // background.
                if (u >= 0 && u < 2 && v >= 0 && v < 2)
                    expected = (v < 1 ? (u < 1 ? a : b) : (u < 1 ? c : d));
                ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
            }
    }
}

// The scale works from the origin and only the turn uses the centre. In the last case the point
// (5, 4) is (1, 0) from the centre (4, 4), half a turn makes that (-1, 0), and the result is (3,
// 4).
TEST(DeviceMath, AffineTransformation2DScalesThenTurnsAboutTheCentreThenMoves)
{
    struct Case
    {
        float scale;
        bool centre;
        // Cases without a centre give cx and cy as 0, so the formula below serves both kinds
        // without a branch.
        float cx, cy, angle, tx, ty, px, py;
    } cases[] = {{1, false, 0, 0, 0, 5, 7, 1, 2},      {2, false, 0, 0, 0.5f, 0, 0, 3, -1},
                 {0.5f, true, 10, 20, 1.2f, 3, 4, 6, 8}, {1.5f, true, -2, 5, -2.0f, 0, 0, 0, 0},
                 {1, true, 4, 4, 3.14159265f, 0, 0, 5, 4}};
    for (const Case& c : cases) {
        D3DXMATRIX m;
        D3DXVECTOR2 centre(c.cx, c.cy), move(c.tx, c.ty);
        D3DXMatrixAffineTransformation2D(&m, c.scale, c.centre ? &centre : nullptr, c.angle, &move);
        // (s p - centre) turned clockwise on screen by the angle, + centre + translation.
        double qx = c.scale * c.px - c.cx, qy = c.scale * c.py - c.cy;
        double ex = qx * std::cos(c.angle) - qy * std::sin(c.angle) + c.cx + c.tx;
        double ey = qx * std::sin(c.angle) + qy * std::cos(c.angle) + c.cy + c.ty;
        // Points multiply from the left as row vectors, which puts the translation in _41 and _42.
        // Reading the matrix the other way round would turn the angle backwards and lose the move.
        float x = c.px * m._11 + c.py * m._21 + m._41, y = c.px * m._12 + c.py * m._22 + m._42;
        EXPECT_NEAR(x, ex, 1e-4);
        EXPECT_NEAR(y, ey, 1e-4);
        EXPECT_EQ(m._44, 1.0f);
    }
}

TEST(DeviceMath, OrthoOffCenterAndHermite)
{
    D3DXMATRIX p;
    // These are the bounds UseGameProjection passes for the full screen. The top left corner must
    // land at (-1, 1) and the bottom right at (1, -1), as clip space has y pointing up.
    D3DXMatrixOrthoOffCenterLH(&p, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
    struct Case
    {
        float x, y, cx, cy;
    } cases[] = {{0.5f, 0.5f, -1, 1}, {800.5f, 600.5f, 1, -1}, {400.5f, 300.5f, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(c.x * p._11 + c.y * p._21 + p._41, c.cx, 1e-6);
        EXPECT_NEAR(c.x * p._12 + c.y * p._22 + p._42, c.cy, 1e-6);
    }
    // Both tangents are flat in y, so y follows 3s^2 - 2s^3 from 0 to 1. At s = 0.25 that is
    // 0.1875 - 0.03125 = 0.15625.
    D3DXVECTOR2 v1(0, 0), t1(1, 0), v2(1, 1), t2(1, 0), out;
    EXPECT_FLOAT_EQ(D3DXVec2Hermite(&out, &v1, &t1, &v2, &t2, 0.5f)->y, 0.5f);
    EXPECT_FLOAT_EQ(D3DXVec2Hermite(&out, &v1, &t1, &v2, &t2, 0.25f)->y, 0.15625f);
    EXPECT_FLOAT_EQ(D3DXVec2Hermite(&out, &v1, &t1, &v2, &t2, 1.0f)->x, 1.0f);
}

// ---- viewport -----------------------------------------------------------------------------

TEST_F(DeviceFixture, ViewportCutsDrawingButKeepsScreenPlaces)
{
    IDirect3DTexture9* t = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
    Fill(0xFF000000);
    // The board's rectangle: logical coordinates keep their screen places inside it.
    UseGameProjection(200, 80, 384, 448);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    DrawSprite(t, 210, 90);
    DrawSprite(t, 100, 100);   // outside: not drawn
    DrawSprite(t, 198, 300);   // across the left edge: two columns left
    sprite->End();
    for (int y = 88; y < 96; ++y)
        for (int x = 208; x < 216; ++x)
            EXPECT_EQ(Pixel(x, y), (x >= 210 && x < 214 && y >= 90 && y < 94) ? 0xFFFF0000u : 0xFF000000u);
    for (int y = 98; y < 106; ++y)
        for (int x = 98; x < 106; ++x)
            EXPECT_EQ(Pixel(x, y), 0xFF000000u);
    for (int x = 196; x < 204; ++x)
        EXPECT_EQ(Pixel(x, 301), (x >= 200 && x < 202) ? 0xFFFF0000u : 0xFF000000u) << x;
}

TEST_F(DeviceFixture, ViewportsReachingPastTheBackBufferDrawOnlyInside)
{
    IDirect3DTexture9* t = MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0xFF00FF00));
    struct Vertex
    {
        float x, y, z, rhw;
        DWORD colour;
    };
    // The viewport fields are unsigned, and two cases use values that would be negative as signed
    // numbers. A size of 0xFFFFFFFF must cover the whole buffer instead of acting as -1, and a
    // corner at 0xFFFFFF00 must leave nothing to draw. The first case keeps columns 780 to 799 and
    // rows 590 to 599, 200 pixels.
    struct Case
    {
        D3DVIEWPORT9 vp;
        int expectedLit;  // of the back buffer's pixels
    } cases[] = {{{780, 590, 300, 200, 0, 1}, 20 * 10},
                 {{900, 700, 100, 100, 0, 1}, 0},
                 {{0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1}, 800 * 600},
                 {{0xFFFFFF00u, 0, 50, 50, 0, 1}, 0}};
    for (const Case& c : cases) {
        Fill(0);
        device->SetViewport(&c.vp);
        // A sprite, a screen-sized pre-transformed quad and a clear, each cut to the viewport.
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        DrawSprite(t, 770, 580);
        sprite->End();
        // The quad reaches past the buffer on all four sides and is opaque, so it paints the
        // viewport's whole share over whatever the sprite left. The count of its blue is then
        // exactly that share.
        const Vertex quad[4] = {{-10, -10, 0, 1, 0xFF0000FF}, {900, -10, 0, 1, 0xFF0000FF},
                                {-10, 700, 0, 1, 0xFF0000FF}, {900, 700, 0, 1, 0xFF0000FF}};
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        int lit = 0;
        for (int i = 0; i < 800 * 600; ++i)
            lit += device->BackBuffer()[i] == 0xFF0000FFu;
        EXPECT_EQ(lit, c.expectedLit);
        // With no rectangles given, Clear fills the viewport and not the whole buffer, so the same
        // count is expected. White differs from the quad's blue, so the earlier drawing cannot
        // pass for the clear.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        lit = 0;
        for (int i = 0; i < 800 * 600; ++i)
            lit += device->BackBuffer()[i] == 0xFFFFFFFFu;
        EXPECT_EQ(lit, c.expectedLit);
    }
}

// ---- transformed vertices -----------------------------------------------------------------

TEST_F(DeviceFixture, XyzVerticesGoThroughWorldViewProjectionAndTheViewport)
{
    struct Vertex
    {
        float x, y, z;
        DWORD colour;
    };
    // A 4 x 3 rectangle at logical (10, 10), moved 5 to the right by the world transform.
    const Vertex quad[4] = {{10, 10, 0, 0xFF00FF00}, {14, 10, 0, 0xFF00FF00}, {10, 13, 0, 0xFF00FF00},
                            {14, 13, 0, 0xFF00FF00}};
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 5, 0, 0);
    // The moved rectangle covers columns 15 to 18 and rows 10 to 12. A viewport starting at column
    // 16 cuts off one column, and one starting at row 12 leaves a single row; right and bottom of
    // lit are exclusive.
    struct Case
    {
        DWORD vx, vy;  // the viewport's corner, with the projection following it
        RECT lit;
    } cases[] = {{0, 0, {15, 10, 19, 13}}, {16, 0, {16, 10, 19, 13}}, {0, 12, {15, 12, 19, 13}}};
    for (const Case& c : cases) {
        Fill(0);
        UseGameProjection(c.vx, c.vy, 800 - c.vx, 600 - c.vy);
        // The view transform is never set, so the device's default has to act as the identity for
        // these places to come out.
        device->SetTransform(D3DTS_WORLD, &world);
        // D3DFVF_XYZ in place of D3DFVF_XYZRHW is what sends the vertices through the transforms;
        // with rhw they would be taken as finished screen positions.
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 22; ++x) {
                bool inside = x >= c.lit.left && x < c.lit.right && y >= c.lit.top && y < c.lit.bottom;
                ASSERT_EQ(Pixel(x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
            }
    }
}

TEST_F(DeviceFixture, ResetRestoresDefaultStatesAndKeepsTextures)
{
    IDirect3DTexture9* t = MakeTexture(1, 1, {0xFFFFFFFF});
    // Each state set here differs from the default checked after Reset, so a Reset that left one
    // alone would be noticed.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTexture(0, t);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ZERO));
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
    device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    // The pointer starts as t, so the check holds only if GetTexture writes null into it.
    IDirect3DTexture9* bound = t;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(t->Texels()[0], 0xFFFFFFFFu);  // the managed texture itself survives
}

// ---- shared edges -------------------------------------------------------------------------

// Every triangle adds 0x40 to the pixels whose centres it covers: a pixel covered twice would
// show 0x80, one left out 0. Vertices on integers put many pixel centres exactly on edges.
TEST_F(DeviceFixture, StripsFansAndIndexedListsShareEdgesWithoutGapsOrOverlap)
{
    struct Vertex
    {
        float x, y, z, rhw;
        DWORD colour;
    };
    // Depth 0 and rhw 1 leave the positions as plain screen coordinates, and 0x40 in each colour
    // channel is the amount one cover adds.
    auto v = [](float x, float y) { return Vertex{x, y, 0, 1, 0xFF404040}; };
    struct Case
    {
        const char* name;
        D3DPRIMITIVETYPE type;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        UINT primitives;
        // Right and bottom are exclusive. A pixel centre on the left or top edge of the shape
        // counts as inside and one on the right or bottom does not: from 0 to 20, pixel 0 is
        // covered and pixel 20 is not.
        RECT covered;
    };
    std::vector<Vertex> grid;
    std::vector<uint16_t> gridIndices;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            grid.push_back(v(10.0f + 10 * i, 10.0f + 10 * j));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // The vertex at the top left of the cell; + 1 is to its right, + 4 below it and + 5
            // across the diagonal. For i = 2, j = 1 that is 6, giving triangles 6 7 11 and 6 11
            // 10. Nine such cells make the 18 primitives, and each diagonal runs straight through
            // pixel centres.
            uint16_t a = static_cast<uint16_t>(i + 4 * j);
            for (uint16_t k : {a, uint16_t(a + 1), uint16_t(a + 5), a, uint16_t(a + 5), uint16_t(a + 4)})
                gridIndices.push_back(k);
        }
    // The fan starts with its hub and repeats the first rim vertex at the end to close the ring.
    // The strip's first triangle runs counterclockwise on screen and the fan's clockwise; no cull
    // mode is set, and both must be drawn.
    const Case cases[] = {
        {"strip", D3DPT_TRIANGLESTRIP,
         {v(0, 0), v(0, 10), v(7, 0), v(13, 10), v(20, 0), v(20, 10)}, {}, 4, {0, 0, 20, 10}},
        {"list", D3DPT_TRIANGLELIST,
         {v(5, 5), v(25, 5), v(5, 17), v(25, 5), v(25, 17), v(5, 17)}, {}, 2, {5, 5, 25, 17}},
        {"fan", D3DPT_TRIANGLEFAN,
         {v(15, 15), v(0, 0), v(15, 0), v(30, 0), v(30, 15), v(30, 30), v(0, 30), v(0, 0)}, {}, 6, {0, 0, 30, 30}},
        {"indexed list", D3DPT_TRIANGLELIST, grid, gridIndices, 18, {10, 10, 40, 40}},
    };
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Plain addition onto a zeroed buffer turns each pixel into a count of its covers. Alpha is
    // held at 255, so a pixel covered twice reads 0xFF808080.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(0);
        if (c.indices.empty())
            ASSERT_EQ(device->DrawPrimitiveUP(c.type, c.primitives, c.vertices.data(), sizeof(Vertex)), D3D_OK);
        else
            ASSERT_EQ(device->DrawIndexedPrimitiveUP(c.type, 0, static_cast<UINT>(c.vertices.size()), c.primitives,
                                                     c.indices.data(), D3DFMT_INDEX16, c.vertices.data(),
                                                     sizeof(Vertex)),
                      D3D_OK);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                bool inside = x >= c.covered.left && x < c.covered.right && y >= c.covered.top && y < c.covered.bottom;
                ASSERT_EQ(Pixel(x, y), inside ? 0xFF404040u : 0u) << x << "," << y;
            }
    }
}

TEST_F(DeviceFixture, IndexedTrianglesWithIndexesOutsideTheVerticesAreSkipped)
{
    struct Vertex
    {
        float x, y, z, rhw;
        DWORD colour;
    };
    const Vertex vertices[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {8, 0, 0, 1, 0xFFFFFFFF}, {0, 8, 0, 1, 0xFFFFFFFF}};
    // The second triangle names vertex 60000 where there are three. It has to be dropped before a
    // vertex is read, while the call still succeeds and draws the first triangle.
    const uint16_t indices[6] = {0, 1, 2, 0, 1, 60000};
    Fill(0);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 2, indices, D3DFMT_INDEX16, vertices,
                                             sizeof(Vertex)),
              D3D_OK);
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
    // The triangle's long edge is the line x + y = 8, so (7, 7) lies beyond it and (1, 1) inside.
    EXPECT_EQ(Pixel(7, 7), 0u);
    // Lines are refused, as is a stride of 8 bytes, which is too short for the 20 bytes of the
    // vertex format set above.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 1, vertices, sizeof(Vertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 8), D3DERR_INVALIDCALL);
}

// ---- texture stages -----------------------------------------------------------------------

TEST_F(DeviceFixture, StageOneModulatesBySecondTextureWithTheSecondCoordinates)
{
    // The board's highlight pass: stage 0 the tile, stage 1 the light spot, no diffuse.
    const std::vector<uint32_t> tile = {Pack(255, 200, 100, 50), Pack(128, 10, 20, 30), Pack(0, 255, 255, 255),
                                        Pack(255, 255, 255, 255)};
    const std::vector<uint32_t> light = {Pack(255, 128, 128, 128), Pack(64, 255, 0, 255), Pack(255, 0, 0, 0),
                                         Pack(200, 100, 200, 50)};
    IDirect3DTexture9* t0 = MakeTexture(2, 2, tile);
    IDirect3DTexture9* t1 = MakeTexture(2, 2, light);
    struct Vertex
    {
        float x, y, z, rhw;
        float u0, v0, u1, v1;
    };
    // A 2 x 2 pixel quad; the second coordinates flip the light horizontally.
    const Vertex quad[4] = {{9.5f, 9.5f, 0, 1, 0, 0, 1, 0},
                            {11.5f, 9.5f, 0, 1, 1, 0, 0, 0},
                            {11.5f, 11.5f, 0, 1, 1, 1, 0, 1},
                            {9.5f, 11.5f, 0, 1, 0, 1, 1, 1}};
    Fill(0xFF000000);
    // With blending off the buffer receives the stage result itself, alpha included, so even the
    // tile's clear texel can be compared.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Stage 1 multiplies its own texture by what stage 0 hands on. Colour and alpha have separate
    // operations, so both need setting.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    device->SetTexture(0, t0);
    device->SetTexture(1, t1);
    // The format has no diffuse colour, and the device must then take the vertices as white, or
    // the tile would come out tinted. Its two coordinate pairs go to stage 0 and stage 1 in that
    // order.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex)), D3D_OK);
    // Because of the flip, pixel (10, 10) takes tile[0] times light[1]: alpha 255 x 64, red 200 x
    // 255, green 100 x 0 and blue 50 x 255, which makes (64, 200, 0, 50). Tinted does this sum, as
    // modulating is the same multiplication as a tint.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Pixel(10 + i, 10 + j), Tinted(tile[j * 2 + i], light[j * 2 + (1 - i)])) << i << "," << j;

    // Disabled again, stage 1 is not applied.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The light texture stays bound, so it is the disabled operation, not a missing texture, that
    // must bring back the plain tile.
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex)), D3D_OK);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Pixel(10 + i, 10 + j), tile[j * 2 + i]);
}

TEST_F(DeviceFixture, UntexturedFadeQuadAndVertexColoursInterpolate)
{
    struct Vertex
    {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    };
    // The transition's overlay: black at alpha 0x80 over the whole screen, no texture.
    Vertex quad[4] = {{0, 0, 0, 1, 0x80000000, 0, 0}, {800, 0, 0, 1, 0x80000000, 1, 0},
                      {0, 600, 0, 1, 0x80000000, 0, 1}, {800, 600, 0, 1, 0x80000000, 1, 1}};
    Fill(Pack(255, 200, 100, 0));
    // No sprite batch sets up the blend here, so the test has to do it; in the device's default
    // state the quad would simply overwrite the screen.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    // Alpha 128 of black leaves 127 / 255 of the colour: red 200 becomes 100 and green 100 becomes
    // 50.
    const uint32_t expected = Over(0x80000000, Pack(255, 200, 100, 0));
    // The corners and the middle lie in both triangles and near their shared diagonal, so a
    // triangle left out would show.
    for (int y : {0, 299, 599})
        for (int x : {0, 400, 799})
            EXPECT_EQ(Pixel(x, y), expected);

    // Colours run linearly between vertices: red to blue across 255 pixels.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The ramp starts at -0.5, the left edge of pixel 0, and ends at 254.5, so it covers 255 whole
    // pixels of row 0.
    Vertex ramp[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFF0000, 0, 0}, {254.5f, -0.5f, 0, 1, 0xFF0000FF, 0, 0},
                      {-0.5f, 0.5f, 0, 1, 0xFFFF0000, 0, 0}, {254.5f, 0.5f, 0, 1, 0xFF0000FF, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ramp, sizeof(Vertex)), D3D_OK);
    for (int x : {0, 51, 127, 200, 254}) {
        // At x = 127 this is 127.5 / 255 = 0.5, so red and blue are both expected near 127.5; the
        // tolerance of 1 allows for rounding either way.
        double t = (x + 0.0) / 255.0 + 0.5 / 255.0;  // the pixel centre's share of the way
        uint32_t blue = Ch(Pixel(x, 0), 0), red = Ch(Pixel(x, 0), 2);
        EXPECT_NEAR(blue, 255 * t, 1.0) << x;
        EXPECT_NEAR(red, 255 * (1 - t), 1.0) << x;
    }
}

// ---- the two drawing paths ----------------------------------------------------------------

// An unscaled sprite at an integer position goes as a row blit; the same rectangle drawn as two
// pre-transformed triangles is walked and sampled. Both must give the same pixels.
TEST_F(DeviceFixture, RowBlitAndTriangleWalkGiveTheSamePixels)
{
    const int W = 37, H = 23;
    IDirect3DTexture9* t = MakeTexture(W, H, RandomTexels(W * H, 99));
    // This part of the texture is 28 x 19 texels. The triangles below repeat its size and edges as
    // plain numbers, so a change here must be made there too.
    const RECT source = {3, 2, 31, 21};
    struct Case
    {
        DWORD filter, address, srcBlend, destBlend;
        uint32_t tint;
    } cases[] = {{D3DTEXF_POINT, D3DTADDRESS_WRAP, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF},
                 {D3DTEXF_LINEAR, D3DTADDRESS_MIRROR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xC080FF40},
                 {D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFFFFFFFF},
                 {D3DTEXF_POINT, D3DTADDRESS_MIRROR, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x7FFF8020},
                 {D3DTEXF_LINEAR, D3DTADDRESS_WRAP, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF808080},
                 {D3DTEXF_POINT, D3DTADDRESS_WRAP, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFFFFFFFF}};
    // The background varies in alpha as well as colour, so the blends are compared on all four
    // channels.
    std::vector<uint32_t> background = RandomTexels(800 * 600, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " blend " << c.srcBlend << "/" << c.destBlend);
        SetFilter(c.filter);
        SetAddress(c.address);
        std::copy(background.begin(), background.end(), device->BackBuffer());
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        device->SetRenderState(D3DRS_SRCBLEND, c.srcBlend);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        DrawSprite(t, 101, 57, c.tint, &source);
        // The second copy hangs over the top left corner, so both paths also have to skip the same
        // first columns and rows: 5 and 4 of them.
        DrawSprite(t, -5, -4, c.tint, &source);
        sprite->End();
        // The sprite's frame is copied out before the buffer goes back to the same background for
        // the triangles.
        std::vector<uint32_t> blitted(device->BackBuffer(), device->BackBuffer() + 800 * 600);

        std::copy(background.begin(), background.end(), device->BackBuffer());
        struct Vertex
        {
            float x, y, z, rhw;
            DWORD colour;
            float u, v;
        };
        for (auto [px, py] : {std::pair{101, 57}, std::pair{-5, -4}}) {
            // Half a pixel is taken off because whole screen coordinates are pixel centres; the
            // sprite gets the same shift from the projection. Without it texel and pixel centres
            // would not meet, and linear filtering would blur.
            float x0 = px - 0.5f, y0 = py - 0.5f, x1 = x0 + 28, y1 = y0 + 19;
            float u0 = 3.0f / W, v0 = 2.0f / H, u1 = 31.0f / W, v1 = 21.0f / H;
            const Vertex quad[4] = {{x0, y0, 0, 1, c.tint, u0, v0}, {x1, y0, 0, 1, c.tint, u1, v0},
                                    {x0, y1, 0, 1, c.tint, u0, v1}, {x1, y1, 0, 1, c.tint, u1, v1}};
            // The blend states are not set again, so the triangles depend on those set during the
            // sprite batch still being in force after End.
            device->SetTexture(0, t);
            device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        }
        // Differences are counted over the whole screen and reported once per case instead of once
        // per pixel.
        int differing = 0;
        for (int i = 0; i < 800 * 600; ++i)
            differing += blitted[i] != device->BackBuffer()[i];
        EXPECT_EQ(differing, 0);
        // Two paths that both drew nothing would also agree, so the first sprite's top left pixel
        // must have changed.
        EXPECT_NE(blitted[57 * 800 + 101], background[57 * 800 + 101]);
    }
}

// Batches of sprites turned, scaled, mirrored and moved off the screen's edges, with white,
// faded and coloured tints under every blend, drawn through the plain kernels and through each
// vector level: the whole sprite path (per-sprite set-up, one-pass rows, shared texel rows)
// gives the same frame at every level.
TEST_F(DeviceFixture, SpriteBatchesGiveTheSameFrameAtEveryKernelLevel)
{
    // Round, soft-edged art with clear corners and clear patches inside, of several sizes.
    std::vector<IDirect3DTexture9*> art;
    for (auto [w, h] : {std::pair{32, 32}, std::pair{64, 48}, std::pair{5, 7}, std::pair{200, 12}}) {
        std::vector<uint32_t> texels = RandomTexels(static_cast<size_t>(w) * h, static_cast<uint32_t>(w + h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The distance from the middle with each side scaled to 1: 0.5 is the ellipse that
                // touches the edges, and a corner is about 0.7 away.
                const double d = std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5);
                // The second test clears blocks of 4 x 3 texels along diagonals, one block in
                // five. Only alpha is cleared, so under the blends that ignore alpha the colours
                // still show.
                if (d > 0.5 || (x / 4 + y / 3) % 5 == 0)
                    texels[y * w + x] &= 0x00FFFFFFu;
            }
        art.push_back(MakeTexture(w, h, texels));
    }
    const std::pair<DWORD, DWORD> blends[] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                              {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                              {D3DBLEND_ONE, D3DBLEND_ONE},
                                              {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO}};
    // The last tint has alpha 0 but white colour. It draws nothing under the source-alpha blends,
    // yet still adds its texels under ONE/ONE, so alpha 0 is no ground for skipping a sprite under
    // every blend.
    const uint32_t tints[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF4040u, 0x40A0FF10u, 0x00FFFFFFu};
    const std::vector<uint32_t> background = RandomTexels(800 * 600, 17);
    SetFilter(D3DTEXF_LINEAR);
    SetAddress(D3DTADDRESS_MIRROR);

    // The plain kernels come first, because frames[0] is what the others are compared with. Levels
    // above what BestSimd reports are left out, which relies on the enum running from lowest to
    // highest.
    std::vector<plat::raster::Simd> levels = {plat::raster::Simd::Scalar};
    for (plat::raster::Simd s : {plat::raster::Simd::Ssse3, plat::raster::Simd::Avx2})
        if (s <= plat::raster::BestSimd())
            levels.push_back(s);
    std::vector<std::vector<uint32_t>> frames;
    for (plat::raster::Simd level : levels) {
        plat::raster::UseSimd(level);
        std::copy(background.begin(), background.end(), device->BackBuffer());
        // The generator starts afresh for every level, so each one draws the same sprites in the
        // same order. Moved out of the loop, it would make the frames differ for reasons unrelated
        // to the kernels.
        std::mt19937 rng(23);
        // The remainder runs from 0 to 10000, so both ends of the range can come up.
        auto uniform = [&](float a, float b) { return a + (b - a) * static_cast<float>(rng() % 10001) / 10000.0f; };
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        for (auto [src, dest] : blends) {
            device->SetRenderState(D3DRS_SRCBLEND, src);
            device->SetRenderState(D3DRS_DESTBLEND, dest);
            for (int i = 0; i < 60; ++i) {
                IDirect3DTexture9* t = art[rng() % art.size()];
                // Turned, or only scaled (one in five mirrored), about a point that may lie off
                // the screen.
                const bool turned = rng() % 2 == 0;
                const float scale = uniform(0.3f, 3.0f);
                D3DXVECTOR2 at(uniform(-60, 860), uniform(-60, 660));
                D3DXMATRIX m;
                D3DXMatrixAffineTransformation2D(&m, scale, nullptr, turned ? uniform(-3.2f, 3.2f) : 0.0f, &at);
                // Negating _11 flips x about the drawing point and leaves the translation alone.
                // For a turned sprite the second number is not even drawn, which does no harm as
                // every level makes the same choices.
                if (!turned && rng() % 5 == 0)
                    m._11 = -m._11;
                sprite->SetTransform(&m);
                // The middle of the texture is the sprite's origin, so it lands on the drawing
                // point and the turn goes about it.
                D3DXVECTOR3 centre(static_cast<float>(t->Width()) / 2, static_cast<float>(t->Height()) / 2, 0);
                ASSERT_EQ(sprite->Draw(t, nullptr, &centre, nullptr, tints[rng() % 5]), D3D_OK);
            }
            // Queued sprites are drawn with the device's states at the time of drawing, so they
            // must go out before the next pass changes the blend.
            sprite->Flush();
        }
        sprite->End();
        frames.emplace_back(device->BackBuffer(), device->BackBuffer() + 800 * 600);
    }
    // The chosen level outlasts this test's device, so the best one is put back for the tests that
    // follow.
    plat::raster::UseSimd(plat::raster::BestSimd());
    EXPECT_NE(frames[0], background);
    // On a machine with the plain kernels alone there is one frame, and this loop compares
    // nothing.
    for (size_t i = 1; i < frames.size(); ++i) {
        int differing = 0;
        for (size_t p = 0; p < frames[i].size(); ++p)
            differing += frames[i][p] != frames[0][p];
        EXPECT_EQ(differing, 0) << "level " << static_cast<int>(levels[i]);
    }
}

}  // namespace
