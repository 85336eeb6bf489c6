// The power wheel and the powers' shots, driven through the level's own update on known boards
// with a fixed seed: charging and switching, the wheel's states, each power at each level with
// the tiles it hits, the points it brings and the board it leaves, the tile pickers, and the
// shots' own rules (areas, lines, forks, spreads, reward arrivals).

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardLayout.h"
#include "TestSupport.h"
#include "board/BoardEffect.h"
#include "graphics/ParticleSystem.h"
#include "shell/FrameDriver.h"
#include "platform/Headless.h"
#include "shell/Folders.h"
#include "shell/Users.h"
#include "sound/SoundManager.h"

using namespace board_test;

namespace {

using Cell = std::pair<int, int>;  // column, row
using Cells = std::set<Cell>;

// Every cell filled: pairs of columns in one colour, so that groups are left after any power.
const Picture kFull = {
    "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR",
    "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR",
    "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR", "RRGGYYBBPPRR",
};

// A shot as the wheel launched it.
struct Shot
{
    int type, param, tile, count;
    float endX, endY;
};

int CellCol(const CTile* tile)
{
    return (int)(tile->m_fTargetX / 32);
}
int CellRow(const CTile* tile)
{
    return (int)(tile->m_fTargetY / 32);
}

int IndexOf(const CBoard& board, const CTile* tile)
{
    const auto it = std::find(board.m_Tiles.begin(), board.m_Tiles.end(), tile);
    return it == board.m_Tiles.end() ? -1 : int(it - board.m_Tiles.begin());
}

Cells Occupied(const CBoard& board)
{
    Cells cells;
    for (int c = 0; c < board.m_nCols; ++c)
        for (int r = 0; r < board.m_nRows; ++r)
            if (board.TileAt(c, r))
                cells.insert({c, r});
    return cells;
}

Cells Intersect(const Cells& a, const Cells& b)
{
    Cells out;
    for (const Cell& cell : a)
        if (b.count(cell))
            out.insert(cell);
    return out;
}

// The cells a bomb on (c, r) reaches: within two steps, or the 5 x 5 square without its corners.
Cells BombCells(int c, int r, bool big)
{
    Cells cells;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const int d = std::abs(dx) + std::abs(dy);
            if (big ? !(std::abs(dx) == 2 && std::abs(dy) == 2) : d <= 2)
                cells.insert({c + dx, r + dy});
        }
    return cells;
}

Cells LineCells(int c, int r, bool column)
{
    Cells cells;
    for (int x = 0; x < 12; ++x)
        cells.insert({x, r});
    if (column)
        for (int y = 0; y < 14; ++y)
            cells.insert({c, y});
    return cells;
}

class Powers : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        g_SaveData[MSG_POWER_WHEEL] = 1;  // the charged power's first-time note
        srand(7);
    }

    void Levels(int bomb, int blast, int reward, int lightning, int recolour)
    {
        const int levels[5] = {bomb, blast, reward, lightning, recolour};
        for (int p = 0; p < 5; ++p)
            g_SaveData[SAVE_POWER_LEVEL + p] = levels[p];
    }

    // Fills the wheel with the power's colour: the power is requested.
    void Charge(int power)
    {
        m_Board.ChargePower(power, 14 - g_SaveData[SAVE_CHARGE_UPGRADE]);
        ASSERT_EQ(m_Board.m_PowerState, POWER_STATE_CHARGED);
    }

    // Plays frames until the wheel has launched; the shots it launched.
    std::vector<Shot> PlayToLaunch(int maxFrames = 100)
    {
        for (int i = 0; i < maxFrames && m_Board.m_PowerState != POWER_STATE_RUNNING; ++i) {
            PlayFrame(m_Board, 0.02f);
            m_fPlayed += 0.02f;
        }
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_RUNNING);
        std::vector<Shot> shots;
        for (const CBoardEffect* e : m_Board.m_Effects)
            if (e->m_Type >= EFFECT_BOMB && e->m_Type <= EFFECT_RECOLOUR)
                shots.push_back({e->m_Type, e->m_Param, e->m_Tile, e->m_Count, e->m_fEndX, e->m_fEndY});
        return shots;
    }

    // Plays until the power is over and the board rests again, at most 10 s of game time;
    // the cells whose tiles were hit or struck on the way.
    Cells PlayToEnd()
    {
        Cells hit;
        float played = 0;
        while ((m_Board.m_PowerState != POWER_STATE_IDLE || !m_Board.m_bAtRest) && played < 10) {
            PlayFrame(m_Board, 0.02f);
            played += 0.02f;
            m_fPlayed += 0.02f;
            for (const CTile* tile : m_Board.m_Tiles)
                if (tile->m_State == TILE_POWER_HIT || tile->m_State == TILE_STRUCK)
                    hit.insert({CellCol(tile), CellRow(tile)});
        }
        EXPECT_LT(played, 10) << "the power never ended";
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE);
        EXPECT_EQ(m_Board.m_bPowerActive, 0);
        return hit;
    }

    // The board takes a click again: the move it found clears.
    void ExpectClicksTaken()
    {
        Settle(m_Board, 0.02f, 2000, PlayFrame);
        int32_t cell[2];
        ASSERT_TRUE(m_Board.FindMove(cell)) << Draw(m_Board);
        const size_t before = m_Board.m_Tiles.size();
        Click(m_Board, cell[0], cell[1], 0.02f, PlayFrame);
        EXPECT_GE(CountInState(m_Board, TILE_GROUP), 3) << "the click was not taken\n" << Draw(m_Board);
        EXPECT_EQ(m_Board.m_Tiles.size(), before);
    }

    // Points an in-flight shot at another tile.
    void Aim(size_t shot, int col, int row)
    {
        CBoardEffect* e = m_Board.m_Effects.at(shot);
        const CTile* tile = m_Board.TileAt(col, row);
        ASSERT_NE(tile, nullptr);
        const int index = IndexOf(m_Board, tile);
        if (e->m_Type == EFFECT_BLAST)
            e->m_Tile = index;
        else
            e->m_Param = index;
        e->m_fEndX = m_Board.m_fDrawX + tile->m_fX + 16;
        e->m_fEndY = m_Board.m_fDrawY + tile->m_fY + 16;
    }

    // Game time played by PlayToLaunch and PlayToEnd, on the level's clock.
    float m_fPlayed = 0;

    const CTile* ShotTarget(const Shot& shot) const
    {
        const int index = shot.type == EFFECT_BLAST || shot.type == EFFECT_LIGHTNING ? shot.tile : shot.param;
        return m_Board.m_Tiles.at((size_t)index);
    }
};

