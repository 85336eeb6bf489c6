// Sprite files: the field readers and their width rule, every record type as the loader builds
// it, the texture list, the device hooks, and damaged files refused whole.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GraphicsTestData.h"
#include "graphics/PackFile.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"

using namespace graphics_test;

namespace {

// Builds small sprite files in memory, packs them with pictures into a media.wdx in a folder of
// the test's own, and compares what CSpriteFile and CTextureList hold after loading with the data
// that went in. ReaderTest drives the field readers on a raw file. LoadTest loads whole files
// without a device, and TextureTest adds a device and must empty the sprite file before releasing
// it. Most loading tests start from FullFile and change one thing, so a refusal can be put down to
// that change. This constant has one bit for each of the five sections other than the textures,
// whose bit is 0x0001.
const uint16_t kNoTextures = 0x0002 | 0x0008 | 0x0020 | 0x0200 | 0x2000;

// The search resumes one character past each match, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// ---- the field readers -------------------------------------------------------------------------

struct ReaderTest : ::testing::Test
{
    ProgramFolder folder;
    FILE* file = nullptr;

    // Overwrites file without closing what it held, so a test that opens twice must close the
    // first one itself. The assertion in here ends only this helper, not the test that called it.
    void Open(const std::string& bytes)
    {
        std::string path = plat::Utf8FromWide(folder.Root()) + "fields.bin";
        testing_support::WriteFileBytes(path, bytes);
        file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override
    {
        if (file)
            fclose(file);
    }
};

// Each value starts where the last one ended: 0x81, then 34 12 read low byte first as 0x1234. The
// closing 0xFFFF must come back as 65535, not as -1.
TEST_F(ReaderTest, BytesAndWordsAreLittleEndian)
{
    Open(std::string("\x81\x34\x12\xFF\xFF", 5));
    EXPECT_EQ(ReadByte(file), 0x81);
    EXPECT_EQ(ReadWord(file), 0x1234);
    EXPECT_EQ(ReadWord(file), 0xFFFF);
}

// A group's bit in mask2 alone means one byte, in mask1 alone two, in both four. Only the one and
// two byte widths heed the sign: the byte FF gives -1 or 255, while four FF bytes give -1 even
// when read as unsigned.
TEST_F(ReaderTest, TheMasksSetEachGroupsWidthAndSign)
{
    const WORD g = 0x0010;
    // One reading of a single field: the two masks, the sign wanted, the stored bytes, and the
    // value and number of bytes expected. Bytes with a zero among them need the string built with
    // a length, or it would stop at the zero.
    struct Case
    {
        const char* what;
        WORD mask1, mask2;
        bool isSigned;
        std::string bytes;
        int value;
        long width;
    } cases[] = {
        {"byte, signed", 0, g, true, "\xFF", -1, 1},
        {"byte, unsigned", 0, g, false, "\xFF", 255, 1},
        {"byte, signed positive", 0, g, true, "\x7F", 127, 1},
        {"word, signed", g, 0, true, "\xFF\xFF", -1, 2},
        {"word, unsigned", g, 0, false, "\xFF\xFF", 65535, 2},
        {"word, signed low half", g, 0, true, std::string("\x00\x80", 2), -32768, 2},
        {"word, little-endian", g, 0, false, "\x34\x12", 0x1234, 2},
        {"long, little-endian", g, g, false, "\x78\x56\x34\x12", 0x12345678, 4},
        {"long, signed, as it is", g, g, true, "\xFE\xFF\xFF\xFF", -2, 4},
        {"long, unsigned, as it is", g, g, false, "\xFF\xFF\xFF\xFF", -1, 4},
        {"other groups' bits do not count", 0xFFFF & ~g, g, false, "\xFF\xFF", 255, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The four extra bytes let a read that is too wide succeed, so it shows in the value and
        // in the file position instead of being hidden by the end of the file.
        Open(c.bytes + std::string("\x55\x66\x77\x88", 4));
        EXPECT_EQ(VariableFieldWidth(c.mask1, c.mask2, g), c.width);
        EXPECT_EQ(ReadVariableFormat(file, c.mask1, c.mask2, g, c.isSigned), c.value);
        EXPECT_EQ(ftell(file), c.width);
        // Open is called again for the next case, so this file is closed here; the null keeps
        // TearDown from closing it a second time if the loop ends here.
        fclose(file);
        file = nullptr;
    }
    EXPECT_EQ(folder.ErrorLog(), "") << "a valid width logs nothing";
}

TEST_F(ReaderTest, AGroupInNeitherMaskReadsNothingLogsAndGives666)
{
    Open("\x01\x02");
    // Masking with ~g sets each bit but the one asked for, so a reader that looked at the wrong
    // group would find a width and move the file position.
    const WORD g = 0x0400;
    EXPECT_EQ(VariableFieldWidth(0xFFFF & ~g, 0xFFFF & ~g, g), 0);
    EXPECT_EQ(ReadVariableFormat(file, 0xFFFF & ~g, 0xFFFF & ~g, g, true), 666);
    EXPECT_EQ(ReadVariableFormat(file, 0, 0, g, false), 666);
    EXPECT_EQ(ftell(file), 0);
    EXPECT_EQ(ReadByte(file), 1) << "reading goes on at the same place";
    std::string log = folder.ErrorLog();
    // Two messages for two reads: asking VariableFieldWidth for the width of such a group gives 0
    // and logs nothing of its own.
    EXPECT_EQ(CountOf(log, "\tReadVariableFormat -> invalid params\r\n"), 2u) << log;
}

// ---- loading -------------------------------------------------------------------------------------

// A file that uses every section and every optional field, with fields of all three widths.
SpriteFileData FullFile()
{
    SpriteFileData f;
    // Sets the fourteen low bits, which turns on all the sections and optional fields that these
    // tests use.
    f.flags = 0x3FFF;
    // Image coordinates in words, offsets in bytes, sprite rectangles and durations in longs;
    // the parts' extra values in words, of which only the low byte is kept.
    f.mask1 = 0x0001 | 0x0002 | 0x0008 | 0x0020 | 0x0200 | 0x0400 | 0x1000 | 0x2000;
    // Read together with mask1: 0x0020 and 0x0200 are in both and so are longs, 0x0800 is only
    // here and so is a byte, 0x0400 is only in mask1 and so is a word. Each bit from 0x0001 to
    // 0x2000 is in at least one mask, so no field of this file falls back to 666.
    f.mask2 = 0x0004 | 0x0010 | 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x0200 | 0x0800;
    f.textures = {"one.png", "two.png"};
    // The -5 needs a signed read and the 300 more than a byte, so a wrong width or sign for the
    // coordinates changes a value that is checked.
    f.images = {{1, 3, 4, 10, 12}, {0, -5, 300, 7, 9}};
    f.parts = {{1, -3, 4, 0x1FF}, {0, 100, -100, 7}, {1, 0, 0, 0}};
    // The part list is out of order on purpose of the check that order is kept, the points reach
    // both ends of a signed byte, and the second sprite has neither parts nor points.
    f.sprites = {{{2, 0, 1}, {-7, 8, 40, 50}, {{1, -2, 200}, {-128, 127, 0}}}, {{}, {1, 2, 3, 4}, {}}};
    // 70000 does not fit in a word, which would cut it to 4464, so it proves that durations are
    // read as longs.
    f.frames = {{1, 250, -4, 6, 9}, {0, 70000, 0, 0, 255}};
    f.anims = {{1, {1, 0, 1}}, {0x8000, {0}}};
    return f;
}

// Packs are written as media.wdx and their entries are numbered from 0 in the order given, which
// is the number that Load takes. Nothing here creates a device, so texture entries can exist but
// hold no texture.
struct LoadTest : ::testing::Test
{
    ProgramFolder folder;
    CSpriteFile sprites;

    void Media(const std::vector<PackEntry>& entries) { folder.WritePack("media.wdx", MakePack(entries)); }
    void MediaWith(const SpriteFileData& file) { Media({{"sprites", file.Bytes()}}); }
    void TearDown() override { EXPECT_EQ(g_PackFile.m_pFile, nullptr) << "the pack is closed after a load"; }

    // Leaves out m_nEntry, because a failed load still records the entry it was asked for and a
    // file emptied by OnDestroyDevice is loaded again from its entry.
    void ExpectEmpty(const CSpriteFile& s)
    {
        EXPECT_EQ(s.m_bLoaded, 0);
        EXPECT_EQ(s.m_nTextures, 0);
        EXPECT_EQ(s.m_TextureNames, nullptr);
        EXPECT_EQ(s.m_nImages + s.m_nParts + s.m_nSprites + s.m_nFrames + s.m_nAnims, 0);
        EXPECT_TRUE(s.m_ImageTable.empty() && s.m_PartTable.empty() && s.m_SpriteTable.empty() &&
                    s.m_FrameTable.empty() && s.m_AnimTable.empty());
        EXPECT_TRUE(s.m_TextureList.m_Entries.empty());
    }
};

TEST_F(LoadTest, EveryRecordIsBuiltAsStored)
{
    const SpriteFileData f = FullFile();
    MediaWith(f);
    ASSERT_EQ(sprites.Load(0), S_OK);
    EXPECT_EQ(sprites.m_bLoaded, 1);
    EXPECT_EQ(sprites.m_nEntry, 0);
    EXPECT_EQ(sprites.m_Flags, f.flags);
    EXPECT_EQ(sprites.m_Mask1, f.mask1);
    EXPECT_EQ(sprites.m_Mask2, f.mask2);
    ASSERT_EQ(sprites.m_nTextures, 2);
    EXPECT_STREQ(sprites.m_TextureNames[0], "one.png");
    EXPECT_STREQ(sprites.m_TextureNames[1], "two.png");

    ASSERT_EQ(sprites.m_nImages, 2);
    ASSERT_EQ(sprites.m_ImageTable.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CSpriteImage& image = *sprites.m_ImageTable[i];
        const SpriteImageDef& def = f.images[i];
        EXPECT_EQ(image.m_Texture, def.texture);
        EXPECT_EQ(image.m_x, def.x);
        EXPECT_EQ(image.m_y, def.y);
        EXPECT_EQ(image.m_w, def.w);
        EXPECT_EQ(image.m_h, def.h);
        EXPECT_EQ(image.m_Source.left, def.x);
        EXPECT_EQ(image.m_Source.top, def.y);
        // The right and bottom edges are one past the last pixel: the first image, at 3, 4 and 10
        // by 12 in size, ends at 13, 16.
        EXPECT_EQ(image.m_Source.right, def.x + def.w);
        EXPECT_EQ(image.m_Source.bottom, def.y + def.h);
    }

    ASSERT_EQ(sprites.m_nParts, 3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CSpritePart& part = *sprites.m_PartTable[i];
        EXPECT_EQ(part.m_nImage, f.parts[i].image);
        EXPECT_EQ(part.m_dx, f.parts[i].dx);
        EXPECT_EQ(part.m_dy, f.parts[i].dy);
    }
    // The extra value is read at its width (a word of 0x1FF here) and kept to its low 8 bits.
    EXPECT_EQ(sprites.m_PartTable[0]->m_Extra, 0xFF);
    EXPECT_EQ(sprites.m_PartTable[1]->m_Extra, 7);

    ASSERT_EQ(sprites.m_nSprites, 2);
    const CSprite& s0 = *sprites.m_SpriteTable[0];
    ASSERT_EQ(s0.m_nParts, 3);
    // Part indexes stay in stored order, 2, 0, 1, neither sorted nor replaced by the parts they
    // name.
    EXPECT_EQ(s0.m_PartIndexes[0], 2);
    EXPECT_EQ(s0.m_PartIndexes[1], 0);
    EXPECT_EQ(s0.m_PartIndexes[2], 1);
    EXPECT_EQ(s0.m_x, -7);
    EXPECT_EQ(s0.m_y, 8);
    EXPECT_EQ(s0.m_w, 40);
    EXPECT_EQ(s0.m_h, 50);
    ASSERT_EQ(s0.m_nPoints, 2);
    EXPECT_EQ(s0.m_Points[0].m_x, 1);
    EXPECT_EQ(s0.m_Points[0].m_y, -2);
    EXPECT_EQ(s0.m_Points[0].m_Extra, 200);
    EXPECT_EQ(s0.m_Points[1].m_x, -128);
    EXPECT_EQ(s0.m_Points[1].m_y, 127);
    const CSprite& s1 = *sprites.m_SpriteTable[1];
    EXPECT_EQ(s1.m_nParts, 0);
    EXPECT_EQ(s1.m_nPoints, 0);
    EXPECT_EQ(s1.m_w, 3);

    ASSERT_EQ(sprites.m_nFrames, 2);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CSpriteFrame& frame = *sprites.m_FrameTable[i];
        EXPECT_EQ(frame.m_nSprite, f.frames[i].sprite);
        EXPECT_EQ(frame.m_Duration, f.frames[i].duration);
        EXPECT_EQ(frame.m_dx, f.frames[i].dx);
        EXPECT_EQ(frame.m_dy, f.frames[i].dy);
        EXPECT_EQ(frame.m_Extra, f.frames[i].extra);
    }

    ASSERT_EQ(sprites.m_nAnims, 2);
    const CSpriteAnimDef& a0 = *sprites.m_AnimTable[0];
    EXPECT_EQ(a0.m_Flags, 1);
    ASSERT_EQ(a0.m_nFrames, 3);
    // An animation may show the same frame more than once, so the repeated 1 must survive.
    EXPECT_EQ(a0.m_FrameIndexes[0], 1);
    EXPECT_EQ(a0.m_FrameIndexes[1], 0);
    EXPECT_EQ(a0.m_FrameIndexes[2], 1);
    EXPECT_EQ(sprites.m_AnimTable[1]->m_Flags, 0x8000);

    // The bounded lookups answer inside the tables only.
    EXPECT_EQ(sprites.Image(1), sprites.m_ImageTable[1]);
    EXPECT_EQ(sprites.Anim(1), sprites.m_AnimTable[1]);
    // With two images, 2 is the first index past the table and -1 the last one before it.
    for (int i : {-1, 2})
        EXPECT_EQ(sprites.Image(i), nullptr);
    EXPECT_EQ(sprites.Part(3), nullptr);
    EXPECT_EQ(sprites.Sprite(2), nullptr);
    EXPECT_EQ(sprites.Frame(-1), nullptr);
    EXPECT_EQ(sprites.Anim(2), nullptr);
}

TEST_F(LoadTest, AFileWithoutTexturesOrOptionalFieldsTakesTheDefaults)
{
    SpriteFileData f;
    // Only section bits are set, so the texture number 9, the extra value 99, the rectangle, the
    // point and the durations of 500 given below must not reach the loaded records.
    f.flags = kNoTextures;
    f.images = {{9, 0, 0, 4, 4}};
    f.parts = {{0, 1, 2, 99}};
    f.sprites = {{{0}, {5, 6, 7, 8}, {{1, 1, 1}}}};
    f.frames = {{0, 500, 3, 3, 3}, {0, 500, 3, 3, 3}};
    f.anims = {{0, {0, 1}}};
    MediaWith(f);
    ASSERT_EQ(sprites.Load(0), S_OK);
    EXPECT_EQ(sprites.m_nTextures, 0);
    EXPECT_TRUE(sprites.m_TextureList.m_Entries.empty());
    EXPECT_EQ(sprites.m_ImageTable[0]->m_Texture, 0) << "no texture numbers stored";
    EXPECT_EQ(sprites.m_PartTable[0]->m_Extra, 0);
    // A sprite without a stored rectangle or points reports zeros.
    const CSprite& sprite = *sprites.m_SpriteTable[0];
    EXPECT_EQ(sprite.m_x, 0);
    EXPECT_EQ(sprite.m_y, 0);
    EXPECT_EQ(sprite.m_w, 0);
    EXPECT_EQ(sprite.m_h, 0);
    EXPECT_EQ(sprite.m_nPoints, 0);
    for (const CSpriteFrame* frame : sprites.m_FrameTable) {
        EXPECT_EQ(frame->m_Duration, 1) << "one hundredth of a second";
        EXPECT_EQ(frame->m_dx, 0);
        EXPECT_EQ(frame->m_dy, 0);
        EXPECT_EQ(frame->m_Extra, 0);
    }
}

TEST_F(LoadTest, AFieldGroupInNeitherMaskReads666AndTheRestStillLines)
{
    SpriteFileData f = FullFile();
    // The width comes from both masks, so the bit has to go from both; left in either one, the
    // field would still have a width.
    f.mask1 &= ~0x0800;
    f.mask2 &= ~0x0800;  // the frames' extra values
    MediaWith(f);
    ASSERT_EQ(sprites.Load(0), S_OK);
    for (const CSpriteFrame* frame : sprites.m_FrameTable)
        EXPECT_EQ(frame->m_Extra, 666);
    // Reading went on where the missing field would have been: the animations are intact.
    ASSERT_EQ(sprites.m_nAnims, 2);
    EXPECT_EQ(sprites.m_AnimTable[0]->m_FrameIndexes[2], 1);
    // One message for each of the two frames.
    EXPECT_EQ(CountOf(folder.ErrorLog(), "ReadVariableFormat -> invalid params"), 2u);
}

TEST_F(LoadTest, AFirstByteOtherThanZeroOrAMissingEntryLeavesTheFileEmpty)
{
    SpriteFileData wrong = FullFile();
    // This is the character '1', a non-zero first byte; the rest of the file is sound, so nothing
    // else can cause the refusal.
    wrong.version = '1';
    Media({{"wrong", wrong.Bytes()}, {"empty", ""}, {"good", FullFile().Bytes()}});
    // In turn: a wrong first byte, an entry of no bytes, the first number past the three entries,
    // and a negative number.
    for (int entry : {0, 1, 3, -1}) {
        SCOPED_TRACE(entry);
        // A good file is loaded before each bad one, so the failing load has to clear real records
        // and not just leave an empty object empty.
        ASSERT_EQ(sprites.Load(2), S_OK);
        EXPECT_EQ(sprites.Load(entry), E_FAIL);
        EXPECT_EQ(sprites.m_nEntry, entry);
        ExpectEmpty(sprites);
    }
}

TEST_F(LoadTest, LoadingAgainKeepsOnlyTheSecondFile)
{
    SpriteFileData first = FullFile();
    SpriteFileData second;
    second.flags = 0x0001 | kNoTextures;
    second.textures = {"three.png"};
    second.images = {{0, 1, 1, 1, 1}};
    second.parts = {{0, 0, 0, 0}};
    second.sprites = {{{0}}};
    second.frames = {{0, 1, 0, 0, 0}};
    second.anims = {{0, {0}}};
    const std::string png = CoordinatePng(4, 4);
    Media({{"first", first.Bytes()},
           {"second", second.Bytes()},
           {"one.png", png},
           {"two.png", png},
           {"three.png", png}});
    ASSERT_EQ(sprites.Load(0), S_OK);
    // The names are matched to pack entries and listed even though this test has no device to make
    // textures with.
    ASSERT_EQ(sprites.m_TextureList.m_Entries.size(), 2u);
    ASSERT_EQ(sprites.Load(1), S_OK);
    EXPECT_EQ(sprites.m_nEntry, 1);
    EXPECT_EQ(sprites.m_nImages, 1);
    EXPECT_EQ(sprites.m_ImageTable.size(), 1u);
    EXPECT_EQ(sprites.m_nParts, 1);
    EXPECT_EQ(sprites.m_SpriteTable.size(), 1u);
    EXPECT_EQ(sprites.m_FrameTable.size(), 1u);
    EXPECT_EQ(sprites.m_AnimTable.size(), 1u);
    ASSERT_EQ(sprites.m_nTextures, 1);
    EXPECT_STREQ(sprites.m_TextureNames[0], "three.png");
    ASSERT_EQ(sprites.m_TextureList.m_Entries.size(), 1u);
    // The number is the picture's place in the pack, where three.png comes fifth. The single entry
    // also shows that the first file's textures were dropped and not added to.
    EXPECT_EQ(sprites.m_TextureList.m_Entries[0]->m_nPackEntry, 4);
    sprites.Unload();
    ExpectEmpty(sprites);
}

// ---- textures -----------------------------------------------------------------------------------

struct TextureTest : LoadTest
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;

    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 800;
        pp.BackBufferHeight = 600;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    }
    // The sprite file lets go of its textures while the device that made them still exists. The
    // base TearDown is called by hand, since this override would otherwise skip its check that the
    // pack is closed.
    void TearDown() override
    {
        sprites.OnDestroyDevice();
        device->Release();
        d3d->Release();
        LoadTest::TearDown();
    }
};

