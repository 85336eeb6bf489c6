// The shots of the five powers, one frame at a time: bombs and line blasts that fly to a tile and
// hit the cells around it or along its lines, reward shots that bring points or time, chain
// lightning that strikes a tile and forks to others of its kind, and recolour shots that paint a
// tile and spread. Each update gives true when its shot is over.

#include <cstdio>
#include <vector>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringTable.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"

namespace {

const float kPi = 3.14159f;
const float kHitDelay = 0.05f;
const float kShake = 6;
const float kBoltFade = 0.4f;

struct CellOffset
{
    int dx, dy;
};

// The cells within two steps along the grid.
const CellOffset g_BombArea[13] = {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0},
                                   {0, 1},  {0, 2},   {1, -1}, {1, 0},  {1, 1},  {2, 0}};
// The 5 x 5 square without its corners.
const CellOffset g_BigBombArea[21] = {{-2, -1}, {-2, 0}, {-2, 1}, {-1, -2}, {-1, -1}, {-1, 0}, {-1, 1},
                                      {-1, 2},  {0, -2}, {0, -1}, {0, 0},   {0, 1},   {0, 2},   {1, -2},
                                      {1, -1},  {1, 0},  {1, 1},  {1, 2},   {2, -1},  {2, 0},   {2, 1}};

// One kind of particle of a shot: its ranges are drawn in this order (position, velocity, life,
// scale, angle, spin); a range whose ends are equal takes no draw.
struct ShotParticle
{
    int animation;
    float spread;     // position +- spread on each axis
    bool accelerated; // falls with (0, 100)
    float velocity;   // +- velocity on each axis; negative for none
    float life0, life1;
    float scale0, scale1;
    float scaleSpeed;
    float angle0, angle1;
    float spin0, spin1;
    float fadeOut, fadeIn;
    BYTE layer;
};

const ShotParticle kBombTrail = {13, 10, false, 10, 1.4f, 1.8f, 0.8f, 1.1f, 0.1f, 0, 0, -0.3f, 0.3f, 0.4f, 0.1f, 1};
const ShotParticle kBlastSpark = {1, 5, true, 30, 0.8f, 1.2f, 1, 1.4f, -0.1f, 0, 0, 0, 0, 0.3f, 0, 32};
const ShotParticle kShard = {22, 10, false, 30, 1.2f, 1.6f, 0.6f, 0.8f, -0.1f, 0, kPi, -0.5f, 0.5f, 0.5f, 0.1f, 1};
const ShotParticle kLineFlare = {21, 0, false, -1, 0.6f, 0.6f, 1, 1, -0.2f, 0, 0, 2, 2, 0.3f, 0.1f, 32};
const ShotParticle kRewardSpark = {1, 20, false, 30, 0.8f, 1.0f, 1.6f, 2.4f, -0.1f, 0, 0, 0, 0, 0.3f, 0.1f, 32};
const ShotParticle kRewardFlare = {16, 20, false, 30, 1, 1.5f, 0.5f, 0.9f, 0.1f, 0, 0, 0, 0, 0.3f, 0.1f, 32};
const ShotParticle kRewardGlow = {17, 20, false, -1, 0.8f, 0.8f, 0.5f, 0.7f, -0.5f, 0, 0, 0, 0, 0.4f, 0.2f, 32};
const ShotParticle kStrikeFlash = {18, 0, false, -1, 0.6f, 0.6f, 0.6f, 0.6f, 0.2f, 0, kPi, 0.6f, 0.6f, 0.2f, 0, 32};
const ShotParticle kStrikeSpark = {1, 10, false, 30, 1.4f, 1.8f, 1, 1.4f, -0.1f, 0, 0, 0, 0, 0.3f, 0, 32};
const ShotParticle kRecolourSpark = {1, 10, true, 30, 0.8f, 0.8f, 1, 1.4f, -0.1f, 0, 0, 0, 0, 0.3f, 0, 32};

float Between(float a, float b)
{
    return a == b ? a : RandomRange(a, b);
}

void Emit(const ShotParticle& p, int frame, float x, float y, DWORD colour)
{
    D3DXVECTOR2 position(x, y);
    if (p.spread > 0) {
        position.x += RandomRange(-p.spread, p.spread);
        position.y += RandomRange(-p.spread, p.spread);
    }
    const D3DXVECTOR2 gravity(0, 100);
    D3DXVECTOR2 velocity(0, 0);
    if (p.velocity >= 0) {
        velocity.x = RandomRange(-p.velocity, p.velocity);
        velocity.y = RandomRange(-p.velocity, p.velocity);
    }
    const float life = Between(p.life0, p.life1);
    const float scale = Between(p.scale0, p.scale1);
    const float angle = Between(p.angle0, p.angle1);
    const float spin = Between(p.spin0, p.spin1);
    g_ParticleSystem.AddParticle(p.animation, 0, frame, &position, p.accelerated ? &gravity : nullptr,
                                 p.velocity >= 0 ? &velocity : nullptr, life, scale, p.scaleSpeed, angle, spin,
                                 p.fadeOut, p.fadeIn, colour, p.layer);
}

