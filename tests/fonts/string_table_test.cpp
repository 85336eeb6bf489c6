// The string table: loading "strings.ykt" with its text forms, refusing files that do not hold
// what their counts say, glyphs of characters, encoding, and the limits of SetString.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FontTestData.h"
#include "TestSupport.h"
#include "graphics/StringTable.h"
#include "shell/Folders.h"

using font_test::Bytes;
using font_test::StringsFile;
using font_test::Words;

namespace {

std::vector<WORD> GlyphsOf(const CStringTable& table, int id)
{
    const WORD* glyphs = table.GetGlyphs(id);
    return glyphs ? std::vector<WORD>(glyphs, glyphs + table.GetLength(id)) : std::vector<WORD>();
}

CStringTable Loaded(const std::string& file)
{
    CStringTable table;
    EXPECT_TRUE(table.Load(Bytes(file), file.size()));
    return table;
}

TEST(StringTableLoad, WorkedExampleGivesGlyphsAndTextForm)
{
    // Alphabet A, B, 0; one string 0, space, 1, line break.
    const std::string file = Words({3, 'A', 'B', 0, 1, 4, 0, 0xFFFF, 1, 0xFFFE});
    CStringTable table = Loaded(file);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(GlyphsOf(table, 0), (std::vector<WORD>{0, GLYPH_SPACE, 1, GLYPH_NEWLINE}));
    EXPECT_EQ(table.GetLength(0), 4);
    EXPECT_STREQ(table.GetText(0), L"A B\n");

    // The same bytes from an open file, read from where the file stands.
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    fwrite("junk", 1, 4, f);
    fwrite(file.data(), 1, file.size(), f);
    fseek(f, 4, SEEK_SET);
    CStringTable fromFile;
    EXPECT_TRUE(fromFile.Load(f));
    fclose(f);
    EXPECT_EQ(GlyphsOf(fromFile, 0), GlyphsOf(table, 0));
    EXPECT_STREQ(fromFile.GetText(0), L"A B\n");
}

TEST(StringTableLoad, EveryStringKeepsItsIdAndEmptyStringsHaveNoGlyphs)
{
    CStringTable table = Loaded(StringsFile(u"xyz", {{2, 1}, {}, {0, 0xFFFF, 0}}));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_STREQ(table.GetText(0), L"zy");
    EXPECT_EQ(table.GetGlyphs(1), nullptr);
    EXPECT_EQ(table.GetLength(1), 0);
    EXPECT_STREQ(table.GetText(1), L"");
    EXPECT_STREQ(table.GetText(2), L"x x");
    // Ids outside the table answer with nothing, so a text form is always safe to format.
    for (int id : {-1, 3, 222, 70000}) {
        EXPECT_EQ(table.GetGlyphs(id), nullptr) << id;
        EXPECT_EQ(table.GetLength(id), 0) << id;
        EXPECT_STREQ(table.GetText(id), L"") << id;
    }
    WCHAR greeting[64];
    swprintf(greeting, 64, L"%ls %ls !", table.GetText(0), L"Ann");
    EXPECT_STREQ(greeting, L"zy Ann !");
}

TEST(StringTableLoad, FilesThatDoNotHoldWhatTheyCountAreRefused)
{
    const std::string good = StringsFile(u"AB", {{0, 1}, {1}});
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"one byte", std::string(1, '\x03')},
        {"alphabet cut short", Words({5, 'A', 'B'})},
        {"no string count", Words({3, 'A', 'B', 0})},
        {"fewer strings than counted", Words({3, 'A', 'B', 0, 3, 1, 0, 1, 1})},
        {"string shorter than its length", Words({3, 'A', 'B', 0, 1, 4, 0, 1})},
        {"odd byte at the end of a glyph", Words({3, 'A', 'B', 0, 1, 2, 0}) + "\x01"},
        {"glyph index equal to the alphabet length", Words({3, 'A', 'B', 0, 1, 1, 3})},
        {"glyph index far beyond the alphabet", Words({3, 'A', 'B', 0, 1, 1, 0xFFFD})},
        {"glyph with no alphabet at all", Words({0, 1, 1, 0})},
        {"every byte but the last", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        CStringTable table;
        // A refused file leaves nothing of a table loaded before it.
        ASSERT_TRUE(table.Load(Bytes(good), good.size()));
        EXPECT_FALSE(table.Load(Bytes(c.bytes), c.bytes.size())) << c.what;
        EXPECT_EQ(table.GetCount(), 0) << c.what;
        EXPECT_EQ(table.GlyphIndex(L'A'), GLYPH_SPACE) << c.what;
        EXPECT_FALSE(table.SetString(0, L"A")) << c.what;
    }
    // Blanks need no alphabet, and bytes after the last string are not read.
    CStringTable blanks;
    const std::string onlyBlanks = Words({0, 1, 2, 0xFFFF, 0xFFFE}) + "tail";
    EXPECT_TRUE(blanks.Load(Bytes(onlyBlanks), onlyBlanks.size()));
    EXPECT_STREQ(blanks.GetText(0), L" \n");
}

