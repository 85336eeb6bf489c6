// The level backgrounds in motion: the swaying grids, and the decorations, motes, floaters,
// light shafts and pulsing lights of the four backgrounds, on the built default content.
// Pictures are kept under <build>/level-backgrounds/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "scenes/Back.h"

using namespace screen_test;

namespace {

// The frame length of all updates here, 25 to the second; the expected fades and frame counts
// below are worked out from it.
const float kFrame = 0.04f;

// Drives the global g_Back through SetState, FrameMove and Render. Its particles and grids are
// read directly, so tests address a particle by its position in the build order.
class BackLevel : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Random start positions, speeds and phases repeat from run to run, as the seed is set
        // after the base class has finished its own set-up.
        srand(7);
    }
    // Runs the background's update for `seconds`, frames of 0.04 s from running time `time`.
    static void Run(float seconds, float time = 0)
    {
        // The half rounds to the nearest frame, since 0.24 / 0.04 may come out just under 6 in
        // floats and would be cut to 5. Run(kFrame) is therefore exactly one update.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            g_Back.FrameMove(kFrame, time + static_cast<float>(i) * kFrame);
    }
    static std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (const CBackParticle* p : g_Back.m_Particles)
            kinds.push_back(p->m_Kind);
        return kinds;
    }
    // The top byte of the colour is the alpha actually drawn, which can differ from m_fAlpha: some
    // shafts are drawn at a third of it.
    static int AlphaByte(const CBackParticle* p) { return static_cast<int>(p->m_Anim.m_Colour >> 24); }
};

std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs)
{
    // Expands pairs of value and count: {1, 6}, {0, 10} gives six ones followed by ten zeros.
    std::vector<int> out;
    for (const auto& [value, count] : runs)
        out.insert(out.end(), static_cast<size_t>(count), value);
    return out;
}

}  // namespace

