#pragma once
// Boards written as text pictures, and frames of the level screen driven the way the level's
// update drives them.
//
// A picture is a list of rows, top to bottom, 12 characters each; a shorter list gives the
// bottom rows and leaves the rows above empty:
//   .          empty cell
//   R G Y B P  red, green, yellow, blue, pink tile
//   S          stone
//   r g y b p  the same colours, locked
//   s          locked stone

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BoardModes.h"
#include "board/Board.h"
#include "interface/InterfaceManager.h"
#include "interface/InterfaceWindow.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "sound/SoundManager.h"

namespace board_test {

using Picture = std::vector<std::string>;

inline const char* kKindLetters = "RGYBPS";

// Where the level screen puts the board in these tests.
const int kOriginX = 200;
const int kOriginY = 80;

// Kind and lock of a picture letter; false for an empty cell.
inline bool ParseCell(char letter, int& kind, int& locked)
{
    if (letter == '.')
        return false;
    const char* upper = strchr(kKindLetters, letter);
    const char* lower = strchr("rgybps", letter);
    EXPECT_TRUE(upper || lower) << "unknown letter '" << letter << "'";
    kind = upper ? int(upper - kKindLetters) : (lower ? int(lower - "rgybps") : 0);
    locked = lower ? 1 : 0;
    return true;
}

inline char CellLetter(const CTile* tile)
{
    if (!tile)
        return '.';
    char letter = tile->m_Kind >= 0 && tile->m_Kind <= 5 ? kKindLetters[tile->m_Kind] : '?';
    return tile->m_bLocked ? char(letter - 'A' + 'a') : letter;
}

// A fresh 12 x 14 grid in the mode, holding the picture's tiles at rest in their cells; the
// level runs, no power is under way and the mouse is off the board.
inline void Build(CBoard& board, int mode, const Picture& picture)
{
    board.ClearBoard();
    board.Init(12, 14, kOriginX, kOriginY);
    board.m_GameMode = mode;
    board.m_Result = RESULT_NONE;
    board.m_PowerState = POWER_STATE_IDLE;
    board.m_bAtRest = board.m_bNoFall = board.m_bNoSlide = board.m_bTilesIdle = 1;
    g_HoverCell[0] = g_HoverCell[1] = -1;
    ASSERT_LE(picture.size(), 14u);
    const int top = 14 - (int)picture.size();
    for (size_t i = 0; i < picture.size(); ++i) {
        ASSERT_EQ(picture[i].size(), 12u) << "row " << i << " of the picture";
        for (int c = 0; c < 12; ++c) {
            int kind = 0, locked = 0;
            if (ParseCell(picture[i][c], kind, locked)) {
                ASSERT_NE(board.AddTile(kind, 0, locked, c, top + (int)i, 0), nullptr);
            }
        }
    }
}

// The bottom `rows` rows of the grid as a picture, joined by line breaks for readable failures.
inline std::string Draw(const CBoard& board, int rows = 14)
{
    std::string text;
    for (int r = board.m_nRows - rows; r < board.m_nRows; ++r) {
        for (int c = 0; c < board.m_nCols; ++c)
            text += CellLetter(board.TileAt(c, r));
        text += '\n';
    }
    return text;
}

inline std::string Join(const Picture& picture)
{
    std::string text;
    for (const std::string& row : picture)
        text += row + '\n';
    return text;
}

inline int CountInState(const CBoard& board, int state)
{
    int n = 0;
    for (const CTile* tile : board.m_Tiles)
        n += tile->m_State == state;
    return n;
}

// Screen point of the middle of a cell.
inline int CellScreenX(int col)
{
    return kOriginX + 32 * col + 16;
}
inline int CellScreenY(int row)
{
    return kOriginY + 32 * row + 16;
}

inline bool Collapse(CBoard& board)
{
    switch (board.m_GameMode) {
    case GAME_MODE_DROP:
        return board.CollapseRight();
    case GAME_MODE_PUZZLE:
        return board.CollapsePuzzle();
    default:
        return board.CollapseToCentre();
    }
}

// One frame of a play state as far as the tiles go: the tile update, the board's rest, the
// collapse whenever tiles left or a flag of the update changed (the puzzle ignores the idle
// flag), then the hover and click steps, and last the mouse buttons advance as at the end of
// the frame driver's update. The board's rules are checked after the frame.
inline void RunFrame(CBoard& board, float elapsed)
{
    const uint8_t noSlide = board.m_bNoSlide;
    const uint8_t noFall = board.m_bNoFall;
    const uint8_t idle = board.m_bTilesIdle;
    const int removed = board.UpdateTiles(elapsed);
    board.m_bAtRest = board.m_bNoSlide && board.m_bNoFall && removed == 0 && board.m_bTilesIdle;
    bool changed = removed > 0 || noSlide != board.m_bNoSlide || noFall != board.m_bNoFall;
    if (board.m_GameMode != GAME_MODE_PUZZLE)
        changed = changed || idle != board.m_bTilesIdle;
    if (changed) {
        if (Collapse(board))
            board.m_bAtRest = 0;
        g_HoverCell[0] = g_HoverCell[1] = -1;
    }
    board.HoverStep();
    board.ClickStep();
    UpdateMouseButtons();
    board.AssertInvariants();
    const char* fault = board.FindInvariantFault();
    EXPECT_EQ(fault, nullptr) << fault;
}

// A campaign level in play on the picture's board: the mode's play state, the clock, the goal
// and the next row far off, a queue of plain rows of three colours, the move search done. Nothing
// comes or ends by itself unless the test changes one of these.
inline void BuildLevel(CBoard& board, int mode, const Picture& picture)
{
    Build(board, mode, picture);
    board.m_State = PlayState(mode);
    board.m_EndStep = 0;
    board.m_fStateTimer = 0;
    board.m_Challenge = CHALLENGE_NONE;
    board.m_fTimeLimit = board.m_fTimeLeft = 1000;
    board.m_fTimeUsed = 0;
    board.m_nGoal = 1000;
    board.m_nCollected = 0;
    board.m_nColours = 3;
    board.m_fRowPeriod = 1000;
    board.m_fRowTimer = 0;
    board.m_bPowerActive = 0;
    board.m_fPreviewX = board.m_fDrawX;
    board.m_fPreviewY = mode == GAME_MODE_DROP ? board.m_fDrawY - 47 : board.m_fDrawY + 32 * 14 + 15;
    board.GenerateQueue(0, 20, 3, 0, 0);
    board.m_fMoveCheckTimer = 3;
    board.m_bMoveFound = board.FindMove(board.m_MoveCell);
}

// One frame of the level screen as the frame driver runs it: the board's update, then the
// mouse buttons advance. The board's rules are checked after the frame.
inline void PlayFrame(CBoard& board, float elapsed)
{
    board.FrameMove(elapsed, board.m_fClock);
    UpdateMouseButtons();
    const char* fault = board.FindInvariantFault();
    EXPECT_EQ(fault, nullptr) << fault;
}

// How a test moves the board on by one frame: RunFrame for the tiles alone, PlayFrame for the
// level's whole update.
using FrameStep = void (*)(CBoard&, float);

// Frames until the board rests; the number of frames run.
inline int Settle(CBoard& board, float elapsed = 0.02f, int maxFrames = 2000, FrameStep step = RunFrame)
{
    int frames = 0;
    do {
        step(board, elapsed);
        ++frames;
    } while (!board.m_bAtRest && frames < maxFrames);
    EXPECT_LT(frames, maxFrames) << "the board never came to rest";
    return frames;
}

// A left click on a cell as the player makes it: the mouse moves there, the button goes down
// (pressed at the end of that frame, acted on in the next) and comes up again.
inline void Click(CBoard& board, int col, int row, float elapsed = 0.02f, FrameStep step = RunFrame)
{
    g_nMouseX = CellScreenX(col);
    g_nMouseY = CellScreenY(row);
    g_bLeftDown = 1;
    step(board, elapsed);
    g_bLeftDown = 0;
    step(board, elapsed);
}

// Every tile at rest stands on its cell's pixel position.
inline void ExpectTilesOnTheirCells(const CBoard& board)
{
    for (int c = 0; c < board.m_nCols; ++c)
        for (int r = 0; r < board.m_nRows; ++r)
            if (const CTile* tile = board.TileAt(c, r)) {
                EXPECT_EQ(tile->m_fX, 32.0f * c) << "tile in cell " << c << ", " << r;
                EXPECT_EQ(tile->m_fY, 32.0f * r) << "tile in cell " << c << ", " << r;
                EXPECT_EQ(tile->m_MoveX, 0);
                EXPECT_EQ(tile->m_MoveY, 0);
            }
}

// Every window of the interface gone at once, as its update does once they are closed.
inline void ClearInterfaceWindows()
{
    for (CInterfaceWindow* window : g_InterfaceManager.m_Windows)
        delete window;
    g_InterfaceManager.m_Windows.clear();
    g_InterfaceManager.m_pTopWindow = nullptr;
}

// What the board has told the player: its sounds, announced strings and message windows, in
// order.
struct BoardEvent
{
    int event;
    int id;
};

inline std::vector<BoardEvent>& Events()
{
    static std::vector<BoardEvent> events;
    return events;
}

inline void RecordEvent(int event, int id)
{
    Events().push_back({event, id});
}

inline int CountEvents(int event, int id)
{
    int n = 0;
    for (const BoardEvent& e : Events())
        n += e.event == event && e.id == id;
    return n;
}

// Resets what the board reads from the shell, for a test that starts from a clean slate, and
// records what the board tells the player.
class BoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        memset(g_SaveData, 0, sizeof(g_SaveData));
        // The first-time notes are not what these tests look at.
        g_SaveData[MSG_LOCKED_TILES] = g_SaveData[MSG_STONES] = 1;
        g_nMouseX = g_nMouseY = 0;
        g_nMouseDX = g_nMouseDY = 0;
        g_bLeftDown = g_bRightDown = 0;
        g_nLeftButton = g_nRightButton = MOUSE_UP;
        g_bTick500ms = 0;
        g_fHelpHoverTimer = 0;
        g_InterfaceManager.m_HelpKey = -1;
        Events().clear();
        g_pBoardEventHook = RecordEvent;
        srand(1);
    }
    void TearDown() override { g_pBoardEventHook = nullptr; }

    CBoard m_Board;
};

}  // namespace board_test
