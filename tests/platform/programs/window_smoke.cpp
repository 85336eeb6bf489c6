// Opens the window through the real backend, runs frames until "quitafterframe" ends them,
// switching to full screen and back on the way, and prints the client sizes it saw:
// "frames N client WxH full WxH back WxH".

#include <cstdio>

#include "platform/DXUT.h"

namespace {

int g_frames = 0;
RECT g_client{};
RECT g_full{};
RECT g_back{};

// Frame 10 switches to full screen, frame 20 back to the window.
void OnFrameMove(IDirect3DDevice9*, double, float)
{
    ++g_frames;
    if (g_frames == 10 || g_frames == 20)
        DXUTToggleFullScreen();
    GetClientRect(DXUTGetHWND(), g_frames < 10 ? &g_client : g_frames < 20 ? &g_full : &g_back);
}

void OnFrameRender(IDirect3DDevice9* device, double, float)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(20, 30, 60), 0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    DXUTSetProcessArguments(argc, argv);
    DXUTSetCallbackFrameMove(OnFrameMove);
    DXUTSetCallbackD3D9FrameRender(OnFrameRender);
    DXUTInit(true, true, true);
    DXUTCreateWindow(L"Quillmoor", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, L"QuillmoorSmokeClass");
    DXUTCreateDevice(0, true, 800, 600, nullptr, nullptr);
    DXUTMainLoop();
    std::printf("frames %d client %ldx%ld full %ldx%ld back %ldx%ld\n", g_frames, static_cast<long>(g_client.right),
                static_cast<long>(g_client.bottom), static_cast<long>(g_full.right), static_cast<long>(g_full.bottom),
                static_cast<long>(g_back.right), static_cast<long>(g_back.bottom));
    return DXUTGetExitCode();
}
