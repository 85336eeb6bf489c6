#pragma once
// The application framework: command line, window, device, message pump and main loop.
// For every window message the keyboard callback runs first (key messages), then the mouse
// callback (mouse messages), then the message callback (all messages), then the framework's
// own handling.

#include "platform/D3D9.h"
#include "platform/Windows.h"

struct DXUTDeviceSettings
{
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    D3DFORMAT AdapterFormat;
    DWORD BehaviorFlags;
    D3DPRESENT_PARAMETERS pp;
};

// ---- callbacks ------------------------------------------------------------------------------

typedef bool (*LPDXUTCALLBACKISD3D9DEVICEACCEPTABLE)(D3DCAPS9* caps, D3DFORMAT adapterFormat,
                                                     D3DFORMAT backBufferFormat, bool windowed);
typedef bool (*LPDXUTCALLBACKMODIFYDEVICESETTINGS)(DXUTDeviceSettings* settings, const D3DCAPS9* caps);
typedef HRESULT (*LPDXUTCALLBACKD3D9DEVICECREATED)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
typedef HRESULT (*LPDXUTCALLBACKD3D9DEVICERESET)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
typedef void (*LPDXUTCALLBACKD3D9DEVICELOST)();
typedef void (*LPDXUTCALLBACKD3D9DEVICEDESTROYED)();
typedef void (*LPDXUTCALLBACKFRAMEMOVE)(IDirect3DDevice9* device, double time, float elapsed);
typedef void (*LPDXUTCALLBACKD3D9FRAMERENDER)(IDirect3DDevice9* device, double time, float elapsed);
typedef void (*LPDXUTCALLBACKKEYBOARD)(UINT key, bool down, bool alt);
typedef void (*LPDXUTCALLBACKMOUSE)(bool left, bool right, bool middle, bool x1, bool x2, int wheel, int x, int y);
typedef LRESULT (*LPDXUTCALLBACKMSGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          bool* noFurtherProcessing);
// After a full-screen switch, while time and rendering are still paused.
typedef void (*LPDXUTCALLBACKFULLSCREENTOGGLED)(bool windowed);

void DXUTSetCallbackD3D9DeviceCreated(LPDXUTCALLBACKD3D9DEVICECREATED callback);
void DXUTSetCallbackD3D9DeviceReset(LPDXUTCALLBACKD3D9DEVICERESET callback);
void DXUTSetCallbackD3D9DeviceLost(LPDXUTCALLBACKD3D9DEVICELOST callback);
void DXUTSetCallbackD3D9DeviceDestroyed(LPDXUTCALLBACKD3D9DEVICEDESTROYED callback);
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback);
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback);
void DXUTSetCallbackMouse(LPDXUTCALLBACKMOUSE callback, bool includeMouseMove);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback);
void DXUTSetCallbackD3D9FrameRender(LPDXUTCALLBACKD3D9FRAMERENDER callback);
void DXUTSetCallbackFullScreenToggled(LPDXUTCALLBACKFULLSCREENTOGGLED callback);

// ---- start-up -------------------------------------------------------------------------------

// Flags after "-" or "/", case-insensitive, a value after ":": adapter:N, windowed, fullscreen,
// forcehal, forceref, forcepurehwvp, forcehwvp, forceswvp, width:N, height:N, startx:N,
// starty:N, constantframetime[:seconds], quitafterframe:N, noerrormsgboxes. Others are ignored.
// Default hotkeys: Pause toggles the time pause, Alt+Enter toggles full screen.
HRESULT DXUTInit(bool parseCommandLine = true, bool handleDefaultHotkeys = true, bool showMsgBoxOnError = true);

#define CW_USEDEFAULT ((int)0x80000000)
HRESULT DXUTCreateWindow(const WCHAR* title = L"Direct3D Window", HINSTANCE instance = nullptr, HICON icon = nullptr,
                         HMENU menu = nullptr, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
                         const WCHAR* className = L"Direct3DWindowClass");

// The back buffer is at least 800 x 600 in both modes; full screen shows it scaled to the
// display, keeping its aspect.
HRESULT DXUTCreateDevice(UINT adapter = 0, bool windowed = true, int width = 800, int height = 600,
                         LPDXUTCALLBACKISD3D9DEVICEACCEPTABLE isAcceptable = nullptr,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifySettings = nullptr);

HRESULT DXUTToggleFullScreen();

// Pumps messages and runs one frame per turn until the quit message.
HRESULT DXUTMainLoop(void* accelerators = nullptr);

// Closes the window (with its close message) and releases the device through the lost and
// destroyed callbacks. Runs by itself at process exit if the game has not called it.
void DXUTShutdown(int exitCode = 0);

// ---- state ----------------------------------------------------------------------------------

void DXUTPause(bool pauseTime, bool pauseRendering);
bool DXUTIsTimePaused();
bool DXUTIsRenderingPaused();
bool DXUTIsWindowed();
// True when the command line chose the window mode ("windowed" or "fullscreen"); the device is
// then created in that mode, whatever DXUTCreateDevice was asked.
bool DXUTIsWindowModeForced();
bool DXUTIsActive();
HWND DXUTGetHWND();
IDirect3D9* DXUTGetD3DObject();
IDirect3DDevice9* DXUTGetD3D9Device();
double DXUTGetTime();
float DXUTGetElapsedTime();
// 0 after a normal quit; on a fatal error: 2 no Direct3D (or no display), 3 no compatible
// device, 4 media not found, 5 device objects still referenced, 6 creating the device failed,
// 7 resetting the device failed, 8 creating device objects failed, 9 resetting device objects
// failed, 10 wrong version.
int DXUTGetExitCode();

void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
void DXUTSetShortcutKeySettings(bool allowWhenFullScreen, bool allowWhenWindowed);

#define DXUTERR_NODIRECT3D 2
#define DXUTERR_NOCOMPATIBLEDEVICES 3
#define DXUTERR_MEDIANOTFOUND 4
#define DXUTERR_NONZEROREFCOUNT 5
#define DXUTERR_CREATINGDEVICE 6
#define DXUTERR_RESETTINGDEVICE 7
#define DXUTERR_CREATINGDEVICEOBJECTS 8
#define DXUTERR_RESETTINGDEVICEOBJECTS 9
#define DXUTERR_INCORRECTVERSION 10

// Reports a fatal error as the framework does (a message box unless "noerrormsgboxes", always
// standard error) and sets the exit code.
void DXUTDisplayErrorMessage(int exitCode);

// ---- process --------------------------------------------------------------------------------

// main() hands its arguments over before WinMain runs; the command line is built from them.
void DXUTSetProcessArguments(int argc, char** argv);
LPWSTR GetCommandLineW();
LPSTR GetCommandLineA();
