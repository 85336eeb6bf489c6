// The game's own WinMain on the headless backend, played through one of the end-to-end runs by
// a small player. Between frames the player reads the game's state only to choose what to do
// next (where a window's button is, which group on the board to click); every action reaches
// the game as queued input, a few frames after the frame that chose it.
//   e2e_player RUN PICTURES [game arguments...]
// RUN names the run (see kRuns), PICTURES the folder for the pictures of its screens. Lines
// starting with "@" report the run:
//   @ step NAME frame F screen S       a step of the run was done in frame F
//   @ screen S frame F                 screen S was entered
//   @ message ID frame F               message window ID was closed with its OK button
//   @ picture PATH                     a picture was saved
//   @ state ...                        the user, settings, save record and high scores
//   @ level window L open MODES        the modes that level L's window offers
//   @ puzzle plan N ...                a puzzle's way to its end found, N clicks
//   @ puzzle differs ...               the board after a click is not the one foreseen
//   @ puzzle click taken by a message  a message window opened under the click; it is made again
//   @ stuck NAME frame F ...           a step did not come about in its time; the game is closed
//   @ exit CODE

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardEffect.h"
#include "content/puzzles/Rules.h"
#include "graphics/BitmapFont.h"
#include "content/puzzles/Solver.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/internal/Text.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/FrameDriver.h"
#include "shell/HighScores.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;
namespace pz = content::puzzles;

namespace {

// Seconds of the virtual clock per frame: the game's own bound of an elapsed time.
const double kFrameTime = 0.04;
const int kFramesPerSecond = 25;
// The loading screen's step that waits for a click, once the bar is full.
const int kLoadingPrompt = 4;
// The bonus scene's step in which the items are clicked.
const int kBonusPlay = 1;
// The window of the name boxes, which waits on the menu while there is no user.
const int kNameWindow = 2;
// The window of a refused name.
const int kNameErrorWindow = 17;
// The level menu's window.
const int kLevelMenuWindow = 6;
// The middle of the HUD's menu button.
const int kHudMenuX = 745, kHudMenuY = 579;
// The hidden-items bonus's hint button.
const int kHintButtonX = 615, kHintButtonY = 20;
// Frames a screen stands without a transition before its picture is taken (1.5 s).
const uint64_t kPictureDelay = 38;

// Boards a puzzle search may examine before it gives up: as many as the puzzles were proven in.
const uint64_t kPuzzleSearchLimit = 400000;

const char* const kScreenNames[] = {"splash", "intro", "loading", "menu", "level",
                                    "map", "upgrades", "bonus", "credits", "complete"};

class Player;

// One step of a run: called between frames while no transition runs and no input is pending;
// true when the step is done. A step may queue input and return false to be called again.
struct Step
{
    const char* name;
    std::function<bool(Player&)> act;
    int seconds = 120;  // the longest the step may take
};

class Player
{
public:
    std::string m_Pictures;
    uint64_t m_Frame = 0;

    // ---- observations -------------------------------------------------------------------

    // The window that holds the element, when it takes input: open, not closing, not fading,
    // not sliding, and no interactive window (closing or not) above it.
    CInterfaceWindow* SettledWindowOf(int controlId) const
    {
        auto& windows = g_InterfaceManager.m_Windows;
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            CInterfaceWindow* w = *it;
            for (const CInterfaceElement* e : w->m_Elements)
                if (e->m_Id == controlId && !w->m_bClosing)
                    return w->m_fFading == 0 && !w->m_bSliding ? w : nullptr;
            if (w->m_bInteractive)
                return nullptr;
        }
        return nullptr;
    }
    // The topmost window that is not closing, or null.
    CInterfaceWindow* TopWindow() const
    {
        auto& windows = g_InterfaceManager.m_Windows;
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (!(*it)->m_bClosing)
                return *it;
        return nullptr;
    }
    bool WindowOpen(int windowId) const
    {
        for (const CInterfaceWindow* w : g_InterfaceManager.m_Windows)
            if (w->m_Id == windowId && !w->m_bClosing)
                return true;
        return false;
    }
    bool Ready(int controlId) const
    {
        const CInterfaceElement* e = g_InterfaceManager.FindElement(controlId);
        return SettledWindowOf(controlId) && e && !e->m_bDisabled && !e->m_bGreyed;
    }
    // The board takes a click: a level runs, no window stops it and every tile is at rest.
    bool BoardTakesClick() const
    {
        if (g_nGameScreen != SCREEN_LEVEL || g_InterfaceManager.m_bModalOpen)
            return false;
        if (g_Board.m_State < BOARD_PLAY_PUSH || g_Board.m_State > BOARD_PLAY_CATCH)
            return false;
        return g_Board.m_bAtRest && g_Board.m_Result == RESULT_NONE &&
               (g_Board.m_GameMode == GAME_MODE_PUZZLE || g_Board.m_PowerState == POWER_STATE_IDLE);
    }