// ---- charging -----------------------------------------------------------------------------

TEST_F(Powers, AFullChargeRequestsThePowerAtTheTilesTheUpgradeAsks)
{
    struct Case
    {
        int upgrade, tiles;
    } cases[] = {{0, 14}, {2, 12}, {4, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("charge upgrade " + std::to_string(c.upgrade));
        Levels(1, 1, 1, 1, 1);
        g_SaveData[SAVE_CHARGE_UPGRADE] = c.upgrade;
        g_SaveData[MSG_POWER_WHEEL] = 0;
        m_Board.ResetPowerWheel();
        Events().clear();
        for (int i = 1; i < c.tiles; ++i)
            m_Board.ChargePower(TILE_RED, 1);
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE);
        EXPECT_EQ(m_Board.m_Charge, c.tiles - 1);
        m_Board.ChargePower(TILE_RED, 1);
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_CHARGED);
        EXPECT_EQ(m_Board.m_PowerToFire, POWER_BOMB);
        EXPECT_EQ(m_Board.m_Charge, c.tiles);
        EXPECT_EQ(CountEvents(BOARD_EVENT_MESSAGE, MSG_POWER_WHEEL), 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_POWER_CHARGED), 1);
        // A full charge stays full.
        m_Board.ChargePower(TILE_RED, 3);
        EXPECT_EQ(m_Board.m_Charge, c.tiles);
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_CHARGED);
    }
}

TEST_F(Powers, AnotherColourSwitchesThePowerAndALockedOneIsNeverChosen)
{
    Levels(1, 1, 0, 1, 1);
    m_Board.ResetPowerWheel();
    m_Board.ChargePower(TILE_RED, 3);
    m_Board.m_fWheelFlash = 0;
    m_Board.ChargePower(TILE_GREEN, 5);
    EXPECT_EQ(m_Board.m_ChosenPower, POWER_BLAST);
    EXPECT_EQ(m_Board.m_PrevPower, POWER_BOMB);
    EXPECT_EQ(m_Board.m_Charge, 5);
    EXPECT_EQ(m_Board.m_fWheelFlash, 1);

    // The reward is locked: yellow tiles leave no power chosen, however many come.
    for (int i = 0; i < 40; ++i) {
        m_Board.ChargePower(TILE_YELLOW, 1);
        EXPECT_EQ(m_Board.m_ChosenPower, -1);
        EXPECT_EQ(m_Board.m_Charge, 0);
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE);
    }
    EXPECT_EQ(m_Board.m_PrevPower, POWER_BLAST);

    // Stones and anything past the five colours charge nothing.
    m_Board.ChargePower(TILE_BLUE, 4);
    for (int kind : {(int)TILE_STONE, -1, 6, 99}) {
        m_Board.ChargePower(kind, 20);
        EXPECT_EQ(m_Board.m_ChosenPower, POWER_LIGHTNING) << kind;
        EXPECT_EQ(m_Board.m_Charge, 4) << kind;
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE) << kind;
    }
}

TEST_F(Powers, ClearedGroupsChargeTheWheelThroughTheTileUpdate)
{
    Levels(1, 1, 1, 1, 1);
    // A red group of 14 requests the bomb once its tiles are gone.
    BuildLevel(m_Board, GAME_MODE_PUSH, {"GG..........", "RRRRRRRGGYYB", "RRRRRRRBBYYB"});
    Click(m_Board, 0, 13, 0.02f, PlayFrame);
    for (int i = 0; i < 20 && m_Board.m_PowerState == POWER_STATE_IDLE; ++i)
        PlayFrame(m_Board, 0.02f);
    EXPECT_EQ(m_Board.m_ChosenPower, POWER_BOMB);
    EXPECT_NE(m_Board.m_PowerState, POWER_STATE_IDLE);
}

TEST_F(Powers, TheCrossFadeAndTheChargeShownFollowTheFrames)
{
    Levels(1, 1, 1, 1, 1);
    m_Board.ResetPowerWheel();
    m_Board.ChargePower(TILE_RED, 7);
    m_Board.ChargePower(TILE_GREEN, 7);  // half of 14
    int frames = 0;
    while (m_Board.m_fWheelFlash > 0 && frames < 100) {
        EXPECT_EQ(m_Board.m_PrevPower, POWER_BOMB);
        EXPECT_EQ(m_Board.m_fChargeShown, 0) << "the fill waits for the cross-fade";
        m_Board.UpdatePowerWheel(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 13) << "a quarter of a second";
    EXPECT_EQ(m_Board.m_PrevPower, -1);
    // The fill rises at 2 a second and settles on the charge.
    m_Board.UpdatePowerWheel(0.1f);
    EXPECT_FLOAT_EQ(m_Board.m_fChargeShown, 0.24f) << "0.04 in the frame the cross-fade ended, then 0.2";
    for (int i = 0; i < 10; ++i)
        m_Board.UpdatePowerWheel(0.1f);
    EXPECT_FLOAT_EQ(m_Board.m_fChargeShown, 0.5f);
}

// ---- the wheel's states -------------------------------------------------------------------

TEST_F(Powers, AChargedPowerWaitsForRestThenFiresAndLaunchesFromTheWheel)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    Charge(POWER_BOMB);
    m_Board.m_fWheelFlash = 0;
    m_Board.m_bAtRest = 0;
    m_Board.UpdatePowerWheel(0.02f);
    EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_CHARGED) << "tiles still move";
    m_Board.m_bAtRest = 1;
    m_Board.UpdatePowerWheel(0.02f);
    EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_FIRING);
    EXPECT_TRUE(m_Board.m_Effects.empty());
    m_Board.UpdatePowerWheel(0.02f);
    EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_RUNNING);
    EXPECT_EQ(m_Board.m_PowersFired, 1);
    EXPECT_EQ(m_Board.m_bPowerActive, 1);
    ASSERT_EQ(m_Board.m_Effects.size(), 1u);
    EXPECT_EQ(m_Board.m_Effects[0]->m_Type, EFFECT_BOMB);
    EXPECT_EQ(m_Board.m_Effects[0]->m_fStartX, 78);
    EXPECT_EQ(m_Board.m_Effects[0]->m_fStartY, 522);
    // No click while the power runs.
    g_nLeftButton = MOUSE_PRESSED;
    g_nMouseX = CellScreenX(0);
    g_nMouseY = CellScreenY(13);
    m_Board.FrameMove(0.02f, 0);
    EXPECT_EQ(CountInState(m_Board, TILE_GROUP), 0);
    g_nLeftButton = MOUSE_UP;
}

