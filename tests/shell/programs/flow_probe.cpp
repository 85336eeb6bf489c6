// The game's own WinMain on the headless backend, reporting after every frame the screen, the
// background's sequence, the loading bar, the transition and the open windows, one line per
// frame starting with "@". Options before the game's own command line:
//   --click:N    the left button goes down before frame N and up three frames later
//   --shot:N:P   the frame N is saved as the PNG picture P
// Copied by the tests into a program folder of their own, next to the data it should read.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "interface/InterfaceManager.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "scenes/Back.h"
#include "shell/ScreenFlow.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;

namespace {

std::map<uint64_t, std::string> g_shots;

void Report(uint64_t frame)
{
    std::string windows;
    for (const CInterfaceWindow* window : g_InterfaceManager.m_Windows)
        windows += (windows.empty() ? "" : ",") + std::to_string(window->m_Id);
    std::printf("@ %llu screen %d back %d step %d timer %.4f splash %d %.4f %d load %.4f state %d %.4f "
                "transition %d %d %.4f windows [%s]\n",
                static_cast<unsigned long long>(frame), g_nGameScreen, g_Back.m_State, g_Back.m_Step,
                g_Back.m_fStepTimer, g_Back.m_SplashPhase, g_Back.m_fSplashValue, g_Back.m_PublisherIndex,
                g_Back.m_fLoadAlpha, g_nScreenState, g_fLoadingProgress, g_bTransition, g_nTransitionState,
                g_fTransitionAlpha, windows.c_str());
    auto shot = g_shots.find(frame);
    if (shot != g_shots.end() && !hl::SaveLastFramePng(shot->second))
        std::printf("@ could not save %s\n", shot->second.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    hl::Enable();
    std::vector<char*> game;
    game.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--click:", 0) == 0) {
            uint64_t frame = std::strtoull(arg.c_str() + 8, nullptr, 10);
            hl::QueueMouseButton(frame, 1, true, 400, 300);
            hl::QueueMouseButton(frame + 3, 1, false, 400, 300);
        } else if (arg.rfind("--shot:", 0) == 0) {
            size_t colon = arg.find(':', 7);
            g_shots[std::strtoull(arg.c_str() + 7, nullptr, 10)] = arg.substr(colon + 1);
        } else {
            game.push_back(argv[i]);
        }
    }
    hl::SetPresentObserver(Report);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ exit %d\n", code);
    return code;
}
