// The pack reader: entries by index and by name, the scratch-file copy, the open-file rule (each
// call closes what an earlier one left open), and damaged packs treated as missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GraphicsTestData.h"
#include "graphics/PackFile.h"

using namespace graphics_test;

namespace {

// Neighbouring bytes differ, so a read that starts at the wrong offset shows up. Past 256 bytes
// the pattern repeats, as the sum is cut to one char.
std::string Filled(size_t size, char first)
{
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + i);
    return bytes;
}

// Names of lengths 3, 5 and 1 with sizes 10, 20 and 30.
const std::vector<PackEntry> kThree = {
    {"abc", Filled(10, 'A')},
    {"defgh", Filled(20, 'a')},
    {"i", Filled(30, '0')},
};

// `pack` is declared after `folder` and so is destroyed first, while the folder it reads from
// still exists.
struct PackTest : ::testing::Test
{
    ProgramFolder folder;
    CPackFile pack;

    void Write(const std::vector<PackEntry>& entries, uint8_t version = 1)
    {
        folder.WritePack("media.wdx", MakePack(entries, version));
    }
    // Reads from wherever the open handle stands, without seeking, so it also checks the position
    // OpenEntry left. The pack must be open.
    std::string ReadOpenEntry(int size)
    {
        std::string bytes(static_cast<size_t>(size), 0);
        EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), pack.m_pFile), bytes.size());
        return bytes;
    }
};

