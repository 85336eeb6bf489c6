/*
 * Checks the tables in g_HighScores and their file hs.dat byte by byte. A row is 24 bytes of name
 * and a 4-byte score, so eight tables of ten rows make 2240 bytes. The helpers build the expected
 * bytes themselves, which holds saving and loading against the format and not only against each
 * other. Tables, user list and current user are globals, so the fixture sets them anew before each
 * test.
 */
#include "SavesFixture.h"
#include "board/Board.h"

namespace {

// One row of "hs.dat": 12 name units, then the score.
std::string Row(const std::string& name, uint32_t score, size_t nameUnits = 12)
{
    // The resize pads a short name with zeros and cuts a long one: "Bob" is 6 bytes plus 18 zeros,
    // then the score, 28 in all.
    std::string units = Utf16(name);
    units.resize(2 * nameUnits, '\0');
    return units + LE32(score);
}

std::string DefaultFile()
{
    std::string bytes;
    for (int t = 0; t < 8; ++t)
        for (int r = 0; r < 10; ++r)
            bytes += Row("", 10000 - 500 * r);
    return bytes;
}

std::string NameOf(const HighScoreEntry& row)
{
    std::string s;
    for (int i = 0; i < 12 && row.name[i]; ++i)
        s += static_cast<char>(row.name[i]);
    return s;
}

}  // namespace

class HighScores : public SavesTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it frees the users and sets the current one to -1, which would undo
        // the lines below.
        SavesTest::SetUp();
        FillDefaultHighScores();
        AddUser(L"Alice");
        g_nCurrentUser = 0;
    }
    const HighScoreEntry& At(int table, int row) { return g_HighScores[10 * table + row]; }
};

