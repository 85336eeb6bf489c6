// New rows: pushed in at the bottom, dropped in at the top, or every empty cell refilled from
// high above; and in a challenge run the step to the next level on the same board.

#include <cmath>
#include <cwchar>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"

namespace {

const int kLastChallengeLevel = 49;

}  // namespace

// A challenge run whose goal is met goes on to its next level on the same board: a new queue,
// a new goal and the new level's colours and row period.
void CBoard::ChallengeLevelStep()
{
    if (m_Challenge == CHALLENGE_NONE || m_nCollected < m_nGoal || m_Level >= kLastChallengeLevel)
        return;
    ++m_Level;
    g_ParticleSystem.Burst(400, 260, 0xFFFFFFFF);
    AddBoardStringText(STR_NEXT_LEVEL, 400, 260, 3, 0.1f, 0.4f, 0.5f);
    PlayBoardSoundUnlessPlaying(SOUND_FANFARE);
    g_ParticleSystem.Burst(87, 206, 0xFFFFFFFF);

    const CLevelParameters p = GetLevelParameters(m_Level);
    m_fRowPeriod = p.m_fRowPeriod;
    m_nColours = p.m_nColours;
    GenerateQueue(p.m_nGoal, p.m_nGoalRows, p.m_nColours, p.m_nStones, p.m_nLocked);
    m_nGoal = p.m_nGoal;
    m_nCollected = 0;

    SetGoalText(0, p.m_nGoal);
    WCHAR level[16];
    swprintf(level, 16, L"%d", m_Level + 1);
    SetBoardString(STR_LEVEL_NUMBER, level);
}

bool CBoard::PushRowFromBottom()
{
    for (int j = 0; j < m_nCols; ++j)
        if (m_Columns[j][0].m_pTile)
            return false;

    // Every tile takes the cell above. A tile at rest or falling past its new cell starts to
    // rise; a rising tile keeps its speed, a tile still falling toward its new cell keeps
    // falling. A tile sliding into the column still ends in it.
    for (int i = 1; i < m_nRows; ++i)
        for (int j = 0; j < m_nCols; ++j) {
            CTile* tile = m_Columns[j][i].m_pTile;
            m_Columns[j][i - 1].m_pTile = tile;
            if (!tile)
                continue;
            tile->m_fTargetX = 32.0f * j;
            tile->m_fTargetY = 32.0f * (i - 1);
            if (tile->m_MoveY == 0 || (tile->m_MoveY > 0 && tile->m_fTargetY < tile->m_fY)) {
                tile->m_MoveY = -1;
                tile->m_fVX = 0;
                tile->m_fVY = 0;
            }
        }
    for (int j = 0; j < m_nCols; ++j)
        m_Columns[j][m_nRows - 1].m_pTile = nullptr;

    // The new row rises in from one cell below the board.
    for (int j = 0; j < m_nCols; ++j)
        DeliverQueuedCell(j, m_nRows - 1, 32);
    PlayBoardSound(SOUND_NEW_ROW);
    ChallengeLevelStep();
    return true;
}

// The row falls in from 42 pixels above the board; the collapse of the next frame lets it fall
// to its resting cells.
bool CBoard::DropRowAtTop()
{
    for (int j = 0; j < m_nCols; ++j)
        if (m_Columns[j][0].m_pTile)
            return false;
    for (int j = 0; j < m_nCols; ++j)
        DeliverQueuedCell(j, 0, -42);
    PlayBoardSound(SOUND_NEW_ROW);
    ChallengeLevelStep();
    return true;
}

// Column by column, each from the top down; the tiles start 489 to 707 pixels above their
// cells, each column a little off the one before. The level step comes first, so the refill
// of a new level already draws from that level's queue.
bool CBoard::Refill()
{
    if (m_nCols <= 0)
        return false;
    bool room = false;
    for (int j = 0; j < m_nCols; ++j)
        if (!m_Columns[j][0].m_pTile)
            room = true;
    if (!room)
        return false;

    ChallengeLevelStep();
    for (int j = 0; j < m_nCols; ++j) {
        const int dy = (int)std::trunc(32.0 * std::sin((double)j) - 500 - 16.0 * j);
        for (int k = 0; k < m_nRows; ++k)
            if (!m_Columns[j][k].m_pTile)
                DeliverQueuedCell(j, k, dy);
    }
    if (CollapseToCentre())
        m_bAtRest = 0;
    return true;
}
