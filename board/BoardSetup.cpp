// How a level is built: the difficulty from the level number, the per-mode set-ups, the puzzle
// layouts of "puzzle.wdx", and the search for a possible move.

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/PackFile.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "shell/SaveGame.h"

namespace {

const int kHighestLevel = 50;
const int kGaugeAnimation = 4;

// A puzzle layout: two bytes we do not use, then a byte per cell, row by row from the top.
const int kLayoutHeader = 2;
const int kLayoutKindMask = 0x3F;  // kind + 1; 0 an empty cell
const int kLayoutLocked = 0x40;
const int kLayoutCollectible = 0x80;

// trunc(32 sin j + base + perColumn j): each column starts a little off the one before.
int ColumnOffset(int col, double base, double perColumn)
{
    return (int)std::trunc(32.0 * std::sin((double)col) + base + perColumn * col);
}

int ColoursForLevel(int level)
{
    return level <= 9 ? 3 : (level <= 19 ? 4 : 5);
}

}  // namespace

// ---- level parameters ---------------------------------------------------------------------

CLevelParameters CBoard::GetLevelParameters(int level) const
{
    int L = level;
    if (m_Challenge == CHALLENGE_TIMED)
        L = 10 + 3 * level;
    else if (m_Challenge == CHALLENGE_ENDLESS)
        L = 5 + 2 * level;
    L = std::min(L, kHighestLevel);

    CLevelParameters p;
    const int rowsUpgrade = 2 * g_SaveData[SAVE_ROWS_UPGRADE];
    switch (m_GameMode) {
    case GAME_MODE_PUSH:
    case GAME_MODE_REFILL:
        p.m_nGoal = L / 3 + 5;
        p.m_nGoalRows = std::max(20, 2 * L + 20 - rowsUpgrade);
        p.m_nColours = ColoursForLevel(L);
        p.m_nStones = L <= 14 ? 0 : (L <= 24 ? 8 : (L <= 34 ? 10 : 14));
        p.m_nLocked = (m_GameMode == GAME_MODE_PUSH && L > 14) ? L / 3 : 0;
        break;
    case GAME_MODE_DROP:
        p.m_nGoal = L / 3 + 5;
        p.m_nGoalRows = std::max(20, L + 20 - rowsUpgrade);
        p.m_nColours = ColoursForLevel(L);
        p.m_nStones = L <= 14 ? 0 : (L <= 24 ? 4 : (L <= 34 ? 6 : 8));
        p.m_nLocked = L > 14 ? L / 3 : 0;
        break;
    default:
        p.m_nGoal = 5;
        p.m_nGoalRows = 10;
        p.m_nColours = 3;
        break;
    }
    p.m_fRowPeriod = (float)(6.0 - 0.05 * L);
    return p;
}

// ---- set-ups ------------------------------------------------------------------------------

// A challenge run plays its own level; the campaign grows harder with the mode's own wins.
int CBoard::LevelFromSave(int saveEntry) const
{
    return m_Challenge != CHALLENGE_NONE ? m_Level : g_SaveData[saveEntry];
}

void CBoard::SetGoalText(int collected, int goal)
{
    WCHAR text[32];
    swprintf(text, 32, L"%d/%d", collected, goal);
    SetBoardString(STR_GOAL_COUNTER, text);
}

void CBoard::SetCellWaves()
{
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r)
            m_Columns[c][r].m_fWave = (float)(1 + 0.6 * c + 0.6 * r);
}