TEST_F(Powers, APowerWithoutATargetEndsInTheNextUpdate)
{
    struct Case
    {
        const char* what;
        int power;
        Picture board;
    } cases[] = {
        {"a bomb on an empty board", POWER_BOMB, {}},
        {"lightning on stones only", POWER_LIGHTNING, {"SSS.........", "SSSS........"}},
        {"a blast with every tile busy", POWER_BLAST, {"RGB........."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Levels(4, 4, 4, 4, 4);
        BuildLevel(m_Board, GAME_MODE_PUSH, c.board);
        if (c.power == POWER_BLAST)
            for (CTile* tile : m_Board.m_Tiles) {
                tile->m_State = TILE_LOCKING;
                tile->m_fDelay = 100;
            }
        m_Board.ResetPowerWheel();
        m_Board.m_ChosenPower = (int8_t)c.power;
        m_Board.m_PowerToFire = c.power;
        m_Board.m_PowerState = POWER_STATE_FIRING;
        m_Board.UpdatePowerWheel(0.02f);
        EXPECT_TRUE(m_Board.m_Effects.empty());
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_RUNNING);
        EXPECT_EQ(m_Board.m_bPowerActive, 1);
        m_Board.UpdatePowerWheel(0.02f);
        EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE);
        EXPECT_EQ(m_Board.m_bPowerActive, 0);
        EXPECT_EQ(m_Board.m_PrevPower, c.power);
        EXPECT_EQ(m_Board.m_ChosenPower, -1);
    }
}

TEST_F(Powers, CancellingDropsThePowerAndKeepsTheCharge)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    Charge(POWER_REWARD);
    m_Board.CancelPower();
    EXPECT_EQ(m_Board.m_PowerState, POWER_STATE_IDLE);
    EXPECT_EQ(m_Board.m_PowerToFire, -1);
    EXPECT_EQ(m_Board.m_ChosenPower, -1);
    EXPECT_EQ(m_Board.m_PrevPower, POWER_REWARD);
    EXPECT_EQ(m_Board.m_Charge, 14);
    EXPECT_EQ(m_Board.m_fWheelFlash, 1);
}

// ---- each power at each level -------------------------------------------------------------

