// IDirect3DDevice9's drawing: vertices from user memory, through the transforms or as screen
// positions, into the rasteriser; and the sprite batcher's quads.

#include <cstring>

#include "platform/D3D9.h"
#include "platform/internal/Raster.h"

namespace {

using plat::raster::ScreenVertex;

// Where the fields of one vertex lie, in bytes from its start; the position is at 0. A
// diffuseOffset of -1 means the vertices carry no colour.
struct VertexLayout
{
    bool pretransformed = false;
    size_t size = 0;
    int diffuseOffset = -1;
    int texOffset = 0;
    int texSets = 0;
};

// Adds up field sizes in the fixed order of FVF vertices: position, normal, diffuse, specular,
// texture coordinates. D3DFVF_XYZRHW with diffuse and one texture set gives the colour at 16, the
// coordinates at 20 and a size of 28. Needs a freshly constructed layout, because absent fields
// are not reset; false means an unsupported position type.
bool LayoutOf(DWORD fvf, VertexLayout& layout)
{
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        layout.pretransformed = true;
        layout.size = 16;
    } else if (position == D3DFVF_XYZ) {
        layout.size = 12;
    } else {
        return false;
    }
    if (fvf & D3DFVF_NORMAL)
        layout.size += 12;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuseOffset = static_cast<int>(layout.size);
        layout.size += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        layout.size += 4;
    layout.texOffset = static_cast<int>(layout.size);
    layout.texSets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // Every set is counted as two floats, 8 bytes.
    layout.size += 8 * static_cast<size_t>(layout.texSets);
    return true;
}

float ReadFloat(const uint8_t* p)
{
    float f;
    // Copied bytewise because the caller's stride may put floats at unaligned addresses.
    std::memcpy(&f, p, sizeof f);
    return f;
}

// Vectors are rows multiplied from the left, so the product applies a first and then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Clip space to the viewport's pixels; false behind the eye (w not above 0).
struct ViewportMap
{
    float x, y, halfWidth, halfHeight;

    explicit ViewportMap(const D3DVIEWPORT9& vp)
        : x(static_cast<float>(vp.X)), y(static_cast<float>(vp.Y)), halfWidth(static_cast<float>(vp.Width) * 0.5f),
          halfHeight(static_cast<float>(vp.Height) * 0.5f)
    {
    }

    // Depth is not computed. In an 800 by 600 viewport at the origin, cx / cw = 0.5 gives sx = 1.5
    // * 400 = 600, and cy / cw = 0.5 gives sy = 0.5 * 300 = 150: y is flipped, as clip space
    // points up and pixels count down.
    bool Map(const D3DMATRIX& m, float px, float py, float pz, float& sx, float& sy) const
    {
        float cx = px * m._11 + py * m._21 + pz * m._31 + m._41;
        float cy = px * m._12 + py * m._22 + pz * m._32 + m._42;
        float cw = px * m._14 + py * m._24 + pz * m._34 + m._44;
        // Written as a negation so that a NaN w is refused too.
        if (!(cw > 0.0f))
            return false;
        sx = x + (cx / cw + 1.0f) * halfWidth;
        sy = y + (1.0f - cy / cw) * halfHeight;
        return true;
    }
};

// Four triangles need 12 vertices as a list but 6 as a strip or fan, where each one after the
// first adds a single vertex.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

