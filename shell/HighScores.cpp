/*
 * Keeps the high-score tables as one flat array of rows, fills it from its file or with default
 * rows, inserts new scores in order and draws one table. Names are held as fixed UTF-16 units and
 * become wide characters again only for display. Selecting a table rebuilds two strings in the
 * string table, one line per row, and drawing reads those strings, not the rows. A score just
 * inserted therefore shows only after one of the SetHighScoreText functions has run again.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/Windows.h"
#include "board/Board.h"
#include "graphics/BitmapFont.h"
#include "graphics/SpriteAnim.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceManager.h"
#include "shell/HighScores.h"
#include "shell/SavedFile.h"
#include "shell/Users.h"

// The rows go to the file as they lie in memory.
static_assert(std::endian::native == std::endian::little);

HighScoreEntry g_HighScores[HIGH_SCORE_TABLES * HIGH_SCORE_ROWS];
int g_nHighScoreTable = 0;

namespace {

bool IsHighSurrogate(uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The name as UTF-16 units: a character beyond U+FFFF takes a surrogate pair. At most
// HIGH_SCORE_NAME_MAX units, ending before a character that does not fit whole.
void SetName(HighScoreEntry& row, const WCHAR* name)
{
    // Zeroing all the units first supplies the terminator and clears the rest of an older name,
    // which would otherwise go to the file. A null name leaves the row nameless.
    memset(row.name, 0, sizeof row.name);
    int units = 0;
    for (int i = 0; name && name[i]; ++i) {
        uint32_t c = static_cast<uint32_t>(name[i]);
        // U+1F600, for example: less 0x10000 it is 0xF600, whose upper bits give 0xD83D and whose
        // lower ten bits give 0xDE00.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // With nine units used a pair would end at eleven, so the name stops at nine instead
            // of keeping half a character.
            if (units + 2 > HIGH_SCORE_NAME_MAX)
                break;
            c -= 0x10000;
            row.name[units++] = static_cast<uint16_t>(0xD800 + (c >> 10));
            row.name[units++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        } else {
            if (units + 1 > HIGH_SCORE_NAME_MAX)
                break;
            // A lone surrogate or a value above 0x10FFFF has no UTF-16 form and is stored as
            // U+FFFD.
            bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
            row.name[units++] = static_cast<uint16_t>(valid ? c : 0xFFFD);
        }
    }
}

// The characters of a stored name; a surrogate without its other half shows as U+FFFD.
void AppendName(std::wstring& out, const HighScoreEntry& row)
{
    for (int i = 0; i < HIGH_SCORE_NAME_MAX && row.name[i]; ++i) {
        uint16_t unit = row.name[i];
        if (IsHighSurrogate(unit) && i + 1 < HIGH_SCORE_NAME_MAX && IsLowSurrogate(row.name[i + 1])) {
            // The reverse of SetName: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step of i then skips the low half.
            out += static_cast<WCHAR>(0x10000 + ((unit - 0xD800) << 10) + (row.name[i + 1] - 0xDC00));
            ++i;
        } else {
            out += IsHighSurrogate(unit) || IsLowSurrogate(unit) ? L'\xFFFD' : static_cast<WCHAR>(unit);
        }
    }
}

// Fills from a flat row index to the end of the array, so 0 resets every table and 80 changes
// nothing. Row 23 is row 3 of table 2 and gets the score 10000 - 1500 = 8500.
void DefaultRows(int first)
{
    for (int i = first; i < HIGH_SCORE_TABLES * HIGH_SCORE_ROWS; ++i) {
        int r = i % HIGH_SCORE_ROWS;
        // Without a string table the rows still get their scores, under empty names.
        const WCHAR* name = g_pStringTable ? g_pStringTable->GetText(STR_STAND_IN_NAME_FIRST + r) : nullptr;
        SetName(g_HighScores[i], name);
        g_HighScores[i].score = static_cast<uint32_t>(10000 - 500 * r);
    }
}

bool HighScorePath(WCHAR* path)
{
    return MakeUserPath(path, MAX_PATH, L"hs", L".dat");
}

// Joins the selected table into two strings with a line break between rows. An empty name still
// gets its line, so line r of both strings belongs to row r.
void SetTexts()
{
    if (!g_pStringTable)
        return;
    std::wstring names, scores;
    const HighScoreEntry* rows = g_HighScores + g_nHighScoreTable * HIGH_SCORE_ROWS;
    for (int r = 0; r < HIGH_SCORE_ROWS; ++r) {
        if (r > 0) {
            names += L'\n';
            scores += L'\n';
        }
        AppendName(names, rows[r]);
        // "%d" of the stored 32 bits, as the table has always shown them.
        scores += std::to_wstring(static_cast<int32_t>(rows[r].score));
    }
    g_pStringTable->SetString(STR_HIGH_SCORE_NAMES, names.c_str());
    g_pStringTable->SetString(STR_HIGH_SCORE_POINTS, scores.c_str());
}

}  // namespace

int GetHighScoreTable(int challenge, int mode)
{
    if (challenge == CHALLENGE_TIMED) {
        switch (mode) {
        case GAME_MODE_PUSH: return 1;
        case GAME_MODE_DROP: return 2;
        case GAME_MODE_REFILL: return 3;
        default: return 0;
        }
    }
    if (challenge == CHALLENGE_ENDLESS) {
        switch (mode) {
        case GAME_MODE_PUSH: return 4;
        case GAME_MODE_DROP: return 5;
        case GAME_MODE_REFILL: return 6;
        case GAME_MODE_PUZZLE: return 7;
        default: return 0;
        }
    }
    return 0;
}

void FillDefaultHighScores()
{
    DefaultRows(0);
}

bool LoadHighScores()
{
    WCHAR path[MAX_PATH];
    // The file is read into this buffer first, so a failed open leaves the tables untouched.
    static HighScoreEntry read[HIGH_SCORE_TABLES * HIGH_SCORE_ROWS];
    long got = HighScorePath(path) ? ReadFileStart(path, read, sizeof read) : -1;
    if (got < 0)
        return false;
    // Whole rows only; a row cut by the end of the file is a default row.
    int rows = static_cast<int>(got / static_cast<long>(sizeof(HighScoreEntry)));
    // With 100 bytes read, 100 / 28 = 3 whole rows are kept and rows 3 to 79 become defaults. An
    // empty file gives default rows throughout and still counts as loaded.
    memcpy(g_HighScores, read, rows * sizeof(HighScoreEntry));
    DefaultRows(rows);
    for (HighScoreEntry& row : g_HighScores) {
        // A name longer than the limit ends at it, and never inside a surrogate pair.
        if (IsHighSurrogate(row.name[HIGH_SCORE_NAME_MAX - 1]) && IsLowSurrogate(row.name[HIGH_SCORE_NAME_MAX]))
            row.name[HIGH_SCORE_NAME_MAX - 1] = 0;
        row.name[HIGH_SCORE_NAME_MAX] = 0;
    }
    return true;
}

void SaveHighScores()
{
    WCHAR path[MAX_PATH];
    if (HighScorePath(path))
        WriteWholeFile(path, g_HighScores, sizeof g_HighScores);
}

// Looks from the top for the first row strictly below the new score, opens a gap there and fills
// it. This relies on the table being sorted best first, and keeps it so.
int InsertHighScore(float score, int challenge, int mode)
{
    HighScoreEntry* rows = g_HighScores + GetHighScoreTable(challenge, mode) * HIGH_SCORE_ROWS;
    int r = 0;
    // The score still has its fraction here: 9500.5 goes above a stored 9500, though it is then
    // stored as 9500 too. The negated test makes a NaN pass all the rows, so it never enters.
    while (r < HIGH_SCORE_ROWS && !(static_cast<float>(rows[r].score) < score))
        ++r;
    if (r == HIGH_SCORE_ROWS)
        return HIGH_SCORE_ROWS;
    // Moves rows r to 8 down by one and drops the last. For r = 7 that is two rows, for r = 9
    // none, so the next table is never touched.
    memmove(rows + r + 1, rows + r, (HIGH_SCORE_ROWS - 1 - r) * sizeof(HighScoreEntry));
    double whole = std::floor(static_cast<double>(score));
    // Saturates, because converting a larger double to 32 bits is undefined. The score has beaten
    // an unsigned value, so the floor cannot be negative.
    rows[r].score = whole >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(whole);
    SetName(rows[r], CurrentUserName());
    SaveHighScores();
    return r;
}

void SetHighScoreText(int challenge, int mode)
{
    g_nHighScoreTable = GetHighScoreTable(challenge, mode);
    SetTexts();
}

// Index -1 gives (-1 + 8) % 8 = 7 and index 8 gives 0, so stepping past either end comes round to
// the other.
void SetHighScoreTextByIndex(int table)
{
    // The window's buttons wrap the index; any other value is kept inside the tables.
    g_nHighScoreTable = ((table % HIGH_SCORE_TABLES) + HIGH_SCORE_TABLES) % HIGH_SCORE_TABLES;
    SetTexts();
}

void DrawHighScores(int x, int y, float alpha, int highlightedRow)
{
    if (!g_pStringTable)
        return;
    const CBitmapFont& font = g_Fonts[1];
    int lh = font.GetLineHeight();
    float a = alpha >= 0.0f ? (alpha <= 1.0f ? alpha : 1.0f) : 0.0f;  // NaN draws invisible
    // An alpha of 0.5 gives 127 in the top byte; the clamp above keeps the product within 0 to
    // 255.
    D3DCOLOR alphaByte = static_cast<D3DCOLOR>(static_cast<int>(a * 255.0f)) << 24;
    font.DrawString(x, y - 2 * lh, static_cast<WORD>(STR_HIGH_SCORE_TABLE_FIRST + g_nHighScoreTable),
                    alphaByte | 0xFFFFFF, FONT_CENTER, nullptr);
    D3DCOLOR rows = alphaByte | 0xFFCCCC;
    font.DrawWrapped(x - 150, y, 800, lh, g_pStringTable->GetGlyphs(STR_HIGH_SCORE_NAMES),
                     g_pStringTable->GetLength(STR_HIGH_SCORE_NAMES), rows, nullptr, 0);
    font.DrawWrapped(x + 150, y, 800, lh, g_pStringTable->GetGlyphs(STR_HIGH_SCORE_POINTS),
                     g_pStringTable->GetLength(STR_HIGH_SCORE_POINTS), rows, nullptr, FONT_RIGHT);
    // The 10 that InsertHighScore returns for a score that did not qualify fails this test.
    if (highlightedRow >= 0 && highlightedRow < HIGH_SCORE_ROWS) {
        // Row 0 puts the marker at y + lh, row 9 at y + 10 * lh.
        CSpriteAnim marker(6, x - 230, y + (highlightedRow + 1) * lh);
        marker.m_Colour = alphaByte | 0xFFFFFF;
        marker.Draw(&g_InterfaceManager.m_Sprites);
    }
}
