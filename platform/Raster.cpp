#include "platform/internal/Raster.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/internal/RasterKernels.h"

namespace plat::raster {
namespace {

constexpr int SUBPIXEL = 256;
// Positions beyond this many pixels from the origin are not drawn: it keeps the edge walk's
// products inside 64 bits.
constexpr double MAX_COORD = 524288.0;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

int64_t FloorDiv(int64_t n, int64_t d)
{
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    return q;
}

bool Snap(float value, int64_t& out)
{
    if (!(std::fabs(value) < MAX_COORD))
        return false;  // also NaN
    out = static_cast<int64_t>(std::llround(static_cast<double>(value) * SUBPIXEL));
    return true;
}

// One edge of a convex polygon, stepped row by row: its column is ceil(x) at the row's centre,
// computed exactly from the snapped end points (quotient and remainder of x).
struct Edge
{
    int yStart, yEnd;  // rows [yStart, yEnd)
    bool left;
    int64_t q, r, qs, rs, d;

    int Column() const { return static_cast<int>(q + (r > 0 ? 1 : 0)); }
    void Step()
    {
        q += qs;
        r += rs;
        if (r >= d) {
            ++q;
            r -= d;
        }
    }
};

int CeilRow(int64_t y)
{
    return static_cast<int>(FloorDiv(y + SUBPIXEL - 1, SUBPIXEL));
}

// Calls fn(y, x0, x1) for every row of the convex polygon (vertices in either winding) that has
// pixels inside the target's clip rectangle; x1 is exclusive. Pixel centres lie at integers:
// a centre on a top or left edge is inside, on a bottom or right edge outside.
template <class RowFn>
void WalkConvex(const int64_t* xs, const int64_t* ys, int n, const Target& target, RowFn&& fn)
{
    int64_t area = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        area += xs[i] * ys[j] - xs[j] * ys[i];
    }
    if (area == 0)
        return;
    bool clockwise = area > 0;

    Edge edges[4];
    int edgeCount = 0;
    int yMin = INT_MAX, yMax = INT_MIN;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        if (ys[i] == ys[j])
            continue;
        bool down = ys[j] > ys[i];
        // Always from the upper end point to the lower, so that two polygons sharing the edge
        // compute the same columns.
        int64_t xt = down ? xs[i] : xs[j], yt = down ? ys[i] : ys[j];
        int64_t xb = down ? xs[j] : xs[i], yb = down ? ys[j] : ys[i];
        Edge e;
        e.left = down != clockwise;
        e.yStart = std::max(CeilRow(yt), target.clipTop);
        e.yEnd = std::min(CeilRow(yb), target.clipBottom);
        if (e.yStart >= e.yEnd)
            continue;
        int64_t dy = yb - yt;
        e.d = dy * SUBPIXEL;
        int64_t num = xt * dy + (static_cast<int64_t>(e.yStart) * SUBPIXEL - yt) * (xb - xt);
        e.q = FloorDiv(num, e.d);
        e.r = num - e.q * e.d;
        int64_t step = static_cast<int64_t>(SUBPIXEL) * (xb - xt);
        e.qs = FloorDiv(step, e.d);
        e.rs = step - e.qs * e.d;
        edges[edgeCount++] = e;
        yMin = std::min(yMin, e.yStart);
        yMax = std::max(yMax, e.yEnd);
    }
    for (int y = yMin; y < yMax; ++y) {
        int x0 = INT_MIN, x1 = INT_MAX;
        for (int k = 0; k < edgeCount; ++k) {
            Edge& e = edges[k];
            if (y < e.yStart || y >= e.yEnd)
                continue;
            int c = e.Column();
            if (e.left)
                x0 = std::max(x0, c);
            else
                x1 = std::min(x1, c);
            e.Step();
        }
        if (x0 == INT_MIN || x1 == INT_MAX)
            continue;
        x0 = std::max(x0, target.clipLeft);
        x1 = std::min(x1, target.clipRight);
        if (x0 < x1)
            fn(y, x0, x1);
    }
}

