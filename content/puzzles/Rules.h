#pragma once
// The puzzle mode's rules on a board at rest, as the board plays them:
//
// - A group is the set of colour tiles of one kind joined through left, right, up and down
//   neighbours; locks do not matter for membership, stones never belong. A click on a group of
//   three or more clears it: its locked tiles lose their lock and stay, the others leave.
// - Then the board settles: everything but a locked stone falls straight down (locked stones
//   stay where they are and hold up what stands on them); when nothing falls any more, the
//   columns close toward the middle by halves: columns 0-5 move right toward column 5,
//   columns 6-11 left toward column 6, a column's bottom stack moving only into columns whose
//   bottom is empty and that have room for it below their lowest locked stone.
// - When no group is left the puzzle ends: won when no colour tile remains (stones may stay),
//   otherwise lost.
//
// A cell is the byte stored in "puzzle.wdx": bits 0-5 the tile kind + 1 (0 empty, 1-5 red,
// green, yellow, blue, pink, 6 stone), 0x40 locked, 0x80 collectible (shown only: it changes
// nothing in the rules).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content::puzzles {

constexpr int kCols = 12;
constexpr int kRows = 14;
constexpr int kCells = kCols * kRows;
constexpr int kColours = 5;
constexpr int kStone = 5;  // tile kind of a stone

using Cell = uint8_t;
constexpr Cell kEmpty = 0;
constexpr Cell kLockedBit = 0x40;
constexpr Cell kCollectibleBit = 0x80;

constexpr Cell MakeCell(int kind, bool locked = false, bool collectible = false)
{
    return static_cast<Cell>((kind + 1) | (locked ? kLockedBit : 0) | (collectible ? kCollectibleBit : 0));
}
// -1 for an empty cell.
constexpr int KindOf(Cell cell)
{
    return (cell & 0x3F) - 1;
}
constexpr bool IsColour(Cell cell)
{
    return KindOf(cell) >= 0 && KindOf(cell) < kStone;
}
constexpr bool IsLockedStone(Cell cell)
{
    return KindOf(cell) == kStone && (cell & kLockedBit) != 0;
}

struct Move
{
    int col = 0;
    int row = 0;  // row 0 is the top row
    bool operator==(const Move&) const = default;
};

struct Board
{
    std::array<Cell, kCells> cells{};

    Cell& At(int col, int row) { return cells[row * kCols + col]; }
    Cell At(int col, int row) const { return cells[row * kCols + col]; }
    bool operator==(const Board&) const = default;

    // A picture of rows, top to bottom, 12 letters each; fewer rows give the bottom of the
    // board. '.' empty, R G Y B P colours, S stone; lower case is locked. Picture draws the
    // whole board the same way (goal marks are not shown).
    static Board FromPicture(const std::vector<std::string>& rows);
    std::string Picture() const;
};

// The group at a cell: its cells (indexes), empty unless the cell holds a colour tile.
std::vector<int> GroupAt(const Board& board, int col, int row);
// One move per group of three or more: its first cell in reading order (top row first).
std::vector<Move> GroupMoves(const Board& board);
// Is any group of three or more on the board?
bool HasGroup(const Board& board);
int ColourTileCount(const Board& board);

// The fall, one pass from the bottom row up; true when a tile fell.
bool FallPass(Board& board);
// The closing of the columns by halves, one pass; true when a column moved.
bool ClosePass(Board& board);
// Falls, then closes, until the board is at rest.
void Settle(Board& board);
bool IsAtRest(const Board& board);

// A click on a board at rest: clears the group at the cell (locked tiles unlock, the others
// leave) and settles. False, and the board unchanged, when no group of three or more is there.
bool Click(Board& board, Move move);

enum class Outcome
{
    Playing,
    Won,
    Lost
};
// On a board at rest.
Outcome Judge(const Board& board);

// Plays the clicks from the layout (first settled, as the game's set-up lets it come to rest);
// Lost as soon as a click misses a group, and Playing when the clicks run out early.
Outcome Replay(Board board, const std::vector<Move>& moves);

}  // namespace content::puzzles
