#include "board/Board.h"

float g_fHelpHoverTimer = 0;
