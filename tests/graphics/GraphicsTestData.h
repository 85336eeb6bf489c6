/*
 * Builds packs, sprite files and pictures as byte strings and places them where the game's loaders
 * look for them. A test fills in plain structs, turns them into bytes with MakePack or
 * SpriteFileData::Bytes, and saves packs through a ProgramFolder, which redirects the global
 * folder paths for as long as it lives. The two writers also note the offsets of counts, and
 * MakePack those of sizes and entries, so that a test can overwrite exactly those bytes. Neither
 * writer checks its input: a value too wide for its field loses its high bytes, and indexes go out
 * as given.
 */
#pragma once
// Packs and sprite files built byte by byte in the tests, and a program folder to read them from.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/internal/RasterImage.h"
#include "platform/internal/Text.h"
#include "shell/Folders.h"

namespace graphics_test {

// ---- little-endian bytes --------------------------------------------------------------------

inline void PutLE(std::string& out, uint64_t value, int bytes)
{
    // The lowest byte goes first, so 0x0102 in two bytes becomes 02 01. A width of 0 writes
    // nothing, which Field relies on for absent groups; more than 8 would shift past the 64-bit
    // value.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// ---- packs -------------------------------------------------------------------------------------

struct PackEntry
{
    // The length is stored in one byte, so a name can have at most 255 characters.
    std::string name;
    std::string bytes;
};

// Where the count and sizes of a pack went, for tests that damage them.
struct PackLayout
{
    // The count follows the single version byte.
    size_t countOffset = 1;
    // Position of each entry's four-byte size in the table, in entry order.
    std::vector<size_t> sizeOffsets;
    // Position of each entry's first data byte; an empty entry shares its position with the one
    // after it.
    std::vector<size_t> entryOffsets;
};

// Writes the version, a four-byte count, one record per entry (name length, name, size) and then
// all the data back to back. No offsets are stored, so a reader has to add up the sizes before an
// entry. One entry "a" holding "xy" has its data at 1 + 4 + (1 + 1 + 4) = 11.
inline std::string MakePack(const std::vector<PackEntry>& entries, uint8_t version = 1, PackLayout* layout = nullptr)
{
    std::string out;
    out.push_back(static_cast<char>(version));
    PutLE(out, entries.size(), 4);
    PackLayout where;
    for (const PackEntry& e : entries) {
        out.push_back(static_cast<char>(e.name.size()));
        out += e.name;
        where.sizeOffsets.push_back(out.size());
        PutLE(out, e.bytes.size(), 4);
    }
    // A second pass, because the data starts only after the last table record.
    for (const PackEntry& e : entries) {
        where.entryOffsets.push_back(out.size());
        out += e.bytes;
    }
    if (layout)
        *layout = where;
    return out;
}

// ---- sprite files ------------------------------------------------------------------------------

// Masks that make every field two bytes wide.
constexpr uint16_t ALL_WORDS = 0xFFFF;

struct SpriteImageDef
{
    int texture, x, y, w, h;
};
struct SpritePartDef
{
    // `extra` is written only when flag 0x0010 is set.
    int image, dx, dy, extra;
};
struct SpriteDef
{
    // Indexes into the part table; their number is stored in one byte, so at most 255.
    std::vector<int> parts;
    // Written only with flag 0x0040, which the default flags leave out.
    std::array<int, 4> rect = {0, 0, 0, 0};
    // Written only with flag 0x0080; the third number of each point also needs 0x0100.
    std::vector<std::array<int, 3>> points = {};
};
struct SpriteFrameDef
{
    // The duration needs flag 0x0400, dx and dy need 0x0800, and extra needs 0x1000.
    int sprite, duration, dx, dy, extra;
};
struct SpriteAnimDefData
{
    int flags;
    std::vector<int> frames;
};

// A sprite file whose sections follow `flags`; every field is written at the width its group
// takes under the masks (nothing for a group in neither mask).
struct SpriteFileData
{
    // The defaults write all five tables after the texture names, with a texture byte per image
    // and a duration per frame, but no part extras, sprite rectangles, points, frame offsets or
    // frame extras.
    uint16_t flags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0020 | 0x0200 | 0x0400 | 0x2000;
    uint16_t mask1 = ALL_WORDS;
    uint16_t mask2 = 0;
    // The character '0', so the first byte of the file is 0x30 and not zero.
    char version = '0';
    std::vector<std::string> textures;
    std::vector<SpriteImageDef> images;
    std::vector<SpritePartDef> parts;
    std::vector<SpriteDef> sprites;
    std::vector<SpriteFrameDef> frames;
    std::vector<SpriteAnimDefData> anims;

    // Offsets and widths of every count field, for tests that damage them.
    mutable std::vector<std::pair<size_t, int>> counts;

    // A group bit in both masks gives 4 bytes, in mask1 alone 2, in mask2 alone 1, in neither 0.
    // With the default masks every group is 2 bytes wide.
    int Width(uint16_t group) const
    {
        bool a = mask1 & group, b = mask2 & group;
        return a && b ? 4 : a ? 2 : b ? 1 : 0;
    }
    // A negative value keeps its two's complement low bytes: -2 in a two-byte group is written as
    // FE FF.
    void Field(std::string& out, uint16_t group, int64_t value) const
    {
        PutLE(out, static_cast<uint64_t>(value), Width(group));
    }
    // The offset is noted before the bytes go out, so it points at the first byte of the count.
    void Count(std::string& out, size_t value, int bytes) const
    {
        counts.push_back({out.size(), bytes});
        PutLE(out, value, bytes);
    }

    std::string Bytes() const
    {
        // Without this a second call would add its offsets to those of the first.
        counts.clear();
        std::string out;
        out.push_back(version);
        PutLE(out, flags, 2);
        PutLE(out, mask1, 2);
        PutLE(out, mask2, 2);
        // This count is written even when the texture flag is off, as zero; the later sections
        // leave out their count along with their records.
        Count(out, (flags & 0x0001) ? textures.size() : 0, 1);
        if (flags & 0x0001)
            for (const std::string& name : textures) {
                out.push_back(static_cast<char>(name.size()));
                out += name;
            }
        if (flags & 0x0002) {
            Count(out, images.size(), 2);
            for (const SpriteImageDef& i : images) {
                if (flags & 0x0004)
                    out.push_back(static_cast<char>(i.texture));
                Field(out, 0x0001, i.x);
                Field(out, 0x0001, i.y);
                Field(out, 0x0001, i.w);
                Field(out, 0x0001, i.h);
            }
        }
        if (flags & 0x0008) {
            Count(out, parts.size(), 2);
            for (const SpritePartDef& p : parts) {
                Field(out, 0x0002, p.image);
                Field(out, 0x0004, p.dx);
                Field(out, 0x0004, p.dy);
                if (flags & 0x0010)
                    Field(out, 0x0008, p.extra);
            }
        }
        if (flags & 0x0020) {
            Count(out, sprites.size(), 2);
            for (const SpriteDef& s : sprites) {
                Count(out, s.parts.size(), 1);
                for (int part : s.parts)
                    Field(out, 0x0010, part);
                if (flags & 0x0040)
                    for (int v : s.rect)
                        Field(out, 0x0020, v);
                if (flags & 0x0080) {
                    Count(out, s.points.size(), 1);
                    for (const auto& point : s.points) {
                        Field(out, 0x0040, point[0]);
                        Field(out, 0x0040, point[1]);
                        if (flags & 0x0100)
                            Field(out, 0x0080, point[2]);
                    }
                }
            }
        }
        if (flags & 0x0200) {
            Count(out, frames.size(), 2);
            for (const SpriteFrameDef& f : frames) {
                Field(out, 0x0100, f.sprite);
                if (flags & 0x0400)
                    Field(out, 0x0200, f.duration);
                if (flags & 0x0800) {
                    Field(out, 0x0400, f.dx);
                    Field(out, 0x0400, f.dy);
                }
                if (flags & 0x1000)
                    Field(out, 0x0800, f.extra);
            }
        }
        // Bits given to Field belong to the masks and are numbered apart from `flags`: 0x2000 in
        // `flags` turns this section on, while 0x2000 passed to Field picks the width of an
        // animation's own flags. Frame indexes use mask bit 0x1000.
        if (flags & 0x2000) {
            Count(out, anims.size(), 2);
            for (const SpriteAnimDefData& a : anims) {
                Field(out, 0x2000, a.flags);
                Count(out, a.frames.size(), 1);
                for (int frame : a.frames)
                    Field(out, 0x1000, frame);
            }
        }
        return out;
    }
};

// A picture whose every texel tells where it came from: red = x, green = y, blue 0x40.
inline uint32_t Texel(int x, int y)
{
    // Holds for x and y up to 255. Beyond that the bits spill into the next channel: y = 256 would
    // set the lowest bit of red.
    return 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 0x40u;
}

inline std::string CoordinatePng(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = Texel(x, y);
    std::vector<uint8_t> png;
    EXPECT_TRUE(plat::image::EncodePng(pixels.data(), width, height, true, png));
    return std::string(png.begin(), png.end());
}

// ---- the program folder ------------------------------------------------------------------------

// A fresh program folder with "Resources" in it, which is also the user folder (error log and
// scratch file); the game's folders point there while the object lives.
class ProgramFolder
{
public:
    // The old paths are saved before any is replaced, so that the destructor can put them back.
    // Objects that overlap must be destroyed in reverse order, or an older path would be restored
    // too early.
    ProgramFolder()
    {
        std::filesystem::create_directories(m_dir.Path() / "Resources");
        Save(m_program, g_szProgramFolder);
        Save(m_user, g_szUserFolder);
        Save(m_temp, g_szTempFile);
        Set(g_szProgramFolder, Root());
        Set(g_szUserFolder, Root());
        Set(g_szTempFile, Root() + L"data.tmp");
    }
    // This body runs before m_dir is destroyed, so the globals stop naming the temporary folder
    // while it still exists.
    ~ProgramFolder()
    {
        Set(g_szProgramFolder, m_program);
        Set(g_szUserFolder, m_user);
        Set(g_szTempFile, m_temp);
    }
    // A copy would restore the paths a second time, possibly while the first object is still in
    // use.
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    std::wstring Root() const { return plat::WideFromUtf8(m_dir.Path().string()) + L"/"; }
    std::string Pack(const std::string& name) const { return (m_dir.Path() / "Resources" / name).string(); }
    void WritePack(const std::string& name, const std::string& bytes) const
    {
        testing_support::WriteFileBytes(Pack(name), bytes);
    }
    std::string ScratchFile() const { return m_dir.File("data.tmp"); }
    // Gives an empty string when no log was written, so a test can compare without checking for
    // the file. The error_code form of exists does not throw.
    std::string ErrorLog() const
    {
        std::error_code error;
        if (!std::filesystem::exists(m_dir.File("error.log"), error))
            return "";
        return testing_support::ReadFileBytes(m_dir.File("error.log"));
    }
    // Removing a log that does not exist is not an error.
    void ClearErrorLog() const { std::filesystem::remove(m_dir.File("error.log")); }

private:
    static void Save(std::wstring& into, const WCHAR* from) { into = from; }
    // `into` must have room for MAX_PATH characters.
    static void Set(WCHAR* into, const std::wstring& from) { swprintf(into, MAX_PATH, L"%ls", from.c_str()); }

    testing_support::TempDir m_dir;
    std::wstring m_program, m_user, m_temp;
};

}  // namespace graphics_test
