#pragma once
// Search for a winning list of clicks, and how forgiving a layout is to a player who clicks at
// random.

#include <cstdint>
#include <vector>

#include "content/puzzles/Rules.h"

namespace content::puzzles {

struct Solution
{
    enum class Result
    {
        Solved,
        Unsolvable,
        GaveUp
    };
    Result result = Result::GaveUp;
    std::vector<Move> moves;  // when solved: the clicks, each on the board at rest before it
    uint64_t positions = 0;   // boards examined
};

// Depth-first search over the clicks, with every board already found hopeless remembered and
// boards cut off early when a colour is down to one or two tiles (they can never leave).
// Unsolvable means the whole tree was searched; GaveUp that `positionLimit` boards were seen
// first.
Solution Solve(const Board& layout, uint64_t positionLimit);

// The share of `playouts` games, each clicking a group chosen at random (a fixed seed), that
// end won.
double RandomWinRate(const Board& layout, int playouts, uint64_t seed);

}  // namespace content::puzzles
