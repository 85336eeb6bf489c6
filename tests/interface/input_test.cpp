// The interface's answer to the mouse and the keys, through the frame driver on the headless
// backend: when a click's event goes out, which windows take input while they fade or slide,
// when a closed window goes, slider arrows and thumbs, lists, upgrade buttons, the name box, and
// the gate that keeps keys from windows that must not take them.

#include <cmath>

#include "InterfaceHeadless.h"
#include "interface/WindowDefinitions.h"
#include "shell/Users.h"

namespace interface_test {
namespace {

// A window at (0, 300) holding one 800-wide button: the mouse at (600, 310) is on it wherever
// a horizontal slide of up to 300 px puts the window.
const std::vector<int> kWideButton = {30, 0, 300, ELEM_BUTTON, IDC_PLAY, 0, 0, 800, -1, 1, -1};

// A slider of 200 px at (300, 200) in window 31.
const std::vector<int> kSlider = {31, 300, 200, ELEM_SLIDER, IDC_EFFECTS_VOLUME, 0, 0, 200, -1, -1};

// The name window's box and OK button (window 2).
const std::vector<int> kNameWindow = {2,          130, 310, ELEM_NAMEBOX, IDC_NAMEBOX, 85, 75, 345, -1, -1,
                                      ELEM_BUTTON, IDC_NAME_OK, 160, 125, 190, -1, 22, -1};

// A window that covers the name window, as the name errors do (window 17).
const std::vector<int> kErrorWindow = {17, 190, 300, ELEM_BUTTON, IDC_CANCEL, 110, 140, 200, -1, 22, -1};

int CentreX(const CInterfaceElement* e)
{
    return e->m_X + e->m_Width / 2;
}
int CentreY(const CInterfaceElement* e)
{
    return e->m_Y + e->m_Height / 2;
}

using InterfaceInput = HeadlessInterface;

TEST_F(InterfaceInput, AClickIsSentOnTheFrameAfterThePressIsSeen)
{
    std::vector<int> def = kWideButton;
    def.back() = 0;  // the play button's help
    Open(def);
    MoveTo(2, 600, 310);
    Press(5, 600, 310);
    Release(9, 600, 310);
    std::vector<int> buttonStates(15), helpKeys(15);
    afterUpdate = [&](int frame) {
        buttonStates[static_cast<size_t>(frame)] = g_nLeftButton;
        helpKeys[static_cast<size_t>(frame)] = g_InterfaceManager.m_HelpKey;
    };
    Run(14);

    // Frame 5 takes the press and ends with it seen as pressed; frame 6 acts on it.
    EXPECT_EQ(buttonStates[5], MOUSE_PRESSED);
    const std::vector<SentEvent> clicks = EventsOf(GUI_CLICK);
    ASSERT_EQ(clicks.size(), 1u) << "one click, none at the release";
    EXPECT_EQ(clicks[0].frame, 6);
    EXPECT_EQ(clicks[0].control, IDC_PLAY);
    EXPECT_EQ(clicks[0].window, 30);
    // The hover asked for the help, the click put it away, and the first frame with the
    // button up again (the release is seen at the end of frame 10) asks for it again.
    EXPECT_EQ(helpKeys[3], 0);
    EXPECT_EQ(helpKeys[6], -1);
    EXPECT_EQ(helpKeys[10], -1);
    EXPECT_EQ(helpKeys[11], 0);
}

TEST_F(InterfaceInput, AFadingWindowTakesNoInputWhileASlidingOneDoes)
{
    struct Case
    {
        const char* reason;
        bool fadeIn, slideIn;
        int firstClickFrame;  // the frame whose click is the first to be sent
    } cases[] = {
        {"a fade-in blocks input for its 0.5 s", true, false, 31},
        {"a slide alone does not", false, true, 6},
        {"fading and sliding: the fade decides", true, true, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        Open(kWideButton, c.fadeIn, c.slideIn, 300, 0);
        MoveTo(1, 600, 310);
        Click(5, 600, 310);   // frame 6 would act, mid-fade and mid-slide
        Click(30, 600, 310);  // frame 31, after both
        std::vector<float> slide;
        afterUpdate = [&](int) { slide.push_back(g_InterfaceManager.m_Windows.back()->m_fSlide); };
        Run(34);
        const std::vector<SentEvent> clicks = EventsOf(GUI_CLICK);
        ASSERT_FALSE(clicks.empty());
        EXPECT_EQ(clicks[0].frame, c.firstClickFrame);
        if (c.slideIn) {
            EXPECT_LT(slide[5], 1.0f) << "the window was still sliding at the first click";
        }
    }
}

TEST_F(InterfaceInput, AClosedWindowGoesTheFrameAfterItsSlideAndFadeEnd)
{
    struct Case
    {
        const char* reason;
        bool fadeOut, slideOut;
    } cases[] = {
        {"no fade-out, no slide: gone in the next update", false, false},
        {"fading out", true, false},
        {"sliding out", false, true},
        {"fading and sliding out together", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        const std::vector<int>& def = kWideButton;
        g_InterfaceManager.OpenWindow(def.data(), static_cast<int>(def.size()), true, true, false, c.fadeOut, false,
                                      5.0f, false, c.slideOut, 0, -300);
        const int closeFrame = 3;
        int endFrame = -1, goneFrame = -1;
        afterUpdate = [&](int frame) {
            if (frame == closeFrame)
                g_InterfaceManager.CloseTopWindow();
            if (g_InterfaceManager.m_Windows.empty()) {
                if (goneFrame < 0)
                    goneFrame = frame;
                return;
            }
            const CInterfaceWindow* w = g_InterfaceManager.m_Windows.back();
            const bool slideDone = !c.slideOut || w->m_fSlide <= 0;
            const bool fadeDone = !c.fadeOut || w->m_fFade <= 0;
            if (frame > closeFrame && endFrame < 0 && slideDone && fadeDone)
                endFrame = frame;
        };
        Run(40);
        if (!c.fadeOut && !c.slideOut) {
            EXPECT_EQ(goneFrame, closeFrame + 1);
            continue;
        }
        EXPECT_NEAR(endFrame, closeFrame + 25, 1) << "0.5 s of 0.02-s frames";
        EXPECT_EQ(goneFrame, endFrame + 1);
    }
}

TEST_F(InterfaceInput, ASliderArrowStepsOnceThenRepeatsWhileHeld)
{
    Open(kSlider);
    CInterfaceElement* slider = g_InterfaceManager.FindElement(IDC_EFFECTS_VOLUME);
    ASSERT_NE(slider, nullptr);
    ASSERT_GT(slider->m_Maximum, 100);
    slider->m_Value = 50;
    const int x = slider->m_X + slider->m_Width - slider->m_RightWidth / 2, y = CentreY(slider);
    MoveTo(1, x, y);
    Press(3, x, y);        // seen pressed at the end of frame 3, acted on in frame 4
    Release(14, x, y);     // frames 5 to 14 hold it
    std::vector<int> values(20, 0);
    afterUpdate = [&](int frame) { values[static_cast<size_t>(frame)] = slider->m_Value; };
    Run(19);

    EXPECT_EQ(values[3], 50);
    EXPECT_EQ(values[4], 51) << "the press steps once";
    // Held for ten frames of 0.02 s at 100 steps a second.
    EXPECT_NEAR(values[14] - values[4], 20, 1);
    EXPECT_EQ(values[19], values[15]) << "released: no more steps";
    EXPECT_EQ(static_cast<int>(EventsOf(GUI_SLIDER).size()), values[19] - 50) << "one event per step";
    EXPECT_FLOAT_EQ(slider->m_fRatio, static_cast<float>(slider->m_Value) / slider->m_Maximum);
}

TEST_F(InterfaceInput, ADraggedThumbFollowsTheMouseAndNeverPassesIt)
{
    Open(kSlider);
    CInterfaceElement* slider = g_InterfaceManager.FindElement(IDC_EFFECTS_VOLUME);
    ASSERT_NE(slider, nullptr);
    slider->m_Value = 20;
    auto thumbMiddle = [&] { return slider->m_X + slider->m_LeftWidth + slider->m_Value + slider->m_ThumbWidth / 2; };
    const int y = CentreY(slider);
    int mouse = thumbMiddle();
    int frame = 1;
    MoveTo(frame, mouse, y);
    Press(frame += 2, mouse, y);
    frame += 3;  // seen pressed, then held: the first held frame takes the thumb
    // Steady steps right and left, a jump far past the right end, a way back in one move to
    // left of the thumb, and on to the left end.
    std::vector<int> path;
    for (int i = 0; i < 6; ++i)
        path.push_back(mouse += 12);
    path.push_back(mouse += 500);
    path.push_back(mouse -= 30);
    path.push_back(mouse = slider->m_X + 60);
    for (int i = 0; i < 8; ++i)
        path.push_back(mouse -= 15);
    std::vector<std::pair<int, int>> expectMouse;  // frame, mouse x
    for (int x : path) {
        MoveTo(frame, x, y);
        expectMouse.push_back({frame, x});
        ++frame;
    }
    Release(frame, mouse, y);
    std::vector<int> middles(static_cast<size_t>(frame + 2), 0), values(static_cast<size_t>(frame + 2), 0);
    afterUpdate = [&](int f) {
        middles[static_cast<size_t>(f)] = thumbMiddle();
        values[static_cast<size_t>(f)] = slider->m_Value;
    };
    Run(frame + 1);

    // A thumb that moves stops at the mouse at the latest; on the track it sits under it.
    int previousMiddle = middles[static_cast<size_t>(expectMouse.front().first - 1)];
    for (auto [f, x] : expectMouse) {
        const int middle = middles[static_cast<size_t>(f)];
        const int value = values[static_cast<size_t>(f)];
        SCOPED_TRACE("frame " + std::to_string(f) + ", mouse " + std::to_string(x));
        if (middle > previousMiddle) {
            EXPECT_LE(middle, x);
        }
        if (middle < previousMiddle) {
            EXPECT_GE(middle, x);
        }
        if (value > 0 && value < slider->m_Maximum) {
            EXPECT_EQ(middle, x);
        }
        previousMiddle = middle;
    }
    EXPECT_EQ(values[static_cast<size_t>(expectMouse[6].first)], slider->m_Maximum) << "stopped at the end";
    EXPECT_EQ(values[static_cast<size_t>(expectMouse[7].first)], slider->m_Maximum) << "waits for the mouse";
    EXPECT_EQ(slider->m_Value, 0);
    EXPECT_FALSE(EventsOf(GUI_SLIDER).empty());
    EXPECT_EQ(g_bCaptured, 0) << "the release ends the drag";
}

TEST_F(InterfaceInput, AScrollBarScrollsItsTextBox)
{
    // A text box too short for its text gets a bar; its arrows and thumb scroll the text.
    const std::vector<int> def = {32, 100, 100, ELEM_TEXTBOX, 0, 0, 0, 300, 140, 79, 1};
    Open(def);
    CInterfaceWindow* w = g_InterfaceManager.m_Windows.back();
    ASSERT_EQ(w->m_Elements.size(), 2u);
    CInterfaceElement* bar = w->m_Elements[0];
    CInterfaceElement* box = w->m_Elements[1];
    ASSERT_EQ(bar->m_Type, ELEM_SCROLLBAR);
    ASSERT_GT(bar->m_Maximum, 0);
    ASSERT_GT(box->m_Maximum, 0);
    const int downX = bar->m_X + bar->m_RightWidth / 2, downY = bar->m_Y + bar->m_Height - bar->m_RightHeight / 2;
    MoveTo(1, downX, downY);
    Click(3, downX, downY, 2);
    std::vector<std::pair<int, int>> seen;
    afterUpdate = [&](int) { seen.push_back({bar->m_Value, box->m_Value}); };
    Run(8);
    ASSERT_GE(seen[6].first, 1);
    for (auto [barValue, boxValue] : seen)
        EXPECT_EQ(boxValue, static_cast<int>(static_cast<float>(box->m_Maximum) * barValue / bar->m_Maximum))
            << "bar at " << barValue;
    EXPECT_TRUE(EventsOf(GUI_SCROLL).empty()) << "a linked bar reports nothing";
}

TEST_F(InterfaceInput, AListClickSelectsALine)
{
    const std::vector<int> def = {3, 100, 250, ELEM_LIST, IDC_USER_LIST, 50, 70, 260, 190, 27};
    const int lineHeight = g_Fonts[1].GetLineHeight();
    struct Case
    {
        const char* reason;
        int line;        // the line clicked
        int fontHeight;  // the list font's line height
        int selection;   // afterwards
        bool sent;
    } cases[] = {
        {"another line", 2, lineHeight, 2, true},
        {"the selected line again", 0, lineHeight, 0, false},
        {"below the last user", 5, lineHeight, 0, false},
        {"a font without a line height", 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        ASSERT_TRUE(g_pStringTable->SetString(27, L"Ann\nBob\nCid\n"));
        Open(def);
        CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST);
        list->m_LineCount = 3;
        const int y = list->m_TextRect.top + c.line * lineHeight + lineHeight / 2;
        MoveTo(1, list->m_X + 40, y);
        Click(3, list->m_X + 40, y);
        g_Fonts[1].m_LineHeight = c.fontHeight;
        Run(7);
        g_Fonts[1].m_LineHeight = lineHeight;
        EXPECT_EQ(list->m_Selection, c.selection);
        const std::vector<SentEvent> selects = EventsOf(GUI_SELECT);
        EXPECT_EQ(selects.size(), c.sent ? 1u : 0u);
        if (c.sent && !selects.empty()) {
            EXPECT_EQ(selects[0].value, c.line);
        }
    }
}

TEST_F(InterfaceInput, AnUpgradeRisesOnlyWhenTheHandlerAccepts)
{
    struct Case
    {
        const char* reason;
        int level, answer;
        int levelAfter;
        bool greyed;
    } cases[] = {
        {"refused", 1, -1, 1, false},
        {"accepted", 1, 0, 2, false},
        {"accepted at level 3: level 4, greyed", 3, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        upgradeAnswer = c.answer;
        const std::vector<int> def = {14, 0, 0, ELEM_UPGRADE, IDC_UPGRADE_FIRST, 15, 235, c.level, -1, -1, 18};
        Open(def);
        CInterfaceElement* up = g_InterfaceManager.FindElement(IDC_UPGRADE_FIRST);
        MoveTo(1, CentreX(up), CentreY(up));
        Click(4, CentreX(up), CentreY(up), 2);
        Run(9);
        const std::vector<SentEvent> sent = EventsOf(GUI_UPGRADE);
        ASSERT_EQ(sent.size(), 1u) << "sent once, at the release";
        EXPECT_EQ(sent[0].frame, 7) << "released before frame 6, seen released at its end";
        EXPECT_EQ(sent[0].value, c.level);
        EXPECT_EQ(up->m_Extra, c.levelAfter);
        EXPECT_EQ(up->m_bGreyed != 0, c.greyed);
    }
}

TEST_F(InterfaceInput, AnAutoCloseWindowTimesOutOnce)
{
    const std::vector<int>& def = kWideButton;
    g_InterfaceManager.OpenWindow(def.data(), static_cast<int>(def.size()), false, true, false, false, true, 0.1f,
                                  false, false, 0, -300);
    Run(20);
    const std::vector<SentEvent> timeouts = EventsOf(GUI_TIMEOUT);
    ASSERT_EQ(timeouts.size(), 1u);
    EXPECT_EQ(timeouts[0].control, -1);
    EXPECT_EQ(timeouts[0].window, 30);
    EXPECT_NEAR(timeouts[0].frame, 5, 1);
}

TEST_F(InterfaceInput, HelpShowsOnHoverAndAnIndexOutsideTheTableIsNone)
{
    struct Case
    {
        int help;
        int key;  // in force once the mouse rests on the button
    } cases[] = {{0, 0}, {36, 36}, {37, -1}, {1000, -1}, {-7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("help index " + std::to_string(c.help));
        TearDown();
        SetUp();
        const std::vector<int> def = {0, 100, 300, ELEM_BUTTON, IDC_PLAY, 60, 90, 230, -1, 1, c.help};
        Open(def);
        CInterfaceElement* b = g_InterfaceManager.FindElement(IDC_PLAY);
        MoveTo(2, CentreX(b), CentreY(b));
        Run(10);
        EXPECT_EQ(g_InterfaceManager.m_HelpKey, c.key);
        EXPECT_EQ(g_InterfaceManager.m_HelpShownKey, c.key);
        EXPECT_EQ(g_InterfaceManager.m_fHelpAlpha > 0, c.key >= 0);
    }
}

TEST_F(InterfaceInput, TheNameBoxTakesWhatANameMayHold)
{
    struct Case
    {
        const char* reason;
        std::u32string typed;
        std::wstring held;
    } cases[] = {
        {"letters and digits", U"Ann42", L"Ann42"},
        {"at most ten", U"abcdefghijklm", L"abcdefghij"},
        {"no space or punctuation", U"a b.c-d!", L"abcd"},
        {"nothing below '0'", U"#$%&()*+,/", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        Open(kNameWindow);
        Type(3, c.typed);
        Run(5);
        const CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_NAMEBOX);
        EXPECT_EQ(std::wstring(box->m_pText), c.held);
        EXPECT_EQ(box->m_GlyphCount, static_cast<int>(c.held.size()));
        EXPECT_TRUE(IsValidUserName(box->m_pText) || c.held.size() < 3);
        for (int i = 0; i < box->m_GlyphCount; ++i)
            EXPECT_EQ(box->m_pGlyphs[i], g_pStringTable->GlyphIndex(c.held[static_cast<size_t>(i)]));
        EXPECT_EQ(box->m_pGlyphs[box->m_GlyphCount], GLYPH_SPACE);
    }
}

TEST_F(InterfaceInput, BackspaceAndEnterInTheNameBox)
{
    Open(kNameWindow);
    Type(2, U"Zed");
    Key(3, VK_BACK);
    Key(4, VK_BACK);
    Key(4, VK_BACK);
    Key(4, VK_BACK);  // on an empty box: nothing
    Type(5, U"oe");
    Key(6, VK_RETURN);
    Run(8);
    const CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_NAMEBOX);
    EXPECT_EQ(std::wstring(box->m_pText), L"oe");
    const std::vector<SentEvent> clicks = EventsOf(GUI_CLICK);
    ASSERT_EQ(clicks.size(), 1u) << "one Enter, one event";
    EXPECT_EQ(clicks[0].control, IDC_NAME_OK);
    EXPECT_EQ(clicks[0].window, 2);
}

TEST_F(InterfaceInput, KeysReachOnlyTheTopWindowWhileItTakesInput)
{
    struct Case
    {
        const char* reason;
        bool fadeIn;
        bool errorOnTop;
        bool transition;
        bool closing;
    } cases[] = {
        {"the name window fading in", true, false, false, false},
        {"an error window on top", false, true, false, false},
        {"a screen transition", false, false, true, false},
        {"the name window closing", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        const std::vector<int>& def = kNameWindow;
        CInterfaceWindow* names = g_InterfaceManager.OpenWindow(def.data(), static_cast<int>(def.size()), true, true,
                                                                c.fadeIn, true, false, 5.0f, false, false, 0, -300);
        if (c.errorOnTop)
            Open(kErrorWindow);
        if (c.closing)
            g_InterfaceManager.CloseTopWindow();
        g_bTransition = c.transition;
        CInterfaceElement* box = names->m_Elements[0];
        Type(2, U"Ann");
        Key(3, VK_BACK);
        Key(4, VK_RETURN);
        Key(5, VK_RETURN);
        Run(6);
        EXPECT_EQ(box->m_GlyphCount, 0);
        EXPECT_TRUE(EventsOf(GUI_CLICK).empty());
        g_bTransition = 0;
    }
}

}  // namespace
}  // namespace interface_test