    // The cell to click on the board: the group of three or more tiles of one colour at rest
    // (of that kind, when one is asked for) with the most collectible tiles, then the most
    // tiles. False when there is none.
    bool FindGroup(int* col, int* row, int* size, int onlyKind = -1) const
    {
        const int cols = g_Board.m_nCols, rows = g_Board.m_nRows;
        std::vector<int> seen(static_cast<size_t>(cols * rows), 0);
        int bestScore = -1;
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < rows; ++r) {
                if (seen[c * rows + r] || !Joins(g_Board.TileAt(c, r)))
                    continue;
                const int kind = g_Board.TileAt(c, r)->m_Kind;
                if (onlyKind >= 0 && kind != onlyKind)
                    continue;
                int count = 0, collectibles = 0;
                std::vector<std::pair<int, int>> open{{c, r}};
                seen[c * rows + r] = 1;
                while (!open.empty()) {
                    auto [x, y] = open.back();
                    open.pop_back();
                    ++count;
                    collectibles += g_Board.TileAt(x, y)->m_bCollectible ? 1 : 0;
                    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    for (const auto& n : next) {
                        const CTile* t = g_Board.TileAt(n[0], n[1]);
                        if (t && !seen[n[0] * rows + n[1]] && Joins(t) && t->m_Kind == kind) {
                            seen[n[0] * rows + n[1]] = 1;
                            open.push_back({n[0], n[1]});
                        }
                    }
                }
                const int score = collectibles * 1000 + count;
                if (count >= 3 && score > bestScore) {
                    bestScore = score;
                    *col = c;
                    *row = r;
                    *size = count;
                }
            }
        }
        return bestScore >= 0;
    }

    // The puzzle board at rest as the puzzles' rules see it; false while a tile moves or
    // leaves.
    bool ReadPuzzle(pz::Board* board) const
    {
        for (const CTile* t : g_Board.m_Tiles)
            if (t->m_State != TILE_IDLE || t->m_MoveX != 0 || t->m_MoveY != 0)
                return false;
        for (int c = 0; c < pz::kCols; ++c)
            for (int r = 0; r < pz::kRows; ++r) {
                const CTile* t = g_Board.TileAt(c, r);
                board->At(c, r) = t ? pz::MakeCell(t->m_Kind, t->m_bLocked != 0, t->m_bCollectible != 0) : pz::kEmpty;
            }
        return true;
    }

    // ---- actions --------------------------------------------------------------------------

    // The mouse moves to (x, y), the left button goes down there and comes up again; no
    // other input is chosen until the click is over.
    void ClickAt(int x, int y)
    {
        hl::QueueMouseMove(m_Frame + 1, x, y);
        hl::QueueMouseButton(m_Frame + 3, 1, true, x, y);
        hl::QueueMouseButton(m_Frame + 5, 1, false, x, y);
        Wait(8);
    }
    // The mouse goes to (x, y) and the button down in the same frame: for targets that move.
    void PressAt(int x, int y)
    {
        hl::QueueMouseMove(m_Frame + 1, x, y);
        hl::QueueMouseButton(m_Frame + 1, 1, true, x, y);
        hl::QueueMouseButton(m_Frame + 3, 1, false, x, y);
        Wait(5);
    }
    // A click on the middle of the element with that control id, in a window that takes
    // input. False (and nothing queued) while there is none.
    bool Click(int controlId)
    {
        if (!Ready(controlId))
            return false;
        const CInterfaceElement* e = g_InterfaceManager.FindElement(controlId);
        ClickAt(e->m_X + e->m_Width / 2, e->m_Y + e->m_Height / 2);
        return true;
    }
    // A click on the low (-1) or high (1) arrow of a slider.
    bool ClickArrow(int controlId, int direction)
    {
        if (!Ready(controlId))
            return false;
        const CInterfaceElement* e = g_InterfaceManager.FindElement(controlId);
        const int x = direction < 0 ? e->m_X + e->m_LeftWidth / 2 : e->m_X + e->m_Width - e->m_RightWidth / 2;
        const int y = e->m_Y + (direction < 0 ? e->m_LeftHeight : e->m_RightHeight) / 2;
        ClickAt(x, y);
        return true;
    }
    // A click on the best group of the board (of that kind, when there is one), when the board
    // takes one.
    bool ClickGroup(int kind = -1)
    {
        int col = 0, row = 0, size = 0;
        if (!BoardTakesClick() || (!FindGroup(&col, &row, &size, kind) && !FindGroup(&col, &row, &size)))
            return false;
        ClickCell(col, row);
        return true;
    }
    // A click toward firing the power of that kind, whose charge grows while groups of its
    // colour are cleared one after another and is lost to a group of another colour. Once the
    // streak has begun it goes on while a group of the colour is there; before, the player
    // clears a group of another colour when the groups of the colour that could then be cleared
    // in a row (as far as the tiles on the board show) would hold more tiles.
    bool ClickTowardPower(int kind)
    {
        pz::Board board;
        if (!BoardTakesClick() || !ReadPuzzle(&board))
            return false;
        const bool streak = g_Board.m_ChosenPower == kind && g_Board.m_Charge > 0;
        const pz::Move* own = LargestGroupOf(board, kind);
        if (streak && own) {
            ClickCell(own->col, own->row);
            return true;
        }
        const int inRow = TilesInARow(board, kind);
        int best = inRow;
        pz::Move setUp{-1, -1};
        for (const pz::Move& m : pz::GroupMoves(board)) {
            if (pz::KindOf(board.At(m.col, m.row)) == kind)
                continue;
            pz::Board after = board;
            if (pz::Click(after, m) && TilesInARow(after, kind) > best) {
                best = TilesInARow(after, kind);
                setUp = m;
            }
        }
        if (setUp.col >= 0)
            ClickCell(setUp.col, setUp.row);
        else if (own)
            ClickCell(own->col, own->row);
        else
            return ClickGroup();
        return true;
    }
    // The largest group of that kind, or null.
    static const pz::Move* LargestGroupOf(const pz::Board& board, int kind)
    {
        static pz::Move found;
        size_t largest = 0;
        for (const pz::Move& m : pz::GroupMoves(board))
            if (pz::KindOf(board.At(m.col, m.row)) == kind && pz::GroupAt(board, m.col, m.row).size() > largest) {
                largest = pz::GroupAt(board, m.col, m.row).size();
                found = m;
            }
        return largest > 0 ? &found : nullptr;
    }
    // The tiles of the groups of that kind cleared one after another, the largest first.
    static int TilesInARow(pz::Board board, int kind)
    {
        int tiles = 0;
        while (const pz::Move* m = LargestGroupOf(board, kind)) {
            tiles += static_cast<int>(pz::GroupAt(board, m->col, m->row).size());
            if (!pz::Click(board, *m))
                break;
        }
        return tiles;
    }
    // A click on the next group of the way to the puzzle's end, searched for in a copy of the
    // board as it stands and searched for again whenever the board is not the one foreseen. A
    // click that a message window opening at the same time took is made again.
    bool ClickPuzzleGroup()
    {
        pz::Board board;
        if (!BoardTakesClick() || !ReadPuzzle(&board))
            return false;
        if (m_bPuzzleForeseen && board != m_PuzzleForeseen) {
            if (board == m_PuzzleBefore && m_MessagesClosed != m_PuzzleClickMessages) {
                std::printf("@ puzzle click taken by a message frame %llu\n", static_cast<unsigned long long>(m_Frame));
                m_PuzzlePlan.push_back(m_PuzzleClick);
            } else {
                std::printf("@ puzzle differs frame %llu\n%s\nforeseen\n%s\n",
                            static_cast<unsigned long long>(m_Frame), board.Picture().c_str(),
                            m_PuzzleForeseen.Picture().c_str());
                m_PuzzlePlan.clear();
            }
        }
        m_bPuzzleForeseen = false;
        if (m_PuzzlePlan.empty()) {
            if (!pz::HasGroup(board))
                return false;  // the board judges the puzzle
            const pz::Solution solution = pz::Solve(board, kPuzzleSearchLimit);
            if (solution.result != pz::Solution::Result::Solved) {
                std::printf("@ puzzle without a way frame %llu\n%s\n", static_cast<unsigned long long>(m_Frame),
                            board.Picture().c_str());
                return false;
            }
            std::printf("@ puzzle plan %zu frame %llu\n", solution.moves.size(), static_cast<unsigned long long>(m_Frame));
            m_PuzzlePlan.assign(solution.moves.rbegin(), solution.moves.rend());
        }
        const pz::Move move = m_PuzzlePlan.back();
        m_PuzzlePlan.pop_back();
        m_PuzzleClick = move;
        m_PuzzleBefore = m_PuzzleForeseen = board;
        m_PuzzleClickMessages = m_MessagesClosed;
        m_bPuzzleForeseen = pz::Click(m_PuzzleForeseen, move);
        ClickCell(move.col, move.row);
        return true;
    }
    // A new level: nothing foreseen of its puzzle yet.
    void ForgetPuzzle()
    {
        m_PuzzlePlan.clear();
        m_bPuzzleForeseen = false;
    }
    void ClickCell(int col, int row)
    {
        ClickAt(static_cast<int>(g_Board.m_fOriginX) + 32 * col + 16, static_cast<int>(g_Board.m_fOriginY) + 32 * row + 16);
        ++m_GroupsClicked;
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            hl::QueueChar(m_Frame + 1, static_cast<char32_t>(*c));
        Wait(3);
    }
    void Key(int virtualKey, bool alt = false)
    {
        hl::QueueKey(m_Frame + 1, virtualKey, true, alt);
        hl::QueueKey(m_Frame + 2, virtualKey, false, alt);
        Wait(4);
    }
    // No new input for that many frames.
    void Wait(int frames) { m_Busy = m_Frame + static_cast<uint64_t>(frames); }
    void Close()
    {
        hl::QueueWindowEvent(m_Frame + 1, plat::EventType::CloseRequested);
        Wait(1000000);
    }
    // The frame just shown, saved as PICTURES/NN-name.png, or PICTURES/name.png when the
    // picture is to be found by its name.
    void Picture(const std::string& name, bool numbered = true)
    {
        char file[160];
        if (numbered)
            std::snprintf(file, sizeof file, "%02d-%s.png", ++m_PictureCount, name.c_str());
        else
            std::snprintf(file, sizeof file, "%s.png", name.c_str());
        const std::string path = m_Pictures + "/" + file;
        if (hl::SaveLastFramePng(path))
            std::printf("@ picture %s\n", path.c_str());
        else
            std::printf("@ could not save %s\n", path.c_str());
    }

    // The user, the settings, the save record's non-zero entries and the high scores, on one
    // line, for a run to compare across starts.
    void ReportState() const
    {
        std::string users;
        for (const WCHAR* name : g_Users)
            users += (users.empty() ? "" : ",") + plat::Utf8FromWide(name);
        std::string save;
        for (int i = 0; i < SAVE_ENTRIES; ++i)
            if (g_SaveData[i] != 0)
                save += (save.empty() ? "" : ",") + std::to_string(i) + ":" + std::to_string(g_SaveData[i]);
        std::string scores;
        for (int i = 0; i < HIGH_SCORE_TABLES * HIGH_SCORE_ROWS; ++i) {
            std::u16string name;
            for (int k = 0; k < HIGH_SCORE_NAME_UNITS && g_HighScores[i].name[k]; ++k)
                name += static_cast<char16_t>(g_HighScores[i].name[k]);
            scores += (scores.empty() ? "" : ",") +
                      plat::Utf8FromWide(std::wstring(name.begin(), name.end()).c_str()) + "=" +
                      std::to_string(g_HighScores[i].score);
        }
        std::printf("@ state users [%s] user %d volumes %.6g %.6g cursor %d detail %d full %d save [%s] scores [%s]\n",
                    users.c_str(), g_nCurrentUser, g_fSoundVolume, g_fMusicVolume, g_bCustomCursor,
                    g_bHighDetail, g_bFullScreen, save.c_str(), scores.c_str());
    }

    // ---- the frame loop ---------------------------------------------------------------------

    void Run(std::vector<Step> steps) { m_Steps = std::move(steps); }

    void Observe(uint64_t frame)
    {
        m_Frame = frame;
        WatchScreens();
        WatchPower();
        if (frame < m_Busy || g_bTransition || m_Next >= m_Steps.size())
            return;
        if (Chores())
            return;
        Step& step = m_Steps[m_Next];
        if (step.act(*this)) {
            std::printf("@ step %s frame %llu screen %d\n", step.name, static_cast<unsigned long long>(frame),
                        g_nGameScreen);
            ++m_Next;
            m_StepStart = frame;
            return;
        }
        if (frame - m_StepStart > static_cast<uint64_t>(step.seconds * kFramesPerSecond)) {
            const CInterfaceWindow* top = TopWindow();
            std::printf("@ stuck %s frame %llu screen %d window %d board %d result %d score %.0f\n", step.name,
                        static_cast<unsigned long long>(frame), g_nGameScreen, top ? top->m_Id : -1, g_Board.m_State,
                        g_Board.m_Result, g_Board.m_fScore);
            Picture(std::string("stuck-") + step.name);
            m_Next = m_Steps.size();
            Close();
        }
    }

    int m_GroupsClicked = 0;
    // The powers seen fired and over, by power.
    bool m_PowerOver[POWER_RECOLOUR + 1] = {};
    // The clicks left of the puzzle's way, the next last; the last click, the board it was
    // made on and the board it should leave, and the message windows closed before it.
    std::vector<pz::Move> m_PuzzlePlan;
    pz::Move m_PuzzleClick;
    pz::Board m_PuzzleBefore;
    pz::Board m_PuzzleForeseen;
    bool m_bPuzzleForeseen = false;
    int m_PuzzleClickMessages = 0;
    int m_MessagesClosed = 0;

