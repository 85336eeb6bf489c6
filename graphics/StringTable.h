#pragma once
// Every text the game shows, by string id. A text is kept as a glyph string: 16-bit indexes into
// the table's alphabet, whose character i is drawn by glyph i of every font, with a separate
// length and no terminator. Next to it each id keeps its text form, the characters the glyphs
// stand for, which a few callers read as a format prefix.
//
// "strings.ykt", little-endian, no padding:
//   uint16 N, then N 16-bit alphabet characters (the alphabet ends with a 0, counted in N);
//   uint16 M, then M times: uint16 glyph count L and L uint16 glyph indexes.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Windows.h"

// The two glyph indexes that stand for no alphabet character.
constexpr WORD GLYPH_SPACE = 0xFFFF;
constexpr WORD GLYPH_NEWLINE = 0xFFFE;

// The highest id that the game draws and the highest that SetString rewrites.
constexpr int STRING_ID_LAST = 222;

class CStringTable
{
public:
    // Reads a whole "strings.ykt" from the file's current position to its end (the caller
    // closes the file). A file whose counts run past its end, or that holds a glyph index at or
    // beyond its alphabet, is refused: the result is false and the table is left empty.
    bool Load(FILE* file);
    bool Load(const BYTE* data, size_t size);

    // The glyph of one character: a line feed gives GLYPH_NEWLINE, a space GLYPH_SPACE, any other
    // character its first position in the alphabet (searched up to the alphabet's first 0), and a
    // character the alphabet lacks GLYPH_SPACE, so that it shows as a space.
    WORD GlyphIndex(WCHAR character) const;
    // One glyph per character of a terminated text (none for a null text).
    std::vector<WORD> Encode(const WCHAR* text) const;
    // Rewrites string id with the glyphs of text and keeps a copy of the whole text as its text
    // form. Refused (false, nothing changed) for an id outside 0 to STRING_ID_LAST or not below
    // the string count, and for a null text.
    bool SetString(int id, const WCHAR* text);

    int GetCount() const { return m_nStrings; }
    // The glyph string of an id and its length; an id outside the table has none (null, 0).
    const WORD* GetGlyphs(int id) const;
    int GetLength(int id) const;
    // The terminated text form of an id; "" for an id outside the table.
    const WCHAR* GetText(int id) const;

private:
    bool HasId(int id) const { return id >= 0 && id < m_nStrings; }

    std::vector<WORD> m_Alphabet;
    int m_nStrings = 0;
    std::vector<std::vector<WORD>> m_Glyphs;
    std::vector<std::wstring> m_Texts;
};

extern CStringTable* g_pStringTable;

// The loading screen's step for the table: "%sResources\strings.ykt" of the program folder,
// opened for binary reading and loaded into a new table that becomes g_pStringTable (one made
// earlier is deleted first). When the file cannot be opened or is refused, writes
// "CRITICAL ERROR !!! Could not load strings" to the error log, leaves g_pStringTable null and
// returns false; the caller then tells the player and quits.
bool LoadStringTable();
