// The built "puzzle.wdx" and "puzzle-solutions.txt": 50 layouts in the pack format, each at
// rest with a group to start, each won by its listed clicks (by the builder's rules and, played
// frame by frame, by the game's own board in the puzzle mode), from easy to hard.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "board/Board.h"
#include "content/puzzles/Rules.h"
#include "content/puzzles/Solver.h"
#include "graphics/PackFile.h"
#include "interface/InterfaceManager.h"
#include "shell/FrameDriver.h"
#include "shell/Folders.h"
#include "shell/SaveGame.h"

using namespace content::puzzles;

namespace {

const std::string kGenerated = std::string(QUILLMOOR_BINARY_DIR) + "/generated/";
constexpr int kLayouts = 50;

struct Layout
{
    Board board;
    std::vector<Move> solution;
};

// The pack installed where the game looks for it; every layout read back through the game's
// pack reader, with its line of the solutions file.
class BuiltPuzzles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::filesystem::exists(kGenerated + "puzzle.wdx")) << "the puzzle builder's pack is missing";
        dir = new testing_support::TempDir;
        std::filesystem::create_directory(dir->Path() / "Resources");
        std::filesystem::copy_file(kGenerated + "puzzle.wdx", dir->Path() / "Resources" / "puzzle.wdx");
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", dir->Path().wstring().c_str());

        layouts = new std::vector<Layout>;
        for (int n = 0; n < kLayouts; ++n) {
            DWORD size = 0;
            BYTE* entry = g_PackFile.ReadEntry(L"puzzle.wdx", n, &size);
            ASSERT_NE(entry, nullptr) << "layout " << n;
            ASSERT_EQ(size, 170u) << "layout " << n << ": 2 unused bytes and 168 cells";
            Layout layout;
            std::memcpy(layout.board.cells.data(), entry + 2, kCells);
            delete[] entry;
            layouts->push_back(layout);
        }

        std::ifstream file(kGenerated + "puzzle-solutions.txt");
        std::string line;
        int n = 0;
        while (std::getline(file, line)) {
            ASSERT_LT(n, kLayouts) << "more solution lines than layouts";
            const std::string prefix = std::to_string(n) + ":";
            ASSERT_EQ(line.substr(0, prefix.size()), prefix) << "line " << n;
            std::istringstream clicks(line.substr(prefix.size()));
            std::string click;
            while (clicks >> click) {
                Move move;
                ASSERT_EQ(std::sscanf(click.c_str(), "%d,%d", &move.col, &move.row), 2) << click;
                (*layouts)[n].solution.push_back(move);
            }
            ++n;
        }
        ASSERT_EQ(n, kLayouts) << "one solution line per layout";
    }
    static void TearDownTestSuite()
    {
        delete layouts;
        delete dir;
        g_szProgramFolder[0] = 0;
    }

    static testing_support::TempDir* dir;
    static std::vector<Layout>* layouts;
};

testing_support::TempDir* BuiltPuzzles::dir = nullptr;
std::vector<Layout>* BuiltPuzzles::layouts = nullptr;

}  // namespace

TEST_F(BuiltPuzzles, EveryLayoutIsAtRestWithAGroupAndValidCells)
{
    EXPECT_EQ(g_PackFile.OpenEntry(L"puzzle.wdx", kLayouts), -1) << "the pack holds exactly 50 layouts";
    g_PackFile.Close();
    for (int n = 0; n < kLayouts; ++n) {
        SCOPED_TRACE("layout " + std::to_string(n));
        const Board& board = (*layouts)[n].board;
        for (Cell cell : board.cells) {
            EXPECT_LE(cell & 0x3F, 6) << "kind field";
            if (cell == kEmpty)
                continue;
            EXPECT_NE(cell & 0x3F, 0) << "a flag on an empty cell";
            if (KindOf(cell) == kStone) {
                EXPECT_FALSE(cell & kCollectibleBit) << "a goal stone could never be collected";
            }
        }
        // The game lets the layout settle before the first click; it must already be at rest,
        // so the player sees it as it plays.
        EXPECT_TRUE(IsAtRest(board)) << board.Picture();
        EXPECT_TRUE(HasGroup(board));
    }
}

