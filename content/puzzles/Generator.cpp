#include "content/puzzles/Generator.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <set>

#include "content/Random.h"
#include "content/puzzles/Solver.h"

namespace content::puzzles {

namespace {

// The puzzles' own stream of the builders' random numbers.
class Random : public content::Random
{
public:
    explicit Random(uint64_t seed) : content::Random(seed, 0xD1B54A32D192ED03ull) {}
};

// Solver effort allowed per layout; the constructed layouts are solved far below it.
constexpr uint64_t kSolverLimit = 400000;
constexpr int kPlayouts = 400;

// ---- the stones that stay ----------------------------------------------------------------------

// Locked-stone designs, drawn as pictures of the bottom rows ('s' a locked stone). Symmetric,
// so both halves of the board play alike.
const std::vector<std::vector<std::string>>& Designs()
{
    static const std::vector<std::vector<std::string>> designs = {
        {},
        // pillars: two columns that never move and split each half
        {"...s....s..."},
        // a shelf over the middle with room under it
        {"....ssss....", "............", "............", "............", "............"},
        // an arch
        {".....ss.....", "....s..s....", "...s....s...", "............", "............", "............"},
        // ledges at both sides
        {".ss......ss.", "............", "............", "............"},
        // steps down to the middle
        {"s..........s", ".s........s.", "..s......s..", "............", "............", "............",
         "............"},
        // a crown: three prongs in each half
        {"..s..ss..s..", "............", "............"},
        // a high bridge with two piers
        {"...ssssss...", "...s....s...", "............", "............", "............", "............",
         "............"},
    };
    return designs;
}

Board Foundation(const Recipe& recipe, Random& random)
{
    const auto& design = Designs()[static_cast<size_t>(recipe.design) % Designs().size()];
    Board board = design.empty() ? Board{} : Board::FromPicture(design);
    // Loose stones dropped in near the middle; they fall and gather there.
    for (int i = 0; i < recipe.stones; ++i) {
        const int col = random.Between(3, 8);
        if (board.At(col, 0) == kEmpty)
            board.At(col, 0) = MakeCell(kStone);
        if (recipe.mirrored && board.At(kCols - 1 - col, 0) == kEmpty)
            board.At(kCols - 1 - col, 0) = MakeCell(kStone);
        Settle(board);
    }
    Settle(board);
    return board;
}

// ---- putting a group in ------------------------------------------------------------------------

// A run of rows in a column between locked stones (or the floor and the top), with the stack
// standing on its lowest row.
struct Segment
{
    int floor = 0;  // lowest row (largest index)
    int top = 0;    // highest row
    int stack = 0;  // tiles standing on the floor
    int Room() const { return floor - top + 1 - stack; }
};

std::vector<Segment> Segments(const Board& board, int col)
{
    std::vector<Segment> segments;
    int floor = kRows - 1;
    while (floor >= 0) {
        if (IsLockedStone(board.At(col, floor))) {
            --floor;
            continue;
        }
        Segment s;
        s.floor = floor;
        int row = floor;
        while (row >= 0 && !IsLockedStone(board.At(col, row)))
            --row;
        s.top = row + 1;
        while (s.stack < s.floor - s.top + 1 && board.At(col, s.floor - s.stack) != kEmpty)
            ++s.stack;
        segments.push_back(s);
        floor = row - 1;
    }
    return segments;
}

// Puts n tiles of a kind into a segment at stack height h, lifting what stood there.
void Insert(Board& board, int col, const Segment& s, int h, int n, Cell tile, std::vector<int>& cells)
{
    for (int k = s.stack - 1; k >= h; --k)
        board.At(col, s.floor - k - n) = board.At(col, s.floor - k);
    for (int k = 0; k < n; ++k) {
        board.At(col, s.floor - h - k) = tile;
        cells.push_back((s.floor - h - k) * kCols + col);
    }
}

struct Step
{
    Board board;
    Move click;
};

// The first cell of a set in reading order, as a click.
Move FirstCell(std::vector<int> cells)
{
    const int first = *std::min_element(cells.begin(), cells.end());
    return {first % kCols, first / kCols};
}

// Where a new group may go: next to or over the tiles already there, mostly in the half of
// the board that holds fewer tiles, so the layout grows evenly on both sides of the middle.
int FirstColumn(const Board& board, int width, Random& random)
{
    constexpr int half = kCols / 2;
    int tiles[2] = {0, 0};
    int leftmost = half, rightmost = half - 1;
    for (int col = 0; col < kCols; ++col)
        for (int row = 0; row < kRows; ++row)
            if (board.At(col, row) != kEmpty && !IsLockedStone(board.At(col, row))) {
                ++tiles[col >= half];
                leftmost = std::min(leftmost, col);
                rightmost = std::max(rightmost, col);
            }
    const bool left = tiles[0] == tiles[1] ? random.Chance(0.5) : ((tiles[0] < tiles[1]) == random.Chance(0.75));
    const int first = left ? random.Between(std::max(0, leftmost - width), half - 1)
                           : random.Between(std::max(0, half - width + 1), std::min(kCols - 1, rightmost + 1));
    return std::clamp(first, 0, kCols - width);
}

std::optional<Step> TryInsert(const Board& before, int kind, bool lockNeighbour, Random& random)
{
    const int sizeRoll = random.Below(100);
    const int size = sizeRoll < 50 ? 3 : (sizeRoll < 80 ? 4 : (sizeRoll < 95 ? 5 : 6));
    const int width = random.Between(1, std::min(size, 3));
    std::vector<int> counts(width, 1);
    for (int i = width; i < size; ++i)
        ++counts[random.Below(width)];

    const int first = FirstColumn(before, width, random);

    Board board = before;
    std::vector<int> cells;
    const Cell tile = MakeCell(kind);
    int previousBottom = -1, previousTop = -1;  // rows of the block in the column before
    for (int i = 0; i < width; ++i) {
        const int col = first + i;
        const int n = counts[i];
        // Segments as the board stands now (the previous columns do not change this one).
        std::vector<Segment> segments = Segments(board, col);
        std::vector<std::pair<int, int>> options;  // (segment, h)
        for (size_t s = 0; s < segments.size(); ++s) {
            const Segment& seg = segments[s];
            if (seg.Room() < n)
                continue;
            for (int h = 0; h <= seg.stack; ++h) {
                const int bottomRow = seg.floor - h;
                const int topRow = bottomRow - n + 1;
                if (i > 0 && (topRow > previousBottom || bottomRow < previousTop))
                    continue;  // must share a row with the block beside it
                options.push_back({static_cast<int>(s), h});
            }
        }
        if (options.empty())
            return std::nullopt;
        // The first column favours low places, so the layout grows from the floor.
        std::pair<int, int> choice = options[random.Below(static_cast<int>(options.size()))];
        if (i == 0 && random.Chance(0.5))
            choice = options[random.Below(static_cast<int>(std::min<size_t>(options.size(), 3)))];
        const Segment& seg = segments[choice.first];
        Insert(board, col, seg, choice.second, n, tile, cells);
        previousBottom = seg.floor - choice.second;
        previousTop = previousBottom - n + 1;
    }

    // The group must be exactly what was put in, or, when a lock is wanted, that and one
    // unlocked tile of its kind beside it, which gets the lock.
    std::vector<int> group = GroupAt(board, cells[0] % kCols, cells[0] / kCols);
    std::sort(group.begin(), group.end());
    std::sort(cells.begin(), cells.end());
    if (group.size() != cells.size()) {
        if (!lockNeighbour || group.size() != cells.size() + 1)
            return std::nullopt;
        std::vector<int> extra;
        std::set_difference(group.begin(), group.end(), cells.begin(), cells.end(), std::back_inserter(extra));
        if (extra.size() != 1 || (board.cells[extra[0]] & kLockedBit))
            return std::nullopt;
        board.cells[extra[0]] |= kLockedBit;
    } else if (lockNeighbour) {
        return std::nullopt;
    }
    return Step{board, FirstCell(group)};
}

std::optional<Step> TryLockGroup(const Board& before, Random& random)
{
    std::vector<Move> moves = GroupMoves(before);
    if (moves.empty())
        return std::nullopt;
    const Move move = moves[random.Below(static_cast<int>(moves.size()))];
    const std::vector<int> group = GroupAt(before, move.col, move.row);
    Board board = before;
    for (int i : group) {
        if (board.cells[i] & kLockedBit)
            return std::nullopt;
        board.cells[i] |= kLockedBit;
    }
    return Step{board, move};
}

// The step is right when the new board is at rest and its click brings back the board before.
bool Undoes(const Step& step, const Board& before)
{
    if (!IsAtRest(step.board))
        return false;
    Board after = step.board;
    return Click(after, step.click) && after == before;
}

// ---- mirrored layouts ---------------------------------------------------------------------------

// The partner colour of a mirrored layout: red with green, yellow with blue; pink (and the
// stone) keep their own.
int Partner(int kind)
{
    return kind < 4 ? (kind ^ 1) : kind;
}

Cell MirrorCell(Cell cell)
{
    if (!IsColour(cell))
        return cell;
    return static_cast<Cell>(MakeCell(Partner(KindOf(cell))) | (cell & (kLockedBit | kCollectibleBit)));
}

// The step with its mirror image: every column the step changed is copied, in partner colours,
// to the column across the middle. Right when both clicks, group then mirror, bring back the
// (symmetric) board before; the click is the first of the two.
std::optional<Step> Mirrored(const Step& step, const Board& before)
{
    Board board = step.board;
    for (int col = 0; col < kCols; ++col) {
        bool changed = false;
        for (int row = 0; row < kRows; ++row)
            changed = changed || step.board.At(col, row) != before.At(col, row);
        if (!changed)
            continue;
        const int other = kCols - 1 - col;
        for (int row = 0; row < kRows; ++row) {
            const Cell mirror = MirrorCell(step.board.At(col, row));
            // A group across the middle must already be its own mirror.
            bool otherChanged = false;
            for (int r = 0; r < kRows; ++r)
                otherChanged = otherChanged || step.board.At(other, r) != before.At(other, r);
            if (otherChanged && step.board.At(other, row) != mirror)
                return std::nullopt;
            board.At(other, row) = mirror;
        }
    }
    if (!IsAtRest(board))
        return std::nullopt;
    Board after = board;
    if (!Click(after, step.click) || !IsAtRest(after))
        return std::nullopt;
    if (after != before && !Click(after, Move{kCols - 1 - step.click.col, step.click.row}))
        return std::nullopt;
    if (after != before)
        return std::nullopt;
    return Step{board, step.click};
}

int CountKind(const Board& board, int kind)
{
    int n = 0;
    for (Cell cell : board.cells)
        n += KindOf(cell) == kind;
    return n;
}

int LeastUsedKind(const Board& board, int colours, Random& random)
{
    int best = random.Below(colours);
    for (int k = 0; k < colours; ++k)
        if (CountKind(board, k) < CountKind(board, best))
            best = k;
    return best;
}

double Difficulty(const Puzzle& p)
{
    const double luck = -std::log10(std::max(p.randomWinRate, 1.0 / (4.0 * kPlayouts)));
    const double work = p.tiles / 8.0 + 3.0 * (p.colours - 3) + 0.6 * p.locks + 0.3 * p.lockedStones + 0.3 * p.stones +
                        0.3 * static_cast<double>(p.solution.size()) + 6.0 * luck;
    // A layout that any order of clicks wins asks for no thought however large it is: it counts
    // for less, and only layouts nearly that forgiving are touched.
    return work * (1.0 - 0.3 * std::pow(p.randomWinRate, 4));
}

}  // namespace

Recipe RecipeFor(int index)
{
    const double t = index / 49.0;  // 0 .. 1 through the set
    Recipe r;
    r.colours = index < 12 ? 3 : (index < 30 ? 4 : 5);
    r.groups = static_cast<int>(std::lround(4 + 22 * t));
    r.lockChance = index < 8 ? 0.0 : 0.08 + 0.25 * t;
    r.stones = index < 5 ? 0 : static_cast<int>(std::lround(1 + 4 * t));
    // Locked-stone designs come in after the first fifteen, every design in turn.
    const int designs = static_cast<int>(Designs().size()) - 1;
    r.design = index < 15 ? 0 : 1 + (index % designs);
    // Every fifth layout from the third on is mirrored about the middle.
    r.mirrored = index % 5 == 2;
    return r;
}

bool BuildPuzzle(const Recipe& recipe, uint64_t seed, Puzzle& out)
{
    Random random(seed);
    Board board = Foundation(recipe, random);
    int built = 0;
    // A mirrored step puts in two groups.
    const int steps = recipe.mirrored ? (recipe.groups + 1) / 2 : recipe.groups;
    for (int g = 0; g < steps; ++g) {
        const bool lock = random.Chance(recipe.lockChance);
        const bool wholeGroup = lock && random.Chance(0.35);
        std::optional<Step> step;
        for (int attempt = 0; attempt < 400 && !step; ++attempt) {
            const int kind = random.Chance(0.6) ? LeastUsedKind(board, recipe.colours, random)
                                                : random.Below(recipe.colours);
            std::optional<Step> tried = wholeGroup ? TryLockGroup(board, random)
                                                   : TryInsert(board, kind, lock && !wholeGroup, random);
            if (tried && recipe.mirrored)
                tried = Mirrored(*tried, board);
            else if (tried && !Undoes(*tried, board))
                tried.reset();
            if (tried)
                step = tried;
        }
        if (!step)
            continue;
        board = step->board;
        ++built;
    }
    if (built < steps * 3 / 4 || !HasGroup(board))
        return false;

    // A few goal tiles to sparkle on the colour tiles (they count, and they go as the board
    // clears).
    std::vector<int> colourCells;
    for (int i = 0; i < kCells; ++i)
        if (IsColour(board.cells[i]))
            colourCells.push_back(i);
    const int goals = std::min<int>(static_cast<int>(colourCells.size()) / 12, 5);
    for (int g = 0; g < goals; ++g) {
        const int cell = colourCells[random.Below(static_cast<int>(colourCells.size()))];
        board.cells[cell] |= kCollectibleBit;
        if (recipe.mirrored)
            board.At(kCols - 1 - cell % kCols, cell / kCols) |= kCollectibleBit;
    }

    const Solution solution = Solve(board, kSolverLimit);
    if (solution.result != Solution::Result::Solved || Replay(board, solution.moves) != Outcome::Won)
        return false;

    out = Puzzle{};
    out.layout = board;
    out.solution = solution.moves;
    out.seed = seed;
    std::set<int> kinds;
    for (Cell cell : board.cells) {
        if (IsColour(cell)) {
            ++out.tiles;
            kinds.insert(KindOf(cell));
            out.locks += (cell & kLockedBit) != 0;
        } else if (KindOf(cell) == kStone) {
            ++out.stones;
            out.lockedStones += IsLockedStone(cell);
        }
    }
    out.stones -= out.lockedStones;
    out.colours = static_cast<int>(kinds.size());
    out.randomWinRate = RandomWinRate(board, kPlayouts, seed);
    out.difficulty = Difficulty(out);
    return true;
}

std::vector<Puzzle> MakePuzzles()
{
    constexpr int kCount = 50;
    constexpr int kCandidates = 3;
    // Each layout's candidates are built on their own thread; the choice depends only on seeds.
    std::vector<std::future<std::vector<Puzzle>>> jobs;
    for (int index = 0; index < kCount; ++index)
        jobs.push_back(std::async(std::launch::async, [index] {
            std::vector<Puzzle> found;
            const Recipe recipe = RecipeFor(index);
            const size_t candidates = recipe.mirrored ? 2 * kCandidates : kCandidates;
            for (uint64_t attempt = 0; found.size() < candidates && attempt < 40; ++attempt) {
                Puzzle p;
                if (BuildPuzzle(recipe, 1000ull * (index + 1) + attempt, p))
                    found.push_back(p);
            }
            return found;
        }));

    std::vector<Puzzle> puzzles;
    for (int index = 0; index < kCount; ++index) {
        std::vector<Puzzle> found = jobs[index].get();
        if (found.empty())
            continue;
        // The middle one by difficulty: neither the luckiest nor the meanest of its recipe. A
        // mirrored layout forgives random clicks more than a scattered one: of twice as many,
        // the one that forgives them least.
        std::sort(found.begin(), found.end(),
                  [](const Puzzle& a, const Puzzle& b) { return a.difficulty < b.difficulty; });
        if (RecipeFor(index).mirrored)
            puzzles.push_back(*std::min_element(found.begin(), found.end(), [](const Puzzle& a, const Puzzle& b) {
                return a.randomWinRate < b.randomWinRate;
            }));
        else
            puzzles.push_back(found[found.size() / 2]);
    }
    std::stable_sort(puzzles.begin(), puzzles.end(),
                     [](const Puzzle& a, const Puzzle& b) { return a.difficulty < b.difficulty; });
    return puzzles;
}

std::vector<uint8_t> LayoutEntry(const Board& layout)
{
    std::vector<uint8_t> entry(2 + kCells, 0);
    std::copy(layout.cells.begin(), layout.cells.end(), entry.begin() + 2);
    return entry;
}

}  // namespace content::puzzles
