#pragma once
// The level map on a headless device with the built media pack: a map screen of its own with
// its sprite file loaded, a fresh save record, the mouse at rest, and helpers that run frames
// the way the frame driver runs them and draw the map over its background picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/PackFile.h"
#include "interface/InterfaceManager.h"
#include "ScreenDevice.h"
#include "platform/internal/RasterImage.h"
#include "scenes/MapScreen.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"

namespace map_test {

constexpr int kScreenW = testing_support::ScreenDevice::kWidth, kScreenH = testing_support::ScreenDevice::kHeight;
using Pixels = std::vector<uint32_t>;

// Frames of 1/16 s add up to whole seconds exactly.
constexpr float kFrame = 0.0625f;

inline std::filesystem::path OutputDir()
{
    std::filesystem::path dir = std::filesystem::path(QUILLMOOR_BINARY_DIR) / "map-render";
    std::filesystem::create_directories(dir);
    return dir;
}

class MapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        memset(g_SaveData, 0, sizeof(g_SaveData));
        g_SaveData[SAVE_UNLOCK_MODE0] = 1;
        g_nMouseX = g_nMouseY = 0;
        g_bLeftDown = g_bRightDown = 0;
        g_nLeftButton = g_nRightButton = MOUSE_UP;
        g_bTick500ms = 0;
        srand(1);

        ASSERT_TRUE(screen.Create(QUILLMOOR_GAME_DIR));
        device = screen.device;
        m_Map.OnCreateDevice(device);
        ASSERT_EQ(m_Map.LoadSprites(20), 0) << "the map sprite file of the built media pack";
    }
    void TearDown() override
    {
        CloseWindows();
        m_Map.OnDestroyDevice();
        if (m_pBackground)
            m_pBackground->Release();
        g_nLeftButton = g_nRightButton = MOUSE_UP;
    }

    // Takes every window off the stack at once.
    static void CloseWindows()
    {
        for (CInterfaceWindow* window : g_InterfaceManager.m_Windows)
            delete window;
        g_InterfaceManager.m_Windows.clear();
        g_InterfaceManager.m_pTopWindow = nullptr;
    }

    // One frame of the map's update; a click is a button released in this frame.
    void Step(float elapsed = kFrame, bool click = false)
    {
        g_nLeftButton = click ? MOUSE_RELEASED : MOUSE_UP;
        m_Map.FrameMove(elapsed, 0);
        g_nLeftButton = MOUSE_UP;
    }

    // Runs frames until the state changes (at most `limit` seconds); the seconds it took.
    float RunUntilStateChanges(float limit = 10)
    {
        const int state = m_Map.m_State;
        float spent = 0;
        while (m_Map.m_State == state && spent < limit) {
            Step();
            spent += kFrame;
        }
        return spent;
    }

    // Decorations out of the way, so that a drawing shows the points and the pawn alone.
    void ClearDecorations()
    {
        for (CMapDecoration& d : m_Map.m_Flyers)
            d.m_fX = d.m_fY = -1000;
        for (CMapDecoration& d : m_Map.m_Drifters)
            d.m_fX = d.m_fY = -1000;
    }

    // The map over a plain colour, or over its background picture.
    Pixels Frame(uint32_t background = 0xFF000000, bool picture = false)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, background);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        if (picture)
            DrawBackground();
        m_Map.Render(kFrame, 0);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return Current();
    }

    // The map's background picture, media entry 5, over the whole screen.
    void DrawBackground()
    {
        if (!m_pBackground) {
            DWORD size = 0;
            BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", 5, &size);
            ASSERT_NE(bytes, nullptr);
            D3DXCreateTextureFromFileInMemoryEx(device, bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                D3DX_FILTER_NONE, 0, nullptr, nullptr, &m_pBackground);
            delete[] bytes;
        }
        g_pSprite->Draw(m_pBackground, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    }

    // The back buffer as it stands.
    Pixels Current() const { return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH); }

    // A frame as a PNG picture under the build folder, for looking at.
    void Save(const std::string& name, const Pixels& frame)
    {
        std::vector<uint8_t> png;
        ASSERT_TRUE(plat::image::EncodePng(frame.data(), kScreenW, kScreenH, false, png));
        std::ofstream out(OutputDir() / (name + ".png"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
        EXPECT_TRUE(bool(out)) << name;
    }

    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* m_pBackground = nullptr;
    CMapScreen m_Map;
};

}  // namespace map_test