TEST_F(BuiltPuzzles, EveryListedSolutionWinsByTheRules)
{
    for (int n = 0; n < kLayouts; ++n) {
        const Layout& layout = (*layouts)[n];
        ASSERT_FALSE(layout.solution.empty()) << "layout " << n;
        // Each click lands on a group of three or more of the board at rest before it.
        Board board = layout.board;
        for (size_t i = 0; i < layout.solution.size(); ++i) {
            const Move m = layout.solution[i];
            ASSERT_GE(GroupAt(board, m.col, m.row).size(), 3u) << "layout " << n << ", click " << i;
            Click(board, m);
        }
        EXPECT_EQ(ColourTileCount(board), 0) << "layout " << n << " left colour tiles:\n" << board.Picture();
        EXPECT_EQ(Replay(layout.board, layout.solution), Outcome::Won) << "layout " << n;
    }
}

// Easy first, hard last: the first layouts are small, in three colours, without locks, and
// forgiving (a player clicking at random mostly wins them); the last are large, in five
// colours, with locked tiles and locked stones, and random clicking practically never wins.
TEST_F(BuiltPuzzles, TheLayoutsRunFromEasyToHard)
{
    struct Measure
    {
        int tiles = 0, colours = 0, locks = 0, lockedStones = 0;
        double luck = 0;
    };
    std::vector<Measure> measures;
    for (const Layout& layout : *layouts) {
        Measure m;
        bool kinds[kColours] = {};
        for (Cell cell : layout.board.cells) {
            if (IsColour(cell)) {
                ++m.tiles;
                kinds[KindOf(cell)] = true;
                m.locks += (cell & kLockedBit) != 0;
            }
            m.lockedStones += IsLockedStone(cell);
        }
        for (bool k : kinds)
            m.colours += k;
        m.luck = RandomWinRate(layout.board, 200, 7);
        measures.push_back(m);
    }
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE("layout " + std::to_string(n));
        EXPECT_EQ(measures[n].colours, 3);
        EXPECT_EQ(measures[n].locks, 0);
        EXPECT_EQ(measures[n].lockedStones, 0);
        EXPECT_LE(measures[n].tiles, 30);
        EXPECT_GE(measures[n].luck, 0.3);
    }
    for (int n = kLayouts - 10; n < kLayouts; ++n) {
        SCOPED_TRACE("layout " + std::to_string(n));
        EXPECT_EQ(measures[n].colours, 5);
        EXPECT_GE(measures[n].tiles, 55);
        EXPECT_GT(measures[n].locks, 0);
        EXPECT_LE(measures[n].luck, 0.05);
    }
    // Tiles grow through the set: each fifth holds more on average than the one before.
    for (int fifth = 1; fifth < 5; ++fifth) {
        auto average = [&](int f) {
            double sum = 0;
            for (int n = f * 10; n < f * 10 + 10; ++n)
                sum += measures[n].tiles;
            return sum / 10;
        };
        EXPECT_GT(average(fifth), average(fifth - 1)) << "fifth " << fifth;
    }
}

// Some layouts are designed rather than scattered: a fifth of them are their own mirror image
// across the middle of the board, each colour facing its partner (red and green, yellow and
// blue, pink and the stones facing themselves), spread through the set.
TEST_F(BuiltPuzzles, AFifthOfTheLayoutsAreTheirOwnMirrorImage)
{
    auto partner = [](Cell cell) -> Cell {
        if (!IsColour(cell) || KindOf(cell) == 4)
            return cell;
        return static_cast<Cell>(MakeCell(KindOf(cell) ^ 1) | (cell & (kLockedBit | kCollectibleBit)));
    };
    std::vector<int> mirrored;
    for (int n = 0; n < kLayouts; ++n) {
        const Board& board = (*layouts)[n].board;
        bool same = true;
        for (int col = 0; col < kCols / 2 && same; ++col)
            for (int row = 0; row < kRows && same; ++row)
                same = board.At(kCols - 1 - col, row) == partner(board.At(col, row));
        if (same)
            mirrored.push_back(n);
    }
    ASSERT_GE(mirrored.size(), static_cast<size_t>(kLayouts / 5));
    EXPECT_LT(mirrored.front(), kLayouts / 4) << "some early";
    EXPECT_GT(mirrored.back(), kLayouts * 3 / 4) << "some late";
}

