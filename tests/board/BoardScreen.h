#pragma once
// The level screen drawn headless: an 800 x 600 software device set up as the game sets up
// its own, the shared sprite batcher, the board with the game's own board sprites, and frames
// saved as pictures under <build>/board-render/ for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BoardLayout.h"
#include "board/Board.h"
#include "graphics/Helpers.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/RasterImage.h"
#include "platform/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"

namespace board_test {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr uint32_t kBackground = 0xFF203040;

using Pixels = std::vector<uint32_t>;

inline std::filesystem::path OutputDir()
{
    std::filesystem::path dir = std::filesystem::path(QUILLMOOR_BINARY_DIR) / "board-render";
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool WritePng(const std::filesystem::path& path, const Pixels& pixels, int w, int h)
{
    std::vector<uint8_t> png;
    if (!plat::image::EncodePng(pixels.data(), w, h, false, png))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
    return bool(out);
}

inline uint32_t PixelAt(const Pixels& frame, int x, int y)
{
    return frame[static_cast<size_t>(y) * kScreenW + x];
}

class BoardScreenTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        const std::wstring folder = plat::WideFromUtf8(std::string(QUILLMOOR_GAME_DIR) + "/");
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls", folder.c_str());

        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kScreenW;
        pp.BackBufferHeight = kScreenH;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
        savedSprite = g_pSprite;
        ASSERT_EQ(D3DXCreateSprite(device, &g_pSprite), D3D_OK);
        // The game's own device set-up: the logical screen, linear filtering, mirroring.
        D3DXMatrixIdentity(&g_matIdentity);
        D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
        SetScreenProjection(device);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);

        m_Board.OnCreateDevice(device);
        ASSERT_EQ(m_Board.LoadSprites(18), 0) << "the board sprite file of the built media pack";
    }
    void TearDown() override
    {
        m_Board.ClearBoard();
        m_Board.OnDestroyDevice();
        if (g_pSprite)
            g_pSprite->Release();
        g_pSprite = savedSprite;
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        g_szProgramFolder[0] = 0;
        BoardTest::TearDown();
    }

    // One frame of the level screen on a cleared back buffer, as the frame driver draws it.
    Pixels Frame(float elapsed = 0.02f)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kBackground);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        m_Board.Render(elapsed, 0, device);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* savedSprite = nullptr;
};

}  // namespace board_test
