/*
 * Serialises packs, sprite files, glyph files and string tables into byte buffers, and writes
 * buffers to disk. The format writers check their input first and throw std::invalid_argument for
 * data that the format cannot hold, then append fields in a fixed order through ByteWriter, lowest
 * byte first. Sprite and glyph files share one scheme: WidthPlanner looks at the values of a field
 * group, Masks turns the chosen widths into two header masks, and FieldWidth reads the widths back
 * from those masks while writing. All values must therefore be noted before the masks are made.
 * The UTF-8 functions convert between byte strings and the code points that the string table works
 * on.
 */
#include "content/Writers.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace content {

namespace {

// Marked as never returning, so functions such as Index may end with a call to it instead of a
// return value.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::invalid_argument(what);
}

}  // namespace

// ---- ByteWriter ---------------------------------------------------------------------------

void ByteWriter::U8(uint32_t value)
{
    // Keeps the low 8 bits and drops the rest without an error, so callers check ranges
    // beforehand.
    m_bytes.push_back(static_cast<uint8_t>(value));
}

// Low byte first: 0x1234 is stored as 34 12. Bits above the sixteenth are lost.
void ByteWriter::U16(uint32_t value)
{
    U8(value);
    U8(value >> 8);
}

// The first call drops the upper half and the second supplies it, so 0x12345678 is stored as 78 56
// 34 12.
void ByteWriter::U32(uint32_t value)
{
    U16(value);
    U16(value >> 16);
}

// Writes the lowest `width` bytes, and nothing when the width is 0. Negative numbers keep their
// two's complement form: -2 in two bytes is FE FF. A value too large for the width is cut off,
// which is why WidthPlanner must have seen it first.
void ByteWriter::Sized(int64_t value, int width)
{
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < width; ++i)
        U8(static_cast<uint32_t>(bits >> (8 * i)));
}

// The data must not lie inside this writer's own buffer, because inserting can move that buffer.
void ByteWriter::Append(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

// ---- packs --------------------------------------------------------------------------------

Bytes WritePack(const std::vector<PackEntry>& entries)
{
    // Every entry is checked before the first byte is written, so a bad one never leaves a partial
    // pack.
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (name.empty())
            Fail("pack entry " + std::to_string(i) + " has no name");
        // The length is stored in a single byte.
        if (name.size() > 255)
            Fail("pack entry name too long: " + name);
        if (entries[i].data.size() > PACK_ENTRY_SIZE_MAX)
            Fail("pack entry too large: " + name);
        // Compares each name with all the others in both directions, so the order of the entries
        // does not matter. "art" next to "art.png" fails, and so do two equal names, as a name
        // also begins itself. If the other name is shorter, the comparison covers only what it has
        // and cannot give 0.
        for (size_t j = 0; j < entries.size(); ++j) {
            if (i == j)
                continue;
            const std::string& other = entries[j].name;
            if (other.compare(0, name.size(), name) == 0)
                Fail("pack entry name \"" + name + "\" begins \"" + other + "\"");
        }
    }

    // The layout is a byte 1, the entry count, a directory of names and sizes, then the contents.
    // For "a" with 3 bytes and "b" with 5, the first part takes 5 bytes and the directory 2 * (1 +
    // 1 + 4) = 12, so the contents start at byte 17 and those of "b" at 20.
    ByteWriter out;
    out.U8(1);
    out.U32(static_cast<uint32_t>(entries.size()));
    for (const PackEntry& entry : entries) {
        out.U8(static_cast<uint32_t>(entry.name.size()));
        out.Append(entry.name.data(), entry.name.size());
        out.U32(static_cast<uint32_t>(entry.data.size()));
    }
    // The contents must follow in directory order without gaps, because no offsets are stored and
    // a position can only be found by adding up the sizes before it.
    for (const PackEntry& entry : entries)
        out.Append(entry.data);
    return out.Take();
}

// ---- files --------------------------------------------------------------------------------

void WriteFile(const std::filesystem::path& path, const void* data, size_t size)
{
    // A bare file name has no parent, so there is no directory to create. Directories that already
    // exist are not an error.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // The data goes to a neighbouring file first, so a file already at `path` keeps its old
    // contents until the rename. Being in the same directory, the rename does not have to move
    // data between file systems.
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The inner block closes the stream before the rename. Binary mode keeps newlines in text
        // as they are on every platform, and truncation discards a temporary file left by an
        // earlier run.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

// Stores the string's bytes as they are, with no terminator and no length.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    WriteFile(path, text.data(), text.size());
}

