#pragma once
// Direct3D 9 as the game uses it, over a software rasteriser: the device draws into an
// 800 x 600 ARGB8888 back buffer in memory, and Present hands that to the window.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Windows.h"

#define D3D_SDK_VERSION 32

// ---- formats and kinds ------------------------------------------------------------------

enum D3DFORMAT
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_D16 = 80,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D32 = 71,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
};

enum D3DDEVTYPE
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

enum D3DRESOURCETYPE
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_TEXTURE = 3,
};

enum D3DPOOL
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

enum D3DMULTISAMPLE_TYPE
{
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DSWAPEFFECT
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING 0x00080000L

#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L
#define D3DCREATE_PUREDEVICE 0x00000010L

#define D3DDEVCAPS_HWTRANSFORMANDLIGHT 0x00010000L
#define D3DDEVCAPS_PUREDEVICE 0x00100000L

#define D3DVS_VERSION(major, minor) (0xFFFE0000 | ((major) << 8) | (minor))

#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
#define D3DPRESENT_INTERVAL_ONE 0x00000001L
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L

#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

#define D3DLOCK_READONLY 0x00000010L
#define D3DLOCK_DISCARD 0x00002000L

// ---- results ----------------------------------------------------------------------------

#define D3D_OK S_OK
#define D3DERR_DEVICELOST ((HRESULT)0x88760868)
#define D3DERR_DEVICENOTRESET ((HRESULT)0x88760869)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086A)
#define D3DERR_INVALIDCALL ((HRESULT)0x8876086C)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017C)

// ---- colours ----------------------------------------------------------------------------

typedef DWORD D3DCOLOR;
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | ((b) & 0xff)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)

// ---- descriptions -----------------------------------------------------------------------

struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD DevCaps;
    DWORD VertexShaderVersion;
    DWORD PixelShaderVersion;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxSimultaneousTextures;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

// ---- matrices, vectors, viewport, material ----------------------------------------------

struct D3DMATRIX
{
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DVECTOR
{
    float x, y, z;
};

struct D3DCOLORVALUE
{
    float r, g, b, a;
};

// The rectangle of the back buffer that clip space maps to; drawing is cut to it.
struct D3DVIEWPORT9
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Kept for GetMaterial; lighting is a 3-D matter and changes nothing here.
struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

struct D3DLOCKED_RECT
{
    INT Pitch;  // bytes per row
    void* pBits;
};

// ---- states -----------------------------------------------------------------------------

enum D3DTRANSFORMSTATETYPE
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_WORLD = 256,
};

// Blending is what the device draws by; the other states are accepted and kept (GetRenderState)
// without changing a pixel: a 2-D game on a software device has no depth, lighting or culling.
enum D3DRENDERSTATETYPE
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_STENCILENABLE = 52,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
};
#define D3DRS_STATE_COUNT 256

enum D3DBLEND
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DBLENDOP
{
    D3DBLENDOP_ADD = 1,
};

enum D3DCULL
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DSHADEMODE
{
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
};

enum D3DZBUFFERTYPE
{
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
};

enum D3DSAMPLERSTATETYPE
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
};
#define D3DSAMP_STATE_COUNT 16

// WRAP, MIRROR and CLAMP are sampled as Direct3D does; BORDER and MIRRORONCE sample as CLAMP.
enum D3DTEXTUREADDRESS
{
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
};

// LINEAR is bilinear; ANISOTROPIC samples as LINEAR, NONE as POINT.
enum D3DTEXTUREFILTERTYPE
{
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

enum D3DTEXTURESTAGESTATETYPE
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
};
#define D3DTSS_STATE_COUNT 32

// The operations the device combines by; others are taken as MODULATE.
enum D3DTEXTUREOP
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

#define D3DTA_SELECTMASK 0x0000000f
#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002

// ---- vertices and primitives --------------------------------------------------------------

#define D3DFVF_XYZ 0x002
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_POSITION_MASK 0x00E
#define D3DFVF_NORMAL 0x010
#define D3DFVF_DIFFUSE 0x040
#define D3DFVF_SPECULAR 0x080
#define D3DFVF_TEXCOUNT_MASK 0xf00
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000
#define D3DFVF_TEX1 0x100
#define D3DFVF_TEX2 0x200

// Only the triangle kinds are drawn; points and lines are refused.
enum D3DPRIMITIVETYPE
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// ---- textures -----------------------------------------------------------------------------

// One level of ARGB8888 texels at the picture's own size, in memory (every pool is managed
// here, so a device reset keeps it). Rows have no padding: Pitch is 4 x width.
class IDirect3DTexture9
{
public:
    ULONG AddRef();
    ULONG Release();

