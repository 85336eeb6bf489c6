#include "content/puzzles/Rules.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace content::puzzles {

namespace {

constexpr const char* kLetters = "RGYBPS";
constexpr const char* kLockedLetters = "rgybps";

int Index(int col, int row)
{
    return row * kCols + col;
}

// Tiles standing on the bottom of the column up to the first empty cell or locked stone.
int ColumnHeight(const Board& board, int col)
{
    for (int row = kRows - 1; row >= 0; --row) {
        const Cell cell = board.At(col, row);
        if (cell == kEmpty || IsLockedStone(cell))
            return kRows - row - 1;
    }
    return kRows;
}

// The row of the column's lowest locked stone, or -1. Locked stones never move, so this holds
// through a whole close pass. A column takes a stack of some height when its bottom cell is
// empty and more than that many rows lie below that stone.
int LowestLockedStone(const Board& board, int col)
{
    for (int row = kRows - 1; row >= 0; --row)
        if (IsLockedStone(board.At(col, row)))
            return row;
    return -1;
}

bool BottomMoves(const Board& board, int col)
{
    const Cell cell = board.At(col, kRows - 1);
    return cell != kEmpty && !IsLockedStone(cell);
}

void MoveStack(Board& board, int from, int to)
{
    for (int row = kRows - 1; row >= 0; --row) {
        const Cell cell = board.At(from, row);
        if (cell == kEmpty || IsLockedStone(cell))
            break;
        board.At(to, row) = cell;
        board.At(from, row) = kEmpty;
    }
}

// The group of the colour tile at `start`: its cells into `members` (the count returned), each
// marked in `seen`; cells already seen are not entered.
int FloodGroup(const Board& board, int start, std::array<bool, kCells>& seen, std::array<uint8_t, kCells>& members)
{
    const int kind = KindOf(board.cells[start]);
    int size = 0;
    members[size++] = static_cast<uint8_t>(start);
    seen[start] = true;
    for (int next = 0; next < size; ++next) {
        const int i = members[next];
        const int c = i % kCols;
        auto visit = [&](int j) {
            if (!seen[j] && IsColour(board.cells[j]) && KindOf(board.cells[j]) == kind) {
                seen[j] = true;
                members[size++] = static_cast<uint8_t>(j);
            }
        };
        if (c + 1 < kCols)
            visit(i + 1);
        if (i + kCols < kCells)
            visit(i + kCols);
        if (c > 0)
            visit(i - 1);
        if (i >= kCols)
            visit(i - kCols);
    }
    return size;
}

}  // namespace

Board Board::FromPicture(const std::vector<std::string>& rows)
{
    if (rows.size() > static_cast<size_t>(kRows))
        throw std::invalid_argument("a picture has at most 14 rows");
    Board board;
    const int top = kRows - static_cast<int>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != static_cast<size_t>(kCols))
            throw std::invalid_argument("a picture row has 12 letters: '" + rows[r] + "'");
        for (int c = 0; c < kCols; ++c) {
            const char letter = rows[r][c];
            if (letter == '.')
                continue;
            const char* plain = std::strchr(kLetters, letter);
            const char* locked = std::strchr(kLockedLetters, letter);
            if (!plain && !locked)
                throw std::invalid_argument(std::string("unknown letter in a picture: ") + letter);
            board.At(c, top + static_cast<int>(r)) = plain ? MakeCell(static_cast<int>(plain - kLetters))
                                                           : MakeCell(static_cast<int>(locked - kLockedLetters), true);
        }
    }
    return board;
}

std::string Board::Picture() const
{
    std::string text;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const Cell cell = At(col, row);
            const int kind = KindOf(cell);
            text += kind < 0 ? '.' : ((cell & kLockedBit) ? kLockedLetters[kind] : kLetters[kind]);
        }
        text += '\n';
    }
    return text;
}

std::vector<int> GroupAt(const Board& board, int col, int row)
{
    std::vector<int> members;
    if (col < 0 || col >= kCols || row < 0 || row >= kRows || !IsColour(board.At(col, row)))
        return members;
    const int kind = KindOf(board.At(col, row));
    std::array<bool, kCells> seen{};
    members.push_back(Index(col, row));
    seen[Index(col, row)] = true;
    for (size_t next = 0; next < members.size(); ++next) {
        const int c = members[next] % kCols;
        const int r = members[next] / kCols;
        const int neighbours[4][2] = {{c + 1, r}, {c, r + 1}, {c - 1, r}, {c, r - 1}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[0] >= kCols || n[1] < 0 || n[1] >= kRows)
                continue;
            const int i = Index(n[0], n[1]);
            if (!seen[i] && IsColour(board.cells[i]) && KindOf(board.cells[i]) == kind) {
                seen[i] = true;
                members.push_back(i);
            }
        }
    }
    return members;
}