// Every power at every level on the full board in the campaign: the shots launched, the tiles
// they hit (bombs: the area around each target; blasts: the target's row, and column where the
// blast has both; lightning: as many tiles of the struck kind as its forks reach), the points,
// and a board that rests with the hit tiles gone and takes clicks again.
TEST_F(Powers, EachPowerAtEachLevelHitsWhatItsLevelSays)
{
    for (int power = 0; power < 5; ++power)
        for (int level = 1; level <= 4; ++level) {
            SCOPED_TRACE("power " + std::to_string(power) + " at level " + std::to_string(level));
            srand(100 + 10 * power + level);
            int levels[5] = {1, 1, 1, 1, 1};
            levels[power] = level;
            Levels(levels[0], levels[1], levels[2], levels[3], levels[4]);
            BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
            m_Board.m_nColours = 5;
            m_Board.m_fTimeUsed = 20;
            m_Board.m_fScore = 0;
            m_fPlayed = 0;
            m_Board.m_PowersFired = 0;
            const Cells before = Occupied(m_Board);
            std::vector<int> kinds;
            for (const CTile* tile : m_Board.m_Tiles)
                kinds.push_back(tile->m_Kind);
            Events().clear();

            Charge(power);
            const std::vector<Shot> shots = PlayToLaunch();
            ASSERT_FALSE(shots.empty());
            for (const Shot& shot : shots)
                EXPECT_EQ(shot.type, power + 1);
            // Targets, read while every tile still stands where it stood.
            std::vector<Cell> targets;
            int struckKind = -1;
            for (const Shot& shot : shots)
                if (shot.type != EFFECT_REWARD) {
                    const CTile* t = ShotTarget(shot);
                    targets.push_back({CellCol(t), CellRow(t)});
                    if (shot.type == EFFECT_LIGHTNING)
                        struckKind = t->m_Kind;
                }
            const int tilesBefore = (int)m_Board.m_Tiles.size();
            const Cells hit = PlayToEnd();
            const float points = m_Board.m_fScore;

            Cells expected;
            switch (power) {
            case POWER_BOMB:
                ASSERT_EQ(shots.size(), level >= 3 ? 2u : 1u);
                for (const Cell& t : targets) {
                    const Cells area = BombCells(t.first, t.second, level == 2 || level == 4);
                    expected.insert(area.begin(), area.end());
                }
                expected = Intersect(expected, before);
                EXPECT_EQ(hit, expected);
                break;
            case POWER_BLAST: {
                ASSERT_EQ(shots.size(), level >= 3 ? 2u : 1u);
                const int lines[2] = {level >= 2 ? 2 : 1, level == 4 ? 2 : 1};
                for (size_t i = 0; i < shots.size(); ++i) {
                    EXPECT_EQ(shots[i].param, lines[i]);
                    const Cells line = LineCells(targets[i].first, targets[i].second, lines[i] == 2);
                    expected.insert(line.begin(), line.end());
                }
                if (shots.size() == 2) {
                    EXPECT_NE(targets[1].first, targets[0].first) << "the second blast is off the first's column";
                    EXPECT_NE(targets[1].second, targets[0].second) << "and off its row";
                }
                expected = Intersect(expected, before);
                EXPECT_EQ(hit, expected);
                break;
            }
            case POWER_REWARD:
                ASSERT_EQ(shots.size(), level >= 2 ? 2u : 1u);
                EXPECT_TRUE(hit.empty());
                EXPECT_EQ(points, 250.0f * level);
                // The clock ran on meanwhile.
                EXPECT_NEAR(m_Board.m_fTimeUsed, 20 + m_fPlayed - (level == 1 ? 0 : (level == 4 ? 10 : 5)), 1e-3);
                break;
            case POWER_LIGHTNING: {
                ASSERT_EQ(shots.size(), 1u);
                EXPECT_EQ(shots[0].count, level + 2);
                int pool = 0;
                for (int kind : kinds)
                    pool += kind == struckKind;
                const int strikes = std::min((1 << (level + 3)) - 1, pool);
                EXPECT_EQ((int)hit.size(), strikes);
                for (const Cell& cell : hit) {
                    EXPECT_EQ(kFull[(size_t)cell.second][(size_t)cell.first], kKindLetters[struckKind])
                        << "a struck tile of another kind";
                }
                break;
            }
            case POWER_RECOLOUR: {
                ASSERT_EQ(shots.size(), 1u);
                const int newKind = shots[0].count;
                const int limit[5] = {0, 4, 7, 13, 15};
                EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_RECOLOUR), limit[level]) << "one sound per shot landed";
                int painted = 0;
                for (size_t i = 0; i < m_Board.m_Tiles.size(); ++i)
                    if (m_Board.m_Tiles[i]->m_Kind != kinds[i]) {
                        ++painted;
                        EXPECT_EQ(m_Board.m_Tiles[i]->m_Kind, newKind);
                    }
                EXPECT_GE(painted, 1);
                EXPECT_LE(painted, limit[level]);
                EXPECT_TRUE(hit.empty());
                EXPECT_EQ(points, 0);
                break;
            }
            }
            if (power == POWER_BOMB || power == POWER_BLAST || power == POWER_LIGHTNING) {
                EXPECT_EQ(points, 10.0f * (float)hit.size());
                EXPECT_EQ((int)m_Board.m_Tiles.size(), tilesBefore - (int)hit.size());
            }
            EXPECT_EQ(m_Board.m_PowersFired, 1);
            ExpectClicksTaken();
        }
}

// ---- the shots' own rules on aimed targets -------------------------------------------------

TEST_F(Powers, BombsHitTheirAreaAroundTheTargetCell)
{
    struct Case
    {
        const char* what;
        int level, col, row, hits;
    } cases[] = {
        {"a level-1 bomb in a corner", 1, 0, 13, 6},
        {"a level-1 bomb mid-board", 1, 5, 6, 13},
        {"a level-2 bomb mid-board", 2, 5, 6, 21},
        {"a level-2 bomb in a corner", 2, 11, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Levels(c.level, 1, 1, 1, 1);
        BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
        m_Board.m_fScore = 0;
        const Cells before = Occupied(m_Board);
        Charge(POWER_BOMB);
        PlayToLaunch();
        Aim(0, c.col, c.row);
        const Cells hit = PlayToEnd();
        EXPECT_EQ((int)hit.size(), c.hits);
        EXPECT_EQ(hit, Intersect(BombCells(c.col, c.row, c.level == 2), before));
        EXPECT_EQ(m_Board.m_fScore, 10.0f * c.hits);
        ExpectClicksTaken();
    }
}

TEST_F(Powers, ABombOnAFallingTileHitsAroundTheCellItFallsTo)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    Charge(POWER_BOMB);
    PlayToLaunch();
    Aim(0, 5, 6);
    // The tile seems to hang two cells higher, still falling to its cell.
    CTile* tile = m_Board.TileAt(5, 6);
    tile->m_fY -= 64;
    tile->m_MoveY = 1;
    for (int i = 0; i < 100 && !m_Board.m_Effects.empty(); ++i)
        m_Board.UpdateEffects(0.02f, 0);
    Cells hit;
    for (const CTile* t : m_Board.m_Tiles)
        if (t->m_State == TILE_POWER_HIT)
            hit.insert({CellCol(t), CellRow(t)});
    EXPECT_EQ(hit, BombCells(5, 6, false));
}

TEST_F(Powers, ARowAndColumnBlastOnAFullBoardHitsTwentyFiveTiles)
{
    Levels(1, 2, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    m_Board.m_fScore = 0;
    Charge(POWER_BLAST);
    const std::vector<Shot> shots = PlayToLaunch();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].param, 2);
    Aim(0, 4, 9);
    const Cells hit = PlayToEnd();
    EXPECT_EQ(hit.size(), 25u);
    EXPECT_EQ(hit, LineCells(4, 9, true));
    EXPECT_EQ(m_Board.m_fScore, 250);
    // Stones and locked tiles on the line go too.
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, {"RsGgSB......", "GGRRBBYYRRGG"});
    Charge(POWER_BLAST);
    PlayToLaunch();
    Aim(0, 0, 12);
    const Cells row = PlayToEnd();
    EXPECT_EQ(row, (Cells{{0, 12}, {1, 12}, {2, 12}, {3, 12}, {4, 12}, {5, 12}}));
}