// ---- the game's own board ----------------------------------------------------------------

namespace {

// The kinds and locks of the game board's cells, as the builder's board.
Board Snapshot(const CBoard& board)
{
    Board out;
    for (int col = 0; col < kCols; ++col)
        for (int row = 0; row < kRows; ++row)
            if (const CTile* tile = board.TileAt(col, row))
                out.At(col, row) = MakeCell(tile->m_Kind, tile->m_bLocked != 0);
    return out;
}

Board WithoutGoals(Board board)
{
    for (Cell& cell : board.cells)
        cell = static_cast<Cell>(cell & ~kCollectibleBit);
    return board;
}

// One frame of the level screen: the board's update, then the mouse buttons as the frame
// driver advances them.
void Frame(CBoard& board)
{
    board.FrameMove(0.02f, board.m_fClock);
    UpdateMouseButtons();
}

// At rest as the player sees it: the board says so and every tile is idle and still (the
// board's flag is worked out before the click of its frame).
bool Resting(const CBoard& board)
{
    if (!board.m_bAtRest)
        return false;
    for (const CTile* tile : board.m_Tiles)
        if (tile->m_State != TILE_IDLE || tile->m_MoveX != 0 || tile->m_MoveY != 0)
            return false;
    return true;
}

// Frames until the board is at rest in its play state; false when it never gets there.
bool UntilAtRest(CBoard& board)
{
    for (int frame = 0; frame < 3000; ++frame) {
        Frame(board);
        if (board.m_State == BOARD_PLAY_PUZZLE && Resting(board))
            return true;
        if (board.m_State != BOARD_PLAY_PUZZLE && board.m_State != BOARD_INTRO)
            return false;
    }
    return false;
}

}  // namespace

// Each layout set up by the game (the endless run's puzzle n), its listed clicks made with the
// mouse on the level screen, the frames run until rest after each: the board the game shows
// before every click is the one the builder's rules predict, and the last click wins.
TEST_F(BuiltPuzzles, TheGamesBoardPlaysEverySolutionToAWin)
{
    for (int n = 0; n < kLayouts; ++n) {
        SCOPED_TRACE("layout " + std::to_string(n));
        std::memset(g_SaveData, 0, sizeof(g_SaveData));
        // The first-time messages of the puzzle, locks and stones are not what this looks at.
        g_SaveData[SAVE_PUZZLE_WINS] = g_SaveData[MSG_LOCKED_TILES] = g_SaveData[MSG_STONES] = 1;
        g_nMouseX = g_nMouseY = 0;
        g_nMouseDX = g_nMouseDY = 0;
        g_bLeftDown = g_bRightDown = 0;
        g_nLeftButton = g_nRightButton = MOUSE_UP;
        g_InterfaceManager.m_HelpKey = -1;
        srand(1);

        CBoard board;
        board.SetChallenge(CHALLENGE_ENDLESS);
        board.m_Level = n;
        board.SetupPuzzle(60);
        ASSERT_TRUE(UntilAtRest(board)) << "the layout never came to rest";

        Board expected = WithoutGoals((*layouts)[n].board);
        for (const Move& move : (*layouts)[n].solution) {
            ASSERT_EQ(Snapshot(board).Picture(), expected.Picture()) << "before the click on " << move.col << "," << move.row;
            g_nMouseX = 200 + 32 * move.col + 16;
            g_nMouseY = 80 + 32 * move.row + 16;
            g_bLeftDown = 1;
            Frame(board);
            g_bLeftDown = 0;
            ASSERT_TRUE(UntilAtRest(board) || board.m_Result != RESULT_NONE);
            Click(expected, move);
        }
        for (int frame = 0; frame < 10 && board.m_Result == RESULT_NONE; ++frame)
            Frame(board);
        EXPECT_EQ(board.m_Result, RESULT_WON);
        EXPECT_EQ(board.CountNonStoneTiles(), 0);
        EXPECT_EQ(board.m_nCollected, board.m_nGoal) << "every goal tile goes as the board clears";
        board.ClearBoard();
    }
}
