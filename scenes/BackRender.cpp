// Drawing the backgrounds: the publisher image, the intro scene, the loading and map pictures,
// the four level backgrounds with their overlays, and the hidden-items layer of the bonus.

#include <cmath>

#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/StringIds.h"
#include "interface/InterfaceManager.h"
#include "platform/D3DX9.h"
#include "scenes/Back.h"
#include "scenes/BackDraw.h"
#include "shell/DeviceLayer.h"


namespace back_draw {

// Draws whichever background m_State selects, through the shared g_pSprite and in back-to-front
// order. The sprite's transform and the device's blend mode persist from one draw to the next, so
// each part that changes them puts them back before plain pictures follow. Render picks the
// layers, RenderIntro and RenderBonusLayer draw the two larger ones, and the small helpers differ
// in whether a picture is placed by a position or by a transform.
void Transform(float scaling, float rotation, float x, float y)
{
    D3DXMATRIX m;
    D3DXVECTOR2 at(x, y);
    // With no rotation centre the turn is about the origin, after the scaling and before the move.
    // The centre passed to Draw is therefore the point that lands on (x, y).
    D3DXMatrixAffineTransformation2D(&m, scaling, nullptr, rotation, &at);
    g_pSprite->SetTransform(&m);
}

// Needed before any draw that gives screen positions, which would otherwise be scaled and turned
// by the last transform.
void Identity()
{
    g_pSprite->SetTransform(&g_matIdentity);
}

}  // namespace back_draw

using namespace back_draw;

namespace {

const RECT kFullScreen = {0, 0, 800, 600};

// The regions of the intro picture.
const RECT kIntroTile = {355, 355, 512, 512};
const RECT kIntroGlow = {0, 320, 195, 510};
const RECT kIntroEmblem = {0, 0, 196, 262};
const RECT kIntroTitle1 = {260, 0, 508, 88};
const RECT kIntroTitle2 = {275, 94, 494, 135};
const RECT kIntroSparkle = {26, 272, 68, 309};
const D3DXVECTOR3 kGlowCentre(97, 97, 0);
const D3DXVECTOR3 kEmblemCentre(100, 130, 0);
// The side of kIntroTile, 512 - 355. Six across make 942 px and four down 628, enough to cover 800
// by 600.
const int kIntroTileSize = 157;

// Counter and hint button of the bonus layer; the lock of the cooling hint.
const int kAnimFrame = 4;
const int kAnimLock = 17;
const float kHintCoolDown = ITEM_HINT_COOL_DOWN;

// The alpha has to lie in 0..1, as it is shifted into the top byte without a clamp.
D3DCOLOR White(float alpha)
{
    return (static_cast<D3DCOLOR>(static_cast<int>(alpha * 255)) << 24) | 0xFFFFFF;
}

HRESULT DrawAt(IDirect3DTexture9* texture, const RECT& source, float x, float y, D3DCOLOR colour,
               const D3DXVECTOR3* centre = nullptr)
{
    D3DXVECTOR3 at(x, y, 0);
    return g_pSprite->Draw(texture, &source, centre, &at, colour);
}

// Under a transform the picture is drawn at the origin.
HRESULT DrawTransformed(IDirect3DTexture9* texture, const RECT& source, const D3DXVECTOR3* centre, float scaling,
                        float rotation, float x, float y, D3DCOLOR colour)
{
    Transform(scaling, rotation, x, y);
    return g_pSprite->Draw(texture, &source, centre, nullptr, colour);
}

// Draws the source pixel for pixel at the origin, so it relies on the identity transform being
// set.
HRESULT DrawFullScreen(IDirect3DTexture9* texture, D3DCOLOR colour)
{
    return g_pSprite->Draw(texture, &kFullScreen, nullptr, nullptr, colour);
}

}  // namespace

