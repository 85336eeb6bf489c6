// The commands behind the buttons, in the test's own process against the built content: the
// won level banked and the way on, finished runs in the high scores and the tables paged,
// upgrades bought and refused with the screen's locks and picture, users deleted and chosen,
// names refused, the 50-wins refusal, the options' small-desktop rule and Back on a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "board/Board.h"
#include "graphics/ParticleSystem.h"
#include "interface/WindowDefinitions.h"
#include "shell/DeviceLayer.h"
#include "shell/GuiCommands.h"
#include "shell/HighScores.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/UpgradeScreen.h"
#include "shell/Users.h"
#include "shell/WinMain.h"

using namespace screen_test;
namespace fs = std::filesystem;

namespace {

// A save entry of a group, by the index within it.
int Entry(int first, int k)
{
    // Both arguments count as plain ints, so a group's first entry and a mode constant add to one
    // index into g_SaveData. k counts from 0 and is not checked against the size of the group.
    return first + k;
}

// The string of a definition's first label: the text of a message window.
int LabelString(const int* words, int count)
{
    // The elements start at word 3. Each takes seven words plus the extra ones its type calls for,
    // and its string id is the seventh. A label without extra words at 3 has its string at word 9,
    // and the next element starts at 10. A type of -1 or the word count ends the walk.
    for (int i = 3; i < count && words[i] != -1; i += 7 + DefinitionExtraWords(words[i]))
        if (words[i] == ELEM_LABEL)
            return words[i + 6];
    // No label in the definition. The name tests compare this result with the string ids of open
    // windows, so it has to stay apart from real ids.
    return -1;
}

// Commands go straight into OnGUIEvent and the tests read what they leave in the globals: the save
// record, the board, the window list, the string table and the requested transition. The user's
// files land in the fixture's temporary folder, so a test can compare disk with memory.
class GuiCommands : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything this class does
        // happens while the base's folder and device are there.
        ScreenFixture::SetUp();
        // The resets below come after InitGlobals, so that its values cannot replace the state the
        // tests start from.
        InitGlobals();
        LoadTexts();
        // A cleared record means no level won, no mode unlocked and no message shown yet. Tests
        // then write just the entries they depend on.
        std::fill(std::begin(g_SaveData), std::end(g_SaveData), 0);
        FillDefaultHighScores();
        g_Board.m_Challenge = CHALLENGE_NONE;
        g_nGameScreen = SCREEN_MENU;
    }
    void TearDown() override
    {
        // Users, transition and particles are globals that outlive the fixture object, so they are
        // emptied here before another test runs in the same process.
        FreeUsers();
        g_nCurrentUser = -1;
        g_bTransition = 0;
        g_ParticleSystem.Clear();
        // These calls run after every test, though just the upgrade picture test gives the board
        // and the particles a device. They come before the base's TearDown, while the fixture's
        // device still exists.
        g_Board.OnDestroyDevice();
        g_ParticleSystem.OnDestroyDevice();
        ScreenFixture::TearDown();
    }

    // A user with a new record in memory and on disk; the last one added is current.
    static void AddSavedUser(const wchar_t* name)
    {
        // The order matters: the record in memory may still hold the previous user's progress, and
        // without the reset SaveGame would write it under the new name. That would happen when
        // several users are added in a row.
        AddUser(name);
        ResetProgress();
        SaveGame();
    }

    // Passes the handler's answer through: 0 for a command carried out, such as banking a level.
    // Window 0 is the main menu. No mouse or hit test is involved, so a click here also reaches a
    // button the player could not press.
    static int Click(int control, int window = 0) { return OnGUIEvent(GUI_CLICK, control, window, 0); }

    std::string UserFile(const std::string& name) const { return dir.File("user/" + name); }

    // A file that is not there gives the word "missing" instead of an error. The deletion test
    // relies on it, and a comparison with Memory() then fails with a readable value.
    std::string SaveFile(const std::string& user) const
    {
        const std::string path = UserFile(user + ".sav");
        return fs::exists(path) ? testing_support::ReadFileBytes(path) : std::string("missing");
    }

    // The explicit length keeps the zero bytes, which a plain C string would stop at. The .sav
    // file is expected to equal these bytes exactly, with nothing before or after them.
    static std::string Memory() { return std::string(reinterpret_cast<const char*>(g_SaveData), sizeof g_SaveData); }

    // The commands publish what a window shows by rewriting strings in the table. The tests read
    // 11 and 12 for the scores and names of the high scores, 27 for the user list and 51 for the
    // upgrade points.
    static std::wstring Text(int id) { return g_pStringTable->GetText(id); }

    // A closing window stays in the list while it fades, so it is left out of the count. The
    // result is a number and not a yes or no, so that a window opened twice by two clicks shows up
    // as 2.
    static int OpenCount(int windowId)
    {
        int n = 0;
        for (const CInterfaceWindow* w : g_InterfaceManager.m_Windows)
            n += w->m_Id == windowId && !w->m_bClosing ? 1 : 0;
        return n;
    }

    // Every window gone at once.
    static void ClearWindows()
    {
        // Closing windows can remain listed for a while, so a frame step of zero length follows to
        // take them off. Tests that look at m_Windows.back() or the list's size need it really
        // empty.
        g_InterfaceManager.CloseAll(false);
        g_InterfaceManager.FrameMove(0, 0);
    }

    // A command just requests the change of screen; g_nGameScreen keeps its value because no frame
    // runs here. Clear g_bTransition before the click, or a request left from an earlier one
    // satisfies the first check.
    static void ExpectTransition(int screen, int arg, const std::string& why)
    {
        EXPECT_EQ(g_bTransition, 1) << why;
        EXPECT_EQ(g_nTransitionScreen, screen) << why;
        EXPECT_EQ(g_nTransitionArg, arg) << why;
    }
};

// ---- a won campaign level ---------------------------------------------------------------------

