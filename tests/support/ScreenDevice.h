#pragma once
// A headless device with the game's logical 800 x 600 screen set up as the device layer sets
// it up after a reset: the shared sprite batcher, the projection and linear filtering. The
// batcher that stood before is put back when the object goes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/RasterImage.h"
#include "graphics/Helpers.h"
#include "shell/DeviceLayer.h"

namespace testing_support {

class ScreenDevice
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    // False when the device or the batcher could not be made.
    bool Create()
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device) != D3D_OK)
            return false;
        savedSprite = g_pSprite;
        if (D3DXCreateSprite(device, &g_pSprite) != D3D_OK)
            return false;
        D3DXMatrixIdentity(&g_matIdentity);
        D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
        SetScreenProjection(device);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        return true;
    }
    ~ScreenDevice()
    {
        if (g_pSprite && g_pSprite != savedSprite)
            g_pSprite->Release();
        g_pSprite = savedSprite;
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    void Clear(uint32_t colour) { std::fill_n(device->BackBuffer(), kWidth * kHeight, colour); }
    std::vector<uint32_t> Pixels() const
    {
        return std::vector<uint32_t>(device->BackBuffer(), device->BackBuffer() + kWidth * kHeight);
    }

    // A whole screen of pixels as a PNG picture, for looking at.
    static bool SavePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels)
    {
        std::vector<uint8_t> png;
        if (!plat::image::EncodePng(pixels.data(), kWidth, kHeight, false, png))
            return false;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
        return bool(out);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* savedSprite = nullptr;
};

}  // namespace testing_support
