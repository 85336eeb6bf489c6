#pragma once
// A software device of the 800 x 600 logical screen with the shared sprite batcher, set up as
// the game sets up its own: the logical-screen projection, linear filtering and mirroring. For
// tests and benchmarks that draw what a player would see.

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/Helpers.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"

namespace testing_support {

class ScreenDevice
{
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    ScreenDevice() = default;
    ~ScreenDevice() { Release(); }
    ScreenDevice(const ScreenDevice&) = delete;
    ScreenDevice& operator=(const ScreenDevice&) = delete;

    // Makes the device and a new g_pSprite (the one there before is put back by Release). With
    // a folder, the game's program folder points there until Release, so that the packs of a
    // built game are read. Without the game's sampling the device keeps its own default
    // sampler states (point filtering, wrapping).
    bool Create(const std::string& programFolder = "", bool gameSampling = true)
    {
        if (!programFolder.empty()) {
            const std::wstring folder = plat::WideFromUtf8(programFolder + "/");
            swprintf(g_szProgramFolder, MAX_PATH, L"%ls", folder.c_str());
            m_bFolderSet = true;
        }
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device) != D3D_OK)
            return false;
        m_pSavedSprite = g_pSprite;
        m_bSpriteMade = true;
        if (D3DXCreateSprite(device, &g_pSprite) != D3D_OK)
            return false;
        D3DXMatrixIdentity(&g_matIdentity);
        D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
        SetScreenProjection(device);
        if (!gameSampling)
            return true;
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
        return true;
    }

    // Releases the batcher and the device and puts the earlier g_pSprite back; the drawing
    // objects' own device hooks are the caller's to run first.
    void Release()
    {
        if (m_bSpriteMade) {
            if (g_pSprite)
                g_pSprite->Release();
            g_pSprite = m_pSavedSprite;
            m_bSpriteMade = false;
        }
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        device = nullptr;
        d3d = nullptr;
        if (m_bFolderSet)
            g_szProgramFolder[0] = 0;
        m_bFolderSet = false;
    }

    // The game folder that the build writes beside its programs' folder, for benchmarks.
    static std::string GameFolderBesideProgram()
    {
        return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "game").string();
    }

    void Clear(uint32_t colour) { std::fill_n(device->BackBuffer(), kWidth * kHeight, colour); }
    std::vector<uint32_t> Pixels() const
    {
        return std::vector<uint32_t>(device->BackBuffer(), device->BackBuffer() + kWidth * kHeight);
    }

    // A whole screen of pixels (or a w x h part) as a PNG picture, for looking at.
    static bool SavePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, int w = kWidth,
                        int h = kHeight)
    {
        std::vector<uint8_t> png;
        if (!plat::image::EncodePng(pixels.data(), w, h, false, png))
            return false;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
        return bool(out);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

private:
    ID3DXSprite* m_pSavedSprite = nullptr;
    bool m_bSpriteMade = false;
    bool m_bFolderSet = false;
};

}  // namespace testing_support