void EmitShard(float x, float y)
{
    const int frame = rand() % 3;
    Emit(kShard, frame, x, y, 0xFFFFFFFF);
}

// "+n" floating still where a reward shot lands.
void AddRewardText(int value, float x, float y)
{
    if (!g_pStringTable)
        return;
    WCHAR text[32];
    swprintf(text, 32, L"+%d", value);
    std::vector<WORD> glyphs = g_pStringTable->Encode(text);
    const D3DXVECTOR2 position(x, y);
    g_ParticleSystem.AddText(glyphs.data(), (int)glyphs.size(), 0, &position, nullptr, nullptr, 1, 1, 0.5f, 0, 0,
                             0.3f, 0.1f, 0xFFFFFFFF, 1);
}

DWORD KindColour(int kind)
{
    return kind >= 0 && kind <= TILE_STONE ? g_TileColors[kind] : 0xFFFFFFFF;
}

// The cell a tile is in or moving to.
int TileCol(const CTile* tile)
{
    return (int)(tile->m_fTargetX / 32);
}
int TileRow(const CTile* tile)
{
    return (int)(tile->m_fTargetY / 32);
}

}  // namespace

// A hit cell's tile shatters a moment later, whatever it is: stones and locked tiles too.
void CBoard::HitCell(int col, int row, int state)
{
    CTile* tile = TileAt(col, row);
    if (!tile)
        return;
    tile->m_Marks |= TILE_MARK_POWER;
    tile->m_fDelay = kHitDelay;
    tile->m_State = state;
}

bool CBoard::UpdateBombEffect(CBoardEffect* effect, float elapsed)
{
    StepFlight(effect, elapsed);
    effect->m_fAngle += 0.5f * elapsed;
    if (g_bTick25ms)
        Emit(kBombTrail, 0, effect->m_fX, effect->m_fY, 0xFF000000);
    if (effect->m_fTimer > 0)
        return false;
    // A tile that is gone by now leaves the bomb without a target.
    if (effect->m_Param < 0 || effect->m_Param >= (int)m_Tiles.size())
        return true;
    const CTile* target = m_Tiles[(size_t)effect->m_Param];
    const int c0 = TileCol(target), r0 = TileRow(target);
    const int level = PowerLevel(POWER_BOMB);
    const bool big = level == 2 || level == 4;
    const CellOffset* area = big ? g_BigBombArea : g_BombArea;
    const int cells = big ? 21 : 13;
    for (int i = 0; i < cells; ++i)
        HitCell(c0 + area[i].dx, r0 + area[i].dy, TILE_POWER_HIT);
    g_ParticleSystem.Explosion(effect->m_fX, effect->m_fY);
    m_fShake = kShake;
    m_fShakeTick = 0;
    PlayBoardSoundUnlessPlaying(SOUND_BOMB);
    return true;
}

bool CBoard::UpdateBlastEffect(CBoardEffect* effect, float elapsed)
{
    StepFlight(effect, elapsed);
    effect->m_fAngle += elapsed / 3;
    if (g_bTick25ms) {
        Emit(kBlastSpark, 0, effect->m_fX, effect->m_fY, 0xFF00FF00);
        EmitShard(effect->m_fX, effect->m_fY);
    }
    if (effect->m_fTimer > 0)
        return false;
    if (effect->m_Tile < 0 || effect->m_Tile >= (int)m_Tiles.size())
        return true;
    const CTile* target = m_Tiles[(size_t)effect->m_Tile];
    const int c0 = TileCol(target), r0 = TileRow(target);
    // Every cell of a line flares and throws shards, filled or not.
    auto line = [this](int col, int row) {
        HitCell(col, row, TILE_POWER_HIT);
        const float x = m_fDrawX + 32.0f * col + 16, y = m_fDrawY + 32.0f * row + 16;
        if (g_bHighDetail == 1)
            Emit(kLineFlare, 0, x, y, 0xFFFFFFFF);
        EmitShard(x, y);
        EmitShard(x, y);
    };
    for (int c = 0; c < m_nCols; ++c)
        line(c, r0);
    if (effect->m_Param == 2)
        for (int r = 0; r < m_nRows; ++r)
            line(c0, r);
    g_ParticleSystem.Explosion(effect->m_fX, effect->m_fY);
    PlayBoardSoundUnlessPlaying(SOUND_BOMB);
    m_fShake = kShake;
    m_fShakeTick = 0;
    return true;
}

