// The user list, the greeting and the high-score tables as texts of the string table.

#include <algorithm>
#include <cstdio>
#include <string>

#include "SavesFixture.h"
#include "board/Board.h"
#include "graphics/StringTable.h"

class Texts : public SavesTest
{
protected:
    void SetUp() override
    {
        SavesTest::SetUp();
        FILE* f = fopen(QUILLMOOR_GAME_DIR "/Resources/strings.ykt", "rb");
        if (!f)
            GTEST_SKIP() << "the content builders' string table is not there";
        previous = g_pStringTable;
        g_pStringTable = &table;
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
    InsertHighScore(9700.0f, CHALLENGE_ENDLESS, GAME_MODE_PUZZLE);
    SetHighScoreText(CHALLENGE_ENDLESS, GAME_MODE_PUZZLE);
    EXPECT_EQ(g_nHighScoreTable, 7);
    std::wstring names = Text(12);
    EXPECT_EQ(names.substr(0, first.size() + 7), first + L"\nAlice\n");
    EXPECT_EQ(std::count(names.begin(), names.end(), L'\n'), 9) << "no line break after the last";
    EXPECT_EQ(Text(11), L"10000\n9700\n9500\n9000\n8500\n8000\n7500\n7000\n6500\n6000");
    SetHighScoreTextByIndex(3);
    EXPECT_EQ(g_nHighScoreTable, 3);
    EXPECT_EQ(Text(11), L"10000\n9500\n9000\n8500\n8000\n7500\n7000\n6500\n6000\n5500");
}
