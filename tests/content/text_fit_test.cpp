// The texts fit where the game draws them, measured with the game's fonts: captions inside
// their buttons, labels inside their boxes, message and help texts inside their windows and on
// the screen, the credits and the closing text within their scroll and page.

#include <gtest/gtest.h>

#include <string>

#include "ContentFixture.h"
#include "content/Fonts.h"
#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"

using namespace content_test;

namespace {

class TextFit : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        const std::string bytes = ReadAll(GameDir() / "Resources" / "strings.ykt");
        ASSERT_TRUE(table.Load(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
        const int entries[3][2] = {{10, 9}, {11, 12}, {13, 14}};
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_EQ(fonts[i].Load(entries[i][0], entries[i][1], nullptr), 0);
            fonts[i].m_Spacing = content::FONT_SPACING[i];
        }
        CSpriteFile ui;
        ASSERT_TRUE(LoadSprites(ui, 4));
        capLeft = BoxOf(ui, 0, 0).rect.w;
        capRight = BoxOf(ui, 0, 2).rect.w;
    }
    void TearDown() override
    {
        for (CBitmapFont& f : fonts)
            f.OnDestroyDevice();
        DeviceFixture::TearDown();
    }
    int Width(int font, int id) const
    {
        return fonts[font].GetTextWidth(table.GetGlyphs(id), table.GetLength(id));
    }
    int Width(int font, const std::wstring& text) const
    {
        const std::vector<WORD> glyphs = table.Encode(text.c_str());
        return fonts[font].GetTextWidth(glyphs.data(), static_cast<int>(glyphs.size()));
    }
    int Height(int font, int id, int width) const
    {
        return fonts[font].GetWrappedHeight(0, 0, width, fonts[font].GetLineHeight(), table.GetGlyphs(id),
                                            table.GetLength(id));
    }
    int Line(int font) const { return fonts[font].GetLineHeight(); }

    CStringTable table;
    CBitmapFont fonts[3];
    int capLeft = 0, capRight = 0;
};

TEST_F(TextFit, ButtonCaptionsFitBetweenTheirCaps)
{
    // {string, button width} of every button the windows define.
    const std::pair<int, int> buttons[] = {
        {1, 230},   {2, 230},   {17, 230},  {10, 230},  {76, 230},  {18, 230},  {22, 190},  {23, 190},
        {22, 200},  {214, 200}, {215, 200}, {20, 200},  {25, 180},  {26, 180},  {26, 190},  {22, 160},
        {23, 160},  {87, 200},  {88, 200},  {89, 200},  {82, 200},  {85, 200},  {84, 200},  {83, 200},
        {20, 180},  {14, 200},  {182, 200}, {0, 190},   {31, 220},  {28, 220},  {174, 200}, {177, 200},
        {204, 200},
    };
    for (const auto& [id, width] : buttons)
        EXPECT_LE(Width(1, id) + capLeft + capRight + 8, width) << "string " << id << " in a button " << width;
}

TEST_F(TextFit, WindowLabelsFitTheirBoxes)
{
    // Wrapped labels of font 1: {string, width, height}.
    const int boxes[][3] = {{32, 380, 160}, {35, 340, 120}, {36, 340, 120}, {15, 420, 120},
                            {16, 380, 120}, {205, 380, 120}, {176, 460, 130}};
    for (const auto& b : boxes)
        EXPECT_LE(Height(1, b[0], b[1]), b[2]) << "string " << b[0];
    // One-line labels of font 1 in the room the window leaves them: {string, room}.
    const int lines[][2] = {
        {19, 230}, {24, 230},   // volume labels, right-aligned left of the sliders
        {21, 400}, {33, 400}, {220, 400},  // check box labels
        {216, 345},  // the name label over the name box
        {69, 110},   // the HUD's menu label in its plate
        {172, 126},  // the hint button
        {47, 110},   // the points box caption
    };
    for (const auto& l : lines)
        EXPECT_LE(Width(1, l[0]), l[1]) << "string " << l[0];
    // The greeting with the longest name a player may type.
    EXPECT_LE(Width(1, std::wstring(table.GetText(67)) + L" WWWWWWWWWW !"), 470);
    // Font 2 labels of the HUDs: the level word left of the level number, the map HUD boxes.
    EXPECT_LE(Width(2, 74) + Width(2, L"100"), 100);
    EXPECT_LE(Width(2, 91), 100);
    EXPECT_LE(Width(2, 42), 116);
    // Upgrade labels stand 160 apart.
    for (int id = 183; id <= 191; ++id)
        EXPECT_LE(Width(1, id), 150) << "string " << id;
    // High-score table titles in their 460-wide frame.
    for (int id = 206; id <= 213; ++id)
        EXPECT_LE(Width(1, id), 440) << "string " << id;
    // The ten rows of a table, one line of font 1 each, from the table's top at y 190 down to the
    // frame of the paging buttons at y 400.
    EXPECT_LE(10 * Line(1), 400 - 190);
}

