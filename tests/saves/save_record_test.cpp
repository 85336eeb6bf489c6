/*
 * Checks a user's saved record: g_SaveData in memory, the run fields of g_Board, and the file
 * named after the user. LoadGame starts from new-profile values, lays the file's whole entries
 * over them, brings them into range and hands the run fields to the board. In the other direction
 * StoreProgress copies the board into the record and SaveGame writes it out. All of this is global
 * state, so the fixture sets up the user and leftover board values before each test.
 */
#include "SavesFixture.h"
#include "board/Board.h"
#include "shell/ScreenFlow.h"

namespace {

// Builds a file of 200 little-endian entries, 4 bytes each, zero unless listed. Entry numbers must
// be below 200. A smaller size cuts the end off: 10 bytes keep entries 0 and 1 and half of entry
// 2.
std::string Record(const std::vector<std::pair<int, int32_t>>& entries, size_t size = 800)
{
    std::string bytes(800, '\0');
    for (auto [entry, value] : entries)
        bytes.replace(4 * entry, 4, LE32(static_cast<uint32_t>(value)));
    return bytes.substr(0, size);
}

}  // namespace

class SaveRecord : public SavesTest
{
protected:
    void SetUp() override
    {
        SavesTest::SetUp();
        AddUser(L"Alice");
        g_nCurrentUser = 0;
        // Leftovers of an earlier run, not zero, so that a load which fails to reset the board
        // shows.
        g_Board.m_fGameScore = 77;
        g_Board.m_Level = 7;
    }
};

TEST_F(SaveRecord, AMissingFileGivesANewProfile)
{
    LoadGame();
    for (int i = 0; i < SAVE_ENTRIES; ++i) {
        // A new profile starts on screen 3 with the first power at level 1 and the first mode
        // unlocked; the rest is zero.
        int32_t expected = i == SAVE_SCREEN ? 3 : (i == SAVE_POWER_LEVEL || i == SAVE_UNLOCK_MODE0) ? 1 : 0;
        EXPECT_EQ(g_SaveData[i], expected) << "entry " << i;
    }
    EXPECT_EQ(g_Board.m_fGameScore, 0.0f);
    EXPECT_EQ(g_Board.m_Level, 0);
    EXPECT_EQ(g_Board.m_Challenge, CHALLENGE_NONE);
    EXPECT_EQ(g_Board.m_GameMode, GAME_MODE_PUSH);
    EXPECT_FALSE(Exists("Alice.sav")) << "loading writes nothing";
}

