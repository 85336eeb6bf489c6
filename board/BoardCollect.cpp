// The goal counts in flight: collected tiles' orbs on their way to the goal counter, and the
// catch bonus's targets on their paths through the air and, once caught, to the caught counter.

#include <cmath>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "board/BoardInternal.h"
#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"

namespace {

const float kPi = 3.14159f;
const DWORD kCaughtBurst = 0xFF965F00;
const float kGravity = 200;     // px/s^2 on a target in the air
const float kScreenBottom = 600;  // a target below it has been missed

// Trail colours of a target by its value: the fainter first spark, then the bright second.
const DWORD kTargetTrail[3][2] = {
    {0xAA88FF88, 0xFF66FF66},
    {0xAAFF8888, 0xFFFF6666},
    {0xAA8888FF, 0xFF6666FF},
};

// Random values are drawn in the order of the particle's arguments: position x, y, velocity
// x, y, then life, scale, angle and spin where they are random.

// A spark of an orb's trail: somewhere in the 20-pixel square below and right of the orb.
void AddOrbSpark(int animation, float x, float y, float fall, DWORD colour)
{
    const float px = x + RandomRange(0, 20);
    const float py = y + RandomRange(0, 20);
    const float vx = RandomRange(-30, 30);
    const float vy = RandomRange(-30, 30);
    const float scale = RandomRange(1, 1.4);
    const D3DXVECTOR2 position(px, py), acceleration(0, fall), velocity(vx, vy);
    g_ParticleSystem.AddParticle(animation, 0, 0, &position, &acceleration, &velocity, 0.8f, scale, -0.1f, 0, 0, 0.3f,
                                 0, colour, 32);
}

// A spark of a target's trail; spread is the offset's range from the target on each axis.
void AddTargetSpark(float x, float y, float spreadFrom, float spreadTo, float scaleSpeed, float fadeIn,
                    DWORD colour)
{
    const float px = x + RandomRange(spreadFrom, spreadTo);
    const float py = y + RandomRange(spreadFrom, spreadTo);
    const float vx = RandomRange(-30, 30);
    const float vy = RandomRange(-30, 30);
    const float life = RandomRange(0.8, 1.2);
    const float scale = RandomRange(0.5, 0.9);
    const float angle = RandomRange(0, kPi);
    const float spin = RandomRange(-1, 1);
    const D3DXVECTOR2 position(px, py), acceleration(0, 150), velocity(vx, vy);
    g_ParticleSystem.AddParticle(25, 0, 0, &position, &acceleration, &velocity, life, scale, scaleSpeed, angle, spin,
                                 0.3f, fadeIn, colour, 32);
}

}  // namespace

bool CBoard::UpdateCollectEffect(CBoardEffect* effect, float elapsed)
{
    const float p = StepFlight(effect, elapsed);
    // It dips below the straight line and meets the counter exactly.
    effect->m_fY += 15 * std::sin(p);
    effect->m_Anim.Update(&m_Sprites, elapsed, false);
    const float x = effect->m_fX, y = effect->m_fY;
    if (g_bTick25ms) {
        AddOrbSpark(2, x, y, 150, 0xFFFFE850);
        AddOrbSpark(2, x, y, 150, 0xFFFFE850);
        AddOrbSpark(1, x, y, 100, 0xFF30C7FF);
    }
    if (effect->m_fTimer > 0)
        return false;

    SetGoalText(m_nCollected, m_nGoal);
    const int kind = effect->m_Param;
    if (kind >= 0 && kind <= TILE_STONE)
        g_ParticleSystem.Burst(x, y, g_TileColors[kind]);
    PlayBoardSound(SOUND_MESSAGE);
    // Once per save, and only until the first push-mode level is won.
    if (g_SaveData[SAVE_MODE_LEVEL0 + (int)GAME_MODE_PUSH] == 0 && g_SaveData[MSG_FIRST_COLLECTED] == 0)
        ShowBoardMessage(MSG_FIRST_COLLECTED);
    return true;
}

bool CBoard::UpdateTargetEffect(CBoardEffect* effect, float elapsed)
{
    if (effect->m_Param < 0) {
        // Caught: a swaying flight to the caught counter, spinning back.
        const float p = StepFlight(effect, elapsed);
        effect->m_fX += 15 * std::sin(5 * p);
        effect->m_fY += 15 * std::cos(10 * p);
        effect->m_fAngle -= 6 * elapsed;
        const float x = effect->m_fX, y = effect->m_fY;
        if (g_bTick25ms) {
            AddTargetSpark(x, y, 0, 20, -0.1f, 0, 0xAAFFFFFF);
            AddTargetSpark(x, y, 0, 20, -0.2f, 0, 0xAAFFFFFF);
        }
        if (effect->m_fTimer > 0)
            return false;
        SetGoalText(m_nCaught, m_nGoal);
        g_ParticleSystem.Burst(x, y, kCaughtBurst);
        PlayBoardSound(SOUND_MESSAGE);
        return true;
    }

    // In the air: the launch point falls under gravity; the value picks the path about it.
    effect->m_fVY += kGravity * elapsed;
    switch (effect->m_Param) {
    case 1:  // weaving sideways
        effect->m_fBaseX += effect->m_fVX * elapsed;
        effect->m_fBaseY += effect->m_fVY * elapsed;
        effect->m_fTimer += elapsed;
        effect->m_fX = effect->m_fBaseX + 25 * std::sin(4 * effect->m_fTimer);
        effect->m_fY = effect->m_fBaseY;
        break;
    case 2:  // circling
        effect->m_fBaseX += effect->m_fVX * elapsed;
        effect->m_fBaseY += effect->m_fVY * elapsed;
        effect->m_fTimer += elapsed;
        effect->m_fX = effect->m_fBaseX + 20 * std::cos(5 * effect->m_fTimer);
        effect->m_fY = effect->m_fBaseY + 20 * std::sin(4 * effect->m_fTimer);
        break;
    default:  // a plain arc
        effect->m_fX += effect->m_fVX * elapsed;
        effect->m_fY += effect->m_fVY * elapsed;
        break;
    }
    effect->m_fAngle += effect->m_fVX / 20 * elapsed;

    if (g_bTick25ms &&
        PointInRect((int)effect->m_fX, (int)effect->m_fY, (int)m_fDrawX, (int)m_fDrawY, m_nWidth, m_nHeight)) {
        const int value = effect->m_Param == 1 || effect->m_Param == 2 ? effect->m_Param : 0;
        AddTargetSpark(effect->m_fX, effect->m_fY, -15, 15, -0.1f, 0.3f, kTargetTrail[value][0]);
        AddTargetSpark(effect->m_fX, effect->m_fY, -15, 15, -0.2f, 0.3f, kTargetTrail[value][1]);
    }
    if (effect->m_fY <= kScreenBottom)
        return false;
    SetGoalText(m_nCaught, m_nGoal);
    return true;
}