// An attribute a(x, y) = a0 + dx (x - x0) + dy (y - y0) over the polygon.
struct Plane
{
    double a0 = 0, dx = 0, dy = 0;
    double At(double x, double y, double x0, double y0) const { return a0 + dx * (x - x0) + dy * (y - y0); }
};

struct Basis
{
    double x0, y0, ex1, ey1, ex2, ey2, det;

    Basis(double px0, double py0, double px1, double py1, double px2, double py2)
        : x0(px0), y0(py0), ex1(px1 - px0), ey1(py1 - py0), ex2(px2 - px0), ey2(py2 - py0),
          det(ex1 * ey2 - ex2 * ey1)
    {
    }
    Plane Make(double a0, double a1, double a2) const
    {
        Plane p;
        p.a0 = a0;
        p.dx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) / det;
        p.dy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) / det;
        return p;
    }
};

int64_t Fixed16(double value)
{
    // Coordinates far outside any texture only need to keep their address: the callers wrap
    // or clamp them, so a bound well inside 64 bits is enough.
    if (std::isnan(value))
        return INT64_MIN;  // what the library's rounding gives, an address the callers wrap
    value = std::clamp(value, -1.0e9, 1.0e9) * 65536.0;
    // Rounded half away from zero, as llround, without the library call: the truncation and the
    // remainder are exact at these magnitudes.
    int64_t whole = static_cast<int64_t>(value);
    double rest = value - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

struct StageSampling
{
    const IDirect3DTexture9* texture = nullptr;
    Sampler sampler;
    bool linear = false;
    Plane u, v;  // texel units
    int64_t du = 0, dv = 0;  // their steps along a row, 16.16
    const RowBlender* onePass = nullptr;  // prepared for this stage's rows, when the draw has one
};

// Picks the filter and fixes the steps, once the planes are set.
void ChooseFilter(StageSampling& s)
{
    double area = std::fabs(s.u.dx * s.v.dy - s.u.dy * s.v.dx);
    s.linear = area > 1.0 + 1e-4 ? s.sampler.linearMin : s.sampler.linearMag;
    s.du = Fixed16(s.u.dx);
    s.dv = Fixed16(s.v.dx);
}

void SampleStageRow(const StageSampling& s, double x, double y, double x0, double y0, int n, uint32_t* out)
{
    int64_t u = Fixed16(s.u.At(x, y, x0, y0));
    int64_t v = Fixed16(s.v.At(x, y, x0, y0));
    SampleRow(*s.texture, s.sampler, s.linear, u, v, s.du, s.dv, n, out);
}

// Asks for the pixels [dst, dst + n) ahead of their use: the rows of a small sprite are short
// and far apart, which the processor's own prefetching does not foresee.
void Prefetch(const uint32_t* dst, int n)
{
    constexpr int LINE = 16;  // pixels per cache line
    for (int i = 0; i < n; i += LINE)
        __builtin_prefetch(dst + i, 1);
    __builtin_prefetch(dst + n - 1, 1);
}

// The row sampled and blended into dst, in one pass where the kernels have one.
void DrawStageRow(const StageSampling& s, double x, double y, double x0, double y0, int n, uint32_t* dst,
                  uint32_t tint, const Blend& blend, uint32_t* scratch, RowCache* cache = nullptr)
{
    int64_t u = Fixed16(s.u.At(x, y, x0, y0));
    int64_t v = Fixed16(s.v.At(x, y, x0, y0));
    if (s.onePass && s.onePass->Row(u, v, s.du, s.dv, n, dst, cache))
        return;
    SampleRow(*s.texture, s.sampler, s.linear, u, v, s.du, s.dv, n, scratch);
    BlendRow(dst, scratch, n, tint, blend);
}

uint32_t Argument(DWORD arg, uint32_t texel, uint32_t diffuse, uint32_t current)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE:
        return texel;
    case D3DTA_DIFFUSE:
        return diffuse;
    default:
        return current;
    }
}

