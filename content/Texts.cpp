/*
 * Turns a table of id and text pairs into a list indexed by string id, and supplies the ordered
 * character set in which those texts are encoded. GameTexts builds its list on the first call,
 * checks that the table covers the ids from 0 to STRING_COUNT - 1 exactly once, and then hands out
 * the same list. Alphabet builds its string anew on each call and checks the place of the cursor
 * sign. The two belong together: EncodeGlyphs stores a character as its position in the alphabet,
 * so a sign used in a text must also stand there, apart from the space and the newline, which have
 * codes of their own.
 */
#include "content/Texts.h"

#include <stdexcept>
#include <utility>

#include "content/Writers.h"

namespace content {

namespace {

// Ids that the game rewrites while it runs hold a short stand-in; ids nothing draws still hold
// a word, so that every entry is a real text.
const std::pair<int, const char*> kTexts[] = {
    {0, "Menu"},
    {1, "Play"},
    {2, "Players"},
    {3, "Paused"},
    {4, "Time's up!"},
    {5, "Ready?"},
    {6, "Game over!"},
    {7, "Loading"},
    {8, "Level complete"},
    {9, "Your score"},
    {10, "Options"},
    {11, "0"},
    {12, "-"},
    {13, "Score"},
    {14, "Continue"},
    {15, "Restart this level? What you have done in it will be lost."},
    {16, "Leave this level? What you have done in it will be lost."},
    {17, "High scores"},
    {18, "Quit"},
    {19, "Effects"},
    {20, "Back"},
    {21, "Full screen"},
    {22, "OK"},
    {23, "Cancel"},
    {24, "Music"},
    {25, "New player"},
    {26, "Delete"},
    {27, "Player"},
    {28, "Restart"},
    {29, "Paused"},
    {30, "Leave game"},
    {31, "Resume"},
    {32, "Delete this player and their saved game?"},
    {33, "Custom cursor"},
    {34, "Welcome!"},
    {35, "That name is already taken. Please choose another one."},
    {36, "A name needs at least 3 letters or digits."},
    {37, "0"},
    {38, "Goal"},
    {39, "Score"},
    {40, "Time bonus"},
    {41, "Time"},
    {42, "Score"},
    {43, "Total score:"},
    {44, "Best combo"},
    {45, "Tiles cleared"},
    {46, "Powers used"},
    {47, "Points"},
    {48, "Click to continue"},
    {49, "Results"},
    {50, "Well done!"},
    {51, "0"},
    {52, "0"},
    {53, "0"},
    {54, "0"},
    {55, "1"},
    {56, "0"},
    {57, "0"},
    {58, "0"},
    {59, "0"},
    {60, "0"},
    {61, "0"},
    {62, "0"},
    {63, "Hint"},
    {64, "1.0.066"},
    {65, "Bonus"},
    {66, "Good evening!"},
    {67, "Good evening,"},
    {68, "Next"},
    {69, "Menu"},
    {70, "1"},
    {71, "0/0"},
    {72, "Level complete!"},
    {73, "Try again"},
    {74, "Level"},
    {75, "Game"},
    {76, "Credits"},
    {77, "Chapter"},
    {78, "Map"},
    {79, "QUILLMOOR\n"
         "A tile puzzle on the moor at dusk\n"
         "\n"
         "Game design and programming\n"
         "The Quillmoor team\n"
         "\n"
         "Art, lanterns and moorland\n"
         "Painted in code, stroke by stroke\n"
         "\n"
         "Music and sound\n"
         "Played on synthesised strings and bells\n"
         "\n"
         "Texts\n"
         "Written by the lantern keepers\n"
         "\n"
         "Typefaces\n"
         "DejaVu Sans and DejaVu Serif\n"
         "\n"
         "Built with\n"
         "SDL, cairo, FreeType, libpng, libjpeg,\n"
         "zlib and Ogg Vorbis\n"
         "\n"
         "Testing\n"
         "Everyone who ever lost a lantern on the moor\n"
         "\n"
         "Special thanks\n"
         "To the owls, the heather and the night wind\n"
         "\n"
         "\n"
         "Thank you for playing!"},
    {80, "Options"},
    {81, "Sound"},
    {82, "Push"},
    {83, "Puzzle"},
    {84, "Drop"},
    {85, "Refill"},
    {86, "Mode"},
    {87, "Campaign"},
    {88, "Timed challenge"},
    {89, "Endless challenge"},
    {90, "Challenge"},
    {91, "Bonus"},
    {92, "Stone"},
    {93, "Locked"},
    {94, "Goal tile"},
    {95, "Power"},
    {96, "Combo"},
    {97, "The menu: resume, restart, change the options or leave the level."},
    {98, "Targets still to come. Click each one as it flies up to catch it."},
    {99, "Goal tiles still to collect. Clear the marked tiles to collect them: when none are left, "
         "the level is won."},
    {100, "Time left in this level. In the last thirty seconds the clock starts ticking!"},
    {101, "The power wheel. Cleared tiles charge the power of their colour; a full charge fires it."},
    {102, "The level you are playing."},
    {103, "Your score in this level."},
    {104, "The combo meter. Clear groups quickly to fill it: when it is full a combo starts, and every "
          "group scores more until it drains."},
    {105, "Travel across the moor in the campaign, or test yourself in a timed or an endless challenge."},
    {106, "Effects and music volume, full screen, the cursor and the amount of effects."},
    {107, "Choose who is playing, add a new player or delete one."},
    {108, "The best scores of the campaign and of every challenge."},
    {109, "The people and the tools behind Quillmoor."},
    {110, "Close the game. Your progress is saved."},
    {111, "The campaign: a hundred levels in four chapters across the moor, with upgrades to earn and "
          "hidden treasures to find."},
    {112, "Timed challenge: clear as many levels as you can before the clock runs out."},
    {113, "Endless challenge: no clock, just level after level until the board fills up."},
    {114, "Play in full screen or in a window."},
    {115, "Use the game's own lantern pointer instead of the system cursor."},
    {116, "Show fewer sparks and glows. Try this if the game runs slowly."},
    {117, "Mode"},
    {118, "Push: new rows rise from below. Clear groups to keep the tiles from reaching the top."},
    {119, "Drop: new rows fall in from above and the tiles slide to the right. Keep the columns from "
          "filling up."},
    {120, "Puzzle: no new tiles. Clear every coloured tile from the board to solve it."},
    {121, "Refill: when no group is left, the board fills up again from above. Plan your clears!"},
    {122, "Bomb: cleared red tiles charge bombs that blow up the tiles around them."},
    {123, "Blast: cleared green tiles charge blasts that sweep away whole rows and columns."},
    {124, "Reward: cleared yellow tiles charge shots that bring extra points and time."},
    {125, "Lightning: cleared blue tiles charge lightning that leaps from tile to tile."},
    {126, "Colour: cleared pink tiles charge shots that give tiles a new colour."},
    {127, "Combo: combos last longer and score more."},
    {128, "Rows: new rows arrive more slowly."},
    {129, "Charge: every power charges faster."},
    {130, "Time: every level gives you more time."},
    {131, "The first chapter is behind you! Fifteen acorns lie hidden in these woods: click each one you "
          "find. Stuck? The hint button at the top right shows where to look."},
    {132, "All fifteen acorns found! On to the next chapter."},
    {133, "The second chapter is behind you! Fifteen beetles hide among the old stones. Click each one "
          "you spot. The hint button at the top right helps when you are stuck."},
    {134, "Every beetle found! Well spotted."},
    {135, "The third chapter is behind you! Fifteen old keys lie hidden in the tower. Find them all: the "
          "hint button at the top right shows the way."},
    {136, "All the keys are found! The last chapter awaits."},
    {137, "Choose how to play. The campaign takes you across the moor level by level; the challenges "
          "test how long you can last."},
    {138, "This is the map of the moor. Every lantern is a level. Choose a mode on the ring around "
          "your lantern to begin: Push is open to start with."},
    {139, "Well played! Every level you win lights the way a little further. More modes open as you "
          "travel on."},
    {140, "Click a group of three or more tiles of one colour to clear it. New rows push up from below: "
          "don't let the tiles reach the top! Collect all the goal tiles to win."},
    {141, "In Drop, new rows fall in from above and the tiles slide to the right. Keep the columns from "
          "filling up and collect the goal tiles."},
    {142, "In Refill, the board fills up again whenever no group is left. Collect the goal tiles before "
          "the time runs out."},
    {143, "In Puzzle no new tiles arrive. Clear every coloured tile from the board to solve it. Think "
          "before you click!"},
    {144, "Bonus round! Targets fly up from below the board. Click them to catch them before they fall "
          "back."},
    {145, "Here you spend your upgrade points. Click an upgrade to buy its next level. You earn points "
          "by winning levels and with combo stars."},
    {146, "You collected a goal tile! The counter shows how many are still needed."},
    {147, "The first chapter is complete! Click to start the bonus search."},
    {148, "The second chapter is complete! Click to start the bonus search."},
    {149, "The third chapter is complete! Click to start the bonus search."},
    {150, "Some modes are still locked. Win them in the campaign to open them here."},
    {151, "This is the combo meter. Clear groups quickly to fill it. When it is full a combo begins, and "
          "every group scores more until the meter drains."},
    {152, "This is the power wheel. Cleared tiles charge the power of their colour. When the charge is "
          "full, the power fires by itself."},
    {153, "Some tiles are locked. Clearing a locked tile only breaks its lock: clear it once more to "
          "remove it."},
    {154, "Grey stones can't be cleared. Clear the tiles around them instead."},
    {155, "A new mode is open: Drop! Choose it on the ring."},
    {156, "A new mode is open: Refill! Choose it on the ring."},
    {157, "A new mode is open: Puzzle! Choose it on the ring."},
    {158, "Click to continue"},
    {159, "You have bought every upgrade. Your powers are at their strongest!"},
    {160, "You have won this mode fifty times: it is complete! Choose another mode."},
    {161, "Stars"},
    {162, "Ailsa"},
    {163, "Bram"},
    {164, "Corrin"},
    {165, "Dunstan"},
    {166, "Elspeth"},
    {167, "Fenwick"},
    {168, "Gwen"},
    {169, "Hollis"},
    {170, "Isla"},
    {171, "Jory"},
    {172, "Hint"},
    {173, "Combo!"},
    {174, "Retry"},
    {175, "Level failed"},
    {176, "The goal was not reached. Try again?"},
    {177, "Back to map"},
    {178, "Lost"},
    {179, "Won:"},
    {180, "Completed"},
    {181, "Won"},
    {182, "Continue"},
    {183, "Bomb"},
    {184, "Blast"},
    {185, "Reward"},
    {186, "Lightning"},
    {187, "Colour"},
    {188, "Combo"},
    {189, "Time"},
    {190, "Rows"},
    {191, "Charge"},
    {192, "0*"},
    {193, "chain"},
    {194, "in a row!"},
    {195, "+1 upgrade point!"},
    {196, "Board cleared!"},
    {197, "Bonus round!"},
    {198, "Catch them!"},
    {199, "Click the targets"},
    {200, "Next level!"},
    {201, "Puzzle not solved."},
    {202, "All puzzles solved!"},
    {203, "Best"},
    {204, "Finish"},
    {205, "End this run now?"},
    {206, "Campaign"},
    {207, "Timed \u2013 Push"},
    {208, "Timed \u2013 Drop"},
    {209, "Timed \u2013 Refill"},
    {210, "Endless \u2013 Push"},
    {211, "Endless \u2013 Drop"},
    {212, "Endless \u2013 Refill"},
    {213, "Endless \u2013 Puzzle"},
    {214, "Next"},
    {215, "Previous"},
    {216, "Enter your name:"},
    {217, "Upgrades"},
    {218, "Excellent!"},
    {219, "Perfect"},
    {220, "Fewer effects"},
    {221, "Congratulations!"},
    {222, "You have crossed the whole moor and lit every lantern on the way. The hidden acorns, beetles "
          "and keys are found, and the night belongs to you.\n\nThank you for playing Quillmoor! Your "
          "final score is shown above. Start a new campaign whenever you like, or see how long you last "
          "in the challenges."},
};

}  // namespace

// Returns a reference to one shared list that lives until the program ends, so callers may keep it
// without copying. A new text needs both a table entry and a larger STRING_COUNT: the entry alone
// is out of range, and the larger count alone leaves an id without text. Either mistake shows up
// as a std::logic_error on the first call, not while compiling.
const std::vector<std::string>& GameTexts()
{
    // The lambda runs once, when control first reaches this line, and the language makes other
    // threads wait until it is done. If it throws, the list does not count as initialised, so the
    // next call runs the checks again and throws again instead of returning a half-filled list.
    static const std::vector<std::string> texts = [] {
        // Sized up front so that entries can be stored by id. The order of the table therefore has
        // no effect on the result, only the ids do.
        std::vector<std::string> out(STRING_COUNT);
        // Tracks which ids have been filled. The text itself could not tell this, because an entry
        // that was given as empty would look the same as one that was never given.
        std::vector<bool> seen(STRING_COUNT, false);
        for (const auto& [id, text] : kTexts) {
            // The range tests must come before seen[id], since indexing the vector with a bad id
            // is undefined. With STRING_COUNT at 223 the valid ids are 0 to 222, so an entry {223,
            // ...} stops at the second test. A second entry for id 29 passes both range tests and
            // stops at the third, because seen[29] is already true; without that test the later
            // text would silently replace the earlier one.
            if (id < 0 || id >= STRING_COUNT || seen[id])
                throw std::logic_error("string id " + std::to_string(id) + " missing or given twice");
            seen[id] = true;
            // Copies the characters into a std::string, so the list does not depend on the table's
            // pointers.
            out[id] = text;
        }
        // Looks for gaps once the whole table has been read. The loop above cannot notice them,
        // because it only sees ids that are present. If the entry for id 100 were removed,
        // seen[100] would still be false here and the exception would name that id.
        for (int id = 0; id < STRING_COUNT; ++id)
            if (!seen[id])
                throw std::logic_error("string id " + std::to_string(id) + " has no text");
        return out;
    }();
    return texts;
}

// Gives the glyph order: a character's position here is the number that EncodeGlyphs writes for
// it. The first 62 positions are 'A' to 'Z' at 0 to 25, 'a' to 'z' at 26 to 51 and '0' to '9' at
// 52 to 61. "Back" thus becomes 1, 26, 28, 36. Moving a character changes the numbers in the
// string table, so fonts that share this order must be made again with it.
std::u32string Alphabet()
{
    // Letters first (glyph 0, the 'A', sets the width of a space), then digits, then signs;
    // position 75 is the name box's cursor.
    std::u32string a = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The signs start at position 62 with the full stop and end at 87 with '~', which makes 88
    // characters in all. A new sign belongs at the end, because there it leaves the existing
    // positions as they are. It must not be a repeat, a space or a newline, since WriteStringTable
    // rejects those in an alphabet. The dash U+2013 is needed by the names of the challenge modes.
    a += U".,!?:;'\"-+/*%_()&#=\u2013<>[]@~";
    // Counting from 62 at the full stop, the underscore is the fourteenth sign and so lands on 75,
    // the value of CURSOR_GLYPH. Inserting or removing a character before it shifts it and throws
    // here, while additions after it pass. Two other characters that trade places are not noticed
    // by this test.
    if (a[CURSOR_GLYPH] != U'_')
        throw std::logic_error("the cursor glyph moved");
    return a;
}

}  // namespace content
