#pragma once
// A board ready for effects, with no particles and the 25-ms tick held down so that no trail is
// drawn unless a test raises it, and the catch as the catch bonus makes it of a target.

#include <cmath>

#include "BoardLayout.h"
#include "board/BoardEffect.h"
#include "graphics/ParticleSystem.h"
#include "shell/FrameDriver.h"

namespace board_test {

// What a click on a target makes of it: a flight from where it is to the caught counter.
inline void CatchTarget(CBoardEffect* e)
{
    e->m_fStartX = e->m_fX;
    e->m_fStartY = e->m_fY;
    e->m_fEndX = 84;
    e->m_fEndY = 205;
    e->m_Param = -1;
    e->m_Layer = 2;
    e->m_fDuration = e->m_fTimer = std::hypot(84 - e->m_fX, 205 - e->m_fY) / 500;
}

class EffectTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        savedTick = g_bTick25ms;
        g_bTick25ms = 0;
        g_ParticleSystem.Clear();
        m_Board.Init(12, 14, kOriginX, kOriginY);  // the board spans x 200 to 584, y 80 to 528
    }
    void TearDown() override
    {
        g_bTick25ms = savedTick;
        g_ParticleSystem.Clear();
        BoardTest::TearDown();
    }

    CBoardEffect* Last() { return m_Board.m_Effects.empty() ? nullptr : m_Board.m_Effects.back(); }

    unsigned char savedTick = 0;
};

}  // namespace board_test