TEST_F(GuiCommands, NextBanksTheWonLevelAndGoesOnToTheBonusUpgradesMapOrCompletedScreen)
{
    // The rows fix which destination wins. Level 100 is also a fourth level and has points, yet it
    // completes the game; level 4 has points, yet it goes to the bonus; points lead to the upgrade
    // screen just while upgrades are left; otherwise the map comes next.
    struct Case
    {
        const char* why;
        // levelBefore counts the levels already won, so 3 means that the fourth is being banked
        // now and 99 that the hundredth is.
        int mode, levelBefore, levelPoints, pointsBefore, upgradesDone;
        float gameScoreBefore;
        int screen, arg;
        bool refill, drop, puzzle;
    } cases[] = {
        {"a first win without points goes to the map", GAME_MODE_PUSH, 0, 0, 0, 0, 500, SCREEN_MAP, 0, false, false,
         false},
        {"points to spend go to the upgrade screen; the second level opens refill", GAME_MODE_REFILL, 1, 2, 0, 0, 500,
         SCREEN_UPGRADES, 0, true, false, false},
        {"points left from before also go there", GAME_MODE_PUSH, 2, 0, 3, 0, 500, SCREEN_UPGRADES, 0, true, false,
         false},
        {"every fourth level goes to the catch bonus, points or not", GAME_MODE_PUSH, 3, 3, 0, 0, 500, SCREEN_LEVEL,
         GAME_MODE_CATCH, true, false, false},
        {"with no upgrade left the points wait: the map", GAME_MODE_DROP, 4, 1, 5, 1, 500, SCREEN_MAP, 0, true, false,
         false},
        {"the eighth level opens drop", GAME_MODE_REFILL, 7, 0, 0, 0, 500, SCREEN_LEVEL, GAME_MODE_CATCH, true, true,
         false},
        {"the twelfth opens puzzle", GAME_MODE_PUZZLE, 11, 0, 0, 0, 500, SCREEN_LEVEL, GAME_MODE_CATCH, true, true,
         true},
        {"the hundredth completes the game", GAME_MODE_PUSH, 99, 4, 2, 0, 9000, SCREEN_COMPLETE, 0, true, true, true},
    };
    AddSavedUser(L"Alice");
    for (const Case& c : cases) {
        // Each row starts from a fresh record, so wins and unlocks of the row before cannot carry
        // over. The same holds for the high score the last row adds.
        ResetProgress();
        FillDefaultHighScores();
        g_SaveData[SAVE_MODE_LEVEL0 + c.mode] = 3;
        g_SaveData[SAVE_UPGRADES_DONE] = c.upgradesDone;
        g_nGameScreen = SCREEN_LEVEL;
        g_bTransition = 0;
        CBoard& b = g_Board;
        b.m_GameMode = c.mode;
        b.m_Level = c.levelBefore;
        b.m_fGameScore = c.gameScoreBefore;
        b.m_fScore = 1000;
        b.m_fTimeLeft = 20.5f;
        // The level's numbers and the game's totals differ on purpose, so the record shows how
        // they merge: 100 + 30 tiles give 130 and 5 + 2 powers give 7, while the best combo is the
        // larger of 7 and 9, not their sum.
        b.m_TilesRemoved = 30;
        b.m_TilesRemovedGame = 100;
        b.m_PowersFired = 2;
        b.m_PowersFiredGame = 5;
        b.m_BestCombo = 9;
        b.m_BestComboGame = 7;
        b.m_UpgradePoints = c.pointsBefore;
        b.m_LevelUpgradePoints = c.levelPoints;

        EXPECT_EQ(Click(IDC_NEXT, 19), 0);

        ExpectTransition(c.screen, c.arg, c.why);
        // The entry holds the mode plus one, which keeps a level won in mode 0 apart from the 0 of
        // a level not yet won.
        EXPECT_EQ(g_SaveData[SAVE_LEVEL_MODE + c.levelBefore], c.mode + 1) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_MODE_LEVEL0 + c.mode], 4) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_LEVEL], c.levelBefore + 1) << c.why;
        // The time bonus is 5 x 20.5 = 102.5, so the level brings 1102.5 and the integer entry
        // drops the half: 500 becomes 1602 and 9000 becomes 10102.
        EXPECT_EQ(g_SaveData[SAVE_SCORE], static_cast<int>(c.gameScoreBefore) + 1102) << c.why << ": + 1000 + 5 x 20.5";
        EXPECT_EQ(g_SaveData[SAVE_POINTS], c.pointsBefore + c.levelPoints) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_TILES_REMOVED], 130) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_POWERS_FIRED], 7) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_BEST_COMBO], 9) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_MODE], c.mode) << c.why;
        // The unlocks depend on the level reached, not on passing it exactly. The third-level row
        // starts from a reset record and never banked level 2, yet refill must be open afterwards;
        // likewise the twelfth level opens all three.
        EXPECT_EQ(g_SaveData[Entry(SAVE_UNLOCK_MODE0, GAME_MODE_REFILL)], c.refill ? 1 : 0) << c.why;
        EXPECT_EQ(g_SaveData[Entry(SAVE_UNLOCK_MODE0, GAME_MODE_DROP)], c.drop ? 1 : 0) << c.why;
        EXPECT_EQ(g_SaveData[Entry(SAVE_UNLOCK_MODE0, GAME_MODE_PUZZLE)], c.puzzle ? 1 : 0) << c.why;
        EXPECT_EQ(SaveFile("Alice"), Memory()) << c.why << ": the record is on disk";
        if (c.screen == SCREEN_COMPLETE) {
            // 9000 + 1102.5 heads the campaign's table, under the player's name.
            EXPECT_EQ(g_HighScores[0].score, 10102u);
            // Table 0 is the campaign's. The two strings hold one line per row, so the six
            // characters compared below cover the whole first line with its line break.
            EXPECT_EQ(g_nHighScoreTable, 0);
            EXPECT_EQ(Text(12).substr(0, 6), L"Alice\n");
            EXPECT_EQ(Text(11).substr(0, 6), L"10102\n");
        } else {
            EXPECT_EQ(g_HighScores[0].score, 10000u) << c.why << ": no high score before the end";
        }
    }
}

// ---- high scores ------------------------------------------------------------------------------

TEST_F(GuiCommands, AFinishedTimedRunEntersItsTableInOrderThroughTheSafeSave)
{
    AddSavedUser(L"Cara");
    // Puts an hs.dat on disk before the run ends, so that the save has an old file to replace.
    SaveHighScores();
    // A copy of all the tables, not just the one that changes, so the comparison also catches a
    // run written into a neighbouring table.
    std::vector<HighScoreEntry> expected(g_HighScores, g_HighScores + HIGH_SCORE_TABLES * HIGH_SCORE_ROWS);
    g_Board.m_Challenge = CHALLENGE_TIMED;
    g_Board.m_GameMode = GAME_MODE_DROP;
    // The fraction is dropped, not rounded: the row must show 9600, where rounding would give
    // 9601.
    g_Board.m_fScore = 9600.7f;
    g_nGameScreen = SCREEN_LEVEL;

    Click(IDC_RUN_FINISH, 22);

    // Table 2 (timed drop): 10000, then the run, then the old rows down to 6000.
    HighScoreEntry* table = expected.data() + 2 * HIGH_SCORE_ROWS;
    // Rows 1 to 8 move to 2 to 9, which overwrites the old row 9 and frees row 1 for the run. The
    // ranges overlap, so memmove is needed here.
    std::memmove(table + 2, table + 1, 8 * sizeof(HighScoreEntry));
    // The whole entry is cleared because the tables are compared as raw bytes: what was left of
    // the old name after the new one's four letters would count as a difference.
    std::memset(&table[1], 0, sizeof table[1]);
    for (int i = 0; i < 4; ++i)
        table[1].name[i] = L"Cara"[i];
    table[1].score = 9600;
    EXPECT_EQ(std::memcmp(g_HighScores, expected.data(), sizeof g_HighScores), 0);
    EXPECT_EQ(g_HighScores[2 * HIGH_SCORE_ROWS + 9].score, 6000u) << "the old last row dropped out";
    const std::string file = UserFile("hs.dat");
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              std::string(reinterpret_cast<const char*>(expected.data()), sizeof g_HighScores));
    EXPECT_FALSE(fs::exists(file + ".tmp")) << "the new file replaced the old one whole";
    // With the tables wiped first, a match after loading can come from the file alone.
    std::memset(g_HighScores, 0, sizeof g_HighScores);
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(std::memcmp(g_HighScores, expected.data(), sizeof g_HighScores), 0) << "read back";

    EXPECT_EQ(g_nHighScoreTable, 2);
    EXPECT_EQ(Text(11).substr(0, 17), L"10000\n9600\n9500\n9");
    ExpectTransition(SCREEN_MENU, 1, "the menu opens on the high scores");

    // An endless run below every row changes nothing.
    g_Board.m_Challenge = CHALLENGE_ENDLESS;
    g_Board.m_GameMode = GAME_MODE_PUZZLE;
    // This score lies under the lowest row, so the tables stay byte for byte as they were. The
    // shown table still switches to the run's own, number 7.
    g_Board.m_fScore = 5499.9f;
    Click(IDC_RUN_FINISH2, 23);
    EXPECT_EQ(std::memcmp(g_HighScores, expected.data(), sizeof g_HighScores), 0);
    EXPECT_EQ(g_nHighScoreTable, 7);
}

