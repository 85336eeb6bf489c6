#include "content/puzzles/Solver.h"

#include <algorithm>
#include <unordered_set>

namespace content::puzzles {

namespace {

// The collectible bit changes nothing in play, so boards that differ only there are one.
uint64_t Hash(const Board& board)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (Cell cell : board.cells) {
        h ^= static_cast<uint64_t>(cell & ~kCollectibleBit);
        h *= 0x100000001B3ull;
    }
    return h ^ (h >> 29);
}

// A colour down to one or two tiles can never be cleared.
bool Hopeless(const Board& board)
{
    int count[kColours] = {};
    for (Cell cell : board.cells)
        if (IsColour(cell))
            ++count[KindOf(cell)];
    for (int n : count)
        if (n == 1 || n == 2)
            return true;
    return false;
}

// Tiles with no neighbour of their own kind: the fewer, the more promising the board.
int Strays(const Board& board)
{
    int strays = 0;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            const Cell cell = board.At(col, row);
            if (!IsColour(cell))
                continue;
            const int kind = KindOf(cell);
            bool alone = true;
            const int neighbours[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
            for (const auto& n : neighbours)
                if (n[0] >= 0 && n[0] < kCols && n[1] >= 0 && n[1] < kRows && IsColour(board.At(n[0], n[1])) &&
                    KindOf(board.At(n[0], n[1])) == kind)
                    alone = false;
            strays += alone;
        }
    return strays;
}

class Search
{
public:
    Search(uint64_t limit, uint64_t shuffle) : m_limit(limit), m_shuffle(shuffle) {}

    // True when solved (the clicks in m_path); m_gaveUp when the limit was reached.
    bool Run(const Board& board)
    {
        if (ColourTileCount(board) == 0)
            return true;
        if (m_positions >= m_limit) {
            m_gaveUp = true;
            return false;
        }
        ++m_positions;
        const uint64_t hash = Hash(board);
        if (Hopeless(board) || hopeless.contains(hash))
            return false;
        hopeless.insert(hash);

        struct Child
        {
            Move move;
            Board board;
            uint64_t score;
        };
        std::vector<Child> children;
        for (const Move& move : GroupMoves(board)) {
            Child child{move, board, 0};
            Click(child.board, move);
            // Fewest lone tiles first; later searches shake the order up a little.
            const uint64_t noise = m_shuffle ? Mix(Hash(child.board) ^ m_shuffle) % (4 * m_shuffle + 1) : 0;
            child.score = 16 * static_cast<uint64_t>(Strays(child.board) * 4 + ColourTileCount(child.board)) + noise;
            children.push_back(child);
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.score < b.score; });
        for (const Child& child : children) {
            m_path.push_back(child.move);
            if (Run(child.board))
                return true;
            m_path.pop_back();
            if (m_gaveUp) {
                // Not searched to the end: not known to be hopeless.
                hopeless.erase(hash);
                return false;
            }
        }
        return false;
    }

    static uint64_t Mix(uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::vector<Move> m_path;
    uint64_t m_positions = 0;
    bool m_gaveUp = false;
    // Boards searched to the end without a win; shared by the restarts.
    std::unordered_set<uint64_t> hopeless;

private:
    uint64_t m_limit;
    uint64_t m_shuffle;
};

}  // namespace

Solution Solve(const Board& layout, uint64_t positionLimit)
{
    Board start = layout;
    Settle(start);
    Solution solution;
    // Searches that get lost deep in one branch are common; restarting with a shaken order
    // and a growing budget finds the way far sooner on average.
    std::unordered_set<uint64_t> hopeless;
    uint64_t budget = 4000;
    for (uint64_t restart = 0; solution.positions < positionLimit; ++restart, budget *= 2) {
        Search search(std::min(budget, positionLimit - solution.positions), restart);
        search.hopeless.swap(hopeless);
        const bool solved = search.Run(start);
        solution.positions += search.m_positions;
        search.hopeless.swap(hopeless);
        if (solved) {
            solution.result = Solution::Result::Solved;
            solution.moves = search.m_path;
            return solution;
        }
        if (!search.m_gaveUp) {
            solution.result = Solution::Result::Unsolvable;
            return solution;
        }
    }
    solution.result = Solution::Result::GaveUp;
    return solution;
}

double RandomWinRate(const Board& layout, int playouts, uint64_t seed)
{
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    Board start = layout;
    Settle(start);
    int wins = 0;
    for (int i = 0; i < playouts; ++i) {
        Board board = start;
        for (;;) {
            const std::vector<Move> moves = GroupMoves(board);
            if (moves.empty())
                break;
            Click(board, moves[next() % moves.size()]);
        }
        wins += ColourTileCount(board) == 0;
    }
    return playouts > 0 ? static_cast<double>(wins) / playouts : 0.0;
}

}  // namespace content::puzzles