    DWORD GetLevelCount() const { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
    // The rectangle (null: all) of level 0 for reading and writing; drawing waits for UnlockRect.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    // Made by the texture loaders and the tests; texels are width x height ARGB, row by row.
    IDirect3DTexture9(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);

    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    const uint32_t* Texels() const { return m_texels.data(); }
    uint32_t* Texels() { return m_texels.data(); }

    // The texels with a one-texel border around them, as wrap (wrap = true) or as mirror and
    // clamp address them (both repeat the edge texel): bilinear and point sampling of
    // coordinates within half a texel of the picture read it without addressing each texel.
    // Made on first use and after every unlock.
    const uint32_t* Bordered(bool wrap) const;
    UINT BorderedPitch() const { return m_width + 2; }

    IDirect3DTexture9(const IDirect3DTexture9&) = delete;
    IDirect3DTexture9& operator=(const IDirect3DTexture9&) = delete;

private:
    ~IDirect3DTexture9() = default;

    ULONG m_refs = 1;
    UINT m_width;
    UINT m_height;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    bool m_locked = false;
    std::vector<uint32_t> m_texels;
    mutable std::vector<uint32_t> m_bordered[2];  // [0] mirror and clamp, [1] wrap
};

typedef IDirect3DTexture9* LPDIRECT3DTEXTURE9;
typedef IDirect3DTexture9 IDirect3DBaseTexture9;
typedef IDirect3DTexture9* LPDIRECT3DBASETEXTURE9;

class ID3DXSprite;
namespace plat::raster {
struct SpriteQuad;
struct ScreenVertex;
struct DrawSetup;
}

// ---- the device -------------------------------------------------------------------------

// Two texture stages: stage 0 combines its texture with the diffuse colour (by default
// MODULATE in colour and alpha; a missing texture or a format without diffuse counts as
// white), stage 1 with what stage 0 gave (by default DISABLE). Colours are straight, not
// premultiplied; every product of two 8-bit values is rounded to nearest (a x b / 255).
class IDirect3DDevice9
{
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT TestCooperativeLevel();
    // Like Direct3D, brings every state back to its default and unsets the textures; textures
    // themselves survive. A changed size makes a new, cleared back buffer.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);

    // Colour only: depth and stencil are accepted and ignored. rects may be null (whole target).
    // The rectangles are cut to the viewport.
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    // Hands the back buffer to the window; the rectangles and window must be null.
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirtyRegion);

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const;
    // A viewport reaching past the back buffer draws only its part inside it.
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
    // The device holds a reference to the textures set on its two stages.
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture) const;
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf) const;
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material) const;

    // Triangles from user memory in the current vertex format; stride is the vertex size in bytes.
    // Pre-transformed positions (XYZRHW) are screen pixels with pixel centres at integers;
    // XYZ positions go through world, view and projection and the viewport.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    // A triangle with an index at or past numVertices (counted from minIndex) is skipped.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride);

    // The device's cursor is the system's own here: these keep its state and draw nothing.
    BOOL ShowCursor(BOOL show);
    void SetCursorPosition(int x, int y, DWORD flags);

    // The back buffer, width x height ARGB8888, rows without padding.
    uint32_t* BackBuffer() { return m_backBuffer.data(); }
    const uint32_t* BackBuffer() const { return m_backBuffer.data(); }
    UINT BackBufferWidth() const { return m_width; }
    UINT BackBufferHeight() const { return m_height; }

    // Made by IDirect3D9::CreateDevice.
    explicit IDirect3DDevice9(const D3DPRESENT_PARAMETERS& parameters);

    IDirect3DDevice9(const IDirect3DDevice9&) = delete;
    IDirect3DDevice9& operator=(const IDirect3DDevice9&) = delete;

private:
    friend class ID3DXSprite;
    ~IDirect3DDevice9();

    void ResetStates();
    void MakeSetup(plat::raster::DrawSetup& setup);
    // Draws the sprite batcher's quads, in order, with the states current now.
    void DrawSpriteQuads(const plat::raster::SpriteQuad* quads, size_t count, bool objectSpace);
    void DrawTriangles(D3DPRIMITIVETYPE type, UINT primitiveCount, const uint8_t* vertices, UINT stride,
                       const void* indices, bool indices32, UINT minIndex, UINT numVertices);

    ULONG m_refs = 1;
    UINT m_width = 800;
    UINT m_height = 600;
    bool m_inScene = false;
    BOOL m_cursorShown = FALSE;
    std::vector<uint32_t> m_backBuffer;

    D3DMATRIX m_world{};
    D3DMATRIX m_view{};
    D3DMATRIX m_projection{};
    D3DVIEWPORT9 m_viewport{};
    D3DMATERIAL9 m_material{};
    DWORD m_fvf = 0;
    std::array<DWORD, D3DRS_STATE_COUNT> m_renderStates{};
    std::array<std::array<DWORD, D3DSAMP_STATE_COUNT>, 2> m_samplerStates{};
    std::array<std::array<DWORD, D3DTSS_STATE_COUNT>, 2> m_stageStates{};
    std::array<IDirect3DTexture9*, 2> m_textures{};
    // Scratch of the drawing paths, kept between draws so that drawing allocates nothing.
    std::vector<uint32_t> m_rows;
    std::vector<plat::raster::ScreenVertex> m_vertices;
};

typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;

class IDirect3D9
{
public:
    ULONG AddRef();
    ULONG Release();

    UINT GetAdapterCount();
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
    // The software device blends into ARGB8888 and XRGB8888 targets and samples every texture format it loads.
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

    IDirect3D9() = default;

private:
    ~IDirect3D9() = default;
    ULONG m_refs = 1;
};

typedef IDirect3D9* LPDIRECT3D9;

IDirect3D9* Direct3DCreate9(UINT sdkVersion);