uint32_t Operate(DWORD op, uint32_t a, uint32_t b)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    default:
        return Modulate(a, b);
    }
}

}  // namespace

// ---- states -------------------------------------------------------------------------------

Blend BlendFromStates(BOOL enable, DWORD src, DWORD dest)
{
    Blend b;
    b.src = src;
    b.dest = dest;
    if (!enable || (src == D3DBLEND_ONE && dest == D3DBLEND_ZERO))
        b.mode = BlendMode::Replace;
    else if (src == D3DBLEND_SRCALPHA && dest == D3DBLEND_INVSRCALPHA)
        b.mode = BlendMode::Alpha;
    else if (src == D3DBLEND_SRCALPHA && dest == D3DBLEND_ONE)
        b.mode = BlendMode::Additive;
    else if (src == D3DBLEND_ONE && dest == D3DBLEND_ONE)
        b.mode = BlendMode::Add;
    else
        b.mode = BlendMode::Generic;
    return b;
}

Address AddressFromState(DWORD value)
{
    switch (value) {
    case D3DTADDRESS_WRAP:
        return Address::Wrap;
    case D3DTADDRESS_MIRROR:
        return Address::Mirror;
    default:
        return Address::Clamp;
    }
}

bool LinearFromState(DWORD value)
{
    return value == D3DTEXF_LINEAR || value == D3DTEXF_ANISOTROPIC;
}

// ---- triangles ----------------------------------------------------------------------------

