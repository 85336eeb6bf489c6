/*
 * Checks that the user list survives the trip through users.dat and that unfit names and indexes
 * are dropped on the way in. The file holds a count, one name per line and the index of the
 * current user, while in memory these are g_Users and g_nCurrentUser, with -1 for no user. Tests
 * write a file, load it, look at both globals, then save and compare bytes. The index needs most
 * care, since leaving out a name shifts those after it.
 */
#include "SavesFixture.h"

namespace {

const std::string kBom = "\xFF\xFE";

// "users.dat" as the game writes it: UTF-16LE with a byte-order mark and CR LF line ends.
std::string UsersFile(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // The mark is already two raw bytes, so it is added outside Utf16, which would widen each of
    // them.
    return kBom + Utf16(text);
}

std::vector<std::string> Names()
{
    std::vector<std::string> out;
    // Each wide character is narrowed to one char, which is faithful for ASCII names only; the
    // test with an accented letter compares wide strings instead.
    for (const WCHAR* name : g_Users)
        out.emplace_back(name, name + wcslen(name));
    return out;
}

}  // namespace

using Users = SavesTest;

TEST_F(Users, TwoNamesAndIndexOneRoundTripByteForByte)
{
    std::string bytes = UsersFile({"2", "Alice", "Bob42", "1"});
    Write("users.dat", bytes);
    LoadUsers();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alice", "Bob42"}));
    EXPECT_EQ(g_nCurrentUser, 1);
    EXPECT_STREQ(CurrentUserName(), L"Bob42");
    // Clears the old bytes, so that a save which wrote nothing would fail the comparison.
    Write("users.dat", "");
    SaveUsers();
    EXPECT_EQ(Read("users.dat"), bytes);
    EXPECT_TRUE(NoTemporaryFiles());
}

TEST_F(Users, AMissingFileLeavesNoUsers)
{
    LoadUsers();
    EXPECT_TRUE(g_Users.empty());
    EXPECT_EQ(g_nCurrentUser, -1);
    EXPECT_FALSE(HasCurrentUser());
    SaveUsers();
    // An empty list still makes a complete file: a count of 0 and the index -1.
    EXPECT_EQ(Read("users.dat"), UsersFile({"0", "-1"}));
}

// Two of the six names survive. The others hold dots or slashes, or are 2 or 11 characters long.
// Index 2 meant Carol in the file; with two names gone before her she is number 0, and that is
// what gets saved.
TEST_F(Users, NamesThatATypedNameCouldNotBeAreLeftOut)
{
    // The index counts the names as written: "Carol" is the third.
    Write("users.dat", UsersFile({"6", "..\\..\\x", "Ab", "Carol", "ElevenChars", "d/e/f", "Zed99", "2"}));
    LoadUsers();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Carol", "Zed99"}));
    EXPECT_STREQ(CurrentUserName(), L"Carol");
    SaveUsers();
    EXPECT_EQ(Read("users.dat"), UsersFile({"2", "Carol", "Zed99", "0"}));
}

TEST_F(Users, ACurrentUserThatWasLeftOutOrOutOfRangeBecomesNone)
{
    // "x" is too short and is left out. Index 0 points at that name, 2 is past the end of the two
    // names written, and -5 is negative.
    for (const char* index : {"0", "2", "-5"}) {
        FreeUsers();
        Write("users.dat", UsersFile({"2", "x", "Valid", index}));
        LoadUsers();
        EXPECT_EQ(Names(), (std::vector<std::string>{"Valid"}));
        EXPECT_EQ(g_nCurrentUser, -1) << index;
    }
    FreeUsers();
    // Index 1 names Valid, which moves to position 0 once "x" is gone.
    Write("users.dat", UsersFile({"2", "x", "Valid", "1"}));
    LoadUsers();
    EXPECT_EQ(g_nCurrentUser, 0);
}

// The accented letter is one UTF-16 unit, E9 00. The middle line is built with an explicit length
// of 12 because its zero bytes would otherwise end the string early.
TEST_F(Users, ALetterBeyondAsciiIsAName)
{
    // "Jos\u00e9" between two ASCII names.
    std::string bytes = kBom + Utf16("2\r\nAbc\r\n") + std::string("J\0o\0s\0\xe9\0\r\0\n\0", 12) + Utf16("1\r\n");
    Write("users.dat", bytes);
    LoadUsers();
    ASSERT_EQ(g_Users.size(), 2u);
    EXPECT_STREQ(CurrentUserName(), L"Jos\u00e9");
    SaveUsers();
    EXPECT_EQ(Read("users.dat"), bytes);
}

TEST_F(Users, TheNameTest)
{
    // The limits are tried from both sides: 3 and 10 characters pass, 2 and 11 do not. Spaces,
    // dots, slashes, tabs and the middle dot U+00B7 are refused at any length.
    struct Case
    {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"abc", true},        {L"A1b2C3d4E5", true}, {L"ab", false},      {L"A1b2C3d4E5f", false},
        {L"", false},          {L"ab c", false},      {L"a.b", false},     {L"..", false},
        {L"abc/", false},      {L"ab\\c", false},     {L"ab\tc", false},    {L"abc\u00b7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUserName(c.name), c.valid) << std::wstring(c.name).size();
    EXPECT_FALSE(IsValidUserName(nullptr));
}

TEST_F(Users, ManyUsersRoundTrip)
{
    // The first line is the count and the last, 39, picks the final one of the 40 names, the
    // highest valid index.
    std::vector<std::string> lines = {"40"};
    for (int i = 0; i < 40; ++i)
        lines.push_back("Player" + std::to_string(1000 + i));
    lines.push_back("39");
    Write("users.dat", UsersFile(lines));
    LoadUsers();
    EXPECT_EQ(g_Users.size(), 40u);
    SaveUsers();
    EXPECT_EQ(Read("users.dat"), UsersFile(lines));
}

TEST_F(Users, DeletingTheCurrentUsersSaveLeavesTheOthers)
{
    AddUser(L"Alice");
    AddUser(L"Bob");
    Write("Alice.sav", std::string(800, '\0'));
    Write("Bob.sav", std::string(800, '\0'));
    // The save to delete is found through this index: 1 is Bob, so Bob.sav goes.
    g_nCurrentUser = 1;
    DeleteUserSave();
    EXPECT_FALSE(Exists("Bob.sav"));
    EXPECT_TRUE(Exists("Alice.sav"));
    // Two users have indexes 0 and 1, so an index equal to the count must delete nothing.
    g_nCurrentUser = 2;  // no such user
    DeleteUserSave();
    EXPECT_TRUE(Exists("Alice.sav"));
}

class UsersFailure : public SavesTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(UsersFailure, AFailedWriteLeavesTheOldFile)
{
    std::string old = UsersFile({"1", "Alice", "0"});
    Write("users.dat", old);
    // Gives the save something different from the file to write, so an unchanged file proves that
    // the failed write did not replace it.
    AddUser(L"Bob");
    g_nCurrentUser = 0;
    MakeWritesFail("users.dat", GetParam());
    SaveUsers();
    EXPECT_EQ(Read("users.dat"), old);
}

INSTANTIATE_TEST_SUITE_P(Ways, UsersFailure, kFailures, FailureName);
