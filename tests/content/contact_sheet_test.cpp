// Contact sheets of the game's art, drawn through the software device as the game draws it:
// every animation of every sprite file with each frame's origin marked, every font's alphabet,
// and mock-ups of the screens that join nine-slice pieces (frames, panels, buttons, the board
// frame and its HUD). The pictures land in the build tree under "contact-sheets/" for a person
// to look at; the tests themselves check that every frame, and every character of every font,
// draws something.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ContentFixture.h"
#include "content/Fonts.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"

using namespace content_test;

namespace {

// Draws pages on an 800 x 600 software back buffer, writes them as PNG files, and counts frames or
// glyphs that leave no pixel changed. A page runs from Begin, which clears the buffer and opens
// the sprite batch, through the drawing helpers, to Save, which ends the batch and encodes the
// buffer. The helpers share the one global batcher, so each that sets its transform puts the
// identity back afterwards. Text goes through the string table first, because the fonts draw glyph
// numbers rather than characters.
const std::filesystem::path kSheets = std::filesystem::path(QUILLMOOR_BINARY_DIR) / "contact-sheets";

class ContactSheet : public DeviceFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it sets `device`, which the fonts and the white texture
        // below are made on.
        DeviceFixture::SetUp();
        std::filesystem::create_directories(kSheets);
        const std::string bytes = ReadAll(GameDir() / "Resources" / "strings.ykt");
        ASSERT_TRUE(strings.Load(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
        // One row per font, holding the two entry numbers its Load takes; font 2, for example,
        // loads from 13 and 14.
        const int entries[3][2] = {{10, 9}, {11, 12}, {13, 14}};
        for (int i = 0; i < 3; ++i)
        {
            fonts[i].OnCreateDevice(device);
            ASSERT_EQ(fonts[i].Load(entries[i][0], entries[i][1], nullptr), 0);
            fonts[i].m_Spacing = content::FONT_SPACING[i];
        }
        // A single opaque white texel is enough for solid rectangles: Box stretches it with the
        // transform and tints it with the draw colour.
        white = new IDirect3DTexture9(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
        white->Texels()[0] = 0xFFFFFFFF;
    }
    void TearDown() override
    {
        // The fonts and the texture belong to the device, so they go before the base releases it.
        for (CBitmapFont& f : fonts)
            f.OnDestroyDevice();
        white->Release();
        DeviceFixture::TearDown();
    }

    void Begin(uint32_t background = 0xFF202028)
    {
        // The fill writes straight to the back buffer and wipes the previous page, so it must come
        // before any sprite of the new page is drawn.
        std::fill_n(device->BackBuffer(), 800 * 600, background);
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND);
    }
    void Save(const std::string& name)
    {
        // Ending the batch pushes out the sprites still queued; encoding before this would lose
        // them from the picture.
        g_pSprite->End();
        std::vector<uint8_t> png;
        ASSERT_TRUE(plat::image::EncodePng(device->BackBuffer(), 800, 600, false, png));
        std::ofstream(kSheets / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void Box(float x, float y, float w, float h, uint32_t colour)
    {
        D3DXMATRIX m;
        D3DXVECTOR2 at(x, y);
        D3DXMatrixAffineTransformation2D(&m, 1, nullptr, 0, &at);
        // The matrix starts as a plain move to (x, y), and the two diagonal terms then stretch the
        // 1 x 1 texel. Box(96, 100, 9, 1, ...) therefore covers nine pixels in one row, starting
        // at (96, 100).
        m(0, 0) = w;
        m(1, 1) = h;
        g_pSprite->SetTransform(&m);
        D3DXVECTOR3 origin(0, 0, 0);
        g_pSprite->Draw(white, nullptr, nullptr, &origin, colour);
        // The transform outlives the draw, so without this the next sprite would be stretched and
        // shifted too.
        g_pSprite->SetTransform(&g_matIdentity);
    }
    void Checker(int x, int y, int w, int h)
    {
        // Squares are 8 pixels, and the last column and row are cut to fit: a width of 20 gives
        // columns of 8, 8 and 4. The shade follows the parity of the column number plus the row
        // number.
        for (int cy = 0; cy < h; cy += 8)
            for (int cx = 0; cx < w; cx += 8)
                Box(static_cast<float>(x + cx), static_cast<float>(y + cy), static_cast<float>(std::min(8, w - cx)),
                    static_cast<float>(std::min(8, h - cy)), ((cx + cy) / 8) % 2 ? 0xFF3A3A44 : 0xFF2C2C34);
    }
    void Cross(float x, float y)
    {
        // Nine pixels put the marked point exactly in the middle: for x = 100 the bar runs from 96
        // to 104.
        Box(x - 4, y, 9, 1, 0xFFFF3030);
        Box(x, y - 4, 1, 9, 0xFFFF3030);
    }
    void Label(int font, int x, int y, const std::wstring& text, uint32_t colour = 0xFFFFFFFF, int flags = 0)
    {
        // The glyph numbers depend on the loaded string table, so SetUp must have filled `strings`
        // before any label is drawn.
        const std::vector<WORD> glyphs = strings.Encode(text.c_str());
        fonts[font].Draw(x, y, glyphs.data(), static_cast<int>(glyphs.size()), colour, flags, nullptr);
    }
    void Anim(CSpriteFile& file, int animation, int frame, int x, int y, uint32_t colour = 0xFFFFFFFF)
    {
        // A throwaway animation object is built for each draw and its frame is set by hand, so no
        // timing is involved and the same call gives the same picture.
        CSpriteAnim a(animation, x, y);
        a.m_nFrame = frame;
        a.m_Colour = colour;
        a.Draw(&file);
    }
    // Draws a frame scaled by s about its origin at (x, y).
    void AnimScaled(CSpriteFile& file, int animation, int frame, float x, float y, float s)
    {
        D3DXMATRIX m;
        D3DXVECTOR2 at(x, y);
        D3DXMatrixAffineTransformation2D(&m, s, nullptr, 0, &at);
        g_pSprite->SetTransform(&m);
        // The frame is drawn at (0, 0) and the matrix carries the position, so the scale doesn't
        // multiply the position. With x = 100 and s = 0.5, a pixel 20 to the right of the origin
        // lands at 110.
        Anim(file, animation, frame, 0, 0);
        g_pSprite->SetTransform(&g_matIdentity);
    }
    void Tiled(CSpriteFile& file, int animation, int frame, int x, int y, int w, int h, uint32_t colour)
    {
        // Callers pass -1 for a direction in which the piece is not repeated: a top edge gives (w,
        // -1), a left edge (-1, h).
        CSpriteAnim a(animation, x, y);
        a.m_nFrame = frame;
        a.m_Colour = colour;
        a.DrawTiled(&file, w, h);
    }
    // The interface's nine-slice frame and panel, as the interface draws them.
    void Frame9(CSpriteFile& ui, int animation, int x, int y, int w, int h)
    {
        // The frames run in reading order: 0 to 2 along the top, 3 to 5 through the middle, 6 to 8
        // along the bottom. Pieces are placed on the rectangle's own edges without subtracting
        // their sizes, so how far they overhang depends on the origins stored with the art.
        const uint32_t c = 0xFF999999;
        Anim(ui, animation, 0, x, y, c);
        Tiled(ui, animation, 1, x, y, w, -1, c);
        Tiled(ui, animation, 3, x, y, -1, h, c);
        Anim(ui, animation, 6, x, y + h, c);
        Tiled(ui, animation, 7, x, y + h, w, -1, c);
        Anim(ui, animation, 8, x + w, y + h, c);
        Anim(ui, animation, 2, x + w, y, c);
        Tiled(ui, animation, 5, x + w, y, -1, h, c);
        Tiled(ui, animation, 4, x, y, w, h, c);
    }
    void Panel(CSpriteFile& ui, int x, int y, int w, int h, const std::wstring& title)
    {
        const uint32_t c = 0xFFFFFFFF;
        // Sizes come from the stored rectangles of animation 8, so the layout follows the art when
        // it changes.
        auto size = [&](int f) { return BoxOf(ui, 8, f).rect; };
        const int W4 = size(4).w, H4 = size(4).h, H0 = size(0).h, W2 = size(2).w, H1 = size(1).h, W3 = size(3).w;
        // The span between the corners. It takes the width and height of corner 4 for all four, so
        // the corners need to share one size.
        const int iw = w - 2 * W4, ih = h - 2 * H4;
        // Frames 0 to 3 are the top, bottom, left and right edges, and 4 to 7 the corners in
        // reading order. The right and bottom pieces are placed at x + w and y + h, relying on
        // their stored origins.
        Tiled(ui, 8, 0, x + W4, y, iw, -1, c);
        Tiled(ui, 8, 2, x, y + H4, -1, ih, c);
        Tiled(ui, 8, 1, x + W4, y + h, iw, -1, c);
        Tiled(ui, 8, 3, x + w, y + H4, -1, ih, c);
        Anim(ui, 8, 4, x, y, c);
        Anim(ui, 8, 5, x + w, y, c);
        Anim(ui, 8, 6, x, y + h, c);
        Anim(ui, 8, 7, x + w, y + h, c);
        // The filling is three strips that keep clear of the corner squares: a band between the
        // side edges, then one strip above and one below it between the corners. With h = 280, H4
        // = 60, H0 = 20 and H1 = 10 they cover rows 60 to 220, 20 to 60 and 220 to 270, so they
        // meet without overlapping.
        Tiled(ui, 8, 8, x + W2, y + H4, w - W2 - W3, ih, c);
        Tiled(ui, 8, 8, x + W4, y + H0, iw, H4 - H0, c);
        Tiled(ui, 8, 8, x + W4, y + h - H4, iw, H4 - H1, c);
        Anim(ui, 8, 9, x + w / 2, y + 15, c);
        Label(1, x + w / 2, y + 10, title, 0xFFFFAAAA, FONT_CENTER | FONT_MIDDLE);
    }
    void Button(CSpriteFile& ui, int x, int y, int w, const std::wstring& caption, int look, float hover = 0)
    {
        // Animation 0 holds three frames per look: left end, middle, right end. Look 2 thus uses
        // frames 6, 7 and 8. The ends keep their width and the middle takes what is left, so w
        // must exceed the two ends together.
        const int left = BoxOf(ui, 0, 0).rect.w, right = BoxOf(ui, 0, 2).rect.w, h = BoxOf(ui, 0, 1).rect.h;
        Tiled(ui, 0, 3 * look + 1, x + left, y, w - left - right, -1, 0xFFFFFFFF);
        Anim(ui, 0, 3 * look, x, y);
        Anim(ui, 0, 3 * look + 2, x + w - right, y);
        if (hover > 0)
        {
            // Hover fades the frames of look 1 in over the button by alpha: 1.0 gives 0xFF and 0.5
            // gives 0x7F. The colour stays white, so the art keeps its own tint.
            const uint32_t c = (static_cast<uint32_t>(hover * 255) << 24) | 0xFFFFFF;
            Tiled(ui, 0, 4, x + left, y, w - left - right, -1, c);
            Anim(ui, 0, 3, x, y, c);
            Anim(ui, 0, 5, x + w - right, y, c);
        }
        // Look 2 also draws its caption at about half alpha.
        Label(1, x + w / 2, y + h / 2 - 3, caption, look == 2 ? 0x88FFFFFF : 0xFFFFFFFF, FONT_CENTER | FONT_MIDDLE);
    }
    void Picture(int entry, int x, int y, int sx, int sy, int w, int h, float scale = 1, uint32_t colour = 0xFFFFFFFF,
                 float angle = 0, const D3DXVECTOR3* centre = nullptr)
    {
        const std::vector<uint8_t> bytes = MediaEntry(entry);
        IDirect3DTexture9* t = nullptr;
        // One mip level and no filtering, so the source rectangle below is counted in the
        // picture's own pixels.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()),
                                                      D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                                      D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                                      nullptr, nullptr, &t),
                  D3D_OK);
        RECT src = {sx, sy, sx + w, sy + h};
        D3DXMATRIX m;
        D3DXVECTOR2 at(static_cast<float>(x), static_cast<float>(y));
        // Scale and angle act about `centre`, a point in source pixels that ends up at (x, y);
        // when it is null, that point is the rectangle's top left corner.
        D3DXMatrixAffineTransformation2D(&m, scale, nullptr, angle, &at);
        g_pSprite->SetTransform(&m);
        D3DXVECTOR3 origin(0, 0, 0);
        g_pSprite->Draw(t, &src, centre, &origin, colour);
        // Flushing here draws the sprite before its texture is released, and under the blend and
        // sampler states the caller has set. Callers rely on this when they change a state just
        // around a call.
        g_pSprite->Flush();
        g_pSprite->SetTransform(&g_matIdentity);
        t->Release();
    }

    // Lays frames out in rows: each animation starts a row with its number; a frame takes a cell as
    // large as its bounds (shrunk when larger than a quarter of the page), the origin in red.
    int SheetPages(CSpriteFile& file, const std::string& name)
    {
        // The result is the number of frames that changed no pixel. `page` stays 0 until the first
        // page is opened.
        int page = 0, x = 0, y = 0, rowH = 0, empty = 0;
        // Closes the open page, if there is one, and starts the next with its title and the cursor
        // back at the top left. The first call has nothing to save, and the last page is saved
        // after the loops.
        auto newPage = [&] {
            if (page > 0)
                Save(name + "-" + std::to_string(page));
            ++page;
            Begin();
            Label(1, 8, 4, plat::WideFromUtf8(name) + L" - " + std::to_wstring(page), 0xFFFFE0A0);
            x = 8;
            y = 30;
            rowH = 0;
        };
        newPage();
        for (int a = 0; a < file.m_nAnims; ++a)
        {
            const int frames = FrameCount(file, a);
            bool labelled = false;
            for (int f = 0; f < frames; ++f)
            {
                const FrameBox box = BoxOf(file, a, f);
                const int bw = box.bounds.right - box.bounds.left, bh = box.bounds.bottom - box.bounds.top;
                // Never enlarges, and the lower limit of 1 keeps empty bounds from dividing by
                // zero. Bounds of 380 x 100 give the least of 1, 0.5 and 2.7, so the frame is
                // halved and its cell is 198 x 58 with the margin.
                const float scale = std::min({1.0f, 190.0f / std::max(1, bw), 270.0f / std::max(1, bh)});
                const int cw = static_cast<int>(bw * scale) + 8, ch = static_cast<int>(bh * scale) + 8;
                // A row starts for the first frame of each animation, and again when the cell
                // would pass the right margin at 792.
                if (!labelled || x + cw > 792)
                {
                    // `rowH` is the tallest cell of the row just finished. It is 0 on a fresh
                    // page, where only the gap is added.
                    y += rowH + (labelled ? 4 : 10);
                    x = 8;
                    rowH = 0;
                    if (!labelled)
                    {
                        // Tests the label's height together with the first cell before the label
                        // is drawn.
                        if (y + ch + 14 > 596)
                            newPage();
                        // Reads like "a7 (12)", with " once" added when bit 0 of the animation's
                        // flags is clear.
                        Label(2, 8, y, L"a" + std::to_wstring(a) + L" (" + std::to_wstring(frames) + L")" +
                                             ((file.Anim(a)->m_Flags & 1) ? L"" : L" once"),
                                0xFFA0C0FF);
                        y += 16;
                        labelled = true;
                    }
                }
                if (y + ch > 596)
                {
                    // The new page also moves x back to the left, so a row can break in the middle
                    // when a tall cell doesn't fit below.
                    newPage();
                    y += 4;
                }
                Checker(x, y, cw, ch);
                // Puts the top left of the bounds 4 pixels inside the cell. With bounds.left = -20
                // and a scale of 0.5 the origin falls at x + 14.
                const float ox = x + 4 - box.bounds.left * scale, oy = y + 4 - box.bounds.top * scale;
                // Count what the frame changes on the page.
                g_pSprite->Flush();
                // The checker has been flushed by now, so the copy contains it. The frame is
                // flushed in turn before the comparison; without either flush the count would be
                // of the wrong sprites.
                std::vector<uint32_t> before(device->BackBuffer(), device->BackBuffer() + 800 * 600);
                AnimScaled(file, a, f, ox, oy, scale);
                g_pSprite->Flush();
                int changed = 0;
                for (int i = 0; i < 800 * 600; ++i)
                    changed += before[i] != device->BackBuffer()[i];
                // A frame counts as empty when no pixel of the page differs, whether it is fully
                // transparent or falls outside the buffer.
                empty += changed == 0;
                // Drawn only after the count, since its red pixels would make an empty frame look
                // drawn.
                Cross(ox, oy);
                x += cw + 6;
                rowH = std::max(rowH, ch);
            }
        }
        Save(name + "-" + std::to_string(page));
        return empty;
    }

    CStringTable strings;
    CBitmapFont fonts[3];
    IDirect3DTexture9* white = nullptr;
};

TEST_F(ContactSheet, EveryFrameOfEverySpriteFile)
{
    // Entry numbers in the media pack, each with the name used for its pages and in failure
    // messages.
    const std::pair<int, const char*> files[] = {{4, "interface"}, {7, "particles"}, {18, "board"}, {20, "map"},
                                                 {48, "back1"},    {37, "back2"},    {45, "back3"}, {42, "back4"}};
    for (const auto& [entry, name] : files)
    {
        CSpriteFile file;
        ASSERT_TRUE(LoadSprites(file, entry)) << name;
        const int empty = SheetPages(file, name);
        EXPECT_EQ(empty, 0) << name << ": frames that drew nothing";
    }
}

// The tiles three times their size on their empty cell: every kind in every look, plain,
// lit, collectible, locked.
TEST_F(ContactSheet, TilesEnlarged)
{
    CSpriteFile board;
    ASSERT_TRUE(LoadSprites(board, 18));
    Begin(0xFF141638);
    Label(1, 8, 4, L"tiles x3", 0xFFFFE0A0);
    for (int kind = 0; kind < 6; ++kind)
        for (int frame = 0; frame < 8; ++frame)
        {
            // The steps fit eight columns and six rows on the page: the last column starts at 694
            // and the last row at 501.
            const float x = 8 + 98.0f * frame, y = 26 + 95.0f * kind;
            // The empty cell goes down first and the tile over it at the same origin; kind k is
            // animation 8 + k.
            AnimScaled(board, 7, 0, x, y, 3);
            AnimScaled(board, 8 + kind, frame, x, y, 3);
        }
    Save("tiles");
}

TEST_F(ContactSheet, EveryFontsAlphabet)
{
    // The alphabet is the characters of glyphs 0 up, shown as each font draws them.
    std::wstring all;
    // Works backwards from glyph number to character, taking the lowest character that maps to
    // each, and stops at the first number without one. Space is left out because it would rightly
    // draw nothing and fail the check below.
    for (WORD g = 0;; ++g)
    {
        bool found = false;
        for (WCHAR c = 32; c < 0x2100 && !found; ++c)
            if (c != L' ' && strings.GlyphIndex(c) == g)
            {
                all.push_back(c);
                found = true;
            }
        if (!found)
            break;
    }
    // Letters, digits and punctuation at the least.
    ASSERT_GT(all.size(), 62u);
    for (int f = 0; f < 3; ++f)
    {
        std::wstring blank;
        for (wchar_t c : all)
        {
            // Each character gets a cleared page to itself, so a single pixel that isn't the
            // background proves that it draws.
            Begin(0xFF000000);
            Label(f, 100, 100, std::wstring(1, c));
            // Ends the batch without Save: the pixels are needed, but no picture is written for
            // each character.
            g_pSprite->End();
            const uint32_t* pixels = device->BackBuffer();
            if (std::all_of(pixels, pixels + 800 * 600, [](uint32_t p) { return p == 0xFF000000; }))
                blank += c;
        }
        // Comparing text rather than a count makes a failure list the characters themselves.
        EXPECT_EQ(plat::Utf8FromWide(blank), "") << "font " << f << ": characters that draw nothing";
    }

    Begin(0xFF1A1830);
    int y = 10;
    for (int f = 0; f < 3; ++f)
    {
        Label(2, 10, y, L"font " + std::to_wstring(f) + L", line height " + std::to_wstring(fonts[f].GetLineHeight()),
              0xFFA0C0FF);
        y += 18;
        const size_t perLine = f == 0 ? 30 : 62;
        // substr stops at the end of the string, so the last line may be shorter than the rest.
        for (size_t i = 0; i < all.size(); i += perLine)
        {
            Label(f, 10, y, all.substr(i, perLine));
            y += fonts[f].GetLineHeight() + 2;
        }
        const wchar_t* samples[3] = {L"12345 +100 !  Excellent!", L"Timed challenge \u2013 Endless: 3 : 07  12/30",
                                     L"Clear every coloured tile from the board to solve it. 1.0.066"};
        Label(f, 10, y, samples[f], 0xFFFFE0A0);
        y += fonts[f].GetLineHeight() + 12;
    }
    Save("fonts");
}

TEST_F(ContactSheet, PicturesLoadedByNumber)
{
    // Full-screen pictures as the backgrounds draw them.
    const std::pair<int, const char*> full[] = {{5, "map"}, {8, "loading"}, {46, "back1"}, {36, "back2"}, {43, "back3"}};
    for (const auto& [entry, name] : full)
    {
        Begin();
        Picture(entry, 0, 0, 0, 0, 800, 600);
        Save(std::string("picture-") + name);
    }
    // The publisher splash, from its own folder.
    {
        Begin();
        // The splash is a loose file rather than a pack entry, so Picture, which reads by entry
        // number, can't draw it.
        const std::string bytes = ReadAll(GameDir() / "Publishers" / "splash.jpg");
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                  D3D_OK);
        D3DXVECTOR3 at(0, 0, 0);
        g_pSprite->Draw(t, nullptr, nullptr, &at, 0xFFFFFFFF);
        g_pSprite->Flush();
        t->Release();
        Save("picture-splash");
    }
    // BACK4: the sky scaled 1.7 about the middle, behind the tower room's frame, sampled
    // bilinearly as the game's device samples the backgrounds.
    Begin();
    {
        // The middle of the 512 x 512 source lands on (400, 300) whatever the scale and angle. At
        // 1.7 it is about 870 pixels across, roughly -35 to 835 before the slight turn, so it
        // reaches past both sides of the page.
        D3DXVECTOR3 centre(256, 256, 0);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        Picture(39, 400, 300, 0, 0, 512, 512, 1.7f, 0xFFFFFFFF, 0.05f, &centre);
        // Back to point sampling, so that the frame and later pages are drawn without smoothing.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    Picture(41, 0, 0, 0, 0, 800, 600);
    Save("picture-back4");
    // The intro's regions in their places (the scene standing, step 1).
    Begin();
    // One 157 x 157 region repeated six by four covers 942 x 628, enough to fill the page.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            Picture(0, 157 * i, 157 * j, 355, 355, 157, 157);
    {
        D3DXVECTOR3 glow(97, 97, 0), emblem(100, 130, 0);
        // With a destination factor of one the two glows add to what is beneath them instead of
        // covering it. They share a pivot and turn opposite ways. The usual factor has to return
        // before the emblem, or that would be added as well.
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        Picture(0, 250, 300, 0, 320, 195, 190, 2.0f, 0x66FFFFFF, 0.3f, &glow);
        Picture(0, 250, 300, 0, 320, 195, 190, 1.6f, 0x66FFFFFF, -0.3f, &glow);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        Picture(0, 280, 300, 0, 0, 196, 262, 1.0f, 0xFFFFFFFF, 0, &emblem);
    }
    Picture(0, 340, 230, 260, 0, 248, 88);
    Picture(0, 480, 290, 275, 94, 219, 41);
    Picture(0, 230, 201, 26, 272, 42, 37);
    Save("picture-intro");
    // The fifteen chapter pictures, four to a page.
    for (int page = 0; page < 4; ++page)
    {
        Begin();
        // Three full pages and a last one of three, covering entries 21 to 35.
        for (int k = 0; k < 4 && page * 4 + k < 15; ++k)
        {
            const int entry = 21 + page * 4 + k;
            // At 0.74 a 512 x 384 picture is about 379 x 284, which fits a quarter of the page
            // with the 8 pixel margin.
            Picture(entry, (k % 2) * 400 + 8, (k / 2) * 300 + 8, 0, 0, 512, 384, 0.74f);
            Label(1, (k % 2) * 400 + 16, (k / 2) * 300 + 12, std::to_wstring(entry), 0xFFFFE0A0);
        }
        Save("picture-chapters-" + std::to_string(page + 1));
    }
}

TEST_F(ContactSheet, ScreensBuiltFromTheirPieces)
{
    CSpriteFile ui, board, back, particles;
    ASSERT_TRUE(LoadSprites(ui, 4));
    ASSERT_TRUE(LoadSprites(board, 18));
    ASSERT_TRUE(LoadSprites(back, 48));
    ASSERT_TRUE(LoadSprites(particles, 7));

    // The main menu over the first chapter's background.
    Begin();
    Picture(46, 0, 0, 0, 0, 800, 600);
    Anim(back, 4, 0, 346, 141);
    for (int i = 0; i < 6; ++i)
    {
        const int at[6][2] = {{25, -30}, {107, 122}, {744, 110}, {631, 59}, {639, 249}, {222, 14}};
        const int frames[6] = {0, 1, 0, 1, 1, 1};
        // Row i of the positions goes with frames[i], so the two tables must stay the same length.
        Anim(back, 1, frames[i], at[i][0], at[i][1]);
    }
    Anim(ui, 13, 0, 400, 150);
    Anim(ui, 14, 0, 190, 105);
    Anim(ui, 15, 0, 400, 150);
    Anim(ui, 16, 0, 610, 95);
    {
        const std::string logo = ReadAll(GameDir() / "logodata" / "logo.png");
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, logo.data(), static_cast<UINT>(logo.size()), D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                  D3D_OK);
        // Centres the logo on (400, 240) from its texture size: one 300 wide starts at x = 250.
        D3DXVECTOR3 at(400.0f - t->Width() / 2, 240.0f - t->Height() / 2, 0);
        g_pSprite->Draw(t, nullptr, nullptr, &at, 0xFFFFFFFF);
        g_pSprite->Flush();
        t->Release();
    }
    Panel(ui, 100, 300, 600, 280, strings.GetText(0));
    Frame9(ui, 21, 160, 350, 475, 25);
    Label(1, 400, 350, L"Good evening, Ailsa !", 0xFFFFFFFF, FONT_CENTER);
    Button(ui, 160, 390, 230, strings.GetText(1), 0, 1.0f);
    Button(ui, 160, 440, 230, strings.GetText(2), 0);
    Button(ui, 160, 490, 230, strings.GetText(17), 2);
    Button(ui, 405, 390, 230, strings.GetText(10), 0);
    Button(ui, 405, 440, 230, strings.GetText(76), 0);
    Button(ui, 405, 490, 230, strings.GetText(18), 0);
    Save("screen-menu");