// Table 0 takes every pair without a table of its own, including the unknown challenge 3 and mode
// -1.
TEST_F(HighScores, TheTableOfEachRunAndMode)
{
    const int none = CHALLENGE_NONE, timed = CHALLENGE_TIMED, endless = CHALLENGE_ENDLESS;
    struct Case
    {
        int challenge, mode, table;
    } cases[] = {
        {timed, GAME_MODE_PUSH, 1},      {timed, GAME_MODE_DROP, 2},      {timed, GAME_MODE_REFILL, 3},
        {endless, GAME_MODE_PUSH, 4},    {endless, GAME_MODE_DROP, 5},    {endless, GAME_MODE_REFILL, 6},
        {endless, GAME_MODE_PUZZLE, 7},  {timed, GAME_MODE_PUZZLE, 0},    {timed, GAME_MODE_CATCH, 0},
        {none, GAME_MODE_PUSH, 0},       {none, GAME_MODE_PUZZLE, 0},     {3, GAME_MODE_PUSH, 0},
        {endless, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHighScoreTable(c.challenge, c.mode), c.table) << c.challenge << "," << c.mode;
}

TEST_F(HighScores, TheDefaultTablesAndTheirFile)
{
    SaveHighScores();
    EXPECT_EQ(Read("hs.dat"), DefaultFile());
    EXPECT_EQ(Read("hs.dat").size(), 2240u);
}

TEST_F(HighScores, AFileRoundTripsByteForByte)
{
    std::string bytes;
    for (int i = 0; i < 80; ++i)
        bytes += Row("P" + std::to_string(i) + "abcdefg", 3000000000u - i);  // up to 10 characters
    Write("hs.dat", bytes);
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(NameOf(At(7, 9)), "P79abcdefg");
    EXPECT_EQ(NameOf(At(0, 1)), "P1abcdefg");
    EXPECT_EQ(At(0, 0).score, 3000000000u);
    // Emptying the file first makes sure the bytes compared below come from SaveHighScores and not
    // from the Write above.
    Write("hs.dat", "");
    SaveHighScores();
    EXPECT_EQ(Read("hs.dat"), bytes);
}

TEST_F(HighScores, AMissingFileIsReported)
{
    EXPECT_FALSE(LoadHighScores());
    EXPECT_FALSE(Exists("hs.dat"));
}

TEST_F(HighScores, NamesWithoutATerminatorAreCutToTenUnits)
{
    std::string row(24, 'A');  // twelve units of 0x4141, no terminator
    Write("hs.dat", row + LE32(5) + Row("Bob", 4));
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(At(0, 0).name[10], 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(At(0, 0).name[i], 0x4141);
    EXPECT_EQ(At(0, 0).score, 5u);
    EXPECT_EQ(NameOf(At(0, 1)), "Bob");
}

TEST_F(HighScores, AShortFileGivesDefaultRowsBeyondItsEnd)
{
    // One whole row and half of the next.
    Write("hs.dat", Row("Bob", 77) + Row("Carl", 66).substr(0, 14));
    ASSERT_TRUE(LoadHighScores());
    EXPECT_EQ(NameOf(At(0, 0)), "Bob");
    EXPECT_EQ(At(0, 0).score, 77u);
    // Carl's four letters are within the 14 bytes, but a row without its score is dropped whole.
    EXPECT_EQ(NameOf(At(0, 1)), "");
    EXPECT_EQ(At(0, 1).score, 9500u);
    EXPECT_EQ(At(7, 9).score, 5500u);
}

TEST_F(HighScores, InsertingTakesTheFirstRowBelowAndSavesAtOnce)
{
    // Row 10 means no place. An equal score goes below the old one: 9500 lands in row 2, under the
    // default 9500 of row 1. The fraction counts for the place but is not stored: 5500.5 beats the
    // last row's 5500 and is kept as 5500.
    struct Case
    {
        float score;
        int row;
        uint32_t stored;
    } cases[] = {
        {9500.0f, 2, 9500}, {9700.8f, 1, 9700}, {5499.9f, 10, 0}, {5500.5f, 9, 5500},
        {20000.0f, 0, 20000}, {4.0e9f, 0, 4000000000u},
    };
    for (const Case& c : cases) {
        FillDefaultHighScores();
        Write("hs.dat", "untouched");
        EXPECT_EQ(InsertHighScore(c.score, CHALLENGE_TIMED, GAME_MODE_PUSH), c.row) << c.score;
        if (c.row == 10) {
            EXPECT_EQ(Read("hs.dat"), "untouched");
            EXPECT_EQ(At(1, 9).score, 5500u);
            // There is no row 10 to look at: At(1, 10) would be the first row of table 2.
            continue;
        }
        EXPECT_EQ(At(1, c.row).score, c.stored);
        EXPECT_EQ(NameOf(At(1, c.row)), "Alice");
        // The rows below moved down by one; the old last row is gone.
        for (int r = c.row + 1; r < 10; ++r)
            EXPECT_EQ(At(1, r).score, 10000u - 500u * (r - 1)) << c.score << " row " << r;
        EXPECT_EQ(At(0, 0).score, 10000u) << "other tables untouched";
        std::string file = Read("hs.dat");
        ASSERT_EQ(file.size(), 2240u);
        // Table 1 starts at row 10 of the file, so its row 2 is at byte 28 * 12 = 336.
        EXPECT_EQ(file.substr(28 * (10 + c.row), 28), Row("Alice", c.stored));
    }
}

TEST_F(HighScores, ALongNameIsCutAndTerminated)
{
    FreeUsers();
    AddUser(L"Abcdefghij");
    g_nCurrentUser = 0;
    int row = InsertHighScore(1e6f, CHALLENGE_NONE, GAME_MODE_PUSH);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(NameOf(At(0, 0)), "Abcdefghij");
    EXPECT_EQ(At(0, 0).name[10], 0);
}

class HighScoresFailure : public HighScores, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(HighScoresFailure, AFailedWriteLeavesTheOldFile)
{
    SaveHighScores();
    std::string old = Read("hs.dat");
    MakeWritesFail("hs.dat", GetParam());
    // The row is still reported as placed when the file cannot be written.
    EXPECT_EQ(InsertHighScore(1e5f, CHALLENGE_NONE, GAME_MODE_PUSH), 0);
    EXPECT_EQ(Read("hs.dat"), old);
}

INSTANTIATE_TEST_SUITE_P(Ways, HighScoresFailure, kFailures, FailureName);
