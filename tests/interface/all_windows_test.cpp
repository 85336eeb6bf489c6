// Every window and message window of the game opened against the default content: each
// element lies on the 800 x 600 screen, every string it names is in the string table and fits
// the element in its font (measured with the game's own fonts), and every animation and frame
// it draws is in the interface sprite file.

#include <algorithm>
#include <set>
#include <sstream>

#include "InterfaceFixture.h"
#include "WindowList.h"

namespace interface_test {
namespace {

// Texts that the game writes while it runs; the file holds only a stand-in for them.
const std::set<int> kRuntimeStrings = {11, 12, 27, 37, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 64, 66, 70, 71,
                                       192};

// Edges are in screen pixels, and Inside counts a shared edge as inside, so a window that ends
// exactly at 800 x 600 passes. A box whose right equals its left and bottom its top stands for a
// single point; CheckElement uses that for elements that have a position but no size.
struct Box
{
    int left, top, right, bottom;
    bool Inside(const Box& outer) const
    {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};
const Box kScreen = {0, 0, 800, 600};

std::string Describe(const Box& b)
{
    std::ostringstream out;
    out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
    return out.str();
}

// The frames each element type draws: (animation, highest frame).
std::vector<std::pair<int, int>> ArtOf(const CInterfaceElement* e)
{
    // Frames count from 0, so a highest frame of 8 asks for nine frames. Types that fall to the
    // default, such as labels, get an empty list and CheckElement then looks up no art for them.
    switch (e->m_Type) {
    case ELEM_BUTTON: {
        std::vector<std::pair<int, int>> art = {{IANIM_BUTTON, 8}};
        if (e->m_bDisabled)
            art.push_back({IANIM_LOCK, 1});
        return art;
    }
    case ELEM_PANEL: return {{IANIM_PANEL, 9}};
    case ELEM_SCROLLBAR: return {{IANIM_SCROLLBAR, 9}};
    case ELEM_SLIDER: return {{IANIM_SLIDER, 9}};
    case ELEM_TEXTBOX: return {{IANIM_BOX_FRAME, 8}};
    case ELEM_MESSAGE_TEXT: return {{IANIM_FRAME, 8}};
    case ELEM_NAMEBOX: return {{IANIM_NAMEBOX, 2}};
    case ELEM_CHECKBOX: return {{IANIM_CHECKBOX, 1}};
    // A frame element holds an animation number in m_StringId, not a text, and a negative value
    // picks IANIM_FRAME. That is why the text checks in CheckElement have no case for ELEM_FRAME.
    case ELEM_FRAME: return {{e->m_StringId >= 0 ? e->m_StringId : IANIM_FRAME, 8}};
    case ELEM_LIST: return {{IANIM_BOX_FRAME, 8}, {IANIM_SELECTION, 0}};
    case ELEM_IMAGE_BUTTON: return {{e->m_Animation, 2}};
    case ELEM_ARROW: return {{IANIM_ARROW, e->m_Extra}};
    case ELEM_ANIM_A: return {{IANIM_ANIM_A, 0}};
    case ELEM_ANIM_B: return {{IANIM_ANIM_B, 0}};
    case ELEM_ANIM_C: return {{IANIM_ANIM_C, 0}};
    case ELEM_UPGRADE: return {{IANIM_UPGRADE, 6}};
    case ELEM_RING_BUTTON: return {{IANIM_RING, e->m_Extra}, {IANIM_FRAME, 8}, {IANIM_LOCK, 1}};
    default: return {};
    }
}

class AllWindowsTest : public InterfaceTest
{
protected:
    // The string exists and holds text (texts written at run time only exist).
    void ExpectString(int id, const std::string& what)
    {
        // The two range checks come first because GetLength is only meaningful for an id in the
        // table. A failed ASSERT leaves this helper alone; the caller goes on with its next check.
        ASSERT_GE(id, 0) << what;
        ASSERT_LT(id, g_pStringTable->GetCount()) << what << ": string " << id << " is not in the table";
        if (!kRuntimeStrings.count(id)) {
            EXPECT_GT(g_pStringTable->GetLength(id), 0) << what << ": string " << id << " is empty";
        }
    }

    static int CornerWidth() { return Frame(IANIM_PANEL, 4).w; }

