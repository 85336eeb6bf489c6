// The game's own WinMain on the headless backend with a scripted player who watches every
// frame and answers with queued input: a name for the first user, the campaign from the main
// menu, the push mode at the map's level window, then on the level screen clicks on groups
// found from the board's state (a group with a goal tile first), OK on each message window,
// and the result window's next button; back on the map it reports and quits.
//
// Output, one line each, starting with "@": "@ step <name> <frame>" as the player passes each
// step, "@ won <state> <panel>" when the result window is there, "@ save <entries>" with the
// record's level, per-mode wins and the first level's mode once back on the map, "@ shot <path>"
// for every picture saved, and "@ exit <code>". Arguments: the folder for the pictures.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/Board.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;

namespace {

std::string g_pictures;
uint64_t g_busyUntil = 0;
bool g_levelStarted = false, g_won = false, g_resultShot = false, g_resultSaved = false, g_done = false;
const uint64_t kFrameLimit = 60 * 60 * 8;

void Step(const char* name, uint64_t frame)
{
    std::printf("@ step %s %llu\n", name, static_cast<unsigned long long>(frame));
}

void Shot(const std::string& name)
{
    const std::string path = g_pictures + "/" + name + ".png";
    if (hl::SaveLastFramePng(path))
        std::printf("@ shot %s\n", path.c_str());
}

void Click(uint64_t frame, int x, int y, uint64_t wait)
{
    hl::QueueMouseButton(frame + 1, 1, true, x, y);
    hl::QueueMouseButton(frame + 4, 1, false, x, y);
    g_busyUntil = frame + wait;
}

// The middle of the element with that control id in the top window, when it takes clicks.
bool ClickButton(uint64_t frame, int id, uint64_t wait)
{
    const CInterfaceWindow* top = g_InterfaceManager.m_pTopWindow;
    if (!top || top->m_bClosing || top->m_fFading > 0)
        return false;
    for (const CInterfaceElement* e : top->m_Elements)
        if (e->m_Id == id && !e->m_bDisabled && !e->m_bGreyed) {
            Click(frame, e->m_X + e->m_Width / 2, e->m_Y + e->m_Height / 2, wait);
            return true;
        }
    return false;
}

// The size of the group of idle tiles of one kind through a cell, and whether it holds a goal
// tile; the cells seen are marked.
int Group(const CBoard& b, int col, int row, int kind, std::vector<char>& seen, bool& goal)
{
    const CTile* t = b.TileAt(col, row);
    if (!t || seen[(size_t)(col * b.m_nRows + row)] || t->m_Kind != kind || t->m_State != TILE_IDLE || t->m_MoveX ||
        t->m_MoveY)
        return 0;
    seen[(size_t)(col * b.m_nRows + row)] = 1;
    goal = goal || t->m_bCollectible;
    return 1 + Group(b, col - 1, row, kind, seen, goal) + Group(b, col + 1, row, kind, seen, goal) +
           Group(b, col, row - 1, kind, seen, goal) + Group(b, col, row + 1, kind, seen, goal);
}

// A cell of a group of three or more, one with a goal tile first, else the largest.
bool PickGroup(const CBoard& b, int& col, int& row)
{
    std::vector<char> seen((size_t)(b.m_nCols * b.m_nRows), 0);
    int best = 0;
    bool bestGoal = false;
    for (int c = 0; c < b.m_nCols; ++c)
        for (int r = 0; r < b.m_nRows; ++r) {
            const CTile* t = b.TileAt(c, r);
            if (!t || t->m_Kind == TILE_STONE)
                continue;
            bool goal = false;
            const int n = Group(b, c, r, t->m_Kind, seen, goal);
            if (n >= 3 && ((goal && !bestGoal) || (goal == bestGoal && n > best))) {
                best = n;
                bestGoal = goal;
                col = c;
                row = r;
            }
        }
    return best >= 3;
}

void Play(uint64_t frame)
{
    if (frame >= kFrameLimit && !g_done) {
        g_done = true;
        std::printf("@ gave up at screen %d state %d\n", g_nGameScreen, g_Board.m_State);
        PostQuitMessage(0);
        return;
    }
    if (g_done || frame < g_busyUntil || g_bTransition)
        return;

    // Any message window: its OK.
    if (ClickButton(frame, IDC_OK_MESSAGE, 40))
        return;
    // The first user's name.
    if (g_InterfaceManager.FindElement(IDC_NAMEBOX) && g_InterfaceManager.m_pTopWindow &&
        g_InterfaceManager.m_pTopWindow->m_fFading == 0) {
        for (char c : std::string("Tester"))
            hl::QueueChar(frame + 1, (char32_t)c);
        hl::QueueKey(frame + 2, VK_RETURN, true);
        hl::QueueKey(frame + 2, VK_RETURN, false);
        g_busyUntil = frame + 60;
        Step("name", frame);
        return;
    }
    switch (g_nGameScreen) {
    case SCREEN_LOADING:
        // Past the loading screen once its prompt is there.
        if (frame > 700)
            Click(frame, 400, 300, 120);
        return;
    case SCREEN_MENU:
        if (ClickButton(frame, IDC_PLAY, 60) || ClickButton(frame, IDC_CAMPAIGN, 60))
            Step("menu", frame);
        return;
    case SCREEN_MAP:
        if (g_won) {
            g_done = true;
            Step("map again", frame);
            Shot("campaign_back_on_map");
            std::printf("@ save level %d wins %d %d %d %d mode0 %d score %d\n", g_SaveData[SAVE_LEVEL],
                        g_SaveData[SAVE_MODE_LEVEL0], g_SaveData[SAVE_MODE_LEVEL0 + 1], g_SaveData[SAVE_MODE_LEVEL0 + 2],
                        g_SaveData[SAVE_MODE_LEVEL0 + 3], g_SaveData[SAVE_LEVEL_MODE], g_SaveData[SAVE_SCORE]);
            PostQuitMessage(0);
            return;
        }
        if (!g_levelStarted && g_InterfaceManager.FindElement(IDC_MODE_PUSH)) {
            Shot("campaign_level_window");
            if (ClickButton(frame, IDC_MODE_PUSH, 60)) {
                g_levelStarted = true;
                Step("push", frame);
            }
        }
        return;
    case SCREEN_UPGRADES:
        ClickButton(frame, IDC_UPGRADES_DONE, 60);
        return;
    case SCREEN_LEVEL:
        break;
    default:
        return;
    }

    CBoard& b = g_Board;
    if (g_InterfaceManager.FindElement(IDC_NEXT) && g_InterfaceManager.m_pTopWindow) {
        // Once the window has faded in.
        if (!g_resultShot) {
            g_resultShot = true;
            std::printf("@ won %d %d score %d\n", b.m_State, b.m_ResultPanel, (int)b.m_fScore);
            g_busyUntil = frame + 45;
            return;
        }
        if (g_resultShot && !g_won && g_InterfaceManager.m_pTopWindow->m_fFading == 0 && !g_resultSaved) {
            g_resultSaved = true;
            Shot("campaign_result_window");
        }
        if (ClickButton(frame, IDC_NEXT, 60)) {
            g_won = true;
            Step("next", frame);
        }
        return;
    }
    if (b.m_State != BOARD_PLAY_PUSH || b.m_Result != RESULT_NONE || !b.m_bAtRest ||
        b.m_PowerState != POWER_STATE_IDLE || !g_InterfaceManager.m_Windows.empty())
        return;
    int col = 0, row = 0;
    if (PickGroup(b, col, row))
        Click(frame, (int)b.m_fOriginX + 32 * col + 16, (int)b.m_fOriginY + 32 * row + 16, 8);
}

void Report(uint64_t frame)
{
    Play(frame);
}

}  // namespace

int main(int argc, char** argv)
{
    hl::Enable();
    std::vector<char*> game;
    game.push_back(argv[0]);
    if (argc > 1)
        g_pictures = argv[1];
    hl::SetPresentObserver(Report);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    const int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ exit %d\n", code);
    return code;
}
