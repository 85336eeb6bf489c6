#pragma once
// What the board tests and the board benchmarks both need of a game mode, free of the test
// framework.

#include "board/Board.h"

// The play state of a board mode.
inline int PlayState(int mode)
{
    switch (mode) {
    case GAME_MODE_REFILL:
        return BOARD_PLAY_REFILL;
    case GAME_MODE_DROP:
        return BOARD_PLAY_DROP;
    case GAME_MODE_PUZZLE:
        return BOARD_PLAY_PUZZLE;
    default:
        return BOARD_PLAY_PUSH;
    }
}
