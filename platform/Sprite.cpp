// ID3DXSprite: a queue of textured rectangles drawn through the device at Flush and End.

#include <algorithm>

#include "platform/D3DX9.h"
#include "platform/internal/Raster.h"

// A null argument fails before anything is allocated, and *sprite is then left unwritten.
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite)
{
    if (!device || !sprite)
        return D3DERR_INVALIDCALL;
    *sprite = new ID3DXSprite(device);
    return D3D_OK;
}

// Takes a reference on the device that the destructor gives back, so the device outlives the
// sprite. The reserved 1024 quads only save early reallocations; the queue can grow past them.
ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : m_device(device)
{
    m_device->AddRef();
    D3DXMatrixIdentity(&m_transform);
    m_queue.reserve(1024);
}

// Quads still queued are dropped undrawn, but each holds a texture reference that has to be given
// back here.
ID3DXSprite::~ID3DXSprite()
{
    for (plat::raster::SpriteQuad& quad : m_queue)
        quad.texture->Release();
    m_device->Release();
}

ULONG ID3DXSprite::AddRef()
{
    return ++m_refs;
}

ULONG ID3DXSprite::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ID3DXSprite::Begin(DWORD flags)
{
    if (m_begun)
        return D3DERR_INVALIDCALL;
    m_begun = true;
    m_flags = flags;
    if (flags & D3DXSPRITE_ALPHABLEND) {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    return D3D_OK;
}

// Draw copies the matrix into each quad, so a change here affects later draws and not those
// already queued.
HRESULT ID3DXSprite::SetTransform(const D3DXMATRIX* transform)
{
    if (!transform)
        return D3DERR_INVALIDCALL;
    m_transform = *transform;
    return D3D_OK;
}

HRESULT ID3DXSprite::GetTransform(D3DXMATRIX* transform) const
{
    if (!transform)
        return D3DERR_INVALIDCALL;
    *transform = m_transform;
    return D3D_OK;
}

// Queues one rectangle; nothing reaches the device before Flush. A null rect means the whole
// texture, and a null centre or position counts as zero.
HRESULT ID3DXSprite::Draw(IDirect3DTexture9* texture, const RECT* rect, const D3DXVECTOR3* centre,
                          const D3DXVECTOR3* position, D3DCOLOR colour)
{
    if (!m_begun || !texture)
        return D3DERR_INVALIDCALL;
    const LONG width = static_cast<LONG>(texture->Width()), height = static_cast<LONG>(texture->Height());
    LONG left = 0, top = 0, right = width, bottom = height;
    if (rect) {
        left = std::max<LONG>(rect->left, 0);
        top = std::max<LONG>(rect->top, 0);
        right = std::min<LONG>(rect->right, width);
        bottom = std::min<LONG>(rect->bottom, height);
    }
    if (left >= right || top >= bottom)
        return D3D_OK;  // nothing of the texture inside the rectangle

    plat::raster::SpriteQuad quad;
    quad.texture = texture;
    quad.left = left;
    quad.top = top;
    quad.right = right;
    quad.bottom = bottom;
    quad.colour = colour;
    // The rectangle's top-left corner in sprite space. A rectangle cut at its left or top edge
    // keeps its other texels where they were.
    float px = position ? position->x : 0.0f, py = position ? position->y : 0.0f, pz = position ? position->z : 0.0f;
    float cx = centre ? centre->x : 0.0f, cy = centre ? centre->y : 0.0f, cz = centre ? centre->z : 0.0f;
    // The clipped amount is added back. With rect->left = -10, position x 100 and centre x 0, left
    // becomes 0 and quad.x is 110, so texel 0 lands where the uncut rectangle would have put it.
    quad.x = px - cx + static_cast<float>(rect ? left - rect->left : 0);
    quad.y = py - cy + static_cast<float>(rect ? top - rect->top : 0);
    quad.z = pz - cz;
    quad.transform = m_transform;
    // The queue's own reference: the caller may release the texture right after Draw. Flush or the
    // destructor drops it.
    texture->AddRef();
    m_queue.push_back(quad);
    return D3D_OK;
}

// Textures are released only after the device has drawn from them. The batch stays open, so Draw
// may follow without another Begin.
HRESULT ID3DXSprite::Flush()
{
    if (!m_begun)
        return D3DERR_INVALIDCALL;
    if (!m_queue.empty())
        m_device->DrawSpriteQuads(m_queue.data(), m_queue.size(), (m_flags & D3DXSPRITE_OBJECTSPACE) != 0);
    for (plat::raster::SpriteQuad& quad : m_queue)
        quad.texture->Release();
    m_queue.clear();
    return D3D_OK;
}

HRESULT ID3DXSprite::End()
{
    if (!m_begun)
        return D3DERR_INVALIDCALL;
    // Must run before m_begun is cleared, since Flush refuses to work outside a batch.
    HRESULT hr = Flush();
    m_begun = false;
    return hr;
}

// An open batch is ended, which also draws its queue and releases the textures; Begin is needed
// again afterwards.
HRESULT ID3DXSprite::OnLostDevice()
{
    if (m_begun)
        End();
    return D3D_OK;
}

HRESULT ID3DXSprite::OnResetDevice()
{
    return D3D_OK;
}

HRESULT ID3DXSprite::GetDevice(IDirect3DDevice9** device) const
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // This reference belongs to the caller, who must release it.
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}