TEST_F(TextureTest, TextureNamesBecomeOneTexturePerDistinctPicture)
{
    SpriteFileData f = FullFile();
    // Found by prefix ("wide" answers "wide.png"), a repeat, and a name the pack does not hold.
    f.textures = {"wide.png", "tall.png", "wide.png", "absent.png"};
    // Half transparent red in a 6 by 2 picture. A loader that dropped alpha or multiplied it into
    // the colour would change the value read back below.
    std::vector<uint32_t> half(6 * 2, 0x80FF0000u);
    std::vector<uint8_t> translucent;
    ASSERT_TRUE(plat::image::EncodePng(half.data(), 6, 2, true, translucent));
    Media({{"sprites", f.Bytes()},
           {"tall.png", CoordinatePng(3, 9)},
           {"wide", std::string(translucent.begin(), translucent.end())}});
    sprites.OnCreateDevice(device);
    EXPECT_EQ(sprites.m_TextureList.m_pDevice, device);
    ASSERT_EQ(sprites.Load(0), S_OK);
    // The count follows the names in the file, repeats and misses included, while the texture list
    // holds only the two pictures found.
    ASSERT_EQ(sprites.m_nTextures, 4);
    const std::vector<CTextureEntry*>& entries = sprites.m_TextureList.m_Entries;
    ASSERT_EQ(entries.size(), 2u);
    // Entries follow the order of the names, not of the pack: wide.png is named first but lies at
    // pack entry 2.
    EXPECT_EQ(entries[0]->m_nPackEntry, 2);
    EXPECT_EQ(entries[1]->m_nPackEntry, 1);
    for (const CTextureEntry* entry : entries) {
        EXPECT_EQ(entry->m_Format, D3DFMT_A8R8G8B8);
        ASSERT_NE(entry->m_pTexture, nullptr);
    }
    // Each texture is its picture at its own size, alpha kept.
    EXPECT_EQ(entries[0]->m_Info.Width, 6u);
    EXPECT_EQ(entries[0]->m_Info.Height, 2u);
    EXPECT_EQ(entries[0]->m_pTexture->Width(), 6u);
    EXPECT_EQ(entries[0]->m_pTexture->Texels()[5], 0x80FF0000u);
    EXPECT_EQ(entries[1]->m_pTexture->Height(), 9u);
    // Texels lie row by row, so column 1 of row 2 in a picture 3 wide is at 2 * 3 + 1 = 7.
    EXPECT_EQ(entries[1]->m_pTexture->Texels()[2 * 3 + 1], Texel(1, 2));
    EXPECT_EQ(sprites.m_TextureList.GetTexture(1), entries[1]->m_pTexture);
}