TEST_F(GuiCommands, NextAndPreviousPageThroughTheEightTablesAndWrap)
{
    // Gives each table a top score that names it, for example 20003 for table 3, so the text shows
    // which table was really put on screen and not just which index is stored.
    for (int t = 0; t < HIGH_SCORE_TABLES; ++t)
        g_HighScores[t * HIGH_SCORE_ROWS].score = 20000 + t;
    SetHighScoreText(CHALLENGE_NONE, GAME_MODE_PUSH);
    // Nine clicks from table 0 go once past the end and stop at table 1. The way back starts from
    // there, so its first expected table is 0, and it wraps twice.
    const int forward[] = {1, 2, 3, 4, 5, 6, 7, 0, 1};
    for (int t : forward) {
        Click(IDC_NEXT_TABLE, 7);
        EXPECT_EQ(g_nHighScoreTable, t);
        EXPECT_EQ(Text(11).substr(0, 5), std::to_wstring(20000 + t));
    }
    const int back[] = {0, 7, 6, 5, 4, 3, 2, 1, 0, 7};
    for (int t : back) {
        Click(IDC_PREV_TABLE, 7);
        EXPECT_EQ(g_nHighScoreTable, t);
        EXPECT_EQ(Text(11).substr(0, 5), std::to_wstring(20000 + t));
    }
}

// ---- upgrades ---------------------------------------------------------------------------------

TEST_F(GuiCommands, UpgradeButtonsTakeTheirLevelsAndLockUntilTheirCampaignLevel)
{
    struct Case
    {
        const char* why;
        int level, complete;
        // Position k stands for button 63 + k. At level 5 positions 2 and 5 open, at 10 position
        // 8, at 15 positions 3 and 6, at 20 the remaining 4 and 7. Level 4 is there to catch a
        // limit that is off by one.
        const char* open;  // the buttons 63..71 that take input, '1' each
    } cases[] = {
        {"a new campaign: the first two powers", 0, 0, "110000000"},
        {"level 4 is not yet 5", 4, 0, "110000000"},
        {"level 5: the third power and the combo", 5, 0, "111001000"},
        {"level 10: the time", 10, 0, "111001001"},
        {"level 15: the fourth power and the rows", 15, 0, "111101101"},
        {"level 20: everything", 20, 0, "111111111"},
        {"a completed game locks nothing", 0, 1, "111111111"},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(g_SaveData), std::end(g_SaveData), 0);
        g_SaveData[SAVE_LEVEL] = c.level;
        g_SaveData[SAVE_GAME_COMPLETE] = c.complete;
        g_SaveData[SAVE_POINTS] = 7;
        // Hands out the levels 0, 1, 2, 3, 4, 0, 1, 2, 3 to the nine slots, so slot 4 is the one
        // at the top level.
        for (int k = 0; k < UPGRADE_SLOTS; ++k)
            g_SaveData[g_UpgradeSlots[k].saveEntry] = k % 5;
        ClearWindows();
        // The window has to be open before the update, since the buttons looked up below are
        // elements of the open window.
        OpenDefinedWindow(g_UpgradeWindow, UPGRADE_WINDOW_WORDS, WINDOW_STILL);
        UpdateUpgradeButtons();
        std::string open;
        for (int k = 0; k < UPGRADE_SLOTS; ++k) {
            const CInterfaceElement* button = g_InterfaceManager.FindElement(IDC_UPGRADE_FIRST + k);
            ASSERT_NE(button, nullptr);
            open += button->m_bDisabled ? '0' : '1';
            EXPECT_EQ(button->m_Extra, k % 5) << c.why;
            // Grey and disabled are separate states here: grey marks a power at level 4, disabled
            // marks a lock. At level 20 button 67 is grey although it takes input.
            EXPECT_EQ(button->m_bGreyed, k % 5 == 4 ? 1 : 0) << c.why << ": button " << IDC_UPGRADE_FIRST + k;
        }
        EXPECT_EQ(open, c.open) << c.why;
        EXPECT_EQ(Text(51), L"7");
    }
}

TEST_F(GuiCommands, TheLastPointBuysOneLevelAndThenEveryPurchaseIsRefused)
{
    AddSavedUser(L"Dana");
    g_SaveData[SAVE_POINTS] = 1;
    g_SaveData[SAVE_POWER_LEVEL + 2] = 4;
    RestoreProgress();
    // The refusals are tried while a point is still there, so an empty purse cannot be their
    // cause. The last argument is the level the button shows, and -1 is the answer to a refused
    // purchase.
    EXPECT_EQ(OnGUIEvent(GUI_UPGRADE, IDC_UPGRADE_FIRST + 2, 14, 4), -1) << "a power already at 4";
    EXPECT_EQ(OnGUIEvent(GUI_UPGRADE, IDC_UPGRADES_DONE, 14, 0), -1) << "not an upgrade button";
    EXPECT_EQ(OnGUIEvent(GUI_UPGRADE, IDC_OK_MESSAGE, 14, 0), -1) << "not an upgrade button";
    EXPECT_EQ(g_SaveData[SAVE_POINTS], 1) << "the refusals spent nothing";

    EXPECT_EQ(OnGUIEvent(GUI_UPGRADE, IDC_UPGRADE_FIRST + 5, 14, 0), 0);
    EXPECT_EQ(g_SaveData[SAVE_COMBO_UPGRADE], 1);
    EXPECT_EQ(g_SaveData[SAVE_POINTS], 0);
    EXPECT_EQ(g_Board.m_UpgradePoints, 0) << "the board has the record's points";
    EXPECT_EQ(Text(51), L"0");
    // Kept as the reference for the refusal that follows: the file must hold the same bytes after
    // it.
    const std::string saved = SaveFile("Dana");
    EXPECT_EQ(saved, Memory());

    // This power is at level 1 and could still rise, so the lack of points is what refuses it.
    EXPECT_EQ(OnGUIEvent(GUI_UPGRADE, IDC_UPGRADE_FIRST + 0, 14, 1), -1) << "no point left";
    EXPECT_EQ(g_SaveData[SAVE_POWER_LEVEL], 1);
    EXPECT_EQ(SaveFile("Dana"), saved);
}

