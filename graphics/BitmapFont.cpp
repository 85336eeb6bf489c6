/*
 * Turns a glyph file and a texture into tables of source rectangles and draws glyph strings from
 * them through the shared sprite batcher. Draw and DrawScaled work out an anchor, step back by the
 * measured width for alignment and hand the pen to DrawGlyphs; DrawWrapped cuts the text with
 * WrapLines and calls Draw for each line. Measuring and drawing skip unknown glyphs alike, which
 * keeps aligned text in place. The device has to arrive through OnCreateDevice before Load can
 * make a texture from the pack; without a texture the font still measures and moves the pen but
 * draws nothing.
 */
#include "graphics/BitmapFont.h"

#include <cmath>
#include <limits>

#include "graphics/PackFile.h"
#include "graphics/StringTable.h"
#include "platform/D3DX9.h"
#include "shell/DeviceLayer.h"
#include "shell/Log.h"

namespace {

// Sums of glyph widths and positions are kept in 64 bits and brought back into an int32 at the
// end, so that no glyph file or text can overflow them.
int ClampToInt(long long value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Toward zero; NaN gives 0 and values beyond the range its nearest end.
long long TruncToLong(float value)
{
    // Only NaN differs from itself. The range tests below come before the cast because converting
    // a float that does not fit is undefined.
    if (!(value == value))
        return 0;
    if (value >= 9.0e18f)
        return 9000000000000000000LL;
    if (value <= -9.0e18f)
        return -9000000000000000000LL;
    return static_cast<long long>(value);
}

// The fields of a glyph file, from a buffer that knows its end. A read past the end gives 0
// and marks the file short.
class CGlyphFileReader
{
public:
    CGlyphFileReader(const BYTE* data, size_t size) : m_pData(data), m_Size(size) {}

    BYTE Byte()
    {
        if (m_Pos >= m_Size) {
            m_bShort = true;
            return 0;
        }
        return m_pData[m_Pos++];
    }
    WORD Word()
    {
        const BYTE low = Byte();
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation.
        return static_cast<WORD>(low | (Byte() << 8));
    }
    int Field(WORD mask1, WORD mask2, WORD group, bool isSigned)
    {
        const bool wide = (mask1 & group) != 0, narrow = (mask2 & group) != 0;
        if (wide && narrow) {
            // The low word comes first: bytes 04 03 02 01 give 0x01020304.
            DWORD value = Word();
            value |= static_cast<DWORD>(Word()) << 16;
            return static_cast<int>(value);
        }
        if (wide) {
            const WORD value = Word();
            // Both branches are promoted to int, so the sign survives: 0xFFFE gives -2 when signed
            // and 65534 when not.
            return isSigned ? static_cast<int16_t>(value) : value;
        }
        if (narrow) {
            const BYTE value = Byte();
            return isSigned ? static_cast<int8_t>(value) : value;
        }
        // No byte is consumed, so the fields after it are read from the same position. The mark
        // does not reject the file; LoadGlyphs logs it once at the end.
        m_bBadGroup = true;
        return 666;
    }

    bool IsShort() const { return m_bShort; }
    bool HadBadGroup() const { return m_bBadGroup; }

private:
    const BYTE* m_pData;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_bShort = false;
    bool m_bBadGroup = false;
};

const WORD GROUP_IMAGE = 0x0001;
const WORD GROUP_PART_IMAGE = 0x0002;
const WORD GROUP_PART_OFFSET = 0x0004;
const WORD GROUP_PART_EXTRA = 0x0008;
const WORD FLAG_PART_EXTRA = 0x0010;

// A media-pack entry's bytes; empty when it cannot be read.
std::vector<BYTE> ReadMediaEntry(int entry)
{
    std::vector<BYTE> bytes;
    DWORD size = 0;
    BYTE* data = g_PackFile.ReadEntry(L"media.wdx", entry, &size);
    // The array returned by ReadEntry belongs to this function, so it is copied into the vector
    // and freed here.
    if (data) {
        bytes.assign(data, data + size);
        delete[] data;
    }
    return bytes;
}

// Blanks are not looked up in the glyph tables: they draw nothing, move the pen by m_SpaceWidth
// and are the places where WrapLines may break.
bool IsBlank(WORD g)
{
    return g == GLYPH_SPACE || g == GLYPH_NEWLINE;
}

}  // namespace

// ---- loading ------------------------------------------------------------------------------

int CBitmapFont::Load(int glyphEntry, int textureEntry, IDirect3DTexture9* texture)
{
    m_LineHeight = 0;
    m_bReloadPending = false;
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    if (texture) {
        // There is no AddRef: the caller's reference becomes the font's and is released by the
        // next Load or by OnDestroyDevice. The entry numbers of -1 keep OnDestroyDevice from
        // asking for a reload, although the glyph file below still comes from the pack.
        m_pTexture = texture;
        m_nGlyphEntry = -1;
        m_nTextureEntry = -1;
    } else {
        m_nGlyphEntry = glyphEntry;
        m_nTextureEntry = textureEntry;
        std::vector<BYTE> picture = ReadMediaEntry(textureEntry);
        if (!picture.empty() && m_pDevice) {
            // D3DX_DEFAULT may round the texture up to powers of two, but without a filter the
            // picture is copied unscaled, so glyph rectangles in picture pixels stay valid. A
            // failure leaves m_pTexture null and does not change Load's result.
            D3DXCreateTextureFromFileInMemoryEx(m_pDevice, picture.data(), static_cast<UINT>(picture.size()),
                                                D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &m_pTexture);
        }
    }
    std::vector<BYTE> glyphFile = ReadMediaEntry(glyphEntry);
    return LoadGlyphs(glyphFile.data(), glyphFile.size());
}

int CBitmapFont::LoadGlyphs(const BYTE* data, size_t size)
{
    m_LineHeight = 0;
    if (!data || size == 0) {
        ClearGlyphs();
        return 1;
    }
    if (data[0] != '0') {
        LogError("CBitmapFont::Wrong font .spr file version!\n");
        ClearGlyphs();
        return 1;
    }

    // Everything is read into local tables first and moved into the font only once the whole file
    // has proved complete; a bad file therefore leaves an empty font and not a half-filled one.
    CGlyphFileReader in(data + 1, size - 1);
    const WORD flags = in.Word();
    const WORD mask1 = in.Word();
    const WORD mask2 = in.Word();
    in.Byte();  // the texture count of the sprite-file layout: no names follow

    const int count = in.Word();
    // The count comes from 16 bits, so even a damaged file asks for at most 65535 elements per
    // table.
    std::vector<int> x(count), y(count), w(count), h(count), offset(count);
    std::vector<RECT> rect(count);
    for (int i = 0; i < count && !in.IsShort(); ++i) {
        x[i] = in.Field(mask1, mask2, GROUP_IMAGE, true);
        y[i] = in.Field(mask1, mask2, GROUP_IMAGE, true);
        w[i] = in.Field(mask1, mask2, GROUP_IMAGE, false);
        h[i] = in.Field(mask1, mask2, GROUP_IMAGE, false);
        rect[i].left = x[i];
        rect[i].top = y[i];
        // The sum is made in 64 bits because x and w can each be full 32-bit fields.
        rect[i].right = static_cast<LONG>(static_cast<long long>(x[i]) + w[i]);
        rect[i].bottom = static_cast<LONG>(static_cast<long long>(y[i]) + h[i]);
    }
    // One part per glyph; only its dy is used.
    const int parts = in.Word();
    // The ignored fields still have to be read, since each one moves the reader to the next. The
    // test against count keeps offset[i] in range when the file claims more parts than glyphs; the
    // mismatch is refused below.
    for (int i = 0; i < parts && i < count && !in.IsShort(); ++i) {
        in.Field(mask1, mask2, GROUP_PART_IMAGE, false);
        in.Field(mask1, mask2, GROUP_PART_OFFSET, true);
        offset[i] = in.Field(mask1, mask2, GROUP_PART_OFFSET, true);
        if (flags & FLAG_PART_EXTRA)
            in.Field(mask1, mask2, GROUP_PART_EXTRA, false);
    }
    if (in.HadBadGroup())
        LogError("ReadVariableFormat -> invalid params\n");
    if (in.IsShort() || parts != count) {
        ClearGlyphs();
        return 1;
    }

    m_nGlyphs = count;
    m_GlyphX = std::move(x);
    m_GlyphY = std::move(y);
    m_GlyphW = std::move(w);
    m_GlyphH = std::move(h);
    m_GlyphYOffset = std::move(offset);
    m_GlyphRect = std::move(rect);
    // The line height is that of the tallest glyph; it was set to 0 at the start, so an earlier
    // font's height cannot linger.
    for (int height : m_GlyphH)
        m_LineHeight = std::max(m_LineHeight, height);
    // Integer division: a glyph 0 that is 14 wide gives a space of 4. A non-zero width, including
    // one set from outside, survives later loads.
    if (m_SpaceWidth == 0 && count > 0)
        m_SpaceWidth = m_GlyphW[0] / 3;
    return 0;
}

// HasGlyph tests the size of m_GlyphRect alone, so all tables must be emptied and filled together.
// Once they are empty, every glyph index is unknown and draws nothing.
void CBitmapFont::ClearGlyphs()
{
    m_nGlyphs = 0;
    m_GlyphX.clear();
    m_GlyphY.clear();
    m_GlyphW.clear();
    m_GlyphH.clear();
    m_GlyphYOffset.clear();
    m_GlyphRect.clear();
}

// ---- device hooks -------------------------------------------------------------------------

int CBitmapFont::OnCreateDevice(IDirect3DDevice9* device)
{
    // The device is stored first because Load creates the texture with it. Load also clears
    // m_bReloadPending, so the reload happens once per destruction.
    m_pDevice = device;
    // A new device after a destruction: the font is loaded again as it was.
    if (m_bReloadPending && device)
        Load(m_nGlyphEntry, m_nTextureEntry, nullptr);
    return 0;
}

int CBitmapFont::OnDestroyDevice()
{
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    m_pDevice = nullptr;
    // The tables go, the count stays.
    const int count = m_nGlyphs;
    ClearGlyphs();
    // While the device is gone m_nGlyphs can exceed the table sizes, so it must not serve as an
    // index bound; HasGlyph asks the tables instead.
    m_nGlyphs = count;
    m_bReloadPending = m_nGlyphEntry >= 0;
    return 0;
}

// ---- measuring ----------------------------------------------------------------------------

int CBitmapFont::Advance(WORD g) const
{
    if (g == GLYPH_NEWLINE)
        return 0;
    if (g == GLYPH_SPACE)
        return m_SpaceWidth;
    return HasGlyph(g) ? m_GlyphW[g] + m_Spacing : 0;
}

// The spacing after the last glyph is counted too: widths 8 and 10 with a spacing of 1 measure 9 +
// 11 = 20. Right-aligned at 100, that text starts at 80 and its last glyph ends at 99.
long long CBitmapFont::MeasureGlyphs(const WORD* glyphs, int n) const
{
    long long width = 0;
    for (int i = 0; glyphs && i < n; ++i)
        width += Advance(glyphs[i]);
    return width;
}

int CBitmapFont::GetTextWidth(const WORD* glyphs, int n) const
{
    return ClampToInt(MeasureGlyphs(glyphs, n));
}

// The result is added to y together with the glyph's own offset, so with no flag a glyph touches
// the top of the line when its offset is minus the line height. FONT_BASELINE wins over
// FONT_MIDDLE; a line height of 15 gives 7 for the middle.
int CBitmapFont::LineOffset(int flags) const
{
    if (flags & FONT_BASELINE)
        return 0;
    if (flags & FONT_MIDDLE)
        return m_LineHeight / 2;
    return m_LineHeight;
}

// ---- drawing ------------------------------------------------------------------------------

namespace {

// Step back from the anchor by the whole width for a right-aligned text, by half of it for a
// centred one.
long long AlignOffset(long long width, int flags)
{
    if (flags & FONT_RIGHT)
        return width;
    if (flags & FONT_CENTER)
        return width / 2;
    return 0;
}

// With a clip rectangle, a centred or right-aligned text is anchored on the rectangle.
bool ClipAnchor(const RECT* clip, int flags, long long* anchor)
{
    // False leaves the anchor untouched, which Draw relies on for its preset x and DrawScaled uses
    // to decide whether to convert x itself.
    if (!clip)
        return false;
    if (flags & FONT_CENTER) {
        *anchor = (static_cast<long long>(clip->left) + clip->right) / 2;
        return true;
    }
    if (flags & FONT_RIGHT) {
        *anchor = clip->right;
        return true;
    }
    return false;
}

}  // namespace

long long CBitmapFont::DrawGlyphs(long long pen, int y, int lineOffset, float inv, const WORD* glyphs, int n,
                                  D3DCOLOR colour, const RECT* clip) const
{
    for (int i = 0; i < n; ++i) {
        const WORD g = glyphs[i];
        if (IsBlank(g)) {
            // A line break also takes a space's width here, whereas MeasureGlyphs counts it as 0,
            // so the pen's travel can exceed the measured width.
            pen += m_SpaceWidth;
            continue;
        }
        if (!HasGlyph(g))
            continue;
        const long long height = m_GlyphH[g];
        // The batcher will multiply positions by the scale, so y is divided by it first: at scale
        // 2, y 100 becomes 50 and lands on 100 again, while the offsets grow with the glyphs. The
        // integer branch stays exact where a float would round a large y.
        const long long top = inv == 1.0f
                                  ? static_cast<long long>(y) + lineOffset + m_GlyphYOffset[g]
                                  : TruncToLong(static_cast<float>(y) * inv + static_cast<float>(lineOffset) +
                                                static_cast<float>(m_GlyphYOffset[g]));
        long long sourceTop = m_GlyphRect[g].top, sourceBottom = m_GlyphRect[g].bottom, cut = 0;
        bool visible = true;
        if (clip) {
            if (top > clip->bottom || top + height < clip->top) {
                visible = false;
            } else {
                // With a clip from 100 to 200, a glyph at 95 with source rows 40 to 60 loses 5
                // rows: rows 45 to 60 are drawn at 100. At 190 it would reach 210, so rows 40 to
                // 50 remain. A glyph taller than the clip is cut at both ends.
                if (top < clip->top) {
                    cut = clip->top - top;
                    sourceTop += cut;
                }
                if (top + height > clip->bottom)
                    sourceBottom -= top + height - clip->bottom;
            }
        }
        if (visible && g_pSprite && m_pTexture) {
            RECT source = m_GlyphRect[g];
            source.top = static_cast<LONG>(sourceTop);
            source.bottom = static_cast<LONG>(sourceBottom);
            const D3DXVECTOR3 position(static_cast<float>(pen), static_cast<float>(top + cut), 0.0f);
            g_pSprite->Draw(m_pTexture, &source, nullptr, &position, colour);
        }
        // Reached for clipped glyphs too, so the returned pen does not depend on the clip
        // rectangle's top and bottom or on the texture.
        pen += m_GlyphW[g] + m_Spacing;
    }
    return pen;
}

int CBitmapFont::Draw(int x, int y, const WORD* glyphs, int n, D3DCOLOR colour, int flags, const RECT* clip) const
{
    if (n <= 0 || !glyphs)
        return 0;
    const long long width = (flags & (FONT_CENTER | FONT_RIGHT)) ? MeasureGlyphs(glyphs, n) : 0;
    long long anchor = x;
    ClipAnchor(clip, flags, &anchor);
    const long long end =
        DrawGlyphs(anchor - AlignOffset(width, flags), y, LineOffset(flags), 1.0f, glyphs, n, colour, clip);
    // The end is taken relative to x and not to the anchor: a text 50 wide centred on x 100 runs
    // from 75 to 125 and returns 25.
    return ClampToInt((flags & FONT_RETURN_END) ? end - x : width);
}

int CBitmapFont::DrawString(int x, int y, WORD id, D3DCOLOR colour, int flags, const RECT* clip) const
{
    // The id is checked against the count before it is used to ask for a length.
    if (!g_pStringTable || id >= g_pStringTable->GetCount() || g_pStringTable->GetLength(id) == 0)
        return 0;
    return Draw(x, y, g_pStringTable->GetGlyphs(id), g_pStringTable->GetLength(id), colour, flags, clip);
}

int CBitmapFont::DrawScaled(int x, int y, const WORD* glyphs, int n, D3DCOLOR colour, int flags, float scale,
                            const RECT* clip) const
{
    if (n <= 0 || !glyphs || scale == 0.0f || !std::isfinite(scale))
        return 0;
    const float inv = 1.0f / scale;
    const long long width = (flags & (FONT_CENTER | FONT_RIGHT)) ? MeasureGlyphs(glyphs, n) : 0;
    long long anchor = 0;
    // An anchor from the clip rectangle is already in glyph space; only x has to be converted. At
    // scale 2, x 100 becomes 50, and a right-aligned text 30 wide runs from 20 to 50, which is 40
    // to 100 on screen.
    if (!ClipAnchor(clip, flags, &anchor))
        anchor = TruncToLong(static_cast<float>(x) * inv);

    if (g_pSprite) {
        D3DXMATRIX scaling;
        D3DXMatrixAffineTransformation2D(&scaling, scale, nullptr, 0.0f, nullptr);
        g_pSprite->SetTransform(&scaling);
    }
    // inv is exactly 1 only at scale 1, where the text is Draw's.
    const long long end =
        DrawGlyphs(anchor - AlignOffset(width, flags), y, LineOffset(flags), inv, glyphs, n, colour, clip);
    // The batcher is shared, so the identity goes back in; otherwise whatever is drawn next would
    // be scaled as well.
    if (g_pSprite)
        g_pSprite->SetTransform(&g_matIdentity);

    if (flags & FONT_RETURN_END)
        return ClampToInt(TruncToLong(static_cast<float>(end) * scale) - x);
    // This width is in unscaled glyph units, unlike the pen's end above, which is converted back
    // to the screen.
    return ClampToInt(width);
}

// ---- wrapping -----------------------------------------------------------------------------

template <typename LineFn>
long long CBitmapFont::WrapLines(int maxWidth, const WORD* glyphs, int n, LineFn&& line) const
{
    if (n <= 0 || !glyphs)
        return 0;
    WORD buffer[FONT_WRAP_LINE_MAX];
    int length = 0;       // glyphs in the buffer
    long long width = 0;  // their advance
    int breakAt = 0;      // position of the last break read
    int drawn = 0;        // glyphs of the buffer that the line draws, up to that break
    bool found = false;   // a break has been read on this line
    bool lineEnds = false;
    long long lines = 0;
    // i is the index of the last glyph read. When a line ends, i goes back to its break and the
    // glyphs after that are read again. With glyphs 10 wide, spaces 5, no spacing and maxWidth 30,
    // "ab cd" reaches 35 at c, so "ab " is emitted and c is reread to start "cd". A break is a
    // glyph already read on this line, so each line moves forward and the loop ends.
    for (int i = -1;;) {
        if ((found && (lineEnds || width >= maxWidth)) || i == n - 1) {
            line(buffer, drawn, lines);
            ++lines;
            i = breakAt;
            length = 0;
            width = 0;
            drawn = 0;
            found = false;
            lineEnds = false;
            if (i == n - 1)
                break;
            continue;
        }
        const WORD g = glyphs[++i];
        buffer[length++] = g;
        // The last glyph counts as a break as well, so the rest of the text is emitted even with
        // no space behind it.
        if (IsBlank(g) || i == n - 1) {
            breakAt = i;
            drawn = length;
            found = true;
        }
        width += IsBlank(g) ? m_SpaceWidth : Advance(g);
        if (g == GLYPH_NEWLINE) {
            lineEnds = true;
            // The line break stays in the buffer but outside the drawn count. Two in a row give a
            // line of 0 glyphs that still takes up height; one at the very end of the text adds no
            // further line.
            --drawn;
        }
        // A full buffer ends the line at its last break, or, with none, after its last glyph.
        if (length == FONT_WRAP_LINE_MAX) {
            if (!found) {
                breakAt = i;
                drawn = length;
                found = true;
            }
            // Together with found this forces the line out on the next pass, before another glyph
            // could be stored past the buffer's end.
            lineEnds = true;
        }
    }
    return lines;
}

int CBitmapFont::DrawWrapped(int x, int y, int maxWidth, int lineHeight, const WORD* glyphs, int n,
                             D3DCOLOR colour, const RECT* clip, int flags) const
{
    // The product is made in 64 bits and clamped, so a very long text cannot wrap its y around.
    const long long lines = WrapLines(maxWidth, glyphs, n, [&](const WORD* line, int count, long long number) {
        Draw(x, ClampToInt(y + number * lineHeight), line, count, colour, flags, clip);
    });
    return ClampToInt(lines * lineHeight);
}

int CBitmapFont::GetWrappedHeight(int, int, int maxWidth, int lineHeight, const WORD* glyphs, int n) const
{
    // The same line breaking runs with a callback that does nothing, so the height agrees with
    // DrawWrapped for equal arguments.
    return ClampToInt(WrapLines(maxWidth, glyphs, n, [](const WORD*, int, long long) {}) * lineHeight);
}
