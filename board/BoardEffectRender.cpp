// Drawing of the travelling board effects, and of a lightning bolt as a beam of sprites.

#include <cmath>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "graphics/BitmapFont.h"
#include "graphics/ParticleSystem.h"
#include "interface/InterfaceManager.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"

namespace {

const float kPi = 3.14159f;
const DWORD kWhite = 0xFFFFFFFF;
const DWORD kBlastColour = 0xFF00FF00;
const int kOrbCore = 21;  // frame 0 the white glow, frame 1 the core in the tile's colour
const int kClearWord = 196;

// Sprites drawn from here on are scaled by s and turned by a radians about their own origin,
// which lands on (x, y).
void SetSpriteTransform(float s, float a, float x, float y)
{
    if (!g_pSprite)
        return;
    D3DXMATRIX transform;
    const D3DXVECTOR2 translation(x, y);
    D3DXMatrixAffineTransformation2D(&transform, s, nullptr, a, &translation);
    g_pSprite->SetTransform(&transform);
}

void ResetSpriteTransform()
{
    if (g_pSprite)
        g_pSprite->SetTransform(&g_matIdentity);
}

// A pop-up grows from nothing while it turns once, stands, then shrinks upright.
void SetPopupTransform(const CBoardEffect* effect)
{
    switch (effect->m_Param) {
    case 0:
        SetSpriteTransform(effect->m_fTimer, 2 * kPi * effect->m_fTimer, effect->m_fX, effect->m_fY);
        break;
    case 2:
        SetSpriteTransform(effect->m_fTimer, 0, effect->m_fX, effect->m_fY);
        break;
    default:
        SetSpriteTransform(1, 0, effect->m_fX, effect->m_fY);
        break;
    }
}

}  // namespace

void RenderBeam(CSpriteAnim* anim, CSpriteFile* file, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The sprite's +v axis along the segment.
    SetSpriteTransform(1, -std::atan2(dx, dy), x0, y0);
    anim->DrawTiled(file, -1, (int)length);
}

void CBoard::RenderEffects(float time, uint8_t layers)
{
    (void)time;
    CSpriteFile* particles = &g_ParticleSystem.m_Sprites;
    for (CBoardEffect* effect : m_Effects) {
        if (layers != 0 && (effect->m_Layer & layers) == 0)
            continue;
        CSpriteAnim& anim = effect->m_Anim;
        switch (effect->m_Type) {
        case EFFECT_BOMB:
        case EFFECT_BLAST:
            anim.m_x = anim.m_y = 0;
            if (effect->m_Type == EFFECT_BLAST)
                anim.m_Colour = kBlastColour;
            // About one and a half times its size at launch, its own on arrival.
            SetSpriteTransform(1 + std::sin(effect->m_fTimer), effect->m_fAngle, effect->m_fX, effect->m_fY);
            anim.Draw(particles);
            ResetSpriteTransform();
            break;
        case EFFECT_LIGHTNING:
            RenderBeam(&anim, &m_Sprites, effect->m_fStartX, effect->m_fStartY, effect->m_fEndX, effect->m_fEndY);
            ResetSpriteTransform();
            break;
        case EFFECT_RECOLOUR:
            anim.m_x = (int)effect->m_fX;
            anim.m_y = (int)effect->m_fY;
            anim.Draw(particles);
            break;
        case EFFECT_COLLECT: {
            anim.m_x = (int)effect->m_fX;
            anim.m_y = (int)effect->m_fY;
            anim.Draw(&m_Sprites);
            CSpriteAnim core;
            core.Init(kOrbCore, anim.m_x, anim.m_y);
            core.Draw(&m_Sprites);
            core.m_nFrame = 1;
            if (effect->m_Param >= 0 && effect->m_Param <= TILE_STONE)
                core.m_Colour = g_TileColors[effect->m_Param];
            core.Draw(&m_Sprites);
            break;
        }
        case EFFECT_TARGET:
            SetSpriteTransform(1, effect->m_fAngle, effect->m_fX, effect->m_fY);
            anim.Draw(&m_Sprites);
            ResetSpriteTransform();
            break;
        case EFFECT_STAR_BONUS:
            SetPopupTransform(effect);
            anim.Draw(&g_InterfaceManager.m_Sprites);
            ResetSpriteTransform();
            break;
        case EFFECT_CLEAR_BONUS:
            SetPopupTransform(effect);
            g_Fonts[0].DrawString(0, 0, kClearWord, kWhite, FONT_CENTER | FONT_MIDDLE, nullptr);
            ResetSpriteTransform();
            break;
        default:  // a reward shot shows only its trail
            break;
        }
    }
}