TEST_F(GuiCommands, BuyingTheLastUpgradeTurnsTheLeftoverPointsIntoScore)
{
    struct Case
    {
        const char* why;
        int shownBefore;
        int messages;
    } cases[] = {
        {"the message shows the first time", 0, 1},
        {"and never again", 1, 0},
    };
    AddSavedUser(L"Eve");
    for (const Case& c : cases) {
        ClearWindows();
        g_ParticleSystem.Clear();
        // Every slot is put at its top level and the time upgrade is then taken back to 3, so one
        // purchase remains and the next event makes it.
        for (const UpgradeSlot& slot : g_UpgradeSlots)
            g_SaveData[slot.saveEntry] = 4;
        g_SaveData[SAVE_TIME_UPGRADE] = 3;
        // Four points: one pays for the upgrade and three are left over. They become 3 x 2000 =
        // 6000, which lifts the score from 1000 to 7000.
        g_SaveData[SAVE_POINTS] = 4;
        g_SaveData[SAVE_SCORE] = 1000;
        // The message's save entry is its "already shown" flag. It must read 1 after both cases,
        // while window 74 opens just in the case that started with 0.
        g_SaveData[MSG_ALL_UPGRADES] = c.shownBefore;
        g_SaveData[SAVE_UPGRADES_DONE] = 0;

        EXPECT_EQ(OnGUIEvent(GUI_UPGRADE, IDC_UPGRADE_LAST, 14, 3), 0) << c.why;

        EXPECT_FALSE(HasUpgradesLeft());
        EXPECT_EQ(g_SaveData[SAVE_POINTS], 0) << c.why;
        EXPECT_EQ(g_SaveData[SAVE_SCORE], 7000) << c.why << ": three points left, 2000 each";
        EXPECT_EQ(g_Board.m_fGameScore, 7000.0f) << c.why;
        EXPECT_EQ(Text(51), L"0");
        EXPECT_EQ(OpenCount(74), c.messages) << c.why;
        EXPECT_EQ(g_SaveData[MSG_ALL_UPGRADES], 1);
        EXPECT_EQ(SaveFile("Eve"), Memory()) << c.why;
        ASSERT_EQ(g_ParticleSystem.m_Texts.size(), 1u) << c.why;
        const CTextParticle* text = g_ParticleSystem.m_Texts[0];
        // The particle stores glyph codes and not characters, so the expected number goes through
        // the same string table before the two are compared.
        const std::vector<WORD> glyphs = g_pStringTable->Encode(L"6000");
        EXPECT_EQ(std::vector<WORD>(text->m_Text, text->m_Text + text->m_nLength), glyphs);
        EXPECT_EQ(text->m_x, 70);
        EXPECT_EQ(text->m_y, 510);
        // The number drifts to the right and upwards, as y grows downwards on the screen, and
        // without acceleration it keeps that speed.
        EXPECT_EQ(text->m_vx, 10);
        EXPECT_EQ(text->m_vy, -30);
        EXPECT_EQ(text->m_ay, 0);
        EXPECT_EQ(text->m_fLife, 3);
    }
    // Leaving with nothing to buy: won levels stop coming here.
    Click(IDC_UPGRADES_DONE, 14);
    EXPECT_EQ(g_SaveData[SAVE_UPGRADES_DONE], 1);
    ExpectTransition(SCREEN_MAP, 0, "on to the map");
}

TEST_F(GuiCommands, TheUpgradeScreenShowsLockedIconsGreyWithTheLock)
{
    // The screen draws with sprites of both the board and the particle system, so both get the
    // device and load theirs before a picture is taken. A negative result means that loading
    // failed, and the test stops there.
    g_Board.OnCreateDevice(device);
    ASSERT_GE(g_Board.LoadSprites(18), 0);
    g_ParticleSystem.OnCreateDevice(device);
    ASSERT_GE(g_ParticleSystem.LoadSprites(7), 0);
    auto picture = [&](int level, int complete) {
        // The record is complete before SetGameScreen builds the screen from it. Changing entries
        // afterwards would leave the buttons in their earlier state.
        std::fill(std::begin(g_SaveData), std::end(g_SaveData), 0);
        g_SaveData[SAVE_LEVEL] = level;
        g_SaveData[SAVE_GAME_COMPLETE] = complete;
        g_SaveData[SAVE_POINTS] = 12;
        g_SaveData[SAVE_POWER_LEVEL] = 4;
        g_SaveData[SAVE_POWER_LEVEL + 1] = 2;
        g_SaveData[MSG_UPGRADE_SCREEN] = 1;  // the screen's first-time message already seen
        SetGameScreen(SCREEN_UPGRADES, 0, 0);
        for (int i = 0; i < 3; ++i)
            g_InterfaceManager.FrameMove(0.02f, 1.0f);
        return Frame([&] {
            g_Back.Render(1.0f);
            RenderUpgradeScreen(1.0f, device);
            g_InterfaceManager.Render(1.0f);
        });
    };
    // Both pictures use level 6 with the same points and power levels. They differ just in the
    // completed-game flag, so a difference around an icon comes from its lock.
    const Pixels early = picture(6, 0);
    Save("gui-commands", "upgrade_screen_level6", early);
    const Pixels all = picture(6, 1);
    Save("gui-commands", "upgrade_screen_completed", all);
    EXPECT_EQ(Text(51), L"12");

    // Around each icon: the same picture where the button is open in both, another where the
    // early campaign locks it.
    for (const UpgradeSlot& slot : g_UpgradeSlots) {
        const int y = slot.row == 0 ? 200 : 350;
        // The square around an icon has 25 x 25 = 625 pixels. Counting drawn ones as well keeps
        // two blank pictures from passing as equal.
        int differ = 0, drawn = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                differ += At(early, slot.x + dx, y + dy) != At(all, slot.x + dx, y + dy) ? 1 : 0;
                drawn += At(all, slot.x + dx, y + dy) != (kUndrawn | 0xFF000000) ? 1 : 0;
            }
        EXPECT_GT(drawn, 0) << "button " << slot.control;
        if (slot.unlockLevel > 6)
            EXPECT_GT(differ, 100) << "button " << slot.control << " is locked at level 6";
        else
            EXPECT_EQ(differ, 0) << "button " << slot.control << " is open at level 6";
    }
}

