// The power wheel and the powers' shots drawn headless with the game's own sprites: the wheel's
// fill from the bottom, its locks and cross-fade, its still centre without powers, and each
// power's shots in flight with their trails. Every picture is saved under <build>/board-render/.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardScreen.h"
#include "board/BoardEffect.h"
#include "graphics/ParticleSystem.h"
#include "shell/FrameDriver.h"
#include "shell/Users.h"

namespace board_test {
namespace {

// A few columns of tiles, with empty columns between them.
const Picture kTiles = {
    "...G........", "...B........", "...G........", "...Y........", "...B......B.",
    "...B....G.YB", "R..G...BGYYB", "RRRBY..YGBBG", "GGRBYBBYGRRG", "BBRGYYBBGYRB",
};

class PowerPictures : public LevelArtTest
{
protected:
    void SetUp() override
    {
        LevelArtTest::SetUp();
        savedHighDetail = g_bHighDetail;
        g_bHighDetail = 1;
        for (int p = 0; p < 5; ++p)
            g_SaveData[SAVE_POWER_LEVEL + p] = 2;
        g_SaveData[MSG_POWER_WHEEL] = 1;
        BuildLevel(m_Board, GAME_MODE_PUSH, kTiles);
        m_Board.ResetPowerWheel();
    }
    void TearDown() override
    {
        g_bHighDetail = savedHighDetail;
        LevelArtTest::TearDown();
    }

    // The level screen with the wheel over it, as the HUD draws it.
    Pixels WheelFrame(float time = 0, float alpha = 1, bool noPowers = false)
    {
        std::fill_n(device->BackBuffer(), kScreenW * kScreenH, kBackground);
        EXPECT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        m_Board.Render(0.02f, 0, device);
        m_Board.RenderPowerWheel(time, alpha, noPowers);
        EXPECT_EQ(g_pSprite->End(), D3D_OK);
        return Pixels(device->BackBuffer(), device->BackBuffer() + kScreenW * kScreenH);
    }

    // A frame of the level with the particles moving too; the 25-ms tick in four frames of five.
    void Step(int frame)
    {
        g_bTick25ms = frame % 5 != 4;
        PlayFrame(m_Board, 0.02f);
        g_ParticleSystem.Update(0.02f);
        g_bTick25ms = 0;
    }

