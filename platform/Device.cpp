/*
 * Runs the Direct3D 9 object and device on the CPU, drawing into an array of 32-bit pixels instead
 * of talking to a graphics driver. Setters mostly validate and store: transforms, viewport,
 * textures and state tables sit in the device until MakeSetup gathers what the rasteriser needs
 * into one DrawSetup. Clear goes through that step, so its fills are bounded by the current
 * viewport. Present hands the finished back buffer to the current platform backend. ResetStates
 * defines the starting state for both a new device and a Reset one, and it needs the back buffer
 * size to be settled first.
 */
#include <algorithm>

#include "platform/D3D9.h"
#include "platform/internal/Raster.h"
#include "platform/backend/Backend.h"

// ---- IDirect3D9 ---------------------------------------------------------------------------

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // A caller built against another SDK version gets null, so the result must be tested before
    // use.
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
    // The count is copied to a local first because m_refs no longer exists once the object has
    // deleted itself.
    if (left == 0)
        delete this;
    return left;
}

UINT IDirect3D9::GetAdapterCount()
{
    return 1;
}

// Describes adapter 0 from the backend's whole display area, not its work area. Without a display
// to ask, the answer is 800 by 600 at 60 Hz.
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
    // A rate of zero or below counts as unknown and becomes 60, which also keeps a negative value
    // from turning into a huge UINT.
    mode->RefreshRate = rate > 0 ? static_cast<UINT>(rate) : 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

// The structure is zeroed before the fields below are set, so every capability not listed here
// reads as absent or 0.
HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    // Pixel shader versions carry 0xFFFF in the high word; the low word 0x0200 means 2.0.
    caps->PixelShaderVersion = 0xFFFF0200;
    caps->MaxTextureWidth = 8192;
    caps->MaxTextureHeight = 8192;
    // Matches the two texture stages that MakeSetup passes to the rasteriser; raising one without
    // the other would promise stages that are never drawn.
    caps->MaxSimultaneousTextures = 2;
    return D3D_OK;
}

// Only the two 32-bit formats pass, for the adapter and for the checked format alike. Device type,
// usage and resource type play no part, so a 16-bit format such as D3DFMT_R5G6B5 gets
// D3DERR_NOTAVAILABLE whatever it is meant for.
HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD,
                                      D3DRESOURCETYPE, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    bool adapterOk = adapterFormat == D3DFMT_X8R8G8B8 || adapterFormat == D3DFMT_A8R8G8B8;
    bool formatOk = checkFormat == D3DFMT_X8R8G8B8 || checkFormat == D3DFMT_A8R8G8B8;
    return adapterOk && formatOk ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// On a bad argument *device is left untouched. On success the caller owns the new device and must
// Release it. The parameters are only read: a zero size becomes 800 by 600 inside the device and
// is not written back.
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
    // Work space for the rasteriser, four entries per back buffer column, so 3200 for a width of
    // 800; Reset must keep the same ratio. The back buffer above is sized from m_width and
    // m_height, which therefore have to be declared before it in the class.
    m_rows.resize(static_cast<size_t>(m_width) * 4);
    ResetStates();
}

IDirect3DDevice9::~IDirect3DDevice9()
{
    // Gives back the references that SetTexture took for textures still bound.
    for (IDirect3DTexture9*& texture : m_textures)
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
}

// Puts every state back to its starting value and unbinds all textures. The constructor calls it
// too, so the slots of m_textures must already hold null or a counted pointer by then.
void IDirect3DDevice9::ResetStates()
{
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    m_world = m_view = m_projection = identity;
    // The viewport covers the whole back buffer, so m_width and m_height must have their new
    // values before this runs.
    m_viewport = {0, 0, m_width, m_height, 0.0f, 1.0f};
    m_material = D3DMATERIAL9{};
    m_fvf = 0;

    // States not named below start at 0, which leaves alpha blending off.
    m_renderStates.fill(0);
    m_renderStates[D3DRS_ZENABLE] = D3DZB_TRUE;
    m_renderStates[D3DRS_FILLMODE] = 3;  // solid
    m_renderStates[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_LASTPIXEL] = TRUE;
    // One and zero make the source replace the destination, so turning blending on without
    // choosing factors changes nothing in the picture.
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = 4;  // less or equal
    m_renderStates[D3DRS_ALPHAFUNC] = 8;  // always
    m_renderStates[D3DRS_CLIPPING] = TRUE;
    m_renderStates[D3DRS_LIGHTING] = TRUE;
    m_renderStates[D3DRS_COLORVERTEX] = TRUE;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (auto& sampler : m_samplerStates) {
        sampler.fill(0);
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    for (DWORD stage = 0; stage < 2; ++stage) {
        auto& st = m_stageStates[stage];
        st.fill(0);
        // Stage 0 multiplies texture and diffuse in colour and alpha alike, as the game's
        // sprites and vertex colours expect.
        st[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set of its own number until told otherwise.
        st[D3DTSS_TEXCOORDINDEX] = stage;
    }
    // Releasing and clearing go together: a pointer left behind would be released again by the
    // next SetTexture or by the destructor.
    for (IDirect3DTexture9*& texture : m_textures)
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
}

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

// A zero width or height keeps the current one, unlike at creation, where it means 800 or 600.
// Only a change of size reallocates and blanks the back buffer; at the same size its pixels
// survive. States and bound textures are lost either way.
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
        m_rows.assign(static_cast<size_t>(m_width) * 4, 0);
    }
    // A scene left open is dropped, so the next BeginScene succeeds.
    m_inScene = false;
    // Comes after the size change because the default viewport is taken from m_width and m_height.
    ResetStates();
    return D3D_OK;
}