std::vector<Move> GroupMoves(const Board& board)
{
    std::vector<Move> moves;
    std::array<bool, kCells> seen{};
    std::array<uint8_t, kCells> members;
    for (int i = 0; i < kCells; ++i) {
        if (seen[i] || !IsColour(board.cells[i]))
            continue;
        if (FloodGroup(board, i, seen, members) >= 3)
            moves.push_back({i % kCols, i / kCols});
    }
    return moves;
}

bool HasGroup(const Board& board)
{
    // A group of three or more exists exactly when some tile has two neighbours of its kind.
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            const Cell cell = board.At(col, row);
            if (!IsColour(cell))
                continue;
            const int kind = KindOf(cell);
            int like = 0;
            const int neighbours[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
            for (const auto& n : neighbours)
                if (n[0] >= 0 && n[0] < kCols && n[1] >= 0 && n[1] < kRows && IsColour(board.At(n[0], n[1])) &&
                    KindOf(board.At(n[0], n[1])) == kind)
                    ++like;
            if (like >= 2)
                return true;
        }
    return false;
}

int ColourTileCount(const Board& board)
{
    int n = 0;
    for (Cell cell : board.cells)
        n += IsColour(cell);
    return n;
}

bool FallPass(Board& board)
{
    // Every tile falls as far as it can, so a column's tiles close up on the floor or on the
    // locked stone under them, in their order.
    bool fell = false;
    for (int col = 0; col < kCols; ++col) {
        int place = kRows - 1;  // where the next tile up comes to rest
        for (int row = kRows - 1; row >= 0; --row) {
            const Cell cell = board.At(col, row);
            if (cell == kEmpty)
                continue;
            if (IsLockedStone(cell)) {
                place = row - 1;
                continue;
            }
            if (place != row) {
                board.At(col, place) = cell;
                board.At(col, row) = kEmpty;
                fell = true;
            }
            --place;
        }
    }
    return fell;
}

bool ClosePass(Board& board)
{
    constexpr int half = kCols / 2;
    // Each column's lowest locked stone, found when first needed (-2: not yet looked for).
    int stones[kCols];
    std::fill(std::begin(stones), std::end(stones), -2);
    auto takes = [&](int col, int height) {
        if (board.At(col, kRows - 1) != kEmpty)
            return false;
        if (stones[col] == -2)
            stones[col] = LowestLockedStone(board, col);
        return kRows - stones[col] > height;
    };
    bool moved = false;
    for (int j = half - 1; j >= 0; --j) {
        if (!BottomMoves(board, j))
            continue;
        const int height = ColumnHeight(board, j);
        int target = -1;
        for (int k = j + 1; k <= half - 1 && takes(k, height); ++k)
            target = k;
        if (target >= 0) {
            MoveStack(board, j, target);
            moved = true;
        }
    }
    for (int j = half; j < kCols; ++j) {
        if (!BottomMoves(board, j))
            continue;
        const int height = ColumnHeight(board, j);
        int target = -1;
        for (int k = j - 1; k >= half && takes(k, height); --k)
            target = k;
        if (target >= 0) {
            MoveStack(board, j, target);
            moved = true;
        }
    }
    return moved;
}

void Settle(Board& board)
{
    // The board gives the fall and the close to separate calls; each call does one or the
    // other, and they follow one another until neither changes anything.
    // One fall pass lets everything fall as far as it goes, and a close pass on a board so
    // settled leaves it settled: a stack leaves a column empty up to the stone above it, and
    // lands in a column empty up to its lowest locked stone. So after the first fall pass only
    // close passes can change anything.
    FallPass(board);
    while (ClosePass(board)) {}
}

bool IsAtRest(const Board& board)
{
    Board settled = board;
    Settle(settled);
    return settled == board;
}

bool Click(Board& board, Move move)
{
    if (move.col < 0 || move.col >= kCols || move.row < 0 || move.row >= kRows ||
        !IsColour(board.At(move.col, move.row)))
        return false;
    std::array<bool, kCells> seen{};
    std::array<uint8_t, kCells> members;
    const int size = FloodGroup(board, Index(move.col, move.row), seen, members);
    if (size < 3)
        return false;
    for (int k = 0; k < size; ++k) {
        Cell& cell = board.cells[members[k]];
        cell = (cell & kLockedBit) ? static_cast<Cell>(cell & ~kLockedBit) : kEmpty;
    }
    Settle(board);
    return true;
}

Outcome Judge(const Board& board)
{
    if (HasGroup(board))
        return Outcome::Playing;
    return ColourTileCount(board) == 0 ? Outcome::Won : Outcome::Lost;
}

Outcome Replay(Board board, const std::vector<Move>& moves)
{
    Settle(board);
    for (const Move& move : moves) {
        if (Judge(board) != Outcome::Playing || !Click(board, move))
            return Outcome::Lost;
    }
    return Judge(board);
}

}  // namespace content::puzzles
