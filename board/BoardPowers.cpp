// The power wheel: each cleared tile charges the power of its colour, a full charge fires the
// power as soon as the board rests, and the wheel waits until the power's shots are gone before
// the board closes toward its centre and takes clicks again. The tile pickers choose the shots'
// targets.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "shell/SaveGame.h"

namespace {

const int kPowerCount = 5;
const int kFullCharge = 14;  // tiles needed without the charge upgrade

const float kScoreX = 75, kScoreY = 25;
const float kClockX = 735, kClockY = 88;

// How the pickers choose their candidates.
enum
{
    PICK_AWAY = 0,
    PICK_OF_KIND = 1,
    PICK_NOT_OF_KIND = 2,
};

int ChargeNeeded()
{
    return kFullCharge - g_SaveData[SAVE_CHARGE_UPGRADE];
}

void LaunchFlare(const D3DXVECTOR2& at, int animation, float life, float scale, float scaleSpeed, float spin,
                 DWORD colour)
{
    g_ParticleSystem.AddParticle(animation, 0, 0, &at, nullptr, nullptr, life, scale, scaleSpeed, 0, spin, 0.3f,
                                 0.1f, colour, 32);
}

}  // namespace

void CBoard::ChargePower(int kind, int amount)
{
    // Only the five colours have a power; a stone charges nothing.
    if (kind < 0 || kind >= kPowerCount)
        return;
    if (kind == m_ChosenPower) {
        m_Charge = (uint8_t)std::min(255, m_Charge + amount);
    } else {
        if (m_ChosenPower != -1)
            m_PrevPower = m_ChosenPower;
        m_fWheelFlash = 1;
        m_fChargeShown = 0;
        if (PowerLevel(kind) > 0) {
            m_ChosenPower = (int8_t)kind;
            m_Charge = (uint8_t)std::clamp(amount, 0, 255);
        } else {
            m_ChosenPower = -1;
            m_Charge = 0;
        }
    }
    const int needed = ChargeNeeded();
    if (m_ChosenPower != -1 && m_Charge >= needed) {
        m_Charge = (uint8_t)needed;
        ShowBoardMessage(MSG_POWER_WHEEL);
        m_PowerToFire = m_ChosenPower;
        m_PowerState = POWER_STATE_CHARGED;
        PlayBoardSoundUnlessPlaying(SOUND_POWER_CHARGED);
    }
}

void CBoard::ResetPowerWheel()
{
    m_Charge = 0;
    m_ChosenPower = m_PrevPower = -1;
    m_fWheelFlash = 0;
    m_fChargeShown = 0;
    m_fLaunchX = 78;
    m_fLaunchY = 522;
    m_PowerToFire = -1;
    m_PowerState = POWER_STATE_IDLE;
}

// Whatever was requested or running is dropped; the charge stays. Bolts that have not struck
// yet fade without striking or forking: once the power is dropped the struck tiles shatter, and
// the tile indexes those bolts hold would soon name other tiles.
void CBoard::CancelPower()
{
    for (CBoardEffect* effect : m_Effects)
        if (effect->m_Type == EFFECT_LIGHTNING && effect->m_Param == 0)
            effect->m_Param = 1;
    m_PowerToFire = -1;
    m_PowerState = POWER_STATE_IDLE;
    if (m_ChosenPower != -1)
        m_PrevPower = m_ChosenPower;
    m_ChosenPower = -1;
    m_fWheelFlash = 1;
}

void CBoard::UpdatePowerWheel(float elapsed)
{
    // The cross-fade after a change of the chosen power takes a quarter of a second.
    if (m_fWheelFlash > 0) {
        m_fWheelFlash -= 4 * elapsed;
        if (m_fWheelFlash <= 0) {
            m_fWheelFlash = 0;
            m_PrevPower = -1;
        }
    }

    const int needed = ChargeNeeded();
    const float fill = needed > 0 ? std::min(1.0f, (float)m_Charge / (float)needed) : 1.0f;
    if ((m_PowerState == POWER_STATE_IDLE || m_PowerState == POWER_STATE_CHARGED) && m_fWheelFlash <= 0.01f) {
        if (std::fabs(m_fChargeShown - fill) < 0.02f)
            m_fChargeShown = fill;
        else if (m_fChargeShown < fill)
            m_fChargeShown = std::min(fill, m_fChargeShown + 2 * elapsed);
        else
            m_fChargeShown = std::max(fill, m_fChargeShown - 2 * elapsed);
    }

    switch (m_PowerState) {
    case POWER_STATE_CHARGED:
        if (m_bAtRest && m_fWheelFlash <= 0 && !m_Tiles.empty()) {
            m_PowerState = POWER_STATE_FIRING;
            if (m_PowerToFire == POWER_LIGHTNING)
                PlayBoardSound(SOUND_LIGHTNING);
        }
        break;
    case POWER_STATE_FIRING:
        FirePower();
        m_PowerState = POWER_STATE_RUNNING;
        break;
    case POWER_STATE_RUNNING:
        if (!FindEffect(m_PowerToFire + 1))
            EndPower();
        break;
    default:
        break;
    }
}

// The last shot of the power is gone: the wheel lets the power fade back into its slot and the
// board closes the gaps the power left, toward its centre in every mode.
void CBoard::EndPower()
{
    m_fWheelFlash = 1;
    m_PowerToFire = -1;
    m_PowerState = POWER_STATE_IDLE;
    m_PrevPower = m_ChosenPower;
    m_ChosenPower = -1;
    m_bPowerActive = 0;
    if (CollapseToCentre())
        m_bAtRest = 0;
    g_HoverCell[0] = g_HoverCell[1] = -1;
}

