#pragma once
// The software rasteriser behind IDirect3DDevice9: convex polygons walked row by row with the
// top-left fill rule, texture sampling into a row, and colour blending of a row into the back
// buffer. The device turns its states into a DrawSetup; the sprite batcher hands it SpriteQuads.
//
// Numbers: positions are snapped to 1/256 pixel; texture coordinates run in 16.16 fixed point
// in texel units; bilinear weights have 7 bits; every product of two 8-bit colour values is
// rounded to nearest, round(a x b / 255).

#include <cstddef>
#include <cstdint>

#include "platform/D3D9.h"

namespace plat::raster {

// ---- colour arithmetic --------------------------------------------------------------------

// round(x / 255) for 0 <= x <= 255 * 255 + 255.
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Per channel round(a x b / 255).
inline uint32_t Modulate(uint32_t a, uint32_t b)
{
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= Div255(((a >> shift) & 0xFF) * ((b >> shift) & 0xFF)) << shift;
    return r;
}

// ---- states -------------------------------------------------------------------------------

enum class BlendMode : uint8_t
{
    Replace,   // blending off: the source replaces the pixel
    Alpha,     // SRCALPHA, INVSRCALPHA
    Additive,  // SRCALPHA, ONE
    Add,       // ONE, ONE
    Generic,   // any other pair of factors, channel by channel
};

struct Blend
{
    BlendMode mode = BlendMode::Replace;
    DWORD src = D3DBLEND_ONE;   // the factors, for Generic
    DWORD dest = D3DBLEND_ZERO;
};

// The blend of the device's render states.
Blend BlendFromStates(BOOL enable, DWORD src, DWORD dest);

enum class Address : uint8_t
{
    Wrap,
    Mirror,
    Clamp,
};

struct Sampler
{
    bool linearMag = false;
    bool linearMin = false;
    Address u = Address::Wrap;
    Address v = Address::Wrap;
};

Address AddressFromState(DWORD value);
bool LinearFromState(DWORD value);

// What a draw combines, from the texture stage states.
struct Combine
{
    // True when the pixel is texture 0 x diffuse in colour and alpha and stage 1 is off: the
    // common case, drawn without the per-pixel combiner.
    bool plain = true;
    struct Stage
    {
        DWORD colourOp, colourArg1, colourArg2;
        DWORD alphaOp, alphaArg1, alphaArg2;
        int coordSet;
    } stages[2]{};
    int stageCount = 1;
};

// The surface drawn on and the rectangle drawing is cut to (inside the surface).
struct Target
{
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

struct DrawSetup
{
    Target target;
    Blend blend;
    Combine combine;
    const IDirect3DTexture9* textures[2] = {nullptr, nullptr};
    Sampler samplers[2];
    // Row buffers of at least target.width pixels each (four of them).
    uint32_t* rows = nullptr;
};

// A vertex in screen pixels (pixel centres at integers), texture coordinates as in the vertex
// data (0 to 1 across a texture).
struct ScreenVertex
{
    float x, y;
    uint32_t colour;
    float u[2], v[2];
};

// Fills one triangle. Triangles sharing an edge share no pixel and leave no gap between them.
void DrawTriangle(const DrawSetup& setup, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// ---- sprites ------------------------------------------------------------------------------

// One queued ID3DXSprite::Draw: the texture, its source rectangle (already cut to the texture,
// not empty), the colour, the rectangle's top-left corner in the sprite's own space
// (position - centre) and the sprite transform current at the Draw.
struct SpriteQuad
{
    IDirect3DTexture9* texture;
    int left, top, right, bottom;
    uint32_t colour;
    float x, y, z;
    D3DMATRIX transform;
};

// Draws a textured parallelogram given by its four corners in screen pixels (top-left,
// top-right, bottom-left, bottom-right of the source rectangle), stage 0 only, colour constant.
// An unscaled, axis-aligned rectangle at integer position goes as a row blit.
void DrawSpriteCorners(const DrawSetup& setup, const IDirect3DTexture9& texture, int left, int top, int right,
                       int bottom, uint32_t colour, const float (&x)[4], const float (&y)[4]);

// ---- rows ---------------------------------------------------------------------------------

// Blends n source pixels, each multiplied by tint, into dst. Shared by the blit and the polygon
// walk, so that both give the same pixels.
void BlendRow(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, const Blend& blend);
// Blends one colour into n pixels.
void FillRow(uint32_t* dst, int n, uint32_t colour, const Blend& blend);
// Sets n pixels to one colour.
void FillPixels(uint32_t* dst, size_t n, uint32_t colour);

}  // namespace plat::raster
