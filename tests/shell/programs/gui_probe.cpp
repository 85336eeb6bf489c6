// The game's own WinMain on the headless backend, played by queued clicks and keys, reporting
// after every frame one line starting with "@": the screen, the transition, the open windows,
// the strings of the top window, the users, the settings and the top window's check boxes and
// sliders. Options before the game's own command line (N is the frame the input arrives at):
//   --click:N:x:y           the left button down at (x, y), up three frames later
//   --button:N:id           a click on the middle of the first element with that control id
//   --line:N:id:k           a click on line k of the list with that control id
//   --arrow:N:id:d          a click on the low (d = -1) or high (d = 1) arrow of a slider
//   --type:N:text           the characters of text
//   --key:N:vk              a key pressed and released (virtual-key code, decimal)
//   --shot:N:path           frame N saved as a PNG picture
//   --dump:N:name           after frame N, the bytes of the user folder's file in hex
// Elements are looked up after the frame before N, so the click lands where the element is.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/BitmapFont.h"
#include "interface/InterfaceManager.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/Runtime.h"
#include "platform/internal/Text.h"
#include "shell/Folders.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;

namespace {

struct ElementClick
{
    int id;
    int kind;  // 0 the middle, 1 a list line, 2 a slider arrow
    int arg;
};

std::multimap<uint64_t, ElementClick> g_clicks;
std::map<uint64_t, std::string> g_shots;
std::multimap<uint64_t, std::string> g_dumps;

void Click(uint64_t frame, int x, int y)
{
    hl::QueueMouseButton(frame, 1, true, x, y);
    hl::QueueMouseButton(frame + 3, 1, false, x, y);
}

void ClickElement(uint64_t frame, const ElementClick& c)
{
    const CInterfaceElement* e = g_InterfaceManager.FindElement(c.id);
    if (!e) {
        std::printf("@ no element %d for frame %llu\n", c.id, static_cast<unsigned long long>(frame));
        return;
    }
    int x = e->m_X + e->m_Width / 2, y = e->m_Y + e->m_Height / 2;
    if (c.kind == 1) {
        const int lh = g_Fonts[1].GetLineHeight();
        x = e->m_TextRect.left + 10;
        y = e->m_TextRect.top - e->m_Value + c.arg * lh + lh / 2;
    } else if (c.kind == 2) {
        x = c.arg < 0 ? e->m_X + e->m_LeftWidth / 2 : e->m_X + e->m_Width - e->m_RightWidth / 2;
        y = e->m_Y + (c.arg < 0 ? e->m_LeftHeight : e->m_RightHeight) / 2;
    }
    Click(frame, x, y);
}

std::string Narrow(const WCHAR* text)
{
    return text ? plat::Utf8FromWide(text) : std::string();
}

void Dump(const std::string& name)
{
    // The user folder is written the game's way; the game's own file calls read it.
    const std::wstring path = std::wstring(g_szUserFolder) + plat::WideFromUtf8(name);
    FILE* in = _wfopen(path.c_str(), L"rb");
    if (!in) {
        std::printf("@ file %s missing\n", name.c_str());
        return;
    }
    std::string hex;
    char pair[3];
    for (int c; (c = std::fgetc(in)) != EOF;) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    fclose(in);
    std::printf("@ file %s %s\n", name.c_str(), hex.c_str());
}

void Report(uint64_t frame)
{
    std::string windows, top, checks, sliders;
    const CInterfaceWindow* topWindow = nullptr;
    for (const CInterfaceWindow* window : g_InterfaceManager.m_Windows) {
        windows += (windows.empty() ? "" : ",") + std::to_string(window->m_Id) + (window->m_bClosing ? "c" : "");
        if (!window->m_bClosing)
            topWindow = window;
    }
    if (topWindow) {
        for (const CInterfaceElement* e : topWindow->m_Elements) {
            if (e->m_StringId >= 0 && e->m_Type != ELEM_FRAME && e->m_Type != ELEM_HIGHSCORES)
                top += (top.empty() ? "" : ",") + std::to_string(e->m_StringId);
            if (e->m_Type == ELEM_CHECKBOX)
                checks += (checks.empty() ? "" : ",") + std::to_string(e->m_Id) + ":" + std::to_string(e->m_bChecked);
            if (e->m_Type == ELEM_SLIDER)
                sliders += (sliders.empty() ? "" : ",") + std::to_string(e->m_Id) + ":" + std::to_string(e->m_Value) +
                           "/" + std::to_string(e->m_Maximum);
        }
    }
    std::string users;
    for (const WCHAR* name : g_Users)
        users += (users.empty() ? "" : ",") + Narrow(name);
    std::printf("@ %llu screen %d transition %d windows [%s] top [%s] user %d users [%s] volumes %.9g %.9g "
                "cursor %d detail %d full %d checks [%s] sliders [%s]\n",
                static_cast<unsigned long long>(frame), g_nGameScreen, g_bTransition, windows.c_str(), top.c_str(),
                g_nCurrentUser, users.c_str(), g_fSoundVolume, g_fMusicVolume, g_bCustomCursor, g_bHighDetail,
                g_bFullScreen, checks.c_str(), sliders.c_str());
    auto range = g_clicks.equal_range(frame + 1);
    for (auto it = range.first; it != range.second; ++it)
        ClickElement(frame + 1, it->second);
    auto dumps = g_dumps.equal_range(frame);
    for (auto it = dumps.first; it != dumps.second; ++it)
        Dump(it->second);
    auto shot = g_shots.find(frame);
    if (shot != g_shots.end() && !hl::SaveLastFramePng(shot->second))
        std::printf("@ could not save %s\n", shot->second.c_str());
}

// "a:b:c" after the option's name.
std::vector<std::string> Fields(const std::string& arg)
{
    std::vector<std::string> out;
    std::stringstream in(arg.substr(arg.find(':') + 1));
    std::string field;
    while (std::getline(in, field, ':'))
        out.push_back(field);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    hl::Enable();
    std::vector<char*> game;
    game.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            game.push_back(argv[i]);
            continue;
        }
        const std::vector<std::string> f = Fields(arg);
        const std::string option = arg.substr(2, arg.find(':') - 2);
        const uint64_t frame = f.empty() ? 0 : std::strtoull(f[0].c_str(), nullptr, 10);
        if (option == "click" && f.size() == 3) {
            Click(frame, std::atoi(f[1].c_str()), std::atoi(f[2].c_str()));
        } else if (option == "button" && f.size() == 2) {
            g_clicks.emplace(frame, ElementClick{std::atoi(f[1].c_str()), 0, 0});
        } else if (option == "line" && f.size() == 3) {
            g_clicks.emplace(frame, ElementClick{std::atoi(f[1].c_str()), 1, std::atoi(f[2].c_str())});
        } else if (option == "arrow" && f.size() == 3) {
            g_clicks.emplace(frame, ElementClick{std::atoi(f[1].c_str()), 2, std::atoi(f[2].c_str())});
        } else if (option == "type" && f.size() == 2) {
            for (char c : f[1])
                hl::QueueChar(frame, static_cast<char32_t>(c));
        } else if (option == "key" && f.size() == 2) {
            hl::QueueKey(frame, std::atoi(f[1].c_str()), true);
            hl::QueueKey(frame, std::atoi(f[1].c_str()), false);
        } else if (option == "shot" && f.size() >= 2) {
            g_shots[frame] = arg.substr(arg.find(':', 7) + 1);
        } else if (option == "dump" && f.size() == 2) {
            g_dumps.emplace(frame, f[1]);
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    hl::SetPresentObserver(Report);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ exit %d\n", code);
    return code;
}