// What every board mode's set-up does once its tiles are placed.
void CBoard::SetupCommon(float timeLimit)
{
    g_HoverCell[0] = g_HoverCell[1] = -1;
    m_fTimeLimit = m_fTimeLeft = timeLimit;
    m_fTimeUsed = 0;
    m_bClockWarning = 0;
    m_Result = RESULT_NONE;
    m_nCollected = 0;
    m_bNoFall = m_bNoSlide = m_bAtRest = 1;

    m_fMoveCheckTimer = 3;
    m_bMoveFound = FindMove(m_MoveCell);

    m_fComboMeter = 0;
    m_ComboLength = 0;
    m_bComboRunning = 0;
    CSpriteAnim gauge(kGaugeAnimation, 0, 0);
    m_GaugePixels = (uint16_t)gauge.GetFrameRect(&m_Sprites).h;

    m_fStateTimer = 1;
    m_State = BOARD_INTRO;
    m_EndStep = 0;
    SetCellWaves();
    m_fWaveTimer = 30;

    ResetPowerWheel();

    // Layer 2, the debris of removed tiles, feels the mouse's movement (set every frame).
    g_ParticleSystem.SetForce(2, 0, 0);
}

// Push and drop: the first queued rows stand on the bottom of the board, falling in from above
// (push) or rising in from below (drop); the preview strip shows the next row where it enters.
void CBoard::SetupRowMode(int mode, int originY, int saveEntry, float timeLimit)
{
    Init(12, 14, 200, originY);
    m_GameMode = mode;
    const CLevelParameters p = GetLevelParameters(LevelFromSave(saveEntry));
    m_fRowTimer = 0;
    m_fRowPeriod = p.m_fRowPeriod;
    m_nColours = p.m_nColours;
    m_nGoal = p.m_nGoal;
    SetGoalText(0, p.m_nGoal);

    GenerateQueue(p.m_nGoal, p.m_nGoalRows, p.m_nColours, p.m_nStones, p.m_nLocked);
    m_bPowerActive = 0;

    // The starting rows follow the campaign's wins in every run.
    const int wins = g_SaveData[saveEntry];
    const int k = wins >= 29 ? 6 : (wins >= 19 ? 5 : (wins >= 9 ? 4 : (wins >= 5 ? 3 : 2)));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < m_nCols; ++j) {
            const int q = i * m_nCols + j;
            const int dy = mode == GAME_MODE_DROP ? ColumnOffset(j, 32.0 * k + 200, 0) : ColumnOffset(j, -500, -16);
            AddTile(m_pQueueKind[q], m_pQueueCollectible[q], m_pQueueLocked[q], j, m_nRows - k + i, dy);
        }
    m_nQueueRow = k * m_nCols;

    m_fPreviewX = m_fDrawX;
    m_fPreviewY = mode == GAME_MODE_DROP ? m_fDrawY - 32 - 15 : m_fDrawY + 32.0f * m_nRows + 15;
    SetupCommon(timeLimit);
}

void CBoard::SetupPush(float timeLimit)
{
    SetupRowMode(GAME_MODE_PUSH, 60, SAVE_PUSH_WINS, timeLimit);
}

void CBoard::SetupDrop(float timeLimit)
{
    SetupRowMode(GAME_MODE_DROP, 100, SAVE_DROP_WINS, timeLimit);
}

// The whole board from the queue, rising in from below; no rows come later, only refills.
void CBoard::SetupRefill(float timeLimit)
{
    Init(12, 14, 200, 80);
    m_GameMode = GAME_MODE_REFILL;
    const CLevelParameters p = GetLevelParameters(LevelFromSave(SAVE_REFILL_WINS));
    m_nColours = p.m_nColours;
    m_nGoal = p.m_nGoal;
    SetGoalText(0, p.m_nGoal);

    GenerateQueue(p.m_nGoal, p.m_nGoalRows, p.m_nColours, p.m_nStones, p.m_nLocked);
    m_bPowerActive = 0;
    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nCols; ++j) {
            const int q = i * m_nCols + j;
            AddTile(m_pQueueKind[q], m_pQueueCollectible[q], m_pQueueLocked[q], j, i,
                    ColumnOffset(j, 32.0 * m_nRows + 200, 0));
        }
    m_nQueueRow = m_nRows * m_nCols;
    SetupCommon(timeLimit);
}

