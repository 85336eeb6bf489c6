#pragma once
// The game's texts by string id, and the alphabet that the string table and the three fonts share.

#include <string>
#include <vector>

namespace content {

constexpr int STRING_COUNT = 223;
// The alphabet position drawn after a name as the name box's cursor.
constexpr int CURSOR_GLYPH = 75;

// Every text, index = string id, in UTF-8.
const std::vector<std::string>& GameTexts();
// The characters of the string table in glyph order (without the final 0).
std::u32string Alphabet();

}  // namespace content
