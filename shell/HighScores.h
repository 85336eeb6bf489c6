#pragma once
// The eight high-score tables and their file.

#include <cstdint>

#define HIGH_SCORE_TABLES 8
#define HIGH_SCORE_ROWS 10
#define HIGH_SCORE_NAME_UNITS 12
// A stored name: at most this many characters, then a terminator.
#define HIGH_SCORE_NAME_MAX 10

// One row, as in memory so in "hs.dat": the name in UTF-16LE units (a character beyond U+FFFF
// as a surrogate pair), then the score.
struct HighScoreEntry
{
    uint16_t name[HIGH_SCORE_NAME_UNITS];
    uint32_t score;
};
static_assert(sizeof(HighScoreEntry) == 28);

// Table t is rows 10t to 10t + 9, best first.
extern HighScoreEntry g_HighScores[HIGH_SCORE_TABLES * HIGH_SCORE_ROWS];
// The table whose texts are in strings 11 and 12.
extern int g_nHighScoreTable;

// The table of a kind of run and game mode: 1 to 3 timed push, drop, refill; 4 to 7 endless
// push, drop, refill, puzzle; 0 for the campaign and every other pair.
int GetHighScoreTable(int challenge, int mode);
// Every table: row r named by string 162 + r (cut to 10 characters), score 10000 - 500 r.
void FillDefaultHighScores();
// Reads "hs.dat"; false when it cannot be opened. Rows beyond the end of a short file are the
// default rows; every name is cut to 10 units (never inside a surrogate pair) and terminated.
bool LoadHighScores();
// Writes "hs.dat" whole (a failed write leaves the old file).
void SaveHighScores();
// Enters a score for the current user: the row 0 to 9 taken (saved at once), or 10 when it did
// not qualify (nothing changes). A score equal to a stored one goes below it.
int InsertHighScore(float score, int challenge, int mode);
// g_nHighScoreTable = the table, then string 12 = its names and string 11 = its scores.
void SetHighScoreText(int challenge, int mode);
void SetHighScoreTextByIndex(int table);
// Draws table g_nHighScoreTable from its texts with font 1: the title centred on x two lines
// above y, the names from x - 150 and the scores ending at x + 150 from y, and for a row 0 to 9
// the row marker (interface animation 6) at that row; any other row draws no marker.
void DrawHighScores(int x, int y, float alpha, int highlightedRow);
