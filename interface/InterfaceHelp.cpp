// The help box: one framed text that pops in with a damped wobble, fades in and out, and
// scrolls a text taller than its box. A request names its key; asking again with the key in
// force changes nothing, so an element can ask every frame.

#include "graphics/BitmapFont.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"

// String id, x (-1: centred on the screen), y, width, height (-1: the text's height + 10).
const int g_HelpTable[HELP_ENTRIES][5] = {
    // Main menu.
    {105, -1, 210, 460, 80},
    {106, -1, 210, 460, 80},
    {107, -1, 210, 460, 80},
    {108, -1, 210, 460, 80},
    {109, -1, 210, 460, 80},
    {110, -1, 210, 460, 80},
    // The level screen's hot spots.
    {103, 150, 5, 200, -1},
    {102, 150, 45, 200, -1},
    {99, 150, 195, 200, -1},
    {98, 150, 195, 200, -1},
    {104, 65, 250, 300, -1},
    {101, 150, 450, 200, -1},
    {97, 380, 460, 350, -1},
    {100, 480, 50, 200, -1},
    // The map's ring buttons: push, drop, puzzle, refill (their box comes from the button).
    {118, 150, 10, 500, -1},
    {119, 150, 10, 500, -1},
    {120, 150, 10, 500, -1},
    {121, 150, 10, 500, -1},
    // The nine upgrade buttons.
    {122, -1, 460, 480, 60},
    {123, -1, 460, 480, 60},
    {124, -1, 460, 480, 60},
    {125, -1, 460, 480, 60},
    {126, -1, 460, 480, 60},
    {127, -1, 460, 480, 60},
    {128, -1, 460, 480, 60},
    {129, -1, 460, 480, 60},
    {130, -1, 460, 480, 60},
    // Options: full screen, custom cursor, detail.
    {114, -1, 120, 400, 80},
    {115, -1, 120, 400, 80},
    {116, -1, 120, 400, 80},
    // Game types, then the run modes: push, drop, puzzle, refill.
    {111, 50, 320, 420, -1},
    {112, 50, 320, 420, -1},
    {113, 50, 320, 420, -1},
    {118, 50, 320, 420, -1},
    {119, 50, 320, 420, -1},
    {120, 50, 320, 420, -1},
    {121, 50, 320, 420, -1},
};

static const int kHelpFont = 2;
static const int kScreenWidth = 800;
static const float kHelpPauseSeconds = 2.0f;
static const float kHelpWobblePixels = 15.0f;

int CInterfaceManager::ShowHelpText(int key, int stringId, int x, int y, int width, int height)
{
    if (key == m_HelpKey)
        return 0;
    m_HelpKey = key;
    if (key < 0)
        return 0;
    m_fHelpAlpha = 0;
    m_fHelpScroll = 0;
    m_HelpShownKey = key;
    m_fHelpPause = kHelpPauseSeconds;
    m_HelpStringId = stringId;
    if (x == -1)
        x = (kScreenWidth - width) / 2;

    const CBitmapFont& font = g_Fonts[kHelpFont];
    const WORD* glyphs = g_pStringTable ? g_pStringTable->GetGlyphs(stringId) : nullptr;
    const int count = g_pStringTable ? g_pStringTable->GetLength(stringId) : 0;
    const int h = glyphs ? font.GetWrappedHeight(x, y, width, font.GetLineHeight(), glyphs, count) : 0;
    if (height == -1)
        height = h + 10;
    if (h < height) {
        // A short text sits in the middle of the box asked for, and the box shrinks to it.
        y += (height - h) / 2;
        height = h;
        m_bHelpScrolls = 0;
    } else if (h > height) {
        m_fHelpScroll = 0;
        m_fHelpScrollRange = static_cast<float>(h - height);
        m_bHelpScrolls = 1;
        m_fHelpPause = kHelpPauseSeconds;
    } else {
        m_bHelpScrolls = 0;
    }
    m_HelpRect = {x - 4, y - 4, x + width + 8, y + height + 8};
    m_fHelpWobble = kHelpWobblePixels;
    m_fHelpPhase = 0;
    return h;
}

void CInterfaceManager::ShowHelp(int index)
{
    // An index that names no entry asks for no help.
    if (index < 0 || index >= HELP_ENTRIES) {
        ShowHelpText(-1, -1, 0, 0, 0, 0);
        return;
    }
    const int* entry = g_HelpTable[index];
    ShowHelpText(index, entry[0], entry[1], entry[2], entry[3], entry[4]);
}

void CInterfaceManager::HideHelp()
{
    m_HelpKey = -1;
    m_fHelpAlpha = 0;
}

// Without a request the box fades out in a quarter of a second. With one it fades in, its
// wobble dies out in 0.75 s, and a long text waits 2 s at the top, scrolls up at 6 px a second,
// waits 2 s at its end and starts again from the top.
void CInterfaceManager::MoveHelp(float elapsed)
{
    if (m_HelpKey < 0) {
        if (m_fHelpAlpha > 0) {
            m_fHelpAlpha -= 4 * elapsed;
            if (m_fHelpAlpha <= 0) {
                m_fHelpAlpha = 0;
                m_HelpShownKey = -1;
            }
        }
        return;
    }
    if (m_fHelpWobble > 0) {
        m_fHelpPhase += 20 * elapsed;
        m_fHelpWobble -= 20 * elapsed;
        if (m_fHelpWobble < 0)
            m_fHelpWobble = 0;
    }
    m_fHelpAlpha += 4 * elapsed;
    if (m_fHelpAlpha > 1)
        m_fHelpAlpha = 1;
    if (!m_bHelpScrolls)
        return;
    if (m_fHelpPause > 0) {
        m_fHelpPause -= elapsed;
        if (m_fHelpPause <= 0)
            m_fHelpScroll = 0;
    } else {
        m_fHelpScroll += 6 * elapsed;
        if (m_fHelpScroll >= m_fHelpScrollRange)
            m_fHelpPause = kHelpPauseSeconds;
    }
}
