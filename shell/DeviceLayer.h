#pragma once
// The game's window and device: the device callbacks with the order in which every drawing
// object's device hooks run, the fixed states, the projection, the shared sprite batcher and
// the title logo.

#include "platform/D3DX9.h"
#include "platform/DXUT.h"

extern ID3DXSprite* g_pSprite;
// Logical pixel (x, y) maps to the centre of screen pixel (x, y).
extern D3DXMATRIX g_matProjection;
extern D3DXMATRIX g_matIdentity;
extern D3DMATERIAL9 g_Material;
// The work area of the display, recorded whenever a windowed device is set up.
extern int g_nDesktopWidth;
extern int g_nDesktopHeight;

class CLogoImage
{
public:
    HRESULT Load(const char* name, IDirect3DDevice9* device);
    void DrawCentered();
    void Release();

    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DXIMAGE_INFO m_Info{};
};

extern CLogoImage g_LogoImage;

bool IsDeviceAcceptable(D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed);
bool ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9* caps);
HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
void OnLostDevice();
void OnDestroyDevice();
// After Alt+Enter, the options check box or the saved mode switched the window mode.
void OnFullScreenToggled(bool windowed);

// Reports each device hook as it runs ("board create", "fonts[1] lost", ...) when set.
extern void (*g_pfnDeviceHookTrace)(const char* hook);
