// The board's texts: floating texts over the board and strings of the string table. Without a
// string table (it failed to load) no text is shown or rewritten.

#include <vector>

#include "board/BoardInternal.h"
#include "graphics/ParticleSystem.h"
#include "graphics/StringTable.h"
#include "shell/SaveGame.h"

// Hands glyphs to the particle system as floating texts and passes string lookups on to the string
// table. Free text is encoded anew on each call and drifts up at 40 units a second, while text
// chosen by id uses the table's own glyphs and gets no velocity. Showing a text or message by id
// also reports a board event.
void AddBoardText(const WCHAR* text, int font, float x, float y, float life, float scaleSpeed, float fadeOut,
                  DWORD colour)
{
    if (!g_pStringTable)
        return;
    std::vector<WORD> glyphs = g_pStringTable->Encode(text);
    const D3DXVECTOR2 position(x, y);
    const D3DXVECTOR2 velocity(0, -40);
    g_ParticleSystem.AddText(glyphs.data(), (int)glyphs.size(), font, &position, nullptr, &velocity, life, 1,
                             scaleSpeed, 0, 0, fadeOut, 0, colour, 1);
}

// Without a table the result is an empty string, not null.
const WCHAR* BoardStringText(int id)
{
    return g_pStringTable ? g_pStringTable->GetText(id) : L"";
}

void SetBoardString(int id, const WCHAR* text)
{
    if (g_pStringTable)
        g_pStringTable->SetString(id, text);
}

void AddBoardStringText(int id, float x, float y, float life, float scaleSpeed, float fadeOut, float fadeIn)
{
    // Reported before the table is checked, so the event goes out even when nothing can be drawn.
    ReportBoardEvent(BOARD_EVENT_TEXT, id);
    if (!g_pStringTable)
        return;
    const D3DXVECTOR2 position(x, y);
    g_ParticleSystem.AddText(g_pStringTable->GetGlyphs(id), g_pStringTable->GetLength(id), 0, &position, nullptr,
                             nullptr, life, 1, scaleSpeed, 0, 0, fadeOut, fadeIn, 0xFFFFFFFF, 1);
}

void ShowBoardMessage(int id)
{
    ReportBoardEvent(BOARD_EVENT_MESSAGE, id);
    ShowMessage(id, false, true);
}
