// The board's data and life: construction, device hooks, the grid and its frame, tiles,
// clearing, the start of a level, and the rules that the grid and its tiles keep.

#include "board/Board.h"

#include <cassert>
#include <cstdio>
#include <vector>

#include "board/BoardInternal.h"
#include "graphics/StringIds.h"
#include "shell/SaveGame.h"

// Builds, fills and tears down the board, and checks that grid and tile list agree. StartLevel
// empties the board, resets the counters and hands over to one mode's set-up; Init makes the cell
// columns and AddTile fills them. m_Tiles owns the tiles while the cells only point at them, so
// the two must change together, and FindInvariantFault compares them in both directions. The
// first-cell globals are shared state: the constructor unsets them and AddTile fills them in.
const uint32_t g_TileColors[6] = {0xFFFF3C03, 0xFF88D167, 0xFFFEFF44, 0xFF67B3FC, 0xFFF3A1E9, 0xFFC8C8C9};

int32_t g_FirstLockedCell[2] = {-1, -1};
int32_t g_FirstStoneCell[2] = {-1, -1};
int32_t g_HoverCell[2] = {-1, -1};
int32_t g_EndScanRow = 0;
float g_fHelpHoverTimer = 0;
void (*g_pBoardEventHook)(int event, int id) = nullptr;

