// Fuzz target of the sprite-file loader: the input is one sprite file, put as entry 0 in a pack
// with the two pictures it may name ("a.png", "b.png"). A file that loads must hold only
// indexes inside its tables; every animation of it is then played and drawn.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/PackFile.h"
#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/RasterImage.h"
#include "platform/Text.h"
#include "shell/DeviceLayer.h"
#include "shell/Folders.h"

namespace {

std::filesystem::path g_packPath;
std::string g_pictures[2];
IDirect3D9* g_d3d = nullptr;
IDirect3DDevice9* g_device = nullptr;

void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

std::string Picture(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF336699u);
    std::vector<uint8_t> png;
    plat::image::EncodePng(pixels.data(), width, height, true, png);
    return std::string(png.begin(), png.end());
}

void Prepare()
{
    if (g_device)
        return;
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quillmoor-fuzz-sprites-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Resources");
    g_packPath = root / "Resources" / "media.wdx";
    std::wstring folder = plat::WideFromUtf8(root.string()) + L"/";
    swprintf(g_szProgramFolder, MAX_PATH, L"%ls", folder.c_str());
    swprintf(g_szTempFile, MAX_PATH, L"%lsdata.tmp", folder.c_str());
    // Damaged field widths log a line per field: the log goes nowhere.
    swprintf(g_szUserFolder, MAX_PATH, L"%lsno-such-folder/", folder.c_str());
    g_pictures[0] = Picture(8, 8);
    g_pictures[1] = Picture(3, 5);

    g_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    g_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &g_device);
    D3DXCreateSprite(g_device, &g_pSprite);
    D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
    D3DXMatrixIdentity(&g_matIdentity);
    g_device->SetTransform(D3DTS_PROJECTION, &g_matProjection);
}

void WritePack(const uint8_t* data, size_t size)
{
    const std::string names[3] = {"sprites", "a.png", "b.png"};
    const std::string* bodies[3] = {nullptr, &g_pictures[0], &g_pictures[1]};
    std::string out(1, '\x01');
    Put(out, 3, 4);
    for (int i = 0; i < 3; ++i) {
        out.push_back(static_cast<char>(names[i].size()));
        out += names[i];
        Put(out, static_cast<uint32_t>(i == 0 ? size : bodies[i]->size()), 4);
    }
    out.append(reinterpret_cast<const char*>(data), size);
    out += g_pictures[0];
    out += g_pictures[1];
    std::ofstream file(g_packPath, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

bool Inside(int index, int count)
{
    return index >= 0 && index < count;
}

void Check(const CSpriteFile& s)
{
    for (const CSpritePart* p : s.m_PartTable)
        if (!Inside(p->m_nImage, s.m_nImages))
            abort();
    for (const CSprite* sprite : s.m_SpriteTable)
        for (int k = 0; k < sprite->m_nParts; ++k)
            if (!Inside(sprite->m_PartIndexes[k], s.m_nParts))
                abort();
    for (const CSpriteFrame* f : s.m_FrameTable)
        if (!Inside(f->m_nSprite, s.m_nSprites))
            abort();
    for (const CSpriteAnimDef* a : s.m_AnimTable) {
        if (a->m_nFrames == 0)
            abort();
        for (int k = 0; k < a->m_nFrames; ++k)
            if (!Inside(a->m_FrameIndexes[k], s.m_nFrames))
                abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    WritePack(data, size);
    CSpriteFile sprites;
    sprites.OnCreateDevice(g_device);
    if (SUCCEEDED(sprites.Load(0))) {
        Check(sprites);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        for (int a = -1; a <= sprites.m_nAnims && a < 64; ++a) {
            CSpriteAnim anim(a, 50, 60);
            for (int step = 0; step < 3; ++step) {
                anim.Update(&sprites, 0.05f * step, true);
                anim.GetBounds(&sprites);
                anim.GetFrameRect(&sprites);
                anim.Draw(&sprites);
                anim.DrawClipped(&sprites, 4, 3);
                anim.DrawCropped(&sprites, 1, 1, -1, 6);
                anim.DrawTiled(&sprites, 9, 7);
            }
        }
        g_pSprite->End();
    } else if (sprites.m_bLoaded || !sprites.m_AnimTable.empty()) {
        abort();  // a refused file is left empty
    }
    sprites.OnDestroyDevice();
    return 0;
}