TEST_F(BackLevel, TheGridsOfTheFirstTwoBackgroundsAndTheirTables)
{
    // A mesh of 5 x 5 vertices has 4 x 4 cells of two triangles, hence 32; 4 x 4 vertices give 18.
    // The first cell is two triangles sharing the diagonal from vertex 0 to the one below and to
    // the right, which is 6 with five columns and 5 with four.
    struct Case
    {
        int state;
        size_t grids;
        int cols, rows, vertices, triangles, originX;
        std::vector<int> firstCell;
        int centre;  // the vertex of the largest weight
        float centreWeight;
    } cases[] = {
        {BACK1, 1, 5, 5, 25, 32, 70, {0, 1, 6, 0, 6, 5}, 12, -2.0f},
        {BACK2, 1, 4, 4, 16, 18, 0, {0, 1, 5, 0, 5, 4}, 3 + 1 * 4, 1.0f},
        {BACK3, 0, 0, 0, 0, 0, 0, {}, 0, 0},
        {BACK4, 0, 0, 0, 0, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(g_Back.SetState(c.state), 0);
        ASSERT_EQ(g_Back.m_Grids.size(), c.grids) << c.state;
        if (!c.grids)
            continue;
        const CBackGrid* g = g_Back.m_Grids[0];
        EXPECT_EQ(g->m_nCols, c.cols);
        EXPECT_EQ(g->m_nRows, c.rows);
        EXPECT_EQ(g->m_nCols * g->m_nRows, c.vertices);
        EXPECT_EQ(g->m_PrimitiveCount, c.triangles);
        EXPECT_EQ(g->m_OriginX, c.originX);
        EXPECT_EQ(g->m_OriginY, 0);
        EXPECT_EQ(std::vector<int>(g->m_pIndices, g->m_pIndices + 6), c.firstCell) << c.state;
        // The last cell closes on the last vertex; 96 or 54 indices, each naming a vertex.
        const int indices = 3 * c.triangles;
        // The second triangle of a cell runs top left, bottom right, bottom left, so the far
        // corner is the last index but one. For five columns the last cell reads 18, 19, 24, 18,
        // 24, 23.
        EXPECT_EQ(g->m_pIndices[indices - 2], c.vertices - 1) << c.state;
        EXPECT_LT(*std::max_element(g->m_pIndices, g->m_pIndices + indices), c.vertices);
        EXPECT_FLOAT_EQ(g->m_pDisplacement[c.centre], c.centreWeight) << c.state;
        // The border stays where it is.
        for (int i = 0; i < c.cols; ++i)
            for (int j : {0, c.rows - 1}) {
                // Only the top and bottom rows of the first background's grid are held to a weight
                // of zero here.
                if (c.state == BACK1) {
                    EXPECT_EQ(g->m_pDisplacement[i + j * c.cols], 0) << i << "," << j;
                }
            }
        // The last vertex lies at the far corner of the source image.
        const CGridVertex& last = g->m_pVertices[c.vertices - 1];
        // The mesh starts at the origin and spans the whole image, so the last vertex is at origin
        // plus width. A width or height of 1 would mean that no real picture was found.
        EXPECT_FLOAT_EQ(last.x, static_cast<float>(c.originX + g->m_Width));
        EXPECT_FLOAT_EQ(last.y, static_cast<float>(g->m_Height));
        EXPECT_GT(g->m_Width, 1);
        EXPECT_GT(g->m_Height, 1);
    }
}

TEST_F(BackLevel, TheFirstBackgroundsCentreVertexHangsTenPixelsHighAtTimeZero)
{
    ASSERT_EQ(g_Back.SetState(BACK1), 0);
    const CBackGrid* g = g_Back.m_Grids.at(0);
    // Vertex 12 is column 2, row 2 of a mesh with four cells each way, so it rests at half the
    // width and half the height, moved right by the origin of 70.
    const float restX = 70 + 2 * g->m_Width / 4.0f, restY = 2 * g->m_Height / 4.0f;
    // Render writes the swayed positions into m_pVertices, so they can be read only after a frame.
    // At time 0 the sine term is 0 and the cosine term 5, and the weight of -2 turns that into 10
    // pixels upwards.
    Frame([] { g_Back.Render(0); });
    EXPECT_FLOAT_EQ(g->m_pVertices[12].x, restX);
    EXPECT_FLOAT_EQ(g->m_pVertices[12].y, restY - 10);
    // A second later it has moved by -2 x (2 sin 1, 5 cos 1.8).
    Frame([] { g_Back.Render(1); });
    // In numbers: about 3.37 px to the left and 2.27 px below the rest position, as cos 1.8 is
    // negative.
    EXPECT_NEAR(g->m_pVertices[12].x, restX - 4 * std::sin(1.0f), 1e-3);
    EXPECT_NEAR(g->m_pVertices[12].y, restY - 10 * std::cos(1.8f), 1e-3);
    // The corners never move.
    EXPECT_FLOAT_EQ(g->m_pVertices[0].x, 70);
    EXPECT_FLOAT_EQ(g->m_pVertices[0].y, 0);
}

TEST_F(BackLevel, WithoutSwayAGridShowsItsPictureUndistorted)
{
    struct Case
    {
        int state;
        int animation;
        int x;
    } cases[] = {{BACK1, 0, 70}, {BACK2, 1, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(g_Back.SetState(c.state), 0);
        CBackGrid* grid = g_Back.m_Grids.at(0);
        Pixels meshed = Frame([&] {
            // The mesh goes straight to the device while sprites wait in a batch, so the batch
            // must be submitted first to keep the drawing order.
            g_pSprite->Flush();
            // The two last arguments scale the sideways and the vertical sway; with both at 0 the
            // vertices stay at rest.
            grid->Render(device, 0, 0, 0);
        });
        // The reference picture: the same animation drawn as an ordinary sprite at the grid's
        // origin.
        Pixels still = Frame([&] {
            CSpriteAnim picture(c.animation, c.x, 0);
            picture.Draw(&g_Back.m_Sprites);
        });
        Save("level-backgrounds", "grid-" + std::to_string(c.state) + "-still", meshed);
        // The same picture, pixel for pixel (within two steps of colour for the rounding of the
        // texture coordinates).
        int drawn = 0, far = 0;
        long total = 0;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                const uint32_t a = meshed[static_cast<size_t>(y) * kScreenW + x];
                const uint32_t b = still[static_cast<size_t>(y) * kScreenW + x];
                // Coverage must match exactly, with no tolerance: a pixel drawn by one method and
                // not by the other ends the test at once.
                ASSERT_EQ(a == kUndrawn, b == kUndrawn) << c.state << " at " << x << "," << y;
                if (a == kUndrawn)
                    continue;
                ++drawn;
                int worst = 0;
                // Blue, green and red only; alpha is not compared.
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
                    worst = std::max(worst, d);
                    total += d;
                }
                // Counts pixels whose worst channel is off by 3 or more. The mean below catches a
                // slight error spread over the whole picture: for 10000 pixels the summed
                // difference must stay under 3000.
                far += worst > 2;
            }
        // Two empty frames would agree perfectly, so a minimum number of drawn pixels is required.
        EXPECT_GT(drawn, 5000) << c.state;
        EXPECT_EQ(far, 0) << c.state;
        EXPECT_LT(static_cast<double>(total) / (3.0 * drawn), 0.1) << c.state;
        // Swaying, the same mesh bends the picture.
        Pixels swaying = Frame([&] {
            g_pSprite->Flush();
            grid->Render(device, 0, 2, 5);
        });
        EXPECT_NE(swaying, meshed) << c.state;
    }
}

