// Drawing of the level map over its background picture: the level points in the colour of the
// mode that won them, the sparks, the flyers with their shadows, the pawn with its glows, the
// drifters and the chapter pictures, all inside the frame's one sprite batch. The batch is
// flushed only around the additive glows and particles.

#include <algorithm>
#include <cmath>

#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "platform/D3DX9.h"
#include "scenes/MapScreen.h"
#include "shell/DeviceLayer.h"
#include "shell/SaveGame.h"

namespace {

// The picture's source rectangle and the point of it placed at the drawing position.
const RECT kPictureSource = {0, 0, 512, 384};
const D3DXVECTOR3 kPictureCentre(256, 192, 0);
const DWORD kPictureShadow = 0x88000000;
const DWORD kFlyerShadow = 0x55000000;

DWORD White(float alpha)
{
    const DWORD a = alpha <= 0 ? 0 : (alpha >= 1 ? 255 : (DWORD)(int)(255 * alpha));
    return a << 24 | 0xFFFFFF;
}

void SetDrawTransform(float scale, float rotation, float x, float y)
{
    D3DXMATRIX transform;
    const D3DXVECTOR2 translation(x, y);
    D3DXMatrixAffineTransformation2D(&transform, scale, nullptr, rotation, &translation);
    g_pSprite->SetTransform(&transform);
}

// Draws the animation's current frame, at its own position, moved by the transform.
void DrawTransformed(CSpriteFile* file, CSpriteAnim& anim, float scale, float rotation, float x, float y)
{
    SetDrawTransform(scale, rotation, x, y);
    anim.Draw(file);
}

// A chapter picture under a transform, or with none at a point, its centre at the position.
void DrawPicture(IDirect3DTexture9* picture, DWORD colour, float x, float y)
{
    if (!picture)
        return;
    const D3DXVECTOR3 position(x, y, 0);
    g_pSprite->Draw(picture, &kPictureSource, &kPictureCentre, &position, colour);
}

}  // namespace

int MapPointFrame(int level)
{
    const bool chapterPoint = level % 25 == 0 || level == MAP_LEVELS - 1;
    return 2 * g_SaveData[SAVE_LEVEL_MODE + level] + (chapterPoint ? 1 : 0);
}

void CMapScreen::Render(float, float)
{
    if (!g_pSprite)
        return;
    RenderPoints();
    g_ParticleSystem.RenderLayer(0x60, true);
    RenderFlyers();
    RenderPawn();
    RenderDrifters();
    RenderPictures();
}

// The points of the chapters reached and the first point of the next chapter. The points ahead
// of the pawn that are not won fade in after a chapter opens.
void CMapScreen::RenderPoints()
{
    const int shown = std::min((m_PawnLevel / 25) * 25 + 26, MAP_LEVELS);
    CSpriteAnim point(MAP_ANIM_POINT, 0, 0);
    for (int i = 0; i < shown; ++i) {
        point.m_x = g_MapLevelX[i];
        point.m_y = g_MapLevelY[i];
        point.m_nFrame = MapPointFrame(i);
        const bool won = g_SaveData[SAVE_LEVEL_MODE + i] != 0;
        point.m_Colour = i > m_PawnLevel && !won ? White(m_fAlpha) : 0xFFFFFFFF;
        point.Draw(&m_Sprites);
    }
}

// A flyer faces where it moves (its art faces up the screen); its shadow falls down and left
// at half its size.
void CMapScreen::RenderFlyers()
{
    for (CMapDecoration& flyer : m_Flyers) {
        const float turn = (float)M_PI - atan2f(flyer.m_fDX, flyer.m_fDY);
        DrawTransformed(&m_Sprites, flyer.m_Anim, flyer.m_fFactor, turn, flyer.m_fX, flyer.m_fY);
        CSpriteAnim shadow = flyer.m_Anim;
        shadow.m_Colour = kFlyerShadow;
        DrawTransformed(&m_Sprites, shadow, flyer.m_fFactor * 0.5f, turn, flyer.m_fX - 20, flyer.m_fY + 60);
    }
    g_pSprite->SetTransform(&g_matIdentity);
}

