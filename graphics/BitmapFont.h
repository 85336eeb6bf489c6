#pragma once
// The game's three bitmap fonts. A font draws glyph strings (graphics/StringTable.h) with glyphs
// cut from one texture: glyph i pictures alphabet character i of the string table. It measures
// a text, aligns it on a point or in a clip rectangle, cuts it vertically at that rectangle,
// draws it scaled, and wraps it into lines. Everything is drawn through the shared sprite
// batcher g_pSprite, inside the frame's batch.
//
// Glyph file: a media-pack entry in the sprite-file layout with a fixed shape. Header: version
// "0", uint16 flags, uint16 mask 1, uint16 mask 2, one ignored byte. Then uint16 G and G images,
// each x, y (group 0x0001, signed), w, h (group 0x0001, unsigned); then uint16 P = G parts, each
// an image index (group 0x0002), dx (group 0x0004, both ignored), dy (group 0x0004, signed: the
// glyph's vertical offset) and, when the flags have 0x0010, an ignored extra (group 0x0008).
// A field of group g is 1 byte when g is set in mask 2 only, 2 bytes in mask 1 only, 4 bytes in
// both; a group in neither mask reads nothing and gives 666.

#include <cstddef>
#include <vector>

#include "platform/D3D9.h"

// Draw flags; the interface's window definitions carry them as numbers, and the font ignores
// any other bit (they also set 0x08).
enum
{
    FONT_RETURN_END = 0x01,  // return the pen's end minus x instead of the measured width
    FONT_CENTER = 0x02,      // centre on x, or on the clip rectangle's horizontal centre
    FONT_RIGHT = 0x04,       // end at x, or at the clip rectangle's right edge
    FONT_BASELINE = 0x10,    // y is the baseline: line offset 0
    FONT_MIDDLE = 0x20,      // line offset half the line height
};

// The longest line that DrawWrapped builds; a longer run without a space or line break is cut
// into lines of this many glyphs.
constexpr int FONT_WRAP_LINE_MAX = 260;

class CBitmapFont
{
public:
    // Takes over a given texture's reference, or, with none, makes the texture from media-pack
    // entry textureEntry; then reads the glyph file of entry glyphEntry. 0, or 1 when the glyph
    // file is missing, not version "0" (logged) or does not hold what its counts say; the font is
    // then without glyphs. A font loaded from the pack loads itself again in OnCreateDevice after
    // a device destruction.
    int Load(int glyphEntry, int textureEntry, IDirect3DTexture9* texture);
    // The glyph-file part of Load, from the entry's bytes.
    int LoadGlyphs(const BYTE* data, size_t size);

    // The sum over the glyphs of 0 for a line break, m_SpaceWidth for a space, the glyph width +
    // m_Spacing for any other glyph, and 0 for a glyph index the font does not hold.
    int GetTextWidth(const WORD* glyphs, int n) const;
    int GetLineHeight() const { return m_LineHeight; }

    // Draws n glyphs with the pen starting at x (moved by the alignment flags) and the line's
    // top at y (moved down by the line height, half of it with FONT_MIDDLE, nothing with
    // FONT_BASELINE; each glyph then by its own offset). A clip rectangle (or null) re-anchors
    // a centred or right-aligned text and cuts the glyphs at its top and bottom edges; nothing
    // is cut horizontally. Spaces and line breaks only advance the pen (no new line here); a
    // glyph index the font does not hold draws nothing and does not advance it. Returns the
    // measured width for a centred or right-aligned text and 0 otherwise, or with
    // FONT_RETURN_END the pen's end minus x.
    int Draw(int x, int y, const WORD* glyphs, int n, D3DCOLOR colour, int flags, const RECT* clip) const;
    // Draw of a string-table entry; an id not in the table, or an empty string, draws nothing
    // and returns 0.
    int DrawString(int x, int y, WORD id, D3DCOLOR colour, int flags, const RECT* clip) const;
    // Draw scaled by scale about the screen origin, with the text's anchor kept at (x, y). The
    // clip rectangle is in the unscaled space of the glyphs. With FONT_RETURN_END the result
    // is the pen's end on screen minus x. A scale of 0 or not finite draws nothing.
    int DrawScaled(int x, int y, const WORD* glyphs, int n, D3DCOLOR colour, int flags, float scale,
                   const RECT* clip) const;
    // Draws the text in lines lineHeight apart, each with Draw from x. A line ends at the last
    // space read before its width reached maxWidth (the glyph that reached it included) or, when
    // it had none by then, at the first space after; the space stays on the line. A line break
    // always ends a line and is not drawn; a word wider than maxWidth stays whole, up to
    // FONT_WRAP_LINE_MAX glyphs. Returns the number of lines times lineHeight.
    int DrawWrapped(int x, int y, int maxWidth, int lineHeight, const WORD* glyphs, int n, D3DCOLOR colour,
                    const RECT* clip, int flags) const;
    // The height DrawWrapped would draw; x and y change nothing. An empty text gives 0.
    int GetWrappedHeight(int x, int y, int maxWidth, int lineHeight, const WORD* glyphs, int n) const;

    // Keeps the device; after a device destruction, a font loaded from the pack loads again.
    int OnCreateDevice(IDirect3DDevice9* device);
    // The texture is managed and survives a reset: nothing to do.
    int OnLostDevice() { return 0; }
    // Releases the texture, forgets the device and frees the glyph tables (m_nGlyphs stays).
    int OnDestroyDevice();

    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
    int m_nGlyphs = 0;
    std::vector<int> m_GlyphX;
    std::vector<int> m_GlyphY;
    std::vector<int> m_GlyphW;  // also the glyph's advance
    std::vector<int> m_GlyphH;
    std::vector<int> m_GlyphYOffset;
    std::vector<RECT> m_GlyphRect;  // {x, y, x + w, y + h} on the texture
    // Extra advance after every glyph, set when the device is created.
    int m_Spacing = 0;
    int m_LineHeight = 15;
    // Glyph 0's width / 3 at the first load; a later load keeps it.
    int m_SpaceWidth = 0;

private:
    // The glyph tables hold glyph g.
    bool HasGlyph(WORD g) const { return g < m_GlyphRect.size(); }
    int Advance(WORD g) const;
    void ClearGlyphs();
    long long MeasureGlyphs(const WORD* glyphs, int n) const;
    int LineOffset(int flags) const;
    // Draws from the pen with each glyph's top at y + line offset + its own offset (with inv not
    // 1, y x inv + line offset + offset in floating point, truncated), in the space that the
    // batcher's transform maps to the screen; returns the pen's end.
    long long DrawGlyphs(long long pen, int y, int lineOffset, float inv, const WORD* glyphs, int n,
                         D3DCOLOR colour, const RECT* clip) const;
    // The line breaking of DrawWrapped: calls line(glyphs, count, line number) per line and
    // returns the number of lines.
    template <typename LineFn>
    long long WrapLines(int maxWidth, const WORD* glyphs, int n, LineFn&& line) const;

    // The media-pack entries of a font loaded from the pack, for loading it again; -1 for none.
    int m_nGlyphEntry = -1;
    int m_nTextureEntry = -1;
    bool m_bReloadPending = false;
};

extern CBitmapFont g_Fonts[3];
