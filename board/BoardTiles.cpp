// The tile update: timed states, unlocking, removal with its particles and sounds, collected
// tiles, charging, power-hit points, and the motion of every tile toward its cell.

#include <cmath>
#include <cwchar>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "shell/FrameDriver.h"
#include "shell/Users.h"

namespace {

// Advances the tiles by one frame: first their timed states, which may delete tiles, then falls
// and rises, and slides only when nothing moves vertically. A tile that is cleared shatters in one
// call and is deleted in the next, where its collecting, power charge or points are settled. The
// passes leave their findings in m_bTilesIdle, m_bNoFall and m_bNoSlide, from which the level's
// update tells whether the board is at rest. Speeds are in units per second, with cells 32 units
// wide.
const float kFallAcceleration = 1600;
const float kFallSpeedLimit = 6000;
const float kBounceSpeed = 160;  // a fall arriving at least this fast bounces up a fifth of it
const float kRiseAcceleration = 1600;
const float kRiseSpeedLimit = 2000;
const float kSlideAcceleration = 4000;
const float kSlideSpeedLimit = 4000;

const DWORD kWhite = 0xFFFFFFFF;

// The goal counter that collected tiles fly to.
const float kGoalCounterX = 75;
const float kGoalCounterY = 145;

}  // namespace

// ---- particles ----------------------------------------------------------------------------
// Random values are drawn in the order the recipe lists them, particle by particle.

void CBoard::ShatterTile(const CTile* tile)
{
    // Tile positions are relative to the board. The draw origin already holds this frame's shake
    // offset, so the particles start where the tile is seen.
    const float x = m_fDrawX + tile->m_fX;
    const float y = m_fDrawY + tile->m_fY;
    const D3DXVECTOR2 topLeft(x, y);
    const D3DXVECTOR2 gravity(0, 1600);
    for (int frame = 0; frame < 6; ++frame) {
        // Each value gets its own statement because C++ does not fix the order in which arguments
        // are evaluated; two calls inside the constructor could swap the draws.
        float vx = RandomRange(-200, 200);
        float vy = RandomRange(-100, -400);
        D3DXVECTOR2 velocity(vx, vy);
        g_ParticleSystem.AddParticle(tile->m_Kind + 5, 0, frame, &topLeft, &gravity, &velocity, 3, 1, 0, 0, 0, 0, 0,
                                     kWhite, 1);
    }
    g_ParticleSystem.Puff(x + 16, y + 16);
    // Leaving here also skips the rand() calls below, so the random sequence that follows depends
    // on the detail setting.
    if (g_bHighDetail != 1)
        return;

    const D3DXVECTOR2 drift(15, 40);
    for (int piece = 0; piece < 2; ++piece) {
        int frame = rand() & 1;
        // The mask gives 0 to 31, a point inside the 32 unit tile.
        float px = x + (rand() & 31);
        float py = y + (rand() & 31);
        D3DXVECTOR2 position(px, py);
        D3DXVECTOR2 velocity(0, RandomRange(-15, -20));
        float angle = RandomRange(0, 3.14);
        float spin = RandomRange(-1, 1);
        // The first piece starts larger, lives longer and shrinks; the second starts smaller and
        // grows.
        if (piece == 0) {
            float life = RandomRange(2.7, 3.3);
            float scale = RandomRange(1, 1.5);
            g_ParticleSystem.AddParticle(13, 0, frame, &position, &drift, &velocity, life, scale, -0.2f, angle, spin,
                                         0.5f, 0.1f, kWhite, 2);
        } else {
            float life = RandomRange(2, 2.4);
            float scale = RandomRange(0.6, 0.9);
            g_ParticleSystem.AddParticle(13, 0, frame, &position, &drift, &velocity, life, scale, 0.2f, angle, spin,
                                         0.4f, 0.1f, kWhite, 2);
        }
    }
}