TEST_F(Powers, TheRewardBringsPointsAComboStartAndTime)
{
    struct Case
    {
        const char* what;
        int level, challenge;
        float used, usedAfter;
        int shots;
        bool combo;
    } cases[] = {
        {"level 1: points only", 1, CHALLENGE_NONE, 20, 20, 1, false},
        {"level 2 in the campaign: a second shot to the clock", 2, CHALLENGE_NONE, 20, 15, 2, false},
        {"level 2 in the timed run", 2, CHALLENGE_TIMED, 20, 15, 2, false},
        {"level 3: a combo starts", 3, CHALLENGE_NONE, 20, 15, 2, true},
        {"level 4 in the endless run: never the clock", 4, CHALLENGE_ENDLESS, 20, 20, 1, true},
        {"level 4 with 20 s used", 4, CHALLENGE_NONE, 20, 10, 2, true},
        {"level 4 with 5 s used", 4, CHALLENGE_NONE, 5, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Levels(1, 1, c.level, 1, 1);
        BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
        m_Board.m_Challenge = c.challenge;
        m_Board.m_fTimeLimit = 300;
        m_Board.m_fScore = 1000;
        m_Board.m_bComboRunning = 0;
        Charge(POWER_REWARD);
        const std::vector<Shot> shots = PlayToLaunch();
        m_Board.m_fTimeUsed = c.used;
        Events().clear();
        ASSERT_EQ((int)shots.size(), c.shots);
        EXPECT_EQ(shots[0].param, 0);
        EXPECT_EQ(shots[0].endX, 75);
        EXPECT_EQ(shots[0].endY, 25);
        if (c.shots == 2) {
            EXPECT_EQ(shots[1].param, 1);
            EXPECT_EQ(shots[1].endX, 735);
            EXPECT_EQ(shots[1].endY, 88);
        }
        // The shots alone, the clock standing still.
        for (int i = 0; i < 100 && !m_Board.m_Effects.empty(); ++i)
            m_Board.UpdateEffects(0.02f, 0);
        EXPECT_EQ(m_Board.m_fScore, 1000 + 250 * c.level);
        EXPECT_EQ(m_Board.m_bComboRunning, c.combo ? 1 : 0);
        EXPECT_EQ(m_Board.m_fTimeUsed, c.usedAfter);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_MESSAGE), 1);
        // Well out of the last half minute, the warning tick stops and ticks once.
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_STOP, SOUND_CLOCK_WARNING), c.shots - 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLOCK_WARNING), c.shots - 1);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_LOOP, SOUND_CLOCK_WARNING), 0);
        PlayToEnd();
    }
}

TEST_F(Powers, TheTimeShotKeepsTheTickInTheLastHalfMinute)
{
    Levels(1, 1, 2, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    m_Board.m_fTimeLimit = 100;
    Charge(POWER_REWARD);
    PlayToLaunch();
    m_Board.m_fTimeUsed = 90;  // 10 s left, 15 after the shot
    Events().clear();
    while (!m_Board.m_Effects.empty())
        m_Board.UpdateEffects(0.02f, 0);
    EXPECT_EQ(m_Board.m_fTimeUsed, 85);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_STOP, SOUND_CLOCK_WARNING), 0);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLOCK_WARNING), 1);
}

TEST_F(Powers, LightningStrikesForksAndNeverForksTwiceOntoOneTile)
{
    // A bolt with no forks strikes its tile alone.
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    const CTile* blue = m_Board.TileAt(6, 10);
    m_Board.AddEffect(EFFECT_LIGHTNING, 78, 522, 0, 0, IndexOf(m_Board, blue), 0, 0);
    m_Board.UpdateEffects(0.02f, 0);
    EXPECT_EQ(blue->m_State, TILE_STRUCK);
    EXPECT_EQ(CountInState(m_Board, TILE_STRUCK), 1);
    ASSERT_EQ(m_Board.m_Effects.size(), 1u) << "no fork";
    EXPECT_EQ(m_Board.m_Effects[0]->m_Param, 1) << "the bolt fades";

    // One blue tile left besides the struck one: one fork finds it, the other nothing.
    BuildLevel(m_Board, GAME_MODE_PUSH, {"...........R", "BRRGGYY.RRGB"});
    const CTile* first = m_Board.TileAt(0, 13);
    m_Board.AddEffect(EFFECT_LIGHTNING, 78, 522, 0, 0, IndexOf(m_Board, first), 2, 0);
    m_Board.UpdateEffects(0.02f, 0);
    EXPECT_EQ(m_Board.m_Effects.size(), 2u) << "one fork";
    m_Board.UpdateEffects(0.02f, 0);
    EXPECT_EQ(CountInState(m_Board, TILE_STRUCK), 2);
    EXPECT_EQ(m_Board.TileAt(11, 13)->m_State, TILE_STRUCK);

    // Over many seeds, the two forks of a strike never aim at the same tile.
    for (int seed = 0; seed < 50; ++seed) {
        srand((unsigned)seed);
        BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
        m_Board.AddEffect(EFFECT_LIGHTNING, 78, 522, 0, 0, IndexOf(m_Board, m_Board.TileAt(6, 10)), 1, 0);
        m_Board.UpdateEffects(0.02f, 0);
        ASSERT_EQ(m_Board.m_Effects.size(), 3u);
        EXPECT_NE(m_Board.m_Effects[1]->m_Tile, m_Board.m_Effects[2]->m_Tile) << "seed " << seed;
        for (size_t i = 1; i < 3; ++i)
            EXPECT_EQ(m_Board.m_Tiles[(size_t)m_Board.m_Effects[i]->m_Tile]->m_Kind, TILE_BLUE);
    }

    // At the top level a chain goes on through stones.
    Levels(1, 1, 1, 4, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, {"SSSSSSSSSSSS", "BRRRRRRRRRRR"});
    m_Board.AddEffect(EFFECT_LIGHTNING, 78, 522, 0, 0, IndexOf(m_Board, m_Board.TileAt(0, 13)), 6, 0);
    for (int i = 0; i < 200 && !m_Board.m_Effects.empty(); ++i)
        m_Board.UpdateEffects(0.02f, 0);
    EXPECT_EQ(CountInState(m_Board, TILE_STRUCK), 13);
}