void DrawTriangle(const DrawSetup& setup, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
{
    const ScreenVertex* v[3] = {&a, &b, &c};
    int64_t xs[3], ys[3];
    for (int i = 0; i < 3; ++i)
        if (!Snap(v[i]->x, xs[i]) || !Snap(v[i]->y, ys[i]))
            return;
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = static_cast<double>(xs[i]) / SUBPIXEL;
        py[i] = static_cast<double>(ys[i]) / SUBPIXEL;
    }
    Basis basis(px[0], py[0], px[1], py[1], px[2], py[2]);
    if (basis.det == 0)
        return;

    const Combine& combine = setup.combine;
    StageSampling stages[2];
    for (int s = 0; s < combine.stageCount; ++s) {
        const IDirect3DTexture9* texture = setup.textures[s];
        if (!texture || texture->Width() == 0 || texture->Height() == 0)
            continue;
        int set = combine.stages[s].coordSet;
        double w = texture->Width(), h = texture->Height();
        stages[s].texture = texture;
        stages[s].sampler = setup.samplers[s];
        stages[s].u = basis.Make(v[0]->u[set] * w, v[1]->u[set] * w, v[2]->u[set] * w);
        stages[s].v = basis.Make(v[0]->v[set] * h, v[1]->v[set] * h, v[2]->v[set] * h);
        ChooseFilter(stages[s]);
    }

    bool flatColour = a.colour == b.colour && a.colour == c.colour;
    // The rows of a plain, flat-coloured triangle share their one-pass checks.
    RowBlender onePass;
    if (combine.plain && flatColour && stages[0].texture &&
        onePass.Prepare(*stages[0].texture, stages[0].sampler, stages[0].linear, a.colour, setup.blend))
        stages[0].onePass = &onePass;
    Plane colour[4];
    if (!flatColour)
        for (int k = 0; k < 4; ++k) {
            int shift = 8 * k;
            colour[k] = basis.Make((a.colour >> shift) & 0xFF, (b.colour >> shift) & 0xFF, (c.colour >> shift) & 0xFF);
        }

    const Target& t = setup.target;
    uint32_t* rowTex0 = setup.rows;
    uint32_t* rowTex1 = setup.rows + t.width;
    uint32_t* rowDiffuse = setup.rows + 2 * t.width;
    uint32_t* rowOut = setup.rows + 3 * t.width;
    double x0 = px[0], y0 = py[0];

    WalkConvex(xs, ys, 3, t, [&](int y, int xl, int xr) {
        int n = xr - xl;
        uint32_t* dst = t.pixels + static_cast<size_t>(y) * t.width + xl;
        if (combine.plain && flatColour) {
            if (stages[0].texture) {
                if (y + 2 < t.clipBottom)
                    Prefetch(dst + 2 * t.width, n);
                DrawStageRow(stages[0], xl, y, x0, y0, n, dst, a.colour, setup.blend, rowTex0);
            } else {
                FillRow(dst, n, a.colour, setup.blend);
            }
            return;
        }
        // The general combiner, pixel by pixel.
        for (int s = 0; s < combine.stageCount; ++s) {
            uint32_t* row = s == 0 ? rowTex0 : rowTex1;
            if (stages[s].texture)
                SampleStageRow(stages[s], xl, y, x0, y0, n, row);
            else
                std::fill_n(row, n, WHITE);
        }
        if (flatColour) {
            std::fill_n(rowDiffuse, n, a.colour);
        } else {
            for (int k = 0; k < 4; ++k) {
                int64_t value = Fixed16(colour[k].At(xl, y, x0, y0));
                int64_t step = Fixed16(colour[k].dx);
                for (int i = 0; i < n; ++i) {
                    int64_t channel = std::clamp<int64_t>((value + 0x8000) >> 16, 0, 255);
                    uint32_t mask = 0xFFu << (8 * k);
                    rowDiffuse[i] = (rowDiffuse[i] & ~mask) | (static_cast<uint32_t>(channel) << (8 * k));
                    value += step;
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            uint32_t diffuse = rowDiffuse[i];
            uint32_t current = diffuse;
            for (int s = 0; s < combine.stageCount; ++s) {
                const Combine::Stage& st = combine.stages[s];
                if (st.colourOp == D3DTOP_DISABLE)
                    break;
                uint32_t texel = s == 0 ? rowTex0[i] : rowTex1[i];
                uint32_t rgb = Operate(st.colourOp, Argument(st.colourArg1, texel, diffuse, current),
                                       Argument(st.colourArg2, texel, diffuse, current));
                uint32_t alpha = st.alphaOp == D3DTOP_DISABLE
                                     ? current
                                     : Operate(st.alphaOp, Argument(st.alphaArg1, texel, diffuse, current),
                                               Argument(st.alphaArg2, texel, diffuse, current));
                current = (alpha & 0xFF000000u) | (rgb & 0x00FFFFFFu);
            }
            rowOut[i] = current;
        }
        BlendRow(dst, rowOut, n, WHITE, setup.blend);
    });
}

// ---- sprites ------------------------------------------------------------------------------

void DrawSpriteCorners(const DrawSetup& setup, const IDirect3DTexture9& texture, int left, int top, int right,
                       int bottom, uint32_t colour, const float (&x)[4], const float (&y)[4])
{
    int64_t xs[4], ys[4];
    for (int i = 0; i < 4; ++i)
        if (!Snap(x[i], xs[i]) || !Snap(y[i], ys[i]))
            return;
    const Target& t = setup.target;
    int64_t w = right - left, h = bottom - top;

    // An unscaled rectangle whose top-left corner lies on a pixel corner: texel (i, j) of the
    // rectangle is pixel (X + i, Y + j) whatever the filter, so the rows are blended straight
    // from the texture.
    constexpr int64_t HALF = SUBPIXEL / 2;
    if ((xs[0] + HALF) % SUBPIXEL == 0 && (ys[0] + HALF) % SUBPIXEL == 0 && xs[1] == xs[0] + w * SUBPIXEL &&
        ys[1] == ys[0] && xs[2] == xs[0] && ys[2] == ys[0] + h * SUBPIXEL && xs[3] == xs[1] && ys[3] == ys[2]) {
        int64_t px = (xs[0] + HALF) / SUBPIXEL, py = (ys[0] + HALF) / SUBPIXEL;
        int64_t cx0 = std::max<int64_t>(px, t.clipLeft), cx1 = std::min<int64_t>(px + w, t.clipRight);
        int64_t cy0 = std::max<int64_t>(py, t.clipTop), cy1 = std::min<int64_t>(py + h, t.clipBottom);
        if (cx0 >= cx1 || cy0 >= cy1)
            return;
        const uint32_t* texels = texture.Texels();
        size_t pitch = texture.Width();
        int n = static_cast<int>(cx1 - cx0);
        for (int64_t row = cy0; row < cy1; ++row) {
            const uint32_t* src = texels + static_cast<size_t>(top + (row - py)) * pitch + (left + (cx0 - px));
            BlendRow(t.pixels + static_cast<size_t>(row) * t.width + cx0, src, n, colour, setup.blend);
        }
        return;
    }

    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = static_cast<double>(xs[i]) / SUBPIXEL;
        py[i] = static_cast<double>(ys[i]) / SUBPIXEL;
    }
    Basis basis(px[0], py[0], px[1], py[1], px[2], py[2]);
    if (basis.det == 0)
        return;
    StageSampling stage;
    stage.texture = &texture;
    stage.sampler = setup.samplers[0];
    stage.u = basis.Make(left, right, left);
    stage.v = basis.Make(top, top, bottom);
    ChooseFilter(stage);

    // Around the rectangle: top-left, top-right, bottom-right, bottom-left.
    int64_t ox[4] = {xs[0], xs[1], xs[3], xs[2]};
    int64_t oy[4] = {ys[0], ys[1], ys[3], ys[2]};
    uint32_t* row = setup.rows;
    // The rows of a sprite that is not turned share their columns and texel rows.
    RowCache cache;
    RowCache* shared = stage.dv == 0 && stage.u.dy == 0 ? &cache : nullptr;
    RowBlender blender;
    const bool onePass = blender.Prepare(texture, stage.sampler, stage.linear, colour, setup.blend);
    // The rows are gathered a few at a time and their texture coordinates found together, so
    // that the arithmetic of one row does not wait on the row before.
    struct Span
    {
        int y, x, n;
        int64_t u, v;
    };
    constexpr int GATHERED = 32;
    Span spans[GATHERED];
    int gathered = 0;
    // Where u does not change down the rows (the u plane flat in y), a row starting at the same
    // column as the one before starts at the same u.
    const bool uLevel = stage.u.dy == 0;
    int uColumn = INT_MIN;
    int64_t u = 0;
    auto draw = [&] {
        for (int k = 0; k < gathered; ++k) {
            Span& s = spans[k];
            if (!uLevel || s.x != uColumn) {
                u = Fixed16(stage.u.At(s.x, s.y, px[0], py[0]));
                uColumn = s.x;
            }
            s.u = u;
            s.v = Fixed16(stage.v.At(s.x, s.y, px[0], py[0]));
        }
        for (int k = 0; k < gathered; ++k) {
            const Span& s = spans[k];
            uint32_t* dst = t.pixels + static_cast<size_t>(s.y) * t.width + s.x;
            if (s.y + 2 < t.clipBottom)
                Prefetch(dst + 2 * t.width, s.n);
            if (onePass && blender.Row(s.u, s.v, stage.du, stage.dv, s.n, dst, shared))
                continue;
            SampleRow(texture, stage.sampler, stage.linear, s.u, s.v, stage.du, stage.dv, s.n, row);
            BlendRow(dst, row, s.n, colour, setup.blend);
        }
        gathered = 0;
    };
    WalkConvex(ox, oy, 4, t, [&](int yRow, int xl, int xr) {
        spans[gathered++] = {yRow, xl, xr - xl, 0, 0};
        if (gathered == GATHERED)
            draw();
    });
    draw();
}

}  // namespace plat::raster