// ---- sprite files -------------------------------------------------------------------------

int FieldWidth(uint16_t mask1, uint16_t mask2, uint16_t group)
{
    // Decodes what WidthPlanner::Masks encodes: the first mask alone means 2 bytes, the second
    // alone 1, both 4 and neither 0. For group 0x0004 with masks 0x0004 and 0x0000 the result is
    // 2.
    const bool in1 = (mask1 & group) != 0;
    const bool in2 = (mask2 & group) != 0;
    if (in1 && in2)
        return 4;
    if (in1)
        return 2;
    if (in2)
        return 1;
    return 0;
}

namespace {

// Collects the values of every field group and picks the narrowest width per group.
class WidthPlanner
{
public:
    void Signed(uint16_t group, int64_t value) { Note(group, value, true); }
    void Unsigned(uint16_t group, int64_t value)
    {
        // Must be tested here, because Note only checks the upper limits of unsigned values and
        // would take -1 as fitting one byte.
        if (value < 0)
            Fail("negative value " + std::to_string(value) + " in an unsigned field");
        Note(group, value, false);
    }
    // A group that a present section reads, even when it holds no value.
    void Use(uint16_t group) { m_widths[Index(group)] = std::max(m_widths[Index(group)], 1); }

    // Call this after the last value has been noted: a width that grows later would not be in the
    // masks.
    void Masks(uint16_t& mask1, uint16_t& mask2) const
    {
        mask1 = mask2 = 0;
        for (int i = 0; i < 16; ++i) {
            const auto bit = static_cast<uint16_t>(1u << i);
            switch (m_widths[i]) {
            case 1:
                mask2 |= bit;
                break;
            case 2:
                mask1 |= bit;
                break;
            case 4:
                mask1 |= bit;
                mask2 |= bit;
                break;
            // Width 0, a group that was neither used nor given a value, sets no bit in either
            // mask.
            default:
                break;
            }
        }
    }

private:
    // Accepts exactly one set bit and returns its position, so 0x0008 gives 3. Zero or a
    // combination of bits matches no step of the loop and fails.
    static int Index(uint16_t group)
    {
        for (int i = 0; i < 16; ++i)
            if (group == (1u << i))
                return i;
        Fail("not a field group");
    }
    // Finds the bytes one value needs and widens its group if necessary. The sign matters: 200
    // takes one byte as unsigned but two as signed, since a signed byte ends at 127. Unsigned
    // values also stop at 2147483647, the limit of a signed 32-bit number.
    void Note(uint16_t group, int64_t value, bool isSigned)
    {
        int width = 4;
        if (isSigned ? (value >= -128 && value <= 127) : value <= 255)
            width = 1;
        else if (isSigned ? (value >= -32768 && value <= 32767) : value <= 65535)
            width = 2;
        else if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            Fail("value " + std::to_string(value) + " does not fit 32 bits");
        // The width only ever grows, so the largest need in a group decides for all its values.
        int& w = m_widths[Index(group)];
        w = std::max(w, width);
    }

    // Starts at zero, which stands for a group that is absent from the file.
    std::array<int, 16> m_widths{};
};

// The negative test comes before the cast, which would turn -1 into a huge number. With a count of
// 0 every index fails.
void CheckIndex(int index, size_t count, const char* what)
{
    if (index < 0 || static_cast<size_t>(index) >= count)
        Fail(std::string(what) + " index " + std::to_string(index) + " out of range");
}

// The limit itself is allowed. Callers pass 255 or 65535, the largest counts that the one-byte and
// two-byte fields hold.
void CheckCount(size_t count, size_t limit, const char* what)
{
    if (count > limit)
        Fail(std::string("too many ") + what);
}

}  // namespace

