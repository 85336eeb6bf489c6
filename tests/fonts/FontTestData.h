#pragma once
// Small "strings.ykt" tables, glyph files and packs written byte by byte, for the font and
// string-table tests.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/StringTable.h"

namespace font_test {

inline void PutWord(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutDword(std::string& out, uint32_t value)
{
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

inline std::string Words(const std::vector<unsigned>& words)
{
    std::string out;
    for (unsigned w : words)
        PutWord(out, w);
    return out;
}

// A table over `alphabet` (a 0 is added at its end, counted) with the given glyph strings.
inline std::string StringsFile(const std::u16string& alphabet, const std::vector<std::vector<WORD>>& strings)
{
    std::string out;
    PutWord(out, static_cast<unsigned>(alphabet.size() + 1));
    for (char16_t c : alphabet)
        PutWord(out, c);
    PutWord(out, 0);
    PutWord(out, static_cast<unsigned>(strings.size()));
    for (const std::vector<WORD>& s : strings) {
        PutWord(out, static_cast<unsigned>(s.size()));
        for (WORD g : s)
            PutWord(out, g);
    }
    return out;
}

struct GlyphSpec
{
    int x, y, w, h, dy;
};

struct GlyphFileShape
{
    WORD flags = 0x000A;  // images and parts, as the content builder writes them
    WORD mask1 = 0x0007;  // groups 0x0001, 0x0002 and 0x0004 two bytes wide
    WORD mask2 = 0x0000;
    int parts = -1;       // -1: one part per glyph
    int dx = 0;           // written into every part, and ignored by the font
};

// A field of `group` as wide as the masks make it (1, 2 or 4 bytes, or nothing).
inline void PutField(std::string& out, const GlyphFileShape& shape, WORD group, int value)
{
    const bool wide = shape.mask1 & group, narrow = shape.mask2 & group;
    const uint32_t v = static_cast<uint32_t>(value);
    if (wide && narrow)
        PutDword(out, v);
    else if (wide)
        PutWord(out, v & 0xFFFF);
    else if (narrow)
        out += static_cast<char>(v & 0xFF);
}

inline std::string GlyphFile(const std::vector<GlyphSpec>& glyphs, const GlyphFileShape& shape = {})
{
    std::string out = "0";
    PutWord(out, shape.flags);
    PutWord(out, shape.mask1);
    PutWord(out, shape.mask2);
    out += static_cast<char>(3);  // a texture count, ignored: no names follow
    PutWord(out, static_cast<unsigned>(glyphs.size()));
    for (const GlyphSpec& g : glyphs) {
        PutField(out, shape, 0x0001, g.x);
        PutField(out, shape, 0x0001, g.y);
        PutField(out, shape, 0x0001, g.w);
        PutField(out, shape, 0x0001, g.h);
    }
    const int parts = shape.parts < 0 ? static_cast<int>(glyphs.size()) : shape.parts;
    PutWord(out, static_cast<unsigned>(parts));
    for (int i = 0; i < parts; ++i) {
        PutField(out, shape, 0x0002, i);
        PutField(out, shape, 0x0004, shape.dx);
        PutField(out, shape, 0x0004, i < static_cast<int>(glyphs.size()) ? glyphs[i].dy : 0);
        if (shape.flags & 0x0010)
            PutField(out, shape, 0x0008, 0xAB);
    }
    return out;
}

// A pack of version 1 holding the given entries.
inline std::string PackFile(const std::vector<std::string>& entries)
{
    std::string out(1, '\x01');
    PutDword(out, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string name = "entry" + std::to_string(i);
        out += static_cast<char>(name.size());
        out += name;
        PutDword(out, static_cast<uint32_t>(entries[i].size()));
    }
    for (const std::string& e : entries)
        out += e;
    return out;
}

inline const BYTE* Bytes(const std::string& s)
{
    return reinterpret_cast<const BYTE*>(s.data());
}

}  // namespace font_test
