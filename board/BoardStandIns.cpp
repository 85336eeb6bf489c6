// Stand-ins for the parts of the board that are written later: the combo meter, the power
// wheel and the board effects. Each does nothing, or only the bookkeeping that the tile
// update, the gravity and the level's update rely on, and gives way to the real code.

#include "board/Board.h"
#include "board/BoardEffect.h"

// Every change of the level score passes here; the score text follows with the HUD.
void CBoard::SetScore(float score)
{
    m_fScore = score;
}

// No combo meter yet: no clearing is multiplied.
float CBoard::AddToCombo(int tiles)
{
    (void)tiles;
    return 1.0f;
}

// No combo meter yet: a reward shot starts no combo.
void CBoard::StartCombo()
{
}

// The meter neither drains nor ends a combo yet.
void CBoard::UpdateCombo(float elapsed)
{
    (void)elapsed;
}