void CBack::RenderIntro(float time)
{
    const float t = m_fStepTimer;
    if (m_Step >= 4 || !m_pTexture)
        return;
    // The formulas for steps 0 and 3 expect t to fall from 1 to 0, so the tiles fade in during the
    // first and out during the last.
    D3DCOLOR tiles = m_Step == 0 ? White(1 - t) : m_Step == 3 ? White(t) : 0xFFFFFFFF;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            DrawAt(m_pTexture, kIntroTile, static_cast<float>(kIntroTileSize * i), static_cast<float>(kIntroTileSize * j),
                   tiles);
    SetBlendAdditive(m_pDevice, true);
    if (m_Step == 0) {
        // Ends at 0.4 * 255 = 102, or 0x66, the fixed alpha of the later steps, so nothing jumps
        // when step 0 is over. The titles likewise end at x 340 and 480.
        D3DCOLOR glow = White((1 - t) * 0.4f);
        DrawTransformed(m_pTexture, kIntroGlow, &kGlowCentre, 2, time * 0.125f, 250, 300, glow);
        DrawTransformed(m_pTexture, kIntroGlow, &kGlowCentre, 1.6f, -time * 0.125f, 250, 300, glow);
        SetBlendAdditive(m_pDevice, false);
        DrawTransformed(m_pTexture, kIntroEmblem, &kEmblemCentre, 1, 0, 280, 300, White(1 - t));
        Identity();
        DrawAt(m_pTexture, kIntroTitle1, 340 + 450 * t, 230, 0xFFFFFFFF);
        DrawAt(m_pTexture, kIntroTitle2, 480 + 300 * t, 290, 0xFFFFFFFF);
        return;
    }
    // Leaving, the glows keep their size and turn while they move off to the left.
    const float d = m_Step == 3 ? 600 * (1 - t) * (1 - t) : 0;
    // The square makes the exit start slowly: d is 150 at t = 0.5 and 600 at t = 0. Glows and
    // emblem go left by d while the titles go right by it, all past the screen's edges at the end.
    DrawTransformed(m_pTexture, kIntroGlow, &kGlowCentre, 2, time * 0.125f, 250 - d, 300, 0x66FFFFFF);
    DrawTransformed(m_pTexture, kIntroGlow, &kGlowCentre, 1.6f, -time * 0.125f, 250 - d, 300, 0x66FFFFFF);
    Identity();
    SetBlendAdditive(m_pDevice, false);
    DrawAt(m_pTexture, kIntroEmblem, 280 - d, 300, 0xFFFFFFFF, &kEmblemCentre);
    DrawAt(m_pTexture, kIntroTitle1, 340 + d, 230, 0xFFFFFFFF);
    DrawAt(m_pTexture, kIntroTitle2, 480 + d, 290, 0xFFFFFFFF);
    // Shows the sparkle for 0.2 out of every 0.5 of the timer: t = 0.63 gives 6 % 5 = 1 and draws
    // it, t = 0.8 gives 3 and doesn't.
    if (m_Step == 1 && static_cast<int>(t * 10) % 5 <= 1)
        DrawAt(m_pTexture, kIntroSparkle, 230, 201, 0xFFFFFFFF);
}

// Needs a state that has an item table, as the pointer is used untested. Render calls it only for
// BACK2, BACK3 and BACK4 with the bonus active, so the last tint table can serve as the fallback.
void CBack::RenderBonusLayer(float time, int itemAnimation)
{
    const POINT* items = HiddenItemTable(m_State);
    const DWORD* tints = m_State == BACK2   ? g_HiddenItemColorsBack2
                         : m_State == BACK3 ? g_HiddenItemColorsBack3
                                            : g_HiddenItemColorsBack4;
    CSpriteAnim item(itemAnimation, 0, 0);
    for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
        if (g_bItemFound[i])
            continue;
        item.m_nFrame = 0;
        item.m_x = items[i].x;
        item.m_y = items[i].y;
        item.m_Colour = tints[i];
        item.Draw(&m_Sprites);
    }

    g_InterfaceManager.DrawFrame(kAnimFrame, 700, 10, 90, 20, -1, 1.0f);
    g_Fonts[1].DrawString(780, 7, STR_ITEM_COUNTER, 0xFFFFFFFF, FONT_RIGHT, nullptr);
    // The same animation now serves as the icon beside the counter, with frame 1 and no tint.
    item.m_nFrame = 1;
    item.m_x = 710;
    item.m_y = 20;
    item.m_Colour = 0xFFFFFFFF;
    item.Draw(&m_Sprites);

    // The same test and the same rectangle as in OnHiddenItemsClick, so the button looks ready
    // exactly when it takes a click. A change to either has to be made in both.
    if (g_fItemHintTimer <= 0) {
        g_InterfaceManager.DrawFrame(kAnimFrame, 550, 10, 130, 20, -1, 1.0f);
        float fraction = time - std::floor(time);
        g_Fonts[1].DrawString(615, 7, STR_HINT, fraction < 0.5f ? 0xFF00FF00 : 0xFFFFFFFF, FONT_CENTER, nullptr);
        return;
    }
    // As the timer runs down, the last argument climbs from 0.5 to 1 while the locks fade from
    // opaque to nothing; halfway they stand at 0.75 and alpha 127.
    g_InterfaceManager.DrawFrame(kAnimFrame, 550, 10, 130, 20, -1, 0.5f + 0.5f * (1 - g_fItemHintTimer / kHintCoolDown));
    g_Fonts[1].DrawString(615, 7, STR_HINT, 0x88FF0000, FONT_CENTER, nullptr);
    CSpriteAnim lock(kAnimLock, 560, 20);
    lock.m_nFrame = 1;
    lock.m_Colour = White(g_fItemHintTimer / kHintCoolDown);
    lock.Draw(&g_InterfaceManager.m_Sprites);
    lock.m_x = 670;
    lock.Draw(&g_InterfaceManager.m_Sprites);
}

