// Fuzz target of the publisher list ("Publishers/publishers.dat") through the splash screens:
// the input is a header of time steps and then the whole list. The folder holds pictures under
// two names; the splash state reads the list and shows each publisher in turn as the steps go
// by, loading the pictures it names.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "platform/internal/RasterImage.h"
#include "scenes/Back.h"
#include "shell/DeviceLayer.h"

namespace {

constexpr int kSteps = 16;

void Prepare(const std::filesystem::path& root)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::vector<uint32_t> pixels(6 * 4, 0xFF204080u);
    std::vector<uint8_t> png;
    plat::image::EncodePng(pixels.data(), 6, 4, true, png);
    for (const char* name : {"splash.jpg", "logo.png"})
        fuzz::WriteFile(root / "Publishers" / name, png.data(), png.size());
    // The failures of a damaged list are logged: the log goes nowhere.
    std::wstring nowhere = plat::WideFromUtf8((root / "no-such-folder").string()) + L"/";
    swprintf(g_szUserFolder, MAX_PATH, L"%ls", nowhere.c_str());
    D3DXCreateSprite(fuzz::Device(), &g_pSprite);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare(fuzz::Folders("publishers"));
    if (!fuzz::WriteAfterHeader("publishers", "Publishers/publishers.dat", data, size, kSteps))
        return 0;
    fuzz::CInput in(data, kSteps);

    CBack back;
    back.OnCreateDevice(fuzz::Device());
    if (back.SetState(SPLASH) == 0) {
        if (back.m_PublisherCount <= 0 || !back.m_Publishers)
            abort();
        // Past the last publisher the splash hands over to the intro screen.
        for (int step = 0; step < kSteps && back.m_PublisherIndex < back.m_PublisherCount; ++step) {
            back.FrameMove(in.Step(), 0);
            g_pSprite->Begin(D3DXSPRITE_ALPHABLEND);
            back.Render(0);
            g_pSprite->End();
            if (back.m_PublisherIndex < 0 || back.m_PublisherIndex > back.m_PublisherCount)
                abort();
        }
    }
    back.FreeState();
    back.OnDestroyDevice();
    return 0;
}