TEST_F(PackTest, OpenEntryLeavesTheFileAtTheEntrysFirstByte)
{
    Write(kThree);
    // The table ends at 5 + (1 + 3 + 4) + (1 + 5 + 4) + (1 + 1 + 4) = 29.
    struct Case
    {
        // Each offset is the one before plus the size before: 29, 29 + 10 = 39, 39 + 20 = 59.
        int index;
        int size;
        long offset;
    } cases[] = {{0, 10, 29}, {1, 20, 39}, {2, 30, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(pack.OpenEntry(L"media.wdx", c.index), c.size);
        ASSERT_NE(pack.m_pFile, nullptr);
        EXPECT_EQ(ftell(pack.m_pFile), c.offset);
        EXPECT_EQ(ReadOpenEntry(c.size), kThree[static_cast<size_t>(c.index)].bytes);
        EXPECT_EQ(pack.Close(), 0);
        EXPECT_EQ(pack.m_pFile, nullptr);
    }
}

TEST_F(PackTest, IndexesOutsideTheTableGiveMinusOne)
{
    Write(kThree);
    // An index equal to the count matches no record and leaves the pack open for the next call;
    // anything past it (negative ones too, compared unsigned) closes it at once.
    struct Case
    {
        int index;
        bool leftOpen;
    } cases[] = {{3, true}, {4, false}, {-1, false}, {INT_MIN, false}, {INT_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(pack.OpenEntry(L"media.wdx", c.index), -1);
        EXPECT_EQ(pack.m_pFile != nullptr, c.leftOpen);
        // Starts at a value other than zero, so that the check below proves ReadEntry wrote the
        // size even though it failed.
        DWORD size = 77;
        EXPECT_EQ(pack.ReadEntry(L"media.wdx", c.index, &size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(pack.ExtractEntry(L"media.wdx", c.index), E_FAIL);
        // Drops whatever handle is left, so that each case starts with the pack closed.
        pack.Close();
    }
}

TEST_F(PackTest, AnEmptyEntryOpensButReadsAsNothing)
{
    Write({{"empty", ""}, {"full", "xyz"}});
    // Opening gives the size 0, which is distinct from the -1 of a failure. ReadEntry and
    // ExtractEntry, in contrast, treat an empty entry as a failure.
    EXPECT_EQ(pack.OpenEntry(L"media.wdx", 0), 0);
    DWORD size = 5;
    EXPECT_EQ(pack.ReadEntry(L"media.wdx", 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(pack.ExtractEntry(L"media.wdx", 0), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(folder.ScratchFile()));
    // The entry after it starts where the empty one does.
    EXPECT_EQ(pack.OpenEntry(L"media.wdx", 1), 3);
    EXPECT_EQ(ReadOpenEntry(3), "xyz");
}

TEST_F(PackTest, ReadEntryHandsOverTheBytesAndClosesThePack)
{
    Write(kThree);
    for (int i = 0; i < 3; ++i) {
        DWORD size = 0;
        BYTE* bytes = pack.ReadEntry(L"media.wdx", i, &size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), kThree[static_cast<size_t>(i)].bytes);
        EXPECT_EQ(pack.m_pFile, nullptr);
        // The buffer belongs to the caller and must be freed with delete[].
        delete[] bytes;
    }
}

// The stored name has to be a prefix of the name asked for, not the other way round: stored "abc"
// answers "abc.png", but stored "Long.png" does not answer "Long.pn". The first match in table
// order wins, so the second "abc" at index 2 is never returned.
TEST_F(PackTest, FindEntryMatchesTheStoredNameAsAPrefix)
{
    Write({{"abc", "1"}, {"abd", "2"}, {"abc", "3"}, {"Long.png", "4"}});
    struct Case
    {
        const char* name;
        int found;
    } cases[] = {
        {"abc.png", 0},   // a longer name that begins with the stored one
        {"abc", 0},       // the first of two equal names
        {"abd", 1},
        {"ab", -1},       // shorter than every stored name
        {"ABC", -1},      // byte by byte, case counts
        {"Long.png", 3},
        {"Long.pn", -1},
        {"zzz", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pack.FindEntry(L"media.wdx", c.name), c.found);
        EXPECT_EQ(pack.m_pFile, nullptr);
    }
}

// A name of length zero is a prefix of anything, so the search cannot get past index 1: "r" finds
// 1 and not its own entry 2. "q" still finds 0 because that record comes earlier.
TEST_F(PackTest, AnEmptyStoredNameMatchesEveryName)
{
    Write({{"q", "1"}, {"", "2"}, {"r", "3"}});
    EXPECT_EQ(pack.FindEntry(L"media.wdx", "q"), 0);
    EXPECT_EQ(pack.FindEntry(L"media.wdx", "r"), 1);
    EXPECT_EQ(pack.FindEntry(L"media.wdx", ""), 1);
}

// FindEntry checks the version byte and OpenEntry does not. The value 0x31 is the character '1',
// which must not pass for the number 1.
TEST_F(PackTest, OnlyVersionOnePacksAreSearchedButAllAreReadByIndex)
{
    for (int version : {0, 1, 2, 0x31, 255}) {
        SCOPED_TRACE(version);
        Write(kThree, static_cast<uint8_t>(version));
        EXPECT_EQ(pack.FindEntry(L"media.wdx", "defgh"), version == 1 ? 1 : -1);
        // FindEntry closes the pack whether it found the name or refused the version.
        EXPECT_EQ(pack.m_pFile, nullptr);
        EXPECT_EQ(pack.OpenEntry(L"media.wdx", 1), 20);
        EXPECT_EQ(ReadOpenEntry(20), kThree[1].bytes);
    }
}

// The longer entry goes first: if the scratch file were not emptied, 296 old bytes would remain
// after "0123".
TEST_F(PackTest, EachExtractionReplacesTheScratchFile)
{
    Write({{"long", Filled(300, 'a')}, {"short", "0123"}});
    ASSERT_EQ(pack.ExtractEntry(L"media.wdx", 0), S_OK);
    EXPECT_EQ(pack.m_pFile, nullptr);
    EXPECT_EQ(testing_support::ReadFileBytes(folder.ScratchFile()), Filled(300, 'a'));
    ASSERT_EQ(pack.ExtractEntry(L"media.wdx", 1), S_OK);
    EXPECT_EQ(testing_support::ReadFileBytes(folder.ScratchFile()), "0123");
}

TEST_F(PackTest, ExtractionFailsWhenTheScratchFileCannotBeWritten)
{
    Write(kThree);
    // The folder in this path does not exist, so the file cannot be created. The fixture's
    // ProgramFolder puts the old path back when the test ends.
    swprintf(g_szTempFile, MAX_PATH, L"%lsno-such-folder/data.tmp", folder.Root().c_str());
    EXPECT_EQ(pack.ExtractEntry(L"media.wdx", 0), E_FAIL);
    EXPECT_EQ(pack.m_pFile, nullptr);
}

TEST_F(PackTest, EveryCallClosesWhatTheLastOneLeftOpen)
{
    Write(kThree);
    ASSERT_EQ(pack.OpenEntry(L"media.wdx", 0), 10);
    // The earlier handle is closed even though the new pack cannot be opened.
    EXPECT_EQ(pack.FindEntry(L"missing.wdx", "abc"), -1);
    EXPECT_EQ(pack.m_pFile, nullptr);

    ASSERT_EQ(pack.OpenEntry(L"media.wdx", 3), -1);  // left open
    ASSERT_NE(pack.m_pFile, nullptr);
    EXPECT_EQ(pack.OpenEntry(L"missing.wdx", 0), -1);
    EXPECT_EQ(pack.m_pFile, nullptr);

    // The next OpenEntry starts afresh, whatever was read through the old handle.
    ASSERT_EQ(pack.OpenEntry(L"media.wdx", 2), 30);
    // Moves the old handle 5 bytes into entry 2, to offset 64. The next call must find entry 1 at
    // 39 regardless.
    ReadOpenEntry(5);
    ASSERT_EQ(pack.OpenEntry(L"media.wdx", 1), 20);
    EXPECT_EQ(ReadOpenEntry(20), kThree[1].bytes);
}

TEST_F(PackTest, AMissingPackIsReportedByEveryCall)
{
    // No pack is written in this test. Starting from 3 shows that ReadEntry sets the size to 0
    // here too.
    DWORD size = 3;
    EXPECT_EQ(pack.OpenEntry(L"nothing.wdx", 0), -1);
    EXPECT_EQ(pack.ReadEntry(L"nothing.wdx", 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(pack.ExtractEntry(L"nothing.wdx", 0), E_FAIL);
    EXPECT_EQ(pack.FindEntry(L"nothing.wdx", "abc"), -1);
    // Null names give the same -1 as a missing pack.
    EXPECT_EQ(pack.OpenEntry(nullptr, 0), -1);
    EXPECT_EQ(pack.FindEntry(L"media.wdx", nullptr), -1);
    EXPECT_EQ(pack.m_pFile, nullptr);
}

TEST_F(PackTest, APathThatDoesNotFitIsAPackThatIsNotThere)
{
    // A program folder that leaves no room for "Resources\media.wdx" in 260 characters; the pack
    // is really there (the system takes longer paths), and so is a pack at the cut path.
    std::string deep = plat::Utf8FromWide(folder.Root());
    // Takes off the trailing slash, since each step below adds its own.
    deep.pop_back();
    // Deepens the folder to exactly 245 characters, in names of at most 60 because file systems
    // limit the length of a single name. The last name is shortened to fit.
    while (deep.size() < 245)
        deep += "/" + std::string(std::min<size_t>(60, 245 - deep.size() - 1), 'd');
    std::filesystem::create_directories(deep + "/Resources");
    testing_support::WriteFileBytes(deep + "/Resources/media.wdx", MakePack(kThree));
    ASSERT_TRUE(std::filesystem::exists(deep + "/Resources/media.wdx"));
    // What a path cut at 259 characters would name: a pack too, so that a cut path would show.
    std::string cut = deep + "/Resources/media.wdx";
    // With a folder of 245 characters the full path has 265. Cut to 259 it keeps 14 characters
    // after the folder and ends in "/Resources/med", where another valid pack is written.
    cut.resize(MAX_PATH - 1);
    testing_support::WriteFileBytes(cut, MakePack(kThree));
    std::wstring root = plat::WideFromUtf8(deep) + L"/";
    // These two checks keep the test meaningful: the root itself must fit its buffer, while the
    // root with the 19 characters of the pack's path must not.
    ASSERT_LT(root.size(), size_t(MAX_PATH));
    ASSERT_GT(root.size() + 19, size_t(MAX_PATH - 1));
    swprintf(g_szProgramFolder, MAX_PATH, L"%ls", root.c_str());
    EXPECT_EQ(pack.OpenEntry(L"media.wdx", 0), -1);
    EXPECT_EQ(pack.FindEntry(L"media.wdx", "abc"), -1);
    EXPECT_EQ(pack.m_pFile, nullptr);
}

// ---- damaged packs ----------------------------------------------------------------------------------

TEST_F(PackTest, DamagedPacksAreTreatedAsMissing)
{
    PackLayout layout;
    // The intact pack has 29 bytes of table and 60 of data, 89 in all.
    const std::string good = MakePack(kThree, 1, &layout);
    // Gives a copy of the intact pack with four bytes replaced, lowest byte first, leaving the
    // original for the next case.
    auto withU32 = [&](size_t offset, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // Which entries still open in each damaged pack (-1: refused), and whether names are found.
    struct Case
    {
        // A table that cannot be read to its end refuses everything. With a count of 4 the fourth
        // record would start in the data, where 'A' asks for a name of 65 bytes, more than the 60
        // left hold. Damage to one size or to the data refuses only the entries it reaches and
        // leaves names searchable. A first size of 0xFFFFFFF6 acts as -10 in 32 bits and would put
        // entry 1 at 19, inside the table, so all three are refused.
        const char* what;
        std::string bytes;
        std::array<int, 3> sizes;
        bool searchable;
    } cases[] = {
        {"intact", good, {10, 20, 30}, true},
        {"empty file", "", {-1, -1, -1}, false},
        {"only the version", good.substr(0, 1), {-1, -1, -1}, false},
        {"count cut short", good.substr(0, 4), {-1, -1, -1}, false},
        {"table cut in a name", good.substr(0, 18), {-1, -1, -1}, false},
        {"table cut in a size", good.substr(0, layout.sizeOffsets[2] + 2), {-1, -1, -1}, false},
        {"count past the end", withU32(layout.countOffset, 4), {-1, -1, -1}, false},
        {"count of four thousand million", withU32(layout.countOffset, 0xFFFFFFFF), {-1, -1, -1}, false},
        {"last entry cut short", good.substr(0, good.size() - 1), {10, 20, -1}, true},
        {"middle entry cut off", good.substr(0, layout.entryOffsets[1] + 5), {10, -1, -1}, true},
        {"size beyond the file", withU32(layout.sizeOffsets[1], 0x7FFFFFF0), {10, -1, -1}, true},
        {"size past the integers", withU32(layout.sizeOffsets[2], 0x80000000u), {10, 20, -1}, true},
        {"sizes that wrap around", withU32(layout.sizeOffsets[0], 0xFFFFFFF6u), {-1, -1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WritePack("media.wdx", c.bytes);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pack.OpenEntry(L"media.wdx", i), c.sizes[static_cast<size_t>(i)]);
            // Unlike an index equal to the count in an intact pack, a refused entry here leaves no
            // handle open.
            if (c.sizes[static_cast<size_t>(i)] < 0) {
                EXPECT_EQ(pack.m_pFile, nullptr);
            }
            DWORD size = 0;
            BYTE* bytes = pack.ReadEntry(L"media.wdx", i, &size);
            EXPECT_EQ(bytes != nullptr, c.sizes[static_cast<size_t>(i)] > 0);
            if (bytes) {
                EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), kThree[static_cast<size_t>(i)].bytes);
            }
            // Deleting a null pointer does nothing, so refused entries need no check.
            delete[] bytes;
        }
        // "i" is the last record, so finding it takes a table that can be read to its end.
        EXPECT_EQ(pack.FindEntry(L"media.wdx", "i"), c.searchable ? 2 : -1);
        EXPECT_EQ(pack.m_pFile, nullptr);
    }
}

TEST_F(PackTest, AFolderInPlaceOfThePackReadsAsNothing)
{
    // Some C libraries let fopen open a folder for reading and fail only at the first read, so a
    // successful open alone does not prove there is a pack.
    std::filesystem::create_directories(folder.Pack("media.wdx"));
    EXPECT_EQ(pack.OpenEntry(L"media.wdx", 0), -1);
    EXPECT_EQ(pack.FindEntry(L"media.wdx", "a"), -1);
    EXPECT_EQ(pack.m_pFile, nullptr);
}

}  // namespace
