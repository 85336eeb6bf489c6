// Drawing of the power wheel in the lower left of the level screen: three turning gears and a
// ring behind the five power slots, the chosen power's large image greyed in the centre and
// filling up in full colour from the bottom, a glow that grows with the charge, and the
// cross-fade when the chosen power changes. It only reads the board.

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/SpriteAnim.h"
#include "interface/InterfaceManager.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"

namespace {

// Animations of the board sprite file.
enum
{
    ANIM_SLOT_ICON = 18,    // frame = power; frame 5 the lock
    ANIM_POWER_IMAGE = 19,  // frame = power
    ANIM_WHEEL = 20,        // 0 base, 1 ring, 2 gear, 3 front
};
const int kSlotLockFrame = 5;
const int kWheelBase = 0, kWheelRing = 1, kWheelGear = 2, kWheelFront = 3;
// The empty centre of a level without powers, in the interface sprite file.
const int kAnimNoPowers = 17;
// The glow ring, in the particle sprite file.
const int kAnimGlow = 4;

const int kCentreX = 78, kCentreY = 522;
const int kPowers = 5;

struct SlotOffset
{
    int dx, dy;
};

// Where each power's slot lies from the wheel's centre.
const SlotOffset g_WheelSlots[kPowers] = {{-53, -27}, {-58, 4}, {-46, 34}, {-21, 55}, {11, 57}};

bool PowerLocked(int power)
{
    return PowerLevel(power) <= 0;
}

bool IsPower(int power)
{
    return power >= 0 && power < kPowers;
}

int SlotX(int power)
{
    return kCentreX + g_WheelSlots[power].dx;
}
int SlotY(int power)
{
    return kCentreY + g_WheelSlots[power].dy;
}

}  // namespace

void CBoard::RenderPowerWheel(float time, float alpha, bool noPowers)
{
    if (!g_pSprite)
        return;
    const float t = noPowers ? 0 : time;
    const DWORD a = (DWORD)(int)(std::clamp(alpha, 0.0f, 1.0f) * 255);
    const DWORD white = a << 24 | 0xFFFFFF;
    const DWORD grey = a << 24 | 0x666666;
    CSpriteFile* sprites = &m_Sprites;

    DrawTurned(sprites, ANIM_WHEEL, kWheelGear, 1, -2 * t, 118, 522, white);
    DrawTurned(sprites, ANIM_WHEEL, kWheelRing, 1, 0.25f * t, kCentreX, kCentreY, white);
    DrawTurned(sprites, ANIM_WHEEL, kWheelGear, 1, sinf(6 * t), 108, 542, white);
    DrawAnim(sprites, ANIM_WHEEL, kWheelBase, kCentreX, kCentreY, white);

    const int chosen = m_ChosenPower, prev = m_PrevPower;
    auto drawSlot = [&](int p) {
        DrawAnim(sprites, ANIM_SLOT_ICON, p, SlotX(p), SlotY(p), white);
        if (PowerLocked(p))
            DrawAnim(sprites, ANIM_SLOT_ICON, kSlotLockFrame, SlotX(p), SlotY(p), white);
    };

    if (noPowers) {
        DrawAnim(&g_InterfaceManager.m_Sprites, kAnimNoPowers, 0, kCentreX, kCentreY, white);
    } else if (m_fWheelFlash > 0) {
        // The power leaving the centre grows back into its slot while the new one comes in.
        const float flash = m_fWheelFlash;
        for (int p = 0; p < kPowers; ++p)
            if (p != chosen && p != prev)
                drawSlot(p);
        if (IsPower(prev) && !PowerLocked(prev)) {
            DrawTurned(sprites, ANIM_SLOT_ICON, prev, 1 - flash, 0, (float)SlotX(prev), (float)SlotY(prev), white);
            DrawTurned(sprites, ANIM_POWER_IMAGE, prev, flash, 0, kCentreX, kCentreY, a << 24 | 0x999999);
        }
        if (IsPower(chosen) && !PowerLocked(chosen)) {
            DrawTurned(sprites, ANIM_SLOT_ICON, chosen, flash, 0, (float)SlotX(chosen), (float)SlotY(chosen), white);
            DrawTurned(sprites, ANIM_POWER_IMAGE, chosen, 1 - flash, 0, kCentreX, kCentreY, grey);
        }
    } else {
        for (int p = 0; p < kPowers; ++p)
            if (p != chosen)
                drawSlot(p);
        if (IsPower(chosen)) {
            if (g_bHighDetail == 1) {
                SetBlendAdditive(m_pDevice, true);
                const DWORD glow = (DWORD)(int)(m_fChargeShown * 255) << 24 | 0xFFFFFF;
                DrawTurned(&g_ParticleSystem.m_Sprites, kAnimGlow, 0, m_fChargeShown + 1.5f, -t / 6, kCentreX,
                           kCentreY, glow);
                SetBlendAdditive(m_pDevice, false);
            }
            DrawAnim(sprites, ANIM_POWER_IMAGE, chosen, kCentreX, kCentreY, grey);
            if (m_Charge > 0) {
                // The charged part: the bottom rows of the image in full colour, pulsing.
                CSpriteAnim image(ANIM_POWER_IMAGE, kCentreX, kCentreY);
                SetAnimFrame(image, chosen);
                const int h = image.GetFrameRect(sprites).h;
                const int g = (int)(m_fChargeShown * (float)h);
                const DWORD pulse = (DWORD)(int)((0.25f * sinf(4 * t) + 0.75f) * 255);
                image.m_Colour = pulse << 24 | 0xFFFFFF;
                image.m_y = (int)(kCentreY + h - g);
                image.DrawCropped(sprites, 0, h - g, -1, g);
            }
        }
    }

    DrawAnim(sprites, ANIM_WHEEL, kWheelFront, kCentreX, kCentreY, white);
}
