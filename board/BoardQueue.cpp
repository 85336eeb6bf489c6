// The row queue: the rows from which the push, drop and refill modes take their tiles, read as
// a stream of cells; once the generated rows are used up every row delivered is random.

#include <algorithm>

#include "board/Board.h"
#include "board/BoardInternal.h"

// Clumping copies a cell's kind to its neighbours in the flat array, so a sideways copy can
// cross into the next queued row. Each test draws only when the one before it in its line holds.
void CBoard::GenerateQueue(int goal, int goalRows, int colours, int stones, int locked)
{
    m_nQueueRows = 5 * goalRows + 1;
    delete[] m_pQueueKind;
    delete[] m_pQueueCollectible;
    delete[] m_pQueueLocked;
    const int count = std::max(0, m_nQueueRows * m_nCols);
    m_pQueueKind = new uint8_t[(size_t)count];
    m_pQueueCollectible = new uint8_t[(size_t)count]();
    m_pQueueLocked = new uint8_t[(size_t)count]();
    m_nQueueRow = 0;

    for (int i = 0; i < count; ++i)
        m_pQueueKind[i] = (uint8_t)RandomTileKind(colours);

    const int sideways = m_GameMode == GAME_MODE_REFILL ? 25 : 100;
    const int lastRow = (m_nQueueRows - 1) * m_nCols;
    for (int i = 0; i < count; ++i) {
        const uint8_t kind = m_pQueueKind[i];
        if (i > m_nCols && rand() % 1000 < 50)
            m_pQueueKind[i - m_nCols] = kind;
        if (i < lastRow && rand() % 1000 < 50)
            m_pQueueKind[i + m_nCols] = kind;
        if (i > 0 && rand() % 1000 < sideways)
            m_pQueueKind[i - 1] = kind;
        if (i < lastRow && rand() % 1000 < sideways)
            m_pQueueKind[i + 1] = kind;
    }

    // Collectibles, stones and locks go into the first goalRows rows. The counts the game asks
    // for always fit there; larger ones are cut so that every draw can end.
    const int spread = std::min(goalRows * m_nCols, count);
    if (spread <= 0)
        return;
    goal = std::min(goal, spread);
    stones = std::min(stones, spread - goal);
    for (int n = 0; n < goal; ++n) {
        int i;
        do
            i = rand() % spread;
        while (m_pQueueCollectible[i]);
        m_pQueueCollectible[i] = 1;
    }
    for (int n = 0; n < stones; ++n) {
        int i;
        do
            i = rand() % spread;
        while (m_pQueueCollectible[i] || m_pQueueKind[i] == TILE_STONE);
        m_pQueueKind[i] = TILE_STONE;
    }
    // A cell can be drawn twice, so fewer cells may end up locked; a collectible can be locked.
    if (stones >= spread)
        return;
    for (int n = 0; n < locked; ++n) {
        int i;
        do
            i = rand() % spread;
        while (m_pQueueKind[i] == TILE_STONE);
        m_pQueueLocked[i] = 1;
    }
}

// The cell at the read position goes into (col, row), starting dy pixels off it. Past the end
// of the queue the read position steps back to the start of the last row, which is drawn anew.
CTile* CBoard::DeliverQueuedCell(int col, int row, int dy)
{
    if (!m_pQueueKind || m_nQueueRows <= 0)
        return nullptr;
    const int q = m_nQueueRow;
    CTile* tile = AddTile(m_pQueueKind[q], m_pQueueCollectible[q], m_pQueueLocked[q], col, row, dy);
    ++m_nQueueRow;
    if (m_nQueueRow >= m_nQueueRows * m_nCols) {
        m_nQueueRow -= m_nCols;
        for (int i = m_nQueueRow; i < m_nQueueRow + m_nCols; ++i) {
            m_pQueueKind[i] = (uint8_t)RandomTileKind(m_nColours);
            m_pQueueCollectible[i] = 0;
            m_pQueueLocked[i] = 0;
        }
    }
    return tile;
}