    // The lower left of the screen, where the wheel stands.
    static void SaveWheel(const std::string& name, const Pixels& frame)
    {
        const int x0 = 0, y0 = 430, w = 170, h = 170;
        Pixels cut(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                cut[static_cast<size_t>(y) * w + x] = PixelAt(frame, x0 + x, y0 + y);
        EXPECT_TRUE(WritePng(OutputDir() / (name + ".png"), cut, w, h));
    }

    unsigned char savedHighDetail = 1;
};

TEST_F(PowerPictures, TheWheelShowsTheChargeTheLocksAndTheCrossFade)
{
    // Charged halfway and full, in high detail: the glow, the greyed image, its part in colour.
    m_Board.m_ChosenPower = POWER_BOMB;
    m_Board.m_Charge = 7;
    m_Board.m_fChargeShown = 0.5f;
    SaveWheel("wheel_charged_half", WheelFrame(0.4f));
    m_Board.m_Charge = 14;
    m_Board.m_fChargeShown = 1;
    SaveWheel("wheel_charged_full", WheelFrame(0.4f));

    // The coloured part grows from the bottom: at half charge it lies in the lower half of the
    // part that a full charge colours.
    g_bHighDetail = 0;
    m_Board.m_Charge = 0;
    m_Board.m_fChargeShown = 0;
    const Pixels none = WheelFrame(0.4f);
    m_Board.m_Charge = 14;
    m_Board.m_fChargeShown = 1;
    const Box full = Changed(none, WheelFrame(0.4f));
    m_Board.m_Charge = 7;
    m_Board.m_fChargeShown = 0.5f;
    const Box lower = Changed(none, WheelFrame(0.4f));
    ASSERT_GT(full.bottom - full.top, 20);
    EXPECT_GE(lower.top, (full.top + full.bottom) / 2 - 1);
    EXPECT_LE(lower.bottom, full.bottom);

    // Locked powers carry the lock over their slot, and only there: the slots of the blast and
    // the recolour lie left of and below the centre.
    m_Board.ResetPowerWheel();
    const Pixels open = WheelFrame();
    g_SaveData[SAVE_POWER_LEVEL + 1] = 0;
    g_SaveData[SAVE_POWER_LEVEL + 4] = 0;
    const Pixels locked = WheelFrame();
    SaveWheel("wheel_locked", locked);
    const Box lockBox = Changed(open, locked);
    EXPECT_GE(lockBox.left, 78 - 58 - 20);
    EXPECT_LE(lockBox.right, 78 + 11 + 20);
    EXPECT_GE(lockBox.top, 522 + 4 - 20);

    // Halfway through the cross-fade from the bomb to the blast.
    g_SaveData[SAVE_POWER_LEVEL + 1] = 2;
    m_Board.m_PrevPower = POWER_BOMB;
    m_Board.m_ChosenPower = POWER_BLAST;
    m_Board.m_fWheelFlash = 0.5f;
    SaveWheel("wheel_cross_fade", WheelFrame());

    // Without powers the wheel stands still and shows its empty centre.
    const Pixels still = WheelFrame(0, 1, true);
    SaveWheel("wheel_no_powers", still);
    EXPECT_TRUE(still == WheelFrame(3.7f, 1, true));
    m_Board.ResetPowerWheel();
    EXPECT_FALSE(open == WheelFrame(3.7f)) << "the gears turn with the time";
}

// Each power's shots on their way over the full level screen, with their trails.
TEST_F(PowerPictures, EachPowerInFlight)
{
    struct Case
    {
        const char* name;
        int power;
        int frames;   // after the launch
        bool sprite;  // false: only its trail of particles shows the shot
    } cases[] = {
        {"power_bomb_flight", POWER_BOMB, 12, true},
        {"power_blast_flight", POWER_BLAST, 12, true},
        {"power_reward_flight", POWER_REWARD, 14, false},
        {"power_lightning_strike", POWER_LIGHTNING, 3, true},
        {"power_lightning_forks", POWER_LIGHTNING, 40, true},
        {"power_recolour_flight", POWER_RECOLOUR, 5, true},
        {"power_recolour_spreads", POWER_RECOLOUR, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        srand(3);
        for (int p = 0; p < 5; ++p)
            g_SaveData[SAVE_POWER_LEVEL + p] = 4;
        BuildLevel(m_Board, GAME_MODE_PUSH, kTiles);
        m_Board.ResetPowerWheel();
        g_ParticleSystem.Clear();
        m_Board.ChargePower(c.power, 14);
        int frame = 0;
        for (; frame < 100 && m_Board.m_PowerState != POWER_STATE_RUNNING; ++frame)
            Step(frame);
        ASSERT_EQ(m_Board.m_PowerState, POWER_STATE_RUNNING);
        for (int i = 0; i < c.frames; ++i)
            Step(frame++);
        ASSERT_NE(m_Board.FindEffect(c.power + 1), nullptr) << "still under way";
        const Pixels flight = WheelFrame(m_Board.m_fClock);
        EXPECT_TRUE(WritePng(OutputDir() / (std::string(c.name) + ".png"), flight, kScreenW, kScreenH));
        std::vector<CBoardEffect*> shots;
        shots.swap(m_Board.m_Effects);
        const Pixels without = WheelFrame(m_Board.m_fClock);
        shots.swap(m_Board.m_Effects);
        if (c.sprite) {
            EXPECT_FALSE(flight == without) << "the shots are drawn";
        }
    }
}

}  // namespace
}  // namespace board_test