TEST_F(TextureTest, AddKeepsOneEntryPerPackEntry)
{
    Media({{"a.png", CoordinatePng(2, 2)}, {"b.png", CoordinatePng(5, 1)}, {"junk", "not a picture"}});
    CTextureList list;
    list.OnCreateDevice(device);
    // The cases run in order on one list, so index and entries are what the list gives after all
    // the adds so far. A result of -1 stands for any failure code, not for that exact value.
    struct Case
    {
        int packEntry;
        HRESULT result;
        int index;
        size_t entries;
    } cases[] = {
        {1, S_OK, 0, 1}, {0, S_OK, 1, 2}, {1, S_OK, 0, 2},  // the same entry again: same index
        {-1, S_OK, -1, 2},                                // none: nothing added
        {2, -1, 2, 3},                                    // kept, without a texture
        {7, -1, 3, 4},                                    // not in the pack: kept, without a texture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packEntry);
        // Starts at a value that no case expects, so an Add that left the index unwritten would be
        // noticed.
        int index = 99;
        HRESULT hr = list.Add(L"media.wdx", c.packEntry, D3DFMT_A8R8G8B8, &index);
        if (c.result == S_OK) {
            EXPECT_EQ(hr, S_OK);
        } else {
            EXPECT_LT(hr, 0);
        }
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(list.m_Entries.size(), c.entries);
    }
    EXPECT_NE(list.GetTexture(0), nullptr);
    // Index 0 is b.png, 5 wide, because pack entry 1 was added first; list indexes and pack
    // entries are separate numbers.
    EXPECT_EQ(list.GetTexture(0)->Width(), 5u);
    EXPECT_NE(list.GetTexture(1), nullptr);
    EXPECT_EQ(list.GetTexture(2), nullptr);
    EXPECT_EQ(list.GetTexture(3), nullptr);
    for (int i : {-1, 4, 1000})
        EXPECT_EQ(list.GetTexture(i), nullptr);
    // Here 4 is the size of the list. A bad list index is an error for LoadTexture, whereas
    // GetTexture just answers null.
    for (int i : {-1, 4})
        EXPECT_EQ(list.LoadTexture(L"media.wdx", i), E_INVALIDARG);
    EXPECT_EQ(list.LoadTexture(L"media.wdx", 1), S_OK) << "a reload replaces the texture";
    EXPECT_EQ(list.OnDestroyDevice(), 0);
    EXPECT_EQ(list.m_pDevice, nullptr);
    EXPECT_TRUE(list.m_Entries.empty());
}