// ---- users ------------------------------------------------------------------------------------

TEST_F(GuiCommands, DeletingAUserKeepsTheCurrentOneUnlessItIsTheOneDeleted)
{
    struct Case
    {
        const char* why;
        int users, current, deleted;
        const wchar_t* left;   // the names left, each followed by "\n"
        const wchar_t* after;  // the current user afterwards
        bool greyed;
    } cases[] = {
        {"another user below the current one", 3, 0, 1, L"Anna\nCora\n", L"Anna", false},
        {"another user above it: the current one moves up", 3, 2, 0, L"Bert\nCora\n", L"Cora", false},
        {"the current user: the next one", 3, 1, 1, L"Anna\nCora\n", L"Cora", false},
        {"the current user, last in the list: the first", 3, 2, 2, L"Anna\nBert\n", L"Anna", false},
        {"the only other user: the delete button greys", 2, 0, 1, L"Anna\n", L"Anna", true},
    };
    const wchar_t* names[] = {L"Anna", L"Bert", L"Cora"};
    for (const Case& c : cases) {
        FreeUsers();
        ClearWindows();
        // Files of the case before would still be here, such as Cora's in the case with two users.
        // They go first, so that a "missing" file later is the work of this deletion.
        for (const char* n : {"Anna", "Bert", "Cora"})
            fs::remove(UserFile(std::string(n) + ".sav"));
        for (int i = 0; i < c.users; ++i) {
            AddSavedUser(names[i]);
            // The scores 100, 200 and 300 tell whose record is in memory: 300 after a deletion
            // means that Cora's was loaded or kept.
            g_SaveData[SAVE_SCORE] = 100 * (i + 1);  // each user's own record
            SaveGame();
        }
        // Adding users leaves the last one current, so the case's user is chosen by hand and the
        // record loaded to match. Index and record have to change together, or a later save would
        // write one user's progress to another's file.
        g_nCurrentUser = c.current;
        LoadGame();
        // This change exists in memory alone. If the deletion reloads the current user without
        // saving first, the flag is back at 0.
        g_SaveData[MSG_FIRST_PLAY] = 1;  // shown since the last save
        Click(IDC_USERS);
        // Sets the list's selection directly, in place of a click on a row. The delete button
        // opens the confirmation, window 11, and its yes button does the deleting.
        g_InterfaceManager.FindElement(IDC_USER_LIST)->m_Selection = c.deleted;
        Click(IDC_DELETE_USER, 3);
        Click(IDC_DELETE_YES, 11);

        EXPECT_EQ(Text(27), c.left) << c.why;
        ASSERT_TRUE(HasCurrentUser()) << c.why;
        EXPECT_EQ(std::wstring(CurrentUserName()), c.after) << c.why;
        // Finds the expected user's place in the original order, because the index in the
        // shortened list may differ. With users 0 to 2 and the first deleted, Cora moves from
        // index 2 to 1 but keeps her 300.
        const int afterIndex = static_cast<int>(std::find(std::begin(names), std::end(names), std::wstring(c.after)) -
                                                std::begin(names));
        EXPECT_EQ(g_SaveData[SAVE_SCORE], 100 * (afterIndex + 1)) << c.why << ": the current user's record";
        // When the current user is the one deleted, the flag belonged to the record that is gone,
        // so there is nothing to check.
        if (c.current != c.deleted) {
            EXPECT_EQ(g_SaveData[MSG_FIRST_PLAY], 1) << c.why << ": saved before the reload";
        }
        const std::string deleted = plat::Utf8FromWide(names[c.deleted]);
        EXPECT_EQ(SaveFile(deleted), "missing") << c.why;
        CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST);
        // The highlighted row has to follow the current user's new index, or the next select or
        // delete would act on somebody else.
        EXPECT_EQ(list->m_Selection, g_nCurrentUser) << c.why;
        EXPECT_EQ(list->m_LineCount, c.users - 1) << c.why;
        EXPECT_EQ(g_InterfaceManager.FindElement(IDC_DELETE_USER)->m_bGreyed, c.greyed ? 1 : 0) << c.why;
        EXPECT_EQ(OpenCount(11), 0) << c.why << ": the confirmation closed";
    }
}

TEST_F(GuiCommands, ChoosingAUserSavesTheOutgoingOneFirst)
{
    AddSavedUser(L"Anna");
    AddSavedUser(L"Bert");
    g_SaveData[SAVE_SCORE] = 222;
    SaveGame();
    g_nCurrentUser = 0;
    LoadGame();
    // Set after loading and not saved, so it reaches Anna's file just if the switch saves her
    // record before it loads Bert's.
    g_SaveData[MSG_FIRST_PLAY] = 1;
    Click(IDC_USERS);
    g_InterfaceManager.FindElement(IDC_USER_LIST)->m_Selection = 1;
    Click(IDC_SELECT_USER, 3);

    EXPECT_EQ(g_nCurrentUser, 1);
    EXPECT_EQ(g_SaveData[SAVE_SCORE], 222) << "Bert's record";
    // Entries take four bytes with the low one first, so the first byte of an entry already shows
    // a flag of 1.
    EXPECT_EQ(SaveFile("Anna")[4 * (SAVE_MSG_FIRST + 6)], 1) << "Anna's flag reached her file";
    // The user file is wide text. These six bytes are the digit 1 and a line break, two bytes per
    // character, and stand for the new current index. The length is given because the string
    // contains zero bytes.
    EXPECT_NE(testing_support::ReadFileBytes(UserFile("users.dat")).find(std::string("1\0\r\0\n\0", 6), 20),
              std::string::npos);
    ExpectTransition(SCREEN_MENU, 0, "back to the menu");

    // A selection past the list chooses nobody.
    g_bTransition = 0;
    // With two users the valid rows are 0 and 1, so 2 is the first row past the end. The
    // transition flag was cleared above, so a new request would be seen.
    g_InterfaceManager.FindElement(IDC_USER_LIST)->m_Selection = 2;
    Click(IDC_SELECT_USER, 3);
    EXPECT_EQ(g_nCurrentUser, 1);
    EXPECT_EQ(g_bTransition, 0);
}