bool CBoard::UpdateRewardEffect(CBoardEffect* effect, float elapsed)
{
    StepFlight(effect, elapsed);
    const bool time = effect->m_Param == 1;
    const float x = effect->m_fX, y = effect->m_fY;
    if (g_bTick25ms) {
        Emit(kRewardSpark, 0, x, y, time ? 0xFF00FF00 : 0xFFFFFFFF);
        if (g_bHighDetail == 1)
            Emit(kRewardFlare, 0, x, y, time ? 0xFF00FF00 : 0xFFFF0000);
        Emit(kRewardGlow, 0, x, y, 0x66FFFFFF);
    }
    if (effect->m_fTimer > 0)
        return false;
    const int level = PowerLevel(POWER_REWARD);
    if (effect->m_Param == 0) {
        const int points = 250 * level;
        SetScore(m_fScore + (float)points);
        if (level >= 3 && m_bComboRunning == 0)
            StartCombo();
        PlayBoardSound(SOUND_MESSAGE);
        AddRewardText(points, x, y);
        g_ParticleSystem.Burst(x, y, 0xFFFFFFFF);
    } else if (time) {
        const int seconds = level == 4 ? 10 : (level == 2 || level == 3 ? 5 : 0);
        m_fTimeUsed -= (float)seconds;
        if (m_fTimeUsed < 0)
            m_fTimeUsed = 0;
        AddRewardText(seconds, x, y);
        g_ParticleSystem.Burst(x, y, 0xFF00FF00);
        // Out of the last half minute the looping warning tick stops; one tick marks the gift.
        if (m_fTimeLimit - m_fTimeUsed > kClockWarningTime) {
            StopClockWarning();
        }
        PlayBoardSound(SOUND_CLOCK_WARNING);
    }
    return true;
}

bool CBoard::UpdateLightningEffect(CBoardEffect* effect, float elapsed)
{
    if (effect->m_Param != 0) {
        if (effect->m_fTimer > 0)
            effect->m_fTimer -= elapsed;
        const float left = effect->m_fTimer > 0 ? effect->m_fTimer : 0;
        effect->m_Anim.m_Colour = (DWORD)(int)(left / kBoltFade * 255) << 24 | 0x00FFFFFF;
        return effect->m_fTimer <= 0;
    }
    // The bolt strikes when its animation has played out.
    if (effect->m_Anim.Update(&m_Sprites, elapsed, false) != 2)
        return false;
    effect->m_Param = 1;
    if (effect->m_Tile < 0 || effect->m_Tile >= (int)m_Tiles.size())
        return true;
    const CTile* struck = m_Tiles[(size_t)effect->m_Tile];
    HitCell(TileCol(struck), TileRow(struck), TILE_STRUCK);
    const float ex = effect->m_fEndX, ey = effect->m_fEndY;
    Emit(kStrikeFlash, 0, ex, ey, 0x6667B3FC);
    if (g_bHighDetail == 1)
        for (int i = 0; i < 3; ++i)
            Emit(kStrikeSpark, 0, ex, ey, 0xFF30C7FF);
    if (effect->m_Count > 0) {
        const float fromX = m_fDrawX + struck->m_fX + 16, fromY = m_fDrawY + struck->m_fY + 16;
        for (int fork = 0; fork < 2; ++fork) {
            int32_t index = -1;
            CTile* next = PickTileOfKind(&index, struck->m_Kind);
            if (!next)
                continue;
            // Taken at once, so that the other fork passes it over.
            next->m_State = TILE_STRUCK;
            AddEffect(EFFECT_LIGHTNING, fromX, fromY, m_fDrawX + next->m_fTargetX + 16,
                      m_fDrawY + next->m_fTargetY + 16, index, effect->m_Count - 1, 0);
        }
    }
    return false;
}

bool CBoard::UpdateRecolourEffect(CBoardEffect* effect, float elapsed)
{
    StepFlight(effect, elapsed);
    const DWORD colour = KindColour(effect->m_Count);
    if (g_bTick25ms)
        Emit(kRecolourSpark, 0, effect->m_fX, effect->m_fY, colour);
    if (effect->m_fTimer > 0)
        return false;
    if (effect->m_Param < 0 || effect->m_Param >= (int)m_Tiles.size())
        return true;
    const CTile* target = m_Tiles[(size_t)effect->m_Param];
    SetTileKind(TileCol(target), TileRow(target), effect->m_Count);
    g_ParticleSystem.Sparkle(effect->m_fX, effect->m_fY, colour);
    if (effect->m_Tile > 0) {
        const int level = PowerLevel(POWER_RECOLOUR);
        const int spreads = level == 1 || level == 3 ? 3 : 2;
        for (int i = 0; i < spreads; ++i) {
            int32_t index = -1;
            const CTile* next = PickTileNotOfKind(&index, effect->m_Count);
            if (next)
                AddEffect(EFFECT_RECOLOUR, effect->m_fX, effect->m_fY, m_fDrawX + next->m_fX + 16,
                          m_fDrawY + next->m_fY + 16, index, effect->m_Count, effect->m_Tile - 1);
        }
    }
    PlayBoardSound(SOUND_RECOLOUR);
    return true;
}