    // Where a one-line text lands: its alignment on x, one line of its font down from y.
    static Box LineBox(const CInterfaceElement* e)
    {
        // The element's x is an anchor, not always the left edge. A text 100 wide at x 400 spans
        // 350 to 450 when centred, 300 to 400 when right-aligned and 400 to 500 otherwise.
        // Centring is tested first, so it wins if both bits are set.
        const int width = TextWidth(e->m_Font, e->m_StringId);
        int left = e->m_X;
        if (e->m_Extra & FONT_CENTER)
            left -= width / 2;
        else if (e->m_Extra & FONT_RIGHT)
            left -= width;
        return {left, e->m_Y, left + width, e->m_Y + g_Fonts[e->m_Font].GetLineHeight()};
    }

    void CheckElement(const CInterfaceWindow* window, const CInterfaceElement* e, const std::string& what)
    {
        const Box rect = {e->m_X, e->m_Y, e->m_X + e->m_Width, e->m_Y + e->m_Height};
        // Where it lies.
        switch (e->m_Type) {
        case ELEM_ANIM_A:
        case ELEM_ANIM_B:
        case ELEM_ANIM_C: {
            // Animations are built with a width and height of -1, so their extent comes from the
            // sprite bounds, which are relative to the element's position. ELEM_ANIM_A needs 10
            // more pixels of room above and below.
            const RECT b = e->m_Anim.GetBounds(Sprites());
            const int bob = e->m_Type == ELEM_ANIM_A ? 10 : 0;
            const Box drawn = {e->m_X + b.left, e->m_Y + b.top - bob, e->m_X + b.right, e->m_Y + b.bottom + bob};
            EXPECT_TRUE(drawn.Inside(kScreen)) << what << " draws at " << Describe(drawn);
            break;
        }
        case ELEM_ARROW:
            EXPECT_TRUE((Box{e->m_X, e->m_Y, e->m_X, e->m_Y}).Inside(kScreen)) << what;
            // An arrow keeps a second screen point in m_Width and m_Height, so the general size
            // check would be wrong for it: both points are tested on their own.
            EXPECT_TRUE((Box{e->m_Width, e->m_Height, e->m_Width, e->m_Height}).Inside(kScreen)) << what << " target";
            break;
        case ELEM_HIGHSCORES:
            EXPECT_TRUE((Box{e->m_X, e->m_Y, e->m_X, e->m_Y}).Inside(kScreen)) << what;
            break;
        case ELEM_LABEL:
            // A one-line label is built with width and height 0 and would fail the size checks of
            // the default case. A wrapped label has a real width and falls through to them.
            if (e->m_Width == 0)
                break;  // checked with its text below
            [[fallthrough]];
        default:
            EXPECT_GT(e->m_Width, 0) << what;
            EXPECT_GT(e->m_Height, 0) << what;
            EXPECT_TRUE(rect.Inside(kScreen)) << what << " lies at " << Describe(rect);
        }

        // Its texts, in its font.
        switch (e->m_Type) {
        case ELEM_BUTTON:
            ExpectString(e->m_StringId, what);
            // Captions are measured in font 1 against what the two end caps leave free. A button
            // that takes its width from its caption passes with 30 pixels to spare.
            EXPECT_LE(TextWidth(1, e->m_StringId), e->m_Width - e->m_LeftWidth - e->m_RightWidth)
                << what << ": the caption is wider than the button's middle";
            break;
        case ELEM_PANEL:
            if (e->m_StringId >= 0) {
                ExpectString(e->m_StringId, what);
                EXPECT_LE(TextWidth(1, e->m_StringId), e->m_Width - 2 * CornerWidth()) << what << ": title";
            }
            break;
        case ELEM_LABEL: {
            ExpectString(e->m_StringId, what);
            // The table's text is not what the player will see here, so its width and height prove
            // nothing and only its existence is checked.
            if (kRuntimeStrings.count(e->m_StringId))
                break;
            if (e->m_Width > 0) {
                EXPECT_LE(WrappedHeight(e->m_Font, e->m_StringId, e->m_Width), e->m_Height)
                    << what << ": the text needs more lines than the label holds";
                break;
            }
            const Box text = LineBox(e);
            EXPECT_TRUE(text.Inside(kScreen)) << what << ": text at " << Describe(text);
            // Inside the frame or panel that holds it, if any.
            const int middle = (text.top + text.bottom) / 2;
            // The holder is found by the text's anchor x and vertical middle, not by its whole
            // box. A text that runs too wide therefore still finds its frame and fails below,
            // instead of matching none and passing. The first match in element order decides, and
            // only left and right are compared.
            for (const CInterfaceElement* holder : window->m_Elements) {
                if (holder->m_Type != ELEM_PANEL && holder->m_Type != ELEM_FRAME)
                    continue;
                const Box area = {holder->m_X, holder->m_Y, holder->m_X + holder->m_Width,
                                  holder->m_Y + holder->m_Height};
                if (e->m_X >= area.left && e->m_X <= area.right && middle >= area.top && middle <= area.bottom) {
                    EXPECT_TRUE(text.left >= area.left && text.right <= area.right)
                        << what << ": text " << Describe(text) << " runs out of its frame " << Describe(area);
                    break;
                }
            }
            break;
        }
        case ELEM_TEXTBOX:
        case ELEM_MESSAGE_TEXT:
        case ELEM_LIST:
            if (e->m_StringId >= 0)
                ExpectString(e->m_StringId, what);
            break;
        case ELEM_IMAGE_BUTTON:
            ExpectString(e->m_StringId, what);
            break;
        case ELEM_RING_BUTTON: {
            ExpectString(e->m_StringId, what);
            // Both frames start at the ring's centre: the caption reaches m_LeftWidth to the right
            // and the label m_RightWidth to the left. So each is checked against the screen edge
            // on the side opposite to its field's name.
            const int centre = e->m_X + e->m_Width / 2;
            EXPECT_LE(centre + e->m_LeftWidth, 800) << what << ": caption frame";
            if (e->m_LabelStringId >= 0) {
                ExpectString(e->m_LabelStringId, what + " label");
                EXPECT_GE(centre - e->m_RightWidth, 0) << what << ": label frame";
            }
            break;
        }
        default:
            break;
        }
        if (e->m_HelpIndex >= 0) {
            // The bound is asserted before g_HelpTable is indexed. A negative index means the
            // element has no help text.
            ASSERT_LT(e->m_HelpIndex, HELP_ENTRIES) << what;
            ExpectString(g_HelpTable[e->m_HelpIndex][0], what + " help");
        }

        // Its art.
        for (const auto& [animation, frame] : ArtOf(e)) {
            const CSpriteAnimDef* anim = Sprites()->Anim(animation);
            ASSERT_NE(anim, nullptr) << what << ": interface animation " << animation << " is missing";
            // The comparison is strict because frame is an index: drawing frame 8 needs m_nFrames
            // of at least 9.
            EXPECT_GT(anim->m_nFrames, frame) << what << ": interface animation " << animation << " lacks frame "
                                              << frame;
        }
    }