// A level that ends during a chain drops the power: the struck tiles shatter while the forks
// still play their strike, and the tiles behind the struck ones move up the tile list. The
// forks then fade without striking whatever tile their index names by then.
TEST_F(Powers, CancellingDuringAChainLetsTheBoltsStillToStrikeFade)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    Charge(POWER_LIGHTNING);
    ASSERT_EQ(PlayToLaunch().size(), 1u);
    PlayFrame(m_Board, 0.02f);  // the first bolt strikes and forks
    ASSERT_EQ(m_Board.m_Effects.size(), 3u);
    std::set<const CTile*> struck;
    for (const CTile* tile : m_Board.m_Tiles)
        if (tile->m_State == TILE_STRUCK)
            struck.insert(tile);
    ASSERT_EQ(struck.size(), 3u) << "the struck tile and the two forks' targets";

    m_Board.CancelPower();
    // The struck tiles shatter and leave the list before the forks' strikes are over.
    for (int i = 0; i < 200 && m_Board.m_Tiles.size() > 165; ++i)
        RunFrame(m_Board, 0.02f);
    ASSERT_EQ(m_Board.m_Tiles.size(), 165u);
    for (int i = 0; i < 100 && !m_Board.m_Effects.empty(); ++i) {
        m_Board.UpdateEffects(0.02f, 0);
        RunFrame(m_Board, 0.02f);
    }
    EXPECT_TRUE(m_Board.m_Effects.empty()) << "the bolts faded";
    EXPECT_EQ(m_Board.m_Tiles.size(), 165u) << "no tile but the struck ones shattered";
    EXPECT_EQ(CountInState(m_Board, TILE_STRUCK), 0);
    for (const CTile* tile : m_Board.m_Tiles)
        EXPECT_EQ(struck.count(tile), 0u);
}

TEST_F(Powers, ALevelOneRecolourPaintsItsTileAndThreeSpreads)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    const CTile* target = m_Board.TileAt(0, 13);
    m_Board.AddEffect(EFFECT_RECOLOUR, 78, 522, 216, 528, IndexOf(m_Board, target), TILE_PINK, 1);
    Events().clear();
    int frames = 0;
    size_t most = 0;
    while (!m_Board.m_Effects.empty() && frames < 500) {
        m_Board.UpdateEffects(0.02f, 0);
        most = std::max(most, m_Board.m_Effects.size());
        ++frames;
    }
    EXPECT_EQ(target->m_Kind, TILE_PINK);
    EXPECT_EQ(most, 3u) << "three spreads in flight at once";
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_RECOLOUR), 4);
    int pink = 0;
    for (const CTile* tile : m_Board.m_Tiles)
        pink += tile->m_Kind == TILE_PINK;
    EXPECT_GE(pink, 28 + 2);
    EXPECT_LE(pink, 28 + 4);

    // The last generation paints and plays its sound without spreading; a stone stays.
    BuildLevel(m_Board, GAME_MODE_PUSH, {"SR.........."});
    Events().clear();
    m_Board.AddEffect(EFFECT_RECOLOUR, 78, 522, 0, 0, IndexOf(m_Board, m_Board.TileAt(0, 13)), TILE_GREEN, 0);
    m_Board.AddEffect(EFFECT_RECOLOUR, 78, 522, 0, 0, IndexOf(m_Board, m_Board.TileAt(1, 13)), TILE_GREEN, 0);
    for (int i = 0; i < 500 && !m_Board.m_Effects.empty(); ++i)
        m_Board.UpdateEffects(0.02f, 0);
    EXPECT_EQ(m_Board.TileAt(0, 13)->m_Kind, TILE_STONE);
    EXPECT_EQ(m_Board.TileAt(1, 13)->m_Kind, TILE_GREEN);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_RECOLOUR), 2);
}

TEST_F(Powers, AShotWhoseTileIsGoneEndsWithoutActing)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    const float score = m_Board.m_fScore;
    for (int type : {EFFECT_BOMB, EFFECT_BLAST, EFFECT_LIGHTNING, EFFECT_RECOLOUR})
        m_Board.AddEffect(type, 78, 522, 300, 300, 500, 500, 500);
    for (int i = 0; i < 200 && !m_Board.m_Effects.empty(); ++i)
        m_Board.UpdateEffects(0.02f, 0);
    EXPECT_TRUE(m_Board.m_Effects.empty());
    EXPECT_EQ(CountInState(m_Board, TILE_IDLE), 168);
    EXPECT_EQ(m_Board.m_fScore, score);
}

TEST_F(Powers, AfterAPowerTheBoardClosesTowardItsCentreEvenInTheDropMode)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_DROP, {"RG.....B....", "RG.....B....", "GR.....Y...."});
    m_Board.m_bMoveFound = 1;
    Charge(POWER_REWARD);
    PlayToLaunch();
    PlayToEnd();
    // The gap between the columns is closed.
    std::vector<int> columns;
    for (int c = 0; c < 12; ++c)
        if (m_Board.TileAt(c, 13))
            columns.push_back(c);
    ASSERT_EQ(columns.size(), 3u) << Draw(m_Board, 3);
    EXPECT_EQ(columns[2] - columns[0], 2) << Draw(m_Board, 3);
}

// ---- particles by detail ------------------------------------------------------------------

int CountParticles(int animation)
{
    int n = 0;
    for (const CParticle* particle : g_ParticleSystem.m_Particles)
        n += particle->m_Anim.m_nAnimation == animation;
    return n;
}

