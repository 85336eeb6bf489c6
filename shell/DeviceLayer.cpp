/*
 * Sets up the Direct3D 9 device for the game and passes each change in its life on to the
 * background, the three fonts, the particles, the board, the interface and the map. DXUT calls
 * create then reset at the start, lost then reset around a device reset, and lost then destroy at
 * the end. The reset callback runs the same create hooks as the create callback, so these must
 * bear being called twice in a row. The sprite batcher exists only between reset and lost; the
 * logo's drawing does nothing without it.
 */
#include "shell/DeviceLayer.h"

#include "board/Board.h"
#include "graphics/BitmapFont.h"
#include "graphics/ParticleSystem.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/Folders.h"
#include "shell/Users.h"

ID3DXSprite* g_pSprite = nullptr;
D3DXMATRIX g_matProjection;
D3DXMATRIX g_matIdentity;
D3DMATERIAL9 g_Material;
int g_nDesktopWidth = 0;
int g_nDesktopHeight = 0;
void (*g_pfnDeviceHookTrace)(const char* hook) = nullptr;

static const char* const kFontCreateHooks[3] = {"fonts[0] create", "fonts[1] create", "fonts[2] create"};
static const char* const kFontLostHooks[3] = {"fonts[0] lost", "fonts[1] lost", "fonts[2] lost"};
static const char* const kFontDestroyHooks[3] = {"fonts[0] destroy", "fonts[1] destroy", "fonts[2] destroy"};

static void Trace(const char* hook)
{
    if (g_pfnDeviceHookTrace)
        g_pfnDeviceHookTrace(hook);
}

// Needed after both create and reset, because a reset puts the device's states back to their
// defaults. With the depth test off, later drawing covers earlier.
static void SetFixedStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
}

static void RecordWorkArea()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromWindow(DXUTGetHWND(), MONITOR_DEFAULTTONEAREST), &info)) {
        g_nDesktopWidth = info.rcWork.right - info.rcWork.left;
        g_nDesktopHeight = info.rcWork.bottom - info.rcWork.top;
    }
}

bool IsDeviceAcceptable(D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool)
{
    IDirect3D9* d3d = DXUTGetD3DObject();
    // Turns down a back buffer format that can't blend after the pixel shader, which alpha-blended
    // drawing needs.
    return d3d && SUCCEEDED(d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterFormat,
                                                   D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                   backBufferFormat));
}

bool ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9* caps)
{
    if ((caps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && caps->VertexShaderVersion >= D3DVS_VERSION(0, 0)) {
        settings->BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        // A pure device needs hardware vertex processing, hence the place inside this branch. Such
        // a device doesn't answer most Get calls for its states, so drawing code can't rely on
        // reading them back.
        if (caps->DevCaps & D3DDEVCAPS_PUREDEVICE)
            settings->BehaviorFlags |= D3DCREATE_PUREDEVICE;
    } else {
        settings->BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
    settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return true;
}

HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    g_LogoImage.Load("logodata\\logo.png", device);
    Trace("back create");
    g_Back.OnCreateDevice(device);
    for (int i = 0; i < 3; ++i) {
        Trace(kFontCreateHooks[i]);
        g_Fonts[i].OnCreateDevice(device);
    }
    // OnResetDevice doesn't set the spacing again, so the fonts' own hooks must leave it alone.
    g_Fonts[1].m_Spacing = -2;
    g_Fonts[2].m_Spacing = -1;
    Trace("particles create");
    g_ParticleSystem.OnCreateDevice(device);
    Trace("interface create");
    g_InterfaceManager.OnCreateDevice(device);
    Trace("board create");
    g_Board.OnCreateDevice(device);
    Trace("map create");
    g_MapScreen.OnCreateDevice(device);
    SetFixedStates(device);
    return S_OK;
}

HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    HRESULT hr = D3DXCreateSprite(device, &g_pSprite);
    if (FAILED(hr))
        return hr;
    Trace("sprite create");
    // Direct3D 9 puts pixel centres on whole screen coordinates. With the half-pixel shift, x =
    // 0.5 lands on the centre of the first pixel and a quad starting at 0 on its left edge, so
    // texels meet pixels one to one in an 800 x 600 back buffer. A bottom value larger than the
    // top makes y grow downwards.
    D3DXMatrixOrthoOffCenterLH(&g_matProjection, 0.5f, 800.5f, 600.5f, 0.5f, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) {
        Trace(kFontCreateHooks[i]);
        g_Fonts[i].OnCreateDevice(device);
    }
    Trace("back create");
    g_Back.OnCreateDevice(device);
    Trace("particles create");
    g_ParticleSystem.OnCreateDevice(device);
    Trace("board create");
    g_Board.OnCreateDevice(device);
    Trace("interface create");
    g_InterfaceManager.OnCreateDevice(device);
    Trace("map create");
    g_MapScreen.OnCreateDevice(device);
    g_bFullScreen = !DXUTIsWindowed();
    SetFixedStates(device);
    if (DXUTIsWindowed())
        RecordWorkArea();
    return S_OK;
}

