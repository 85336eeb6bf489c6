// The game's own WinMain on the headless backend, entering the level map and leaving it for
// the main menu again and again through the game's fade transitions, the way the map's level
// window and its menu button do. It prints "@ visit N resident K" (KiB) after each return to
// the menu and closes the game's window after the last visit.
//   map_visits VISITS [game arguments...]
// Copied by the test into a program folder of its own, next to the data it reads.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "interface/InterfaceManager.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "scenes/MapScreen.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;

namespace {

// Picture levels, chapter ends and plain levels in turn.
const int kLevels[] = {5, 10, 25, 31, 45, 50, 70, 75, 88, 99};

int g_nVisits = 0;
int g_nDone = 0;
bool g_bOnMap = false;
bool g_bFinished = false;
// Frames left on the map before leaving it.
int g_nStay = 0;

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

void Observe(uint64_t frame)
{
    if (g_bTransition || g_bFinished)
        return;
    // The loading screen goes on to the menu with a click.
    if (g_nGameScreen == SCREEN_LOADING && frame % 25 == 0) {
        hl::QueueMouseButton(frame + 1, 1, true, 400, 300);
        hl::QueueMouseButton(frame + 3, 1, false, 400, 300);
    }
    if (g_nGameScreen == SCREEN_MENU && !g_bOnMap) {
        if (g_nDone > 0)
            std::printf("@ visit %d resident %ld\n", g_nDone, ResidentKiB());
        if (g_nDone == g_nVisits) {
            hl::QueueWindowEvent(frame + 1, plat::EventType::CloseRequested);
            g_bFinished = true;
            return;
        }
        g_SaveData[SAVE_LEVEL] = kLevels[g_nDone % 10];
        // Every twentieth visit stays until the level window opens, clicking the pictures away;
        // the others leave while the pawn waits or the pictures show.
        g_nStay = g_nDone % 20 == 0 ? 300 : 10;
        StartTransition(SCREEN_MAP, 0, 1);
        g_bOnMap = true;
    } else if (g_nGameScreen == SCREEN_MAP && g_bOnMap) {
        if (g_MapScreen.m_State == MAP_STATE_PICTURE && g_MapScreen.m_fStateTimer >= 1) {
            hl::QueueMouseButton(frame + 1, 1, true, 400, 300);
            hl::QueueMouseButton(frame + 3, 1, false, 400, 300);
        }
        if (--g_nStay <= 0 || g_MapScreen.m_State == MAP_STATE_IDLE || g_MapScreen.m_State == MAP_STATE_CHAPTER_END) {
            StartTransition(SCREEN_MENU, 0, 0);
            g_bOnMap = false;
            ++g_nDone;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    hl::Enable();
    hl::SetFrameTime(0.04);
    g_nVisits = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<char*> game;
    game.push_back(argv[0]);
    for (int i = 2; i < argc; ++i)
        game.push_back(argv[i]);
    hl::SetPresentObserver(Observe);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    const int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ exit %d after %d visits\n", code, g_nDone);
    return code;
}