TEST_F(BackLevel, AGridWithoutItsPictureIsLeftOut)
{
    // A sprite file of one image on a texture 1 px wide, and one on a 4 x 4 texture.
    CSpriteFile file;
    // A sprite file put together by hand. Drawing data is found through a chain of indexes:
    // animation, frame, sprite, part, image, texture. Each table gets two entries, and entry t of
    // one points at entry t of the next.
    file.OnCreateDevice(device);
    // Adds a plain grey picture as the next texture. Both sizes used are powers of two, so
    // D3DX_DEFAULT leaves them as they are. The width and height in m_Info are filled in by hand.
    auto texture = [&](UINT w, UINT h) {
        CTextureEntry* entry = new CTextureEntry;
        std::vector<uint32_t> pixels(w * h, 0xFF808080);
        std::vector<uint8_t> png;
        plat::image::EncodePng(pixels.data(), static_cast<int>(w), static_cast<int>(h), false, png);
        D3DXCreateTextureFromFileInMemoryEx(device, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT,
                                            D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                            D3DX_FILTER_NONE, 0, nullptr, nullptr, &entry->m_pTexture);
        entry->m_Info.Width = w;
        entry->m_Info.Height = h;
        file.m_TextureList.m_Entries.push_back(entry);
    };
    // The order decides the indexes: animation 0 leads to the texture 1 px wide, animation 1 to
    // the usable one.
    texture(1, 64);
    texture(4, 4);
    for (BYTE t : {0, 1}) {
        CSpriteImage* image = new CSpriteImage;
        image->m_Texture = t;
        // Both images claim 4 x 4 px, so the two chains differ only in their textures.
        image->m_w = image->m_h = 4;
        file.m_ImageTable.push_back(image);
        CSpritePart* part = new CSpritePart;
        part->m_nImage = t;
        file.m_PartTable.push_back(part);
        CSprite* sprite = new CSprite;
        sprite->m_nParts = 1;
        sprite->m_PartIndexes = new int[1]{t};
        file.m_SpriteTable.push_back(sprite);
        CSpriteFrame* frame = new CSpriteFrame;
        frame->m_nSprite = t;
        file.m_FrameTable.push_back(frame);
        CSpriteAnimDef* anim = new CSpriteAnimDef;
        anim->m_nFrames = 1;
        anim->m_FrameIndexes = new int[1]{t};
        file.m_AnimTable.push_back(anim);
    }
    // The counts and the loaded flag are separate from the tables and have to be set to match
    // them, since nothing is read from a file here.
    file.m_nImages = file.m_nParts = file.m_nSprites = file.m_nFrames = file.m_nAnims = 2;
    file.m_bLoaded = 1;
    // After the first case, each row spoils one thing. Indexes count from 0, so animation 2 of
    // two, frame 1 of one and part 1 of one do not exist. A single column has no cells, and 300 x
    // 300 is 90000 vertices where 16-bit indexes reach 65536.
    struct Case
    {
        const char* why;
        int animation, frame, part, cols, rows;
        bool made;
    } cases[] = {
        {"a picture of 4 x 4 px", 1, 0, 0, 3, 3, true},
        {"a texture 1 px wide", 0, 0, 0, 3, 3, false},
        {"no such animation", 2, 0, 0, 3, 3, false},
        {"no such frame", 1, 1, 0, 3, 3, false},
        {"no such part", 1, 0, 1, 3, 3, false},
        {"a grid of one column", 1, 0, 0, 1, 3, false},
        {"more vertices than 16-bit indexes name", 1, 0, 0, 300, 300, false},
    };
    for (const Case& c : cases) {
        CBackGrid grid;
        EXPECT_EQ(grid.Create(0, 0, c.animation, c.frame, c.part, &file, c.cols, c.rows), c.made) << c.why;
        EXPECT_EQ(grid.m_pVertices != nullptr, c.made) << c.why;
        // A refused grid has null vertices, which delete[] accepts, so both outcomes take the same
        // path.
        delete[] grid.m_pVertices;
        delete[] grid.m_pIndices;
        delete[] grid.m_pDisplacement;
    }
    file.OnDestroyDevice();

    // A level background whose sprite file lacks the grid's picture keeps its particles.
    g_Back.FreeState();
    // Called directly after FreeState, without the sprite file that SetState would bring in. The
    // grid finds no picture and is dropped, while the particles are still made: 6 + 10 + 4 = 20.
    g_Back.CreateContents(BACK1);
    EXPECT_TRUE(g_Back.m_Grids.empty());
    EXPECT_EQ(g_Back.m_Particles.size(), 20u);
    g_Back.FreeState();
}

