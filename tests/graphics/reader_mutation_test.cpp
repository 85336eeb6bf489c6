// Damaged packs and sprite files by the thousand: seeded mutations of valid files (bit flips,
// cuts, insertions, deletions, count and size fields set large) go through the pack reader,
// the sprite-file loader and the animation player. Whatever comes in, a call either refuses
// it or gives results that stay inside the data; the sanitizer builds catch any read outside.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "GraphicsTestData.h"
#include "ScreenDevice.h"
#include "graphics/PackFile.h"
#include "graphics/SpriteAnim.h"
#include "graphics/SpriteFile.h"
#include "platform/D3D9.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"

using namespace graphics_test;

namespace {

SpriteFileData SeedSprites()
{
    SpriteFileData f;
    f.flags = 0x3FFF;
    f.mask1 = 0x0001 | 0x0002 | 0x0008 | 0x0020 | 0x0200 | 0x0400 | 0x1000 | 0x2000;
    f.mask2 = 0x0004 | 0x0010 | 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x0200 | 0x0800;
    f.textures = {"a.png", "b.png"};
    f.images = {{0, 0, 0, 4, 4}, {1, 1, 1, 2, 3}, {0, 2, 0, 1, 1}};
    f.parts = {{0, 0, 0, 1}, {1, 3, -2, 2}, {2, -1, 5, 3}};
    f.sprites = {{{0, 1}, {0, 0, 6, 6}, {{1, 2, 3}}}, {{2}, {1, 1, 1, 1}, {}}, {{}, {0, 0, 0, 0}, {}}};
    f.frames = {{0, 3, 1, 1, 0}, {1, 2, -1, 0, 0}, {2, 1, 0, 0, 0}};
    f.anims = {{1, {0, 1}}, {0, {2, 1, 0}}, {1, {2}}};
    return f;
}

SpriteFileData SeedWords()
{
    SpriteFileData f;
    f.flags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0020 | 0x0200 | 0x0400 | 0x0800 | 0x2000;
    f.textures = {"b.png"};
    f.images = {{0, 0, 0, 3, 3}, {0, 1, 0, 2, 2}};
    f.parts = {{0, 0, 0, 0}, {1, 2, 2, 0}};
    f.sprites = {{{0, 1}}, {{1}}};
    f.frames = {{0, 5, 2, 0, 0}, {1, 5, 0, 2, 0}};
    f.anims = {{0, {0, 1}}, {1, {1}}};
    return f;
}

struct Seed
{
    std::vector<PackEntry> entries;
    std::string sprites[2];
    std::vector<std::pair<size_t, int>> spriteCounts[2];
};

Seed MakeSeed()
{
    Seed seed;
    SpriteFileData a = SeedSprites(), b = SeedWords();
    seed.sprites[0] = a.Bytes();
    seed.spriteCounts[0] = a.counts;
    seed.sprites[1] = b.Bytes();
    seed.spriteCounts[1] = b.counts;
    seed.entries = {{"s0", seed.sprites[0]}, {"s1", seed.sprites[1]}, {"a.png", CoordinatePng(4, 4)},
                    {"b.png", CoordinatePng(3, 3)}};
    return seed;
}

class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(m_random) : 0; }

    // One damage of a random kind; `fields` are offsets and widths of count or size fields.
    void Mutate(std::string& bytes, const std::vector<std::pair<size_t, int>>& fields)
    {
        switch (Below(6)) {
        case 0:  // flip a few bits
            for (size_t n = 1 + Below(4); n > 0 && !bytes.empty(); --n)
                bytes[Below(bytes.size())] ^= static_cast<char>(1 << Below(8));
            break;
        case 1:  // cut short
            bytes.resize(Below(bytes.size() + 1));
            break;
        case 2:  // insert a few bytes
            bytes.insert(Below(bytes.size() + 1), RandomBytes(1 + Below(8)));
            break;
        case 3:  // remove a run
            if (!bytes.empty()) {
                size_t at = Below(bytes.size());
                bytes.erase(at, 1 + Below(bytes.size() - at));
            }
            break;
        case 4:  // a count or size set large
            if (!fields.empty()) {
                const auto& [offset, width] = fields[Below(fields.size())];
                static const uint32_t kLarge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFu, 0x8000u,
                                                  0xFFu,       0x80u,       0x100u,      1000u};
                uint32_t value = kLarge[Below(std::size(kLarge))];
                for (int i = 0; i < width && offset + i < bytes.size(); ++i)
                    bytes[offset + i] = static_cast<char>(value >> (8 * i));
            }
            break;
        default:  // a byte set to an edge value
            if (!bytes.empty())
                bytes[Below(bytes.size())] = static_cast<char>(Below(2) ? 0xFF : 0x00);
            break;
        }
    }

private:
    std::string RandomBytes(size_t n)
    {
        std::string out(n, 0);
        for (char& c : out)
            c = static_cast<char>(Below(256));
        return out;
    }

    std::mt19937 m_random;
};

