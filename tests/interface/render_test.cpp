// The interface's drawing on headless frames with the game's own art: the fade and grey tints,
// greyed and disabled buttons, the name box's cursor, the upgrade dots, the ring buttons'
// scale, the ornament, and the help box's place, wobble and scroll. Pictures of the menu
// screen's windows as a player sees them are saved under <build>/interface-render/.
//
// Tests that need a still picture stop the interface's update with a screen transition (the
// frame driver then only draws it) and set the states they draw.

#include <algorithm>
#include <cmath>

#include "InterfaceHeadless.h"
#include "interface/WindowDefinitions.h"
#include "shell/Users.h"

namespace interface_test {
namespace {

struct Box
{
    int left = kScreenW, top = kScreenH, right = -1, bottom = -1;  // inclusive; empty: right < left
    bool Empty() const { return right < left; }
    void Add(int x, int y)
    {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

uint32_t At(const Pixels& p, int x, int y)
{
    return p[static_cast<size_t>(y) * kScreenW + x] & 0xFFFFFF;
}

// The drawn pixels (not black) inside a rectangle of the screen.
Box Drawn(const Pixels& p, int left = 0, int top = 0, int right = kScreenW, int bottom = kScreenH)
{
    Box b;
    for (int y = std::max(top, 0); y < std::min(bottom, kScreenH); ++y)
        for (int x = std::max(left, 0); x < std::min(right, kScreenW); ++x)
            if (At(p, x, y) != 0)
                b.Add(x, y);
    return b;
}

// The pixels where two frames differ.
Box Differ(const Pixels& a, const Pixels& b)
{
    Box box;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (At(a, x, y) != At(b, x, y))
                box.Add(x, y);
    return box;
}

int Channel(uint32_t c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

// The box a frame of an interface animation covers when drawn at (x, y).
Box PieceBox(int animation, int frame, int x, int y)
{
    CSpriteAnim anim(animation, x, y);
    anim.m_nFrame = frame;
    const RECT r = anim.GetBounds(&g_InterfaceManager.m_Sprites);
    Box b;
    b.Add(x + r.left, y + r.top);
    b.Add(x + r.right - 1, y + r.bottom - 1);
    return b;
}

bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class InterfaceRender : public HeadlessInterface
{
protected:
    // Draws `frames` frames and keeps the last.
    Pixels Draw(int frames = 2)
    {
        Pixels last;
        afterDraw = [&](int, const Pixels& p) { last = p; };
        Run(frames);
        return last;
    }
};

// ---- pictures of the menu screen's windows ------------------------------------------------------

TEST_F(InterfaceRender, MenuWindowsAsThePlayerSeesThem)
{
    const WCHAR* names[] = {L"Ann", L"Wilhelmina", L"Cid"};
    for (const WCHAR* name : names) {
        WCHAR* copy = new WCHAR[USER_NAME_UNITS]();
        wcsncpy(copy, name, USER_NAME_UNITS - 1);
        g_Users.push_back(copy);
    }
    g_nCurrentUser = 0;

    struct Picture
    {
        const char* name;
        const int* definition;
        int words;
        int control;  // hovered, then pressed
        bool still;   // nothing else on the screen moves
    } pictures[] = {
        {"main-menu", g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, IDC_OPTIONS, false},
        {"options", g_OptionsWindow, OPTIONS_WINDOW_WORDS, IDC_BACK, true},
        {"users", g_UsersWindow, USERS_WINDOW_WORDS, IDC_NEW_USER, true},
        {"message-56", g_MessageWindows[56 - MESSAGE_FIRST], MESSAGE_WORDS, IDC_OK_MESSAGE, false},
    };
    for (const Picture& pic : pictures) {
        SCOPED_TRACE(pic.name);
        TearDown();
        SetUp();
        SetUserTexts();
        g_nGameScreen = pic.still ? kInterfaceOnly : SCREEN_MENU;
        g_InterfaceManager.OpenWindow(pic.definition, pic.words, true, true, true, true, false, 5, false, false, 0,
                                      -300);
        if (CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST)) {
            list->m_Selection = 1;
            list->m_LineCount = 3;
        }
        if (CInterfaceElement* slider = g_InterfaceManager.FindElement(IDC_EFFECTS_VOLUME))
            slider->m_Value = slider->m_Maximum * 3 / 4;
        if (CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_CUSTOM_CURSOR))
            box->m_bChecked = 1;
        const CInterfaceElement* button = g_InterfaceManager.FindElement(pic.control);
        ASSERT_NE(button, nullptr);
        const int x = button->m_X + button->m_Width / 2, y = button->m_Y + button->m_Height / 2;
        MoveTo(30, x, y);  // after the fade-in
        Press(60, x, y);
        Pixels idle, hovered, pressed;
        afterDraw = [&](int frame, const Pixels& p) {
            if (frame == 29)
                idle = p;
            if (frame == 59)
                hovered = p;
            if (frame == 63)
                pressed = p;
        };
        Run(63);
        ASSERT_TRUE(SavePng(std::string(pic.name), idle));
        ASSERT_TRUE(SavePng(std::string(pic.name) + "-hovered", hovered));
        ASSERT_TRUE(SavePng(std::string(pic.name) + "-pressed", pressed));
        // The hover lights the button (and shows its help, when it has one); the press changes
        // it again.
        const Box hover = Differ(idle, hovered);
        EXPECT_FALSE(hover.Empty());
        EXPECT_FALSE(Differ(hovered, pressed).Empty());
        if (pic.still) {
            EXPECT_TRUE(Inside(hover, Box{button->m_X - 1, button->m_Y - 1, button->m_X + button->m_Width,
                                          button->m_Y + button->m_Height}))
                << hover;
        }
    }
    FreeUsers();
    g_nCurrentUser = -1;
}

// ---- tints --------------------------------------------------------------------------------------

TEST_F(InterfaceRender, AFadingWindowScalesItsArtByItsAlphaAndGreyScalesItsColour)
{
    // A check box and a frame apart from each other: nothing drawn over anything else.
    const std::vector<int> def = {40, 100, 100, ELEM_CHECKBOX, IDC_DETAIL, 0, 0, 20, 20, -1, -1,
                                  ELEM_FRAME,    0,          100, 0, 200, 60, -1,
                                  ELEM_UPGRADE,  63,         0, 200, 4, -1, -1, -1};
    g_bTransition = 1;
    CInterfaceWindow* w = Open(def);
    CInterfaceElement* upgrade = w->m_Elements[2];
    ASSERT_TRUE(upgrade->m_bGreyed) << "level 4 is greyed";
    upgrade->m_bGreyed = 0;
    const Pixels opaque = Draw();
    TearDown();
    SetUp();
    g_bTransition = 1;
    w = Open(def);
    w->m_fFading = 1;
    w->m_fAlpha = 0.5f;
    const Pixels faded = Draw();
    TearDown();
    SetUp();
    g_bTransition = 1;
    Open(def);  // the upgrade greyed
    const Pixels greyed = Draw();
    g_bTransition = 0;

    const float alpha = static_cast<float>(static_cast<int>(0.5f * 255)) / 255;
    const float grey = 0xB2 / 255.0f;
    int checked = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const uint32_t o = At(opaque, x, y);
            if (!o)
                continue;
            const bool upgradeArea = y >= 300;
            for (int shift : {0, 8, 16}) {
                if (!upgradeArea) {
                    ASSERT_NEAR(Channel(At(faded, x, y), shift), Channel(o, shift) * alpha, 2) << x << ", " << y;
                } else {
                    ASSERT_NEAR(Channel(At(greyed, x, y), shift), Channel(o, shift) * grey, 2) << x << ", " << y;
                }
            }
            ++checked;
        }
    EXPECT_GT(checked, 2000);
}

TEST_F(InterfaceRender, GreyedButtonsLookPressedWithAFaintCaptionAndDisabledOnesShowTheLock)
{
    // Four buttons of one width, one above the other: plain, pressed, greyed, disabled.
    const std::vector<int> def = {41,          100, 100, ELEM_BUTTON, 81, 0, 0,   200, -1, 22, -1,
                                  ELEM_BUTTON, 82,  0,   60,          200, -1, 22, -1,
                                  ELEM_BUTTON, 83,  0,   120,         200, -1, 22, -1,
                                  ELEM_DISABLED_BUTTON, 84, 0, 180, 200, -1, 22, -1};
    g_bTransition = 1;
    CInterfaceWindow* w = Open(def);
    w->m_Elements[1]->m_State = ELEMSTATE_PRESSED;
    w->m_Elements[2]->m_bGreyed = 1;
    const CInterfaceElement* b = w->m_Elements[0];
    const int cx = b->m_X + b->m_Width / 2, cy = b->m_Y + b->m_Height / 2;
    const Box lockPiece = PieceBox(IANIM_LOCK, 1, cx, cy);
    const Pixels p = Draw();
    g_bTransition = 0;
    SavePng("buttons-plain-pressed-greyed-disabled", p);

    auto shifted = [&](int row, int x, int y) { return At(p, x, y + 60 * row); };
    // The greyed button's caps are the pressed look's.
    for (int y = b->m_Y; y < b->m_Y + b->m_Height; ++y)
        for (int x = b->m_X; x < b->m_X + b->m_LeftWidth; ++x)
            ASSERT_EQ(shifted(2, x, y), shifted(1, x, y)) << x << ", " << y;
    // Its caption is fainter than the plain one's.
    auto brightest = [&](int row) {
        int best = 0;
        for (int y = b->m_Y; y < b->m_Y + b->m_Height; ++y)
            for (int x = b->m_X + b->m_Width / 2 - 15; x < b->m_X + b->m_Width / 2 + 15; ++x)
                best = std::max(best, Channel(shifted(row, x, y), 16) + Channel(shifted(row, x, y), 8) +
                                          Channel(shifted(row, x, y), 0));
        return best;
    };
    EXPECT_LT(brightest(2), brightest(0));
    // The disabled button is the greyed one with the lock over its centre.
    Box lock;
    for (int y = b->m_Y; y < b->m_Y + b->m_Height; ++y)
        for (int x = b->m_X - 2; x < b->m_X + b->m_Width + 2; ++x)
            if (shifted(2, x, y) != shifted(3, x, y))
                lock.Add(x, y);
    ASSERT_FALSE(lock.Empty());
    EXPECT_TRUE(Inside(lock, lockPiece)) << lock << " in " << lockPiece;
    EXPECT_LE(std::abs((lock.left + lock.right) / 2 - cx), 1);
    EXPECT_LE(std::abs((lock.top + lock.bottom) / 2 - cy), 1);
}

// ---- moving parts -------------------------------------------------------------------------------

TEST_F(InterfaceRender, TheNameBoxCursorBlinksAfterTheText)
{
    const std::vector<int> def = {2, 130, 310, ELEM_NAMEBOX, IDC_NAMEBOX, 85, 75, 345, -1, -1};
    Open(def);
    Type(1, U"Moor");
    const CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_NAMEBOX);
    const int frames = 79;
    std::vector<float> blink(frames + 1, 0);
    std::vector<Pixels> strip(frames + 1);  // the box's rows right of the text's start
    afterUpdate = [&](int frame) { blink[static_cast<size_t>(frame)] = g_fBlinkTimer; };
    afterDraw = [&](int frame, const Pixels& p) {
        Pixels& out = strip[static_cast<size_t>(frame)];
        for (int y = box->m_Y; y < box->m_Y + box->m_Height; ++y)
            for (int x = box->m_X; x < box->m_X + box->m_Width; ++x)
                out.push_back(At(p, x, y));
    };
    Run(frames);
    ASSERT_EQ(box->m_GlyphCount, 4);
    // A frame without the cursor, to tell the cursor's pixels by.
    int plain = 2;
    while (plain <= frames && blink[static_cast<size_t>(plain)] > 0.3f)
        ++plain;
    ASSERT_LE(plain, frames);
    const int width = box->m_Width;
    const int textEnd = box->m_LeftWidth + g_Fonts[1].GetTextWidth(box->m_pGlyphs, box->m_GlyphCount);
    int shown = 0;
    for (int frame = 2; frame <= frames; ++frame) {
        const bool on = blink[static_cast<size_t>(frame)] > 0.3f;
        Box cursor;
        const Pixels& s = strip[static_cast<size_t>(frame)];
        const Pixels& base = strip[static_cast<size_t>(plain)];
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != base[i])
                cursor.Add(static_cast<int>(i) % width, static_cast<int>(i) / width);
        EXPECT_EQ(!cursor.Empty(), on) << "frame " << frame;
        if (!cursor.Empty()) {
            EXPECT_GE(cursor.left, textEnd - 2) << "after the text, frame " << frame;
        }
        shown += on;
    }
    // 0.2 s of every 0.5 s.
    EXPECT_NEAR(shown, 78 * 2 / 5, 2);
}