TEST_F(BackLevel, EachBackgroundBuildsItsParticlesInOrder)
{
    // A kind number has meaning only within its background: the light shafts are kind 2 in the
    // first, 1 in the second and 0 in the other two. The order matters because tests here pick
    // particles by index.
    struct Case
    {
        int state;
        std::vector<int> kinds;
    } cases[] = {
        {BACK1, Repeat({{1, 6}, {0, 10}, {2, 4}})},
        {BACK2, Repeat({{0, 10}, {1, 4}})},
        {BACK3, Repeat({{1, 2}, {0, 4}})},
        {BACK4, Repeat({{0, 4}})},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(g_Back.SetState(c.state), 0);
        EXPECT_EQ(Kinds(), c.kinds) << c.state;
    }
    // The first background: the decorations where they hang, the motes near the bottom.
    ASSERT_EQ(g_Back.SetState(BACK1), 0);
    // Each row is x, y and the animation frame that chooses the decoration's picture.
    const int decorations[6][3] = {{25, -30, 0}, {107, 122, 1}, {744, 110, 0}, {631, 59, 1}, {639, 249, 1}, {222, 14, 1}};
    for (int k = 0; k < 6; ++k) {
        const CBackParticle* p = g_Back.m_Particles[k];
        EXPECT_EQ(p->m_fX, decorations[k][0]);
        EXPECT_EQ(p->m_fY, decorations[k][1]);
        EXPECT_EQ(p->m_Anim.m_nAnimation, 1);
        EXPECT_EQ(p->m_Anim.m_nFrame, decorations[k][2]) << k;
        // The start phase is a whole number from 0 to 5, which keeps it below a full turn of about
        // 6.28.
        EXPECT_EQ(p->m_fPhase, std::floor(p->m_fPhase));
        EXPECT_LT(p->m_fPhase, 6);
    }
    // The ten motes follow the six decorations. Their alpha may start above 1, up to 1.4.
    for (int k = 6; k < 16; ++k) {
        const CBackParticle* p = g_Back.m_Particles[k];
        EXPECT_GE(p->m_fY, 500);
        EXPECT_GE(p->m_fVX, 35);
        EXPECT_LE(p->m_fVX, 85);
        EXPECT_GE(p->m_fAlpha, 0.4f);
        EXPECT_LE(p->m_fAlpha, 1.4f);
    }
    // The shafts of every background start at the top edge within their band.
    struct Shafts
    {
        // `first` is the number of particles built before the shafts: 6 + 10 = 16 in the first
        // background, 10 floaters in the second, 2 lights in the third and none in the fourth.
        int state, first;
        float left, right;
        int animation;
    } shafts[] = {{BACK1, 16, 200, 600, 3}, {BACK2, 10, 520, 870, 3}, {BACK3, 2, 120, 520, 1}, {BACK4, 0, 450, 800, 2}};
    for (const Shafts& s : shafts) {
        ASSERT_EQ(g_Back.SetState(s.state), 0);
        for (int k = s.first; k < s.first + 4; ++k) {
            const CBackParticle* p = g_Back.m_Particles[k];
            EXPECT_EQ(p->m_fY, -10);
            EXPECT_GE(p->m_fX, s.left);
            EXPECT_LE(p->m_fX, s.right);
            EXPECT_EQ(p->m_Anim.m_nAnimation, s.animation);
            EXPECT_EQ(p->m_bFadingOut, 0);
            // The four shafts start at 0, 0.25, 0.5 and 0.75, so that they do not all brighten and
            // fade together. The first background does not follow this pattern and is left out of
            // the check.
            if (s.state != BACK1) {
                EXPECT_FLOAT_EQ(p->m_fAlpha, 0.25f * static_cast<float>(k - s.first)) << s.state << " " << k;
            }
        }
    }
}

