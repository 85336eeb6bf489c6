// Windows built from definitions against the default content: the sizes each element type
// takes from the interface art and the fonts, text boxes and lists that grow an OK button or a
// scroll bar, windows that slide in, the definition read word by word, and the lookups and
// closes of the window stack.

#include <fstream>
#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "interface/WindowDefinitions.h"
#include "shell/SaveGame.h"
#include "shell/Users.h"

namespace interface_test {
namespace {

// The origin is not zero and differs on each axis, so a forgotten window offset or swapped axes
// changes the result.
constexpr int kWinX = 100, kWinY = 50;

// A window at (kWinX, kWinY) holding one element record.
std::vector<int> OneElement(std::vector<int> record)
{
    // The header is the window id, x and y; records start at word 3. No -1 is appended, so these
    // definitions end by the word count that OpenWords passes.
    std::vector<int> words = {900, kWinX, kWinY};
    words.insert(words.end(), record.begin(), record.end());
    return words;
}

class BuildRulesTest : public InterfaceTest
{
protected:
    CInterfaceWindow* OpenWords(const std::vector<int>& words)
    {
        return Open(words.data(), static_cast<int>(words.size()));
    }
};

TEST_F(BuildRulesTest, EachElementTypeTakesItsDefaultSizeFromTheArt)
{
    // The expected sizes are read from the sprite file at run time, as animation and frame, so the
    // test checks how the sizes are derived and not fixed numbers for the present art.
    const CRect4 capL = Frame(0, 0), capM = Frame(0, 1), capR = Frame(0, 2);
    const CRect4 up = Frame(1, 0), down = Frame(1, 4), thumb = Frame(1, 7);
    const CRect4 sliderL = Frame(2, 0), sliderTrack = Frame(2, 3), sliderR = Frame(2, 4), sliderThumb = Frame(2, 7);
    const CRect4 box = Frame(3, 0), name = Frame(5, 1), upgrade = Frame(19, 1), ring = Frame(20, 2);
    CSpriteAnim lock(IANIM_LOCK, 0, 0);
    // A button without a given width takes its caption in font 1, both end caps and 30 pixels
    // more.
    const int playWidth = TextWidth(1, 1) + capL.w + capR.w + 30;

    // A record begins with type, id, x, y, width and height; the words after that depend on the
    // type. The expected type is listed apart from the record because ELEM_TEXT_BUTTON builds an
    // ELEM_BUTTON.
    struct Case
    {
        const char* what;
        std::vector<int> record;
        int type, x, y, w, h;
    };
    // A width or height of -1 asks for the default, such as 250 x 200 for a panel. Some types
    // ignore the words given: the button stays at its art's height despite the 5, and the check
    // box at its art's size despite 20 x 20. Upgrade and ring buttons use these two words for a
    // level or state. The default arrow points 100 pixels right of its start, so its width holds
    // 200 and its height 50, both screen coordinates.
    const Case cases[] = {
        {"button, width from its caption, centred on its x", {ELEM_BUTTON, 6, 60, 90, -1, -1, 1, 0},
         ELEM_BUTTON, kWinX + 60 - playWidth / 2, kWinY + 90, playWidth, capM.h},
        {"button of a given width keeps its x", {ELEM_BUTTON, 6, 60, 90, 230, 5, 1, 0},
         ELEM_BUTTON, kWinX + 60, kWinY + 90, 230, capM.h},
        {"text button", {ELEM_TEXT_BUTTON, 6, 0, 0, 200, -1, 1, -1}, ELEM_BUTTON, kWinX, kWinY, 200, capM.h},
        {"panel", {ELEM_PANEL, 0, 10, 20, -1, -1, 0}, ELEM_PANEL, kWinX + 10, kWinY + 20, 250, 200},
        {"panel of a given size", {ELEM_PANEL, 0, 0, 0, 600, 280, 0}, ELEM_PANEL, kWinX, kWinY, 600, 280},
        {"scroll bar", {ELEM_SCROLLBAR, 0, 0, 0, -1, -1, -1, -1}, ELEM_SCROLLBAR, kWinX, kWinY, thumb.w, 200},
        {"one-line label", {ELEM_LABEL, 0, 5, 5, 0, 40, 19, 1, 4}, ELEM_LABEL, kWinX + 5, kWinY + 5, 0, 0},
        {"wrapped label", {ELEM_LABEL, 0, 0, 0, 300, 0, 32, 1, 10}, ELEM_LABEL, kWinX, kWinY, 300,
         WrappedHeight(1, 32, 300)},
        {"slider", {ELEM_SLIDER, 10, 0, 0, -1, -1, -1}, ELEM_SLIDER, kWinX, kWinY, 100, sliderTrack.h},
        {"name box", {ELEM_NAMEBOX, 2, 0, 0, -1, -1, -1}, ELEM_NAMEBOX, kWinX, kWinY, 64, name.h},
        {"check box", {ELEM_CHECKBOX, 3, 0, 0, 20, 20, -1, 27}, ELEM_CHECKBOX, kWinX, kWinY, box.w, box.h},
        {"frame", {ELEM_FRAME, 0, 0, 0, 475, 25, 21}, ELEM_FRAME, kWinX, kWinY, 475, 25},
        {"list without text", {ELEM_LIST, 18, 0, 0, -1, -1, -1}, ELEM_LIST, kWinX, kWinY, 250, 200},
        {"image button", {ELEM_IMAGE_BUTTON, 5, 0, 0, -1, -1, 1, IANIM_LOCK, -1}, ELEM_IMAGE_BUTTON, kWinX, kWinY,
         lock.GetWidth(Sprites()), lock.GetHeight(Sprites())},
        {"arrow: the target point, absolute", {ELEM_ARROW, 0, 0, 0, -1, -1, -1, 0}, ELEM_ARROW, kWinX, kWinY,
         kWinX + 100, kWinY},
        {"upgrade button", {ELEM_UPGRADE, 63, 15, 235, 0, -1, -1, 18}, ELEM_UPGRADE, kWinX + 15, kWinY + 235,
         upgrade.w, upgrade.h},
        {"ring button", {ELEM_RING_BUTTON, 74, 0, 0, 2, 0, 84, 15, 53}, ELEM_RING_BUTTON, kWinX, kWinY, ring.w,
         ring.h},
        {"animation", {ELEM_ANIM_B, 0, 180, 80, -1, -1, -1}, ELEM_ANIM_B, kWinX + 180, kWinY + 80, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is cleared at the end of each pass, so no case sees elements left by the one
        // before.
        CInterfaceWindow* window = OpenWords(OneElement(c.record));
        ASSERT_EQ(window->m_Elements.size(), 1u);
        const CInterfaceElement* e = window->m_Elements[0];
        EXPECT_EQ(e->m_Type, c.type);
        EXPECT_EQ(e->m_X, c.x);
        EXPECT_EQ(e->m_Y, c.y);
        EXPECT_EQ(e->m_Width, c.w);
        EXPECT_EQ(e->m_Height, c.h);
        EXPECT_EQ(e->m_State, 0);
        ClearWindows();
    }

    // The parts beside the sizes.
    CInterfaceWindow* window = OpenWords(OneElement({ELEM_BUTTON, 6, 60, 90, -1, -1, 1, 0}));
    const CInterfaceElement* button = window->m_Elements[0];
    EXPECT_EQ(button->m_LeftWidth, capL.w);
    EXPECT_EQ(button->m_RightWidth, capR.w);
    EXPECT_EQ(button->m_HelpIndex, 0);
    EXPECT_EQ(button->m_GlyphCount, g_pStringTable->GetLength(1));
    ClearWindows();

    window = OpenWords(OneElement({ELEM_SCROLLBAR, 0, 0, 0, -1, -1, -1, 18}));
    const CInterfaceElement* bar = window->m_Elements[0];
    EXPECT_EQ(bar->m_LinkedId, 18);
    EXPECT_EQ(bar->m_LeftHeight, up.h);
    EXPECT_EQ(bar->m_RightHeight, down.h);
    EXPECT_EQ(bar->m_ThumbHeight, thumb.h);
    // The maximum is the distance the thumb can travel: the bar's height less the thumb and both
    // arrow buttons. With parts of 20 pixels each, a bar of 200 would leave 140. No element 18
    // exists in this window, yet the bar stays enabled.
    EXPECT_EQ(bar->m_Maximum, 200 - thumb.h - up.h - down.h);
    EXPECT_FALSE(bar->m_bDisabled);
    ClearWindows();

    window = OpenWords(OneElement({ELEM_SLIDER, 10, 0, 0, 200, -1, -1}));
    const CInterfaceElement* slider = window->m_Elements[0];
    // The slider follows the same rule along its width: both ends and the thumb are taken off the
    // given 200.
    EXPECT_EQ(slider->m_Maximum, 200 - sliderL.w - sliderR.w - sliderThumb.w);
    EXPECT_EQ(slider->m_ThumbWidth, sliderThumb.w);
    ClearWindows();

    window = OpenWords(OneElement({ELEM_NAMEBOX, 2, 0, 0, 345, -1, -1}));
    const CInterfaceElement* nameBox = window->m_Elements[0];
    ASSERT_NE(nameBox->m_pText, nullptr);
    ASSERT_NE(nameBox->m_pGlyphs, nullptr);
    // The loop runs up to and including NAMEBOX_MAX_CHARS, because both buffers hold one entry
    // more than the longest name. An empty box has zeros as text and 0xFFFF in each glyph slot.
    for (int k = 0; k <= NAMEBOX_MAX_CHARS; ++k) {
        EXPECT_EQ(nameBox->m_pText[k], 0);
        EXPECT_EQ(nameBox->m_pGlyphs[k], 0xFFFF);
    }
    EXPECT_EQ(nameBox->m_GlyphCount, 0);
}

TEST_F(BuildRulesTest, ButtonKindsUpgradeLevelsAndRingButtonsSetTheirFlags)
{
    struct Case
    {
        const char* what;
        std::vector<int> record;
        BYTE noFrame, greyed, disabled;
    };
    // Greyed and disabled are separate flags. An upgrade turns grey at level 4 but is not
    // disabled, while a disabled button and a locked ring button set both. For the upgrade the
    // level is the width word; for the ring the lock is the height word.
    const Case cases[] = {
        {"button", {ELEM_BUTTON, 6, 0, 0, 200, -1, 1, -1}, 0, 0, 0},
        {"text button: no frame", {ELEM_TEXT_BUTTON, 6, 0, 0, 200, -1, 1, -1}, 1, 0, 0},
        {"disabled button: greyed and locked", {ELEM_DISABLED_BUTTON, 6, 0, 0, 200, -1, 1, -1}, 0, 1, 1},
        {"upgrade at level 3", {ELEM_UPGRADE, 63, 0, 0, 3, -1, -1, 18}, 0, 0, 0},
        {"upgrade at level 4: greyed", {ELEM_UPGRADE, 63, 0, 0, 4, -1, -1, 18}, 0, 1, 0},
        {"ring button, height 0: enabled", {ELEM_RING_BUTTON, 73, 0, 0, 0, 0, 82, 14, 51}, 0, 0, 0},
        {"ring button, height 1: locked", {ELEM_RING_BUTTON, 73, 0, 0, 0, 1, 82, 14, 51}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CInterfaceElement* e = OpenWords(OneElement(c.record))->m_Elements[0];
        EXPECT_EQ(e->m_bNoFrame, c.noFrame);
        EXPECT_EQ(e->m_bGreyed, c.greyed);
        EXPECT_EQ(e->m_bDisabled, c.disabled);
        ClearWindows();
    }

    const CInterfaceElement* upgrade = OpenWords(OneElement({ELEM_UPGRADE, 65, 0, 0, 2, -1, -1, 20}))->m_Elements[0];
    // The level in the width word ends up in m_Extra, and the last word is the help index.
    EXPECT_EQ(upgrade->m_Extra, 2);
    EXPECT_EQ(upgrade->m_HelpIndex, 20);
    ClearWindows();

    const CInterfaceElement* ring = OpenWords(OneElement({ELEM_RING_BUTTON, 76, 0, 0, 1, 0, 85, 17, 52}))->m_Elements[0];
    EXPECT_EQ(ring->m_Extra, 1);
    EXPECT_EQ(ring->m_HelpIndex, 17);
    EXPECT_EQ(ring->m_LabelStringId, 52);
    // Caption and label frames are each their text's width in font 2 plus 40. The record's words
    // after the position are the ring's frame (1), its lock (0), the caption string (85), the help
    // index (17) and the label string (52).
    EXPECT_EQ(ring->m_LeftWidth, TextWidth(2, 85) + 40);
    EXPECT_EQ(ring->m_RightWidth, TextWidth(2, 52) + 40);
    EXPECT_FLOAT_EQ(ring->m_fRatio, 0.7f);
    ClearWindows();

    const CInterfaceElement* plain = OpenWords(OneElement({ELEM_RING_BUTTON, 76, 0, 0, 1, 0, 85, 17, -1}))->m_Elements[0];
    EXPECT_EQ(plain->m_RightWidth, 0) << "no label, no label frame";

    const CInterfaceElement* anim = OpenWords(OneElement({ELEM_ANIM_C, 0, 7, 8, -1, -1, -1}))->m_Elements[0];
    EXPECT_EQ(anim->m_Anim.m_nAnimation, IANIM_ANIM_C);
    // The sprite inside the element has its own position, which must include the window's origin:
    // 107 and 58 here, not 7 and 8.
    EXPECT_EQ(anim->m_Anim.m_x, kWinX + 7);
    EXPECT_EQ(anim->m_Anim.m_y, kWinY + 8);
}

TEST_F(BuildRulesTest, AMessageTextGrowsItsOkButtonUnderTheText)
{
    CInterfaceWindow* window = OpenMessageWindow(56, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Id, 56);
    EXPECT_TRUE(window->m_bModal && window->m_bInteractive && window->m_bFadeIn && window->m_bFadeOut);
    EXPECT_FALSE(window->m_bSlideIn || window->m_bSlideOut || window->m_bAutoClose);
    ASSERT_EQ(window->m_Elements.size(), 3u) << "mascot, text, OK button: no scroll bar";
    const CInterfaceElement* text = window->m_Elements[1];
    const CInterfaceElement* ok = window->m_Elements[2];
    // The layout below follows from this height. For a text 100 high the box would run from 320 to
    // 473, since 53 pixels are added for the button, and the button would start at 428, 8 pixels
    // under the text. It is centred in the 400 pixels, from x 320 to 480.
    const int h = WrappedHeight(2, 137, 400);
    ASSERT_GT(h, 0);
    EXPECT_EQ(text->m_Type, ELEM_MESSAGE_TEXT);
    EXPECT_EQ(text->m_Width, 400);
    EXPECT_EQ(text->m_Height, h + 53);
    EXPECT_EQ(text->m_Maximum, 0);
    EXPECT_EQ(text->m_TextRect.left, 200);
    EXPECT_EQ(text->m_TextRect.top, 320);
    EXPECT_EQ(text->m_TextRect.right, 600);
    EXPECT_EQ(text->m_TextRect.bottom, 320 + h + 53);
    EXPECT_EQ(ok->m_Type, ELEM_BUTTON);
    EXPECT_EQ(ok->m_Id, IDC_OK_MESSAGE);
    EXPECT_EQ(ok->m_StringId, 22);
    EXPECT_EQ(ok->m_HelpIndex, -1);
    EXPECT_EQ(ok->m_Width, 160);
    EXPECT_EQ(ok->m_Height, Frame(0, 1).h);
    EXPECT_EQ(ok->m_X, 200 + (400 - 160) / 2);
    EXPECT_EQ(ok->m_Y, 320 + h + 8);

    // 49 and 76 lie just outside the message range and must give null without leaving a window
    // behind; the count of two at the end covers only messages 56 and 75.
    EXPECT_EQ(OpenMessageWindow(49, true), nullptr);
    EXPECT_EQ(OpenMessageWindow(76, true), nullptr);
    CInterfaceWindow* plain = OpenMessageWindow(75, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->m_bModal);
    EXPECT_EQ(g_InterfaceManager.m_Windows.size(), 2u);
}

TEST_F(BuildRulesTest, ATextTallerThanItsBoxGetsAScrollBarBeforeTheBox)
{
    const CRect4 up = Frame(1, 0), thumb = Frame(1, 7);
    // Height -1 fits the text; a fixed height smaller than the text (the credits) does not.
    CInterfaceWindow* fits = OpenWords(OneElement({ELEM_TEXTBOX, 5, 0, 0, 300, -1, 146, 2}));
    ASSERT_EQ(fits->m_Elements.size(), 1u);
    EXPECT_EQ(fits->m_Elements[0]->m_Height, WrappedHeight(2, 146, 300) + 2);
    EXPECT_EQ(fits->m_Elements[0]->m_Maximum, 0);
    ClearWindows();

    CInterfaceWindow* window = OpenWords(OneElement({ELEM_TEXTBOX, 5, 10, 20, 300, 100, 79, 2}));
    // The bar goes in ahead of its box, so the box's index moves from 0 to 1.
    ASSERT_EQ(window->m_Elements.size(), 2u);
    const CInterfaceElement* bar = window->m_Elements[0];
    const CInterfaceElement* box = window->m_Elements[1];
    EXPECT_EQ(bar->m_Type, ELEM_SCROLLBAR);
    EXPECT_EQ(bar->m_Id, 0);
    // The generated bar has id 0 and knows its box both by the box's id and by pointer.
    EXPECT_EQ(bar->m_LinkedId, 5);
    EXPECT_EQ(bar->m_pLinked, box);
    EXPECT_EQ(bar->m_X, kWinX + 10 + 300 - up.w);
    EXPECT_EQ(bar->m_Y, kWinY + 20);
    EXPECT_EQ(bar->m_Height, 100);
    EXPECT_EQ(bar->m_Width, thumb.w);
    EXPECT_EQ(bar->m_Maximum, 100 - thumb.h - up.h - Frame(1, 4).h);
    EXPECT_FALSE(bar->m_bDisabled);
    // The box gives up the width of the arrow art and a gap of 7 pixels to make room for the bar.
    const int narrow = 300 - up.w - 7;
    EXPECT_EQ(box->m_Width, narrow);
    EXPECT_EQ(box->m_TextRect.right - box->m_TextRect.left, narrow);
    // The text must be measured again at the narrower width, since it may wrap to more lines than
    // at 300. The maximum is the part that does not fit: a text 460 high in this box of 100 would
    // scroll by 360.
    EXPECT_EQ(box->m_Maximum, WrappedHeight(2, 79, narrow) - 100);
}

TEST_F(BuildRulesTest, TheUserListGrowsAScrollBarAtTenUsers)
{
    // The user list is global state shared with other tests, so it is saved here and put back at
    // the end, followed by SetUserTexts so that the texts match the restored users.
    const std::vector<WCHAR*> saved = g_Users;
    const int savedCurrent = g_nCurrentUser;
    std::vector<std::wstring> names;
    for (int n = 0; n < 10; ++n)
        names.push_back(L"Player" + std::to_wstring(n) + L"xyz");
    // All ten names exist before any pointer is taken, because g_Users holds bare pointers into
    // these strings and a growing vector could move them. The names must outlive every use of the
    // list below.
    for (int count : {9, 10}) {
        SCOPED_TRACE(count);
        g_Users.clear();
        for (int n = 0; n < count; ++n)
            g_Users.push_back(names[n].data());
        g_nCurrentUser = 0;
        SetUserTexts();
        CInterfaceWindow* window = OpenDefinedWindow(g_UsersWindow, USERS_WINDOW_WORDS, WINDOW_STANDARD);
        CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST);
        ASSERT_NE(list, nullptr);
        const auto at = std::find(window->m_Elements.begin(), window->m_Elements.end(), list);
        // The list must not be the first element, or stepping back one place would leave the
        // vector. The element just before it tells whether a bar was added, as bars are inserted
        // directly ahead of what they scroll.
        ASSERT_NE(at, window->m_Elements.begin());
        const CInterfaceElement* before = *(at - 1);
        if (count == 9) {
            EXPECT_EQ(before->m_Type, ELEM_PANEL) << "nine names fit the list";
            EXPECT_EQ(list->m_Width, 260);
            EXPECT_EQ(list->m_Maximum, 0);
        } else {
            ASSERT_EQ(before->m_Type, ELEM_SCROLLBAR);
            EXPECT_EQ(before->m_pLinked, list);
            // The list starts at x 150 and is 260 wide, so the bar must end at 410, inside the
            // list's old area and not beside it.
            EXPECT_EQ(before->m_X + before->m_Width, 100 + 50 + 260) << "at the list's right edge";
            EXPECT_EQ(before->m_Height, 190);
            EXPECT_EQ(list->m_Width, 260 - before->m_ThumbWidth - 7);
            // String 27 holds the names of the list. It is measured at the narrowed width, and
            // what exceeds the height of 190 can be scrolled.
            EXPECT_EQ(list->m_Maximum, WrappedHeight(1, 27, list->m_Width) - 190);
            EXPECT_GT(list->m_Maximum, 0);
        }
        ClearWindows();
    }
    g_Users = saved;
    g_nCurrentUser = savedCurrent;
    SetUserTexts();
}

TEST_F(BuildRulesTest, AWindowThatSlidesInBuildsItsElementsAtTheSlidesStart)
{
    // The first opening does not slide, and its element positions serve as the reference for the
    // sliding one.
    CInterfaceWindow* still = OpenDefinedWindow(g_TimedModesWindow, TIMED_MODES_WINDOW_WORDS, WINDOW_STANDARD);
    EXPECT_FLOAT_EQ(still->m_fSlide, 1.0f) << "a later slide-out starts from home";
    EXPECT_FALSE(still->m_bSliding);
    std::vector<std::pair<int, int>> home;
    for (const CInterfaceElement* e : still->m_Elements)
        home.emplace_back(e->m_X, e->m_Y);
    ClearWindows();

    CInterfaceWindow* sliding = OpenDefinedWindow(g_TimedModesWindow, TIMED_MODES_WINDOW_WORDS, WINDOW_SLIDE_SIDE);
    // The side slide begins 300 pixels right of home, at x 740, with the elements already built
    // around that position. Home is kept in m_fHomeX, and progress runs from 0 at the start to 1
    // at home.
    EXPECT_EQ(sliding->m_X, 440 + 300);
    EXPECT_EQ(sliding->m_Y, 260);
    EXPECT_FLOAT_EQ(sliding->m_fHomeX, 440);
    EXPECT_FLOAT_EQ(sliding->m_fSlide, 0.0f);
    EXPECT_TRUE(sliding->m_bSliding && sliding->m_bSlideIn && sliding->m_bSlideOut);
    EXPECT_FLOAT_EQ(sliding->m_fFade, 0.0f);
    EXPECT_FLOAT_EQ(sliding->m_fFading, 1.0f);
    ASSERT_EQ(sliding->m_Elements.size(), home.size());
    for (size_t k = 0; k < home.size(); ++k) {
        EXPECT_EQ(sliding->m_Elements[k]->m_X, home[k].first + 300) << k;
        EXPECT_EQ(sliding->m_Elements[k]->m_Y, home[k].second) << k;
    }
    // Move takes the window's new position and shifts each element by the difference, here 440 -
    // 740 = -300, which brings them all back to the reference.
    sliding->Move(440, 260);
    for (size_t k = 0; k < home.size(); ++k)
        EXPECT_EQ(sliding->m_Elements[k]->m_X, home[k].first) << k;

    // A label's text area travels with it.
    const CInterfaceElement* label = OpenDefinedWindow(g_LevelLostWindow, LEVEL_LOST_WINDOW_WORDS, WINDOW_FADE_IN)
                                         ->m_Elements[1];
    CInterfaceWindow* lost = g_InterfaceManager.m_Windows.back();
    ASSERT_EQ(label->m_Type, ELEM_LABEL);
    // The shifts differ in size and sign on the two axes, so mixing them up would show. The text
    // area is kept in screen coordinates and would stay behind if Move changed only the element's
    // x and y.
    lost->Move(lost->m_X + 15, lost->m_Y - 5);
    EXPECT_EQ(label->m_TextRect.left, label->m_X);
    EXPECT_EQ(label->m_TextRect.top, label->m_Y);
    EXPECT_EQ(label->m_TextRect.right, label->m_X + 460);
}

TEST_F(BuildRulesTest, TheDefinitionIsReadWordByWordUpToItsCountOrAMinusOne)
{
    // The count ends inside the button's extra word: the word after it is never read.
    const int cut[] = {900, 0, 0, ELEM_BUTTON, 6, 10, 10, 200, -1, 1, /* past the count: */ 3};
    CInterfaceWindow* window = Open(cut, 10);
    ASSERT_EQ(window->m_Elements.size(), 1u);
    // With the help word cut off, the button gets -1, meaning no help. Reading on past the count
    // would have given it 3.
    EXPECT_EQ(window->m_Elements[0]->m_HelpIndex, -1);
    ClearWindows();

    // A -1 where a record would begin ends the records, whatever follows.
    const int ended[] = {900, 0, 0, ELEM_PANEL, 0, 0, 0, 100, 100, 0, -1, ELEM_PANEL, 0, 0, 0, 100, 100, 0};
    // The count of 18 takes in the second panel, so only the -1 at word 10 can keep it from being
    // built.
    EXPECT_EQ(Open(ended, 18)->m_Elements.size(), 1u);
    ClearWindows();

    // A count that ends at a record's start or at the header builds nothing more.
    EXPECT_EQ(Open(ended, 10)->m_Elements.size(), 1u);
    // Three words are just the header: the window opens with its id and no elements.
    CInterfaceWindow* empty = Open(ended, 3);
    EXPECT_TRUE(empty->m_Elements.empty());
    EXPECT_EQ(empty->m_Id, 900);

    // Every message window: the records end at the -1, the rest is zeros.
    for (int id = MESSAGE_FIRST; id <= MESSAGE_LAST; ++id) {
        // Row 0 belongs to MESSAGE_FIRST. Rows share one fixed length, so a shorter definition is
        // followed by padding.
        const int* words = g_MessageWindows[id - MESSAGE_FIRST];
        const int end = DefinitionEnd(words, MESSAGE_WORDS);
        EXPECT_EQ(words[end], -1) << id;
        for (int k = end + 1; k < MESSAGE_WORDS; ++k)
            ASSERT_EQ(words[k], 0) << id;
    }
}

TEST_F(BuildRulesTest, AScrollBarTooShortForItsThumbTakesNoInput)
{
    const CRect4 up = Frame(1, 0), down = Frame(1, 4), thumb = Frame(1, 7);
    const int exact = thumb.h + up.h + down.h;
    struct Case
    {
        int height, maximum;
        BYTE disabled;
    };
    // One pixel above the summed parts leaves a travel of 1 and the bar works; at the exact sum
    // the travel is 0 and it is disabled. At height 10 the maximum must also be 0, not a negative
    // number.
    for (const Case c : {Case{exact + 1, 1, 0}, Case{exact, 0, 1}, Case{10, 0, 1}}) {
        SCOPED_TRACE(c.height);
        const CInterfaceElement* bar = OpenWords(OneElement({ELEM_SCROLLBAR, 0, 0, 0, -1, c.height, -1, -1}))
                                           ->m_Elements[0];
        EXPECT_EQ(bar->m_Maximum, c.maximum);
        EXPECT_EQ(bar->m_bDisabled, c.disabled);
        ClearWindows();
    }
}

TEST_F(BuildRulesTest, ADefinedScrollBarScrollsTheElementOfItsOwnWindow)
{
    // The bar's record comes before the text box it names, so the link cannot be settled while the
    // bar's own record is being read.
    const int lower[] = {901, 0, 0, ELEM_SCROLLBAR, 0, 0, 0, -1, -1, -1, 5, ELEM_TEXTBOX, 5, 30, 0, 200, 100, 146, 2};
    const int upper[] = {902, 0, 0, ELEM_TEXTBOX, 5, 30, 0, 200, 100, 146, 2};
    const int alone[] = {903, 0, 0, ELEM_SCROLLBAR, 0, 0, 0, -1, -1, -1, 5};
    CInterfaceWindow* first = Open(lower, 19);
    CInterfaceWindow* second = Open(upper, 11);
    ASSERT_EQ(first->m_Elements[0]->m_Type, ELEM_SCROLLBAR);
    // The text box is taken with back() because it stays last even if it were given a bar of its
    // own.
    EXPECT_EQ(first->m_Elements[0]->m_pLinked, first->m_Elements.back());
    EXPECT_EQ(g_InterfaceManager.FindElement(5), second->m_Elements.back()) << "the lookup finds the newest";
    CInterfaceWindow* third = Open(alone, 11);
    // Both windows below hold an element 5, so a search through the whole stack would have found
    // one; the link must stay null.
    EXPECT_EQ(third->m_Elements[0]->m_pLinked, nullptr) << "nothing of that id in its own window";
}

TEST_F(BuildRulesTest, LookupsAndClosesOnWindowsSharingAnId)
{
    CInterfaceManager& ui = g_InterfaceManager;
    CInterfaceWindow* hud = OpenDefinedWindow(g_MapHudWindow, MAP_HUD_WINDOW_WORDS, WINDOW_HUD);
    EXPECT_EQ(ui.m_pTopWindow, nullptr) << "the map HUD takes no input";
    CInterfaceWindow* chapter = OpenDefinedWindow(g_MapChapterWindows[0], MAP_CHAPTER_WINDOW_WORDS, WINDOW_PANEL);
    CInterfaceWindow* caption = OpenDefinedWindow(g_MapPictureCaption, MAP_PICTURE_CAPTION_WORDS, WINDOW_CAPTION);
    EXPECT_EQ(ui.m_pTopWindow, caption);
    // All three windows have id 0. FindWindowById returns the lowest of them while CloseWindowById
    // below acts on the highest, so the two can mean different windows for the same id.
    EXPECT_EQ(ui.FindWindowById(0), hud) << "the lowest of the windows with id 0";
    EXPECT_EQ(ui.FindWindowById(4), nullptr);

    ui.CloseWindowById(0);
    EXPECT_TRUE(caption->m_bClosing) << "the highest closes";
    EXPECT_FALSE(chapter->m_bClosing);
    // Closing only marks a window and leaves it on the stack. The second call finds the caption
    // again and so does not reach the chapter panel.
    ui.CloseWindowById(0);
    EXPECT_FALSE(chapter->m_bClosing) << "the highest again, closing or not";
    EXPECT_EQ(ui.m_pTopWindow, caption) << "a closing window still counts as the top";
    EXPECT_EQ(ui.FindWindowById(0), hud);

    ui.CloseTopWindow();
    EXPECT_TRUE(chapter->m_bClosing) << "the first window not closing yet";
    EXPECT_FALSE(hud->m_bClosing);
    // Unlike closing by id, this skips windows already closing and works its way down, even to the
    // HUD that takes no input.
    ui.CloseTopWindow();
    EXPECT_TRUE(hud->m_bClosing);
    ui.CloseTopWindow();  // every window closing: nothing changes
    EXPECT_EQ(ui.m_Windows.size(), 3u);
    ui.CloseWindowById(77);
    EXPECT_EQ(ui.m_pTopWindow, caption);
    ClearWindows();

    // Control ids: the newest window wins, closing windows included.
    CInterfaceWindow* menu = OpenDefinedWindow(g_LevelMenuWindow, LEVEL_MENU_WINDOW_WORDS, WINDOW_LEVEL_MENU);
    CInterfaceWindow* options = OpenDefinedWindow(g_OptionsWindow, OPTIONS_WINDOW_WORDS, WINDOW_SLIDE_DOWN);
    CInterfaceElement* back = ui.FindElement(IDC_BACK);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, options->m_Elements.back());
    ui.CloseAll(true);
    EXPECT_EQ(ui.FindElement(IDC_BACK), back) << "found while its window fades out";
    // The options window is newer but has no such control, so the search goes on to the older
    // menu.
    EXPECT_EQ(ui.FindElement(IDC_HIGHSCORES), menu->m_Elements[4]);
    EXPECT_EQ(ui.FindElement(999), nullptr);
    for (const CInterfaceWindow* w : ui.m_Windows) {
        EXPECT_TRUE(w->m_bClosing);
        EXPECT_TRUE(w->m_bFadeOut);
        // The options window was opened with a slide, so this shows that CloseAll overrides how a
        // window was opened.
        EXPECT_FALSE(w->m_bSlideOut) << "closing them all never slides";
    }
    EXPECT_EQ(ui.FindTopWindow(), options);
    ClearWindows();
    // On an empty stack both calls must simply leave the top window null.
    ui.CloseTopWindow();
    ui.CloseAll(false);
    EXPECT_EQ(ui.m_pTopWindow, nullptr);
}

TEST_F(BuildRulesTest, AFailedSpriteLoadIsLoggedAndReturned)
{
    const std::string log = s_pUserDir->File("error.log");
    // A manager of its own keeps the failed load away from the sprites of the global one, which
    // other tests use.
    CInterfaceManager ui;
    EXPECT_LT(ui.LoadSprites(250), 0);
    std::ifstream in(log);
    // The whole log is read and searched, since the line may stand among others.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("CInterfaceManager::Failed load interface sprites"), std::string::npos) << text;
    // Windows still open and carry their sizes from the definitions alone.
    CInterfaceWindow* window = ui.OpenWindow(g_MainMenuWindow, MAIN_MENU_WINDOW_WORDS, true, true, false, false,
                                             false, 5, false, false, 0, -300);
    EXPECT_EQ(window->m_Elements.size(), 9u);
    EXPECT_EQ(ui.m_pTopWindow, window);
}

}  // namespace
}  // namespace interface_test