TEST_F(InterfaceRender, UpgradeDotsBlinkForTheLevelsStillToBuy)
{
    const std::vector<int> def = {14, 0, 0, ELEM_UPGRADE, 63, 300, 200, 1, -1, -1, -1,
                                  ELEM_UPGRADE, 64, 300, 300, 4, -1, -1, -1};
    Open(def);
    Box dotBoxes[4];
    for (int i = 0; i < 4; ++i)
        dotBoxes[i] = PieceBox(IANIM_UPGRADE, 6, 300 + 27 + 19 * i, 200 + 12);
    Pixels on, off;
    afterDraw = [&](int, const Pixels& p) {
        if (g_fTick500msAccum < 0.3f)
            on = p;
        else
            off = p;
    };
    Run(30);
    ASSERT_FALSE(on.empty());
    ASSERT_FALSE(off.empty());
    const Box blink = Differ(on, off);
    // Three dots, levels 1 to 3, on the level-1 button; none on the greyed level-4 one.
    Box dots;
    for (int i = 1; i <= 3; ++i) {
        const Box& dot = dotBoxes[i];
        bool any = false;
        for (int y = dot.top; y <= dot.bottom; ++y)
            for (int x = dot.left; x <= dot.right; ++x)
                any |= At(on, x, y) != At(off, x, y);
        EXPECT_TRUE(any) << "dot " << i;
        dots.Add(dot.left, dot.top);
        dots.Add(dot.right, dot.bottom);
    }
    EXPECT_TRUE(Inside(blink, dots)) << blink << " outside " << dots;
    const Box& level0Dot = dotBoxes[0];
    for (int y = level0Dot.top; y <= level0Dot.bottom; ++y)
        for (int x = level0Dot.left; x < dots.left; ++x)
            EXPECT_EQ(At(on, x, y), At(off, x, y)) << "the bought level does not blink";
}

