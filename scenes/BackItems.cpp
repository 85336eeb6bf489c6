// The hidden items of the three bonus scenes: where each lies and the tint that blends it into
// its picture, in the order of hit tests, hints and drawing; finding them by clicks, the
// counter, and the hint button that shows the next one and then cools down.

#include <cwchar>

#include "graphics/Helpers.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "scenes/Back.h"
#include "sound/SoundManager.h"

// Runs the item search on state that the drawing code reads too: a found flag for each item and
// the hint timer. ResetHiddenItems has to run before a search, since it clears both and decides,
// by whether HiddenItemTable knows the state, if the bonus is active. Clicks then go to
// OnHiddenItemsClick, which tries the hint button first and the items after it, and rewrites the
// counter text on a find. One index stands for the same item in the flags, the positions and the
// tints.
unsigned char g_bItemFound[HIDDEN_ITEM_COUNT];
// 0 or less means the hint is ready. A hint sets it to ITEM_HINT_COOL_DOWN, the same constant
// RenderBonusLayer divides by to fade the button back.
float g_fItemHintTimer = 0;

POINT g_HiddenItemsBack2[HIDDEN_ITEM_COUNT] = {
    {46, 36},   {92, 134},  {173, 82},  {78, 303},  {29, 441},  {141, 419}, {7, 568},   {284, 568},
    {370, 457}, {505, 478}, {508, 192}, {734, 175}, {734, 308}, {794, 488}, {655, 523},
};
// Entry i tints the item at entry i of the position table above, so the two have to be reordered
// together.
const DWORD g_HiddenItemColorsBack2[HIDDEN_ITEM_COUNT] = {
    0xFFAD5200, 0xFFAD5200, 0xFFAD5200, 0xFF352B09, 0xFF725907, 0xFF3E2609, 0xFF6E5407, 0xFF3E2E17,
    0xFF725907, 0xFF725907, 0xFF3C311F, 0xFF423623, 0xFF9E6D29, 0xFF574626, 0xFF574403,
};
POINT g_HiddenItemsBack3[HIDDEN_ITEM_COUNT] = {
    {8, 136},   {100, 227}, {38, 543},  {445, 90},  {134, 315}, {142, 409}, {172, 589}, {334, 422},
    {719, 473}, {551, 108}, {544, 226}, {572, 379}, {548, 462}, {780, 136}, {715, 344},
};
const DWORD g_HiddenItemColorsBack3[HIDDEN_ITEM_COUNT] = {
    0xFF14100F, 0xFF151310, 0xFF201916, 0xFF514B27, 0xFF0E0D0C, 0xFF251C15, 0xFF271A11, 0xFF514B27,
    0xFF2E2A27, 0xFF1A1916, 0xFF1C1A17, 0xFF373016, 0xFF281E16, 0xFF241F21, 0xFF29231E,
};
POINT g_HiddenItemsBack4[HIDDEN_ITEM_COUNT] = {
    {32, 57},   {12, 388},  {24, 502},  {63, 576},  {86, 253},  {178, 114}, {304, 46},  {322, 269},
    {377, 467}, {445, 369}, {514, 215}, {570, 584}, {731, 323}, {639, 197}, {777, 85},
};
const DWORD g_HiddenItemColorsBack4[HIDDEN_ITEM_COUNT] = {
    0xFF3E3028, 0xFF22170F, 0xFF31271B, 0xFF170F09, 0xFF372B24, 0xFFB38B51, 0xFF5F3F23, 0xFF5B2210,
    0xFF5B4128, 0xFF312112, 0xFF6B4A29, 0xFF1A130E, 0xFFC69953, 0xFFAAA095, 0xFF6E4B31,
};

namespace {

// An item is found by a click within this many pixels of its centre, edges included.
const int kItemReach = 5;
// The hint button.
const int kHintX = 550, kHintY = 10, kHintW = 130, kHintH = 20;
// The counter's text: at most this many characters.
const int kCounterUnits = 260;

void SetCounter(int found)
{
    // Without a string table the counter text is skipped, but the search itself goes on.
    if (!g_pStringTable)
        return;
    WCHAR text[kCounterUnits];
    if (found == 0)
        swprintf(text, kCounterUnits, L"0/%d", HIDDEN_ITEM_COUNT);
    else
        swprintf(text, kCounterUnits, L"%d/%d", found, HIDDEN_ITEM_COUNT);
    g_pStringTable->SetString(STR_ITEM_COUNTER, text);
}

}  // namespace

// Null means the state has no hidden items, which is how ResetHiddenItems tells that there is no
// bonus.
const POINT* HiddenItemTable(int state)
{
    switch (state) {
    case BACK2:
        return g_HiddenItemsBack2;
    case BACK3:
        return g_HiddenItemsBack3;
    case BACK4:
        return g_HiddenItemsBack4;
    default:
        return nullptr;
    }
}

void CBack::ResetHiddenItems()
{
    if (!HiddenItemTable(m_State)) {
        m_bBonusActive = 0;
        return;
    }
    g_fItemHintTimer = 0;
    m_bBonusActive = 1;
    for (unsigned char& found : g_bItemFound)
        found = 0;
    SetCounter(0);
}

int CBack::OnHiddenItemsClick(int x, int y)
{
    // While the hint cools down, a click on the button falls through to the item test below.
    if (g_fItemHintTimer <= 0 && PointInRect(x, y, kHintX, kHintY, kHintW, kHintH)) {
        g_fItemHintTimer = ITEM_HINT_COOL_DOWN;
        ShowItemHint();
        if (g_pSoundManager)
            g_pSoundManager->Play(SOUND_HINT, 0);
        return -1;
    }
    const POINT* items = HiddenItemTable(m_State);
    if (!items)
        return -1;
    for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
        // Items already found are passed over, and the first match in table order wins. The item
        // at (46, 36) is hit in the 10 px square that starts at (41, 31).
        if (g_bItemFound[i] ||
            !PointInRect(x, y, items[i].x - kItemReach, items[i].y - kItemReach, 2 * kItemReach, 2 * kItemReach))
            continue;
        g_bItemFound[i] = 1;
        int left = 0;
        // Counted after the flag is set, so the last find returns 0, which stays distinct from the
        // -1 of a miss or a hint.
        for (unsigned char found : g_bItemFound)
            left += found ? 0 : 1;
        SetCounter(HIDDEN_ITEM_COUNT - left);
        return left;
    }
    return -1;
}

void CBack::ShowItemHint()
{
    const POINT* items = HiddenItemTable(m_State);
    if (!items)
        return;
    // Picks the first item in table order that is not found, so a second hint shows the same item
    // until it is clicked.
    for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i) {
        if (g_bItemFound[i])
            continue;
        const float x = static_cast<float>(items[i].x), y = static_cast<float>(items[i].y);
        g_ParticleSystem.CircleBurst(x, y, 0xFFFFFFFF, 30, 20);
        g_ParticleSystem.CircleBurst(x, y, 0xFFFDB727, 20, 10);
        return;
    }
}