// Only throws particles. The caller clears the lock and sets the animation frame, and the tile
// stays on the board.
void CBoard::BreakLock(const CTile* tile)
{
    const float x = m_fDrawX + tile->m_fX;
    const float y = m_fDrawY + tile->m_fY;
    const D3DXVECTOR2 gravity(0, 1600);
    for (int i = 0; i < 6; ++i) {
        int frame = rand() & 3;
        float px = x + (rand() & 31);
        float py = y + (rand() & 31);
        D3DXVECTOR2 position(px, py);
        float vx = RandomRange(-200, 200);
        float vy = RandomRange(-100, -400);
        D3DXVECTOR2 velocity(vx, vy);
        float angle = RandomRange(0, 6.28);
        float spin = RandomRange(-2, 2);
        g_ParticleSystem.AddParticle(15, 0, frame, &position, &gravity, &velocity, 3, 1, 0, angle, spin, 0, 0, kWhite,
                                     1);
    }

    // The kind is used directly as an index, so it must have an entry in the colour table.
    const DWORD colour = g_TileColors[tile->m_Kind];
    {
        // This piece starts at the tile's centre and shrinks; the next one starts anywhere on the
        // tile, smaller, and grows for longer.
        float angle = RandomRange(0, 3.14);
        float spin = RandomRange(-1, 1);
        D3DXVECTOR2 centre(x + 16, y + 16);
        D3DXVECTOR2 velocity(0, RandomRange(-15, -20));
        float scale = RandomRange(1, 1.4);
        g_ParticleSystem.AddParticle(16, 0, 0, &centre, nullptr, &velocity, 1, scale, -0.4f, angle, spin, 0.5f, 0.1f,
                                     colour, 32);
    }
    {
        float angle = RandomRange(0, 3.14);
        float spin = RandomRange(-1, 1);
        float px = x + (rand() & 31);
        float py = y + (rand() & 31);
        D3DXVECTOR2 position(px, py);
        D3DXVECTOR2 velocity(0, RandomRange(-20, -25));
        float scale = RandomRange(0.5, 1);
        g_ParticleSystem.AddParticle(16, 0, 0, &position, nullptr, &velocity, 1.4f, scale, 0.2f, angle, spin, 0.4f,
                                     0.1f, colour, 32);
    }
}

void CBoard::EmitSparkle(const CTile* tile)
{
    float px = m_fDrawX + tile->m_fX + 16 + RandomRange(-5, 5);
    float py = m_fDrawY + tile->m_fY + 16 + RandomRange(-5, 5);
    D3DXVECTOR2 position(px, py);
    float scale = RandomRange(0.5, 0.9);
    g_ParticleSystem.AddParticle(2, 0, 0, &position, nullptr, nullptr, 1, scale, 0.3f, 0, 0, 0.3f, 0.2f, kWhite, 32);
}

// ---- the update ---------------------------------------------------------------------------

int32_t CBoard::UpdateTiles(float elapsed)
{
    // States go first, so tiles deleted here are no longer seen by the motion passes. Both flags
    // then start at 1 and are cleared by the first moving tile found.
    const int32_t deleted = UpdateTileStates(elapsed);
    m_bNoFall = 1;
    m_bNoSlide = 1;
    UpdateFalls(elapsed);
    // Slides wait until no tile falls or rises: they start the frame after the last fall ends.
    if (m_bNoFall)
        UpdateSlides(elapsed);
    // While a tile falls, m_bNoSlide stays 1 even if slides are waiting, so a caller must test
    // both flags to know that motion has ended.
    return deleted;
}