TEST_F(BackLevel, AFloaterPastTheRightEdgeComesBackInTheUpperLeftAndFadesIn)
{
    ASSERT_EQ(g_Back.SetState(BACK2), 0);
    CBackParticle* p = g_Back.m_Particles[0];
    // One frame at 50 px a second moves it 2 px, from 819 to 821, and that takes it out.
    p->m_fX = 819;
    p->m_fY = 500;
    p->m_fVX = 50;
    Run(kFrame);
    // The new place and speed are random, so only their ranges are checked: the upper left part of
    // the screen, drifting down at 15 or more and sideways at 15 or less.
    EXPECT_LE(p->m_fX, 400);
    EXPECT_LE(p->m_fY, 300);
    EXPECT_EQ(p->m_fAlpha, 0);
    EXPECT_EQ(AlphaByte(p), 0);
    EXPECT_LE(p->m_fVX, 15);
    EXPECT_GE(p->m_fVY, 15);
    EXPECT_LT(p->m_Anim.m_nFrame, 7);
    // 2 a second: half-way after a quarter second, opaque after half a second.
    Run(0.24f);
    EXPECT_NEAR(p->m_fAlpha, 0.48f, 1e-4);
    EXPECT_EQ(AlphaByte(p), static_cast<int>(p->m_fAlpha * 255));
    Run(0.24f);
    EXPECT_NEAR(p->m_fAlpha, 0.96f, 1e-4);
    Run(kFrame);
    EXPECT_EQ(p->m_fAlpha, 1);
    EXPECT_EQ(AlphaByte(p), 255);
    // Out at the bottom or the left edge too; not before.
    struct Case
    {
        float x, y;
        bool reborn;
    } cases[] = {{400, 619.5f, false}, {400, 621, true}, {-19.5f, 300, false}, {-21, 300, true}};
    // Speed is zero, so the position alone decides. Alpha starts at 1, which makes a 0 afterwards
    // the sign of a rebirth. The limits lie about 20 px outside the screen: 619.5 stays and 621
    // goes.
    for (const Case& c : cases) {
        p->m_fX = c.x;
        p->m_fY = c.y;
        p->m_fVX = p->m_fVY = 0;
        p->m_fAlpha = 1;
        Run(kFrame);
        EXPECT_EQ(p->m_fAlpha == 0, c.reborn) << c.x << "," << c.y;
    }
}

