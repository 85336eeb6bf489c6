#pragma once
// Writers of the game's data formats: resource packs (".wdx"), sprite files, glyph files and the
// string table ("strings.ykt"). Each writer checks what the game's readers rely on and throws
// std::invalid_argument when the data would not load as intended. The art, sound and puzzle
// builders all write their packs and files through these.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

using Bytes = std::vector<uint8_t>;

// ---- little-endian output ---------------------------------------------------------------

class ByteWriter
{
public:
    void U8(uint32_t value);
    void U16(uint32_t value);
    void U32(uint32_t value);
    // A value of a variable-width field: 1, 2 or 4 bytes, two's complement.
    void Sized(int64_t value, int width);
    void Append(const void* data, size_t size);
    void Append(const Bytes& bytes) { Append(bytes.data(), bytes.size()); }

    const Bytes& Data() const { return m_bytes; }
    Bytes Take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// ---- resource packs -----------------------------------------------------------------------

struct PackEntry
{
    std::string name;
    Bytes data;
};

// The largest entry the game's pack reader accepts.
constexpr size_t PACK_ENTRY_SIZE_MAX = 0x7FFFFFFF;

// A pack of version 1 (the only version whose names can be searched):
//
//   uint8 version (1), uint32 entry count N,
//   N records {uint8 name length L, L narrow characters, uint32 entry size},
//   the bytes of entry 0, entry 1, ... with nothing between them.
//
// Names must be non-empty, at most 255 bytes, and no name may begin another one: the game's
// lookup takes the first entry whose stored name starts the searched name. No entry may be
// larger than PACK_ENTRY_SIZE_MAX.
Bytes WritePack(const std::vector<PackEntry>& entries);

// ---- files --------------------------------------------------------------------------------

// Writes bytes to a file, creating its folder. The bytes go to a file beside it first, renamed
// over it once complete, so a failed run never leaves half a file. Throws std::runtime_error
// when the file cannot be written.
void WriteFile(const std::filesystem::path& path, const void* data, size_t size);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// ---- sprite files -------------------------------------------------------------------------

struct SpriteImage
{
    int texture = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

struct SpritePart
{
    int image = 0;
    int dx = 0, dy = 0;
    int extra = 0;  // only the low 8 bits are kept by the game
};

struct SpritePoint
{
    int x = 0, y = 0, extra = 0;
};

struct Sprite
{
    std::vector<int> parts;          // drawn in this order
    int x = 0, y = 0, w = 0, h = 0;  // the stored rectangle
    std::vector<SpritePoint> points;
};

struct SpriteFrame
{
    int sprite = 0;
    int duration = 1;    // hundredths of a second
    int dx = 0, dy = 0;  // movement (the game never applies it)
    int extra = 0;
};

constexpr int ANIM_LOOP = 0x0001;

struct SpriteAnimation
{
    int flags = ANIM_LOOP;
    std::vector<int> frames;
};

struct SpriteFileData
{
    std::vector<std::string> textures;  // media pack entry names
    std::vector<SpriteImage> images;
    std::vector<SpritePart> parts;
    std::vector<Sprite> sprites;
    std::vector<SpriteFrame> frames;
    std::vector<SpriteAnimation> animations;
};

// Section flags of the sprite-file header.
enum SpriteFlag : uint16_t
{
    SF_TEXTURES = 0x0001,
    SF_IMAGES = 0x0002,
    SF_TEXTURE_BYTE = 0x0004,
    SF_PARTS = 0x0008,
    SF_PART_EXTRA = 0x0010,
    SF_SPRITES = 0x0020,
    SF_RECTS = 0x0040,
    SF_POINTS = 0x0080,
    SF_POINT_EXTRA = 0x0100,
    SF_FRAMES = 0x0200,
    SF_DURATIONS = 0x0400,
    SF_MOVEMENT = 0x0800,
    SF_FRAME_EXTRA = 0x1000,
    SF_ANIMATIONS = 0x2000,
};

// Field groups: the bit that selects a field's width in the two masks.
enum FieldGroup : uint16_t
{
    FG_IMAGE_RECT = 0x0001,
    FG_PART_IMAGE = 0x0002,
    FG_PART_OFFSET = 0x0004,
    FG_PART_EXTRA = 0x0008,
    FG_SPRITE_PART = 0x0010,
    FG_SPRITE_RECT = 0x0020,
    FG_POINT = 0x0040,
    FG_POINT_EXTRA = 0x0080,
    FG_FRAME_SPRITE = 0x0100,
    FG_FRAME_DURATION = 0x0200,
    FG_FRAME_MOVEMENT = 0x0400,
    FG_FRAME_EXTRA = 0x0800,
    FG_ANIM_FRAME = 0x1000,
    FG_ANIM_FLAGS = 0x2000,
};

// Chooses the narrowest width for every field group that holds its values and writes the file.
// Every index must be in range and every animation must have a frame.
Bytes WriteSpriteFile(const SpriteFileData& file);

// The width rule of the readers: 1 byte when the group is in mask 2 only, 2 in mask 1 only,
// 4 in both, 0 (not readable) in neither.
int FieldWidth(uint16_t mask1, uint16_t mask2, uint16_t group);

// ---- glyph files --------------------------------------------------------------------------

struct GlyphBox
{
    int x = 0, y = 0, w = 0, h = 0;  // on the font texture
    int dy = 0;                      // top of the glyph relative to the baseline (negative: above it)
};

// Glyph i is alphabet character i of the string table.
Bytes WriteGlyphFile(const std::vector<GlyphBox>& glyphs);

// ---- string table -------------------------------------------------------------------------

constexpr uint16_t GLYPH_SPACE = 0xFFFF;
constexpr uint16_t GLYPH_NEWLINE = 0xFFFE;

// The glyph string of a text: a space and a line feed become their special glyphs, any other
// character its first position in the alphabet. A character outside the alphabet throws.
std::vector<uint16_t> EncodeGlyphs(const std::u32string& alphabet, const std::u32string& text);

// The alphabet (without its final 0, which the writer adds and counts) and the texts by id.
Bytes WriteStringTable(const std::u32string& alphabet, const std::vector<std::u32string>& texts);

// UTF-8 to code points (the texts are kept in UTF-8 in the source).
std::u32string FromUtf8(const std::string& text);
std::string ToUtf8(const std::u32string& text);

}  // namespace content
