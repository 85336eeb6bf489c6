// Gravity: tiles fall into the holes below them, then the columns close toward the middle, or
// (in the drop mode) every row packs against the right edge. The cells change at once; the tile
// update animates each tile toward its new cell.

#include "board/Board.h"
#include "board/BoardInternal.h"

namespace {

bool IsLockedStone(const CTile* tile)
{
    return tile && tile->m_Kind == TILE_STONE && tile->m_bLocked != 0;
}

void PlayCollapseSound()
{
    if (!BoardSoundPlaying(SOUND_SETTLE))
        PlayBoardSound(SOUND_SETTLE);
}

}  // namespace

// Rows from the bottom up, so that a whole column settles in one pass. A falling tile keeps its
// column: its target x is the column's, which also lets a slide under way finish in that column
// once the fall is over.
bool CBoard::FallPass(bool keepLockedStones)
{
    bool moved = false;
    for (int i = m_nRows - 2; i >= 0; --i)
        for (int j = 0; j < m_nCols; ++j) {
            CTile* tile = m_Columns[j][i].m_pTile;
            if (!tile || (keepLockedStones && IsLockedStone(tile)))
                continue;
            int k = i;
            while (k + 1 < m_nRows && !m_Columns[j][k + 1].m_pTile)
                ++k;
            if (k == i)
                continue;
            m_Columns[j][k].m_pTile = tile;
            m_Columns[j][i].m_pTile = nullptr;
            tile->m_fTargetX = 32.0f * j;
            tile->m_fTargetY = 32.0f * k;
            tile->m_MoveY = 1;
            tile->m_fVX = 0;
            tile->m_fVY = 0;
            moved = true;
        }
    return moved;
}

void CBoard::SlideTile(int fromCol, int toCol, int row)
{
    CTile* tile = m_Columns[fromCol][row].m_pTile;
    m_Columns[toCol][row].m_pTile = tile;
    m_Columns[fromCol][row].m_pTile = nullptr;
    if (!tile)
        return;
    tile->m_fTargetX = 32.0f * toCol;
    tile->m_fTargetY = 32.0f * row;
    tile->m_MoveX = toCol > fromCol ? 1 : -1;
    tile->m_fVX = 0;
    tile->m_fVY = 0;
}

void CBoard::MoveColumn(int fromCol, int toCol)
{
    for (int r = m_nRows - 1; r >= 0; --r)
        SlideTile(fromCol, toCol, r);
}

bool CBoard::CollapseToCentre()
{
    if (m_Tiles.empty()) {
        SpawnBonus(BONUS_CLEAR);
        return false;
    }
    bool moved = FallPass(false);

    // After the fall a column is empty exactly when its bottom cell is.
    const int bottom = m_nRows - 1;
    auto occupied = [this, bottom](int col) { return m_Columns[col][bottom].m_pTile != nullptr; };
    int left = -1;
    for (int c = 0; c <= m_nCols - 2 && left < 0; ++c)
        if (occupied(c))
            left = c;
    if (left < 0)
        return moved;
    int right = -1;
    for (int c = m_nCols - 1; c >= left + 1 && right < 0; --c)
        if (occupied(c))
            right = c;
    if (right < 0)
        return moved;
    bool gap = false;
    for (int c = left + 1; c < right; ++c)
        if (!occupied(c))
            gap = true;
    if (!gap)
        return moved;

    // The columns left of the middle end flush against it in their old order, those right of
    // it flush against the column after it.
    PlayCollapseSound();
    const int middle = (left + right) / 2;
    for (int e = middle; e >= 1; --e) {
        if (occupied(e))
            continue;
        for (int g = e - 1; g >= 0; --g)
            if (occupied(g)) {
                MoveColumn(g, e);
                break;
            }
    }
    for (int c = middle + 1; c <= m_nCols - 2; ++c) {
        if (occupied(c))
            continue;
        for (int e = c + 1; e <= m_nCols - 1; ++e)
            if (occupied(e)) {
                MoveColumn(e, c);
                break;
            }
    }
    return true;
}

bool CBoard::CollapseRight()
{
    if (m_Tiles.empty()) {
        SpawnBonus(BONUS_CLEAR);
        return false;
    }
    bool moved = FallPass(false);

    // A row needs packing when some empty cell lies right of a tile: along the row that makes
    // more than one change between empty and occupied, counting a tile in column 0 as one.
    bool slide = false;
    for (int l = m_nRows - 1; l >= 0 && !slide; --l) {
        int changes = 0;
        bool previous = false;
        for (int c = 0; c < m_nCols; ++c) {
            bool here = m_Columns[c][l].m_pTile != nullptr;
            if (here != previous)
                ++changes;
            previous = here;
        }
        slide = changes > 1;
    }
    if (!slide)
        return moved;

    PlayCollapseSound();
    for (int l = m_nRows - 1; l >= 0; --l)
        for (int c = m_nCols - 1; c >= 1; --c) {
            if (m_Columns[c][l].m_pTile)
                continue;
            int m = c - 1;
            while (m >= 0 && !m_Columns[m][l].m_pTile)
                --m;
            if (m < 0)
                break;
            SlideTile(m, c, l);
        }
    return true;
}

int32_t CBoard::ColumnHeight(int col) const
{
    if (!m_Columns || col < 0 || col >= m_nCols)
        return 0;
    for (int i = m_nRows - 1; i >= 0; --i) {
        const CTile* tile = m_Columns[col][i].m_pTile;
        if (!tile || IsLockedStone(tile))
            return m_nRows - i - 1;
    }
    return m_nRows;
}

// A column can take a stack of `height` tiles when its bottom cell is empty and at least that
// many cells lie below its lowest locked stone.
bool CBoard::PuzzleColumnTakes(int col, int height) const
{
    if (m_Columns[col][m_nRows - 1].m_pTile)
        return false;
    int lowestStone = -1;
    for (int r = m_nRows - 1; r >= 0 && lowestStone < 0; --r)
        if (IsLockedStone(m_Columns[col][r].m_pTile))
            lowestStone = r;
    return m_nRows - lowestStone > height;
}

// Locked stones stay where they are. When something falls, the columns close in a later call,
// once the falls are over; each half closes toward the middle without crossing it.
bool CBoard::CollapsePuzzle()
{
    if (FallPass(true))
        return true;

    const int bottom = m_nRows - 1;
    const int half = m_nCols / 2;
    bool slid = false;
    auto movable = [this, bottom](int col) {
        const CTile* tile = m_Columns[col][bottom].m_pTile;
        return tile && !IsLockedStone(tile);
    };
    auto moveStack = [this, bottom, &slid](int from, int to) {
        for (int r = bottom; r >= 0; --r) {
            const CTile* tile = m_Columns[from][r].m_pTile;
            if (!tile || IsLockedStone(tile))
                break;
            SlideTile(from, to, r);
            slid = true;
        }
    };

    for (int j = half - 1; j >= 0; --j) {
        if (!movable(j))
            continue;
        int height = ColumnHeight(j);
        int target = -1;
        for (int k = j + 1; k <= half - 1 && PuzzleColumnTakes(k, height); ++k)
            target = k;
        if (target >= 0)
            moveStack(j, target);
    }
    for (int j = half; j <= m_nCols - 1; ++j) {
        if (!movable(j))
            continue;
        int height = ColumnHeight(j);
        int target = -1;
        for (int k = j - 1; k >= half && PuzzleColumnTakes(k, height); --k)
            target = k;
        if (target >= 0)
            moveStack(j, target);
    }

    if (slid)
        PlayCollapseSound();
    return slid;
}
