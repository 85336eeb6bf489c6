/*
 * Keeps a reference-counted, single-level texture in memory as 32-bit texels, whatever format it
 * reports. LockRect hands out a pointer straight into those texels, and UnlockRect discards the
 * bordered copies derived from them. Bordered rebuilds a copy when next asked, so edits made under
 * a lock must end with UnlockRect to show there.
 */
#include <algorithm>

#include "platform/D3D9.h"

// ---- IDirect3DTexture9 ----------------------------------------------------------------------

IDirect3DTexture9::IDirect3DTexture9(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
    : m_width(width), m_height(height), m_format(format), m_pool(pool),
      m_texels(static_cast<size_t>(width) * height, 0)
{
}

ULONG IDirect3DTexture9::AddRef()
{
    return ++m_refs;
}

ULONG IDirect3DTexture9::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const
{
    if (level != 0 || !desc)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{};
    desc->Format = m_format;
    desc->Type = D3DRTYPE_TEXTURE;
    desc->Usage = 0;
    desc->Pool = m_pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = m_width;
    desc->Height = m_height;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    if (level != 0 || !locked || m_locked)
        return D3DERR_INVALIDCALL;
    LONG left = 0, top = 0;
    if (rect) {
        // The rectangle must be non-empty and inside the texture. The sign and order tests come
        // first, so right and bottom are positive when cast to UINT.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > m_width || static_cast<UINT>(rect->bottom) > m_height)
            return D3DERR_INVALIDCALL;
        left = rect->left;
        top = rect->top;
    }
    m_locked = true;
    // Pitch is in bytes and spans the full texture even for a partial lock. In a texture 8 wide, a
    // rectangle at (2, 3) gets pitch 32 and starts at texel 26.
    locked->Pitch = static_cast<INT>(m_width * 4);
    locked->pBits = m_texels.data() + static_cast<size_t>(top) * m_width + left;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    if (level != 0 || !m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    m_bordered[0].clear();
    m_bordered[1].clear();
    return D3D_OK;
}

// Returns a cached (w + 2) by (h + 2) image in which texel (x, y) sits at (y + 1) * (w + 2) + x +
// 1. The pointer holds until the next UnlockRect; an empty texture has no texels to read.
const uint32_t* IDirect3DTexture9::Bordered(bool wrap) const
{
    std::vector<uint32_t>& out = m_bordered[wrap ? 1 : 0];
    if (!out.empty() || m_width == 0 || m_height == 0)
        return out.data();
    const size_t w = m_width, h = m_height, pitch = w + 2;
    out.resize(pitch * (h + 2));
    // Row -1 and row h are the first and last rows (mirror, clamp) or the last and first (wrap);
    // the same for the columns.
    auto sourceRow = [&](size_t row) -> size_t {  // row of the bordered image, 0 .. h + 1
        if (row == 0)
            return wrap ? h - 1 : 0;
        if (row == h + 1)
            return wrap ? 0 : h - 1;
        return row - 1;
    };
    // A row a b c becomes c a b c a when wrapping, else a a b c c. The corners follow, since the
    // border rows get the same treatment.
    for (size_t row = 0; row < h + 2; ++row) {
        const uint32_t* src = m_texels.data() + sourceRow(row) * w;
        uint32_t* dst = out.data() + row * pitch;
        std::copy_n(src, w, dst + 1);
        dst[0] = wrap ? src[w - 1] : src[0];
        dst[w + 1] = wrap ? src[0] : src[w - 1];
    }
    return out.data();
}