private:
    static bool Joins(const CTile* t)
    {
        return t && t->m_Kind != TILE_STONE && t->m_State == TILE_IDLE && t->m_MoveX == 0 && t->m_MoveY == 0;
    }

    // A picture of every screen once it has stood a while without a transition.
    void WatchScreens()
    {
        if (g_nGameScreen != m_Screen) {
            m_Screen = g_nGameScreen;
            m_ScreenSince = m_Frame;
            m_ScreenShot = false;
            std::printf("@ screen %d frame %llu\n", m_Screen, static_cast<unsigned long long>(m_Frame));
        }
        if (g_bTransition)
            m_ScreenSince = m_Frame;
        else if (!m_ScreenShot && m_Frame - m_ScreenSince >= kPictureDelay) {
            m_ScreenShot = true;
            Picture(kScreenNames[m_Screen]);
        }
    }

    // What a power does to the board, from its launch to its end, reported when it is over:
    //   @ power K score BEFORE AFTER tiles BEFORE AFTER struck S recoloured R row-cleared N of C
    // struck: the most tiles struck by lightning at once; recoloured: tiles that took the
    // colour of the power's shots; row-cleared: the most tiles of a row all hit at once, of C
    // columns. The last shots strike as the power ends: the board is watched on until it rests.
    void WatchPower()
    {
        const bool launched = g_nGameScreen == SCREEN_LEVEL && g_Board.m_PowerState == POWER_STATE_RUNNING;
        if (launched)
            m_PowerSeen = m_Frame;
        const bool running =
            launched || (m_Watched >= 0 && g_nGameScreen == SCREEN_LEVEL && (m_Frame < m_PowerSeen + 5 || !g_Board.m_bAtRest));
        if (launched && m_Watched < 0) {
            m_Watched = g_Board.m_PowerToFire;
            m_WatchStart = m_Frame;
            m_ScoreBefore = g_Board.m_fScore;
            m_TilesBefore = static_cast<int>(g_Board.m_Tiles.size());
            m_Struck = m_RowCleared = 0;
            m_RecolourKind = -1;
            for (const CBoardEffect* e : g_Board.m_Effects)
                if (e->m_Type == EFFECT_RECOLOUR)
                    m_RecolourKind = e->m_Count;
            m_KindsBefore.clear();
            for (const CTile* t : g_Board.m_Tiles)
                m_KindsBefore.emplace_back(t, t->m_Kind);
        }
        if (m_Watched < 0)
            return;
        if (running) {
            int struck = 0;
            for (const CTile* t : g_Board.m_Tiles)
                struck += t->m_State == TILE_STRUCK ? 1 : 0;
            m_Struck = std::max(m_Struck, struck);
            for (int r = 0; r < g_Board.m_nRows; ++r) {
                int present = 0, hit = 0;
                for (int c = 0; c < g_Board.m_nCols; ++c)
                    if (const CTile* t = g_Board.TileAt(c, r)) {
                        ++present;
                        hit += t->m_State == TILE_POWER_HIT ? 1 : 0;
                    }
                if (present > 0 && hit == present)
                    m_RowCleared = std::max(m_RowCleared, present);
            }
            if (m_Frame == m_WatchStart + 10)
                Picture(std::string("power-") + std::to_string(m_Watched));
            return;
        }
        int recoloured = 0;
        for (const auto& [tile, kind] : m_KindsBefore)
            for (const CTile* t : g_Board.m_Tiles)
                if (t == tile && kind != m_RecolourKind && t->m_Kind == m_RecolourKind)
                    ++recoloured;
        std::printf("@ power %d score %.0f %.0f tiles %d %zu struck %d recoloured %d row-cleared %d of %d frame %llu\n",
                    m_Watched, m_ScoreBefore, g_Board.m_fScore, m_TilesBefore, g_Board.m_Tiles.size(), m_Struck,
                    recoloured, m_RowCleared, g_Board.m_nCols, static_cast<unsigned long long>(m_Frame));
        if (m_Watched <= POWER_RECOLOUR)
            m_PowerOver[m_Watched] = true;
        m_Watched = -1;
    }

    // What every run does on its way: the click on the loading screen's prompt, the click that
    // ends the map's chapter pictures, and the OK of the message windows that the game shows
    // once.
    bool Chores()
    {
        if (g_nGameScreen == SCREEN_LOADING && g_nScreenState == kLoadingPrompt) {
            Picture("loading-prompt");
            ClickAt(400, 300);
            return true;
        }
        // The chapter pictures of the map stay until a click.
        if (g_nGameScreen == SCREEN_MAP && g_MapScreen.m_State == MAP_STATE_PICTURE && g_MapScreen.m_fStateTimer >= 1) {
            Picture("map-picture");
            ClickAt(400, 300);
            return true;
        }
        const CInterfaceWindow* top = TopWindow();
        if (top && top->m_Id >= SAVE_MSG_FIRST && top->m_Id <= SAVE_MSG_LAST && Ready(IDC_OK_MESSAGE)) {
            std::printf("@ message %d frame %llu\n", top->m_Id, static_cast<unsigned long long>(m_Frame));
            Picture("message-" + std::to_string(top->m_Id));
            Click(IDC_OK_MESSAGE);
            ++m_MessagesClosed;
            return true;
        }
        return false;
    }

    int m_Watched = -1;
    uint64_t m_WatchStart = 0, m_PowerSeen = 0;
    float m_ScoreBefore = 0;
    int m_TilesBefore = 0, m_Struck = 0, m_RowCleared = 0, m_RecolourKind = -1;
    std::vector<std::pair<const CTile*, int>> m_KindsBefore;

    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    uint64_t m_StepStart = 0;
    uint64_t m_Busy = 0;
    int m_Screen = -1;
    uint64_t m_ScreenSince = 0;
    bool m_ScreenShot = false;
    int m_PictureCount = 0;
};