// The flares of a blast's line, the reward trail's flare and the lightning's sparks come only in
// high detail; the rest of each event comes in both.
TEST_F(Powers, SomeParticlesComeOnlyInHighDetail)
{
    struct Case
    {
        const char* what;
        int type, param;
        int animation;     // the particles counted
        int high, low;     // how many the shot adds, in high detail and without
        bool explosion;    // the shot's arrival also makes an explosion, counted apart
    } cases[] = {
        {"a row blast's flares", EFFECT_BLAST, 1, 21, 12, 0, true},
        {"a row blast's shards", EFFECT_BLAST, 1, 22, 24, 24, true},
        {"a reward trail's flare", EFFECT_REWARD, 0, 16, 1, 0, false},
        {"a reward trail's glow", EFFECT_REWARD, 0, 17, 1, 1, false},
        {"a strike's flash", EFFECT_LIGHTNING, 0, 18, 1, 1, false},
        {"a strike's sparks", EFFECT_LIGHTNING, 0, 1, 3, 0, false},
    };
    const uint8_t highDetail = g_bHighDetail;
    // A blast is gone once it has struck; a bolt fades on in its phase 1.
    auto Flying = [this](int type) {
        const CBoardEffect* shot = m_Board.FindEffect(type);
        return shot && (type != EFFECT_LIGHTNING || shot->m_Param == 0);
    };
    for (const Case& c : cases)
        for (int detail = 0; detail < 2; ++detail) {
            SCOPED_TRACE(std::string(c.what) + (detail ? " in high detail" : " in low detail"));
            g_bHighDetail = (uint8_t)detail;
            int fromExplosion = 0;
            if (c.explosion) {
                g_ParticleSystem.Clear();
                g_ParticleSystem.Explosion(300, 300);
                fromExplosion = CountParticles(c.animation);
            }
            Levels(1, 1, 1, 1, 1);
            BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
            g_ParticleSystem.Clear();
            const int tile = IndexOf(m_Board, m_Board.TileAt(3, 9));
            // The reward's trail in one frame of its flight, before it lands; the blast and the
            // bolt until they have struck.
            if (c.type == EFFECT_REWARD) {
                m_Board.AddEffect(EFFECT_REWARD, 300, 300, 300, 800, c.param, 0, 0);
                g_bTick25ms = 1;
                m_Board.UpdateEffects(0.02f, 0);
            } else {
                m_Board.AddEffect(c.type, 300, 300, 300, 300, tile, c.type == EFFECT_BLAST ? c.param : 0, 0);
                for (int i = 0; i < 100 && Flying(c.type); ++i)
                    m_Board.UpdateEffects(0.02f, 0);
            }
            g_bTick25ms = 0;
            EXPECT_EQ(CountParticles(c.animation) - fromExplosion, detail ? c.high : c.low);
        }
    g_bHighDetail = highDetail;
    g_ParticleSystem.Clear();
}

// ---- the tile pickers ---------------------------------------------------------------------

TEST_F(Powers, ThePickersChooseOnlyIdleTilesThatQualify)
{
    Levels(1, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, {"SB..........", "RGS.........", "RRGB........"});
    int32_t index = 99;
    // Away from nothing: any idle tile, stones included; each is found over enough draws.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(m_Board.PickTileAwayFrom(&index, -1), nullptr);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), m_Board.m_Tiles.size());
    // Away from the red tile at (0, 13): never in its row or column.
    const CTile* ref = m_Board.TileAt(0, 13);
    const int refIndex = IndexOf(m_Board, ref);
    for (int i = 0; i < 100; ++i) {
        const CTile* t = m_Board.PickTileAwayFrom(&index, refIndex);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(CellCol(t), 0);
        EXPECT_NE(CellRow(t), 13);
    }
    // Of a kind: stones only at the lightning's top level.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(m_Board.PickTileOfKind(&index, TILE_BLUE)->m_Kind, TILE_BLUE);
    Levels(1, 1, 1, 4, 1);
    seen.clear();
    for (int i = 0; i < 100; ++i)
        seen.insert(m_Board.PickTileOfKind(&index, TILE_BLUE)->m_Kind);
    EXPECT_EQ(seen, (std::set<int>{TILE_BLUE, TILE_STONE}));
    // Not of a kind: stones included.
    seen.clear();
    for (int i = 0; i < 100; ++i)
        seen.insert(m_Board.PickTileNotOfKind(&index, TILE_RED)->m_Kind);
    EXPECT_EQ(seen, (std::set<int>{TILE_GREEN, TILE_BLUE, TILE_STONE}));
    // Busy tiles never qualify; with none left: null and -1.
    for (CTile* tile : m_Board.m_Tiles)
        if (tile->m_Kind != TILE_GREEN)
            tile->m_State = TILE_STRUCK;
    EXPECT_EQ(m_Board.PickTileOfKind(&index, TILE_BLUE), nullptr);
    EXPECT_EQ(index, -1);
    index = 5;
    EXPECT_EQ(m_Board.PickTileNotOfKind(&index, TILE_GREEN), nullptr);
    EXPECT_EQ(index, -1);
    const int green = IndexOf(m_Board, m_Board.TileAt(1, 12));
    EXPECT_EQ(m_Board.PickTileAwayFrom(&index, green), m_Board.TileAt(2, 13));
    m_Board.TileAt(2, 13)->m_State = TILE_STRUCK;
    EXPECT_EQ(m_Board.PickTileAwayFrom(&index, green), nullptr);
    EXPECT_EQ(index, -1);
}

// ---- sound: two bombs of one power ---------------------------------------------------------

