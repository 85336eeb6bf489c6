/*
 * Gives the rest of the game its hit tests, screen and viewport set-up, blend switching, easing
 * and time text. The functions keep no state of their own: they read the shared mouse position,
 * projection matrix and sprite batch, and change the device they are handed. A projection or blend
 * mode stays in force until another call replaces it, so a caller that narrows the view or turns
 * on additive blending has to switch back itself.
 */
#include "graphics/Helpers.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"

bool PointInRect(int x, int y, int left, int top, int width, int height)
{
    // In 64 bits, so that a rectangle at the edge of the integers does not wrap around.
    return left <= x && static_cast<int64_t>(x) <= static_cast<int64_t>(left) + width && top <= y &&
           static_cast<int64_t>(y) <= static_cast<int64_t>(top) + height;
}

int MouseInRect(int left, int top, int width, int height)
{
    return PointInRect(g_nMouseX, g_nMouseY, left, top, width, height) ? 1 : 0;
}

CRect4* SetRect4(CRect4* record, int x, int y, int w, int h)
{
    record->x = x;
    record->y = y;
    record->w = w;
    record->h = h;
    return record;
}

void SetScreenProjection(IDirect3DDevice9* device)
{
    device->SetTransform(D3DTS_PROJECTION, &g_matProjection);
    D3DVIEWPORT9 viewport = {0, 0, 800, 600, 0.0f, 1.0f};
    device->SetViewport(&viewport);
}

void SetViewportRect(IDirect3DDevice9* device, int x, int y, int width, int height)
{
    const UINT ux = static_cast<UINT>(x), uy = static_cast<UINT>(y);
    const UINT uw = static_cast<UINT>(width), uh = static_cast<UINT>(height);
    D3DXMATRIX projection;
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines sprite
    // edges up with pixel edges. Passing the bottom before the top makes y grow downwards. For x =
    // 100 and width = 200 the view spans 100.5 to 300.5.
    D3DXMatrixOrthoOffCenterLH(&projection, static_cast<float>(ux) + 0.5f, static_cast<float>(ux + uw) + 0.5f,
                               static_cast<float>(uy + uh) + 0.5f, static_cast<float>(uy) + 0.5f, 0.0f, 1.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DVIEWPORT9 viewport = {ux, uy, uw, uh, 0.0f, 1.0f};
    device->SetViewport(&viewport);
}

void SetBlendAdditive(IDirect3DDevice9* device, bool additive)
{
    // Sprites already batched must be drawn under the old blend state, so the flush comes before
    // the change.
    g_pSprite->Flush();
    if (!device)
        return;
    if (additive)
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

float EaseHermite(float s)
{
    const D3DXVECTOR2 start(0.0f, 0.0f), end(1.0f, 1.0f), tangent(1.0f, 0.0f);
    D3DXVECTOR2 point;
    // The x tangents of 1 make x equal s, and the y tangents of 0 flatten the ends: s = 0.25 gives
    // 0.15625.
    D3DXVec2Hermite(&point, &start, &tangent, &end, &tangent, s);
    return point.y;
}

int FormatTime(WCHAR* buffer, int count, float seconds)
{
    if (!buffer || count <= 0)
        return -1;
    // Times beyond the integers (and NaN) are not times the game keeps; they are held to the
    // integers' range so that the conversion stays defined.
    float whole = std::floor(seconds);
    int t = 0;
    // 2147483520 is the largest float below 2^31. NaN fails all three comparisons and leaves t at
    // 0.
    if (whole >= 2147483520.0f)
        t = 2147483520;
    else if (whole <= -2147483648.0f)
        t = INT32_MIN;
    else if (whole == whole)
        t = static_cast<int>(whole);
    const int minutes = t / 60, rest = t % 60;
    WCHAR text[32];
    int length = swprintf(text, 32, rest >= 10 ? L"%d : %d" : L"%d : 0%d", minutes, rest);
    if (length < 0)
        return -1;
    // One place is kept for the terminator: "1 : 15" with a count of 5 is cut to four characters.
    const int kept = length < count ? length : count - 1;
    wmemcpy(buffer, text, static_cast<size_t>(kept));
    buffer[kept] = 0;
    return kept == length ? length : -1;
}