void CBoard::FirePower()
{
    const int power = m_ChosenPower;
    if (power < 0 || power >= kPowerCount)
        return;
    ++m_PowersFired;
    m_fChargeShown = 0;
    const DWORD colour = g_TileColors[power];
    const D3DXVECTOR2 launch(m_fLaunchX, m_fLaunchY);
    LaunchFlare(launch, 17, 0.6f, 1, 4, 0, colour);
    LaunchFlare(launch, 18, 1.2f, 1.8f, -0.4f, 0.5f, colour);

    const int level = PowerLevel(power);
    const float x0 = m_fLaunchX, y0 = m_fLaunchY;
    auto aimX = [this](int index) { return m_Tiles[(size_t)index]->m_fX + m_fDrawX + 16; };
    auto aimY = [this](int index) { return m_Tiles[(size_t)index]->m_fY + m_fDrawY + 16; };

    switch (power) {
    case POWER_BOMB: {
        // Any tile; two bombs may fall on the same one. None on an empty board.
        const int n = (int)m_Tiles.size();
        if (n == 0)
            break;
        int targets[2] = {rand() % n, -1};
        if (level >= 3)
            targets[1] = rand() % n;
        for (int index : targets)
            if (index >= 0)
                AddEffect(EFFECT_BOMB, x0, y0, aimX(index), aimY(index), index, 0, 0);
        break;
    }
    case POWER_BLAST: {
        int32_t first = -1, second = -1;
        PickTileAwayFrom(&first, -1);
        if (level >= 3)
            PickTileAwayFrom(&second, first);
        if (first >= 0)
            AddEffect(EFFECT_BLAST, x0, y0, aimX(first), aimY(first), first, level >= 2 ? 2 : 1, 0);
        if (second >= 0)
            AddEffect(EFFECT_BLAST, x0, y0, aimX(second), aimY(second), second, level == 4 ? 2 : 1, 0);
        break;
    }
    case POWER_REWARD:
        AddEffect(EFFECT_REWARD, x0, y0, kScoreX, kScoreY, 0, 0, 0);
        if (level >= 2 && m_Challenge != CHALLENGE_ENDLESS)
            AddEffect(EFFECT_REWARD, x0, y0, kClockX, kClockY, 1, 0, 0);
        break;
    case POWER_LIGHTNING: {
        // One draw among the idle tiles that are not stones; none, no bolt.
        std::vector<int> candidates;
        for (size_t i = 0; i < m_Tiles.size(); ++i)
            if (m_Tiles[i]->m_State == TILE_IDLE && m_Tiles[i]->m_Kind != TILE_STONE)
                candidates.push_back((int)i);
        if (candidates.empty())
            break;
        const int index = candidates[(size_t)(rand() % (int)candidates.size())];
        AddEffect(EFFECT_LIGHTNING, x0, y0, aimX(index), aimY(index), index, level + 2, 0);
        break;
    }
    case POWER_RECOLOUR: {
        const int kind = RandomTileKind(m_nColours);
        int32_t index = -1;
        if (PickTileNotOfKind(&index, kind)) {
            const int generations = level == 1 ? 1 : (level == 4 ? 3 : 2);
            AddEffect(EFFECT_RECOLOUR, x0, y0, aimX(index), aimY(index), index, kind, generations);
        }
        break;
    }
    default:
        break;
    }
    m_bPowerActive = 1;
}

// ---- tile pickers -------------------------------------------------------------------------

CTile* CBoard::PickTile(int32_t* index, int32_t reference, int32_t kind, int rule)
{
    const CTile* ref = rule == PICK_AWAY && reference >= 0 && reference < (int32_t)m_Tiles.size()
                           ? m_Tiles[(size_t)reference]
                           : nullptr;
    const bool stonesToo = PowerLevel(POWER_LIGHTNING) == 4;
    std::vector<int32_t> candidates;
    candidates.reserve(m_Tiles.size());
    for (size_t i = 0; i < m_Tiles.size(); ++i) {
        const CTile* tile = m_Tiles[i];
        if (tile->m_State != TILE_IDLE)
            continue;
        bool takes = false;
        switch (rule) {
        case PICK_AWAY:
            takes = !ref || (tile != ref && tile->m_fTargetX != ref->m_fTargetX && tile->m_fTargetY != ref->m_fTargetY);
            break;
        case PICK_OF_KIND:
            takes = tile->m_Kind == kind || (stonesToo && tile->m_Kind == TILE_STONE);
            break;
        default:
            takes = tile->m_Kind != kind;
            break;
        }
        if (takes)
            candidates.push_back((int32_t)i);
    }
    const int n = (int)candidates.size();
    if (n == 0) {
        if (index)
            *index = -1;
        return nullptr;
    }
    for (int swaps = 10 * m_nRows * m_nCols; swaps > 0; --swaps) {
        const int a = rand() % n;
        const int b = rand() % n;
        std::swap(candidates[(size_t)a], candidates[(size_t)b]);
    }
    if (index)
        *index = candidates[0];
    return m_Tiles[(size_t)candidates[0]];
}

CTile* CBoard::PickTileAwayFrom(int32_t* index, int32_t reference)
{
    return PickTile(index, reference, 0, PICK_AWAY);
}

CTile* CBoard::PickTileOfKind(int32_t* index, int32_t kind)
{
    return PickTile(index, -1, kind, PICK_OF_KIND);
}

CTile* CBoard::PickTileNotOfKind(int32_t* index, int32_t kind)
{
    return PickTile(index, -1, kind, PICK_NOT_OF_KIND);
}