TEST_F(TextureTest, WithoutADeviceEntriesWaitWithoutTextures)
{
    Media({{"a.png", CoordinatePng(2, 2)}});
    CTextureList list;
    int index = 5;
    // Having no device is not a failure: the entry is added and gets its index, and LoadTexture
    // can fill it in once there is a device.
    EXPECT_EQ(list.Add(L"media.wdx", 0, D3DFMT_A8R8G8B8, &index), S_OK);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(list.m_Entries.size(), 1u);
    EXPECT_EQ(list.GetTexture(0), nullptr);
    list.OnCreateDevice(device);
    EXPECT_EQ(list.GetTexture(0), nullptr) << "a new device loads nothing by itself";
    EXPECT_EQ(list.LoadTexture(L"media.wdx", 0), S_OK);
    EXPECT_NE(list.GetTexture(0), nullptr);
}

TEST_F(TextureTest, TheDeviceHooksKeepTexturesUntilTheDeviceGoesAndReloadForTheNext)
{
    SpriteFileData f = FullFile();
    Media({{"sprites", f.Bytes()}, {"one.png", CoordinatePng(8, 8)}, {"two.png", CoordinatePng(8, 8)}});
    EXPECT_EQ(sprites.OnCreateDevice(device), 0);
    EXPECT_EQ(sprites.m_pDevice, device);
    ASSERT_EQ(sprites.Load(0), S_OK);
    IDirect3DTexture9* first = sprites.m_TextureList.GetTexture(0);
    ASSERT_NE(first, nullptr);
    // A reset: lost, then created again; the managed textures stay.
    EXPECT_EQ(sprites.OnLostDevice(), 0);
    EXPECT_EQ(sprites.OnCreateDevice(device), 0);
    // The same pointer as before shows that creating the device again left the loaded textures
    // alone instead of making new ones.
    EXPECT_EQ(sprites.m_TextureList.GetTexture(0), first);
    EXPECT_EQ(sprites.m_bLoaded, 1);
    EXPECT_EQ(sprites.OnDestroyDevice(), 0);
    EXPECT_EQ(sprites.m_pDevice, nullptr);
    EXPECT_EQ(sprites.m_TextureList.m_pDevice, nullptr);
    ExpectEmpty(sprites);

    // A new device after the destruction: the file comes back from the same entry, textures made.
    EXPECT_EQ(sprites.OnCreateDevice(device), 0);
    EXPECT_EQ(sprites.m_bLoaded, 1);
    EXPECT_EQ(sprites.m_nAnims, 2);
    EXPECT_NE(sprites.m_TextureList.GetTexture(1), nullptr);

    // A file unloaded by its owner, or never loaded, stays as it is.
    sprites.Unload();
    // The order matters: the file is already unloaded when the device goes, so the next device
    // must not bring it back, unlike above, where it was the destruction that emptied it.
    sprites.OnDestroyDevice();
    sprites.OnCreateDevice(device);
    ExpectEmpty(sprites);
    CSpriteFile never;
    never.OnDestroyDevice();
    never.OnCreateDevice(device);
    ExpectEmpty(never);
}

