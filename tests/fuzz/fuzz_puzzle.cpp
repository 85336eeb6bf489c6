// Fuzz target of the puzzle layouts: the input is a header of choices (the layout played, and a
// dozen frames of time steps and clicks) and then a whole "puzzle.wdx" pack. The layout is set
// up as the puzzle level's and played; after every frame the board must keep its rules.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "board/Board.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"

namespace {

constexpr int kFrames = 12;
constexpr size_t kHeader = 2 + 4 * kFrames;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteAfterHeader("puzzle", "Resources/puzzle.wdx", data, size, kHeader))
        return 0;
    g_pStringTable = &fuzz::ScratchStrings();
    fuzz::CInput in(data, kHeader);

    std::memset(g_SaveData, 0, sizeof g_SaveData);
    g_SaveData[SAVE_MODE_LEVEL0 + static_cast<int>(GAME_MODE_PUZZLE)] = in.Range(-2, 300);
    g_nLeftButton = g_nRightButton = MOUSE_UP;
    g_bLeftDown = g_bRightDown = 0;
    srand(1);
    CBoard board;
    board.StartLevel(GAME_MODE_PUZZLE);
    if (board.FindInvariantFault())
        abort();
    for (int frame = 0; frame < kFrames; ++frame) {
        const float step = in.Step();
        const int col = in.Range(-1, 12), row = in.Range(-1, 14);
        const uint8_t buttons = in.Byte();
        g_nMouseX = static_cast<int>(board.m_fDrawX) + 32 * col + 16;
        g_nMouseY = static_cast<int>(board.m_fDrawY) + 32 * row + 16;
        g_bLeftDown = buttons & 1;
        g_bRightDown = (buttons >> 1) & 1;
        board.FrameMove(step, board.m_fClock);
        UpdateMouseButtons();
        if (board.FindInvariantFault())
            abort();
    }
    g_pStringTable = nullptr;
    return 0;
}
