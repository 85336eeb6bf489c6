#include <algorithm>

#include "platform/D3D9.h"
#include "platform/backend/Backend.h"

// ---- IDirect3D9 ---------------------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new IDirect3D9();
}

ULONG IDirect3D9::AddRef()
{
    return ++m_refs;
}

ULONG IDirect3D9::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

UINT IDirect3D9::GetAdapterCount()
{
    return 1;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    plat::DisplayRect work, whole;
    if (!plat::CurrentBackend().GetWorkArea(work, whole))
        whole = {0, 0, 800, 600};
    mode->Width = static_cast<UINT>(whole.width);
    mode->Height = static_cast<UINT>(whole.height);
    int rate = plat::CurrentBackend().RefreshRate();
    mode->RefreshRate = rate > 0 ? static_cast<UINT>(rate) : 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->PixelShaderVersion = 0xFFFF0200;
    caps->MaxTextureWidth = 8192;
    caps->MaxTextureHeight = 8192;
    caps->MaxSimultaneousTextures = 2;
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD,
                                      D3DRESOURCETYPE, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    bool adapterOk = adapterFormat == D3DFMT_X8R8G8B8 || adapterFormat == D3DFMT_A8R8G8B8;
    bool formatOk = checkFormat == D3DFMT_X8R8G8B8 || checkFormat == D3DFMT_A8R8G8B8;
    return adapterOk && formatOk ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS* parameters,
                                 IDirect3DDevice9** device)
{
    if (!device || !parameters || adapter != 0)
        return D3DERR_INVALIDCALL;
    *device = new IDirect3DDevice9(*parameters);
    return D3D_OK;
}

// ---- IDirect3DDevice9 -----------------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(const D3DPRESENT_PARAMETERS& parameters)
    : m_width(parameters.BackBufferWidth ? parameters.BackBufferWidth : 800),
      m_height(parameters.BackBufferHeight ? parameters.BackBufferHeight : 600),
      m_backBuffer(static_cast<size_t>(m_width) * m_height, 0)
{
}

IDirect3DDevice9::~IDirect3DDevice9() = default;

ULONG IDirect3DDevice9::AddRef()
{
    return ++m_refs;
}

ULONG IDirect3DDevice9::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    UINT width = parameters->BackBufferWidth ? parameters->BackBufferWidth : m_width;
    UINT height = parameters->BackBufferHeight ? parameters->BackBufferHeight : m_height;
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        m_backBuffer.assign(static_cast<size_t>(m_width) * m_height, 0);
    }
    m_inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float, DWORD)
{
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK;
    auto fill = [&](LONG left, LONG top, LONG right, LONG bottom) {
        left = std::max<LONG>(left, 0);
        top = std::max<LONG>(top, 0);
        right = std::min<LONG>(right, static_cast<LONG>(m_width));
        bottom = std::min<LONG>(bottom, static_cast<LONG>(m_height));
        for (LONG y = top; y < bottom; ++y)
            std::fill_n(m_backBuffer.data() + static_cast<size_t>(y) * m_width + left, std::max<LONG>(0, right - left),
                        colour);
    };
    if (count == 0 || !rects) {
        std::fill(m_backBuffer.begin(), m_backBuffer.end(), colour);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i)
        fill(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*)
{
    plat::CurrentBackend().Present(m_backBuffer.data(), static_cast<int>(m_width), static_cast<int>(m_height));
    return D3D_OK;
}
