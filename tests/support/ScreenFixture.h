#pragma once
// The game's screens in the test's own process: a program folder of its own (with the built
// packs, string table and logo, and a "Publishers" folder the test fills), a user folder, a
// software device with the shared sprite batcher and the game's projection, and the global
// background and interface on it. Frames are drawn onto a back buffer cleared to a colour the
// game's art never uses, so that what was not drawn shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ScreenDevice.h"
#include "TestSupport.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "scenes/Back.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "shell/Users.h"

namespace screen_test {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr uint32_t kUndrawn = 0xFFFF00FF;

using Pixels = std::vector<uint32_t>;

class ScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path game = QUILLMOOR_GAME_DIR;
        fs::create_directory_symlink(game / "Resources", dir.Path() / "Resources");
        fs::create_directory_symlink(game / "logodata", dir.Path() / "logodata");
        fs::create_directory(dir.Path() / "Publishers");
        fs::create_directory(dir.Path() / "user");
        SetFolder(g_szProgramFolder, dir.Path().string() + "/");
        SetFolder(g_szUserFolder, dir.File("user") + "/");
        SetFolder(g_szTempFile, dir.File("user/data.tmp"));

        ASSERT_TRUE(screen.Create("", false));
        device = screen.device;
        g_Back.OnCreateDevice(device);
        g_InterfaceManager.OnCreateDevice(device);
        for (CBitmapFont& font : g_Fonts)
            font.OnCreateDevice(device);
    }

    void TearDown() override
    {
        g_InterfaceManager.CloseAll(false);
        g_InterfaceManager.FrameMove(0, 0);
        g_Back.OnDestroyDevice();
        g_InterfaceManager.OnDestroyDevice();
        for (CBitmapFont& font : g_Fonts)
            font.OnDestroyDevice();
        delete g_pStringTable;
        g_pStringTable = nullptr;
        screen.Release();
        device = nullptr;
        g_szProgramFolder[0] = g_szUserFolder[0] = g_szTempFile[0] = 0;
    }

    // The string table, the three fonts and the interface sprite file, as the loading screen
    // loads them.
    void LoadTexts()
    {
        ASSERT_TRUE(LoadStringTable());
        g_Fonts[2].Load(13, 14, nullptr);
        g_Fonts[1].Load(11, 12, nullptr);
        g_Fonts[0].Load(10, 9, nullptr);
        ASSERT_GE(g_InterfaceManager.LoadSprites(4), 0);
    }

    // One frame of whatever `draw` draws, inside the shared sprite batch.
    Pixels Frame(const std::function<void()>& draw)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kUndrawn);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        draw();
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    static uint32_t At(const Pixels& frame, int x, int y) { return frame[static_cast<size_t>(y) * kScreenW + x] | 0xFF000000; }

    // How many pixels of the rectangle pass the test.
    static int Count(const Pixels& frame, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& test)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(At(frame, x, y)) ? 1 : 0;
        return n;
    }

    // Kept under the build folder for looking at.
    static void Save(const std::string& folder, const std::string& name, const Pixels& frame)
    {
        const std::filesystem::path out = std::filesystem::path(QUILLMOOR_BINARY_DIR) / folder;
        std::filesystem::create_directories(out);
        testing_support::ScreenDevice::SavePng(out / (name + ".png"), frame);
    }

    // A user appended to the list and made current.
    static void AddUser(const wchar_t* name)
    {
        WCHAR* buffer = new WCHAR[USER_NAME_UNITS]();
        wcsncpy(buffer, name, USER_NAME_UNITS - 1);
        g_Users.push_back(buffer);
        g_nCurrentUser = static_cast<int>(g_Users.size()) - 1;
    }

    std::string Log() const
    {
        const std::string path = dir.File("user/error.log");
        return std::filesystem::exists(path) ? testing_support::ReadFileBytes(path) : std::string();
    }

    testing_support::TempDir dir;
    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;

private:
    static void SetFolder(WCHAR* folder, const std::string& path)
    {
        swprintf(folder, MAX_PATH, L"%ls", plat::WideFromUtf8(path).c_str());
    }
};

}  // namespace screen_test