Player g_Player;

// ---- pieces of the runs -------------------------------------------------------------------------

// A step that waits for a condition, then does an action (that queues input) once.
Step When(const char* name, std::function<bool(Player&)> ready, std::function<void(Player&)> action = nullptr,
          int seconds = 120)
{
    return {name, [ready, action](Player& p) {
                if (!ready(p))
                    return false;
                if (action)
                    action(p);
                return true;
            },
            seconds};
}

// A click on a button once its window takes input.
Step Press(const char* name, int controlId, int seconds = 60)
{
    return {name, [controlId](Player& p) { return p.Click(controlId); }, seconds};
}

// The first start from a fresh user folder: to the first-user window, a name typed, the menu.
void NewUser(std::vector<Step>& steps, const char* name)
{
    steps.push_back(When("first-user window", [](Player& p) {
        return g_nGameScreen == SCREEN_MENU && p.WindowOpen(kNameWindow) && p.Ready(IDC_NAMEBOX);
    }, [name](Player& p) {
        p.Picture("first-user-window");
        p.Type(name);
    }));
    steps.push_back(When("name typed", [](Player& p) { return p.Ready(IDC_NAME_OK); },
                         [](Player& p) { p.Picture("name-typed"); }));
    steps.push_back(Press("name confirmed", IDC_NAME_OK));
    steps.push_back(When("main menu", [](Player& p) {
        return g_nGameScreen == SCREEN_MENU && !p.WindowOpen(kNameWindow) && p.Ready(IDC_PLAY);
    }, [](Player& p) { p.Picture("main-menu"); }));
}

// From the main menu to the level window on the map.
void ToMap(std::vector<Step>& steps)
{
    steps.push_back(Press("play", IDC_PLAY));
    steps.push_back(Press("campaign", IDC_CAMPAIGN));
    steps.push_back(When("level window", [](Player& p) {
        return g_nGameScreen == SCREEN_MAP && g_MapScreen.m_State == MAP_STATE_IDLE && p.Ready(IDC_MODE_PUSH);
    }, [](Player& p) { p.Picture("level-window"); }, 60));
}

// A mode's button in the level window, once the map waits on it; the modes that the window
// offers are reported first.
Step ChooseMode(const char* name, int controlId)
{
    return {name, [controlId](Player& p) {
                if (g_nGameScreen != SCREEN_MAP || g_MapScreen.m_State != MAP_STATE_IDLE || !p.Ready(controlId))
                    return false;
                const struct
                {
                    int id;
                    const char* name;
                } modes[] = {{IDC_MODE_PUSH, "push"},
                             {IDC_MODE_REFILL, "refill"},
                             {IDC_MODE_DROP, "drop"},
                             {IDC_MODE_PUZZLE, "puzzle"}};
                std::string open;
                for (const auto& m : modes)
                    if (p.Ready(m.id))
                        open += std::string(" ") + m.name;
                std::printf("@ level window %d open%s\n", g_SaveData[SAVE_LEVEL] + 1, open.c_str());
                return p.Click(controlId);
            },
            60};
}

