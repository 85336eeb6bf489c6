// The puzzle builder: makes the 50 layouts, proves each with the solver and writes
//
//   PUZZLE.wdx      entry n = layout n (170 bytes each)
//   SOLUTIONS.txt   one line per layout, "n: c,r c,r ...": the clicks that win it, each a
//                   column and a row (row 0 at the top) of a tile of the group clicked, on the
//                   board at rest
//
//   quillmoor_puzzles PUZZLE.wdx SOLUTIONS.txt

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "content/puzzles/Generator.h"
#include "content/Writers.h"

using namespace content;
using namespace content::puzzles;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PUZZLE.wdx SOLUTIONS.txt\n", argv[0]);
        return 2;
    }
    try {
        const std::vector<Puzzle> puzzles = MakePuzzles();
        if (puzzles.size() != 50) {
            std::fprintf(stderr, "puzzle builder: only %zu layouts could be made\n", puzzles.size());
            return 1;
        }
        std::vector<PackEntry> entries;
        std::string solutions;
        for (size_t n = 0; n < puzzles.size(); ++n) {
            const Puzzle& p = puzzles[n];
            if (Replay(p.layout, p.solution) != Outcome::Won)
                throw std::runtime_error("layout " + std::to_string(n) + " does not replay to a win");
            char name[32];
            std::snprintf(name, sizeof name, "puzzle%02zu.lvl", n);
            entries.push_back({name, LayoutEntry(p.layout)});
            solutions += std::to_string(n) + ":";
            for (const Move& m : p.solution)
                solutions += " " + std::to_string(m.col) + "," + std::to_string(m.row);
            solutions += "\n";
            std::printf("puzzle %2zu: %d colours, %3d tiles, %2d locked, %d stones (%d locked), %2zu clicks, "
                        "random players win %5.1f%%, difficulty %5.1f\n",
                        n, p.colours, p.tiles, p.locks, p.stones + p.lockedStones, p.lockedStones, p.solution.size(),
                        100.0 * p.randomWinRate, p.difficulty);
        }
        WriteFile(argv[1], WritePack(entries));
        WriteFile(argv[2], solutions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "puzzle builder: %s\n", e.what());
        return 1;
    }
    return 0;
}
