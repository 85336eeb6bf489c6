// Opens the window through the real backend, runs frames until "quitafterframe" ends them,
// and prints what the window was: "frames N client WxH".

#include <cstdio>

#include "platform/DXUT.h"

namespace {

int g_frames = 0;
RECT g_client{};

void OnFrameMove(IDirect3DDevice9*, double, float)
{
    ++g_frames;
    GetClientRect(DXUTGetHWND(), &g_client);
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
    std::printf("frames %d client %ldx%ld\n", g_frames, static_cast<long>(g_client.right - g_client.left),
                static_cast<long>(g_client.bottom - g_client.top));
    return DXUTGetExitCode();
}