// Works in three passes over the same data: check counts and references, choose the optional
// fields and widths, then write. The last pass must put out the same fields under the same
// conditions as the second one noted, or values could be cut to a width that was never checked
// against them.
Bytes WriteSpriteFile(const SpriteFileData& file)
{
    // Structure: what the loader and the animation player take on trust.
    CheckCount(file.textures.size(), 255, "textures");
    CheckCount(file.images.size(), 65535, "images");
    CheckCount(file.parts.size(), 65535, "parts");
    CheckCount(file.sprites.size(), 65535, "sprites");
    CheckCount(file.frames.size(), 65535, "frames");
    CheckCount(file.animations.size(), 65535, "animations");
    for (size_t i = 0; i < file.textures.size(); ++i) {
        if (file.textures[i].empty() || file.textures[i].size() > 255)
            Fail("bad texture name");
        // Comparing only with earlier names tests each pair once.
        for (size_t j = 0; j < i; ++j)
            if (file.textures[j] == file.textures[i])
                Fail("texture named twice: " + file.textures[i]);
    }
    for (const SpriteImage& image : file.images) {
        // With no texture names there is nothing to index, so the number only has to fit a byte.
        // It is not written in that case, because the texture byte's flag is set only along with
        // names.
        if (!file.textures.empty())
            CheckIndex(image.texture, file.textures.size(), "texture");
        if (image.texture < 0 || image.texture > 255)
            Fail("texture number out of range");
    }
    // From here on references are checked level by level: parts point to images, sprites to parts,
    // frames to sprites and animations to frames.
    for (const SpritePart& part : file.parts)
        CheckIndex(part.image, file.images.size(), "image");
    for (const Sprite& sprite : file.sprites) {
        CheckCount(sprite.parts.size(), 255, "parts in a sprite");
        CheckCount(sprite.points.size(), 255, "points in a sprite");
        for (int p : sprite.parts)
            CheckIndex(p, file.parts.size(), "part");
    }
    for (const SpriteFrame& frame : file.frames)
        CheckIndex(frame.sprite, file.sprites.size(), "sprite");
    // An animation must have at least one frame, whereas a sprite without parts is accepted.
    for (const SpriteAnimation& anim : file.animations) {
        if (anim.frames.empty())
            Fail("an animation without frames");
        CheckCount(anim.frames.size(), 255, "frames in an animation");
        for (int f : anim.frames)
            CheckIndex(f, file.frames.size(), "frame");
    }

    // Which optional fields are present.
    uint16_t flags = SF_IMAGES | SF_PARTS | SF_SPRITES | SF_RECTS | SF_FRAMES | SF_ANIMATIONS;
    // Both flags are set together, so files with texture names also carry a texture number for
    // each image.
    if (!file.textures.empty())
        flags |= SF_TEXTURES | SF_TEXTURE_BYTE;
    // One record that needs an optional field switches it on for all records of its kind. If one
    // frame lasts 10 and the others 1, every frame stores its duration; if all last 1, none does.
    bool partExtra = false, points = false, pointExtra = false, durations = false, movement = false, frameExtra = false;
    for (const SpritePart& part : file.parts)
        partExtra |= part.extra != 0;
    for (const Sprite& sprite : file.sprites) {
        points |= !sprite.points.empty();
        for (const SpritePoint& point : sprite.points)
            pointExtra |= point.extra != 0;
    }
    for (const SpriteFrame& frame : file.frames) {
        durations |= frame.duration != 1;
        movement |= frame.dx != 0 || frame.dy != 0;
        frameExtra |= frame.extra != 0;
    }
    if (partExtra)
        flags |= SF_PART_EXTRA;
    if (points)
        flags |= SF_POINTS;
    if (pointExtra)
        flags |= SF_POINT_EXTRA;
    if (durations)
        flags |= SF_DURATIONS;
    if (movement)
        flags |= SF_MOVEMENT;
    if (frameExtra)
        flags |= SF_FRAME_EXTRA;

    // Field widths.
    WidthPlanner plan;
    // These groups belong to sections whose flags are always set. The optional groups are left out
    // and keep width 0 unless a value is noted below.
    for (uint16_t g : {FG_IMAGE_RECT, FG_PART_IMAGE, FG_PART_OFFSET, FG_SPRITE_PART, FG_SPRITE_RECT, FG_FRAME_SPRITE,
                       FG_ANIM_FRAME, FG_ANIM_FLAGS})
        plan.Use(g);
    // The four numbers share one width although x and y are signed. An x of 200 needs two bytes
    // and makes each rectangle 8 bytes long, while a w of 200 with small other values leaves it at
    // 4.
    for (const SpriteImage& image : file.images) {
        plan.Signed(FG_IMAGE_RECT, image.x);
        plan.Signed(FG_IMAGE_RECT, image.y);
        plan.Unsigned(FG_IMAGE_RECT, image.w);
        plan.Unsigned(FG_IMAGE_RECT, image.h);
    }
    for (const SpritePart& part : file.parts) {
        plan.Unsigned(FG_PART_IMAGE, part.image);
        plan.Signed(FG_PART_OFFSET, part.dx);
        plan.Signed(FG_PART_OFFSET, part.dy);
        if (partExtra)
            plan.Unsigned(FG_PART_EXTRA, part.extra & 0xFF);
    }
    for (const Sprite& sprite : file.sprites) {
        for (int p : sprite.parts)
            plan.Unsigned(FG_SPRITE_PART, p);
        plan.Signed(FG_SPRITE_RECT, sprite.x);
        plan.Signed(FG_SPRITE_RECT, sprite.y);
        plan.Unsigned(FG_SPRITE_RECT, sprite.w);
        plan.Unsigned(FG_SPRITE_RECT, sprite.h);
        for (const SpritePoint& point : sprite.points) {
            plan.Signed(FG_POINT, point.x);
            plan.Signed(FG_POINT, point.y);
            if (pointExtra)
                plan.Unsigned(FG_POINT_EXTRA, point.extra);
        }
    }
    for (const SpriteFrame& frame : file.frames) {
        plan.Unsigned(FG_FRAME_SPRITE, frame.sprite);
        // A negative duration cannot slip past this condition: it differs from 1, so it sets
        // `durations` itself and is then rejected as unsigned.
        if (durations)
            plan.Unsigned(FG_FRAME_DURATION, frame.duration);
        if (movement) {
            plan.Signed(FG_FRAME_MOVEMENT, frame.dx);
            plan.Signed(FG_FRAME_MOVEMENT, frame.dy);
        }
        if (frameExtra)
            plan.Unsigned(FG_FRAME_EXTRA, frame.extra);
    }
    for (const SpriteAnimation& anim : file.animations) {
        plan.Unsigned(FG_ANIM_FLAGS, anim.flags);
        for (int f : anim.frames)
            plan.Unsigned(FG_ANIM_FRAME, f);
    }
    uint16_t mask1 = 0, mask2 = 0;
    plan.Masks(mask1, mask2);
    // Takes the width from the very masks that go into the header, so what is written agrees with
    // what the header announces.
    auto put = [&](ByteWriter& out, uint16_t group, int64_t value) {
        out.Sized(value, FieldWidth(mask1, mask2, group));
    };

    // The fixed start is 8 bytes: the character '0' (0x30, not the number 0), three 16-bit words
    // and the texture count. Names follow directly, each with its length in front.
    ByteWriter out;
    out.U8('0');
    out.U16(flags);
    out.U16(mask1);
    out.U16(mask2);
    out.U8(static_cast<uint32_t>(file.textures.size()));
    for (const std::string& name : file.textures) {
        out.U8(static_cast<uint32_t>(name.size()));
        out.Append(name.data(), name.size());
    }
    out.U16(static_cast<uint32_t>(file.images.size()));
    for (const SpriteImage& image : file.images) {
        // The texture number is always a single byte and takes no part in the width planning.
        if (flags & SF_TEXTURE_BYTE)
            out.U8(static_cast<uint32_t>(image.texture));
        put(out, FG_IMAGE_RECT, image.x);
        put(out, FG_IMAGE_RECT, image.y);
        put(out, FG_IMAGE_RECT, image.w);
        put(out, FG_IMAGE_RECT, image.h);
    }
    out.U16(static_cast<uint32_t>(file.parts.size()));
    for (const SpritePart& part : file.parts) {
        put(out, FG_PART_IMAGE, part.image);
        put(out, FG_PART_OFFSET, part.dx);
        put(out, FG_PART_OFFSET, part.dy);
        if (flags & SF_PART_EXTRA)
            put(out, FG_PART_EXTRA, part.extra & 0xFF);
    }
    out.U16(static_cast<uint32_t>(file.sprites.size()));
    // With one-byte widths and no points in the file, a sprite of two parts takes 1 + 2 + 4 = 7
    // bytes.
    for (const Sprite& sprite : file.sprites) {
        out.U8(static_cast<uint32_t>(sprite.parts.size()));
        for (int p : sprite.parts)
            put(out, FG_SPRITE_PART, p);
        put(out, FG_SPRITE_RECT, sprite.x);
        put(out, FG_SPRITE_RECT, sprite.y);
        put(out, FG_SPRITE_RECT, sprite.w);
        put(out, FG_SPRITE_RECT, sprite.h);
        // Once the flag is set, the count is written for sprites without points too, as a 0;
        // otherwise the records after them would be read from the wrong place.
        if (flags & SF_POINTS) {
            out.U8(static_cast<uint32_t>(sprite.points.size()));
            for (const SpritePoint& point : sprite.points) {
                put(out, FG_POINT, point.x);
                put(out, FG_POINT, point.y);
                if (flags & SF_POINT_EXTRA)
                    put(out, FG_POINT_EXTRA, point.extra);
            }
        }
    }
    out.U16(static_cast<uint32_t>(file.frames.size()));
    for (const SpriteFrame& frame : file.frames) {
        put(out, FG_FRAME_SPRITE, frame.sprite);
        if (flags & SF_DURATIONS)
            put(out, FG_FRAME_DURATION, frame.duration);
        if (flags & SF_MOVEMENT) {
            put(out, FG_FRAME_MOVEMENT, frame.dx);
            put(out, FG_FRAME_MOVEMENT, frame.dy);
        }
        if (flags & SF_FRAME_EXTRA)
            put(out, FG_FRAME_EXTRA, frame.extra);
    }
    out.U16(static_cast<uint32_t>(file.animations.size()));
    // Here the flags come before the count, unlike in a sprite, where the count of parts comes
    // first.
    for (const SpriteAnimation& anim : file.animations) {
        put(out, FG_ANIM_FLAGS, anim.flags);
        out.U8(static_cast<uint32_t>(anim.frames.size()));
        for (int f : anim.frames)
            put(out, FG_ANIM_FRAME, f);
    }
    return out.Take();
}

