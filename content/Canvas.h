#pragma once
// Pictures drawn with cairo: an owned ARGB surface with its context, colours, the shapes and
// effects the art is made of (rounded boxes, soft glows, shadows, grain), the DejaVu faces, and
// the encoders that turn a picture into PNG or JPEG bytes with fixed settings.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/Writers.h"

namespace content {

// ---- colours ------------------------------------------------------------------------------

struct Colour
{
    double r = 0, g = 0, b = 0, a = 1;

    // 0xRRGGBB with an alpha.
    static Colour Hex(uint32_t rgb, double alpha = 1.0);
    Colour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Towards another colour by t (0: this, 1: the other), alpha included.
    Colour Mix(const Colour& other, double t) const;
    Colour Lighter(double t) const { return Mix(Hex(0xFFFFFF, a), t); }
    Colour Darker(double t) const { return Mix(Hex(0x000000, a), t); }
};

void SetColour(cairo_t* cr, const Colour& c);
void AddStop(cairo_pattern_t* pattern, double offset, const Colour& c);

// ---- the surface --------------------------------------------------------------------------

class Canvas
{
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_surface; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Direct pixel access: premultiplied ARGB, native order. Flush before reading what cairo
    // drew; MarkDirty after writing.
    uint32_t* Row(int y);
    const uint32_t* Row(int y) const;
    void Flush() const;
    void MarkDirty();

    // Straight-alpha ARGB pixels (what the texture loader gives the game), row by row.
    std::vector<uint32_t> StraightPixels() const;
    // Bounds of the pixels whose alpha is above `threshold`; false when there are none.
    bool InkBounds(int& x, int& y, int& w, int& h, int threshold = 0) const;

    // Draws another picture with its top-left corner at (x, y).
    void Paint(const Canvas& src, double x, double y, double alpha = 1.0);

private:
    void Release();

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// ---- shapes -------------------------------------------------------------------------------

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A star of n points, outer and inner radius, first point straight up.
void StarPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation = 0);
void HeartPath(cairo_t* cr, double cx, double cy, double size);
void CirclePath(cairo_t* cr, double cx, double cy, double r);
// A radial glow: colour at the centre fading to nothing at radius r.
void SoftDot(cairo_t* cr, double cx, double cy, double r, const Colour& c, double falloff = 1.0);
// Fills the current path with a vertical gradient from top to bottom colour (preserving none).
void FillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom);

// ---- effects ------------------------------------------------------------------------------

// Blurs all four channels (three box passes, about a Gaussian of the radius).
void Blur(Canvas& canvas, int radius);
// The picture's shape in one colour, blurred: a glow or a drop shadow to paint under it.
Canvas Silhouette(const Canvas& src, const Colour& c, int blur, int grow = 0);
// Multiplies the colour of the inked pixels by a grain of +-amount, from a seed (alpha kept).
void Grain(Canvas& canvas, double amount, uint64_t seed, double scale = 1.0);
// Multiplies in the grain of a material (leather, parchment): a coarse mottle and fine pores of
// +-amount, from a seed. With a period (pixels, a multiple of 16) it repeats, so that a piece
// tiled along that length shows no seam.
void MaterialGrain(Canvas& canvas, double amount, uint32_t seed, int period = 0);

// ---- deterministic randomness and noise ---------------------------------------------------

class Rng
{
public:
    explicit Rng(uint64_t seed) : m_state(seed ^ 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    double Unit();  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_state;
};

// Smooth value noise in [0, 1]; with a period (in lattice cells) it tiles.
double ValueNoise(double x, double y, uint32_t seed, int period = 0);
// Sum of octaves, each twice the frequency and half the weight; [0, 1].
double Fbm(double x, double y, uint32_t seed, int octaves, int period = 0);

// ---- type ---------------------------------------------------------------------------------

enum class Face
{
    Sans,
    SansBold,
    SansCondensedBold,
    Serif,
    SerifBold,
    SerifCondensedBold,
    SerifItalic,
};

// The DejaVu face, loaded from its file once.
cairo_font_face_t* FontFace(Face face);
// Lets go of every face and of cairo's caches; call when no picture is left.
void ReleaseFonts();
std::string FontFile(Face face);
void SetFont(cairo_t* cr, Face face, double size);
// Text centred on (cx, baseline y), as a path (fill or stroke it).
void CentredTextPath(cairo_t* cr, const std::string& utf8, double cx, double baseline);
double TextWidth(cairo_t* cr, const std::string& utf8);

// ---- encoders -----------------------------------------------------------------------------

// PNG with fixed compression and filters, no time or text chunks: the same picture gives the
// same bytes. Without alpha the picture is written as opaque RGB.
Bytes EncodePng(const Canvas& canvas, bool withAlpha = true);
// Baseline JPEG of an opaque picture, fixed quality.
Bytes EncodeJpeg(const Canvas& canvas, int quality = 90);

}  // namespace content