TEST_F(InterfaceRender, ARingButtonGrowsAboutItsCentre)
{
    // Without a string the ring is drawn alone.
    const std::vector<int> def = {4, 0, 0, ELEM_RING_BUTTON, IDC_MODE_PUSH, 400, 300, 0, 0, -1, 14, -1};
    int fullWidth = 0;
    Box boxes[2];
    const float ratios[2] = {0.7f, 1.0f};
    for (int k = 0; k < 2; ++k) {
        TearDown();
        SetUp();
        g_bTransition = 1;
        CInterfaceWindow* w = Open(def);
        CInterfaceElement* ring = w->m_Elements[0];
        ring->m_fRatio = ratios[k];
        fullWidth = ring->m_Width;
        boxes[k] = Drawn(Draw());
        g_bTransition = 0;
        ASSERT_FALSE(boxes[k].Empty());
        const int cx = ring->m_X + ring->m_Width / 2, cy = ring->m_Y + ring->m_Height / 2;
        EXPECT_LE(std::abs((boxes[k].left + boxes[k].right) / 2 - cx), 1) << boxes[k];
        EXPECT_LE(std::abs((boxes[k].top + boxes[k].bottom) / 2 - cy), 1) << boxes[k];
    }
    const int small = boxes[0].right - boxes[0].left + 1, full = boxes[1].right - boxes[1].left + 1;
    EXPECT_NEAR(full, fullWidth, 2);
    EXPECT_NEAR(small, 0.7 * full, 2);
}

