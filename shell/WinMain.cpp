#include "shell/WinMain.h"

#include "platform/DXUT.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    DXUTInit(true, true, true);
    DXUTCreateWindow(L"Quillmoor", instance, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, L"QuillmoorWindowClass");
    DXUTCreateDevice(0, true, 800, 600, nullptr, nullptr);
    DXUTMainLoop();
    return DXUTGetExitCode();
}