bool IsTriangles(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

// Vertices whose position could not be mapped are marked by a NaN x and skipped with their triangles.
bool Usable(const ScreenVertex& v)
{
    // NaN is the only value that differs from itself. Compiler options that assume there are no
    // NaNs would make this test always true.
    return v.x == v.x;
}

}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride)
{
    VertexLayout layout;
    // DrawTriangles relies on these checks and does not repeat them. The stride may be larger than
    // the layout, which leaves room for fields the format does not name.
    if (!IsTriangles(type) || !vertices || !LayoutOf(m_fvf, layout) || stride < layout.size)
        return D3DERR_INVALIDCALL;
    // Must come before VertexCount, which gives 2 for a strip of no triangles.
    if (primitiveCount == 0)
        return D3D_OK;
    DrawTriangles(type, primitiveCount, static_cast<const uint8_t*>(vertices), stride, nullptr, false, 0,
                  VertexCount(type, primitiveCount));
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                                 UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                                 const void* vertices, UINT stride)
{
    VertexLayout layout;
    if (!IsTriangles(type) || !vertices || !indices || !LayoutOf(m_fvf, layout) || stride < layout.size ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0 || numVertices == 0)
        return D3D_OK;
    // Here minIndex and numVertices come from the caller and bound which vertices are read,
    // whatever the index list contains.
    DrawTriangles(type, primitiveCount, static_cast<const uint8_t*>(vertices), stride, indices,
                  indexFormat == D3DFMT_INDEX32, minIndex, numVertices);
    return D3D_OK;
}

// Converts the vertices once into m_vertices, then assembles triangles by index, so shared
// vertices are not transformed again. Null indices mean the vertices are used in their own order.
void IDirect3DDevice9::DrawTriangles(D3DPRIMITIVETYPE type, UINT primitiveCount, const uint8_t* vertices, UINT stride,
                                     const void* indices, bool indices32, UINT minIndex, UINT numVertices)
{
    VertexLayout layout;
    // The result is not checked because both callers have already refused formats that fail here.
    LayoutOf(m_fvf, layout);
    plat::raster::DrawSetup setup;
    MakeSetup(setup);
    if (setup.target.clipLeft >= setup.target.clipRight || setup.target.clipTop >= setup.target.clipBottom)
        return;

    // The vertices the draw may use, converted once: [minIndex, minIndex + numVertices).
    m_vertices.resize(numVertices);
    // World, then view, then projection, joined into one matrix so that each vertex needs a single
    // multiplication.
    D3DMATRIX wvp = Multiply(Multiply(m_world, m_view), m_projection);
    ViewportMap viewport(m_viewport);
    for (UINT i = 0; i < numVertices; ++i) {
        const uint8_t* p = vertices + static_cast<size_t>(minIndex + i) * stride;
        ScreenVertex& v = m_vertices[i];
        float x = ReadFloat(p), y = ReadFloat(p + 4);
        // Pretransformed positions are already pixels of the back buffer: neither the matrices nor
        // the viewport's offset is applied, though drawing is still clipped to the viewport.
        if (layout.pretransformed) {
            v.x = x;
            v.y = y;
        } else if (!viewport.Map(wvp, x, y, ReadFloat(p + 8), v.x, v.y)) {
            v.x = v.y = __builtin_nanf("");
        }
        if (layout.diffuseOffset >= 0)
            std::memcpy(&v.colour, p + layout.diffuseOffset, 4);
        else
            v.colour = 0xFFFFFFFFu;
        // Both sets are written even if the format has fewer, since m_vertices is reused between
        // draws and would otherwise keep old coordinates.
        for (int set = 0; set < 2; ++set) {
            if (set < layout.texSets) {
                v.u[set] = ReadFloat(p + layout.texOffset + 8 * set);
                v.v[set] = ReadFloat(p + layout.texOffset + 8 * set + 4);
            } else {
                v.u[set] = v.v[set] = 0.0f;
            }
        }
    }

    // Turns the k-th corner of the draw into a slot of m_vertices, or -1 if it lies outside. With
    // minIndex 10 and numVertices 4, index 12 gives slot 2 and index 14 gives -1. The signed
    // 64-bit value lets an index below minIndex go negative instead of wrapping round.
    auto index = [&](UINT k) -> int64_t {
        int64_t value = k;
        if (indices)
            value = indices32 ? static_cast<const uint32_t*>(indices)[k] : static_cast<const uint16_t*>(indices)[k];
        else
            value += minIndex;
        value -= minIndex;
        return value >= 0 && value < static_cast<int64_t>(numVertices) ? value : -1;
    };
    for (UINT prim = 0; prim < primitiveCount; ++prim) {
        UINT k0, k1, k2;
        // Triangle 3 uses corners 9, 10, 11 in a list, 3, 4, 5 in a strip and 0, 4, 5 in a fan.
        switch (type) {
        case D3DPT_TRIANGLELIST:
            k0 = 3 * prim, k1 = k0 + 1, k2 = k0 + 2;
            break;
        case D3DPT_TRIANGLESTRIP:
            k0 = prim, k1 = prim + 1, k2 = prim + 2;
            break;
        default:
            k0 = 0, k1 = prim + 1, k2 = prim + 2;
            break;
        }
        int64_t a = index(k0), b = index(k1), c = index(k2);
        // A bad index drops only its own triangle; the rest of the draw goes on.
        if (a < 0 || b < 0 || c < 0)
            continue;
        const ScreenVertex &va = m_vertices[a], &vb = m_vertices[b], &vc = m_vertices[c];
        if (Usable(va) && Usable(vb) && Usable(vc))
            plat::raster::DrawTriangle(setup, va, vb, vc);
    }
}

