#pragma once
// The string table's ids that the game names. Most hold a fixed text; the slots hold a stand-in
// that the game rewrites before it shows them. The slots 51 to 62 serve several screens that
// never show at the same time, so one id may have a name for each of its uses.

enum
{
    STR_TIME_UP = 4,             // "Time's up!"
    STR_GAME_OVER = 6,           // a challenge run's end
    STR_YOUR_SCORE = 9,          // the run's results panel
    STR_HIGH_SCORE_POINTS = 11,  // slot: a table's scores, one a line
    STR_HIGH_SCORE_NAMES = 12,   // slot: a table's names, one a line
    STR_PLAYER_LIST = 27,        // slot: the players, one a line
    STR_SCORE = 37,              // slot: the level's score on the HUD
    STR_LABEL_SCORE = 39,        // the results panel's labels
    STR_LABEL_TIME_BONUS = 40,
    STR_LABEL_TIME = 41,
    STR_TOTAL_SCORE = 43,  // "Total score:", a label and the completed screen's prefix
    STR_LABEL_BEST_COMBO = 44,
    STR_LABEL_TILES = 45,
    STR_LABEL_POWERS = 46,
    STR_POINTS = 47,  // "Points", the results' label and the upgrade screen's caption
    STR_CLICK_TO_CONTINUE = 48,
    STR_RESULTS = 49,    // the results panel's title
    STR_WELL_DONE = 50,  // a level won

    // Slots of the results panel: the level's values, and the run's beside them.
    STR_RESULT_SCORE = 51,
    STR_RESULT_TIME_BONUS = 52,
    STR_RESULT_TIME_USED = 53,
    STR_RESULT_TOTAL = 54,
    STR_RESULT_BEST_COMBO = 55,
    STR_RESULT_BEST_COMBO_RUN = 56,
    STR_RESULT_TILES = 57,
    STR_RESULT_TILES_RUN = 58,
    STR_RESULT_POWERS = 59,
    STR_RESULT_POWERS_RUN = 60,
    STR_RESULT_POINTS = 61,
    STR_RESULT_POINTS_RUN = 62,
    // Slots of the other screens.
    STR_MODE_WINS_FIRST = 51,  // 51 to 54: the map's wins of each mode
    STR_MAP_LEVEL = 55,
    STR_MAP_SCORE = 56,
    STR_FINAL_SCORE = 51,   // the completed screen's total
    STR_POINTS_LEFT = 51,   // the upgrade points to spend
    STR_ITEM_COUNTER = 51,  // the hidden items found

    STR_VERSION = 64,
    STR_GREETING = 66,        // slot: the greeting with the player's name
    STR_GREETING_START = 67,  // the greeting's words before the name
    STR_MENU = 69,            // the HUD's menu button
    STR_LEVEL_NUMBER = 70,    // slot: the level on the HUD
    STR_GOAL_COUNTER = 71,    // slot: "collected/goal" on the HUD
    STR_LEVEL = 74,           // "Level", the HUD's label and the results' column
    STR_GAME = 75,            // the results' column of the run
    STR_CREDITS = 79,
    STR_BONUS = 91,                 // the HUD's label in the catch bonus
    STR_STAND_IN_NAME_FIRST = 162,  // 162 to 171: the names of the high-score tables' stand-in rows
    STR_HINT = 172,                 // the bonus scene's hint button
    STR_COMBO = 173,                // a combo starts
    STR_LEVEL_FAILED = 175,
    STR_MODE_WINS_PREFIX = 179,  // "Won:"
    STR_MODE_FINISHED = 180,
    STR_UPGRADE_BOMB = 183,  // the upgrade screen's labels
    STR_UPGRADE_BLAST = 184,
    STR_UPGRADE_REWARD = 185,
    STR_UPGRADE_LIGHTNING = 186,
    STR_UPGRADE_COLOUR = 187,
    STR_UPGRADE_COMBO = 188,
    STR_UPGRADE_TIME = 189,
    STR_UPGRADE_ROWS = 190,
    STR_UPGRADE_CHARGE = 191,
    STR_STARS = 192,  // slot: the combo's stars
    STR_CHAIN = 193,
    STR_IN_A_ROW = 194,
    STR_UPGRADE_POINT = 195,  // the star's text while upgrades are left
    STR_BONUS_ROUND = 197,    // the catch bonus's announcements
    STR_CATCH_THEM = 198,
    STR_CLICK_THE_TARGETS = 199,
    STR_NEXT_LEVEL = 200,
    STR_PUZZLE_NOT_SOLVED = 201,
    STR_ALL_PUZZLES_SOLVED = 202,
    STR_HIGH_SCORE_TABLE_FIRST = 206,  // 206 to 213: the high-score tables' titles
    STR_EXCELLENT = 218,               // a combo of ten, all hidden items found
    STR_COMPLETE_TITLE = 221,
    STR_COMPLETE_TEXT = 222,
};
