#include "content/puzzles/Solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace content::puzzles {

namespace {

constexpr uint64_t kHashStart = 0xCBF29CE484222325ull;
constexpr uint64_t kHashPrime = 0x100000001B3ull;

// The hash's multiplier over a run of n empty cells, which only multiply.
constexpr std::array<uint64_t, kCells + 1> kPrimePowers = [] {
    std::array<uint64_t, kCells + 1> p{};
    p[0] = 1;
    for (int n = 1; n <= kCells; ++n)
        p[n] = p[n - 1] * kHashPrime;
    return p;
}();

// The collectible bit changes nothing in play, so boards that differ only there are one. Cell
// by cell, each xored in and multiplied by the prime; the empty cells' runs in one product.
uint64_t Hash(const Board& board)
{
    static_assert(kCells % 8 == 0);
    uint64_t h = kHashStart;
    int empty = 0;
    for (int i = 0; i < kCells; i += 8) {
        uint64_t word;
        std::memcpy(&word, &board.cells[i], 8);
        if ((word & ~0x8080808080808080ull) == 0) {
            empty += 8;  // eight empty cells (or goal marks on nothing)
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            const uint64_t c = static_cast<uint64_t>(board.cells[i + k] & ~kCollectibleBit);
            if (c == 0) {
                ++empty;
                continue;
            }
            h *= kPrimePowers[empty];
            empty = 0;
            h ^= c;
            h *= kHashPrime;
        }
    }
    h *= kPrimePowers[empty];
    return h ^ (h >> 29);
}

// The number of tiles in a row mask (12 bits), looked up.
constexpr std::array<uint8_t, 1u << kCols> kRowTiles = [] {
    std::array<uint8_t, 1u << kCols> t{};
    for (unsigned i = 1; i < t.size(); ++i)
        t[i] = static_cast<uint8_t>(t[i >> 1] + (i & 1));
    return t;
}();

// A cell's colour as one bit in a 16-bit lane per colour: colours 0-3 in the first word, 4 in
// the second; no bit for a cell without a colour tile. Shifted by the column, a row's twelve
// cells add up to each colour's row mask in its lane.
constexpr std::array<uint64_t, 256> kLaneLow = [] {
    std::array<uint64_t, 256> t{};
    for (int cell = 0; cell < 256; ++cell)
        if (IsColour(static_cast<Cell>(cell)) && KindOf(static_cast<Cell>(cell)) < 4)
            t[cell] = 1ull << (16 * KindOf(static_cast<Cell>(cell)));
    return t;
}();
constexpr std::array<uint64_t, 256> kLaneHigh = [] {
    std::array<uint64_t, 256> t{};
    for (int cell = 0; cell < 256; ++cell)
        if (IsColour(static_cast<Cell>(cell)) && KindOf(static_cast<Cell>(cell)) == 4)
            t[cell] = 1;
    return t;
}();
static_assert(kColours == 5 && kCols <= 16);

// Each colour's tiles as one bit mask per row (bit = column).
struct KindRows
{
    uint16_t rows[kColours][kRows + 2] = {};  // rows 1..kRows, with a clear row above and below
    int count[kColours] = {};