// ---- damaged files -------------------------------------------------------------------------------

TEST_F(LoadTest, EveryCutOfAFileIsRefused)
{
    const std::string whole = FullFile().Bytes();
    // Every byte of this file is read, so each shorter copy runs out somewhere; the pack holds
    // the rest of the bytes right after it, which must not be read as its end.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Media({{"cut", whole.substr(0, length)}, {"after", whole}});
        EXPECT_EQ(sprites.Load(0), E_FAIL);
        ExpectEmpty(sprites);
    }
    // The uncut file must load, which shows that the refusals above came from the cuts.
    Media({{"whole", whole}});
    EXPECT_EQ(sprites.Load(0), S_OK);
}

TEST_F(LoadTest, CountsPastTheEndAreRefused)
{
    const SpriteFileData f = FullFile();
    const std::string whole = f.Bytes();
    // Each pair is a count's offset in the bytes and its width. They are looked at only after
    // Bytes() has run, and an empty list would let the loop pass without testing anything.
    ASSERT_FALSE(f.counts.empty());
    for (const auto& [offset, width] : f.counts) {
        uint32_t stored = 0;
        // Puts the stored count together low byte first. The step through uint8_t keeps a byte of
        // 0x80 or more from being sign-extended over the higher bits.
        for (int i = 0; i < width; ++i)
            stored |= static_cast<uint32_t>(static_cast<uint8_t>(whole[offset + i])) << (8 * i);
        for (uint32_t value : {0xFFFFu, 0x100u, 0xFFu, 0x80u}) {
            // Cuts the value to the count's width: for a one-byte count 0xFFFF becomes 0xFF, and
            // 0x100 becomes 0 and is then skipped as not above the stored count.
            value &= width == 1 ? 0xFFu : 0xFFFFu;
            if (value <= stored)
                continue;
            std::string bytes = whole;
            for (int i = 0; i < width; ++i)
                bytes[offset + i] = static_cast<char>(value >> (8 * i));
            SCOPED_TRACE(testing::Message() << "count at " << offset << " set to " << value);
            // The entry behind has plenty of valid bytes, so a loader that ran on past its own
            // entry would find data there and not fail by itself.
            Media({{"big", bytes}, {"after", whole + whole}});
            EXPECT_EQ(sprites.Load(0), E_FAIL);
            ExpectEmpty(sprites);
        }
    }
}