TEST_F(InterfaceRender, TheOrnamentsPiecesStandAroundItsCentre)
{
    // The menu screen draws the ornament at (400, 150); nothing else is open. Its pieces bob
    // with the time: (x, y) of each at time t.
    g_nGameScreen = SCREEN_MENU;
    g_LogoImage.Release();  // the title under the ornament
    struct Piece
    {
        int animation;
        std::function<std::pair<int, int>(float)> at;
        Box reach;  // any frame of the played pieces, drawn at their place of the last frame
    } pieces[] = {
        {IANIM_ORNAMENT_CENTRE, [](float) { return std::pair(400, 150); }, {}},
        {IANIM_ORNAMENT_FIRST, [](float t) { return std::pair(190, 150 - 45 - static_cast<int>(10 * std::sin(2 * t))); }, {}},
        {IANIM_ORNAMENT_FIRST + 1, [](float t) { return std::pair(400, 150 - static_cast<int>(10 * std::cos(1.2f * t))); }, {}},
        {IANIM_ORNAMENT_FIRST + 2, [](float) { return std::pair(610, 95); }, {}},
    };
    Pixels last;
    afterDraw = [&](int, const Pixels& p) {
        last = p;
        const float t = static_cast<float>(DXUTGetTime());
        for (Piece& piece : pieces) {
            piece.reach = Box();
            const auto [x, y] = piece.at(t);
            for (int f = 0; f < g_InterfaceManager.m_Sprites.Anim(piece.animation)->m_nFrames; ++f) {
                const Box b = PieceBox(piece.animation, f, x, y);
                piece.reach.Add(b.left, b.top);
                piece.reach.Add(b.right, b.bottom);
            }
        }
    };
    Run(7);
    Box all;
    for (const Piece& piece : pieces) {
        const Box& reach = piece.reach;
        const Box drawn = Drawn(last, reach.left, reach.top, reach.right + 1, reach.bottom + 1);
        EXPECT_FALSE(drawn.Empty()) << "animation " << piece.animation;
        all.Add(reach.left, reach.top);
        all.Add(reach.right, reach.bottom);
    }
    EXPECT_TRUE(Inside(Drawn(last), all)) << Drawn(last);
    SavePng("ornament", last);
}

