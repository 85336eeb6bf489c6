#pragma once
// The 50 puzzle layouts of "puzzle.wdx", from easy to hard.
//
// A layout is built backwards from its end: starting from the stones that will stay (some of
// them locked in place as shelves, pillars or arches), groups are put in one at a time, each
// so that clearing it brings back exactly the board before it (a put-in group may also lock a
// tile beside it, or a whole group may be locked, to be cleared twice). Every board on the way
// is at rest, so the layout comes with a way through. The solver then searches the finished
// layout on its own, and only layouts it solves are kept: its clicks are the proof written
// beside the pack.

#include <cstdint>
#include <vector>

#include "content/puzzles/Rules.h"

namespace content::puzzles {

struct Puzzle
{
    Board layout;
    std::vector<Move> solution;  // the solver's clicks, replayed and won
    int colours = 0;
    int tiles = 0;  // colour tiles
    int locks = 0;  // locked colour tiles
    int stones = 0;
    int lockedStones = 0;
    double randomWinRate = 0;  // share of random players that win
    double difficulty = 0;     // the ordering score: larger is harder
    uint64_t seed = 0;
};

// How the n-th of 50 layouts is made (its rough size, colours, locks and stones).
struct Recipe
{
    int colours = 3;
    int groups = 4;         // groups to put in
    double lockChance = 0;  // per group: lock a tile beside it or the group itself
    int stones = 0;         // loose stones
    int design = 0;         // which locked-stone design (0: none)
    bool mirrored = false;  // each group comes with its mirror image across the middle,
                            // in a partner colour: a layout with the board's symmetry
};
Recipe RecipeFor(int index);

// Builds one layout from a recipe and seed; false when the construction or the solver did not
// get through (try another seed).
bool BuildPuzzle(const Recipe& recipe, uint64_t seed, Puzzle& out);

// All 50, in play order. Deterministic.
std::vector<Puzzle> MakePuzzles();

// The 170-byte pack entry of a layout: 2 unused bytes, then 168 cells row by row from the top.
std::vector<uint8_t> LayoutEntry(const Board& layout);

}  // namespace content::puzzles
