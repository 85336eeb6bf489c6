// The user list, the greeting and the high-score tables as texts of the string table.

#include <algorithm>
#include <cstdio>
#include <string>

#include "SavesFixture.h"
#include "board/Board.h"
#include "graphics/StringTable.h"
#include "platform/internal/Text.h"

// Puts a string table of its own behind g_pStringTable for the length of a test, so the functions
// under test write their texts where Text can read them back.
class Texts : public SavesTest
{
protected:
    void SetUp() override
    {
        SavesTest::SetUp();
        FILE* f = fopen(QUILLMOOR_GAME_DIR "/Resources/strings.ykt", "rb");
        if (!f)
            GTEST_SKIP() << "the content builders' string table is not there";
        // The old pointer is kept for TearDown, because `table` dies with the fixture and the
        // global must not go on pointing at it.
        previous = g_pStringTable;
        g_pStringTable = &table;
        // The result is held in a variable so that the file is closed before a failed assertion
        // can leave the function.
        bool loaded = table.Load(f);
        fclose(f);
        ASSERT_TRUE(loaded);
        ASSERT_GT(table.GetCount(), 213);
    }
    void TearDown() override
    {
        g_pStringTable = previous;
        SavesTest::TearDown();
    }
    std::wstring Text(int id) { return table.GetText(id); }

    CStringTable table;
    CStringTable* previous = nullptr;
};

TEST_F(Texts, TheUserListAndTheGreeting)
{
    // A marker text: if it survives, SetUserTexts left string 66 alone, while string 27 is still
    // set to an empty list.
    table.SetString(66, L"unchanged");
    SetUserTexts();
    EXPECT_EQ(Text(27), L"");
    EXPECT_EQ(Text(66), L"unchanged") << "no current user: no greeting";
    AddUser(L"Alice");
    AddUser(L"Bob");
    g_nCurrentUser = 1;
    SetUserTexts();
    EXPECT_EQ(Text(27), L"Alice\nBob\n");
    EXPECT_EQ(Text(66), Text(67) + L" Bob !");
}

TEST_F(Texts, AListLongerThanTwentyThreeNamesIsWhole)
{
    // Forty names of 10 characters, each with its line break, make a text of 440 characters.
    std::wstring expected;
    for (int i = 0; i < 40; ++i) {
        std::wstring name = L"Player" + std::to_wstring(1000 + i);
        AddUser(name.c_str());
        expected += name + L"\n";
    }
    SetUserTexts();
    EXPECT_EQ(Text(27), expected);
}

TEST_F(Texts, ATableBecomesItsNamesAndScores)
{
    FillDefaultHighScores();
    // The default names are the texts of strings 162 to 171, cut to 10 characters.
    std::wstring first = Text(162).substr(0, 10);
    AddUser(L"Alice");
    g_nCurrentUser = 0;
    // 9700 belongs between the default scores 10000 and 9500. The table keeps ten rows, so the
    // lowest default, 5500, drops off the end.
    InsertHighScore(9700.0f, CHALLENGE_ENDLESS, GAME_MODE_PUZZLE);
    SetHighScoreText(CHALLENGE_ENDLESS, GAME_MODE_PUZZLE);
    EXPECT_EQ(g_nHighScoreTable, 7);
    std::wstring names = Text(12);
    // The 7 is the length of "\nAlice\n", which puts Alice on the second row.
    EXPECT_EQ(names.substr(0, first.size() + 7), first + L"\nAlice\n");
    EXPECT_EQ(std::count(names.begin(), names.end(), L'\n'), 9) << "no line break after the last";
    EXPECT_EQ(Text(11), L"10000\n9700\n9500\n9000\n8500\n8000\n7500\n7000\n6500\n6000");
    // Table 3 received no score, so it still ends in 5500; this shows that the insertion touched
    // table 7 and not its neighbour.
    SetHighScoreTextByIndex(3);
    EXPECT_EQ(g_nHighScoreTable, 3);
    EXPECT_EQ(Text(11), L"10000\n9500\n9000\n8500\n8000\n7500\n7000\n6500\n6000\n5500");
}

// The 12 name units of a row of "hs.dat" as bytes.
static std::string NameUnits(const std::u16string& units)
{
    // Gives 24 bytes whatever the length of the name: missing units become zero and each unit is
    // stored low byte first, so U+D835 becomes 35 D8.
    std::string bytes;
    for (size_t i = 0; i < 12; ++i) {
        char16_t u = i < units.size() ? units[i] : 0;
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

TEST_F(Texts, NamesBeyondTheBasicPlaneCrossTheHighScoreFileAsSurrogatePairs)
{
    // Each case gives the name typed, the units expected in the file and the name shown after a
    // reload. The first literal is split before "bc" because those letters would otherwise be read
    // as more hex digits of the escape.
    struct Written
    {
        const wchar_t* name;
        std::u16string units;
        const wchar_t* shown;
    } written[] = {
        {L"A\U0001D49Cbc", u"A\xD835\xDC9C" u"bc", L"A\U0001D49Cbc"},
        // Ten units hold five such letters, and the sixth does not fit.
        {L"\U00010400\U00010401\U00010402\U00010403\U00010404\U00010405",
         u"\xD801\xDC00\xD801\xDC01\xD801\xDC02\xD801\xDC03\xD801\xDC04",
         L"\U00010400\U00010401\U00010402\U00010403\U00010404"},
        // A pair is never cut in half: the letter that would take units 10 and 11 is left out.
        {L"abcdefghi\U00010400", u"abcdefghi", L"abcdefghi"},
    };
    for (const Written& c : written) {
        SCOPED_TRACE(plat::Utf8FromWide(c.name));
        // Without this the names would pile up and index 0 would still mean the first round's
        // user.
        FreeUsers();
        AddUser(c.name);
        g_nCurrentUser = 0;
        FillDefaultHighScores();
        // A million beats the best default of 10000, so the entry lands in row 0 and its name
        // fills the first 24 bytes of the file.
        ASSERT_EQ(InsertHighScore(1e6f, CHALLENGE_NONE, GAME_MODE_PUSH), 0);
        EXPECT_EQ(Read("hs.dat").substr(0, 24), NameUnits(c.units));
        // Overwrites the entry in memory, so the name shown below can only have come from the
        // file.
        FillDefaultHighScores();
        ASSERT_TRUE(LoadHighScores());
        SetHighScoreTextByIndex(0);
        EXPECT_EQ(Text(12).substr(0, Text(12).find(L'\n')), c.shown);
    }

    // Names no save would produce, written straight into the file. A half without its partner is
    // shown as U+FFFD; in the last case the first D801 stands alone, while the second pairs with
    // DC00 to give U+10400.
    struct Stored
    {
        std::u16string units;
        const wchar_t* shown;
    } stored[] = {
        // A pair cut by the ten-unit limit loses its first half too.
        {u"aaaaaaaaa\xD801\xDC00", L"aaaaaaaaa"},
        {u"x\xDC00y", L"x\uFFFDy"},
        {u"x\xD801", L"x\uFFFD"},
        {u"x\xD801\xD801\xDC00", L"x\uFFFD\U00010400"},
    };
    for (const Stored& c : stored) {
        SCOPED_TRACE(plat::Utf8FromWide(c.shown));
        // One row of 28 bytes, 24 for the name and 4 for the score, is enough for the load to
        // succeed.
        Write("hs.dat", NameUnits(c.units) + LE32(5));
        ASSERT_TRUE(LoadHighScores());
        SetHighScoreTextByIndex(0);
        EXPECT_EQ(Text(12).substr(0, Text(12).find(L'\n')), c.shown);
    }
}