    // A level: the HUD, the grid, tiles of every look, the frame, the row preview, the wheel.
    Begin();
    Picture(46, 0, 0, 0, 0, 800, 600);
    Anim(board, 0, 0, 0, 0);
    Anim(board, 5, 0, 800, 0);
    Anim(board, 1, 0, 140, 195);
    {
        // Shows the gauge partly full, keeping the lower 120 of 190 rows. The first 70 are skipped
        // and the piece is placed at 436 - 120 = 316, so its foot stays at 436 whatever the level.
        CSpriteAnim gauge(4, 6, 436 - 120);
        gauge.DrawCropped(&board, -1, 190 - 120, -1, 120);
    }
    Anim(board, 3, 0, 780, 105);
    Anim(board, 2, 0, 695, 403);
    Label(1, 75, 27, L"12345", 0xFFFFFFFF, FONT_CENTER | FONT_BASELINE);
    Label(1, 85, 214, L"12/30", 0xFFFFFFFF, FONT_CENTER | FONT_BASELINE);
    Label(2, 22, 53, strings.GetText(74));
    Label(2, 123, 53, L"17", 0xFFFFFFFF, FONT_RIGHT);
    Label(1, 735, 565, strings.GetText(69), 0xFFFFFFFF, FONT_CENTER);
    // The corner of the grid. Twelve columns and fourteen rows of 32 make it 384 x 448, the
    // offsets used for the right and bottom borders below.
    const int ox = 200, oy = 60;
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 14; ++r)
            Anim(board, 7, 0, ox + 32 * c, oy + 32 * r);
    for (int c = 0; c < 12; ++c)
        for (int r = 5; r < 14; ++r)
        {
            // Kinds and looks come from arithmetic rather than chance, so the page is the same on
            // every run. For c = 3, r = 10 the sum is 21 + 30 + 0 = 51, giving kind 3.
            const int kind = (c * 7 + r * 3 + (c * r) % 5) % 6;
            const int look = (c + r) % 11 == 0 ? 2 : ((c * r) % 13 == 1 ? 4 : ((c + 2 * r) % 17 == 3 ? 6 : 0));
            // Looks are even frames, and the odd one after each is its second state, shown in
            // column 3 from row 10 down. The cell c = 3, r = 10 has look 0 and so draws frame 1.
            Anim(board, 8 + kind, look + ((c == 3 && r > 9) ? 1 : 0), ox + 32 * c, oy + 32 * r);
        }
    // The border comes after the tiles so that it lies over them, and its corners come last to
    // cover the ends of the edges.
    for (int j = 0; j < 12; ++j)
    {
        Anim(board, 6, 2, ox + 32 * j, oy);
        Anim(board, 6, 3, ox + 32 * j, oy + 448);
    }
    for (int k = 0; k < 14; ++k)
    {
        Anim(board, 6, 0, ox, oy + 32 * k);
        Anim(board, 6, 1, ox + 384, oy + 32 * k);
    }
    Anim(board, 6, 4, ox, oy);
    Anim(board, 6, 6, ox, oy + 448);
    Anim(board, 6, 5, ox + 384, oy);
    Anim(board, 6, 7, ox + 384, oy + 448);
    Anim(board, 27, 0, ox, 523);
    for (int j = 0; j < 12; ++j)
    {
        Anim(board, 27, 1, ox + 32 * j, 523);
        // Since 5 and 12 share no factor, j * 5 % 12 visits each of the frames 0 to 11 once: 0, 5,
        // 10, 3 and so on. From the eighth tile on they are dimmed.
        Anim(board, 14, (j * 5) % 12, ox + 32 * j, 523, j < 7 ? 0xFFFFFFFF : 0xFF999999);
        if (j == 4)
            Anim(board, 23, 0, ox + 32 * j, 523);
    }
    Anim(board, 27, 2, ox + 384, 523);
    Anim(board, 24, 0, ox + 32 * 5 + 16, oy + 32 * 4);
    Anim(board, 20, 2, 118, 522);
    Anim(board, 20, 1, 78, 522);
    Anim(board, 20, 2, 108, 542);
    Anim(board, 20, 0, 78, 522);
    // Offsets from the centre at (78, 522), so the first slot is at (25, 495).
    const int slots[5][2] = {{-53, -27}, {-58, 4}, {-46, 34}, {-21, 55}, {11, 57}};
    for (int p = 0; p < 5; ++p)
    {
        Anim(board, 18, p, 78 + slots[p][0], 522 + slots[p][1]);
        if (p == 4)
            Anim(board, 18, 5, 78 + slots[p][0], 522 + slots[p][1]);
    }
    Anim(board, 19, 1, 78, 522, 0xFF666666);
    {
        // The piece is drawn dimmed in full, then its lower half again in full colour. Taking r.h
        // - r.h / 2 for the skipped rows keeps odd heights exact: 41 rows skip 21 and keep 20. The
        // same 21 moves the piece down, so the two halves line up.
        const CRect4 r = BoxOf(board, 19, 1).rect;
        CSpriteAnim charged(19, 78, 522 + r.h - r.h / 2);
        charged.m_nFrame = 1;
        charged.DrawCropped(&board, -1, r.h - r.h / 2, -1, r.h / 2);
    }
    Anim(board, 20, 3, 78, 522);
    Save("screen-level");

    // Windows: a message with the owl and its arrow, a frame title, sliders, check boxes and
    // the name box; the upgrade buttons.
    Begin();
    Picture(36, 0, 0, 0, 0, 800, 600);
    {
        const std::vector<WORD> text = strings.Encode(strings.GetText(152));
        // The wrapped text is measured first because the box and the button hang on its height.
        // With h = 60 the box is 121 high and the button sits at y = 268.
        const int h = fonts[2].GetWrappedHeight(200, 200, 400, fonts[2].GetLineHeight(), text.data(),
                                                static_cast<int>(text.size()));
        Frame9(ui, 4, 196, 196, 408, h + 53 + 8);
        fonts[2].DrawWrapped(200, 200, 400, fonts[2].GetLineHeight(), text.data(), static_cast<int>(text.size()),
                             0xFFFFFFFF, nullptr, 9);
        Button(ui, 200 + 120, 200 + h + 8, 160, strings.GetText(22), 0);
        Anim(ui, 10, 0, 150, 230);
        D3DXMATRIX m;
        D3DXVECTOR2 at(95 + 10, 505 - 10);
        // atan2(20, -20) is 135 degrees, so the arrow turns by -225, the same as +135. The
        // position is in the matrix, which is why the arrow itself is drawn at (0, 0).
        D3DXMatrixAffineTransformation2D(&m, 1, nullptr, static_cast<float>(-std::atan2(20.0, -20.0) - M_PI / 2), &at);
        g_pSprite->SetTransform(&m);
        Anim(ui, 6, 0, 0, 0);
        g_pSprite->SetTransform(&g_matIdentity);
        Anim(board, 20, 0, 78, 522);
    }
    Frame9(ui, 4, 550, 10, 130, 20);
    Label(1, 615, 7, strings.GetText(172), 0xFF00FF00, FONT_CENTER);
    Frame9(ui, 4, 700, 10, 90, 20);
    Label(1, 780, 7, L"3/15", 0xFFFFFFFF, FONT_RIGHT);
    Panel(ui, 120, 330, 550, 260, strings.GetText(10));
    for (int i = 0; i < 2; ++i)
    {
        // Each round draws a slider at y and a check box 80 below it, so the sliders sit at 390
        // and 430 and the boxes at 470 and 510.
        const int y = 390 + 40 * i;
        Label(1, 380, y, strings.GetText(i == 0 ? 19 : 24), 0xFFFFFFFF, FONT_RIGHT);
        Anim(ui, 2, 0, 390, y);
        Tiled(ui, 2, 3, 410, y, 160, -1, 0xFFFFFFFF);
        Anim(ui, 2, 4, 570, y);
        // The track runs from 410 to 570, and the knobs stand at 450 and 510 to show two settings.
        Anim(ui, 2, 7 + i, 410 + 40 + 60 * i, y);
        Anim(ui, 3, i, 220, y + 80);
        Label(1, 250, y + 80, strings.GetText(i == 0 ? 21 : 220), 0xFFFFFFFF, 1);
    }
    Anim(ui, 5, 0, 400, 470);
    // The middle is 201 wide from 412, which brings it to 613, where the right end is drawn.
    Tiled(ui, 5, 1, 412, 470, 201, -1, 0xFFFFFFFF);
    Anim(ui, 5, 2, 613, 470);
    Label(1, 412, 470 + BoxOf(ui, 5, 1).rect.h - 10, L"Ailsa_", 0xFFFFFFFF, FONT_BASELINE);
    for (int i = 0; i < 4; ++i)
    {
        Anim(ui, 19, 1 + i, 140 + 150 * i, 540);
        // Starting at d = i gives button i 4 - i marks, from four on the first to one on the last.
        // They fill from the right, because the place depends on d alone.
        for (int d = i; d < 4; ++d)
            Anim(ui, 19, 6, 140 + 150 * i + 27 + 19 * d, 540 + 12);
        Anim(ui, 19, 0, 140 + 150 * i, 540);
    }
    Save("screen-windows");
}

}  // namespace