struct MutationTest : ::testing::Test
{
    ProgramFolder folder;
    testing_support::ScreenDevice screen;
    IDirect3DDevice9* device = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(screen.Create("", false));
        device = screen.device;
        // Damaged widths log a line per field; the log of thousands of runs is of no interest.
        swprintf(g_szUserFolder, MAX_PATH, L"%lsno-such-folder/", folder.Root().c_str());
    }
    void TearDown() override
    {
        screen.Release();
        device = nullptr;
    }

    // Every index a loaded file holds names a record of its table.
    static void ExpectConsistent(const CSpriteFile& s)
    {
        ASSERT_EQ(s.m_ImageTable.size(), static_cast<size_t>(s.m_nImages));
        ASSERT_EQ(s.m_PartTable.size(), static_cast<size_t>(s.m_nParts));
        ASSERT_EQ(s.m_SpriteTable.size(), static_cast<size_t>(s.m_nSprites));
        ASSERT_EQ(s.m_FrameTable.size(), static_cast<size_t>(s.m_nFrames));
        ASSERT_EQ(s.m_AnimTable.size(), static_cast<size_t>(s.m_nAnims));
        ASSERT_LE(s.m_TextureList.m_Entries.size(), static_cast<size_t>(s.m_nTextures));
        for (const CSpritePart* p : s.m_PartTable)
            ASSERT_TRUE(p->m_nImage >= 0 && p->m_nImage < s.m_nImages);
        for (const CSprite* sp : s.m_SpriteTable)
            for (int k = 0; k < sp->m_nParts; ++k)
                ASSERT_TRUE(sp->m_PartIndexes[k] >= 0 && sp->m_PartIndexes[k] < s.m_nParts);
        for (const CSpriteFrame* f : s.m_FrameTable)
            ASSERT_TRUE(f->m_nSprite >= 0 && f->m_nSprite < s.m_nSprites);
        for (const CSpriteAnimDef* a : s.m_AnimTable) {
            ASSERT_GT(a->m_nFrames, 0);
            for (int k = 0; k < a->m_nFrames; ++k)
                ASSERT_TRUE(a->m_FrameIndexes[k] >= 0 && a->m_FrameIndexes[k] < s.m_nFrames);
        }
    }

    // Plays and draws every animation of a loaded file a little.
    void Exercise(CSpriteFile& sprites)
    {
        ASSERT_EQ(g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), D3D_OK);
        for (int a = -1; a <= sprites.m_nAnims; ++a) {
            CSpriteAnim anim(a, 100, 100);
            for (int step = 0; step < 4; ++step) {
                int result = anim.Update(&sprites, 0.03f * step, true);
                ASSERT_TRUE(result >= 0 && result <= 2);
                anim.GetBounds(&sprites);
                anim.GetFrameRect(&sprites);
                anim.Draw(&sprites);
                anim.DrawClipped(&sprites, 3, 2);
                anim.DrawCropped(&sprites, 1, 2, -1, 4);
                anim.DrawTiled(&sprites, 9, 7);
                anim.DrawTiled(&sprites, -1, 5);
            }
        }
        ASSERT_EQ(g_pSprite->End(), D3D_OK);
    }

    void RunReaders(const std::string& packBytes)
    {
        folder.WritePack("media.wdx", packBytes);
        const long length = static_cast<long>(packBytes.size());
        CPackFile& pack = g_PackFile;
        for (int i = -1; i <= 5; ++i) {
            int size = pack.OpenEntry(L"media.wdx", i);
            if (size >= 0) {
                ASSERT_NE(pack.m_pFile, nullptr);
                ASSERT_LE(ftell(pack.m_pFile) + size, length) << "an entry inside the file";
            }
            DWORD got = 0;
            BYTE* bytes = pack.ReadEntry(L"media.wdx", i, &got);
            ASSERT_EQ(bytes == nullptr, got == 0);
            ASSERT_LE(static_cast<long>(got), length);
            delete[] bytes;
        }
        int found = pack.FindEntry(L"media.wdx", "b.png");
        ASSERT_GE(found, -1);
        pack.FindEntry(L"media.wdx", "");
        if (pack.ExtractEntry(L"media.wdx", 1) == S_OK) {
            ASSERT_EQ(pack.m_pFile, nullptr);
        }
        pack.Close();  // an empty entry leaves the pack open for the next call

        for (int entry : {0, 1}) {
            CSpriteFile sprites;
            sprites.OnCreateDevice(device);
            if (SUCCEEDED(sprites.Load(entry))) {
                ExpectConsistent(sprites);
                Exercise(sprites);
            } else {
                ASSERT_EQ(sprites.m_bLoaded, 0);
                ASSERT_TRUE(sprites.m_AnimTable.empty() && sprites.m_TextureList.m_Entries.empty());
            }
            ASSERT_EQ(g_PackFile.m_pFile, nullptr);
            sprites.OnDestroyDevice();
        }
    }
};

TEST_F(MutationTest, DamagedSpriteFilesInAnIntactPack)
{
    const Seed seed = MakeSeed();
    Mutator mutator(20240601);
    int loaded = 0;
    for (int run = 0; run < 2500; ++run) {
        SCOPED_TRACE(run);
        std::vector<PackEntry> entries = seed.entries;
        for (int which : {0, 1})
            for (size_t n = 1 + mutator.Below(3); n > 0; --n)
                mutator.Mutate(entries[static_cast<size_t>(which)].bytes, seed.spriteCounts[which]);
        ASSERT_NO_FATAL_FAILURE(RunReaders(MakePack(entries)));
        CSpriteFile probe;
        loaded += SUCCEEDED(probe.Load(0));
    }
    // Some damage leaves a file that still reads (a changed coordinate, say), so that the player
    // runs on damaged files too; about one run in seven does.
    EXPECT_GT(loaded, 100);
}

TEST_F(MutationTest, DamagedPacks)
{
    const Seed seed = MakeSeed();
    PackLayout layout;
    const std::string pack = MakePack(seed.entries, 1, &layout);
    std::vector<std::pair<size_t, int>> fields = {{layout.countOffset, 4}};
    for (size_t offset : layout.sizeOffsets)
        fields.push_back({offset, 4});
    Mutator mutator(777);
    for (int run = 0; run < 2500; ++run) {
        SCOPED_TRACE(run);
        std::string bytes = pack;
        for (size_t n = 1 + mutator.Below(3); n > 0; --n)
            mutator.Mutate(bytes, fields);
        ASSERT_NO_FATAL_FAILURE(RunReaders(bytes));
    }
}

}  // namespace
