// Stand-ins for the parts of the board that are written later: the power
// wheel and the board effects. Each does nothing, or only the bookkeeping that the tile
// update, the gravity and the level's update rely on, and gives way to the real code.

#include "board/Board.h"
#include "board/BoardEffect.h"

void CBoard::ChargePower(int kind, int amount)
{
    (void)kind;
    (void)amount;
}

void CBoard::ResetPowerWheel()
{
    m_Charge = 0;
    m_ChosenPower = m_PrevPower = -1;
    m_fWheelFlash = 0;
    m_fChargeShown = 0;
    m_fLaunchX = 78;
    m_fLaunchY = 522;
    m_PowerToFire = -1;
    m_PowerState = POWER_STATE_IDLE;
}

// No power is charged, so none fires.
void CBoard::UpdatePowerWheel(float elapsed)
{
    (void)elapsed;
}

// Whatever was requested or running is dropped; the charge stays.
void CBoard::CancelPower()
{
    m_PowerToFire = -1;
    m_PowerState = POWER_STATE_IDLE;
    if (m_ChosenPower != -1)
        m_PrevPower = m_ChosenPower;
    m_ChosenPower = -1;
    m_fWheelFlash = 1;
}

// The power shots' own updates come with the powers: until then a shot ends at once.
bool CBoard::UpdateBombEffect(CBoardEffect* effect, float elapsed)
{
    (void)effect, (void)elapsed;
    return true;
}

bool CBoard::UpdateBlastEffect(CBoardEffect* effect, float elapsed)
{
    (void)effect, (void)elapsed;
    return true;
}

bool CBoard::UpdateRewardEffect(CBoardEffect* effect, float elapsed)
{
    (void)effect, (void)elapsed;
    return true;
}

bool CBoard::UpdateLightningEffect(CBoardEffect* effect, float elapsed)
{
    (void)effect, (void)elapsed;
    return true;
}

bool CBoard::UpdateRecolourEffect(CBoardEffect* effect, float elapsed)
{
    (void)effect, (void)elapsed;
    return true;
}
