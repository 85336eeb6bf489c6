#pragma once
// A level screen in its end sequence or its catch bonus, with a string table for the panel's
// slots and the interface's window stack emptied before and after: the result windows, the
// level menu and the level-lost window that the board opens can be looked up by their buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BoardFiles.h"
#include "BoardLayout.h"
#include "board/Board.h"
#include "board/BoardEffect.h"
#include "interface/InterfaceManager.h"
#include "interface/InterfaceWindow.h"
#include "interface/WindowDefinitions.h"
#include "shell/FrameDriver.h"
#include "shell/ScreenFlow.h"

namespace board_test {

class EndTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ClearWindows();
        savedScreen = g_nGameScreen;
        savedScreenState = g_nScreenState;
        g_nGameScreen = SCREEN_LEVEL;
        g_bTick50ms = g_bTick1s = g_bTick25ms = 0;
        g_bTransition = 0;
    }
    void TearDown() override
    {
        ClearWindows();
        g_nGameScreen = savedScreen;
        g_nScreenState = savedScreenState;
        g_bTransition = 0;
        g_bTick50ms = g_bTick1s = 0;
        BoardTest::TearDown();
    }

    static void ClearWindows() { ClearInterfaceWindows(); }

    static int Windows() { return (int)g_InterfaceManager.m_Windows.size(); }
    static bool HasButton(int id) { return g_InterfaceManager.FindElement(id) != nullptr; }
    static CInterfaceWindow* TopWindow()
    {
        return g_InterfaceManager.m_Windows.empty() ? nullptr : g_InterfaceManager.m_Windows.back();
    }

    // A won or ended level, its result wait over, at the start of its end sequence.
    void EndLevel(int mode, int challenge, int state, int step, float timer, const Picture& picture = {})
    {
        BuildLevel(m_Board, mode, picture);
        m_Board.m_Challenge = challenge;
        m_Board.m_State = state;
        m_Board.m_Result = state == BOARD_LOST || state == BOARD_CHALLENGE_FAILED ? RESULT_LOST : RESULT_WON;
        m_Board.m_EndStep = step;
        m_Board.m_fStateTimer = timer;
        g_EndScanRow = 0;
    }

    // Frames of the level's update until the end step is reached; the seconds that took.
    float RunUntilStep(int step, float limit = 30, float elapsed = 1.0f / 64)
    {
        float seconds = 0;
        while (m_Board.m_EndStep != step && seconds < limit) {
            PlayFrame(m_Board, elapsed);
            seconds += elapsed;
        }
        EXPECT_EQ(m_Board.m_EndStep, step) << "end step never reached";
        return seconds;
    }

    ScratchStrings m_Strings;
    int savedScreen = 0;
    int savedScreenState = 0;
};

}  // namespace board_test