// The bombs of a level-3 power land in one frame: both shake the screen, and the explosion
// sound starts once, since the second finds it playing.
class PowersWithSound : public Powers
{
protected:
    void SetUp() override
    {
        Powers::SetUp();
        plat::headless::Enable();
        const std::string pack = std::string(QUILLMOOR_GAME_DIR) + "/Resources/sounds.wdx";
        std::filesystem::create_directory(m_dir.Path() / "Resources");
        std::filesystem::copy_file(pack, m_dir.Path() / "Resources" / "sounds.wdx");
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", m_dir.Path().wstring().c_str());
        swprintf(g_szUserFolder, MAX_PATH, L"%ls/", m_dir.Path().wstring().c_str());
        swprintf(g_szTempFile, MAX_PATH, L"%ls/data.tmp", m_dir.Path().wstring().c_str());
        InitSound();
    }
    void TearDown() override
    {
        delete g_pSoundManager;
        g_pSoundManager = nullptr;
        g_bSoundEnabled = 0;
        g_szProgramFolder[0] = g_szUserFolder[0] = g_szTempFile[0] = 0;
        Powers::TearDown();
    }
    testing_support::TempDir m_dir;
};

TEST_F(PowersWithSound, TwoBombsInOneFrameStartTheExplosionSoundOnce)
{
    ASSERT_EQ(g_bSoundEnabled, 1);
    Levels(3, 1, 1, 1, 1);
    BuildLevel(m_Board, GAME_MODE_PUSH, kFull);
    Charge(POWER_BOMB);
    ASSERT_EQ(PlayToLaunch().size(), 2u);
    Aim(0, 2, 3);
    Aim(1, 9, 10);
    Events().clear();
    int frames = 0;
    while (!m_Board.m_Effects.empty() && frames < 100) {
        m_Board.UpdateEffects(0.02f, 0);
        ++frames;
    }
    EXPECT_EQ(CountInState(m_Board, TILE_POWER_HIT), 26);
    EXPECT_EQ(m_Board.m_fShake, 6);
    EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_BOMB), 1);
}

// The clock's warning loops while less than 30 s are left and is silent above 30 s, however a
// time shot moves the clock about the mark: neither its tick nor a clock lifted to just above
// 30 s may keep the loop from starting again when the time falls below. Frames of 1/32 s, with
// the sound mixed as it plays, so that the shot's one-second tick ends as it would in the game.
TEST_F(PowersWithSound, TheWarningLoopsWheneverTheClockIsUnderThirtySeconds)
{
    ASSERT_EQ(g_bSoundEnabled, 1);
    const float kStep = 1.0f / 32;
    const int kMixedFrames = 44100 / 32;  // a frame's sound, in stereo sample pairs
    std::vector<int16_t> mixed(2 * kMixedFrames);
    auto loopingVoices = [] {
        int looping = 0;
        for (IDirectSoundBuffer* voice : g_pSoundManager->m_Sounds[SOUND_CLOCK_WARNING].m_pVoices) {
            DWORD status = 0;
            if (voice && SUCCEEDED(voice->GetStatus(&status)) && (status & DSBSTATUS_LOOPING))
                ++looping;
        }
        return looping;
    };
    struct Case
    {
        const char* what;
        int reward;  // the reward power's level: 2 gives the clock 5 s, 4 gives 10 s; 0 no shot
        float left;  // the time left when the shot lands
        int stops;   // the warning's stops from the shot on
    } cases[] = {
        {"the clock alone: silent at 30 s, looping below", 0, 30, 0},
        {"lifted to just above 30 s, below again in the shot's own frame", 2, 25.01f, 1},
        {"lifted half a second above, below again while the shot's tick sounds", 2, 25.5f, 1},
        {"lifted well above, below again after the tick", 4, 25.5f, 1},
        {"from just below 30 s to above", 2, 29.99f, 1},
        {"lifted to exactly 30 s: the loop plays on", 2, 25, 0},
        {"kept under 30 s: the loop plays on under the tick", 2, 10, 0},
        {"from just above 30 s to further above", 2, 30.01f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_pSoundManager->Stop(SOUND_CLOCK_WARNING);  // as the screen change before a level does
        CBoard board;
        Levels(1, 1, c.reward, 1, 1);
        BuildLevel(board, GAME_MODE_PUSH, {"RRR........."});
        board.SetChallenge(CHALLENGE_TIMED);
        board.m_fTimeLimit = 100;
        // A second of the clock up to the shot, from above 30 s, then eight more; after every
        // frame the loop plays below 30 s, not above, and at 30 s exactly it is as it was.
        const float start = c.left < 30 ? 30.5f : c.left + 1;
        board.m_fTimeUsed = 100 - start;
        board.m_fTimeLeft = start;
        bool expected = false;
        int wrong = 0, firstWrong = -1;
        for (int frame = 0; frame < 9 * 32; ++frame) {
            if (frame == 32) {
                board.m_fTimeUsed = board.m_fTimeLimit - c.left;
                board.m_fTimeLeft = c.left;
                if (c.reward > 0)
                    board.AddEffect(EFFECT_REWARD, 735, 88, 735, 88, 1, 0, 0);  // lands in this frame
                Events().clear();
            }
            PlayFrame(board, kStep);
            plat::headless::PullAudio(mixed.data(), kMixedFrames);
            const float left = board.m_fTimeLimit - board.m_fTimeUsed;
            expected = left < 30 || (left == 30 && expected);
            if (loopingVoices() != (expected ? 1 : 0) && wrong++ == 0)
                firstWrong = frame;
        }
        ASSERT_EQ(board.m_Result, RESULT_NONE);
        EXPECT_LT(board.m_fTimeLimit - board.m_fTimeUsed, 30) << "the run ends below 30 s";
        EXPECT_EQ(wrong, 0) << "first in frame " << firstWrong;
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND_STOP, SOUND_CLOCK_WARNING), c.stops);
        EXPECT_EQ(CountEvents(BOARD_EVENT_SOUND, SOUND_CLOCK_WARNING), c.reward > 0 ? 1 : 0) << "the shot's tick";
    }
}

}  // namespace
