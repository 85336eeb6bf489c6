// The head-up display around the board: the screen's two side panels, the swinging ornament,
// the combo gauge with its glow, the swarm of orbs that stands for the goal tiles still to
// collect, the score, goal, level and mode texts, the clock with its pie and hands, the menu
// label that lights up under the mouse, and the power wheel. It only reads the board.

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/BitmapFont.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/SpriteAnim.h"
#include "graphics/StringIds.h"
#include "interface/InterfaceManager.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/FrameDriver.h"

namespace {

// Animations of the board sprite file.
enum
{
    ANIM_LEFT_PANEL = 0,
    ANIM_ORNAMENT = 1,     // 0 still, 1 and 2 swinging
    ANIM_PANEL_PIECE = 2,
    ANIM_CLOCK = 3,        // 0 the dial, 1 the still dial, 2 a hand
    ANIM_GAUGE = 4,        // 0 the fill, 1 the glow's top, 2 the glow along the fill, 3 its bottom
    ANIM_RIGHT_PANEL = 5,
};
const int kClockDial = 0, kClockStill = 1, kClockHand = 2;
const int kGaugeFill = 0, kGaugeGlowTop = 1, kGaugeGlowAlong = 2, kGaugeGlowBottom = 3;
// The pie's picture, a texture of the board sprite file.
const int kPieTexture = 2;
// The goal orbs, in the particle sprite file.
const int kAnimOrb = 1;
const int kMaxOrbs = 30;

const float kGaugeBottom = 436;
// The clock: every minute left is a wedge of this many radians, from the start angle.
const float kClockX = 735, kClockY = 88;
const float kPieRadius = 40;
const float kWedge = 0.52f;
const float kStartAngle = -1.1f;
const float kHandTurn = 6.2831f;

const DWORD kMenuHover = 0xFFFFAAAA;

struct PieVertex
{
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
const DWORD kPieFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// One wedge of the pie between two angles, as a single triangle from the clock's centre.
void DrawWedge(IDirect3DDevice9* device, float from, float to, DWORD colour)
{
    PieVertex v[3] = {
        {kClockX, kClockY, 0, 1, colour, 0.5f, 0.5f},
        {kClockX + kPieRadius * cosf(from), kClockY + kPieRadius * sinf(from), 0, 1, colour, 1, 0.51f},
        {kClockX + kPieRadius * cosf(to), kClockY + kPieRadius * sinf(to), 0, 1, colour, 1, 0.51f},
    };
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(PieVertex));
}

}  // namespace

// The time left as a pie growing clockwise from the start angle: under a minute one red wedge
// pulsing, else green whole wedges of a minute each and a last partial one.
static void RenderClockPie(IDirect3DDevice9* device, IDirect3DTexture9* texture, float timeLeft, float time,
                           float alpha)
{
    g_pSprite->Flush();
    if (!device)
        return;
    device->SetFVF(kPieFVF);
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    device->SetTexture(0, texture);

    const float a = timeLeft / 60 * kWedge;
    const float end = a + kStartAngle;
    if (timeLeft < 60) {
        const float pulse = 0.25f * (sinf(6 * time) + 1) + 0.3f;
        const DWORD p = (DWORD)(int)(255 * alpha * pulse);
        DrawWedge(device, kStartAngle, end, p << 24 | 0xFF0000);
        return;
    }
    const DWORD q = (DWORD)(int)(255 * alpha / 1.4f);
    const DWORD green = q << 24 | 0x00CC00;
    float from = kStartAngle;
    for (int k = 0;; ++k) {
        const float wedgeEnd = kStartAngle + kWedge * (k + 1);
        if (!(wedgeEnd < end))
            break;
        DrawWedge(device, kStartAngle + kWedge * k, wedgeEnd, green);
        from = wedgeEnd;
    }
    if (from < end)
        DrawWedge(device, from, end, green);
}