TEST_F(LoadTest, IndexesOutsideTheirTablesAreRefused)
{
    struct Case
    {
        const char* what;
        // Changes a fresh FullFile before it is turned into bytes, so the file stays well formed
        // and only the index or list at fault is wrong.
        void (*damage)(SpriteFileData&);
    } cases[] = {
        {"part's image = image count", [](SpriteFileData& f) { f.parts[2].image = 2; }},
        {"sprite's part = part count", [](SpriteFileData& f) { f.sprites[0].parts[1] = 3; }},
        {"frame's sprite = sprite count", [](SpriteFileData& f) { f.frames[1].sprite = 2; }},
        {"animation's frame = frame count", [](SpriteFileData& f) { f.anims[0].frames[2] = 2; }},
        {"animation without frames", [](SpriteFileData& f) { f.anims[1].frames.clear(); }},
        {"negative image (long field)",
         [](SpriteFileData& f) {
             // With the bit in both masks the index is stored as a long, so -1 arrives as a
             // negative number and tests the lower bound; the other cases test the upper one.
             f.mask1 |= 0x0002;
             f.mask2 |= 0x0002;
             f.parts[0].image = -1;
         }},
        {"negative frame (long field)",
         [](SpriteFileData& f) {
             f.mask2 |= 0x1000;
             f.anims[1].frames[0] = -1;
         }},
        {"parts named with no parts section",
         [](SpriteFileData& f) {
             // The first sprite still names parts 2, 0 and 1, and against an empty part table even
             // index 0 is out of range.
             f.flags &= ~0x0008;
             f.flags &= ~0x0010;
         }},
        {"an index that reads 666",
         [](SpriteFileData& f) {
             // The missing field reads as 666, far past the end of tables of two or three records,
             // so the fallback value has to pass the same range check as a stored index.
             f.mask1 &= ~0x0100;
             f.mask2 &= ~0x0100;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteFileData f = FullFile();
        c.damage(f);
        MediaWith(f);
        EXPECT_EQ(sprites.Load(0), E_FAIL);
        ExpectEmpty(sprites);
    }
}

TEST_F(LoadTest, RecordsOfNoBytesStillCountAgainstTheEntry)
{
    // Images whose fields are all in neither mask read nothing and are all 666s; each still
    // needs a byte of the entry after the count, so a handful of bytes cannot stand for 65535.
    SpriteFileData f;
    f.flags = 0x0002;
    f.mask1 = f.mask2 = 0;
    f.images = {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}};
    // The two spare bytes are what lets two images of no stored bytes be accepted, one byte for
    // each.
    Media({{"two", f.Bytes() + "xy"}});
    ASSERT_EQ(sprites.Load(0), S_OK);
    ASSERT_EQ(sprites.m_nImages, 2);
    EXPECT_EQ(sprites.m_ImageTable[1]->m_x, 666);
    EXPECT_EQ(sprites.m_ImageTable[1]->m_h, 666);
    // Two images with four fields each, x, y, w and h; the texture number is not stored under
    // these flags and so is not read.
    EXPECT_EQ(CountOf(folder.ErrorLog(), "invalid params"), 8u);

    // The eight messages of the first load would otherwise spoil the check below that the refused
    // load logs nothing.
    folder.ClearErrorLog();
    std::string many = f.Bytes() + "xy";
    // Sets both bytes of the image count to FF, making it 65535 with still only two bytes after
    // it.
    many[f.counts[1].first] = many[f.counts[1].first + 1] = '\xFF';
    Media({{"many", many}});
    EXPECT_EQ(sprites.Load(0), E_FAIL);
    ExpectEmpty(sprites);
    EXPECT_EQ(folder.ErrorLog(), "") << "refused before a field is read";
}

TEST_F(LoadTest, TextureNumbersAreNotIndexesTheLoaderChecks)
{
    // An image may name a texture the file does not have (none at all, here); it is just not
    // drawn, and the file loads.
    SpriteFileData f = FullFile();
    // Removes the texture section only. The images keep their stored texture numbers, which now
    // point at nothing.
    f.flags &= ~0x0001;
    f.textures.clear();
    f.images[0].texture = 200;
    MediaWith(f);
    ASSERT_EQ(sprites.Load(0), S_OK);
    EXPECT_EQ(sprites.m_ImageTable[0]->m_Texture, 200);
    EXPECT_EQ(sprites.m_TextureList.GetTexture(200), nullptr);
}

}  // namespace
