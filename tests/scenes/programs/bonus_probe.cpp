// The game's own WinMain on the headless backend, playing a chapter's hidden-items bonus as a
// player would: through the loading screen to the menu, where it enters the bonus scene as the
// map's bonus point does, clicks the opening message away, presses the hint button, then clicks
// every item at its centre in table order and the closing message away, and lets the scene go
// back to the map. After every frame it reports one line starting with "@": the screen, the
// background, the bonus step, the counter, the found items, the chapters' save entries (the counter's spaces as '_'), the
// transition and the open windows. A message that is still open 30 frames after its button was
// clicked is closed by the probe (reported as "@ closed").
// Options before the game's own command line:
//   --shots:FOLDER   pictures of the bonus at its start, with the hint showing, and at its end

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/ParticleSystem.h"
#include "graphics/StringIds.h"
#include "graphics/StringTable.h"
#include "interface/InterfaceElement.h"
#include "interface/InterfaceManager.h"
#include "interface/InterfaceWindow.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/internal/Text.h"
#include "scenes/Back.h"
#include "scenes/MapScreen.h"
#include "shell/FrameDriver.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;

namespace {

enum Phase
{
    TO_MENU,
    TO_BONUS,
    OPENING_MESSAGE,
    HINT,
    ITEMS,
    CLOSING_MESSAGE,
    BACK_TO_MAP,
};

Phase g_phase = TO_MENU;
uint64_t g_wait = 0;       // the frame the current phase waits for
uint64_t g_messageClick = 0;
int g_nextItem = 0;
std::string g_shots;

void Click(uint64_t frame, int x, int y)
{
    hl::QueueMouseMove(frame, x, y);
    hl::QueueMouseButton(frame, 1, true, x, y);
    hl::QueueMouseButton(frame + 3, 1, false, x, y);
}

const CInterfaceWindow* TopModal()
{
    for (auto it = g_InterfaceManager.m_Windows.rbegin(); it != g_InterfaceManager.m_Windows.rend(); ++it)
        if ((*it)->m_bModal)
            return *it;
    return nullptr;
}

// Clicks the message's button; closes the message when the click has not done so in 30 frames.
// True once no message is open, the closing one gone too.
bool DismissMessage(uint64_t frame)
{
    const CInterfaceWindow* message = TopModal();
    if (!message)
        return true;
    if (message->m_fFading > 0 || message->m_bClosing)
        return false;
    if (!g_messageClick) {
        for (const CInterfaceElement* e : message->m_Elements)
            if (e->m_Type == ELEM_BUTTON && e->m_Id != 0) {
                Click(frame + 1, e->m_X + e->m_Width / 2, e->m_Y + e->m_Height / 2);
                g_messageClick = frame + 1;
                break;
            }
        if (!g_messageClick)
            g_messageClick = frame;
    } else if (frame > g_messageClick + 30) {
        std::printf("@ closed %d\n", message->m_Id);
        g_InterfaceManager.CloseWindowById(message->m_Id);
    }
    return false;
}

void Shot(const char* name)
{
    if (g_shots.empty())
        return;
    const std::string path = g_shots + "/" + name;
    if (!hl::SaveLastFramePng(path))
        std::printf("@ could not save %s\n", path.c_str());
}

void Act(uint64_t frame)
{
    switch (g_phase) {
    case TO_MENU:
        if (g_nGameScreen == SCREEN_LOADING && g_nScreenState == 4 && !g_wait) {
            Click(frame + 1, 400, 300);
            g_wait = frame;
        }
        if (g_nGameScreen == SCREEN_MENU && !g_bTransition) {
            StartTransition(SCREEN_BONUS, 0, 0);
            g_phase = TO_BONUS;
        }
        break;
    case TO_BONUS:
        if (g_nGameScreen == SCREEN_BONUS && !g_bTransition && TopModal()) {
            g_phase = OPENING_MESSAGE;
            g_messageClick = 0;
        }
        break;
    case OPENING_MESSAGE:
        if (DismissMessage(frame)) {
            Shot("bonus-start.png");
            Click(frame + 1, 615, 20);
            g_wait = frame + 16;
            g_phase = HINT;
        }
        break;
    case HINT:
        if (frame == g_wait) {
            Shot("bonus-hint.png");
            g_phase = ITEMS;
        }
        break;
    case ITEMS:
        if (g_nScreenState != 1) {
            Shot("bonus-found.png");
            g_phase = CLOSING_MESSAGE;
            g_messageClick = 0;
        } else if (frame >= g_wait && HiddenItemTable(g_Back.m_State) && g_nextItem < HIDDEN_ITEM_COUNT) {
            const POINT p = HiddenItemTable(g_Back.m_State)[g_nextItem++];
            Click(frame + 1, p.x, p.y);
            g_wait = frame + 8;
        }
        break;
    case CLOSING_MESSAGE:
        if (g_nGameScreen == SCREEN_MAP)
            g_phase = BACK_TO_MAP;
        else if (g_nScreenState == 3)
            DismissMessage(frame);
        break;
    case BACK_TO_MAP:
        break;
    }
}

void Report(uint64_t frame)
{
    std::string windows;
    for (const CInterfaceWindow* window : g_InterfaceManager.m_Windows)
        windows += (windows.empty() ? "" : ",") + std::to_string(window->m_Id) + (window->m_bModal ? "m" : "");
    int found = 0;
    for (unsigned char f : g_bItemFound)
        found += f;
    std::string counter = g_pStringTable ? plat::Utf8FromWide(g_pStringTable->GetText(STR_ITEM_COUNTER)) : "";
    for (char& c : counter)
        if (c == ' ')
            c = '_';
    std::printf("@ %llu screen %d back %d state %d counter %s found %d done %d %d %d hint %.3f particles %zu "
                "transition %d map %d windows [%s]\n",
                static_cast<unsigned long long>(frame), g_nGameScreen, g_Back.m_State, g_nScreenState,
                counter.empty() ? "-" : counter.c_str(), found, g_SaveData[SAVE_BONUS_DONE1],
                g_SaveData[SAVE_BONUS_DONE1 + 1], g_SaveData[SAVE_BONUS_DONE1 + 2], g_fItemHintTimer,
                g_ParticleSystem.m_Particles.size(), g_bTransition, g_MapScreen.m_State, windows.c_str());
    Act(frame);
}

}  // namespace

int main(int argc, char** argv)
{
    hl::Enable();
    std::vector<char*> game;
    game.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--shots:", 0) == 0)
            g_shots = arg.substr(8);
        else
            game.push_back(argv[i]);
    }
    hl::SetPresentObserver(Report);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ exit %d\n", code);
    return code;
}
