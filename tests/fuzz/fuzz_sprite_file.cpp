// Fuzz target of the sprite-file loader and of the drawing of what it loaded. The input is a
// header of choices (picture sizes, update steps, when the device is lost, the drawing
// limits) and then one sprite file. The file is put as entry 0 of a pack that holds a small
// picture under every name it gives, so that its parts have textures; a file that loads must
// hold only indexes inside its tables; every animation of it is then stepped and drawn in all
// four ways, with the device destroyed and made again (the sprite file reloading) in the run.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "platform/internal/RasterImage.h"
#include "shell/DeviceLayer.h"

namespace {

constexpr size_t kHeader = 24;
constexpr int kSteps = 8;

IDirect3DDevice9* g_device = nullptr;
std::vector<std::string> g_pictures;

std::string Picture(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0x80336699u + static_cast<uint32_t>(i * 0x01020304u);
    std::vector<uint8_t> png;
    plat::image::EncodePng(pixels.data(), width, height, true, png);
    return std::string(png.begin(), png.end());
}

void Prepare()
{
    if (g_device)
        return;
    const std::filesystem::path& root = fuzz::Folders("sprites");
    // Damaged field widths log a line per field: the log goes nowhere.
    std::wstring nowhere = plat::WideFromUtf8((root / "no-such-folder").string()) + L"/";
    swprintf(g_szUserFolder, MAX_PATH, L"%ls", nowhere.c_str());
    g_pictures = {Picture(8, 8), Picture(3, 5), Picture(40, 24), Picture(1, 1)};

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 128;
    pp.BackBufferHeight = 96;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &g_device);
    d3d->Release();
    D3DXCreateSprite(g_device, &g_pSprite);
    D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 128.5f, 96.5f, 0.5f, 0.0f, 1.0f);
    D3DXMatrixIdentity(&g_matIdentity);
    g_device->SetTransform(D3DTS_PROJECTION, &g_matProjection);
}

void WritePack(const std::string& file, const std::vector<std::string>& names, uint8_t sizes)
{
    std::vector<std::pair<std::string, std::string>> entries = {{"sprites", file}};
    for (size_t i = 0; i < names.size(); ++i)
        entries.emplace_back(names[i], g_pictures[(sizes >> (2 * (i % 4))) & 3]);
    fuzz::WriteFile(fuzz::Folders("sprites") / "Resources" / "media.wdx", fuzz::Pack(entries));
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

struct Choices
{
    uint8_t sizes = 0;
    float steps[kSteps] = {};
    int resetAt = 0;
    bool applyMove = false;
    int firstAnim = 0;
    int clipW = 0, clipH = 0;
    int cropLeft = 0, cropTop = 0, cropW = 0, cropH = 0;
    int tileW = 0, tileH = 0;
};

Choices Choose(fuzz::CInput in)
{
    Choices c;
    c.sizes = in.Byte();
    for (float& step : c.steps)
        step = in.Step();
    c.resetAt = in.Range(0, 2 * kSteps);  // past the steps: no reset in this run
    c.applyMove = in.Byte() & 1;
    c.firstAnim = in.Range(-2, 253);
    c.clipW = in.Range(-1, 62);
    c.clipH = in.Range(-1, 62);
    c.cropLeft = in.Range(-2, 29);
    c.cropTop = in.Range(-2, 29);
    c.cropW = in.Range(-1, 62);
    c.cropH = in.Range(-1, 62);
    c.tileW = in.Range(-1, 30);
    c.tileH = in.Range(-1, 30);
    return c;
}

void Play(CSpriteFile& sprites, CSpriteAnim& anim, const Choices& c, bool mayReset)
{
    for (int step = 0; step < kSteps; ++step) {
        if (mayReset && step == c.resetAt) {
            sprites.OnLostDevice();
            sprites.OnDestroyDevice();
            sprites.OnCreateDevice(g_device);
            if (!sprites.m_bLoaded)
                abort();  // the file loaded before: it loads again from the same pack
            Check(sprites);
        }
        anim.Update(&sprites, c.steps[step], c.applyMove);
        anim.GetBounds(&sprites);
        anim.GetFrameRect(&sprites);
        anim.GetWidth(&sprites);
        anim.GetHeight(&sprites);
        anim.Draw(&sprites);
        anim.DrawClipped(&sprites, c.clipW, c.clipH);
        anim.DrawCropped(&sprites, c.cropLeft, c.cropTop, c.cropW, c.cropH);
        anim.DrawTiled(&sprites, c.tileW, c.tileH);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader)
        return 0;
    Prepare();
    const Choices c = Choose(fuzz::CInput(data, kHeader));
    const std::string file(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);

    // A first load finds the names the file gives; the pack is then written with a picture
    // under each of them, and the file loaded again with a device.
    WritePack(file, {}, c.sizes);
    std::vector<std::string> names;
    {
        CSpriteFile probe;
        if (SUCCEEDED(probe.Load(0))) {
            for (int i = 0; i < probe.m_nTextures; ++i)
                if (probe.m_TextureNames[i][0])
                    names.emplace_back(probe.m_TextureNames[i]);
        } else if (probe.m_bLoaded || !probe.m_AnimTable.empty()) {
            abort();  // a refused file is left empty
        } else {
            return 0;
        }
    }
    WritePack(file, names, c.sizes);

    CSpriteFile sprites;
    sprites.OnCreateDevice(g_device);
    if (FAILED(sprites.Load(0)))
        abort();  // the same bytes loaded without a device
    Check(sprites);
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    CSpriteAnim chosen(c.firstAnim, 50, 60);
    Play(sprites, chosen, c, true);
    for (int a = 0; a < sprites.m_nAnims && a < 64; ++a) {
        CSpriteAnim anim(a, 20 + a, 30 - a);
        Play(sprites, anim, c, false);
    }
    g_pSprite->End();
    sprites.OnDestroyDevice();
    return 0;
}
