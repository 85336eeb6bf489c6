// Random play with the powers: thousands of clicks on random boards in each board mode, with
// every power at random levels firing again and again. Nothing may crash, the board's rules
// hold after every frame, every fired power is over within 10 s of game time, and the level
// never freezes (it rests with no power under way again within 10 s).

#include <string>

#include "BoardLayout.h"
#include "board/BoardEffect.h"
#include "shell/FrameDriver.h"
#include "shell/Users.h"

using namespace board_test;

namespace {

const int kClicksPerMode = 2500;  // 10,000 over the four modes
const float kLongest = 10;        // seconds a power or a busy board may take

// A random board: columns of random heights in the level's colours, with a few stones and locked
// tiles.
Picture RandomPicture(int colours)
{
    Picture rows(14, std::string(12, '.'));
    for (int c = 0; c < 12; ++c) {
        const int height = rand() % 15;
        for (int r = 14 - height; r < 14; ++r) {
            const int roll = rand() % 20;
            char letter = kKindLetters[rand() % colours];
            if (roll == 0)
                letter = 'S';
            else if (roll == 1)
                letter = char(letter - 'A' + 'a');
            rows[(size_t)r][(size_t)c] = letter;
        }
    }
    return rows;
}

class PowersSoak : public BoardTest
{
protected:
    void NewLevel(int mode)
    {
        m_Removed += m_Board.m_TilesRemoved;
        m_Board.m_TilesRemoved = 0;
        for (int p = 0; p < 5; ++p)
            g_SaveData[SAVE_POWER_LEVEL + p] = rand() % 5;  // 0: locked
        g_SaveData[SAVE_CHARGE_UPGRADE] = rand() % 5;
        const int colours = 3 + rand() % 3;
        BuildLevel(m_Board, mode, RandomPicture(colours));
        m_Board.m_nColours = colours;
        m_Board.m_Challenge = rand() % 3;
        m_Board.m_fTimeLimit = m_Board.m_fTimeLeft = 300;
        m_Board.m_fTimeUsed = (float)(rand() % 290);
        m_Board.m_fRowPeriod = mode == GAME_MODE_PUSH || mode == GAME_MODE_DROP ? 2.0f + (float)(rand() % 4) : 1000;
        m_Board.ResetPowerWheel();
        ++m_Levels;
    }

    // One frame of random length; the powers' and the board's clocks.
    void Frame()
    {
        const float elapsed = 0.01f + 0.03f * (float)rand() / RAND_MAX;
        g_bTick25ms = (uint8_t)(rand() % 2);
        PlayFrame(m_Board, elapsed);
        ASSERT_EQ(m_Board.FindInvariantFault(), nullptr);
        if (m_Board.m_PowerState == POWER_STATE_FIRING || m_Board.m_PowerState == POWER_STATE_RUNNING) {
            m_fPowerTime += elapsed;
            ASSERT_LT(m_fPowerTime, kLongest) << "a power never ended";
        } else {
            if (m_fPowerTime > 0)
                ++m_Fired;
            m_fPowerTime = 0;
        }
        if (m_Board.m_PowerState == POWER_STATE_IDLE && m_Board.m_bAtRest)
            m_fBusyTime = 0;
        else
            m_fBusyTime += elapsed;
        ASSERT_LT(m_fBusyTime, kLongest) << "the level froze\n" << Draw(m_Board);
    }

    int m_Levels = 0;
    int m_Removed = 0;
    int m_Fired = 0;
    float m_fPowerTime = 0;
    float m_fBusyTime = 0;
};

TEST_F(PowersSoak, TenThousandClicksWithPowersFiringEndWithEveryPowerOverAndTheBoardSound)
{
    const uint8_t highDetail = g_bHighDetail;
    const int modes[] = {GAME_MODE_PUSH, GAME_MODE_REFILL, GAME_MODE_DROP, GAME_MODE_PUZZLE};
    for (int mode : modes) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        srand(1000u + (unsigned)mode);
        m_Levels = m_Fired = m_Removed = 0;
        m_fPowerTime = m_fBusyTime = 0;
        NewLevel(mode);
        for (int click = 0; click < kClicksPerMode; ++click) {
            g_bHighDetail = (uint8_t)(rand() % 2);
            if (m_Board.m_Result != RESULT_NONE || m_Board.m_Tiles.empty()) {
                NewLevel(mode);
                m_fPowerTime = m_fBusyTime = 0;
            }
            // Now and then a full charge of a random colour, as a long run of one colour gives.
            if (mode != GAME_MODE_PUZZLE && click % 12 == 0 && m_Board.m_PowerState == POWER_STATE_IDLE)
                m_Board.ChargePower(rand() % 5, 14);
            g_nMouseX = kOriginX + rand() % (32 * 12);
            g_nMouseY = kOriginY + rand() % (32 * 14);
            g_bLeftDown = 1;
            Frame();
            g_bLeftDown = 0;
            for (int i = 1 + rand() % 6; i > 0; --i)
                Frame();
            if (HasFatalFailure())
                return;
        }
        // Let the last power and tiles finish.
        for (int i = 0; i < 600 && !(m_Board.m_PowerState == POWER_STATE_IDLE && m_Board.m_bAtRest); ++i)
            Frame();
        if (mode != GAME_MODE_PUZZLE) {
            EXPECT_GT(m_Fired, 100) << "powers fired";
        }
        RecordProperty("levels_mode_" + std::to_string(mode), m_Levels);
        RecordProperty("powers_mode_" + std::to_string(mode), m_Fired);
        RecordProperty("removed_mode_" + std::to_string(mode), m_Removed + m_Board.m_TilesRemoved);
    }
    g_bHighDetail = highDetail;
    g_bTick25ms = 0;
}

}  // namespace