// A level played: groups clicked while the board takes them, until one of the buttons that
// leave the level is ready; a puzzle is played by the way searched for on its board. clicks < 0:
// no limit; else the player stops clicking after that many groups (and lets the level run
// out). A level played to a win that is lost all the same (the player is no master) is retried
// from the level-lost window, and the retry reported. With a picture name, the board is taken
// mid-play, at rest after the level's sixth click (a puzzle's first), as PICTURES/NAME.png.
Step PlayLevel(const char* name, std::vector<int> until, int clicks = -1, int seconds = 400,
               const char* midPlay = nullptr)
{
    return {name, [until, clicks, midPlay, first = -1](Player& p) mutable {
                for (int id : until)
                    if (p.Ready(id)) {
                        p.Picture(std::string("result-") + std::to_string(id));
                        return true;
                    }
                if (clicks < 0 && p.Ready(IDC_BACK_TO_MAP) && p.Click(IDC_RETRY)) {
                    std::printf("@ retried after a loss frame %llu\n", static_cast<unsigned long long>(p.m_Frame));
                    return false;
                }
                if (first < 0) {
                    first = p.m_GroupsClicked;
                    p.ForgetPuzzle();
                }
                const int midPlayClicks = g_Board.m_GameMode == GAME_MODE_PUZZLE ? 1 : 6;
                if (midPlay && p.m_GroupsClicked - first == midPlayClicks && p.BoardTakesClick()) {
                    p.Picture(midPlay, false);
                    midPlay = nullptr;
                }
                if (clicks >= 0 && p.m_GroupsClicked >= clicks)
                    return false;
                if (g_Board.m_GameMode == GAME_MODE_PUZZLE)
                    p.ClickPuzzleGroup();
                else
                    p.ClickGroup();
                return false;
            },
            seconds};
}

// A level chosen in the map's level window and played to a win; its result left with Next.
void WinLevel(std::vector<Step>& steps, const char* name, int mode, const char* midPlay = nullptr)
{
    steps.push_back(ChooseMode(name, mode));
    steps.push_back(PlayLevel("won", {IDC_NEXT}, -1, 400, midPlay));
    steps.push_back(Press("next", IDC_NEXT));
}

// The catch bonus: the rising targets clicked where they will be when the click arrives, until
// the board has left it (for the upgrade screen or the map).
Step PlayCatch()
{
    return {"catch bonus", [](Player& p) {
                if (g_nGameScreen != SCREEN_LEVEL)
                    return true;
                if (g_Board.m_GameMode != GAME_MODE_CATCH || g_Board.m_State != BOARD_PLAY_CATCH ||
                    g_InterfaceManager.m_bModalOpen)
                    return false;
                for (auto it = g_Board.m_Effects.rbegin(); it != g_Board.m_Effects.rend(); ++it) {
                    const CBoardEffect* e = *it;
                    if (e->m_Type != EFFECT_TARGET || e->m_Param < 0)
                        continue;
                    // The press is seen two frames after it arrives.
                    const float ahead = 3 * static_cast<float>(kFrameTime);
                    const int x = static_cast<int>(e->m_fX + e->m_fVX * ahead);
                    const int y = static_cast<int>(e->m_fY + e->m_fVY * ahead);
                    if (x < g_Board.m_fOriginX + 4 || x > g_Board.m_fOriginX + g_Board.m_nWidth - 4 ||
                        y < g_Board.m_fOriginY + 4 || y > g_Board.m_fOriginY + g_Board.m_nHeight - 4)
                        continue;
                    p.PressAt(x, y);
                    return false;
                }
                return false;
            },
            300};
}

// The hidden-items bonus: every item clicked in turn, until the game has gone back to the map.
Step PlayHiddenItems()
{
    return {"hidden items", [](Player& p) {
                if (g_nGameScreen == SCREEN_MAP)
                    return true;
                if (g_nGameScreen != SCREEN_BONUS || g_nScreenState != kBonusPlay || g_InterfaceManager.m_bModalOpen)
                    return false;
                const POINT* items = g_Back.m_State == BACK2   ? g_HiddenItemsBack2
                                     : g_Back.m_State == BACK3 ? g_HiddenItemsBack3
                                                               : g_HiddenItemsBack4;
                for (int i = 0; i < HIDDEN_ITEM_COUNT; ++i)
                    if (!g_bItemFound[i]) {
                        if (i == 7)
                            p.Picture("hidden-items-half");
                        p.ClickAt(items[i].x, items[i].y);
                        return false;
                    }
                return false;
            },
            300};
}

// After a won level: the catch bonus and the upgrade screen where they come, to the next level
// window.
void OnToNextLevel(std::vector<Step>& steps, int won)
{
    if (won % 4 == 0) {
        steps.push_back(When("catch bonus starts", [](Player&) {
            return g_nGameScreen == SCREEN_LEVEL && g_Board.m_GameMode == GAME_MODE_CATCH;
        }));
        steps.push_back(PlayCatch());
    }
    // The upgrade screen comes when points are left to spend.
    steps.push_back({"upgrades or map", [](Player& p) {
                         if (g_nGameScreen == SCREEN_UPGRADES) {
                             if (g_SaveData[SAVE_POINTS] > 0) {
                                 for (int id = IDC_UPGRADE_FIRST; id <= IDC_UPGRADE_LAST; ++id)
                                     if (p.Click(id))
                                         return false;
                             }
                             if (p.Ready(IDC_UPGRADES_DONE)) {
                                 p.Picture("upgrades");
                                 p.Click(IDC_UPGRADES_DONE);
                             }
                             return false;
                         }
                         return g_nGameScreen == SCREEN_MAP && g_MapScreen.m_State == MAP_STATE_IDLE &&
                                p.Ready(IDC_MODE_PUSH);
                     },
                     120});
}

void Quit(std::vector<Step>& steps)
{
    steps.push_back(When("state", [](Player&) { return true; }, [](Player& p) { p.ReportState(); }));
    steps.push_back(Press("quit", IDC_QUIT));
}

void AltF4(std::vector<Step>& steps)
{
    steps.push_back(When("state", [](Player&) { return true; }, [](Player& p) { p.ReportState(); }));
    steps.push_back(When("alt+f4", [](Player&) { return true; }, [](Player& p) { p.Key(VK_F4, true); }));
}

// ---- the runs ---------------------------------------------------------------------------------

std::vector<Step> FirstStart()
{
    std::vector<Step> steps;
    NewUser(steps, "Ann");
    Quit(steps);
    return steps;
}