TEST_F(SaveRecord, RoundTripsByteForByteExceptMessage66)
{
    std::vector<std::pair<int, int32_t>> entries = {
        {SAVE_SCORE, 123456}, {SAVE_LEVEL, 42}, {SAVE_SCREEN, 5}, {SAVE_MODE, 2}, {SAVE_CHALLENGE, 1},
        {SAVE_POINTS, 9}, {SAVE_BEST_COMBO, 31}, {SAVE_TILES_REMOVED, 5000}, {SAVE_POWERS_FIRED, 12},
        {SAVE_POWER_LEVEL + 2, 3}, {SAVE_UNLOCK_MODE0 + 2, 1}, {SAVE_DROP_WINS, 50}, {SAVE_TIME_UPGRADE, 4}, {SAVE_COMBO_STARS, 200}, {SAVE_GAME_COMPLETE, 1},
        {MSG_UPGRADE_SCREEN, 1}, {SAVE_LEVEL_MODE + 50, 3}, {SAVE_ENTRIES - 1, 4}};
    // The file has one flag more than the record expected back: loading clears MSG_MODES_LOCKED,
    // so the saved file must equal the list without it.
    std::vector<std::pair<int, int32_t>> with66 = entries;
    with66.push_back({MSG_MODES_LOCKED, 1});
    Write("Alice.sav", Record(with66));
    LoadGame();
    EXPECT_EQ(g_SaveData[MSG_MODES_LOCKED], 0);
    EXPECT_EQ(g_Board.m_fGameScore, 123456.0f);
    EXPECT_EQ(g_Board.m_Level, 42);
    EXPECT_EQ(g_Board.m_GameMode, 2);
    EXPECT_EQ(g_Board.m_Challenge, 1);
    EXPECT_EQ(g_Board.m_UpgradePoints, 9);
    EXPECT_EQ(g_Board.m_BestComboGame, 31u);
    EXPECT_EQ(g_Board.m_TilesRemovedGame, 5000);
    EXPECT_EQ(g_Board.m_PowersFiredGame, 12);
    EXPECT_EQ(g_Board.m_ComboStars, 200);
    SaveGame();
    EXPECT_EQ(Read("Alice.sav"), Record(entries));
    EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(SaveRecord, AShortFileKeepsTheNewProfileValuesBeyondItsEnd)
{
    // The previous user's record must not leak into the missing entries.
    for (int i = 0; i < SAVE_ENTRIES; ++i)
        g_SaveData[i] = 3;
    Write("Alice.sav", Record({{SAVE_SCORE, 500}, {SAVE_LEVEL, 4}}, 10));  // entry 2 cut in half
    LoadGame();
    EXPECT_EQ(g_SaveData[SAVE_SCORE], 500);
    EXPECT_EQ(g_SaveData[SAVE_LEVEL], 4);
    EXPECT_EQ(g_SaveData[SAVE_SCREEN], SCREEN_MENU) << "an entry cut by the end is not read";
    EXPECT_EQ(g_SaveData[SAVE_POWER_LEVEL], 1);
    EXPECT_EQ(g_SaveData[SAVE_UNLOCK_MODE0], 1);
    EXPECT_EQ(g_SaveData[SAVE_UNLOCK_MODE0 + 1], 0);
    EXPECT_EQ(g_SaveData[SAVE_ENTRIES - 1], 0);
}

TEST_F(SaveRecord, EntriesUsedAsIndexesAreBroughtIntoRange)
{
    // A value out of range goes to the nearest limit, not to a default: level 100 becomes 99 and
    // -1 becomes 0. The score has only the lower limit, so INT32_MAX stays. The cases already at
    // or inside a limit must come back unchanged.
    struct Case
    {
        int entry;
        int32_t stored, loaded;
    } cases[] = {
        {SAVE_LEVEL, 100, 99},        {SAVE_LEVEL, -1, 0},           {SAVE_MODE, 5, 4},
        {SAVE_MODE, INT32_MIN, 0},    {SAVE_CHALLENGE, 3, 2},        {SAVE_CHALLENGE, -2, 0},
        {SAVE_SCORE, -10, 0},         {SAVE_POINTS, -1, 0},          {SAVE_BEST_COMBO, -1, 0},
        {SAVE_TILES_REMOVED, -3, 0},  {SAVE_POWERS_FIRED, -4, 0},    {SAVE_POWER_LEVEL, 5, 4},
        {SAVE_POWER_LEVEL + 4, -1, 0}, {SAVE_PUSH_WINS, 51, 50},   {SAVE_PUZZLE_WINS, -7, 0},
        {SAVE_COMBO_UPGRADE, 9, 4},   {SAVE_TIME_UPGRADE, -1, 0},    {SAVE_COMBO_STARS, 300, 255},
        {SAVE_LEVEL_MODE, 5, 4},      {SAVE_ENTRIES - 1, -1, 0},     {SAVE_LEVEL, 99, 99},
        {SAVE_MODE_LEVEL0, 50, 50},   {SAVE_SCORE, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        // Each case replaces the whole file, so no entry of the case before it carries over.
        Write("Alice.sav", Record({{c.entry, c.stored}}));
        LoadGame();
        EXPECT_EQ(g_SaveData[c.entry], c.loaded) << "entry " << c.entry << " stored as " << c.stored;
    }
}

TEST_F(SaveRecord, StoreAndRestoreCarryTheRunFields)
{
    ResetProgress();
    g_Board.m_fGameScore = 12345.9f;
    g_Board.m_Level = 17;
    g_Board.m_GameMode = GAME_MODE_DROP;
    g_Board.m_Challenge = CHALLENGE_ENDLESS;
    g_Board.m_UpgradePoints = 6;
    g_Board.m_BestComboGame = 21;
    g_Board.m_TilesRemovedGame = 900;
    g_Board.m_PowersFiredGame = 8;
    g_Board.m_ComboStars = 3;
    // StoreProgress takes the screen from this global, which the fixture does not reset, so the
    // old value is put back right after the call.
    int screen = g_nGameScreen;
    g_nGameScreen = SCREEN_MAP;
    StoreProgress();
    g_nGameScreen = screen;
    EXPECT_EQ(g_SaveData[SAVE_SCORE], 12345);
    EXPECT_EQ(g_SaveData[SAVE_SCREEN], SCREEN_MAP);
    EXPECT_EQ(g_SaveData[SAVE_POWER_LEVEL], 1) << "not a run field";
    SaveGame();
    // Cleared so that the values expected below can only come from the file. The score returns as
    // 12345.0, its fraction lost when it was stored as an integer.
    g_Board.m_fGameScore = 0;
    g_Board.m_Level = 0;
    g_Board.m_ComboStars = 0;
    LoadGame();
    EXPECT_EQ(g_Board.m_fGameScore, 12345.0f);
    EXPECT_EQ(g_Board.m_Level, 17);
    EXPECT_EQ(g_Board.m_GameMode, GAME_MODE_DROP);
    EXPECT_EQ(g_Board.m_Challenge, CHALLENGE_ENDLESS);
    EXPECT_EQ(g_Board.m_ComboStars, 3);
}

TEST_F(SaveRecord, WithoutAValidUserNothingIsReadOrWritten)
{
    // No user at all, and an index just past the only user, Alice at 0.
    for (int user : {-1, 1}) {
        g_nCurrentUser = user;
        g_SaveData[SAVE_LEVEL] = 33;
        LoadGame();
        EXPECT_EQ(g_SaveData[SAVE_LEVEL], 33);
        SaveGame();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(SaveRecord, UpgradesLeftUntilAllNineAreAtFour)
{
    for (int i = SAVE_POWER_LEVEL; i <= SAVE_POWER_LEVEL + 4; ++i)
        g_SaveData[i] = 4;
    for (int i = SAVE_COMBO_UPGRADE; i <= SAVE_TIME_UPGRADE; ++i)
        g_SaveData[i] = 4;
    EXPECT_FALSE(HasUpgradesLeft());
    // The first and last entry of both ranges, one at a time, so a check that stops an entry short
    // shows. Going back to 4 leaves a single upgrade open in each round.
    for (int i : std::initializer_list<int>{SAVE_POWER_LEVEL, SAVE_POWER_LEVEL + 4, SAVE_COMBO_UPGRADE, SAVE_TIME_UPGRADE}) {
        g_SaveData[i] = 3;
        EXPECT_TRUE(HasUpgradesLeft()) << i;
        g_SaveData[i] = 4;
    }
}

TEST_F(SaveRecord, AMessageIsShownOncePerRecordUnlessForced)
{
    ResetProgress();
    ShowMessage(MSG_UPGRADE_SCREEN, false, true);
    EXPECT_EQ(g_SaveData[MSG_UPGRADE_SCREEN], 1);
    ShowMessage(MSG_UPGRADE_SCREEN, false, true);
    EXPECT_EQ(g_SaveData[MSG_UPGRADE_SCREEN], 1);
    // Ids outside the message windows touch no entry.
    ShowMessage(SAVE_MSG_LAST + 1, true, true);
    ShowMessage(SAVE_MSG_FIRST - 1, true, true);
    // These two entries lie just outside the range, one on either side, and are still zero from
    // ResetProgress.
    EXPECT_EQ(g_SaveData[SAVE_MSG_LAST + 1], 0);
    EXPECT_EQ(g_SaveData[SAVE_MSG_FIRST - 1], 0);
    SaveGame();
    EXPECT_EQ(Read("Alice.sav").substr(4 * MSG_UPGRADE_SCREEN, 4), LE32(1)) << "the flag reaches the file with the save";
}

class SaveRecordFailure : public SaveRecord, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(SaveRecordFailure, AFailedWriteLeavesTheOldFile)
{
    std::string old = Record({{SAVE_SCORE, 999}, {SAVE_LEVEL, 12}});
    Write("Alice.sav", old);
    LoadGame();
    // The record now differs from the file, so a write that got through would show.
    g_SaveData[SAVE_LEVEL] = 13;
    MakeWritesFail("Alice.sav", GetParam());
    SaveGame();
    EXPECT_EQ(Read("Alice.sav"), old);
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveRecordFailure, kFailures, FailureName);

TEST_F(SaveRecord, APathThatDoesNotFitIsAFileThatCannotBeOpened)
{
    // A user folder that leaves room for "Al" but not for "Alice.sav".
    std::string base = dir.Path().string() + "/";
    // The folder name comes to MAX_PATH - 4 units and the slash makes it MAX_PATH - 3, which
    // leaves two units for a file name and one for the terminator. The base must be shorter than
    // MAX_PATH - 4, or the unsigned subtraction wraps round.
    std::string folder = base + std::string(MAX_PATH - 4 - base.size(), 'x');
    std::filesystem::create_directory(folder);
    std::wstring wide(folder.begin(), folder.end());
    swprintf(g_szUserFolder, MAX_PATH, L"%ls/", wide.c_str());
    g_SaveData[SAVE_LEVEL] = 5;
    SaveGame();
    // A path cut to the buffer would have made a file called "Al" here.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no cut-off file name written";
    LoadGame();
    // The 5 set above is gone: loading treats the path like a missing file and does not keep the
    // old record.
    EXPECT_EQ(g_SaveData[SAVE_LEVEL], 0) << "a new profile";
    EXPECT_EQ(g_SaveData[SAVE_POWER_LEVEL], 1);
}
