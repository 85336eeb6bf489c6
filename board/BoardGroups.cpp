// Groups: the search, the hover highlight, and the click that marks and scores a group.

#include <cwchar>

#include "board/Board.h"
#include "board/BoardInternal.h"
#include "graphics/StringIds.h"
#include "shell/FrameDriver.h"

// Finds same-kind tiles joined by their sides, lights the group under the mouse and turns a click
// on it into removal and points. HoverStep turns the mouse position into a cell, keeps it in
// g_HoverCell and highlights its group; ClickStep reads that cell, so it acts on whatever
// HoverStep last stored. Both go through TestGroup, whose recursive search uses the tiles' mark
// bits as its visited set. A group needs at least three tiles.
void CBoard::FloodFill(int kind, int col, int row, int32_t& count, int32_t& locked, uint8_t bits)
{
    if (col < 0)
        return;
    if (col >= m_nCols || row < 0 || row >= m_nRows)
        return;
    CTile* tile = m_Columns[col][row].m_pTile;
    // A mark of either sort stops the search, so leftover hover marks would hide tiles from a
    // click. Stones and tiles that are moving or not idle neither join a group nor bridge two
    // parts of it.
    if (!tile || tile->m_Kind == TILE_STONE || tile->m_Marks != 0 || tile->m_Kind != kind || tile->m_MoveX != 0 ||
        tile->m_MoveY != 0 || tile->m_State != TILE_IDLE)
        return;

    // The mark set here keeps the tile from being counted again; the depth stays below the
    // number of cells.
    tile->m_Marks |= bits;
    ++count;
    if (tile->m_bLocked > 0)
        ++locked;
    FloodFill(kind, col + 1, row, count, locked, bits);
    FloodFill(kind, col, row + 1, count, locked, bits);
    FloodFill(kind, col - 1, row, count, locked, bits);
    FloodFill(kind, col, row - 1, count, locked, bits);
}

int32_t CBoard::TestGroup(int col, int row, int32_t* lockedOut, bool hover)
{
    if (!InGrid(col, row))
        return 0;
    int32_t count = 0;
    int32_t locked = 0;
    if (CTile* tile = m_Columns[col][row].m_pTile) {
        if (hover) {
            FloodFill(tile->m_Kind, col, row, count, locked, TILE_MARK_HOVER);
            // The search marks tiles before the size is known, so a group of one or two has its
            // highlight taken back.
            if (count < 3)
                ClearMarks(TILE_MARK_HOVER);
        } else {
            FloodFill(tile->m_Kind, col, row, count, locked, TILE_MARK_CLICK);
            if (count >= 3)
                MarkGroupForRemoval(TILE_MARK_CLICK);
            // TILE_GROUP now carries the removal; a click bit left behind would shut these tiles
            // out of later searches.
            ClearMarks(TILE_MARK_CLICK);
        }
    }
    if (lockedOut)
        *lockedOut = locked;
    return count;
}

void CBoard::ClearMarks(uint8_t bits)
{
    for (CTile* tile : m_Tiles)
        tile->m_Marks &= (uint8_t)~bits;
}

void CBoard::MarkGroupForRemoval(uint8_t bits)
{
    for (CTile* tile : m_Tiles)
        if (tile->m_Marks & bits) {
            tile->m_fDelay = 0.15f;
            tile->m_State = TILE_GROUP;
        }
}

int32_t CBoard::CountNonStoneTiles() const
{
    int32_t n = 0;
    for (const CTile* tile : m_Tiles)
        if (tile->m_Kind != TILE_STONE)
            ++n;
    return n;
}

void CBoard::HoverStep()
{
    float mx = (float)g_nMouseX;
    float my = (float)g_nMouseY;
    bool onBoard = mx >= m_fOriginX && mx <= m_fOriginX + m_nWidth && my >= m_fOriginY &&
                   my <= m_fOriginY + m_nHeight;
    if (!onBoard) {
        // An invalid cell makes a click off the board do nothing, and makes re-entry count as a
        // new cell.
        g_HoverCell[0] = g_HoverCell[1] = -1;
        ClearMarks(TILE_MARK_HOVER);
        return;
    }
    // On the right and bottom border lines this gives m_nCols or m_nRows, which no group holds.
    int col = (int)((mx - m_fOriginX) / 32);
    int row = (int)((my - m_fOriginY) / 32);
    if (col < 0 || row < 0 || (col == g_HoverCell[0] && row == g_HoverCell[1]))
        return;
    g_HoverCell[0] = col;
    g_HoverCell[1] = row;
    // While a power is on its way the row modes keep the old highlight.
    if (m_GameMode == GAME_MODE_PUZZLE || m_PowerState == POWER_STATE_IDLE) {
        ClearMarks(TILE_MARK_HOVER);
        TestGroup(col, row, nullptr, true);
    }
}

void CBoard::ClickStep()
{
    if (g_nLeftButton != MOUSE_PRESSED || m_Result != RESULT_NONE || !m_bAtRest)
        return;
    const bool rowMode = m_GameMode != GAME_MODE_PUZZLE;
    if (rowMode && m_PowerState != POWER_STATE_IDLE)
        return;
    const int col = g_HoverCell[0];
    const int row = g_HoverCell[1];
    if (!InGrid(col, row))
        return;

    // Must come before the click search, which skips marked tiles.
    ClearMarks(TILE_MARK_HOVER);
    int32_t locked = 0;
    int32_t n = TestGroup(col, row, &locked, false);
    if (n < 3)
        return;
    m_fMoveCheckTimer = 3;
    // Locked members lose their lock instead of leaving, and score nothing.
    int32_t m = n - locked;
    if (m < 1)
        return;

    // Five unlocked tiles give 5 * 4 = 20. Three tiles with two locked leave m = 1 and give 0,
    // raised to 1 before the combo factor multiplies it.
    float points = (float)(m * (m - 1));
    if (points == 0)
        points = 1;
    if (rowMode)
        points *= AddToCombo(m);

    const float x = 32.0f * col + m_fDrawX + 16;
    const float y = 32.0f * row + m_fDrawY + 16;
    WCHAR text[64];
    // The cast drops a fraction only from the text; the score keeps it.
    swprintf(text, 64, L"%d", (int)points);
    if (!rowMode)
        AddBoardText(text, 0, x, y - 30, 0.5f, -0.2f, 0.2f, 0xFFFFFFFF);
    else if (m <= 10 && m_ComboLength == 0)
        AddBoardText(text, 1, x, y - 20, 0.7f, 0.2f, 0.2f, 0xFFFFFFFF);
    else
        AddBoardText(text, 0, x, y - 30, 0.7f, -0.2f, 0.2f, 0xFFFFFFFF);

    // With a chain this long the points stand at y - 30, so this line sits 25 pixels above them.
    if (rowMode && m_ComboLength > 1) {
        swprintf(text, 64, L"%d* %ls", (int)m_ComboLength, BoardStringText(STR_CHAIN));
        AddBoardText(text, 0, x, y - 55, 0.7f, -0.4f, 0.2f, 0xFFFFAAAA);
    }

    m_fScore += points;
    SetScore(m_fScore);
}