TEST_F(GuiCommands, AShortOrTakenNameOpensItsErrorOnceAndMakesNoUser)
{
    AddSavedUser(L"Alice");
    struct Case
    {
        const char* why;
        const wchar_t* name;
        int stringId;
    } cases[] = {
        {"two letters", L"ab", LabelString(g_NameTooShortWindow, NAME_TOO_SHORT_WINDOW_WORDS)},
        {"the same name in capitals", L"ALICE", LabelString(g_NameExistsWindow, NAME_EXISTS_WINDOW_WORDS)},
        {"mixed case", L"aLiCe", LabelString(g_NameExistsWindow, NAME_EXISTS_WINDOW_WORDS)},
    };
    for (const Case& c : cases) {
        ClearWindows();
        Click(IDC_NEW_USER, 3);
        CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_NAMEBOX);
        // Writes into the box's own buffer as typing would, with the limit keeping the copy inside
        // it.
        wcsncpy(box->m_pText, c.name, NAMEBOX_MAX_CHARS);
        Click(IDC_NAME_OK, 2);
        // The second click comes while the error is already open and must not stack another one on
        // top.
        Click(IDC_NAME_OK, 2);
        EXPECT_EQ(OpenCount(17), 1) << c.why;
        const CInterfaceWindow* error = g_InterfaceManager.m_Windows.back();
        bool found = false;
        for (const CInterfaceElement* e : error->m_Elements)
            found = found || e->m_StringId == c.stringId;
        EXPECT_TRUE(found) << c.why << ": the error's text";
        // Alice alone is left: no refused name was added to the list.
        EXPECT_EQ(g_Users.size(), 1u) << c.why;
        EXPECT_EQ(g_bTransition, 0) << c.why;
    }
}

// ---- modes and options ------------------------------------------------------------------------

TEST_F(GuiCommands, AModeWonFiftyTimesRefusesEveryTime)
{
    // 50 is the first count that refuses and 49 the last that still plays, so the two modes sit on
    // either side of the limit.
    g_SaveData[Entry(SAVE_MODE_LEVEL0, GAME_MODE_PUSH)] = 50;
    g_SaveData[Entry(SAVE_MODE_LEVEL0, GAME_MODE_REFILL)] = 49;
    g_SaveData[MSG_MODE_FINISHED] = 1;  // shown before: the refusal shows it anyway
    // The refusal holds in the campaign and in a timed run alike, so the wins are counted per mode
    // whatever the challenge is.
    for (int challenge : {CHALLENGE_NONE, CHALLENGE_TIMED}) {
        ClearWindows();
        g_Board.SetChallenge(challenge);
        Click(IDC_MODE_PUSH, 4);
        EXPECT_EQ(OpenCount(75), 1);
        EXPECT_EQ(g_bTransition, 0);
    }
    Click(IDC_MODE_REFILL, 4);
    ExpectTransition(SCREEN_LEVEL, GAME_MODE_REFILL, "49 wins still play");
}

// On the menu the high scores slide down alone and show the campaign; on a level they open over
// the level menu and show the table of the game being played.
TEST_F(GuiCommands, HighScoresShowTheCampaignOnTheMenuAndTheGamesTableOnALevel)
{
    OpenDefinedWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_SCREEN);
    // An arbitrary other table, so that the click has to set the campaign's itself.
    g_nHighScoreTable = 5;
    Click(IDC_HIGHSCORES, 0);
    EXPECT_EQ(g_nHighScoreTable, GetHighScoreTable(CHALLENGE_NONE, GAME_MODE_PUSH));
    ASSERT_EQ(OpenCount(7), 1);
    EXPECT_EQ(OpenCount(0), 0);
    // The menu is closing, so OpenCount no longer sees it, but the search by id still finds it
    // while it fades.
    EXPECT_EQ(g_InterfaceManager.FindWindowById(0)->m_bFadeOut, 1) << "everything else fades out";
    const CInterfaceWindow* scores = g_InterfaceManager.m_Windows.back();
    EXPECT_EQ(scores->m_bSlideIn, 1);
    EXPECT_EQ(scores->m_bSlideOut, 1);
    // A negative offset starts the window 300 above its place, from where it slides down.
    EXPECT_EQ(scores->m_fSlideY, -300.0f);
    Click(IDC_BACK, 7);
    EXPECT_EQ(OpenCount(7), 0);
    EXPECT_EQ(OpenCount(0), 1) << "back to the main menu";

    ClearWindows();
    g_nGameScreen = SCREEN_LEVEL;
    g_Board.SetChallenge(CHALLENGE_TIMED);
    g_Board.m_GameMode = GAME_MODE_DROP;
    OpenDefinedWindow(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    Click(IDC_HIGHSCORES, 6);
    EXPECT_EQ(g_nHighScoreTable, GetHighScoreTable(CHALLENGE_TIMED, GAME_MODE_DROP));
    EXPECT_EQ(OpenCount(6), 1) << "the level menu stays under the table";
    ASSERT_EQ(OpenCount(7), 1);
    // Over the level menu the table appears in place, without the slide it has on the main menu.
    EXPECT_EQ(g_InterfaceManager.m_Windows.back()->m_bSlideIn, 0);
    Click(IDC_BACK, 7);
    EXPECT_EQ(OpenCount(7), 0);
    EXPECT_EQ(OpenCount(6), 1);
    EXPECT_EQ(OpenCount(0), 0);
}

TEST_F(GuiCommands, CreditsOpenTheirWindowAtOnceAndTheirBackReturnsToTheMenu)
{
    OpenDefinedWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_SCREEN);
    Click(IDC_CREDITS, 0);
    ExpectTransition(SCREEN_CREDITS, 0, "credits");
    EXPECT_EQ(OpenCount(0), 0);
    ASSERT_EQ(OpenCount(10), 1);
    const CInterfaceWindow* credits = g_InterfaceManager.m_Windows.back();
    EXPECT_EQ(credits->m_bFadeIn, 1);
    EXPECT_EQ(credits->m_bFadeOut, 0);
    EXPECT_EQ(Text(64), L"1.0.066");
    // No frame runs to carry out the transition, so the test puts the game on the credits screen
    // itself. The request is cleared to make the one from the back button visible.
    g_bTransition = 0;
    g_nGameScreen = SCREEN_CREDITS;
    Click(IDC_BACK, 10);
    EXPECT_EQ(OpenCount(10), 0);
    ExpectTransition(SCREEN_MENU, 0, "back from the credits");
}

// ---- the play menu and the runs ---------------------------------------------------------------

TEST_F(GuiCommands, PlayFadesTheMenuOutAndTellsTheFirstTimeOnly)
{
    OpenDefinedWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_SCREEN);
    // Cleared beforehand, so that the 1 found after the click was set by the click and not by the
    // way the window was opened.
    g_InterfaceManager.m_Windows.back()->m_bFadeOut = 0;
    Click(IDC_PLAY, 0);
    const CInterfaceWindow* menu = g_InterfaceManager.FindWindowById(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_bClosing, 1);
    EXPECT_EQ(menu->m_bFadeOut, 1) << "the menu fades out under the game-type window";
    EXPECT_EQ(OpenCount(12), 1);
    // The same constant is the message's window id and its entry in the record, so opening the
    // message and remembering it go by one number.
    EXPECT_EQ(OpenCount(MSG_FIRST_PLAY), 1);
    EXPECT_EQ(g_SaveData[MSG_FIRST_PLAY], 1);
    // The message is the last window in the list, on top of the game-type window, and being modal
    // it has to be dismissed first.
    EXPECT_EQ(g_InterfaceManager.m_Windows.back()->m_bModal, 1);

    // Just the windows are cleared, not the record. The entry is still 1, so the second click on
    // play brings no message.
    ClearWindows();
    OpenDefinedWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_SCREEN);
    Click(IDC_PLAY, 0);
    EXPECT_EQ(OpenCount(12), 1);
    EXPECT_EQ(OpenCount(MSG_FIRST_PLAY), 0) << "told once";
}

