#pragma once
// Text conversions at the edges of the platform layer: wide text (UTF-32 wchar_t) to and from
// UTF-8 for the system, and to and from UTF-16LE for the files that hold 16-bit text.

#include <string>
#include <string_view>

namespace plat {

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

// UTF-16LE bytes (no byte-order mark) of wide text; characters beyond the BMP become pairs.
std::string Utf16LeFromWide(std::wstring_view text);
// Wide text of UTF-16LE bytes; an odd last byte is dropped, a lone surrogate becomes U+FFFD.
std::wstring WideFromUtf16Le(std::string_view bytes);

// A game path (backslashes, wide or narrow) as the system's UTF-8 path with "/".
std::string NativePath(std::wstring_view path);
std::string NativePath(std::string_view path);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace plat