// Only the single-picture states SPLASH, LOADING and MAP pass on the result of their draw; the
// others return S_OK whatever happens.
int CBack::Render(float time)
{
    HRESULT hr = S_OK;
    switch (m_State) {
    case SPLASH:
        hr = DrawFullScreen(m_pTexture, m_SplashPhase == 1 ? 0xFFFFFFFF : White(m_fSplashValue));
        break;
    case LOADING:
        hr = DrawFullScreen(m_pTexture, White(m_fLoadAlpha));
        break;
    case MAP:
        hr = DrawFullScreen(m_pTexture, 0xFFFFFFFF);
        break;
    case INTRO:
        RenderIntro(time);
        break;
    case BACK1:
        DrawFullScreen(m_pTexture, 0xFFFFFFFF);
        g_BackAnim.Draw(&m_Sprites);
        // The grids draw straight through the device while sprites wait in a batch. Without the
        // flush the background would reach the screen after the meshes and cover them.
        g_pSprite->Flush();
        for (CBackGrid* grid : m_Grids)
            grid->Render(m_pDevice, 0, 2 * std::sin(time), 5 * std::cos(1.8f * time));
        RenderParticles(time);
        break;
    case BACK2:
        DrawFullScreen(m_pTexture, 0xFFFFFFFF);
        g_pSprite->Flush();
        for (CBackGrid* grid : m_Grids)
            grid->Render(m_pDevice, 0, 2 * std::sin(time), 5 * std::cos(1.8f * time));
        if (m_bBonusActive)
            RenderBonusLayer(time, 0);
        RenderParticles(time);
        break;
    case BACK3:
        DrawFullScreen(m_pTexture, 0xFFFFFFFF);
        if (m_bBonusActive)
            RenderBonusLayer(time, 2);
        RenderParticles(time);
        break;
    case BACK4: {
        static const RECT kScene = {0, 0, 512, 512};
        static const D3DXVECTOR3 kSceneCentre(256, 256, 0);
        // At 1.7 the 512 px picture is 870 px wide, 435 from its centre. The screen needs at most
        // about 419 with the tilt of 0.0625 and the 10 px bob, so no edge shows.
        DrawTransformed(m_pTexture, kScene, &kSceneCentre, 1.7f, 0.0625f * std::sin(0.5f * time), 400,
                        300 - 10 * std::sin(time), 0xFFFFFFFF);
        Identity();
        DrawFullScreen(m_pTexture2, 0xFFFFFFFF);
        if (m_bBonusActive)
            RenderBonusLayer(time, 3);
        // Stays set for both this animation and the glow after it, so they swing together about
        // (100, -10), by up to 0.1 radian.
        Transform(1, -std::sin(0.5f * time) / 10, 100, -10);
        g_BackAnim.Draw(&m_Sprites);
        SetBlendAdditive(m_pDevice, true);
        CSpriteAnim glow(1, 0, 0);
        glow.Draw(&m_Sprites);
        RenderParticles(time);
        Identity();
        SetBlendAdditive(m_pDevice, false);
        break;
    }
    default:
        break;
    }
    return hr;
}