TEST(StringTableGlyphs, CharactersGiveTheirFirstPositionOrASpace)
{
    // Alphabet: A, B, C, D, C (twice), 0, then Q after the end marker (N counts it).
    const std::string file = Words({7, 'A', 'B', 'C', 'D', 'C', 0, 'Q', 0});
    CStringTable table = Loaded(file);
    struct Case
    {
        WCHAR character;
        WORD glyph;
    } cases[] = {
        {L'A', 0},
        {L'D', 3},
        {L'C', 2},                       // present twice: the first
        {L'Z', GLYPH_SPACE},             // not in the alphabet
        {L'Q', GLYPH_SPACE},             // after the alphabet's 0
        {L'\n', GLYPH_NEWLINE},
        {L' ', GLYPH_SPACE},
        {L'\0', GLYPH_SPACE},
        {static_cast<WCHAR>(0x10041), GLYPH_SPACE},  // its low 16 bits are 'A'
        {L'a', GLYPH_SPACE},             // case counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GlyphIndex(c.character), c.glyph) << std::hex << static_cast<unsigned>(c.character);
}

TEST(StringTableGlyphs, EncodeGivesOneGlyphPerCharacter)
{
    CStringTable table = Loaded(StringsFile(u"0123456789./*x", {}));
    struct Case
    {
        const WCHAR* text;
        std::vector<WORD> glyphs;
    } cases[] = {
        {L"", {}},
        {nullptr, {}},
        {L"1.0.066", {1, 10, 0, 10, 0, 6, 6}},
        {L"12/30", {1, 2, 11, 3, 0}},
        {L"5 x\n7*", {5, GLYPH_SPACE, 13, GLYPH_NEWLINE, 7, 12}},
        {L"9!", {9, GLYPH_SPACE}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.Encode(c.text), c.glyphs) << (c.text ? "text" : "null");
}

// 230 strings, so that ids up to 222 exist and ids above it are still in the table.
CStringTable FullTable()
{
    std::vector<std::vector<WORD>> strings(230, std::vector<WORD>{0});
    return Loaded(StringsFile(u"A0123456789.", strings));
}

TEST(StringTableSetString, RefusalsChangeNothing)
{
    CStringTable table = FullTable();
    struct Case
    {
        int id;
        const WCHAR* text;
    } refused[] = {
        {223, L"1"}, {229, L"1"}, {230, L"1"}, {-1, L"1"}, {64, nullptr}, {0, nullptr},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(table.SetString(c.id, c.text)) << c.id;
        if (c.id >= 0 && c.id < table.GetCount()) {
            EXPECT_EQ(GlyphsOf(table, c.id), std::vector<WORD>{0}) << c.id;
            EXPECT_STREQ(table.GetText(c.id), L"A") << c.id;
        }
    }
    // A table of fewer strings refuses the ids beyond it even below 223.
    CStringTable small = Loaded(StringsFile(u"A", {{0}, {0}}));
    EXPECT_FALSE(small.SetString(2, L"A"));
    EXPECT_TRUE(small.SetString(1, L"AA"));
    EXPECT_EQ(small.GetLength(1), 2);
}

TEST(StringTableSetString, StoresTheGlyphsAndTheWholeText)
{
    CStringTable table = FullTable();
    struct Case
    {
        int id;
        const WCHAR* text;
        std::vector<WORD> glyphs;
    } cases[] = {
        {64, L"1.0.066", {2, 11, 1, 11, 1, 7, 7}},
        {222, L"A", {0}},
        {0, L"", {}},
        // The text form is the text as given, characters without a glyph included.
        {51, L"3/7", {4, GLYPH_SPACE, 8}},
        {11, L"10\n9", {2, 1, GLYPH_NEWLINE, 10}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(table.SetString(c.id, c.text)) << c.id;
        EXPECT_EQ(GlyphsOf(table, c.id), c.glyphs) << c.id;
        EXPECT_EQ(table.GetLength(c.id), static_cast<int>(c.glyphs.size())) << c.id;
        EXPECT_STREQ(table.GetText(c.id), c.text) << c.id;
    }
    // Rewriting a slot again replaces the first replacement (and frees it: the leak checker of
    // the sanitizer build watches).
    ASSERT_TRUE(table.SetString(37, L"123456789"));
    ASSERT_TRUE(table.SetString(37, L"5"));
    EXPECT_EQ(GlyphsOf(table, 37), std::vector<WORD>{6});
    EXPECT_STREQ(table.GetText(37), L"5");
    // The text given can go away: the slot keeps its own copy.
    std::wstring name = L"42";
    ASSERT_TRUE(table.SetString(66, name.c_str()));
    name = L"xx";
    EXPECT_STREQ(table.GetText(66), L"42");
}

// The loading screen's step, against a program folder of the test's own.
class StringTableFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        swprintf(g_szProgramFolder, MAX_PATH, L"%ls/", dir.Path().wstring().c_str());
        swprintf(g_szUserFolder, MAX_PATH, L"%ls/", dir.Path().wstring().c_str());
        std::filesystem::create_directory(dir.Path() / "Resources");
    }
    void TearDown() override
    {
        delete g_pStringTable;
        g_pStringTable = nullptr;
        g_szProgramFolder[0] = 0;
        g_szUserFolder[0] = 0;
    }
    std::string Log() const
    {
        const std::string path = dir.File("error.log");
        return std::filesystem::exists(path) ? testing_support::ReadFileBytes(path) : std::string();
    }

    testing_support::TempDir dir;
};

TEST_F(StringTableFile, LoadsResourcesStringsYkt)
{
    testing_support::WriteFileBytes(dir.File("Resources/strings.ykt"), StringsFile(u"AB", {{1, 0}}));
    ASSERT_TRUE(LoadStringTable());
    ASSERT_NE(g_pStringTable, nullptr);
    EXPECT_STREQ(g_pStringTable->GetText(0), L"BA");
    EXPECT_EQ(Log(), "");
    // Loading again replaces the table.
    testing_support::WriteFileBytes(dir.File("Resources/strings.ykt"), StringsFile(u"AB", {{0}, {1}}));
    ASSERT_TRUE(LoadStringTable());
    EXPECT_EQ(g_pStringTable->GetCount(), 2);
}

TEST_F(StringTableFile, MissingOrRefusedFileIsLoggedAndLeavesNoTable)
{
    struct Case
    {
        const char* what;
        bool write;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"glyph beyond the alphabet", true, Words({2, 'A', 0, 1, 1, 2})},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.File("error.log"));
        std::filesystem::remove(dir.File("Resources/strings.ykt"));
        if (c.write)
            testing_support::WriteFileBytes(dir.File("Resources/strings.ykt"), c.bytes);
        g_pStringTable = new CStringTable;  // a table of an earlier load does not survive
        EXPECT_FALSE(LoadStringTable()) << c.what;
        EXPECT_EQ(g_pStringTable, nullptr) << c.what;
        EXPECT_NE(Log().find("\tCRITICAL ERROR !!! Could not load strings\r\n"), std::string::npos) << c.what;
    }
}

}  // namespace