TEST_F(TextFit, PanelTitlesFitTheCrestBehindThem)
{
    for (int id : {0, 1, 2, 10, 17, 18, 26, 28, 29, 30, 34, 49, 88, 89, 175})
        EXPECT_LE(Width(1, id), 160) << "string " << id;
}

TEST_F(TextFit, MessagesFitTheirWindowsOnTheScreen)
{
    // {string, top of the text}: a message's box is the text + 53 high with its OK button.
    const int messages[][2] = {
        {131, 320}, {132, 320}, {133, 320}, {134, 320}, {135, 320}, {136, 320}, {137, 320}, {138, 250},
        {139, 250}, {140, 250}, {141, 250}, {142, 250}, {143, 250}, {144, 250}, {145, 200}, {146, 150},
        {150, 220}, {151, 160}, {152, 160}, {153, 160}, {154, 160}, {155, 250}, {156, 250}, {157, 250},
        {159, 250}, {160, 250},
    };
    for (const auto& m : messages)
    {
        const int h = Height(2, m[0], 400);
        EXPECT_LE(h, 10 * Line(2)) << "string " << m[0];
        EXPECT_LE(m[1] + h + 53, 596) << "string " << m[0];
    }
    // The map's chapter and caption windows have no button.
    for (int id : {147, 148, 149, 158})
        EXPECT_LE(Height(2, id, 400), 4 * Line(2)) << "string " << id;
}

TEST_F(TextFit, HelpTextsFitWithoutScrolling)
{
    // {string, x, y, width, height (-1: the text's own + 10)} of the help table.
    const int help[][5] = {
        {105, 170, 210, 460, 80}, {106, 170, 210, 460, 80}, {107, 170, 210, 460, 80}, {108, 170, 210, 460, 80},
        {109, 170, 210, 460, 80}, {110, 170, 210, 460, 80}, {103, 150, 5, 200, -1},   {102, 150, 45, 200, -1},
        {99, 150, 195, 200, -1},  {98, 150, 195, 200, -1},  {104, 65, 250, 300, -1},  {101, 150, 450, 200, -1},
        {97, 380, 460, 350, -1},  {100, 480, 50, 200, -1},  {118, 150, 10, 500, -1},  {119, 150, 10, 500, -1},
        {120, 150, 10, 500, -1},  {121, 150, 10, 500, -1},  {114, 200, 120, 400, 80}, {115, 200, 120, 400, 80},
        {116, 200, 120, 400, 80}, {111, 50, 320, 420, -1},  {112, 50, 320, 420, -1},  {113, 50, 320, 420, -1},
        {118, 50, 320, 420, -1},  {119, 50, 320, 420, -1},  {120, 50, 320, 420, -1},  {121, 50, 320, 420, -1},
    };
    for (const auto& h : help)
    {
        const int text = Height(2, h[0], h[3]);
        if (h[4] > 0)
        {
            EXPECT_LE(text, h[4]) << "string " << h[0] << " would scroll";
        }
        EXPECT_LE(h[2] + text + 10, 596) << "string " << h[0] << " leaves the screen";
    }
    // Upgrade help: 480 x 60, at most three lines.
    for (int id = 122; id <= 130; ++id)
    {
        EXPECT_LE(Height(2, id, 480), 60) << "string " << id;
        EXPECT_LE(Height(2, id, 480), 3 * Line(2)) << "string " << id;
    }
}

TEST_F(TextFit, CreditsAndTheClosingTextFitTheirScreens)
{
    // The credits scroll from y 610 until the scroll wraps at 1500, at x 100.
    EXPECT_LE(Height(1, 79, 800), 890);
    const std::wstring credits = table.GetText(79);
    size_t start = 0;
    while (start <= credits.size())
    {
        const size_t end = std::min(credits.find(L'\n', start), credits.size());
        EXPECT_LE(Width(1, credits.substr(start, end - start)), 680) << plat::Utf8FromWide(credits.substr(start, end - start));
        start = end + 1;
    }
    // The completed screen: 700 wide from y 200, under the title.
    EXPECT_LE(Height(1, 222, 700), 16 * Line(1));
    // Large words of font 0: across the screen, or across the board for its pop-ups.
    for (int id : {4, 6, 9, 50, 173, 197, 198, 200, 201, 202, 218, 221})
        EXPECT_LE(Width(0, id), 760) << "string " << id;
    EXPECT_LE(Width(0, 196), 380);
    EXPECT_LE(Width(0, 217), 480);   // the upgrade title in its frame
    EXPECT_LE(Width(0, 199) / 2, 380);  // the catch caption, drawn at half size
}

}  // namespace