// From the main menu of a known user, back to the menu when a run is over.
void AtMenu(std::vector<Step>& steps)
{
    steps.push_back(When("main menu", [](Player& p) {
        return g_nGameScreen == SCREEN_MENU && !p.WindowOpen(kNameWindow) && p.Ready(IDC_PLAY);
    }, [](Player& p) { p.Picture("main-menu"); }));
}

std::vector<Step> Campaign()
{
    std::vector<Step> steps;
    NewUser(steps, "Ann");
    ToMap(steps);
    // The modes each level offers: refill is open once two levels are won.
    const int modes[5] = {IDC_MODE_PUSH, IDC_MODE_PUSH, IDC_MODE_REFILL, IDC_MODE_PUSH, IDC_MODE_REFILL};
    static const char* const names[5] = {"level 1", "level 2", "level 3", "level 4", "level 5"};
    for (int level = 1; level <= 5; ++level) {
        // The fifth, a full board of refill, for the README.
        WinLevel(steps, names[level - 1], modes[level - 1], level == 5 ? "docs-level" : nullptr);
        OnToNextLevel(steps, level);
    }
    // Level 6 lost: no click until its clock has run out, then retried.
    steps.push_back(ChooseMode("level 6", IDC_MODE_PUSH));
    steps.push_back(PlayLevel("lost", {IDC_RETRY}, 0));
    steps.push_back(Press("retry", IDC_RETRY));
    steps.push_back(When("level 6 again", [](Player&) {
        return g_nGameScreen == SCREEN_LEVEL && g_Board.m_State >= BOARD_PLAY_PUSH && g_Board.m_Result == RESULT_NONE;
    }, [](Player& p) { p.Picture("retried"); }));
    AltF4(steps);
    return steps;
}

// The chapter window on the map, the hidden-items bonus played to its end (with the hint
// button's help first, when asked), the map again.
void ChapterWindowAndBonus(std::vector<Step>& steps, bool hint = false)
{
    steps.push_back(When("chapter window", [](Player&) {
        return g_nGameScreen == SCREEN_MAP && g_MapScreen.m_State == MAP_STATE_CHAPTER_END &&
               g_MapScreen.m_fStateTimer >= 1;
    }, [](Player& p) {
        p.Picture("chapter-window");
        p.ClickAt(400, 300);
    }, 120));
    steps.push_back(When("bonus", [](Player&) { return g_nGameScreen == SCREEN_BONUS && g_nScreenState == kBonusPlay; }));
    if (hint) {
        steps.push_back(When("hint", [](Player&) { return !g_InterfaceManager.m_bModalOpen; }, [](Player& p) {
            p.Picture("bonus-before-hint");
            p.ClickAt(kHintButtonX, kHintButtonY);
        }));
        // The sparkles over the next item, a few frames on.
        steps.push_back(When("hint shown", [](Player&) { return g_fItemHintTimer > 0; }, [](Player& p) {
            std::printf("@ hint cool-down %.1f\n", g_fItemHintTimer);
            p.Wait(8);
        }));
        steps.push_back(When("hint picture", [](Player&) { return true; }, [](Player& p) { p.Picture("hint"); }));
    }
    steps.push_back(PlayHiddenItems());
    steps.push_back(When("map after the bonus", [](Player& p) {
        return g_nGameScreen == SCREEN_MAP && g_MapScreen.m_State == MAP_STATE_IDLE && p.Ready(IDC_MODE_PUSH);
    }, [](Player& p) { p.Picture("map-after-bonus"); }));
}

// From a save record with level 24 won: level 25 played, then the chapter's end.
std::vector<Step> ChapterEnd()
{
    std::vector<Step> steps;
    AtMenu(steps);
    ToMap(steps);
    WinLevel(steps, "level 25", IDC_MODE_PUSH);
    ChapterWindowAndBonus(steps);
    AltF4(steps);
    return steps;
}

// From a save record with level 25 won and its bonus not played: the map goes to the chapter's
// end as soon as the pawn arrives.
std::vector<Step> ChapterBonus()
{
    std::vector<Step> steps;
    AtMenu(steps);
    steps.push_back(Press("play", IDC_PLAY));
    steps.push_back(Press("campaign", IDC_CAMPAIGN));
    ChapterWindowAndBonus(steps);
    AltF4(steps);
    return steps;
}

// The menu opened on the high scores: closed, the main menu, quit.
void HighScoresThenQuit(std::vector<Step>& steps)
{
    steps.push_back(When("high scores", [](Player& p) {
        return g_nGameScreen == SCREEN_MENU && p.Ready(IDC_NEXT_TABLE);
    }, [](Player& p) { p.Picture("high-scores"); }));
    steps.push_back(Press("high scores closed", IDC_BACK));
    AtMenu(steps);
    Quit(steps);
}

// From a save record with eleven levels won and drop open: level 12 played in drop, whose win
// opens the puzzles, then level 13 as a puzzle, played by the way searched for on its board.
std::vector<Step> DropThenPuzzle()
{
    std::vector<Step> steps;
    AtMenu(steps);
    ToMap(steps);
    WinLevel(steps, "level 12", IDC_MODE_DROP, "drop-mid-play");
    OnToNextLevel(steps, 12);
    steps.push_back(When("level window 13", [](Player&) { return true; },
                         [](Player& p) { p.Picture("docs-map", false); }));
    WinLevel(steps, "level 13", IDC_MODE_PUZZLE, "puzzle-mid-play");
    OnToNextLevel(steps, 13);
    AltF4(steps);
    return steps;
}

// From a save record with 99 levels won: the hundredth played as a puzzle, by the way searched
// for on its board, to a win; the completed screen, its button, and the menu on the high scores.
std::vector<Step> CampaignEnd()
{
    std::vector<Step> steps;
    AtMenu(steps);
    ToMap(steps);
    WinLevel(steps, "level 100", IDC_MODE_PUZZLE, "level-100-mid-play");
    // A few seconds of the fireworks before the picture.
    steps.push_back(When("completed screen", [](Player& p) {
        return g_nGameScreen == SCREEN_COMPLETE && p.Ready(IDC_COMPLETE_OK);
    }, [](Player& p) { p.Wait(3 * kFramesPerSecond); }));
    steps.push_back(When("fireworks", [](Player&) { return true; }, [](Player& p) { p.Picture("completed"); }));
    steps.push_back(Press("completed screen closed", IDC_COMPLETE_OK));
    HighScoresThenQuit(steps);
    return steps;
}

// A challenge run from the menu in push mode: played to its end, the score entered in its table.
std::vector<Step> ChallengeRun(int challenge, int clicks)
{
    std::vector<Step> steps;
    NewUser(steps, "Ann");
    steps.push_back(Press("play", IDC_PLAY));
    steps.push_back(Press("challenge", challenge));
    steps.push_back(Press("push", IDC_MODE_PUSH));
    // Between the run's levels the board goes on by itself; the run ends in its result window.
    steps.push_back(PlayLevel("run over", {IDC_RUN_FINISH, IDC_RUN_FINISH2}, clicks, 1200));
    steps.push_back({"finish", [](Player& p) {
                         if (!p.Click(IDC_RUN_FINISH) && !p.Click(IDC_RUN_FINISH2))
                             return false;
                         std::printf("@ run score %.0f\n", g_Board.m_fScore);
                         return true;
                     },
                     60});
    HighScoresThenQuit(steps);
    return steps;
}

