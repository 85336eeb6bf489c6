/*
 * Converts text between wide strings, UTF-8 and UTF-16LE bytes, and turns path backslashes into
 * slashes. A wide character is taken as a whole code point, as with Linux's 32-bit wchar_t, so
 * surrogate pairs are made and joined only on the UTF-16 side. Input recognised as malformed
 * becomes U+FFFD and the conversion goes on, so callers get no error. The functions share no
 * state; wide paths pass through the UTF-8 encoder before their separators are changed.
 */
#include "platform/internal/Text.h"

namespace plat {

// The lead byte carries the length and top bits, each later byte six more bits. U+20AC takes the
// three-byte branch: E2, 82, AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8FromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::wstring WideFromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // Continuation bytes expected after this lead byte; -1 for a byte that cannot start a
        // sequence.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence cut off by the end also lands here. Just one byte is skipped, so the rest is
        // examined again: a final E2 82 gives two U+FFFD.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

std::string Utf16LeFromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto unit = [&out](char16_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (wchar_t wc : text) {
        char32_t c = static_cast<char32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00, stored as
            // 3D D8 00 DE.
            c -= 0x10000;
            unit(static_cast<char16_t>(0xD800 + (c >> 10)));
            unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c));
        }
    }
    return out;
}

std::wstring WideFromUtf16Le(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size() / 2);
    // Rounds down, so an odd last byte is ignored.
    const size_t units = bytes.size() / 2;
    auto unitAt = [&bytes](size_t i) {
        // Without the unsigned casts, a byte of 0x80 or more would be sign-extended and spoil the
        // other half of the unit.
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (size_t i = 0; i < units; ++i) {
        char16_t u = unitAt(i);
        // A high surrogate counts only with a low one right after it. Otherwise it becomes U+FFFD
        // alone and the next unit is read afresh.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out += (u >= 0xD800 && u <= 0xDFFF) ? L'\xFFFD' : static_cast<wchar_t>(u);
    }
    return out;
}

std::string NativePath(std::wstring_view path)
{
    std::string out = Utf8FromWide(path);
    // Bytewise replacement works because every byte of a multi-byte UTF-8 character is 0x80 or
    // above, so none can equal a backslash.
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string NativePath(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

}  // namespace plat