// ---- the help box -------------------------------------------------------------------------------

// The frame around the help box's rectangle grown by 4 px and the wobble: its pieces stand
// outside that, as far as the frame's corners reach.
Box HelpFrameBox(const RECT& r, int wobble)
{
    const int x = r.left - wobble - 4, y = r.top - wobble - 4;
    const int w = r.right - r.left + 2 * wobble + 8, h = r.bottom - r.top + 2 * wobble + 8;
    const Box topLeft = PieceBox(IANIM_FRAME, 0, x, y), bottomRight = PieceBox(IANIM_FRAME, 8, x + w, y + h);
    return Box{topLeft.left, topLeft.top, bottomRight.right, bottomRight.bottom};
}

TEST_F(InterfaceRender, ARequestWithTheKeyInForceChangesNothingAndANewOneStartsOver)
{
    CInterfaceManager& ui = g_InterfaceManager;
    ASSERT_GT(ui.ShowHelpText(4, 109, -1, 210, 460, 80), 0);
    for (int i = 0; i < 10; ++i) {
        ui.MoveHelp(kFrameTime);
        EXPECT_EQ(ui.ShowHelpText(4, 109, -1, 210, 460, 80), 0) << "asked again every frame";
    }
    EXPECT_NEAR(ui.m_fHelpAlpha, 0.8f, 1e-4);
    EXPECT_NEAR(ui.m_fHelpWobble, 15 - 10 * 20 * kFrameTime, 1e-4);
    // The next button's text replaces it at once, fading in from nothing.
    ui.ShowHelp(5);
    EXPECT_EQ(ui.m_HelpShownKey, 5);
    EXPECT_EQ(ui.m_fHelpAlpha, 0);
    EXPECT_EQ(ui.m_fHelpWobble, 15);
    // Released: the text stays while it fades out, a quarter of a second.
    ui.ShowHelp(-1);
    ui.m_fHelpAlpha = 1;
    for (int i = 0; i < 12; ++i)
        ui.MoveHelp(kFrameTime);
    EXPECT_EQ(ui.m_HelpShownKey, 5);
    ui.MoveHelp(kFrameTime);
    EXPECT_EQ(ui.m_HelpShownKey, -1);
    EXPECT_EQ(ui.m_fHelpAlpha, 0);
    // HideHelp: gone at once.
    ui.ShowHelp(2);
    ui.MoveHelp(kFrameTime);
    ui.HideHelp();
    EXPECT_EQ(ui.m_HelpKey, -1);
    EXPECT_EQ(ui.m_fHelpAlpha, 0);
}