std::vector<Step> OptionsThenAltF4()
{
    std::vector<Step> steps;
    NewUser(steps, "Ann");
    steps.push_back(Press("options", IDC_OPTIONS));
    for (const char* name : {"effects down", "effects down", "effects down"})
        steps.push_back({name, [](Player& p) { return p.ClickArrow(IDC_EFFECTS_VOLUME, -1); }, 30});
    for (const char* name : {"music up", "music up"})
        steps.push_back({name, [](Player& p) { return p.ClickArrow(IDC_MUSIC_VOLUME, 1); }, 30});
    steps.push_back(Press("custom cursor", IDC_CUSTOM_CURSOR));
    steps.push_back(Press("detail", IDC_DETAIL));
    steps.push_back(When("options changed", [](Player& p) { return p.Ready(IDC_BACK); },
                         [](Player& p) { p.Picture("options-changed"); }));
    steps.push_back(Press("options closed", IDC_BACK));
    AtMenu(steps);
    // Progress: the campaign entered, the map's first level window, back to the menu.
    ToMap(steps);
    steps.push_back(Press("map menu", IDC_MAP_MENU));
    AtMenu(steps);
    AltF4(steps);
    return steps;
}

std::vector<Step> Restarted()
{
    std::vector<Step> steps;
    AtMenu(steps);
    Quit(steps);
    return steps;
}

// A level's board running and taking clicks, its background and the level's score reported:
//   @ background BACK level L score S
Step LevelRuns(const char* name, const char* picture)
{
    return When(name, [](Player& p) { return p.BoardTakesClick(); }, [picture](Player& p) {
        std::printf("@ background %d level %d score %.0f\n", g_Back.m_State, g_SaveData[SAVE_LEVEL] + 1,
                    g_Board.m_fScore);
        p.Picture(picture);
    });
}

// The level menu opened over a running board, by the Escape key or by the HUD's menu button;
// the level's score reported:
//   @ level menu score S
void OpenLevelMenu(std::vector<Step>& steps, const char* name, bool button)
{
    steps.push_back(When(name, [](Player& p) { return p.BoardTakesClick(); }, [button](Player& p) {
        std::printf("@ level menu score %.0f\n", g_Board.m_fScore);
        if (button)
            p.ClickAt(kHudMenuX, kHudMenuY);
        else
            p.Key(VK_ESCAPE);
    }));
}

// A button of the level menu, its confirmation window (pictured), and the confirming button.
void Confirm(std::vector<Step>& steps, const char* name, int button, const char* confirmation, int yes)
{
    steps.push_back(Press(name, button));
    steps.push_back(When(confirmation, [yes](Player& p) { return p.Ready(yes); },
                         [confirmation](Player& p) { p.Picture(confirmation); }));
    steps.push_back(Press("confirmed", yes));
}

// From a save record with 74 levels won and the five powers bought: level 75 played in refill.
// The HUD's menu button opens the level menu, which is resumed; the player clears groups of one
// power's colour until that power has fired and is over, for the reward, the lightning, the
// colour change and the blast in turn (the level retried when it runs out first). Escape and the level menu's Restart, confirmed, start the
// level again; Escape and Leave, confirmed, go to the main menu. Level 75 is then won as a
// puzzle; the third chapter's end with its bonus, the hint used; level 76 started on the map.
std::vector<Step> PowersToChapterThree()
{
    std::vector<Step> steps;
    AtMenu(steps);
    ToMap(steps);
    steps.push_back(ChooseMode("level 75", IDC_MODE_REFILL));
    steps.push_back(LevelRuns("level 75 runs", "level-75"));
    OpenLevelMenu(steps, "hud menu button", true);
    steps.push_back(When("level menu", [](Player& p) { return p.Ready(IDC_RESTART); },
                         [](Player& p) { p.Picture("level-menu"); }));
    steps.push_back(Press("resume", IDC_BACK));
    steps.push_back(When("resumed", [](Player& p) { return p.BoardTakesClick() && !p.WindowOpen(kLevelMenuWindow); }));
    static const struct
    {
        const char* name;
        int power;
    } powers[] = {{"reward", POWER_REWARD},
                  {"lightning", POWER_LIGHTNING},
                  {"colour change", POWER_RECOLOUR},
                  {"blast", POWER_BLAST}};
    for (const auto& power : powers)
        steps.push_back({power.name, [kind = power.power](Player& p) {
                             if (p.m_PowerOver[kind])
                                 return p.BoardTakesClick();
                             // The level may run out before the power is seen: it is retried.
                             if (p.Ready(IDC_BACK_TO_MAP) && p.Click(IDC_RETRY)) {
                                 std::printf("@ retried after a loss frame %llu\n",
                                             static_cast<unsigned long long>(p.m_Frame));
                                 return false;
                             }
                             p.ClickTowardPower(kind);
                             return false;
                         },
                         600});
    OpenLevelMenu(steps, "escape", false);
    Confirm(steps, "restart", IDC_RESTART, "restart-confirmation", IDC_RESTART_YES);
    steps.push_back(LevelRuns("level 75 again", "level-75-again"));
    OpenLevelMenu(steps, "escape again", false);
    Confirm(steps, "leave", IDC_LEAVE, "leave-confirmation", IDC_LEAVE_YES);
    steps.push_back(When("menu after the leave", [](Player& p) {
        return g_nGameScreen == SCREEN_MENU && p.Ready(IDC_PLAY);
    }, [](Player& p) { p.Picture("menu-after-leave"); }));
    ToMap(steps);
    WinLevel(steps, "level 75 as a puzzle", IDC_MODE_PUZZLE);
    ChapterWindowAndBonus(steps, true);
    steps.push_back(ChooseMode("level 76", IDC_MODE_PUSH));
    steps.push_back(LevelRuns("level 76 runs", "level-76"));
    steps.push_back(When("level 76 a second on", [](Player& p) { return p.BoardTakesClick(); },
                         [](Player& p) { p.Wait(kFramesPerSecond); }));
    steps.push_back(When("level 76 picture", [](Player&) { return true; }, [](Player& p) { p.Picture("level-76-on"); }));
    AltF4(steps);
    return steps;
}

// A click on a line of the users list, once the users window takes input.
Step ChooseUserLine(const char* name, int line)
{
    return {name, [line](Player& p) {
                if (!p.Ready(IDC_USER_LIST))
                    return false;
                const CInterfaceElement* list = g_InterfaceManager.FindElement(IDC_USER_LIST);
                const int height = g_Fonts[1].GetLineHeight();
                p.ClickAt((list->m_TextRect.left + list->m_TextRect.right) / 2,
                          list->m_TextRect.top + height * line + height / 2 - list->m_Value);
                return true;
            },
            60};
}

