// The travelling board effects: creation, the per-frame walk that updates and removes them,
// look-up and clearing, the shared timed flight, and the two bonus pop-ups with their award.

#include <cmath>
#include <cwchar>
#include <new>
#include <vector>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "shell/SaveGame.h"

namespace {

const DWORD kWhite = 0xFFFFFFFF;

// Power shots fly at 1000 px/s, collected tiles at 500 px/s; bombs and blasts take 0.5 s.
const float kShotSpeed = 1000;
const float kOrbSpeed = 500;
const float kBombFlight = 0.5f;
// A lightning bolt strikes for this long before it fades.
const float kStrikeTime = 0.4f;

// Where the pop-ups stand, what they give and the draw layer of the star: the catch bonus draws
// it in its full-screen pass, over the HUD.
const float kStarX = 400, kStarY = 210;
const float kClearX = 400, kClearY = 400;
const int kStarPoints = 2000;
const int kClearPoints = 1000;
const uint8_t kStarLayer = 4;

// A random angle from 0 to pi.
float RandomAngle()
{
    return (float)(rand() / 10430.06);
}

float Distance(float x0, float y0, float x1, float y1)
{
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

// The floating text of a pop-up: still, growing slowly, for 1.6 s.
void AddPopupText(const WORD* glyphs, int length, float x, float y)
{
    const D3DXVECTOR2 position(x, y);
    const D3DXVECTOR2 still(0, 0);
    g_ParticleSystem.AddText(glyphs, length, 0, &position, nullptr, &still, 1.6f, 1, 0.2f, 0, 0, 0.5f, 0.3f, kWhite,
                             1);
}

void AddPopupNumber(const WCHAR* format, int value, float x, float y)
{
    if (!g_pStringTable)
        return;
    WCHAR text[32];
    swprintf(text, 32, format, value);
    const std::vector<WORD> glyphs = g_pStringTable->Encode(text);
    AddPopupText(glyphs.data(), (int)glyphs.size(), x, y);
}

}  // namespace

// ---- creation, look-up, clearing ----------------------------------------------------------

void CBoard::AddEffect(int type, float fromX, float fromY, float toX, float toY, int a, int b, int c)
{
    switch (type) {
    case EFFECT_BOMB:
    case EFFECT_BLAST:
    case EFFECT_REWARD:
    case EFFECT_LIGHTNING:
    case EFFECT_RECOLOUR:
    case EFFECT_COLLECT:
    case EFFECT_TARGET:
    case EFFECT_STAR_BONUS:
    case EFFECT_CLEAR_BONUS:
        break;
    default:
        return;  // nothing would ever move or end it
    }
    CBoardEffect* effect = new (std::nothrow) CBoardEffect;
    if (!effect)
        return;
    effect->m_Type = type;
    const int x = (int)fromX, y = (int)fromY;
    const float distance = Distance(fromX, fromY, toX, toY);
    auto flight = [&](float duration) {
        effect->m_fX = effect->m_fStartX = fromX;
        effect->m_fY = effect->m_fStartY = fromY;
        effect->m_fEndX = toX;
        effect->m_fEndY = toY;
        effect->m_fTimer = effect->m_fDuration = duration;
    };

    switch (type) {
    case EFFECT_BOMB:
        flight(kBombFlight);
        effect->m_Anim.Init(20, x, y);
        effect->m_Param = a;
        effect->m_fAngle = RandomAngle();
        break;
    case EFFECT_BLAST:
        flight(kBombFlight);
        effect->m_Anim.Init(20, x, y);
        effect->m_Param = b;
        effect->m_Tile = a;
        break;
    case EFFECT_REWARD:
        flight(distance / kShotSpeed);
        effect->m_Anim.Init(18, x, y);
        effect->m_Param = a;
        break;
    case EFFECT_LIGHTNING:
        flight(0);
        effect->m_fTimer = kStrikeTime;
        effect->m_Anim.Init(25, 0, 0);
        effect->m_Tile = a;
        effect->m_Count = b;
        break;
    case EFFECT_RECOLOUR:
        flight(distance / kShotSpeed);
        effect->m_Anim.Init(19, x, y);
        if (b >= 0 && b <= TILE_STONE)
            effect->m_Anim.m_Colour = g_TileColors[b];
        effect->m_Param = a;
        effect->m_Count = b;
        effect->m_Tile = c;
        break;
    case EFFECT_COLLECT:
        flight(distance / kOrbSpeed);
        effect->m_Anim.Init(22, x, y);
        effect->m_Param = a;
        break;
    case EFFECT_TARGET:
        effect->m_fX = effect->m_fBaseX = fromX;
        effect->m_fY = effect->m_fBaseY = fromY;
        effect->m_fVX = toX;
        effect->m_fVY = toY;
        effect->m_Anim.Init(26, 0, 0);
        effect->m_Param = a;
        effect->m_fAngle = RandomAngle();
        effect->m_Layer = 1;
        break;
    case EFFECT_STAR_BONUS:
        effect->m_fX = fromX;
        effect->m_fY = fromY;
        effect->m_Anim.Init(18, 0, 0);
        effect->m_Layer = kStarLayer;
        break;
    default:  // EFFECT_CLEAR_BONUS
        effect->m_fX = fromX;
        effect->m_fY = fromY;
        break;
    }
    m_Effects.push_back(effect);
}

CBoardEffect* CBoard::FindEffect(int type) const
{
    for (CBoardEffect* effect : m_Effects)
        if (effect->m_Type == type)
            return effect;
    return nullptr;
}

void CBoard::ClearEffects()
{
    for (size_t i = m_Effects.size(); i-- > 0;)
        delete m_Effects[i];
    std::vector<CBoardEffect*>().swap(m_Effects);
}

// ---- the walk -----------------------------------------------------------------------------

// From the last effect to the first, each once: removing one moves only those behind it, and
// effects that an update appends wait for the next frame.
void CBoard::UpdateEffects(float elapsed, float time)
{
    (void)time;
    for (size_t i = m_Effects.size(); i-- > 0;) {
        if (i >= m_Effects.size())
            continue;  // an update emptied the list under the walk
        CBoardEffect* effect = m_Effects[i];
        bool finished = false;
        switch (effect->m_Type) {
        case EFFECT_BOMB:
            finished = UpdateBombEffect(effect, elapsed);
            break;
        case EFFECT_BLAST:
            finished = UpdateBlastEffect(effect, elapsed);
            break;
        case EFFECT_REWARD:
            finished = UpdateRewardEffect(effect, elapsed);
            break;
        case EFFECT_LIGHTNING:
            finished = UpdateLightningEffect(effect, elapsed);
            break;
        case EFFECT_RECOLOUR:
            finished = UpdateRecolourEffect(effect, elapsed);
            break;
        case EFFECT_COLLECT:
            finished = UpdateCollectEffect(effect, elapsed);
            break;
        case EFFECT_TARGET:
            finished = UpdateTargetEffect(effect, elapsed);
            break;
        case EFFECT_STAR_BONUS:
        case EFFECT_CLEAR_BONUS:
            finished = UpdateBonusEffect(effect, elapsed);
            break;
        default:
            break;
        }
        if (finished && i < m_Effects.size() && m_Effects[i] == effect) {
            delete effect;
            m_Effects.erase(m_Effects.begin() + (std::ptrdiff_t)i);
        }
    }
}

float CBoard::StepFlight(CBoardEffect* effect, float elapsed)
{
    if (effect->m_fTimer > 0)
        effect->m_fTimer -= elapsed;
    float p = 0;
    if (effect->m_fDuration > 0 && std::isfinite(effect->m_fDuration))
        p = effect->m_fTimer / effect->m_fDuration;
    else
        effect->m_fTimer = 0;  // no length to fly: it is there
    effect->m_fX = effect->m_fStartX + (1 - p) * (effect->m_fEndX - effect->m_fStartX);
    effect->m_fY = effect->m_fStartY + (1 - p) * (effect->m_fEndY - effect->m_fStartY);
    return p;
}

// ---- the bonus pop-ups --------------------------------------------------------------------

void CBoard::SpawnBonus(int kind)
{
    switch (kind) {
    case BONUS_STAR:
        if (g_SaveData[SAVE_UPGRADES_DONE] != 0 || m_Challenge != CHALLENGE_NONE)
            SetScore(m_fScore + kStarPoints);
        else
            m_LevelUpgradePoints += 1;
        AddEffect(EFFECT_STAR_BONUS, kStarX, kStarY, 0, 0, 0, 0, 0);
        PlayBoardSoundUnlessPlaying(SOUND_FANFARE);
        break;
    case BONUS_CLEAR:
        SetScore(m_fScore + kClearPoints);
        AddEffect(EFFECT_CLEAR_BONUS, kClearX, kClearY, 0, 0, 0, 0, 0);
        break;
    default:
        break;
    }
}

// Grows for 0.5 s (and pops), shows for 2 s, shrinks for 0.5 s; the drawing follows m_fTimer.
bool CBoard::UpdateBonusEffect(CBoardEffect* effect, float elapsed)
{
    switch (effect->m_Param) {
    case 0:
        effect->m_fTimer += 2 * elapsed;
        if (effect->m_fTimer < 1)
            return false;
        effect->m_fTimer = 1;
        effect->m_Param = 1;
        break;
    case 1:
        effect->m_fTimer -= 0.5f * elapsed;
        if (effect->m_fTimer <= 0) {
            effect->m_fTimer = 1;
            effect->m_Param = 2;
        }
        return false;
    default:
        effect->m_fTimer -= 2 * elapsed;
        return effect->m_fTimer <= 0;
    }

    // The pop: two rings turning apart, the bonus's text, a burst of rings and the bonus sound.
    const bool clear = effect->m_Type == EFFECT_CLEAR_BONUS;
    const float x = effect->m_fX, y = effect->m_fY;
    const D3DXVECTOR2 position(x, y);
    g_ParticleSystem.AddParticle(4, 0, 0, &position, nullptr, nullptr, 2, 2, 1, 0, 0.5f, 0.3f, 0.1f, 0x33FFFFFF, 32);
    g_ParticleSystem.AddParticle(4, 0, 0, &position, nullptr, nullptr, 2, clear ? 2.0f : 1.5f, 0.5f, 0, -0.5f, 0.3f,
                                 0.1f, 0x33FFFFFF, 32);
    if (clear) {
        AddPopupNumber(L"+%d !", kClearPoints, x, y + 60);
    } else if (g_SaveData[SAVE_UPGRADES_DONE] == 0 && m_Challenge == CHALLENGE_NONE) {
        ReportBoardEvent(BOARD_EVENT_TEXT, STR_UPGRADE_POINT);
        if (g_pStringTable)
            AddPopupText(g_pStringTable->GetGlyphs(STR_UPGRADE_POINT), g_pStringTable->GetLength(STR_UPGRADE_POINT), x,
                         y - 90);
    } else {
        AddPopupNumber(L"+%d", kStarPoints, x, y - 90);
    }
    g_ParticleSystem.RingBurst(x, y, 0xFF0000FF, 50, 30);
    PlayBoardSoundUnlessPlaying(SOUND_FANFARE);
    return false;
}
