/*
 * Wraps a cairo image surface as a movable canvas and supplies the colours, shapes, effects,
 * noise, text and encoders used to draw on it. Drawing goes through the cairo context, while the
 * effects edit the premultiplied ARGB words directly: they flush the surface, change pixels
 * through Row, then mark it dirty so cairo sees the change. The noise functions depend only on
 * their arguments, so the same seed gives the same picture. The encoders take straight,
 * unpremultiplied pixels and return the finished bytes in memory. Fonts are the one shared state,
 * a process-wide cache behind a mutex that FontFace fills and ReleaseFonts empties.
 */
#include "content/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

namespace content {

// ---- colours ------------------------------------------------------------------------------

Colour Colour::Hex(uint32_t rgb, double alpha)
{
    // Each byte is scaled to 0..1, so 0xf2cf78 gives a red of 0xf2 = 242 / 255, about 0.95. The
    // top byte of rgb is ignored; opacity comes from alpha alone.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Blends all four channels linearly, opacity included: t = 0 gives this colour and t = 1 gives o.
// t is not clamped, so values outside 0..1 extrapolate.
Colour Colour::Mix(const Colour& o, double t) const
{
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

void SetColour(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void AddStop(cairo_pattern_t* pattern, double offset, const Colour& c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

// ---- Canvas -------------------------------------------------------------------------------

Canvas::Canvas(int width, int height) : m_width(width), m_height(height)
{
    // The size is checked before anything is allocated, so throwing here leaves nothing to
    // release.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("empty canvas");
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas()
{
    Release();
}

// Drops the context and then the surface. Nulling both pointers makes a second call harmless, and
// the null tests let a moved-from canvas be destroyed.
void Canvas::Release()
{
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_cr = nullptr;
    m_surface = nullptr;
}

// Ownership passes to the new canvas. The source keeps its width and height but has no surface, so
// it can only be destroyed or assigned to.
Canvas::Canvas(Canvas&& o) noexcept : m_surface(o.m_surface), m_cr(o.m_cr), m_width(o.m_width), m_height(o.m_height)
{
    o.m_surface = nullptr;
    o.m_cr = nullptr;
}

Canvas& Canvas::operator=(Canvas&& o) noexcept
{
    if (this != &o) {
        // The old surface must go before its pointer is overwritten, or it would leak. The
        // self-assignment test above keeps this from freeing the very surface about to be taken
        // over.
        Release();
        m_surface = o.m_surface;
        m_cr = o.m_cr;
        m_width = o.m_width;
        m_height = o.m_height;
        o.m_surface = nullptr;
        o.m_cr = nullptr;
    }
    return *this;
}

// Rows are found by cairo's stride in bytes, which may exceed width * 4, so stepping from row to
// row with the width alone would be wrong. y is not range-checked.
uint32_t* Canvas::Row(int y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface));
}

const uint32_t* Canvas::Row(int y) const
{
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                             static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface));
}

void Canvas::Flush() const
{
    cairo_surface_flush(m_surface);
}

void Canvas::MarkDirty()
{
    cairo_surface_mark_dirty(m_surface);
}

// Returns width * height words packed without stride padding, as 0xAARRGGBB with the colour
// divided back out of the alpha.
std::vector<uint32_t> Canvas::StraightPixels() const
{
    Flush();
    std::vector<uint32_t> out(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = Row(y);
        for (int x = 0; x < m_width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Fully transparent pixels carry no colour and would divide by zero, so they become
            // plain 0.
            if (a == 0)
                r = g = b = 0;
            else if (a < 255) {
                // Adding a / 2 rounds to nearest: with a = 128 and r = 64, (64 * 255 + 64) / 128 =
                // 128. The cap holds the result within a byte.
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[static_cast<size_t>(y) * m_width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

// Finds the smallest rectangle holding every pixel whose alpha is strictly above threshold. When
// there is none it returns false and leaves the four outputs untouched.
bool Canvas::InkBounds(int& bx, int& by, int& bw, int& bh, int threshold) const
{
    Flush();
    // The bounds start inside out, so the first inked pixel sets all four, and x1 still at -1
    // afterwards means no ink was found.
    int x0 = m_width, y0 = m_height, x1 = -1, y1 = -1;
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = Row(y);
        for (int x = 0; x < m_width; ++x)
            if (static_cast<int>(row[x] >> 24) > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0)
        return false;
    bx = x0;
    by = y0;
    // Both ends are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
    bw = x1 - x0 + 1;
    bh = y1 - y0 + 1;
    return true;
}

void Canvas::Paint(const Canvas& src, double x, double y, double alpha)
{
    // Drawing still pending on the source must reach its pixels before it is used as a pattern.
    src.Flush();
    // Save and restore put back this canvas's own source afterwards. The current clip and
    // transform still apply to the painted picture.
    cairo_save(m_cr);
    cairo_set_source_surface(m_cr, src.Surface(), x, y);
    cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
}

// ---- shapes -------------------------------------------------------------------------------

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A radius over half a side would make the corner arcs overlap. A 20 by 8 box asked for r = 6
    // gets 4 and so has round ends.
    r = std::min({r, w / 2, h / 2});
    // Starting a sub-path stops cairo from joining the first arc to an earlier current point. The
    // path is added to what is already there, and the straight sides are the lines cairo draws
    // between one arc and the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Places 2 * points vertices at equal angles, alternately on the outer and inner radius. With 4
// points they lie 45 degrees apart.
void StarPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        // y grows downwards, so -pi / 2 makes the first tip point straight up when rotation is 0.
        const double a = -M_PI / 2 + rotation + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void HeartPath(cairo_t* cr, double cx, double cy, double s)
{
    // Two lobes on top, a point at the bottom; s is about the full width.
    cairo_new_sub_path(cr);
    // The outline runs from the bottom tip up the left side, over the left lobe to the notch at cy
    // - 0.22 * s, then mirrors those curves back down the right.
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.12 * s, cy + 0.30 * s, cx - 0.52 * s, cy + 0.10 * s, cx - 0.50 * s, cy - 0.16 * s);
    cairo_curve_to(cr, cx - 0.48 * s, cy - 0.42 * s, cx - 0.10 * s, cy - 0.48 * s, cx, cy - 0.22 * s);
    cairo_curve_to(cr, cx + 0.10 * s, cy - 0.48 * s, cx + 0.48 * s, cy - 0.42 * s, cx + 0.50 * s, cy - 0.16 * s);
    cairo_curve_to(cr, cx + 0.52 * s, cy + 0.10 * s, cx + 0.12 * s, cy + 0.30 * s, cx, cy + 0.45 * s);
    cairo_close_path(cr);
}

void CirclePath(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Paints a disc that is strongest at its centre and reaches zero alpha at r, so no rim shows. A
// larger falloff draws the light in towards the middle.
void SoftDot(cairo_t* cr, double cx, double cy, double r, const Colour& c, double falloff)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // The power sets how fast the light drops and the cosine term flattens both ends. With
        // falloff 1, halfway out gives 0.25 * 0.5 = 0.125 of the colour's alpha.
        const double a = std::pow(1.0 - t, 1.0 + falloff) * (0.5 + 0.5 * std::cos(t * M_PI));
        AddStop(p, t, c.WithAlpha(c.a * a));
    }
    cairo_save(cr);
    cairo_set_source(cr, p);
    // Any path the caller had begun is discarded here, and cairo_restore does not bring it back,
    // since the path is not part of the saved state.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// Fills and consumes the current path, so the caller builds the shape first. The gradient stays
// set as the source afterwards, and beyond y0 and y1 the end colours continue.
void FillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---- effects ------------------------------------------------------------------------------

namespace {

// One horizontal box pass over premultiplied channels, src and dst separate.
void BoxRows(const std::vector<float>& src, std::vector<float>& dst, int w, int h, int r)
{
    // Dividing by the full window of 2r + 1 even at the borders treats pixels outside as
    // transparent, so ink near an edge fades out there.
    const float norm = 1.0f / (2 * r + 1);
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 4; ++c) {
            const float* in = &src[(static_cast<size_t>(y) * w) * 4 + c];
            float* out = &dst[(static_cast<size_t>(y) * w) * 4 + c];
            float sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += (k >= 0 && k < w) ? in[k * 4] : 0.0f;
            // The sum slides: each step adds the pixel entering on the right and subtracts the one
            // leaving on the left, so the cost does not grow with r.
            for (int x = 0; x < w; ++x) {
                out[x * 4] = sum * norm;
                const int add = x + r + 1, sub = x - r;
                if (add < w)
                    sum += in[add * 4];
                if (sub >= 0)
                    sum -= in[sub * 4];
            }
        }
}

// Turns a w by h picture into an h by w one, so that the column blur can reuse BoxRows along
// contiguous memory.
void Transpose(const std::vector<float>& src, std::vector<float>& dst, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                dst[(static_cast<size_t>(x) * h + y) * 4 + c] = src[(static_cast<size_t>(y) * w + x) * 4 + c];
}

}  // namespace

// Approximates a Gaussian with three box passes along the rows and three along the columns. A
// radius of 0 or less leaves the canvas unchanged.
void Blur(Canvas& canvas, int radius)
{
    if (radius <= 0)
        return;
    const int w = canvas.Width(), h = canvas.Height();
    canvas.Flush();
    std::vector<float> a(static_cast<size_t>(w) * h * 4), b(a.size());
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = canvas.Row(y);
        // Channel c is the byte at bit 8 * c, which gives the order blue, green, red, alpha; index
        // 3 is therefore the alpha when packing back.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                a[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<float>((row[x] >> (8 * c)) & 0xFF);
    }
    // Each pass uses half the radius, at least 1. A radius of 5 gives r = 2, a window of 5 pixels,
    // and three passes spread ink by up to 6.
    const int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        BoxRows(a, b, w, h, r);
        // The swap after each pass leaves the newest result in a, ready as the next input.
        std::swap(a, b);
    }
    Transpose(a, b, w, h);
    std::swap(a, b);
    for (int pass = 0; pass < 3; ++pass) {
        // The picture lies on its side here, so height and width trade places; the last Transpose
        // stands it up again in b.
        BoxRows(a, b, h, w, r);
        std::swap(a, b);
    }
    Transpose(a, b, h, w);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = canvas.Row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0;
            const float* v = &b[(static_cast<size_t>(y) * w + x) * 4];
            const float alpha = std::clamp(v[3], 0.0f, 255.0f);
            for (int c = 0; c < 4; ++c) {
                // Colour is held at or below alpha, as premultiplied pixels require; drift in the
                // running float sums could otherwise push it just over.
                const float value = std::clamp(v[c], 0.0f, c == 3 ? 255.0f : alpha);
                p |= static_cast<uint32_t>(std::lround(value)) << (8 * c);
            }
            row[x] = p;
        }
    }
    canvas.MarkDirty();
}

// Stamps the source's alpha in one colour at each offset in a disc of radius grow, then blurs the
// result. The output has the source's size, so growth or blur past the border is cut off.
Canvas Silhouette(const Canvas& src, const Colour& c, int blur, int grow)
{
    Canvas out(src.Width(), src.Height());
    cairo_t* cr = out.cr();
    src.Flush();
    SetColour(cr, c);
    for (int dy = -grow; dy <= grow; ++dy)
        for (int dx = -grow; dx <= grow; ++dx) {
            // The extra + grow rounds the disc out. For grow = 2 the limit is 6, which keeps (2,
            // 1) at 5 and drops (2, 2) at 8; for grow = 0 only the centre is stamped.
            if (dx * dx + dy * dy > grow * grow + grow)
                continue;
            cairo_mask_surface(cr, src.Surface(), dx, dy);
        }
    Blur(out, blur);
    return out;
}

namespace {

// Multiplies the colour of the inked pixels by 1 + amount * (2 n - 1), n in [0, 1] from `noise`.
template <typename Noise>
void MultiplyNoise(Canvas& canvas, double amount, Noise noise)
{
    canvas.Flush();
    for (int y = 0; y < canvas.Height(); ++y) {
        uint32_t* row = canvas.Row(y);
        for (int x = 0; x < canvas.Width(); ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            // Noise of 0.5 leaves a pixel as it is. With amount 0.1, the extremes 0 and 1 scale
            // the colour by 0.9 and 1.1.
            const double f = 1.0 + amount * (2.0 * noise(x, y) - 1.0);
            uint32_t out = a << 24;
            for (int c = 0; c < 3; ++c) {
                const double v = ((p >> (8 * c)) & 0xFF) * f;
                // Clamping to a keeps the premultiplied rule when noise brightens, so an opaque
                // white pixel can only get darker.
                out |= static_cast<uint32_t>(std::clamp(v, 0.0, static_cast<double>(a)) + 0.5) << (8 * c);
            }
            row[x] = out;
        }
    }
    canvas.MarkDirty();
}

}  // namespace

void Grain(Canvas& canvas, double amount, uint64_t seed, double scale)
{
    MultiplyNoise(canvas, amount, [&](int x, int y) {
        // At scale 1 each pixel seeds its own generator from its position, giving independent
        // specks whatever the visiting order. Any other scale gives smooth blotches, larger as
        // scale grows.
        return scale == 1.0 ? Rng(seed + static_cast<uint64_t>(y) * 100003u + x).Unit()
                            : Fbm(x / scale, y / scale, static_cast<uint32_t>(seed), 3);
    });
}

// Mixes broad mottling with fine pores into one noise value. A non-zero period is the repeat
// distance in pixels and should be a multiple of 16 for both layers to join up.
void MaterialGrain(Canvas& canvas, double amount, uint32_t seed, int period)
{
    // Coarse cells of 16 px (or 40 when it need not repeat), pores of 4 px.
    const double coarse = period ? 16.0 : 40.0;
    // ValueNoise counts its period in cells, not pixels: 64 pixels are 4 coarse cells and 16 fine
    // ones. A period of 0 stays 0, which turns wrapping off.
    const int coarsePeriod = period / 16, finePeriod = period / 4;
    MultiplyNoise(canvas, amount, [&](int x, int y) {
        const double mottle = Fbm(x / coarse, y / coarse, seed, 3, coarsePeriod);
        const double pores = ValueNoise(x / 4.0, y / 4.0, seed + 1, finePeriod);
        // Both layers are centred on 0.5 before weighting, so the average brightness holds: mottle
        // 0.7 and pores 0.3 give 0.5 + 0.22 - 0.1 = 0.62.
        return std::clamp(0.5 + 1.1 * (mottle - 0.5) + 0.5 * (pores - 0.5), 0.0, 1.0);
    });
}

// ---- randomness and noise -----------------------------------------------------------------

uint64_t Rng::Next()
{
    // splitmix64
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Unit()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // can be 0 but never 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// Hashes a grid point and seed to a fixed value from 0 to 1, both ends included. The arithmetic is
// unsigned so that overflow wraps in a defined way, negative coordinates included.
double Lattice(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

int Wrap(int v, int period)
{
    if (period <= 0)
        return v;
    const int m = v % period;
    // The remainder of a negative number is negative in C++, so -1 with period 8 gives -1 and is
    // lifted to 7.
    return m < 0 ? m + period : m;
}

}  // namespace

// Blends the hashed values of the four surrounding grid points. With a period of 8, x = 7.5 lies
// between points 7 and 0, so the pattern continues across the seam.
double ValueNoise(double x, double y, uint32_t seed, int period)
{
    // Floor, unlike a cast, rounds down for negatives too: -0.25 falls in cell -1 at fraction
    // 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    // Smoothstep easing, flat at both ends, hides creases along the grid lines; 0.25 becomes about
    // 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    const int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    const double a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
    const double c = Lattice(x0, y1, seed), d = Lattice(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds layers of noise, each twice as fine and half as strong as the last. octaves must be at
// least 1, because the total weight is the divisor.
double Fbm(double x, double y, uint32_t seed, int octaves, int period)
{
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x, y, seed + 17u * i, period);
        total += weight;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so each finer layer still repeats over the same
        // distance.
        period *= 2;
        weight *= 0.5;
    }
    // Dividing by the summed weights, 1.75 for three octaves, brings the result back to 0..1.
    return sum / total;
}

// ---- type ---------------------------------------------------------------------------------

std::string FontFile(Face face)
{
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    switch (face) {
    case Face::Sans:
        return dir + "DejaVuSans.ttf";
    case Face::SansBold:
        return dir + "DejaVuSans-Bold.ttf";
    case Face::SansCondensedBold:
        return dir + "DejaVuSansCondensed-Bold.ttf";
    case Face::Serif:
        return dir + "DejaVuSerif.ttf";
    case Face::SerifBold:
        return dir + "DejaVuSerif-Bold.ttf";
    case Face::SerifCondensedBold:
        return dir + "DejaVuSerifCondensed-Bold.ttf";
    case Face::SerifItalic:
        return dir + "DejaVuSerif-Italic.ttf";
    }
    return dir + "DejaVuSans.ttf";
}

namespace {

// The faces are shared by every drawing thread: cairo locks a FreeType face around each use.
struct FaceCache
{
    // Guards both the library handle and the map; each function that touches them holds it
    // throughout.
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<Face, cairo_font_face_t*> faces;
};

FaceCache& Faces()
{
    static FaceCache cache;
    return cache;
}

}  // namespace

// Opens a face on first use and returns the cached one afterwards. The cache owns the result, so
// callers must not destroy it. A failed open stores nothing, so a later call tries again.
cairo_font_face_t* FontFace(Face face)
{
    FaceCache& cache = Faces();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.faces.find(face);
    if (it != cache.faces.end())
        return it->second;
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0)
        throw std::runtime_error("FreeType did not start");
    FT_Face ft = nullptr;
    const std::string path = FontFile(face);
    if (FT_New_Face(cache.library, path.c_str(), 0, &ft) != 0)
        throw std::runtime_error("cannot open the font " + path);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    static cairo_user_data_key_t key;
    // Ties the FreeType face to the cairo face: it closes only when cairo drops its last
    // reference, which may be later than the cache's own release.
    cairo_font_face_set_user_data(cf, &key, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
    cache.faces[face] = cf;
    return cf;
}

// Closes the fonts in dependency order: cached faces, cairo's caches, then the library. Contexts
// and other cairo objects should be gone before the call, because resetting cairo's static data
// assumes none are in use.
void ReleaseFonts()
{
    FaceCache& cache = Faces();
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (auto& entry : cache.faces)
        cairo_font_face_destroy(entry.second);
    cache.faces.clear();
    // Cairo's caches hold the last references; emptying them closes the FreeType faces.
    cairo_debug_reset_static_data();
    if (cache.library)
        FT_Done_FreeType(cache.library);
    // A null handle makes the next FontFace call start FreeType afresh.
    cache.library = nullptr;
}

// Sets face, size and rendering options together, and must run before text is measured or drawn.
// With metric hinting on, advances are rounded to whole pixels, so widths do not scale exactly
// with size.
void SetFont(cairo_t* cr, Face face, double size)
{
    cairo_set_font_face(cr, FontFace(face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    // The context keeps its own copy of the options, so this one can go at once.
    cairo_font_options_destroy(options);
}

void CentredTextPath(cairo_t* cr, const std::string& utf8, double cx, double baseline)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // Centres by advance width, not by visible ink: an advance of 60 around cx = 100 starts at 70.
    // Trailing spaces therefore count.
    cairo_move_to(cr, cx - e.x_advance / 2, baseline);
    cairo_text_path(cr, utf8.c_str());
}

double TextWidth(cairo_t* cr, const std::string& utf8)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    return e.x_advance;
}

// ---- encoders -----------------------------------------------------------------------------

Bytes EncodePng(const Canvas& canvas, bool withAlpha)
{
    const std::vector<uint32_t> pixels = canvas.StraightPixels();
    const int w = canvas.Width(), h = canvas.Height();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    // libpng reports errors by jumping back here, where its structures are freed and the failure
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            // Each chunk libpng emits is appended to out, whose address was registered as the io
            // pointer.
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, 0);
    // Allows every row filter, so libpng can pick one per row, trading time for smaller output.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            uint8_t* o = &row[static_cast<size_t>(x) * channels];
            // Shifting the bytes out writes red, green, blue in that order on any machine. Without
            // alpha the straight colour is kept as it is, not blended on a background, and clear
            // pixels come out black.
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
            if (withAlpha)
                o[3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes the straight colours and ignores alpha, so soft edges appear at full strength and
// transparent areas turn black.
Bytes EncodeJpeg(const Canvas& canvas, int quality)
{
    const std::vector<uint32_t> pixels = canvas.StraightPixels();
    const int w = canvas.Width(), h = canvas.Height();
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate and grow the memory itself; this function
    // must then free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and optimized
    // coding come after, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            row[x * 3 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final only once compression has finished, so the bytes are copied here,
    // before the buffer is freed.
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

}  // namespace content