// A layout of the puzzle pack; every collectible in it counts toward the goal. The score at
// the start is kept for a restart of a challenge run's puzzle.
void CBoard::SetupPuzzle(float timeLimit)
{
    m_fKeptScore = m_fScore;
    Init(12, 14, 200, 80);
    m_GameMode = GAME_MODE_PUZZLE;
    m_nColours = 5;
    m_nGoal = 0;
    // The move search runs on the still empty grid and finds nothing.
    SetupCommon(timeLimit);
    LoadPuzzle(LevelFromSave(SAVE_PUZZLE_WINS));
    SetGoalText(m_nCollected, m_nGoal);
}

// The catch bonus: no tiles and no queue; the power wheel, the move search and the particle
// force stay as the last level left them.
void CBoard::SetupCatch(int goal, int difficulty)
{
    Init(12, 14, 200, 60);
    m_fSpawnPeriod = m_fSpawnTimer = 2;
    m_nCatchDifficulty = difficulty;
    m_fTimeLimit = m_fTimeLeft = 60;
    m_fTimeUsed = 0;
    m_bClockWarning = 0;
    m_GameMode = GAME_MODE_CATCH;
    m_nGoal = goal;
    m_nCollected = 0;
    m_nCaught = 0;
    m_Result = RESULT_NONE;
    SetGoalText(0, goal);
    m_fComboMeter = 0;
    m_fStateTimer = 1;
    m_bComboRunning = 0;
    m_ComboLength = 0;
    m_State = BOARD_INTRO;
    m_EndStep = 0;
    SetCellWaves();
    m_fWaveTimer = 30;
}

// ---- puzzle layouts -----------------------------------------------------------------------

// The whole entry is checked before a tile is placed: a short entry or a kind that no tile has
// leaves the puzzle empty rather than half built.
void CBoard::LoadPuzzle(int layout)
{
    const int cells = m_nRows * m_nCols;
    const int size = g_PackFile.OpenEntry(L"puzzle.wdx", layout);
    std::vector<uint8_t> bytes;
    if (size >= kLayoutHeader + cells && g_PackFile.m_pFile) {
        bytes.resize((size_t)(kLayoutHeader + cells));
        if (fread(bytes.data(), 1, bytes.size(), g_PackFile.m_pFile) != bytes.size())
            bytes.clear();
    }
    g_PackFile.Close();
    if (bytes.empty())
        return;
    for (int i = 0; i < cells; ++i)
        if ((bytes[(size_t)(kLayoutHeader + i)] & kLayoutKindMask) > TILE_STONE + 1)
            return;

    for (int i = 0; i < m_nRows; ++i)
        for (int j = 0; j < m_nCols; ++j) {
            const uint8_t cell = bytes[(size_t)(kLayoutHeader + i * m_nCols + j)];
            const int kind = cell & kLayoutKindMask;
            if (kind == 0)
                continue;
            const int collectible = (cell & kLayoutCollectible) ? 1 : 0;
            if (collectible)
                ++m_nGoal;
            const int locked = (cell & kLayoutLocked) ? 1 : 0;
            AddTile(kind - 1, collectible, locked, j, i, ColumnOffset(j, 32.0 * m_nRows + 200, 0));
        }
}

// ---- moves --------------------------------------------------------------------------------

bool CBoard::FindMove(int32_t* cell) const
{
    if (m_GameMode >= GAME_MODE_CATCH)
        return true;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            const CTile* tile = TileAt(c, r);
            if (!tile || tile->m_Kind == TILE_STONE)
                continue;
            int alike = 0;
            const CTile* neighbours[4] = {TileAt(c - 1, r), TileAt(c + 1, r), TileAt(c, r - 1), TileAt(c, r + 1)};
            for (const CTile* next : neighbours)
                alike += next && next->m_Kind == tile->m_Kind;
            if (alike >= 2) {
                cell[0] = c;
                cell[1] = r;
                return true;
            }
        }
    cell[0] = cell[1] = -1;
    return false;
}