TEST_F(InterfaceRender, TheHelpBoxOfTheMenusFirstEntryIsCentredAndSettles)
{
    g_InterfaceManager.ShowHelp(0);
    const RECT r = g_InterfaceManager.m_HelpRect;
    // Entry 0: 460 wide at y 210, centred on the screen; a short text shrinks the 80-px box.
    EXPECT_EQ(r.left, (800 - 460) / 2 - 4);
    EXPECT_LT(r.bottom - r.top - 12, 80);
    EXPECT_GE(r.top + 4, 210);
    std::vector<Box> drawn(60);
    const Box settled = HelpFrameBox(r, 0);
    Pixels last;
    afterDraw = [&](int frame, const Pixels& p) {
        drawn[static_cast<size_t>(frame)] = Drawn(p);
        last = p;
    };
    Run(59);
    SavePng("help-entry-0", last);
    // Settled (the wobble dies in 0.75 s): the frame's own box.
    EXPECT_TRUE(Inside(drawn[59], settled)) << drawn[59] << " in " << settled;
    EXPECT_LE(drawn[59].left - settled.left, 2);
    EXPECT_LE(settled.right - drawn[59].right, 2);
    // Popping in, the box is drawn larger.
    EXPECT_LT(drawn[3].left, drawn[59].left);
    EXPECT_GT(drawn[3].right, drawn[59].right);
}

TEST_F(InterfaceRender, ARingButtonsHelpGoesToTheHalfAwayFromTheMouse)
{
    struct Case
    {
        int ringY;
        int textY;  // where the text's box starts
    } cases[] = {{100, 450}, {420, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE("a ring at y " + std::to_string(c.ringY));
        TearDown();
        SetUp();
        const std::vector<int> def = {4, 0, 0, ELEM_RING_BUTTON, IDC_MODE_PUSH, 300, c.ringY, 0, 0, 82, 14, 51};
        CInterfaceWindow* w = Open(def);
        const CInterfaceElement* ring = w->m_Elements[0];
        MoveTo(2, ring->m_X + ring->m_Width / 2, ring->m_Y + ring->m_Height / 2);
        const int textX = (800 - 450) / 2, textY = c.textY;
        // The box asked for: the text's own height + 10, shrunk to the text, 5 px down.
        const int textHeight = g_Fonts[2].GetWrappedHeight(0, 0, 450, g_Fonts[2].GetLineHeight(),
                                                           g_pStringTable->GetGlyphs(g_HelpTable[14][0]),
                                                           g_pStringTable->GetLength(g_HelpTable[14][0]));
        const RECT expected = {textX - 4, textY + 5 - 4, textX + 450 + 8, textY + 5 + textHeight + 8};
        const Box frame = HelpFrameBox(expected, 0);
        Pixels last;
        afterDraw = [&](int, const Pixels& p) { last = p; };
        Run(50);
        const RECT r = g_InterfaceManager.m_HelpRect;
        EXPECT_EQ(g_InterfaceManager.m_HelpKey, 14);
        EXPECT_EQ(g_InterfaceManager.m_HelpStringId, g_HelpTable[14][0]);
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.bottom, expected.bottom);
        // The box is drawn there, settled, over whatever the ring drew.
        const Box drawn = Drawn(last, frame.left - 20, frame.top - 20, frame.right + 21, frame.bottom + 21);
        EXPECT_FALSE(drawn.Empty());
        EXPECT_LE(std::abs(drawn.top - frame.top), 2) << drawn << " against " << frame;
        EXPECT_LE(std::abs(drawn.bottom - frame.bottom), 2) << drawn << " against " << frame;
        SavePng(std::string("help-ring-") + std::to_string(c.ringY), last);
    }
}

