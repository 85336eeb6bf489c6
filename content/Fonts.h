#pragma once
// The game's three bitmap fonts, rendered from DejaVu: white glyphs (the game tints them) with a
// dark edge, each in a cell of the font's line height whose baseline sits at the same place.

#include <string>
#include <vector>

#include "content/Writers.h"

namespace content {

// Extra advance after every glyph, set by the game for each font (the cells include it).
constexpr int FONT_SPACING[3] = {0, -2, -1};

struct BuiltFont
{
    std::vector<GlyphBox> glyphs;
    int lineHeight = 0;
    Bytes glyphFile;
    Bytes texture;  // PNG
};

BuiltFont BuildFont(int font, const std::u32string& alphabet);

}  // namespace content