// ---- glyph files --------------------------------------------------------------------------

Bytes WriteGlyphFile(const std::vector<GlyphBox>& glyphs)
{
    // Writes a reduced sprite file with only images and parts, where part i shows image i. A
    // single glyph with small values gives 8 bytes of header, 2 + 4 for the images and 2 + 3 for
    // the parts, 19 in all.
    CheckCount(glyphs.size(), 65535, "glyphs");
    if (glyphs.empty())
        Fail("a font without glyphs");
    WidthPlanner plan;
    for (uint16_t g : {FG_IMAGE_RECT, FG_PART_IMAGE, FG_PART_OFFSET})
        plan.Use(g);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphBox& g = glyphs[i];
        if (g.w <= 0 || g.h <= 0)
            Fail("glyph " + std::to_string(i) + " is empty");
        plan.Signed(FG_IMAGE_RECT, g.x);
        plan.Signed(FG_IMAGE_RECT, g.y);
        plan.Unsigned(FG_IMAGE_RECT, g.w);
        plan.Unsigned(FG_IMAGE_RECT, g.h);
        // The index is stored as well, so it counts towards the widths: 300 glyphs reach index 299
        // and need two bytes for each part's image.
        plan.Unsigned(FG_PART_IMAGE, static_cast<int64_t>(i));
        plan.Signed(FG_PART_OFFSET, g.dy);
    }
    uint16_t mask1 = 0, mask2 = 0;
    plan.Masks(mask1, mask2);

    ByteWriter out;
    out.U8('0');
    out.U16(SF_IMAGES | SF_PARTS);
    out.U16(mask1);
    out.U16(mask2);
    out.U8(0);  // texture count: read and ignored, no names follow
    out.U16(static_cast<uint32_t>(glyphs.size()));
    for (const GlyphBox& g : glyphs) {
        out.Sized(g.x, FieldWidth(mask1, mask2, FG_IMAGE_RECT));
        out.Sized(g.y, FieldWidth(mask1, mask2, FG_IMAGE_RECT));
        out.Sized(g.w, FieldWidth(mask1, mask2, FG_IMAGE_RECT));
        out.Sized(g.h, FieldWidth(mask1, mask2, FG_IMAGE_RECT));
    }
    out.U16(static_cast<uint32_t>(glyphs.size()));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        out.Sized(static_cast<int64_t>(i), FieldWidth(mask1, mask2, FG_PART_IMAGE));
        // The horizontal offset is always 0. It need not be noted in the plan, since 0 fits
        // whatever width dy requires.
        out.Sized(0, FieldWidth(mask1, mask2, FG_PART_OFFSET));
        out.Sized(glyphs[i].dy, FieldWidth(mask1, mask2, FG_PART_OFFSET));
    }
    return out.Take();
}