TEST_F(InterfaceRender, ALongHelpTextWaitsScrollsWaitsAndStartsAgain)
{
    ASSERT_TRUE(g_pStringTable->SetString(217, L"the moor lanterns glow\nwhere the\npath turns home"));
    const int line = g_Fonts[2].GetLineHeight();
    ASSERT_GT(g_InterfaceManager.ShowHelpText(3, 217, 200, 100, 400, line), line) << "taller than its box";
    const float range = g_InterfaceManager.m_fHelpScrollRange;
    ASSERT_GT(range, 0);
    const RECT r = g_InterfaceManager.m_HelpRect;
    const int frames = 2 * 100 + static_cast<int>(range / 6 / kFrameTime) + 2 * 100 + 40;
    std::vector<float> scroll(static_cast<size_t>(frames + 1), 0);
    std::vector<Pixels> shots(static_cast<size_t>(frames + 1));
    afterUpdate = [&](int frame) { scroll[static_cast<size_t>(frame)] = g_InterfaceManager.m_fHelpScroll; };
    afterDraw = [&](int frame, const Pixels& p) {
        const float s = scroll[static_cast<size_t>(frame)];
        if (s == 0 || s == std::floor(s) || frame % 25 == 0)
            shots[static_cast<size_t>(frame)] = p;
    };
    Run(frames);

    // 2 s at the top.
    int f = 1;
    while (f <= frames && scroll[static_cast<size_t>(f)] == 0)
        ++f;
    EXPECT_NEAR(f, 100, 2);
    // Up at 6 px a second to the end.
    const int start = f;
    while (f <= frames && scroll[static_cast<size_t>(f)] < range)
        ++f;
    EXPECT_NEAR((f - start + 1) * kFrameTime * 6, range, 0.5);
    // 2 s at the end, then back to the top, and on again at once.
    const int end = f;
    while (f <= frames && scroll[static_cast<size_t>(f)] != 0)
        ++f;
    EXPECT_NEAR(f - end, 100, 2);
    ASSERT_LT(f + 1, frames);
    EXPECT_GT(scroll[static_cast<size_t>(f + 1)], 0);

    // The text inside the box moves up by the whole pixels scrolled: its bright pixels at
    // scroll k in row y are those of row y + k at the top (the fill behind it stays).
    auto bright = [](const Pixels& p, int x, int y) {
        const uint32_t c = At(p, x, y);
        return Channel(c, 0) >= 0xC0 && Channel(c, 8) >= 0xC0 && Channel(c, 16) >= 0xC0;
    };
    const Pixels& top = shots[static_cast<size_t>(start - 1)];
    int checkedFrame = 0;
    for (int g = start; g < end && !checkedFrame; ++g) {
        const int k = static_cast<int>(scroll[static_cast<size_t>(g)]);
        if (k < 3 || shots[static_cast<size_t>(g)].empty())
            continue;
        const Pixels& moved = shots[static_cast<size_t>(g)];
        auto mismatches = [&](int shift) {
            int n = 0;
            for (int y = r.top; y < r.bottom - shift; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += bright(moved, x, y) != bright(top, x, y + shift);
            return n;
        };
        int text = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                text += bright(moved, x, y);
        ASSERT_GT(text, 100) << "the text shows at scroll " << k;
        EXPECT_LE(mismatches(k) * 50, text) << "scroll " << k;
        EXPECT_GT(mismatches(k - 2), 5 * mismatches(k) + 20) << "scroll " << k;
        checkedFrame = g;
    }
    EXPECT_GT(checkedFrame, 0);
}

}  // namespace
}  // namespace interface_test