    void CheckWindow(const CInterfaceWindow* window, const std::string& name)
    {
        // Without this a window that built no elements would pass, since the loop below would
        // check nothing.
        ASSERT_FALSE(window->m_Elements.empty()) << name;
        for (size_t k = 0; k < window->m_Elements.size(); ++k)
            CheckElement(window, window->m_Elements[k], name + " element " + std::to_string(k));
    }
};

TEST_F(AllWindowsTest, EveryWindowFitsTheScreenWithItsTextsAndArt)
{
    const std::vector<DefinedWindow> windows = AllWindows();
    // The fixed count makes a row dropped from AllWindows fail here instead of silently leaving
    // its window untested.
    ASSERT_EQ(windows.size(), 31u);
    for (const DefinedWindow& w : windows) {
        // OpenAtHome switches the slide off, so the positions checked are those where the window
        // comes to rest and not the start of its slide.
        CheckWindow(OpenAtHome(w), w.name);
        ClearWindows();
    }
}

TEST_F(AllWindowsTest, EveryMessageFitsTheScreenWithItsOkButtonAndNoScrollBar)
{
    for (int id = MESSAGE_FIRST; id <= MESSAGE_LAST; ++id) {
        const std::string name = "message " + std::to_string(id);
        CInterfaceWindow* window = OpenMessageWindow(id, true);
        ASSERT_NE(window, nullptr) << name;
        CheckWindow(window, name);
        int ok = 0;
        for (const CInterfaceElement* e : window->m_Elements) {
            // A scroll bar is added when a text is taller than its box, so its absence shows that
            // the whole message is visible at once.
            EXPECT_NE(e->m_Type, ELEM_SCROLLBAR) << name;
            ok += e->m_Id == IDC_OK_MESSAGE;
        }
        EXPECT_EQ(ok, 1) << name;
        ClearWindows();
    }
}

}  // namespace
}  // namespace interface_test
