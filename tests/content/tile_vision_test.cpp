// The tiles must stay apart for players who see colour differently: each tile is drawn on its
// empty cell as the board draws it, then seen through simulated protanopia, deuteranopia and
// tritanopia and in greyscale. Two kinds must then differ by their mark's shape or by their
// lightness.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ContentFixture.h"

using namespace content_test;

namespace {

using Image = std::array<double, 32 * 32>;  // relative luminance, 0..1
using Matrix = std::array<double, 9>;       // linear RGB to linear RGB

struct Vision
{
    const char* name;
    Matrix m;
};

// Full-severity dichromat simulations in linear RGB; greyscale keeps only the luminance.
const Vision kVisions[] = {
    {"normal", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"protanopia", {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998}},
    {"deuteranopia", {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881}},
    {"tritanopia", {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900}},
    {"greyscale", {0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722}},
};

const char* const kKinds[6] = {"red", "green", "yellow", "blue", "pink", "stone"};

double Linear(uint32_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Lightness as a player perceives it (CIE L*, 0..1) of a pixel seen through a vision.
double Lightness(uint32_t argb, const Matrix& m)
{
    const double r = Linear((argb >> 16) & 0xFF), g = Linear((argb >> 8) & 0xFF), b = Linear(argb & 0xFF);
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    const double sr = clamp(m[0] * r + m[1] * g + m[2] * b);
    const double sg = clamp(m[3] * r + m[4] * g + m[5] * b);
    const double sb = clamp(m[6] * r + m[7] * g + m[8] * b);
    const double y = 0.2126 * sr + 0.7152 * sg + 0.0722 * sb;
    return (y > 0.008856 ? 1.16 * std::cbrt(y) - 0.16 : y * 9.033);
}

double Mean(const Image& a)
{
    double s = 0;
    for (double v : a)
        s += v;
    return s / a.size();
}

// The mark as a player picks it out: the middle of the tile split into its lighter and darker
// parts at the threshold that separates them best (Otsu's), with the lightness gap between the
// two parts.
struct Mark
{
    std::array<bool, 32 * 32> lit{};
    double contrast = 0;
};

constexpr int kMiddle0 = 6, kMiddle1 = 26;

Mark FindMark(const Image& a)
{
    std::vector<double> values;
    for (int y = kMiddle0; y < kMiddle1; ++y)
        for (int x = kMiddle0; x < kMiddle1; ++x)
            values.push_back(a[y * 32 + x]);
    std::sort(values.begin(), values.end());
    double best = -1, threshold = values.front();
    for (size_t cut = 1; cut < values.size(); ++cut)
    {
        double lo = 0, hi = 0;
        for (size_t i = 0; i < cut; ++i)
            lo += values[i];
        for (size_t i = cut; i < values.size(); ++i)
            hi += values[i];
        const double wl = static_cast<double>(cut), wh = static_cast<double>(values.size() - cut);
        const double between = wl * wh * std::pow(hi / wh - lo / wl, 2);
        if (between > best)
        {
            best = between;
            threshold = values[cut];
        }
    }
    Mark m;
    double lo = 0, hi = 0;
    int nl = 0, nh = 0;
    for (int y = kMiddle0; y < kMiddle1; ++y)
        for (int x = kMiddle0; x < kMiddle1; ++x)
        {
            const double v = a[y * 32 + x];
            const bool lit = v >= threshold;
            m.lit[y * 32 + x] = lit;
            (lit ? hi : lo) += v;
            ++(lit ? nh : nl);
        }
    m.contrast = hi / std::max(1, nh) - lo / std::max(1, nl);
    return m;
}

// How much two marks cover the same pixels: shared over either (1 = the same shape).
double ShapeLikeness(const Mark& a, const Mark& b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.lit.size(); ++i)
    {
        both += a.lit[i] && b.lit[i];
        either += a.lit[i] || b.lit[i];
    }
    return either ? static_cast<double>(both) / either : 1.0;
}

class TileVision : public DeviceFixture
{
protected:
    // Each kind's look drawn on the empty cell, as 32 x 32 pixels of the back buffer.
    std::array<std::array<uint32_t, 32 * 32>, 6> DrawTiles(int look)
    {
        CSpriteFile board;
        EXPECT_TRUE(LoadSprites(board, 18));
        std::fill_n(device->BackBuffer(), 800 * 600, 0xFF141638u);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND);
        for (int kind = 0; kind < 6; ++kind)
        {
            CSpriteAnim cell(7, 40 * kind, 0);
            cell.Draw(&board);
            CSpriteAnim tile(8 + kind, 40 * kind, 0);
            tile.m_nFrame = look;
            tile.Draw(&board);
        }
        g_pSprite->End();
        std::array<std::array<uint32_t, 32 * 32>, 6> out{};
        for (int kind = 0; kind < 6; ++kind)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    out[kind][y * 32 + x] = device->BackBuffer()[y * 800 + 40 * kind + x];
        return out;
    }
};

// Marks sharing less than this are shapes a player tells apart by their outline; lightness gaps
// above the other are tiles told apart at a glance by how light they are.
constexpr double kSameShape = 0.80;
constexpr double kLighter = 0.12;
// A mark stands out of its gem when its lighter part is this much lighter.
constexpr double kMarkContrast = 0.15;

TEST_F(TileVision, EveryTwoKindsDifferByMarkShapeOrLightnessInEveryVision)
{
    // The plain look and the collectible one (its gold rim and badge alike on every kind).
    for (int look : {0, 2})
    {
        const auto tiles = DrawTiles(look);
        std::array<Mark, 6> normal;
        for (const Vision& vision : kVisions)
        {
            std::array<Image, 6> seen{};
            for (int kind = 0; kind < 6; ++kind)
                for (size_t i = 0; i < seen[kind].size(); ++i)
                    seen[kind][i] = Lightness(tiles[kind][i], vision.m);
            std::array<Mark, 6> marks;
            for (int kind = 0; kind < 6; ++kind)
            {
                marks[kind] = FindMark(seen[kind]);
                if (&vision == &kVisions[0])
                    normal[kind] = marks[kind];
                // The measure itself: a mark seen in another vision is still the same shape.
                EXPECT_GT(ShapeLikeness(marks[kind], normal[kind]), kSameShape) << vision.name << " " << kKinds[kind];
                if (kind < 5)
                {
                    EXPECT_GT(marks[kind].contrast, kMarkContrast)
                        << vision.name << ", look " << look << ": the " << kKinds[kind] << " mark fades into its gem";
                }
            }
            for (int a = 0; a < 6; ++a)
                for (int b = a + 1; b < 6; ++b)
                {
                    const double likeness = ShapeLikeness(marks[a], marks[b]);
                    const double gap = std::abs(Mean(seen[a]) - Mean(seen[b]));
                    EXPECT_TRUE(likeness < kSameShape || gap > kLighter)
                        << vision.name << ", look " << look << ": " << kKinds[a] << " and " << kKinds[b]
                        << " have marks alike (" << likeness << ") and the same lightness (gap " << gap << ")";
                }
        }
    }
}

}  // namespace