TEST_F(BackLevel, AShaftFadesInAndOutInTenSecondsAndIsBornAgainAtTheTop)
{
    struct Case
    {
        int state, index;
        int divisor;  // the drawn alpha is the shaft's alpha over this
        float left, right;
    } cases[] = {{BACK4, 0, 3, 450, 800}, {BACK3, 2, 1, 120, 520}, {BACK1, 16, 3, 200, 600}, {BACK2, 10, 3, 520, 870}};
    for (const Case& c : cases) {
        ASSERT_EQ(g_Back.SetState(c.state), 0);
        CBackParticle* p = g_Back.m_Particles[c.index];
        // Shafts may start part of the way up, so the fade is set back to its beginning before it
        // is timed.
        p->m_fAlpha = 0;
        p->m_bFadingOut = 0;
        const float x = p->m_fX;
        int frames = 0;
        // A fade of 5 seconds takes about 125 frames. The limit of 1000 only ends the loop if the
        // direction never turns.
        while (!p->m_bFadingOut && frames < 1000) {
            Run(kFrame);
            ++frames;
        }
        // Small float steps add up inexactly, so the turn may come one frame early or late.
        EXPECT_NEAR(frames * kFrame, 5.0f, kFrame) << c.state;
        EXPECT_EQ(p->m_fAlpha, 1);
        // The fraction is cut off: 255 / 3 gives 85, and a divisor of 1 gives 255.
        EXPECT_EQ(AlphaByte(p), static_cast<int>(255.0f / static_cast<float>(c.divisor))) << c.state;
        frames = 0;
        while (p->m_bFadingOut && frames < 1000) {
            Run(kFrame);
            ++frames;
        }
        EXPECT_NEAR(frames * kFrame, 5.0f, kFrame) << c.state;
        // Reborn at once: at the top, somewhere else in its band, clear, rising again.
        EXPECT_EQ(p->m_fAlpha, 0);
        EXPECT_EQ(AlphaByte(p), 0);
        EXPECT_EQ(p->m_fY, -10);
        // The new position is random; the fixed seed makes this comparison come out the same in
        // every run.
        EXPECT_NE(p->m_fX, x);
        EXPECT_GE(p->m_fX, c.left);
        EXPECT_LE(p->m_fX, c.right);
        Run(kFrame);
        EXPECT_GT(p->m_fAlpha, 0);
    }
}