void CMapScreen::RenderPawn()
{
    const float t = m_fStateTimer;
    const int px = g_MapLevelX[m_PawnLevel], py = g_MapLevelY[m_PawnLevel];
    float glowScale = 1, glowTurn = t;
    switch (m_State) {
    case MAP_STATE_WAIT: {
        // Fades in while shrinking from three times its size.
        CSpriteAnim pawn = m_Pawn;
        pawn.m_x = pawn.m_y = 0;
        pawn.m_Colour = White(t);
        DrawTransformed(&m_Sprites, pawn, 1 + 2 * (1 - t), 0, (float)m_Pawn.m_x, (float)m_Pawn.m_y);
        g_pSprite->SetTransform(&g_matIdentity);
        return;
    }
    case MAP_STATE_MOVE: {
        const int tx = g_MapLevelX[m_TargetLevel], ty = g_MapLevelY[m_TargetLevel];
        m_Pawn.m_x = (int)(px + (tx - px) * t);
        m_Pawn.m_y = (int)(py + (ty - py) * t);
        m_Pawn.Draw(&m_Sprites);
        return;
    }
    case MAP_STATE_ZOOM_IN:
    case MAP_STATE_PICTURE:
    case MAP_STATE_ZOOM_OUT:
        return;
    case MAP_STATE_ARRIVE:
    case MAP_STATE_CHAPTER_END:
        // The glows grow as the pawn arrives, from its drawn position.
        glowScale = t;
        glowTurn = 0;
        break;
    default:
        break;
    }
    const bool growing = m_State == MAP_STATE_ARRIVE || m_State == MAP_STATE_CHAPTER_END;
    const float gx = growing ? (float)m_Pawn.m_x : (float)px;
    const float gy = growing ? (float)m_Pawn.m_y : (float)py;
    SetBlendAdditive(m_pDevice, true);
    CSpriteAnim glow(MAP_ANIM_GLOW_SMALL, 0, 0);
    DrawTransformed(&m_Sprites, glow, 0.5f * glowScale, glowTurn, gx, gy);
    glow.Init(MAP_ANIM_GLOW_WIDE, 0, 0);
    DrawTransformed(&m_Sprites, glow, 2 * glowScale, glowTurn, gx, gy);
    g_pSprite->SetTransform(&g_matIdentity);
    SetBlendAdditive(m_pDevice, false);
    m_Pawn.m_x = px;
    m_Pawn.m_y = py;
    m_Pawn.Draw(&m_Sprites);
}

void CMapScreen::RenderDrifters()
{
    for (CMapDecoration& drifter : m_Drifters)
        DrawTransformed(&m_Sprites, drifter.m_Anim, 1, 0, drifter.m_fX, drifter.m_fY);
    g_pSprite->SetTransform(&g_matIdentity);
}

// A picture grows out of the pawn's point to the middle of the screen while it turns upright,
// its shadow sliding out to 50 px down and right; it shrinks back the same way. The shadow is
// always the first picture's.
void CMapScreen::RenderPictures()
{
    const float t = m_fStateTimer;
    const float dx = (float)g_MapLevelX[m_PawnLevel] - 400;
    const float dy = (float)g_MapLevelY[m_PawnLevel] - 300;
    switch (m_State) {
    case MAP_STATE_ZOOM_IN:
    case MAP_STATE_ZOOM_OUT: {
        // s runs from the pawn's point (0) to the screen's middle (1).
        const bool in = m_State == MAP_STATE_ZOOM_IN;
        const float s = in ? t : 1 - t;
        IDirect3DTexture9* picture = in ? m_pPicture1 : m_pPicture2;
        if (m_pPicture1) {
            SetDrawTransform(s, 5 * (1 - s), 400 + 50 * s + dx * (1 - s), 300 + 50 * s + dy * (1 - s));
            g_pSprite->Draw(m_pPicture1, &kPictureSource, &kPictureCentre, nullptr, kPictureShadow);
        }
        if (picture) {
            SetDrawTransform(s, 5 * (1 - s), 400 + dx * (1 - s), 300 + dy * (1 - s));
            g_pSprite->Draw(picture, &kPictureSource, &kPictureCentre, nullptr, 0xFFFFFFFF);
        }
        break;
    }
    case MAP_STATE_PICTURE: {
        g_pSprite->SetTransform(&g_matIdentity);
        DrawPicture(m_pPicture1, kPictureShadow, 450, 350);
        // The two pictures swap every 0.2 s; then the second stays.
        const bool first = t < 1 && (int)(t * 10) % 2 == 0;
        DrawPicture(first ? m_pPicture1 : m_pPicture2, 0xFFFFFFFF, 400, 300);
        break;
    }
    default:
        return;
    }
    g_pSprite->SetTransform(&g_matIdentity);
}
