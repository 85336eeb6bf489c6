// Stand-ins for the parts of the board that are written later: the power
// wheel and the board effects. Each does nothing, or only the bookkeeping that the tile
// update, the gravity and the level's update rely on, and gives way to the real code.

#include "board/Board.h"
#include "board/BoardEffect.h"