// Draws sprites under the device's current states, in the order given. With objectSpace they pass
// through the world, view and projection matrices like ordinary vertices; otherwise their own
// transform leads straight to viewport pixels.
void IDirect3DDevice9::DrawSpriteQuads(const plat::raster::SpriteQuad* quads, size_t count, bool objectSpace)
{
    plat::raster::DrawSetup setup;
    MakeSetup(setup);
    if (setup.target.clipLeft >= setup.target.clipRight || setup.target.clipTop >= setup.target.clipBottom)
        return;
    D3DMATRIX wvp = Multiply(Multiply(m_world, m_view), m_projection);
    ViewportMap viewport(m_viewport);
    for (size_t q = 0; q < count; ++q) {
        const plat::raster::SpriteQuad& quad = quads[q];
        float w = static_cast<float>(quad.right - quad.left), h = static_cast<float>(quad.bottom - quad.top);
        // Corners run top left, top right, bottom left, bottom right; the size comes from the
        // source rectangle, so one texel covers one unit before the transform.
        float cx[4] = {quad.x, quad.x + w, quad.x, quad.x + w};
        float cy[4] = {quad.y, quad.y, quad.y + h, quad.y + h};
        float sx[4], sy[4];
        bool mapped = true;
        if (objectSpace) {
            D3DMATRIX m = Multiply(quad.transform, wvp);
            // Stops at the first corner that cannot be mapped, and the whole sprite is then left
            // out.
            for (int i = 0; i < 4 && mapped; ++i)
                mapped = viewport.Map(m, cx[i], cy[i], quad.z, sx[i], sy[i]);
        } else {
            // Screen space: the sprite's own coordinates are pixels of the viewport, whose
            // corners (not centres) lie at integers.
            const D3DMATRIX& m = quad.transform;
            for (int i = 0; i < 4; ++i) {
                float px = cx[i] * m._11 + cy[i] * m._21 + quad.z * m._31 + m._41;
                float py = cx[i] * m._12 + cy[i] * m._22 + quad.z * m._32 + m._42;
                // Direct3D 9 puts pixel centres at integers, hence the half pixel shift. An
                // unscaled sprite 32 wide at 0 spans -0.5 to 31.5 and so covers pixels 0 to 31
                // exactly.
                sx[i] = viewport.x + px - 0.5f;
                sy[i] = viewport.y + py - 0.5f;
            }
        }
        if (mapped)
            plat::raster::DrawSpriteCorners(setup, *quad.texture, quad.left, quad.top, quad.right, quad.bottom,
                                            quad.colour, sx, sy);
    }
}