namespace {

const int kBoardFrameAnimation = 6;

// The two flags add up, so the result is 0, 2, 4 or 6: a tile that is both collectible and locked
// gets 2 + 4 = 6. The kind plays no part, as it selects the animation instead.
int TileFrame(const CTile* tile)
{
    return (tile->m_bCollectible ? 2 : 0) + (tile->m_bLocked ? 4 : 0);
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------

CBoard::CBoard()
{
    g_FirstLockedCell[0] = g_FirstLockedCell[1] = -1;
    g_FirstStoneCell[0] = g_FirstStoneCell[1] = -1;
    ResetPowerWheel();
}

// ClearBoard frees what the board allocated through raw pointers: tiles, columns, queue arrays and
// frame pieces.
CBoard::~CBoard()
{
    ClearBoard();
}

// A failed load leaves the board without sprites; it goes on all the same.
int CBoard::LoadSprites(int entry)
{
    return m_Sprites.Load(entry);
}

int CBoard::OnCreateDevice(IDirect3DDevice9* device)
{
    m_pDevice = device;
    m_Sprites.OnCreateDevice(device);
    return 0;
}

int CBoard::OnLostDevice()
{
    m_Sprites.OnLostDevice();
    return 0;
}

int CBoard::OnDestroyDevice()
{
    return m_Sprites.OnDestroyDevice();
}

// ---- grid ---------------------------------------------------------------------------------

void CBoard::FreeColumns()
{
    if (m_Columns) {
        for (int c = 0; c < m_nCols; ++c)
            delete[] m_Columns[c];
        delete[] m_Columns;
        // Null marks the board as having no grid: InGrid then refuses every cell, and a second
        // call does nothing.
        m_Columns = nullptr;
    }
}

// Makes an empty grid with its top-left corner at pixel (x, y) and a new frame around it. Tiles
// still in m_Tiles are neither deleted nor placed, so StartLevel runs ClearBoard before the
// set-ups.
void CBoard::Init(int cols, int rows, int x, int y)
{
    // A grid left from before goes first; its tiles do not belong to the new one.
    FreeColumns();

    // The new size may be stored only now, because FreeColumns walks the old columns by the old
    // m_nCols.
    m_nCols = cols;
    m_nRows = rows;
    m_nWidth = 32 * cols;
    m_nHeight = 32 * rows;
    m_fOriginX = m_fDrawX = (float)x;
    m_fOriginY = m_fDrawY = (float)y;
    m_fShakeX = m_fShakeY = 0;

    m_Columns = new CBoardCell*[cols];
    for (int c = 0; c < cols; ++c)
        m_Columns[c] = new CBoardCell[rows];
    // Redundant for fresh cells, whose members start out null and 0, but it states the grid's
    // starting condition.
    ClearGrid();

    for (CSpriteAnim* piece : m_FramePieces)
        delete piece;
    m_FramePieces.clear();

    auto addPiece = [this](int frame, int px, int py) {
        CSpriteAnim* piece = new CSpriteAnim(kBoardFrameAnimation, px, py);
        SetAnimFrame(*piece, frame);
        m_FramePieces.push_back(piece);
    };
    // These are the first pixels past the grid: 10 columns from x = 100 give right = 420. A 10 x 8
    // grid gets 20 + 16 edge pieces and 4 corners, 40 in all.
    const int right = x + 32 * cols;
    const int bottom = y + 32 * rows;
    for (int j = 0; j < cols; ++j) {
        addPiece(2, x + 32 * j, y);
        addPiece(3, x + 32 * j, bottom);
    }
    for (int k = 0; k < rows; ++k) {
        addPiece(0, x, y + 32 * k);
        addPiece(1, right, y + 32 * k);
    }
    addPiece(4, x, y);
    addPiece(6, x, bottom);
    addPiece(5, right, y);
    addPiece(7, right, bottom);
}

// Only empties the cells; the tiles stay in m_Tiles, which would then break the rule that each
// listed tile stands in a cell.
void CBoard::ClearGrid()
{
    if (!m_Columns)
        return;
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r) {
            m_Columns[c][r].m_pTile = nullptr;
            m_Columns[c][r].m_fWave = 0;
        }
}

// Can be repeated at will, since every pointer is nulled and every list emptied after its contents
// are deleted.
void CBoard::ClearBoard()
{
    for (CTile* tile : m_Tiles)
        delete tile;
    m_Tiles.clear();
    FreeColumns();
    delete[] m_pQueueKind;
    delete[] m_pQueueCollectible;
    delete[] m_pQueueLocked;
    m_pQueueKind = m_pQueueCollectible = m_pQueueLocked = nullptr;
    // Must follow FreeColumns, which needs the column count to free each column.
    m_nCols = m_nRows = 0;
    ClearEffects();
    for (CSpriteAnim* piece : m_FramePieces)
        delete piece;
    m_FramePieces.clear();
}

// ---- tiles --------------------------------------------------------------------------------

CTile* CBoard::AddTile(int kind, int collectible, int locked, int col, int row, int dy)
{
    if (!InGrid(col, row) || m_Columns[col][row].m_pTile)
        return nullptr;

    CTile* tile = new CTile;
    tile->m_Kind = kind;
    tile->m_bCollectible = collectible;
    tile->m_bLocked = locked;
    tile->m_fX = tile->m_fTargetX = 32.0f * col;
    tile->m_fTargetY = 32.0f * row;
    // With row 5 and dy = -64 the target is y = 160 and the tile starts at 96, so m_MoveY becomes
    // 1, falling. With dy = 0 it starts on its target with no move, as the invariants demand.
    tile->m_fY = tile->m_fTargetY + dy;
    tile->m_MoveY = dy < 0 ? 1 : (dy > 0 ? -1 : 0);
    tile->m_Anim.Init(kind + 8, (int)(m_fOriginX + tile->m_fX), (int)(m_fOriginY + tile->m_fY));
    SetAnimFrame(tile->m_Anim, TileFrame(tile));

    m_Tiles.push_back(tile);
    m_Columns[col][row].m_pTile = tile;

    // Only the first such tile since the cell was unset is noted, and only while the message's
    // save entry is 0. A locked stone does not count here; it falls under the stone test below.
    if (g_SaveData[MSG_LOCKED_TILES] == 0 && locked && kind < TILE_STONE && g_FirstLockedCell[0] == -1) {
        g_FirstLockedCell[0] = col;
        g_FirstLockedCell[1] = row;
    }
    if (g_SaveData[MSG_STONES] == 0 && kind == TILE_STONE && g_FirstStoneCell[0] == -1) {
        g_FirstStoneCell[0] = col;
        g_FirstStoneCell[1] = row;
    }
    return tile;
}

// Changes the colour in place: position, move and flags stay. Cells that are empty or outside the
// grid are ignored, and a stone is never recoloured.
void CBoard::SetTileKind(int col, int row, int kind)
{
    CTile* tile = TileAt(col, row);
    if (!tile || tile->m_Kind == TILE_STONE)
        return;
    tile->m_Anim.Init(kind + 8, (int)(m_fOriginX + tile->m_fX), (int)(m_fOriginY + tile->m_fY));
    tile->m_Kind = kind;
    SetAnimFrame(tile->m_Anim, TileFrame(tile));
}

// Draws one number below the sum of the first n weights and finds its band. n is clamped to 1 to
// 5; with n = 4 the sum is 3800, so b stops at 3799 and pink cannot come up.
int RandomTileKind(int n)
{
    static const int kWeights[5] = {1000, 1000, 1000, 800, 600};
    if (n < 1)
        n = 1;
    if (n > 5)
        n = 5;
    int total = 0;
    for (int k = 0; k < n; ++k)
        total += kWeights[k];
    // The thresholds do not follow n: with three colours kind 0 takes 1001 of the 3000 values.
    int b = rand() % total;
    if (b <= 1000)
        return TILE_RED;
    if (b <= 2000)
        return TILE_GREEN;
    if (b <= 3000)
        return TILE_YELLOW;
    if (b <= 3800)
        return TILE_BLUE;
    return TILE_PINK;
}

// ---- level start --------------------------------------------------------------------------

void CBoard::StartLevel(int mode)
{
    ClearBoard();
    m_fScore = 0;
    m_BestCombo = 0;
    m_TilesRemoved = 0;
    m_PowersFired = 0;
    m_LevelUpgradePoints = 0;

    // Each step of the upgrade adds 30 seconds: at 2 the limit is 240. A challenge run replaces
    // this with its own fixed limit.
    float timeLimit = 180.0f + 30.0f * g_SaveData[SAVE_TIME_UPGRADE];
    if (m_Challenge == CHALLENGE_TIMED || m_Challenge == CHALLENGE_ENDLESS) {
        // A run starts from its first level.
        timeLimit = m_Challenge == CHALLENGE_TIMED ? 300.0f : 60.0f;
        m_ComboStars = 0;
        m_Level = 0;
        m_fGameScore = 0;
    }
    SetScore(0);

    WCHAR level[16];
    // m_Level counts from 0 while the text counts from 1. This has to come after the challenge
    // branch, which may set the level back to 0.
    swprintf(level, 16, L"%d", m_Level + 1);
    SetBoardString(STR_LEVEL_NUMBER, level);

    switch (mode) {
    case GAME_MODE_PUSH:
        SetupPush(timeLimit);
        break;
    case GAME_MODE_REFILL:
        SetupRefill(timeLimit);
        break;
    case GAME_MODE_DROP:
        SetupDrop(timeLimit);
        break;
    case GAME_MODE_PUZZLE:
        SetupPuzzle(timeLimit);
        break;
    case GAME_MODE_CATCH: {
        int counter = g_SaveData[SAVE_LEVEL];
        // Integer steps: a counter of 19 gives goal 19 / 6 + 5 = 8 at difficulty 2, and 39 gives
        // 11 at difficulty 3. This mode takes no time limit.
        int difficulty = counter >= 39 ? 3 : (counter >= 19 ? 2 : 1);
        SetupCatch(counter / 6 + 5, difficulty);
        break;
    }
    default:
        break;
    }
}

// ---- rules --------------------------------------------------------------------------------

// Every listed tile is looked up at the cell of its target, so that the check stays cheap enough
// to run after every frame; only a broken grid is searched cell by cell.
const char* CBoard::FindInvariantFault() const
{
    if (!m_Columns)
        return m_Tiles.empty() ? nullptr : "tiles without a grid";

    // The cast drops fractions, so multiplying back exposes a target off the cell raster: 70 gives
    // column 2, but 32 * 2 = 64. InGrid comes last and rejects negative or too large cells. col
    // and row may index the grid only after a true result.
    auto targetCell = [this](const CTile* tile, int& col, int& row) {
        col = (int)(tile->m_fTargetX / 32);
        row = (int)(tile->m_fTargetY / 32);
        return tile->m_fTargetX == 32.0f * col && tile->m_fTargetY == 32.0f * row && InGrid(col, row);
    };
    auto inAnyCell = [this](const CTile* tile) {
        for (int c = 0; c < m_nCols; ++c)
            for (int r = 0; r < m_nRows; ++r)
                if (m_Columns[c][r].m_pTile == tile)
                    return true;
        return false;
    };

    // Each listed tile stands in the cell it moves to, and is listed once.
    std::vector<uint8_t> claimed((size_t)(m_nCols * m_nRows), 0);
    for (const CTile* tile : m_Tiles) {
        if (!tile)
            return "a null tile in the tile list";
        int col, row;
        if (!targetCell(tile, col, row) || m_Columns[col][row].m_pTile != tile)
            return inAnyCell(tile) ? "a cell whose tile moves to another cell" : "a tile in no cell";
        // Cells are numbered column by column: with 8 rows, column 2, row 3 is 19. A cell holds
        // one pointer and this tile has just matched it, so a mark already set means the same tile
        // came up before.
        uint8_t& mark = claimed[(size_t)(col * m_nRows + row)];
        if (mark)
            return "a tile listed twice";
        mark = 1;
        // A tile under way may be anywhere, but one without a move must match its target exactly.
        if (tile->m_MoveX == 0 && tile->m_MoveY == 0 &&
            (tile->m_fX != tile->m_fTargetX || tile->m_fY != tile->m_fTargetY))
            return "a tile without a move away from its cell";
    }

    // No cell holds a tile beyond those.
    for (int c = 0; c < m_nCols; ++c)
        for (int r = 0; r < m_nRows; ++r) {
            const CTile* tile = m_Columns[c][r].m_pTile;
            // What remains is an occupied cell that no listed tile claimed.
            if (!tile || claimed[(size_t)(c * m_nRows + r)])
                continue;
            int col, row;
            if (targetCell(tile, col, row) && (col != c || row != r))
                return m_Columns[col][row].m_pTile == tile ? "a tile in two cells"
                                                           : "a cell whose tile moves to another cell";
            return "a cell pointing at a tile that is not listed";
        }
    return nullptr;
}

void CBoard::AssertInvariants() const
{
#ifndef NDEBUG
    const char* fault = FindInvariantFault();
    // Printed before the assert, whose own message would show only the expression and not which
    // rule broke.
    if (fault)
        fprintf(stderr, "board: %s\n", fault);
    assert(fault == nullptr);
#endif
}