// Which mode buttons of a run stay shut, and whether the locked-modes message shows.
TEST_F(GuiCommands, ARunsModeWindowLocksTheModesTheCampaignHasNotOpened)
{
    struct Case
    {
        int challenge;
        int refill, drop, puzzle;  // save entries 16, 17, 18
        // The message depends on the locks the player can see. In the third case the puzzle is
        // shut too, but a timed run has no button for it, so nothing is told; the same unlocks in
        // an endless run do bring the message.
        bool refillLocked, dropLocked, puzzleLocked, message;
    } cases[] = {
        {CHALLENGE_TIMED, 0, 1, 0, true, false, false, true},  // the puzzle has no button in a timed run
        {CHALLENGE_TIMED, 1, 0, 0, false, true, false, true},
        {CHALLENGE_TIMED, 1, 1, 0, false, false, false, false},
        {CHALLENGE_ENDLESS, 1, 1, 0, false, false, true, true},
        {CHALLENGE_ENDLESS, 1, 1, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        ClearWindows();
        // The message shows once per record, so the entry is reset for each case. Otherwise the
        // first case would silence the later ones.
        g_SaveData[MSG_MODES_LOCKED] = 0;
        g_SaveData[Entry(SAVE_UNLOCK_MODE0, GAME_MODE_REFILL)] = c.refill;
        g_SaveData[Entry(SAVE_UNLOCK_MODE0, GAME_MODE_DROP)] = c.drop;
        g_SaveData[Entry(SAVE_UNLOCK_MODE0, GAME_MODE_PUZZLE)] = c.puzzle;
        // Starts from the campaign, so the challenge checked below must come from the click.
        g_Board.SetChallenge(CHALLENGE_NONE);
        OpenDefinedWindow(g_GameTypeWindow, GAME_TYPE_WINDOW_WORDS, WINDOW_STANDARD);
        Click(c.challenge == CHALLENGE_TIMED ? IDC_CHALLENGE_TIMED : IDC_CHALLENGE_ENDLESS, 12);
        const std::string why = "challenge " + std::to_string(c.challenge) + " unlocks " + std::to_string(c.refill) +
                                std::to_string(c.drop) + std::to_string(c.puzzle);
        EXPECT_EQ(g_Board.m_Challenge, c.challenge) << why;
        EXPECT_EQ(OpenCount(12), 0) << why;
        ASSERT_EQ(OpenCount(4), 1) << why;
        const CInterfaceWindow* modes = g_InterfaceManager.FindWindowById(4);
        EXPECT_EQ(modes->m_bSlideIn, 1) << why;
        // The window starts 300 to the right of its place and slides in from there.
        EXPECT_EQ(modes->m_fSlideX, 300.0f) << why;
        for (auto [id, locked] : {std::pair{IDC_MODE_REFILL, c.refillLocked}, std::pair{IDC_MODE_DROP, c.dropLocked},
                                  std::pair{IDC_MODE_PUZZLE, c.puzzleLocked}}) {
            const CInterfaceElement* button = g_InterfaceManager.FindElement(id);
            if (id == IDC_MODE_PUZZLE && c.challenge == CHALLENGE_TIMED) {
                EXPECT_EQ(button, nullptr) << why;
                continue;
            }
            ASSERT_NE(button, nullptr) << why;
            // A mode that is not open yet is disabled and greyed together, unlike an upgrade at
            // its top level, which is just greyed.
            EXPECT_EQ(button->m_bDisabled, locked ? 1 : 0) << why << " button " << id;
            EXPECT_EQ(button->m_bGreyed, locked ? 1 : 0) << why << " button " << id;
        }
        EXPECT_EQ(g_InterfaceManager.FindElement(IDC_MODE_PUSH)->m_bDisabled, 0) << why;
        EXPECT_EQ(OpenCount(MSG_MODES_LOCKED), c.message ? 1 : 0) << why;
    }
}

TEST_F(GuiCommands, LeavingOrRestartingARunHandsTheEndToTheBoard)
{
    // Leaving gives no result of its own: push, refill and drop end as won and the puzzle as lost.
    // The timer is the delay the board still runs, 1 for refill and 2 for the others.
    struct Case
    {
        int mode;
        float timer;
        int result;
    } leaves[] = {
        {GAME_MODE_PUSH, 2.0f, RESULT_WON},
        {GAME_MODE_REFILL, 1.0f, RESULT_WON},
        {GAME_MODE_DROP, 2.0f, RESULT_WON},
        {GAME_MODE_PUZZLE, 2.0f, RESULT_LOST},
    };
    g_nGameScreen = SCREEN_LEVEL;
    for (const Case& c : leaves) {
        ClearWindows();
        g_Board.SetChallenge(CHALLENGE_ENDLESS);
        g_Board.m_GameMode = c.mode;
        // Result and timer are cleared for each case, so the values read later cannot be those of
        // the mode before.
        g_Board.m_Result = 0;
        g_Board.m_fStateTimer = 0;
        OpenDefinedWindow(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU);
        Click(IDC_LEAVE, 6);
        ASSERT_EQ(OpenCount(18), 1);
        EXPECT_EQ(LabelString(g_LeaveRunWindow, LEAVE_RUN_WINDOW_WORDS), 205);
        Click(IDC_LEAVE_YES, 18);
        // The level menu and the confirmation are both still listed, each closing. OpenCount would
        // report 0 for them, so the list itself is looked at.
        EXPECT_EQ(g_InterfaceManager.m_Windows.size(), 2u);
        for (const CInterfaceWindow* w : g_InterfaceManager.m_Windows) {
            EXPECT_EQ(w->m_bClosing, 1);
            EXPECT_EQ(w->m_bFadeOut, 1) << "the windows fade out over the run's end";
        }
        EXPECT_FLOAT_EQ(g_Board.m_fStateTimer, c.timer) << "mode " << c.mode;
        EXPECT_EQ(g_Board.m_Result, c.result) << "mode " << c.mode;
        EXPECT_EQ(g_bTransition, 0);
    }

    ClearWindows();
    g_Board.m_GameMode = GAME_MODE_DROP;
    // State and end step get values that differ from the expected ones, so the restart has to
    // write both.
    g_Board.m_State = 0;
    g_Board.m_EndStep = 3;
    OpenDefinedWindow(g_LevelMenuRestartWindow, LEVEL_MENU_RESTART_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    Click(IDC_RESTART, 6);
    ASSERT_EQ(OpenCount(21), 1);
    Click(IDC_RESTART_YES, 21);
    // Both counts are zero or more, so a sum of 0 means that the confirmation and the level menu
    // are both closed.
    EXPECT_EQ(OpenCount(21) + OpenCount(6), 0);
    EXPECT_EQ(g_Board.m_State, BOARD_CHALLENGE_RESTART);
    EXPECT_EQ(g_Board.m_EndStep, 0);
    EXPECT_FLOAT_EQ(g_Board.m_fStateTimer, 1.0f);
    EXPECT_EQ(g_bTransition, 0) << "the board restarts the run itself";

    ClearWindows();
    OpenDefinedWindow(g_RunRetryWindow, RUN_RETRY_WINDOW_WORDS, WINDOW_PANEL);
    g_Board.m_fStateTimer = 0;
    Click(IDC_RUN_RETRY, 22);
    EXPECT_EQ(OpenCount(22), 0);
    // A retry goes through the end step, whereas a restart changes the board's state and puts the
    // end step back to 0. Both give the board a timer of 1 to run down.
    EXPECT_EQ(g_Board.m_EndStep, END_RETRY);
    EXPECT_FLOAT_EQ(g_Board.m_fStateTimer, 1.0f);
}

// ---- options ----------------------------------------------------------------------------------

TEST_F(GuiCommands, TheOptionsShowTheSettingsAndTheSlidersSetTheVolumes)
{
    g_fSoundVolume = 0.5f;
    g_fMusicVolume = 0.01f;
    g_bFullScreen = 0;
    g_bCustomCursor = 1;
    g_bHighDetail = 0;
    OpenDefinedWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, WINDOW_SCREEN);
    Click(IDC_OPTIONS, 0);
    EXPECT_EQ(OpenCount(0), 0) << "the menu makes way";
    ASSERT_EQ(OpenCount(1), 1);
    const CInterfaceWindow* options = g_InterfaceManager.FindWindowById(1);
    EXPECT_EQ(options->m_bSlideIn, 1);
    EXPECT_EQ(options->m_bSlideOut, 1);
    EXPECT_EQ(options->m_fSlideY, -300.0f);
    CInterfaceElement* effects = g_InterfaceManager.FindElement(IDC_EFFECTS_VOLUME);
    CInterfaceElement* music = g_InterfaceManager.FindElement(IDC_MUSIC_VOLUME);
    ASSERT_GT(effects->m_Maximum, 10);
    // The thumb position is rounded up. With a maximum of 50, a volume of 0.01 gives 0.5 and so
    // position 1, where cutting it off would show silence.
    EXPECT_EQ(effects->m_Value, static_cast<int>(std::ceil(effects->m_Maximum * 0.5f)));
    EXPECT_EQ(music->m_Value, static_cast<int>(std::ceil(music->m_Maximum * 0.01f)));
    EXPECT_GE(music->m_Value, 1) << "rounded up: a volume above 0 keeps the thumb off the end";
    EXPECT_EQ(g_InterfaceManager.FindElement(IDC_FULLSCREEN)->m_bChecked, 0);
    EXPECT_EQ(g_InterfaceManager.FindElement(IDC_CUSTOM_CURSOR)->m_bChecked, 1);
    EXPECT_EQ(g_InterfaceManager.FindElement(IDC_DETAIL)->m_bChecked, 1) << "ticked: fewer effects";

    effects->m_Value = effects->m_Maximum / 4;
    OnGUIEvent(GUI_SLIDER, IDC_EFFECTS_VOLUME, 1, 0);
    // The expected volume comes from the whole-number position and not from a quarter: a maximum
    // of 50 puts the slider at 12, which is 0.24.
    EXPECT_FLOAT_EQ(g_fSoundVolume, static_cast<float>(effects->m_Maximum / 4) / effects->m_Maximum);
    // The two sliders share one event, so the music must stay as it was while the effects change.
    EXPECT_FLOAT_EQ(g_fMusicVolume, 0.01f);
    music->m_Value = music->m_Maximum;
    OnGUIEvent(GUI_SLIDER, IDC_MUSIC_VOLUME, 1, 0);
    EXPECT_FLOAT_EQ(g_fMusicVolume, 1.0f);

    // The box means the opposite of the variable: clearing it turns high detail on.
    g_InterfaceManager.FindElement(IDC_DETAIL)->m_bChecked = 0;
    OnGUIEvent(GUI_CHECK, IDC_DETAIL, 1, 0);
    EXPECT_EQ(g_bHighDetail, 1);
}

TEST_F(GuiCommands, OnASmallDesktopTheWindowedGameKeepsItsOwnCursor)
{
    Click(IDC_OPTIONS);
    CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_CUSTOM_CURSOR);
    ASSERT_NE(box, nullptr);
    g_bFullScreen = 0;
    // On a desktop larger than the game the player's choice counts, so the cleared box switches
    // the custom cursor off.
    g_nDesktopWidth = 1024;
    g_nDesktopHeight = 768;
    box->m_bChecked = 0;
    OnGUIEvent(GUI_CHECK, IDC_CUSTOM_CURSOR, 1, 0);
    EXPECT_EQ(g_bCustomCursor, 0);
    EXPECT_EQ(box->m_bChecked, 0);
    // The box is still cleared from the step before, so the event asks for "off" again. On a
    // desktop of 800 x 600 in windowed mode the answer is to turn the cursor back on and tick the
    // box to match.
    g_nDesktopWidth = 800;
    g_nDesktopHeight = 600;
    OnGUIEvent(GUI_CHECK, IDC_CUSTOM_CURSOR, 1, 0);
    EXPECT_EQ(g_bCustomCursor, 1);
    EXPECT_EQ(box->m_bChecked, 1);
}

TEST_F(GuiCommands, BackFromTheOptionsOnALevelLeavesTheLevelMenuOpen)
{
    g_nGameScreen = SCREEN_LEVEL;
    OpenDefinedWindow(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    Click(IDC_OPTIONS, 6);
    ASSERT_EQ(OpenCount(1), 1);
    // Removed just before the click, so the file found afterwards shows that going back is what
    // writes the settings.
    fs::remove(UserFile("settings.dat"));
    Click(IDC_BACK, 1);
    EXPECT_EQ(OpenCount(1), 0);
    // The options had opened over the level menu, so closing them must uncover it and not bring up
    // the main menu as on the menu screen.
    EXPECT_EQ(OpenCount(6), 1);
    EXPECT_EQ(OpenCount(0), 0) << "no main menu on a level";
    EXPECT_TRUE(fs::exists(UserFile("settings.dat")));
}

}  // namespace
