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

void CBoard::AddEffect(int type, float fromX, float fromY, float toX, float toY, int a, int b, int c)
{
    (void)type, (void)fromX, (void)fromY, (void)toX, (void)toY, (void)a, (void)b, (void)c;
}

// No effect is ever added yet, so none moves or ends.
void CBoard::UpdateEffects(float elapsed, float time)
{
    (void)elapsed;
    (void)time;
}

// No effect is ever added yet, so there is none to delete.
void CBoard::ClearEffects()
{
    m_Effects.clear();
}

// The bonus is granted at once; its pop-up comes with the effects.
void CBoard::SpawnBonus(int kind)
{
    if (kind == BONUS_CLEAR)
        SetScore(m_fScore + 1000);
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

CBoardEffect* CBoard::FindEffect(int type) const
{
    (void)type;
    return nullptr;
}

float CBoard::StepFlight(CBoardEffect* effect, float elapsed)
{
    (void)effect, (void)elapsed;
    return 0;
}
