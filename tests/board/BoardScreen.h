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
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "ScreenDevice.h"
#include "TestSupport.h"
#include "graphics/BitmapFont.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/FrameDriver.h"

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
    return testing_support::ScreenDevice::SavePng(path, pixels, w, h);
}

inline uint32_t PixelAt(const Pixels& frame, int x, int y)
{
    return frame[static_cast<size_t>(y) * kScreenW + x];
}

// The w x h pixels of a frame from (x, y).
inline Pixels CutOut(const Pixels& screen, int x, int y, int w, int h)
{
    Pixels out(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            out[static_cast<size_t>(row) * w + col] = screen[static_cast<size_t>(y + row) * kScreenW + x + col];
    return out;
}

// The box of the pixels that differ between two frames; empty when none do.
struct Box
{
    int left = kScreenW, top = kScreenH, right = -1, bottom = -1;  // right and bottom inclusive
    int pixels = 0;
    bool Empty() const { return pixels == 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

inline Box Changed(const Pixels& a, const Pixels& b)
{
    Box box;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
    return box;
}

class BoardScreenTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(screen.Create(QUILLMOOR_GAME_DIR));
        device = screen.device;

        m_Board.OnCreateDevice(device);
        ASSERT_EQ(m_Board.LoadSprites(18), 0) << "the board sprite file of the built media pack";
    }
    void TearDown() override
    {
        m_Board.ClearBoard();
        m_Board.OnDestroyDevice();
        screen.Release();
        device = nullptr;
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

    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
};

// The level screen with everything drawn over the board: the particles' and the interface's
// sprite files, font 0 and the built string table; the 25-ms tick as the test sets it.
class LevelArtTest : public BoardScreenTest
{
protected:
    void SetUp() override
    {
        BoardScreenTest::SetUp();
        g_ParticleSystem.OnCreateDevice(device);
        ASSERT_EQ(g_ParticleSystem.m_Sprites.Load(7), 0) << "the particle sprite file";
        g_InterfaceManager.OnCreateDevice(device);
        ASSERT_EQ(g_InterfaceManager.m_Sprites.Load(4), 0) << "the interface sprite file";
        g_Fonts[0].OnCreateDevice(device);
        ASSERT_EQ(g_Fonts[0].Load(10, 9, nullptr), 0) << "font 0";
        const std::string bytes =
            testing_support::ReadFileBytes(std::string(QUILLMOOR_GAME_DIR) + "/Resources/strings.ykt");
        ASSERT_TRUE(strings.Load(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
        g_pStringTable = &strings;
        savedTick = g_bTick25ms;
        g_bTick25ms = 0;
        g_ParticleSystem.Clear();
    }
    void TearDown() override
    {
        g_pStringTable = nullptr;
        g_ParticleSystem.Clear();
        g_Fonts[0].OnDestroyDevice();
        g_InterfaceManager.OnDestroyDevice();
        g_ParticleSystem.OnDestroyDevice();
        // The device goes with this test; later tests draw without one.
        g_ParticleSystem.m_pDevice = nullptr;
        g_InterfaceManager.m_pDevice = nullptr;
        g_bTick25ms = savedTick;
        BoardScreenTest::TearDown();
    }

    CStringTable strings;
    unsigned char savedTick = 0;
};

}  // namespace board_test
