/*
 * Turns a broken promise of the image code into an abort, so the run stops at the input that
 * caused it. CheckPicture judges a picture already decoded, while LoadTexture takes the raw bytes
 * and accepts a refusal as long as result and texture agree. The loads share one device, made on
 * first use and kept.
 */
#pragma once
// What every decoder target checks of a decoded picture, and the texture loader on the same bytes.

#include <cstdint>
#include <cstdlib>

#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"

namespace fuzz {

inline void CheckPicture(const plat::image::Picture& picture)
{
    // The sign tests come first, since a negative side cast to size_t would turn huge.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > plat::image::MAX_SIDE ||
        picture.height > plat::image::MAX_SIDE ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        std::abort();
    // Touch every pixel, so that the sanitizers see a short buffer.
    uint32_t sum = 0;
    for (uint32_t p : picture.pixels)
        sum += p;
    // The volatile store keeps the compiler from dropping the sum and the reads behind it.
    volatile uint32_t sink = sum;
    (void)sink;
}

inline IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = [] {
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        IDirect3DDevice9* made = nullptr;
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &made);
        d3d->Release();
        return made;
    }();
    return device;
}

inline void LoadTexture(const uint8_t* data, size_t size)
{
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(Device(), data, static_cast<UINT>(size), D3DX_DEFAULT,
                                                     D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                     D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &texture);
    // Success without a texture, or failure with one, aborts.
    if (SUCCEEDED(hr) != (texture != nullptr))
        std::abort();
    if (texture) {
        if (texture->Width() != info.Width || texture->Height() != info.Height)
            std::abort();
        // Released per input, so textures don't pile up over thousands of calls.
        texture->Release();
    }
}

}  // namespace fuzz