// Steps each tile's state and returns how many tiles were deleted. Sounds and power points are
// only noted in the loop and given once after it, however many tiles took part.
int32_t CBoard::UpdateTileStates(float elapsed)
{
    m_bTilesIdle = 1;
    int32_t deleted = 0;
    bool collected = false;
    bool lockBroken = false;
    int hits = 0;
    float hitSumX = 0;
    float hitSumY = 0;
    // Taken before the loop, since the loop may delete the last tile and its sounds and points
    // must still follow.
    const bool hadTiles = !m_Tiles.empty();

    // Last to first, so that a deletion leaves the tiles still to be visited in place. A tile
    // changes state at most once per call.
    for (int i = (int)m_Tiles.size() - 1; i >= 0; --i) {
        CTile* tile = m_Tiles[i];
        // Judged by the state before this call's change: a tile that turns idle below still counts
        // as busy until the next call.
        if (tile->m_State != TILE_IDLE)
            m_bTilesIdle = 0;
        switch (tile->m_State) {
        case TILE_IDLE:
            if (g_bTick500ms && tile->m_bCollectible)
                EmitSparkle(tile);
            break;
        // The lock is not looked at here, so a power hit removes a locked tile as well, unlike a
        // group.
        case TILE_POWER_HIT:
            tile->m_fDelay -= elapsed;
            // The test is strict: a delay of 0.02 s at 0.016 s a frame leaves 0.004, then -0.012,
            // and ends in the second frame.
            if (tile->m_fDelay < 0) {
                tile->m_State = TILE_REMOVE;
                tile->m_fDelay = 0;
                ShatterTile(tile);
            }
            break;
        case TILE_GROUP:
            tile->m_fDelay -= elapsed;
            if (tile->m_fDelay < 0) {
                tile->m_fDelay = 0;
                if (tile->m_bLocked) {
                    // It stays, unlocked; its points were left out when the group was scored.
                    tile->m_State = TILE_IDLE;
                    tile->m_bLocked = 0;
                    // Unlocked tiles show frame 0, or 2 if collectible; locked ones show 4 or 6.
                    // The frame must change together with m_bLocked.
                    SetAnimFrame(tile->m_Anim, tile->m_bCollectible ? 2 : 0);
                    BreakLock(tile);
                    lockBroken = true;
                } else {
                    tile->m_State = TILE_REMOVE;
                    ShatterTile(tile);
                }
            }
            break;
        // Everything that reads the tile has to come before the delete.
        case TILE_REMOVE: {
            const float cx = m_fDrawX + tile->m_fX + 16;
            const float cy = m_fDrawY + tile->m_fY + 16;
            if (tile->m_bCollectible) {
                // GoalCheck compares this count with m_nGoal to decide the win.
                ++m_nCollected;
                g_ParticleSystem.Burst(cx, cy, g_TileColors[tile->m_Kind]);
                AddEffect(EFFECT_COLLECT, cx, cy, kGoalCounterX, kGoalCounterY, tile->m_Kind, 0, 0);
                collected = true;
            }
            // Tiles marked by a power earn points instead of charge, so a power does not charge
            // the wheel with its own hits. The positions are summed to place one shared text.
            if (tile->m_Marks & TILE_MARK_POWER) {
                ++hits;
                hitSumX += tile->m_fX;
                hitSumY += tile->m_fY;
            } else if (m_GameMode != GAME_MODE_PUZZLE) {
                ChargePower(tile->m_Kind, 1);
            }
            // The tile is always on its way to this cell.
            CBoardCell* cell = Cell((int)(tile->m_fTargetX / 32), (int)(tile->m_fTargetY / 32));
            // The target gives the cell, for example (96, 64) is column 3, row 2. The pointer is
            // cleared only if it is still this tile's, so another tile that has taken the cell is
            // kept.
            if (cell && cell->m_pTile == tile)
                cell->m_pTile = nullptr;
            delete tile;
            m_Tiles.erase(m_Tiles.begin() + i);
            ++deleted;
            ++m_TilesRemoved;
            break;
        }
        // The refill mode starts this state with a delay of 0.4 s; the tile counts as locked only
        // once that has passed.
        case TILE_LOCKING:
            tile->m_fDelay -= elapsed;
            if (tile->m_fDelay < 0) {
                tile->m_fDelay = 0;
                tile->m_State = TILE_IDLE;
                tile->m_bLocked = 1;
                SetAnimFrame(tile->m_Anim, tile->m_bCollectible ? 6 : 4);
            }
            break;
        // No timer here: the tile waits until the power is over, and keeps m_bTilesIdle at 0
        // meanwhile.
        case TILE_STRUCK:
            if (m_PowerState == POWER_STATE_IDLE) {
                tile->m_State = TILE_REMOVE;
                tile->m_fDelay = 0;
                ShatterTile(tile);
            }
            break;
        default:
            break;
        }
    }

    if (hadTiles) {
        if (deleted > 0) {
            PlayBoardSound(SOUND_CLEAR);
            if (m_bComboRunning == 1)
                PlayBoardSound(SOUND_COMBO_CLEAR);
        }
        if (collected)
            PlayBoardSound(SOUND_COLLECTED);
        if (lockBroken)
            PlayBoardSound(SOUND_LOCK_BREAK);
        // Ten points a hit, shown once at the average position. Hits at x 32, 64 and 96 give 30
        // points at x 64, moved by 16 to the tile's centre and, vertically, 30 up.
        if (hits > 0) {
            const float points = 10.0f * hits;
            SetScore(m_fScore + points);
            WCHAR text[32];
            swprintf(text, 32, L"%d", (int)std::floor(points));
            AddBoardText(text, 0, m_fDrawX + hitSumX / hits + 16, m_fDrawY + hitSumY / hits + 16 - 30, 0.7f, -0.2f,
                         0.2f, kWhite);
        }
    }
    return deleted;
}