void CBoard::RenderHud(float elapsed, float time, float alpha)
{
    (void)elapsed;
    if (!g_pSprite)
        return;
    const DWORD w = White(alpha);

    DrawAnim(&m_Sprites, ANIM_LEFT_PANEL, 0, 0, 0, w);
    DrawAnim(&m_Sprites, ANIM_RIGHT_PANEL, 0, 800, 0, w);

    DrawAnim(&m_Sprites, ANIM_ORNAMENT, 0, 140, 195, w);
    DrawTurned(&m_Sprites, ANIM_ORNAMENT, 1, 1, -0.4f * (sinf(3.5f * time) + 1), 140, 195, w);
    DrawTurned(&m_Sprites, ANIM_ORNAMENT, 2, 1, 0.4f * (sinf(4 * time) + 1), 140, 195, w);

    // The gauge fills upward from its bottom; its glow lies over the fill, additively.
    const float h = m_GaugePixels * m_fComboMeter;
    const int top = (int)(kGaugeBottom - h);
    if (m_fComboMeter > 0) {
        CSpriteAnim fill(ANIM_GAUGE, 6, top);
        SetAnimFrame(fill, kGaugeFill);
        fill.m_Colour = w;
        fill.DrawCropped(&m_Sprites, -1, (int)(m_GaugePixels - h), -1, (int)h);
    }
    SetBlendAdditive(m_pDevice, true);
    if (m_fComboMeter > 0) {
        const DWORD glow = White(m_bComboRunning ? 0.5f * alpha : 0.5f * alpha * m_fComboMeter);
        DrawAnim(&m_Sprites, ANIM_GAUGE, kGaugeGlowTop, 0, top, glow);
        CSpriteAnim along(ANIM_GAUGE, 0, top);
        SetAnimFrame(along, kGaugeGlowAlong);
        along.m_Colour = glow;
        along.DrawTiled(&m_Sprites, -1, (int)h);
        DrawAnim(&m_Sprites, ANIM_GAUGE, kGaugeGlowBottom, 0, 435, glow);
    }

    // A swarm that shrinks as goal tiles are collected.
    const int orbs = std::min(m_nGoal - m_nCollected, kMaxOrbs);
    for (int i = 0; i < orbs; ++i) {
        const int x = 722 + (int)(18 * sinf((0.25f + 0.05f * i) * time));
        const int y = 450 + (int)(22 * cosf((0.25f + 0.15f * i) * time));
        DrawAnim(&g_ParticleSystem.m_Sprites, kAnimOrb, 0, x, y, (w & 0xFF000000) | (g_TileColors[i % 5] & 0xFFFFFF));
    }
    SetBlendAdditive(m_pDevice, false);

    const bool catchMode = m_GameMode == GAME_MODE_CATCH;
    g_Fonts[1].DrawString(75, 27, STR_SCORE, w, FONT_CENTER | FONT_BASELINE, nullptr);
    g_Fonts[1].DrawString(85, 214, STR_GOAL_COUNTER, w, FONT_CENTER | FONT_BASELINE, nullptr);
    if (catchMode) {
        g_Fonts[2].DrawString(22, 53, STR_BONUS, w, 0, nullptr);
    } else {
        g_Fonts[2].DrawString(22, 53, STR_LEVEL, w, 0, nullptr);
        g_Fonts[2].DrawString(123, 53, STR_LEVEL_NUMBER, w, FONT_RIGHT, nullptr);
    }

    // The catch bonus and the endless run have no running clock.
    if (catchMode || m_Challenge == CHALLENGE_ENDLESS) {
        DrawAnim(&m_Sprites, ANIM_CLOCK, kClockStill, 768, 110, w);
    } else {
        DrawAnim(&m_Sprites, ANIM_CLOCK, kClockDial, 780, 105, w);
        RenderClockPie(m_pDevice, m_Sprites.m_TextureList.GetTexture(kPieTexture), m_fTimeLeft, time, alpha);
        const float a = m_fTimeLeft / 60 * kWedge;
        DrawTurned(&m_Sprites, ANIM_CLOCK, kClockHand, 1, a + kStartAngle, kClockX, kClockY, w);
        DrawTurned(&m_Sprites, ANIM_CLOCK, kClockHand, 0.7f, m_fTimeLeft * kHandTurn / 60 + kStartAngle, kClockX,
                   kClockY, w);
    }

    DrawAnim(&m_Sprites, ANIM_PANEL_PIECE, 0, 695, 403, w);

    // The menu label lights up under the mouse only while the level runs and no interactive
    // window is on top; its light ignores the HUD's fade.
    const bool hover = PointInRect(g_nMouseX, g_nMouseY, 675, 563, 117, 30) && m_Result == RESULT_NONE &&
                       g_InterfaceManager.m_pTopWindow == nullptr;
    g_Fonts[1].DrawString(735, 565, STR_MENU, hover ? kMenuHover : w, FONT_CENTER, nullptr);

    RenderPowerWheel(time, alpha, m_GameMode == GAME_MODE_PUZZLE || catchMode);
}

// ---- drawing helpers ----------------------------------------------------------------------

DWORD AlphaByte(float alpha)
{
    if (!(alpha > 0))
        return 0;
    if (alpha >= 1)
        return 255;
    return (DWORD)(int)(255 * alpha);
}

DWORD White(float alpha)
{
    return AlphaByte(alpha) << 24 | 0xFFFFFF;
}

void DrawAnim(CSpriteFile* file, int animation, int frame, int x, int y, DWORD colour)
{
    CSpriteAnim anim(animation, x, y);
    SetAnimFrame(anim, frame);
    anim.m_Colour = colour;
    anim.Draw(file);
}

void DrawTurned(CSpriteFile* file, int animation, int frame, float scale, float rotation, float x, float y,
                DWORD colour)
{
    D3DXMATRIX transform;
    const D3DXVECTOR2 to(x, y);
    D3DXMatrixAffineTransformation2D(&transform, scale, nullptr, rotation, &to);
    g_pSprite->SetTransform(&transform);
    DrawAnim(file, animation, frame, 0, 0, colour);
    g_pSprite->SetTransform(&g_matIdentity);
}