// A name typed into the new-user window's box in place of what it held, and confirmed.
void NameTyped(std::vector<Step>& steps, const char* name, const char* typed)
{
    steps.push_back(When(name, [](Player& p) { return p.Ready(IDC_NAMEBOX) && p.Ready(IDC_NAME_OK); },
                         [](Player& p) {
                             for (int k = 0; k < NAMEBOX_MAX_CHARS; ++k)
                                 hl::QueueKey(p.m_Frame + 1 + 2 * k, VK_BACK, true, false),
                                     hl::QueueKey(p.m_Frame + 2 + 2 * k, VK_BACK, false, false);
                             p.Wait(2 * NAMEBOX_MAX_CHARS + 2);
                         }));
    steps.push_back(When("typed", [](Player&) { return true; }, [typed](Player& p) { p.Type(typed); }));
    steps.push_back(Press("ok", IDC_NAME_OK));
}

// A name refused: its error window pictured and cancelled.
void NameRefused(std::vector<Step>& steps, const char* name, const char* typed)
{
    NameTyped(steps, name, typed);
    steps.push_back(When("refused", [](Player& p) { return p.WindowOpen(kNameErrorWindow) && p.Ready(IDC_CANCEL); },
                         [name](Player& p) {
                             std::printf("@ refused %s\n", name);
                             p.Picture(name);
                         }));
    steps.push_back(Press("cancelled", IDC_CANCEL));
}

void State(std::vector<Step>& steps, const char* name)
{
    steps.push_back(When(name, [](Player& p) { return g_nGameScreen == SCREEN_MENU && p.Ready(IDC_PLAY); },
                         [](Player& p) { p.ReportState(); }));
}

// The users window from the menu: a name too short and a name taken refused, a second user
// made; the first chosen again from the list; the second deleted. The high scores with their
// next and previous tables, the credits, and quit.
std::vector<Step> UsersScoresCredits()
{
    std::vector<Step> steps;
    NewUser(steps, "Ann");
    steps.push_back(Press("users", IDC_USERS));
    steps.push_back(When("users window", [](Player& p) { return p.Ready(IDC_NEW_USER); },
                         [](Player& p) { p.Picture("users-window"); }));
    steps.push_back(Press("new user", IDC_NEW_USER));
    NameRefused(steps, "name-too-short", "Bo");
    NameRefused(steps, "name-taken", "aNN");
    NameTyped(steps, "second name", "Bob");
    State(steps, "two users");
    steps.push_back(Press("users", IDC_USERS));
    steps.push_back(ChooseUserLine("first line", 0));
    steps.push_back(Press("select", IDC_SELECT_USER));
    State(steps, "first user again");
    steps.push_back(Press("users", IDC_USERS));
    steps.push_back(ChooseUserLine("second line", 1));
    steps.push_back(Press("delete", IDC_DELETE_USER));
    steps.push_back(When("delete confirmation", [](Player& p) { return p.Ready(IDC_DELETE_YES); },
                         [](Player& p) { p.Picture("delete-confirmation"); }));
    steps.push_back(Press("deleted", IDC_DELETE_YES));
    steps.push_back(When("one user left", [](Player& p) { return p.Ready(IDC_SELECT_USER); },
                         [](Player& p) { p.Picture("one-user-left"); }));
    steps.push_back(Press("select", IDC_SELECT_USER));
    State(steps, "after the delete");
    // The tables: next, previous twice, each reported as shown.
    steps.push_back(Press("high scores", IDC_HIGHSCORES));
    for (const auto& [name, button] : {std::pair{"next table", IDC_NEXT_TABLE}, std::pair{"previous table", IDC_PREV_TABLE},
                                       std::pair{"previous table", IDC_PREV_TABLE}})
        steps.push_back({name, [button, name](Player& p) {
                             if (!p.Ready(button))
                                 return false;
                             std::printf("@ table %d\n", g_nHighScoreTable);
                             p.Picture(std::string("table-") + std::to_string(g_nHighScoreTable));
                             return p.Click(button);
                         },
                         60});
    steps.push_back(When("last table", [](Player& p) { return p.Ready(IDC_NEXT_TABLE); },
                         [](Player&) { std::printf("@ table %d\n", g_nHighScoreTable); }));
    steps.push_back(Press("high scores closed", IDC_BACK));
    steps.push_back(When("menu", [](Player& p) { return g_nGameScreen == SCREEN_MENU && p.Ready(IDC_CREDITS); }));
    steps.push_back(Press("credits", IDC_CREDITS));
    steps.push_back(When("credits screen", [](Player& p) { return g_nGameScreen == SCREEN_CREDITS && p.Ready(IDC_BACK); },
                         [](Player& p) { p.Wait(2 * kFramesPerSecond); }));
    steps.push_back(When("credits picture", [](Player&) { return true; }, [](Player& p) { p.Picture("credits"); }));
    steps.push_back(Press("credits closed", IDC_BACK));
    AtMenu(steps);
    Quit(steps);
    return steps;
}

struct RunEntry
{
    const char* name;
    std::vector<Step> (*make)();
};

const RunEntry kRuns[] = {
    {"first-start", FirstStart},
    {"campaign", Campaign},
    {"chapter-end", ChapterEnd},
    {"chapter-bonus", ChapterBonus},
    {"modes", DropThenPuzzle},
    {"campaign-end", CampaignEnd},
    {"timed", [] { return ChallengeRun(IDC_CHALLENGE_TIMED, -1); }},
    // The endless run has no clock: it ends when the player stops and the rows fill the board.
    {"endless", [] { return ChallengeRun(IDC_CHALLENGE_ENDLESS, 200); }},
    {"options", OptionsThenAltF4},
    {"restarted", Restarted},
    {"powers", PowersToChapterThree},
    {"users", UsersScoresCredits},
};

void Observe(uint64_t frame)
{
    g_Player.Observe(frame);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: e2e_player RUN PICTURES [game arguments...]\n");
        return 2;
    }
    const RunEntry* run = nullptr;
    for (const RunEntry& r : kRuns)
        if (std::strcmp(r.name, argv[1]) == 0)
            run = &r;
    if (!run) {
        std::fprintf(stderr, "no run %s\n", argv[1]);
        return 2;
    }
    g_Player.m_Pictures = argv[2];
    g_Player.Run(run->make());

    hl::Enable();
    hl::SetFrameTime(kFrameTime);
    std::vector<char*> game;
    game.push_back(argv[0]);
    for (int i = 3; i < argc; ++i)
        game.push_back(argv[i]);
    hl::SetPresentObserver(Observe);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    const int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ groups %d\n@ exit %d\n", g_Player.m_GroupsClicked, code);
    return code;
}