    explicit KindRows(const Board& board)
    {
        for (int row = 0; row < kRows; ++row) {
            const Cell* line = &board.cells[row * kCols];
            uint64_t low = 0, high = 0;
            for (int col = 0; col < kCols; ++col) {
                low |= kLaneLow[line[col]] << col;
                high |= kLaneHigh[line[col]] << col;
            }
            for (int kind = 0; kind < 4; ++kind)
                rows[kind][row + 1] = static_cast<uint16_t>(low >> (16 * kind));
            rows[4][row + 1] = static_cast<uint16_t>(high);
        }
        for (int kind = 0; kind < kColours; ++kind)
            for (int row = 1; row <= kRows; ++row)
                count[kind] += kRowTiles[rows[kind][row]];
    }
    int Tiles() const
    {
        int n = 0;
        for (int c : count)
            n += c;
        return n;
    }
    // A colour down to one or two tiles can never be cleared.
    bool Hopeless() const
    {
        for (int n : count)
            if (n == 1 || n == 2)
                return true;
        return false;
    }
    // Tiles with no neighbour of their own kind: the fewer, the more promising the board.
    int Strays() const
    {
        int strays = 0;
        for (int kind = 0; kind < kColours; ++kind)
            for (int row = 1; row <= kRows; ++row) {
                const unsigned r = rows[kind][row];
                const unsigned beside = ((r << 1) | (r >> 1)) & ((1u << kCols) - 1);
                strays += kRowTiles[r & ~(beside | rows[kind][row - 1] | rows[kind][row + 1])];
            }
        return strays;
    }
};

// A set of board hashes, open addressed: the search asks it at every board it enters.
class HashSet
{
public:
    bool contains(uint64_t key) const
    {
        if (key == 0)
            return m_zero;
        if (m_slots.empty())
            return false;
        for (size_t i = Slot(key);; i = (i + 1) & Mask()) {
            if (m_slots[i] == key)
                return true;
            if (m_slots[i] == 0)
                return false;
        }
    }
    void insert(uint64_t key)
    {
        if (key == 0) {
            m_zero = true;
            return;
        }
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        size_t i = Slot(key);
        while (m_slots[i] != 0 && m_slots[i] != key)
            i = (i + 1) & Mask();
        if (m_slots[i] == 0) {
            m_slots[i] = key;
            ++m_count;
        }
    }
    void erase(uint64_t key)
    {
        if (key == 0) {
            m_zero = false;
            return;
        }
        if (m_slots.empty())
            return;
        size_t i = Slot(key);
        while (m_slots[i] != key) {
            if (m_slots[i] == 0)
                return;
            i = (i + 1) & Mask();
        }
        // Close the gap: later keys of the run that may sit in it move back.
        for (size_t j = (i + 1) & Mask(); m_slots[j] != 0; j = (j + 1) & Mask()) {
            const size_t home = Slot(m_slots[j]);
            if (((j - home) & Mask()) >= ((j - i) & Mask())) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = 0;
        --m_count;
    }
    void swap(HashSet& other) noexcept
    {
        m_slots.swap(other.m_slots);
        std::swap(m_count, other.m_count);
        std::swap(m_zero, other.m_zero);
        std::swap(m_shift, other.m_shift);
    }

private:
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }
    void Grow()
    {
        std::vector<uint64_t> old;
        old.swap(m_slots);
        const size_t size = old.empty() ? 1024 : 2 * old.size();
        m_slots.assign(size, 0);
        m_shift = 64 - std::countr_zero(size);
        m_count = 0;
        for (uint64_t key : old)
            if (key != 0)
                insert(key);
    }

    std::vector<uint64_t> m_slots;
    size_t m_count = 0;
    bool m_zero = false;
    int m_shift = 64;
};

class Search
{
public:
    Search(uint64_t limit, uint64_t shuffle) : m_limit(limit), m_shuffle(shuffle) {}

    // True when solved (the clicks in m_path); m_gaveUp when the limit was reached. `kinds`
    // are the board's, and `hash` its Hash or 0 when not yet known.
    bool Run(const Board& board, const KindRows& kinds, uint64_t hash)
    {
        if (kinds.Tiles() == 0)
            return true;
        if (m_positions >= m_limit) {
            m_gaveUp = true;
            return false;
        }
        ++m_positions;
        if (!hash)
            hash = Hash(board);
        if (kinds.Hopeless() || hopeless.contains(hash))
            return false;
        hopeless.insert(hash);

        struct Child
        {
            Move move;
            Board board;
            KindRows kinds;
            uint64_t hash;
            uint64_t score;
        };
        const std::vector<Move> moves = GroupMoves(board);
        std::vector<Child> children;
        children.reserve(moves.size());
        for (const Move& move : moves) {
            Board next = board;
            Click(next, move);
            Child child{move, next, KindRows(next), m_shuffle ? Hash(next) : 0, 0};
            // Fewest lone tiles first; later searches shake the order up a little.
            const uint64_t noise = m_shuffle ? Mix(child.hash ^ m_shuffle) % (4 * m_shuffle + 1) : 0;
            child.score = 16 * static_cast<uint64_t>(child.kinds.Strays() * 4 + child.kinds.Tiles()) + noise;
            children.push_back(child);
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.score < b.score; });
        for (const Child& child : children) {
            m_path.push_back(child.move);
            if (Run(child.board, child.kinds, child.hash))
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
    HashSet hopeless;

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
    HashSet hopeless;
    uint64_t budget = 4000;
    for (uint64_t restart = 0; solution.positions < positionLimit; ++restart, budget *= 2) {
        Search search(std::min(budget, positionLimit - solution.positions), restart);
        search.hopeless.swap(hopeless);
        const bool solved = search.Run(start, KindRows(start), Hash(start));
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