// Translates the stored Direct3D states into the rasteriser's own terms; Clear and the drawing
// methods call it anew each time, so state changes need no other notice. The setup borrows the
// memory of m_backBuffer and m_rows, so it must not be kept across a Reset.
void IDirect3DDevice9::MakeSetup(plat::raster::DrawSetup& setup)
{
    using namespace plat::raster;
    Target& t = setup.target;
    t.pixels = m_backBuffer.data();
    t.width = static_cast<int>(m_width);
    t.height = static_cast<int>(m_height);
    // The sums are done in 64 bits because X + Width can exceed 32. On an 800 wide buffer, X 700
    // and Width 200 clip to 700..800, while X 900 gives 800..800, an empty range that callers must
    // check for.
    int64_t vx = m_viewport.X, vy = m_viewport.Y;
    t.clipLeft = static_cast<int>(std::min<int64_t>(vx, m_width));
    t.clipTop = static_cast<int>(std::min<int64_t>(vy, m_height));
    t.clipRight = static_cast<int>(std::min<int64_t>(vx + m_viewport.Width, m_width));
    t.clipBottom = static_cast<int>(std::min<int64_t>(vy + m_viewport.Height, m_height));

    setup.blend = BlendFromStates(m_renderStates[D3DRS_ALPHABLENDENABLE], m_renderStates[D3DRS_SRCBLEND],
                                  m_renderStates[D3DRS_DESTBLEND]);
    for (int s = 0; s < 2; ++s) {
        const auto& ss = m_samplerStates[s];
        setup.samplers[s].linearMag = LinearFromState(ss[D3DSAMP_MAGFILTER]);
        setup.samplers[s].linearMin = LinearFromState(ss[D3DSAMP_MINFILTER]);
        setup.samplers[s].u = AddressFromState(ss[D3DSAMP_ADDRESSU]);
        setup.samplers[s].v = AddressFromState(ss[D3DSAMP_ADDRESSV]);
        setup.textures[s] = m_textures[s];
    }
    Combine& c = setup.combine;
    c.stageCount = 0;
    for (int s = 0; s < 2; ++s) {
        const auto& st = m_stageStates[s];
        // The first disabled stage ends the chain, so stage 1 has no effect while stage 0 is off,
        // whatever its own states say.
        if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        Combine::Stage& out = c.stages[s];
        out.colourOp = st[D3DTSS_COLOROP];
        out.colourArg1 = st[D3DTSS_COLORARG1];
        out.colourArg2 = st[D3DTSS_COLORARG2];
        out.alphaOp = st[D3DTSS_ALPHAOP];
        out.alphaArg1 = st[D3DTSS_ALPHAARG1];
        out.alphaArg2 = st[D3DTSS_ALPHAARG2];
        // The low 16 bits are the set number; the high bits of this state hold Direct3D's
        // coordinate generation flags, which are dropped here.
        out.coordSet = static_cast<int>(st[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
        c.stageCount = s + 1;
    }
    // True when exactly one of the two arguments selects the texture. The order does not matter,
    // since a product is the same both ways.
    auto isPlainArg = [](DWORD a, DWORD b) {
        DWORD x = a & D3DTA_SELECTMASK, y = b & D3DTA_SELECTMASK;
        return (x == D3DTA_TEXTURE && y != D3DTA_TEXTURE) || (y == D3DTA_TEXTURE && x != D3DTA_TEXTURE);
    };
    // With no active stage, stages[0] was not filled in; the test of stageCount has to stay first
    // in the condition below so that its fields are not read then.
    const Combine::Stage& s0 = c.stages[0];
    c.plain = c.stageCount == 1 && s0.colourOp == D3DTOP_MODULATE && s0.alphaOp == D3DTOP_MODULATE &&
              isPlainArg(s0.colourArg1, s0.colourArg2) && isPlainArg(s0.alphaArg1, s0.alphaArg2);
    if (c.stageCount == 0) {
        // No stage at all: the diffuse colour alone.
        c.plain = true;
        // Clears the texture in the setup only; the one bound in m_textures stays bound for later
        // draws.
        setup.textures[0] = nullptr;
    }
    setup.rows = m_rows.data();
}

// Only the colour target is cleared. A call that asks for depth or stencil alone succeeds without
// doing anything, and the depth and stencil values are ignored.
HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float, DWORD)
{
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK;
    plat::raster::DrawSetup setup;
    MakeSetup(setup);
    const plat::raster::Target& t = setup.target;
    // Fills a rectangle whose right and bottom edges are exclusive, after cutting it to the
    // viewport. With the viewport at the origin, a left of -10 becomes 0; a rectangle wholly
    // outside ends up empty and is skipped.
    auto fill = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        left = std::max<int64_t>(left, t.clipLeft);
        top = std::max<int64_t>(top, t.clipTop);
        right = std::min<int64_t>(right, t.clipRight);
        bottom = std::min<int64_t>(bottom, t.clipBottom);
        if (left >= right || top >= bottom)
            return;
        uint32_t* pixels = m_backBuffer.data() + static_cast<size_t>(top) * m_width;
        // Rows lie back to back in memory, so full-width rows form one block: 800 by 600 is a
        // single fill of 480000 pixels.
        if (left == 0 && right == m_width) {  // whole rows: one run
            plat::raster::FillPixels(pixels, static_cast<size_t>(bottom - top) * m_width, colour);
            return;
        }
        for (int64_t y = top; y < bottom; ++y, pixels += m_width)
            plat::raster::FillPixels(pixels + left, static_cast<size_t>(right - left), colour);
    };
    // Without a rectangle list the whole viewport is cleared, not the whole back buffer.
    if (count == 0 || !rects) {
        fill(t.clipLeft, t.clipTop, t.clipRight, t.clipBottom);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i)
        fill(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    // Scenes do not nest: a second BeginScene before EndScene is refused and leaves the first one
    // open.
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

// Shows the whole back buffer at its own size; the source and destination rectangles, the window
// and the dirty region are ignored. Rows are passed without padding, m_width pixels each.
HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*)
{
    plat::CurrentBackend().Present(m_backBuffer.data(), static_cast<int>(m_width), static_cast<int>(m_height));
    return D3D_OK;
}

// ---- states ---------------------------------------------------------------------------------

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // Only these three matrices are kept. Any other, such as a texture transform, is refused
    // rather than silently ignored.
    switch (state) {
    case D3DTS_WORLD:
        m_world = *matrix;
        return D3D_OK;
    case D3DTS_VIEW:
        m_view = *matrix;
        return D3D_OK;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        *matrix = m_world;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // Stored as given, even if it reaches beyond the back buffer. MakeSetup clips it for each
    // draw, while the vertex mapping uses the full unclipped rectangle.
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) const
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The cast makes a negative enum value very large, so one comparison guards both ends of the
    // table.
    if (static_cast<DWORD>(state) >= m_renderStates.size())
        return D3DERR_INVALIDCALL;
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const
{
    if (static_cast<DWORD>(state) >= m_renderStates.size() || !value)
        return D3DERR_INVALIDCALL;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    // Both indexes are checked, since the value is written straight into a table by sampler and
    // then by state type.
    if (sampler >= m_samplerStates.size() || static_cast<DWORD>(type) >= D3DSAMP_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    m_samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const
{
    if (sampler >= m_samplerStates.size() || static_cast<DWORD>(type) >= D3DSAMP_STATE_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= m_stageStates.size() || static_cast<DWORD>(type) >= D3DTSS_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    m_stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const
{
    if (stage >= m_stageStates.size() || static_cast<DWORD>(type) >= D3DTSS_STATE_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    if (stage >= m_textures.size())
        return D3DERR_INVALIDCALL;
    // The new texture is referenced before the old one is released. If the same texture is bound
    // again and the device holds its last reference, the other order would destroy it before it is
    // stored.
    if (texture)
        texture->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = texture;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DTexture9** texture) const
{
    if (stage >= m_textures.size() || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_textures[stage];
    // The caller receives a reference of its own and must Release it. An empty stage gives null
    // and still returns D3D_OK.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    // Any format is accepted here; one that LayoutOf cannot read makes the draw call fail, not
    // this one.
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) const
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    m_material = *material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material) const
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

// Returns the previous setting, as Direct3D does. Only the stored flag changes here, and any
// nonzero argument is stored as TRUE.
BOOL IDirect3DDevice9::ShowCursor(BOOL show)
{
    BOOL before = m_cursorShown;
    m_cursorShown = show ? TRUE : FALSE;
    return before;
}

void IDirect3DDevice9::SetCursorPosition(int, int, DWORD) {}