void OnLostDevice()
{
    // The batcher holds resources that would make the device reset fail, so it is released here
    // and built anew in OnResetDevice.
    if (g_pSprite) {
        Trace("sprite release");
        g_pSprite->Release();
        g_pSprite = nullptr;
    }
    Trace("back lost");
    g_Back.OnLostDevice();
    for (int i = 0; i < 3; ++i) {
        Trace(kFontLostHooks[i]);
        g_Fonts[i].OnLostDevice();
    }
    Trace("particles lost");
    g_ParticleSystem.OnLostDevice();
    Trace("board lost");
    g_Board.OnLostDevice();
    Trace("interface lost");
    g_InterfaceManager.OnLostDevice();
    Trace("map lost");
    g_MapScreen.OnLostDevice();
}

void OnDestroyDevice()
{
    Trace("back destroy");
    g_Back.OnDestroyDevice();
    for (int i = 0; i < 3; ++i) {
        Trace(kFontDestroyHooks[i]);
        g_Fonts[i].OnDestroyDevice();
    }
    Trace("particles destroy");
    g_ParticleSystem.OnDestroyDevice();
    Trace("board destroy");
    g_Board.OnDestroyDevice();
    Trace("interface destroy");
    g_InterfaceManager.OnDestroyDevice();
    Trace("map destroy");
    g_MapScreen.OnDestroyDevice();
}

// The new mode is what the settings keep: the player chose it.
void OnFullScreenToggled(bool windowed)
{
    g_bFullScreen = !windowed;
    SaveSettings();
    if (CInterfaceElement* checkBox = g_InterfaceManager.FindElement(IDC_FULLSCREEN))
        checkBox->m_bChecked = g_bFullScreen;
}

// ---- the title logo ---------------------------------------------------------------------------

HRESULT CLogoImage::Load(const char* name, IDirect3DDevice9* device)
{
    m_pDevice = device;
    WCHAR wideName[256];
    size_t n = 0;
    // Stops at 255 characters to leave room for the terminator; a null name becomes an empty one.
    // The cast keeps a byte such as 0xE9 at 0x00E9 instead of extending its sign.
    for (; name && name[n] && n < 255; ++n)
        wideName[n] = static_cast<unsigned char>(name[n]);
    wideName[n] = 0;
    WCHAR path[MAX_PATH];
    if (swprintf(path, MAX_PATH, L"%ls%ls", g_szProgramFolder, wideName) < 0)
        return E_FAIL;
    // Comes after the path check, so a path that doesn't fit leaves the old texture in place.
    Release();
    // D3DX may round the texture up to powers of two; m_Info receives the size of the picture in
    // the file, which DrawCentered uses.
    return D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &m_Info, nullptr, &m_pTexture);
}

void CLogoImage::DrawCentered()
{
    if (!g_pSprite)
        return;
    RECT source = {0, 0, 800, 600};
    // Centred on (400, 240). The halves are cast to int before subtracting, so a width of 1000
    // gives -100 and not a huge unsigned number; a width of 301 gives 250, a whole pixel.
    D3DXVECTOR3 position(static_cast<float>(400 - static_cast<int>(m_Info.Width / 2)),
                         static_cast<float>(240 - static_cast<int>(m_Info.Height / 2)), 0.0f);
    g_pSprite->Draw(m_pTexture, &source, nullptr, &position, 0xFFFFFFFF);
}

void CLogoImage::Release()
{
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
}