// ---- string table -------------------------------------------------------------------------

std::vector<uint16_t> EncodeGlyphs(const std::u32string& alphabet, const std::u32string& text)
{
    // Yields one number per character. The space and the newline get reserved codes instead of a
    // position, and any other character missing from the alphabet stops the encoding.
    std::vector<uint16_t> glyphs;
    glyphs.reserve(text.size());
    for (char32_t c : text) {
        if (c == U' ')
            glyphs.push_back(GLYPH_SPACE);
        else if (c == U'\n')
            glyphs.push_back(GLYPH_NEWLINE);
        else {
            const size_t at = alphabet.find(c);
            if (at == std::u32string::npos)
                Fail("character U+" + std::to_string(static_cast<uint32_t>(c)) + " is not in the alphabet (text \"" +
                     ToUtf8(text) + "\")");
            glyphs.push_back(static_cast<uint16_t>(at));
        }
    }
    return glyphs;
}

// Layout in 16-bit words: the alphabet size with its terminator, the characters, a 0, the number
// of texts, then each text as a length and its glyph numbers. Alphabet "AB" with the text "BA"
// gives 3, 0x41, 0x42, 0, 1, 2, 1, 0.
Bytes WriteStringTable(const std::u32string& alphabet, const std::vector<std::u32string>& texts)
{
    // Keeps the positions of the characters and of the terminator below the newline's code, so
    // that a glyph number cannot be mistaken for a line break.
    if (alphabet.size() + 1 >= GLYPH_NEWLINE)
        Fail("alphabet too long");
    if (texts.size() > 65535)
        Fail("too many strings");
    for (size_t i = 0; i < alphabet.size(); ++i) {
        const char32_t c = alphabet[i];
        // A 0 would look like the terminator, the space and the newline are never looked up, and
        // code points above 0xFFFF do not fit a 16-bit word.
        if (c == 0 || c == U' ' || c == U'\n' || c > 0xFFFF)
            Fail("character not storable in the alphabet");
        // find returns the first occurrence, so a repeat gives a smaller position: in "ABA" the
        // last 'A' is at 2 but is found at 0.
        if (alphabet.find(c) != i)
            Fail("character twice in the alphabet");
    }
    ByteWriter out;
    out.U16(static_cast<uint32_t>(alphabet.size() + 1));
    for (char32_t c : alphabet)
        out.U16(static_cast<uint32_t>(c));
    out.U16(0);
    out.U16(static_cast<uint32_t>(texts.size()));
    for (const std::u32string& text : texts) {
        const std::vector<uint16_t> glyphs = EncodeGlyphs(alphabet, text);
        // The limit counts glyph numbers, including spaces and line breaks, not UTF-8 bytes.
        if (glyphs.size() > 65535)
            Fail("text too long");
        out.U16(static_cast<uint32_t>(glyphs.size()));
        for (uint16_t g : glyphs)
            out.U16(g);
    }
    return out.Take();
}

// ---- UTF-8 --------------------------------------------------------------------------------

std::u32string FromUtf8(const std::string& text)
{
    // The high bits of the first byte tell how many bytes follow, and its low bits start the code
    // point. The dash E2 80 93 starts with 2 and expects two more bytes; they make it 0x80 and
    // then 0x2013. A continuation byte in first place matches no pattern and fails.
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80)
            c = b;
        else if ((b & 0xE0) == 0xC0)
            c = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0)
            c = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0)
            c = b & 0x07, extra = 3;
        else
            Fail("bad UTF-8");
        for (int k = 1; k <= extra; ++k) {
            // The length is tested before the byte is read, so a sequence cut off at the end of
            // the text is reported instead of read past.
            if (i + k >= text.size())
                Fail("truncated UTF-8");
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                Fail("bad UTF-8");
            c = (c << 6) | (n & 0x3F);
        }
        out.push_back(c);
        // Skips the first byte and its followers, 3 in the case of the dash.
        i += 1 + extra;
    }
    return out;
}

// The reverse of FromUtf8, choosing the shortest form by the size of the code point. U+00E9
// becomes C3 A9, since 0xE9 >> 6 is 3 and its low six bits are 0x29.
std::string ToUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace content
