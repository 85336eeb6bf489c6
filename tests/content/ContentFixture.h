#pragma once
// What the content tests share: the game folder the builder wrote, a software device with the
// shared sprite batcher, and the game's own readers pointed at that folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/PackFile.h"
#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"
#include "ScreenDevice.h"

namespace content_test {

inline std::filesystem::path GameDir()
{
    return QUILLMOOR_GAME_DIR;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points the game's folders at `folder` (which ends in a separator).
inline void UseProgramFolder(const std::filesystem::path& folder)
{
    const std::wstring wide = plat::WideFromUtf8(folder.string() + "/");
    swprintf(g_szProgramFolder, MAX_PATH, L"%ls", wide.c_str());
    swprintf(g_szTempFile, MAX_PATH, L"%lsdata.tmp", plat::WideFromUtf8(testing::TempDir() + "/").c_str());
    swprintf(g_szUserFolder, MAX_PATH, L"%ls", plat::WideFromUtf8(testing::TempDir() + "/").c_str());
}

// A device of 800 x 600 with the game's projection and the shared sprite batcher, and the game
// folder set up; the tests draw through it the way the game does.
class DeviceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProgramFolder(GameDir());
        ASSERT_TRUE(screen.Create("", false));
        device = screen.device;
    }
    void TearDown() override
    {
        screen.Release();
        device = nullptr;
    }

    // A sprite file of the media pack, loaded with its textures.
    bool LoadSprites(CSpriteFile& file, int entry)
    {
        file.OnCreateDevice(device);
        return file.Load(entry) >= 0;
    }

    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;
};

// A media pack entry's bytes, through the game's reader.
inline std::vector<uint8_t> MediaEntry(int index)
{
    DWORD size = 0;
    BYTE* bytes = g_PackFile.ReadEntry(L"media.wdx", index, &size);
    std::vector<uint8_t> out;
    if (bytes)
        out.assign(bytes, bytes + size);
    delete[] bytes;
    return out;
}

inline bool DecodePicture(const std::vector<uint8_t>& bytes, plat::image::Picture& picture)
{
    switch (plat::image::Sniff(bytes.data(), bytes.size()))
    {
    case plat::image::Format::Png: return plat::image::DecodePng(bytes.data(), bytes.size(), picture);
    case plat::image::Format::Jpeg: return plat::image::DecodeJpeg(bytes.data(), bytes.size(), picture);
    default: return false;
    }
}

// The stored rectangle and the bounds of one frame of an animation.
struct FrameBox
{
    CRect4 rect;
    RECT bounds{};
};

inline FrameBox BoxOf(CSpriteFile& file, int animation, int frame)
{
    CSpriteAnim anim(animation, 0, 0);
    anim.m_nFrame = frame;
    return {anim.GetFrameRect(&file), anim.GetBounds(&file)};
}

inline int FrameCount(const CSpriteFile& file, int animation)
{
    const CSpriteAnimDef* def = file.Anim(animation);
    return def ? def->m_nFrames : 0;
}

}  // namespace content_test