TEST_F(BackLevel, TheStoneCirclesLightsPulseBetweenHalfAndFull)
{
    ASSERT_EQ(g_Back.SetState(BACK3), 0);
    // The extremes start at the wrong ends, so the samples have to pull them to the real limits.
    float lowest[2] = {1, 1}, highest[2] = {0, 0};
    int lowestByte = 255;
    // 750 frames are 30 seconds of running time.
    for (int i = 0; i < 750; ++i) {
        Run(kFrame);
        for (int k = 0; k < 2; ++k) {
            const CBackParticle* p = g_Back.m_Particles[k];
            lowest[k] = std::min(lowest[k], p->m_fAlpha);
            highest[k] = std::max(highest[k], p->m_fAlpha);
            lowestByte = std::min(lowestByte, AlphaByte(p));
        }
    }
    for (int k = 0; k < 2; ++k) {
        // Exact comparison is intended: the alpha has to stop at 0.5 and 1 and not overshoot by
        // part of a step before it turns.
        EXPECT_EQ(lowest[k], 0.5f) << k;
        EXPECT_EQ(highest[k], 1.0f) << k;
    }
    // Half of 255 is 127.5, cut to 127.
    EXPECT_EQ(lowestByte, 127);
    // They stay where they were placed, drawn at their own positions.
    EXPECT_EQ(g_Back.m_Particles[0]->m_Anim.m_x, 130);
    EXPECT_EQ(g_Back.m_Particles[1]->m_Anim.m_y, 450);
    // The decorations' and motes' phases of the first background stay within a turn.
    ASSERT_EQ(g_Back.SetState(BACK1), 0);
    Run(60);
    for (const CBackParticle* p : g_Back.m_Particles) {
        EXPECT_GE(p->m_fPhase, 0);
        // The bound is a full turn, 2 pi, as a float. A phase that only kept growing would lose
        // precision over a long level.
        EXPECT_LE(p->m_fPhase, 6.2831855f);
    }
}

TEST_F(BackLevel, TheFourBackgroundsInMotionAndTheStatesTheyLeave)
{
    for (int state : {BACK1, BACK2, BACK3, BACK4}) {
        ASSERT_EQ(g_Back.SetState(state), 0);
        Run(3);
        Pixels early = Frame([] { g_Back.Render(3); });
        // Carries on from running time 3, so the clock given to the update does not jump back
        // between the two pictures.
        Run(4.5f, 3);
        Pixels later = Frame([] { g_Back.Render(7.5f); });
        const std::string name = "back" + std::to_string(state - BACK1 + 1);
        Save("level-backgrounds", name + "-3s", early);
        Save("level-backgrounds", name + "-7s", later);
        // The background has to cover the whole screen, without a single pixel left at the fill
        // colour.
        EXPECT_EQ(Count(later, 0, 0, kScreenW, kScreenH, [](uint32_t c) { return c == kUndrawn; }), 0) << state;
        int changed = 0;
        for (size_t i = 0; i < early.size(); ++i)
            changed += early[i] != later[i];
        EXPECT_GT(changed, 2000) << state;
        // The drawing leaves normal blending and no transform behind.
        DWORD destination = 0;
        device->GetRenderState(D3DRS_DESTBLEND, &destination);
        D3DXMATRIX transform;
        g_pSprite->GetTransform(&transform);
        if (state != BACK4) {
            EXPECT_EQ(destination, static_cast<DWORD>(D3DBLEND_INVSRCALPHA)) << state;
        }
        // A comparison of bytes, stricter than one of values: even a negative zero in the matrix
        // would count as a difference.
        EXPECT_EQ(std::memcmp(&transform, &g_matIdentity, sizeof transform), 0) << state;
    }
    // The first background's veil sways: the rows under the grid change between two moments.
    ASSERT_EQ(g_Back.SetState(BACK1), 0);
    // The list holds plain pointers, so it must be cleared straight after the deletes, before
    // Render walks it again.
    for (CBackParticle* p : g_Back.m_Particles)  // only the picture and the grid
        delete p;
    g_Back.m_Particles.clear();
    const CBackGrid* g = g_Back.m_Grids.at(0);
    // No update runs between the two frames and the particles are gone, so any difference comes
    // from the time given to the grid's sway.
    Pixels a = Frame([] { g_Back.Render(0); });
    Pixels b = Frame([] { g_Back.Render(0.8f); });
    int moved = 0;
    // Only the area the grid covers at rest is compared, starting at its origin of x = 70.
    for (int y = 0; y < g->m_Height; ++y)
        for (int x = 70; x < 70 + g->m_Width; ++x)
            moved += At(a, x, y) != At(b, x, y);
    EXPECT_GT(moved, 1000);
}