// The speed first, then the position, with this frame's time.
void CBoard::UpdateFalls(float elapsed)
{
    for (int i = (int)m_Tiles.size() - 1; i >= 0; --i) {
        CTile* tile = m_Tiles[i];
        if (tile->m_MoveY == 0)
            continue;
        // Cleared even if the tile lands in this very call, so the board can come to rest in the
        // next call at the earliest.
        m_bNoFall = 0;
        if (tile->m_MoveY > 0) {
            tile->m_fVY += kFallAcceleration * elapsed;
            if (tile->m_fVY > kFallSpeedLimit)
                tile->m_fVY = kFallSpeedLimit;
            tile->m_fY += tile->m_fVY * elapsed;
            if (tile->m_fY > tile->m_fTargetY) {
                tile->m_fY = tile->m_fTargetY;
                if (std::fabs(tile->m_fVY) >= kBounceSpeed) {
                    // Arriving at 800 sends the tile back up at 160. m_MoveY stays positive, so
                    // the same acceleration slows it and brings it down again, until an arrival
                    // below 160 ends the fall.
                    tile->m_fVY = -tile->m_fVY / 5;
                } else {
                    tile->m_MoveY = 0;
                    tile->m_fVY = 0;
                }
            }
        } else {
            // A rise mirrors the fall with a lower speed limit, and stops at its target without a
            // bounce.
            tile->m_fVY -= kRiseAcceleration * elapsed;
            if (tile->m_fVY < -kRiseSpeedLimit)
                tile->m_fVY = -kRiseSpeedLimit;
            tile->m_fY += tile->m_fVY * elapsed;
            if (tile->m_fY < tile->m_fTargetY) {
                tile->m_fY = tile->m_fTargetY;
                tile->m_MoveY = 0;
                tile->m_fVY = 0;
            }
        }
    }
}

// Runs only in frames without vertical motion. From a standstill, one cell of 32 units takes about
// 0.13 s, the root of 2 * 32 / 4000.
void CBoard::UpdateSlides(float elapsed)
{
    for (int i = (int)m_Tiles.size() - 1; i >= 0; --i) {
        CTile* tile = m_Tiles[i];
        if (tile->m_MoveX == 0)
            continue;
        m_bNoSlide = 0;
        if (tile->m_MoveX > 0) {
            tile->m_fVX += kSlideAcceleration * elapsed;
            if (tile->m_fVX > kSlideSpeedLimit)
                tile->m_fVX = kSlideSpeedLimit;
            tile->m_fX += tile->m_fVX * elapsed;
            // Clamping to the target matters: the position must end exactly on the cell, however
            // long the frame was.
            if (tile->m_fX > tile->m_fTargetX) {
                tile->m_fX = tile->m_fTargetX;
                tile->m_MoveX = 0;
                tile->m_fVX = 0;
            }
        } else {
            tile->m_fVX -= kSlideAcceleration * elapsed;
            if (tile->m_fVX < -kSlideSpeedLimit)
                tile->m_fVX = -kSlideSpeedLimit;
            tile->m_fX += tile->m_fVX * elapsed;
            if (tile->m_fX < tile->m_fTargetX) {
                tile->m_fX = tile->m_fTargetX;
                tile->m_MoveX = 0;
                tile->m_fVX = 0;
            }
        }
    }
}

// Gives each cell a light that grows with its distance from the first cell. Column 2, row 3 gets
// 0.6 + 1 + 0.9 = 2.5; the intro takes off 10 a second, so that cell goes dark after 0.25 s and
// the first cell after 0.1 s.
void CBoard::StartCellWave()
{
    // FrameMove's wave timer calls this in any state, so a board without cells has to be accepted.
    if (!m_Columns)
        return;
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r)
            m_Columns[c][r].m_fWave = (float)(0.3 * c + 1 + 0.3 * r);
}
