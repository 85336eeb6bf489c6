// The game's own WinMain on the headless backend, played by a random player: clicks on the
// elements of the top window and anywhere on the screen, right clicks, keys and typed letters,
// a few frames apart, on every screen the game reaches, and on the level's board the groups it
// finds there; a pause it begins it ends a moment later. The player reads the game's state only
// to choose where to click. It never presses the menu's Quit button, Alt+F4 or the window's
// close button, so the game runs until the player stops: then it presses Alt+F4.
//   random_player SEED SECONDS FRAME MODE [game arguments]
//     SECONDS of wall time (0: for ever), FRAME seconds of game time per frame; MODE "any" clicks
//     any element alike, "saves" mostly the ones that lead to a save (options, users, runs)
// Lines on standard output, each starting with "@":
//   "@ minute M rss KB frames F inputs I screens S heap KB"
//                                                   after every minute of wall time; heap: the
//                                                   bytes of the live allocations
//   "@ loaded users [a,b] current N settings HASH highscores HASH records [a:800,b:-1]"
//                                                   once, the first time the menu shows
//   "@ write NAME HASH" / "@ gone NAME"             just before a file of the user folder gets
//                                                   its new content / is deleted
//   "@ stop rss KB frames F inputs I screens S"     when the time is up, before Alt+F4
//   "@ exit CODE"                                   at the end
// Copied by the tests into a program folder of their own, next to the data it should read.

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "../../support/Fnv.h"
#include "board/Board.h"
#include "interface/InterfaceManager.h"
#include "interface/WindowDefinitions.h"
#include "platform/DXUT.h"
#include "platform/Headless.h"
#include "platform/internal/Text.h"
#include "shell/Folders.h"
#include "shell/HighScores.h"
#include "shell/SavedFile.h"
#include "shell/SaveGame.h"
#include "shell/ScreenFlow.h"
#include "shell/Users.h"
#include "shell/WinMain.h"

namespace hl = plat::headless;

namespace {

std::mt19937 g_random;
uint64_t g_nextAction = 1;
uint64_t g_inputs = 0;
bool g_stopping = false;
bool g_saver = false;
uint64_t g_pausedUntil = 0;  // the frame that ends a pause the player began, 0 when none
bool g_loadedReported = false;
unsigned g_screensSeen = 0;
int g_minutesReported = 0;
double g_seconds = 0;
std::chrono::steady_clock::time_point g_start;

int Random(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(g_random);
}

std::string FileName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool InUserFolder(const char* path)
{
    const std::string folder = plat::NativePath(std::wstring_view(g_szUserFolder));
    return !folder.empty() && std::strncmp(path, folder.c_str(), folder.size()) == 0;
}

long ResidentKilobytes()
{
    FILE* statm = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return resident * 4;
}

// The bytes the program's live allocations hold, without what the allocator keeps back: resident
// memory that grows while this stays flat is the allocator's, not the game's.
long HeapKilobytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

void Click(uint64_t frame, int button, int x, int y)
{
    hl::QueueMouseMove(frame, x, y);
    hl::QueueMouseButton(frame + 1, button, true, x, y);
    hl::QueueMouseButton(frame + 1 + static_cast<uint64_t>(Random(1, 4)), button, false, x, y);
    ++g_inputs;
}

const CInterfaceWindow* TopWindow()
{
    const CInterfaceWindow* top = nullptr;
    for (const CInterfaceWindow* window : g_InterfaceManager.m_Windows)
        if (!window->m_bClosing)
            top = window;
    return top;
}

bool OnQuitButton(int x, int y)
{
    const CInterfaceElement* quit = g_InterfaceManager.FindElement(IDC_QUIT);
    return quit && x >= quit->m_X - 2 && x < quit->m_X + quit->m_Width + 2 && y >= quit->m_Y - 2 &&
           y < quit->m_Y + quit->m_Height + 2;
}

// The middle of a group of three or more idle tiles of one colour on the level's board, or
// false when there is none.
bool FindGroup(int& x, int& y)
{
    const CBoard& b = g_Board;
    std::vector<std::pair<int, int>> starts;
    std::vector<int> seen(static_cast<size_t>(std::max(0, b.m_nCols * b.m_nRows)), 0);
    for (int col = 0; col < b.m_nCols; ++col)
        for (int row = 0; row < b.m_nRows; ++row) {
            const CTile* t = b.TileAt(col, row);
            if (!t || seen[static_cast<size_t>(col * b.m_nRows + row)] || t->m_State != TILE_IDLE ||
                t->m_Kind >= TILE_STONE)
                continue;
            // The tiles of one colour reached from here.
            std::vector<std::pair<int, int>> todo{{col, row}};
            seen[static_cast<size_t>(col * b.m_nRows + row)] = 1;
            for (size_t i = 0; i < todo.size(); ++i)
                for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int c = todo[i].first + dc, r = todo[i].second + dr;
                    const CTile* n = b.TileAt(c, r);
                    if (n && !seen[static_cast<size_t>(c * b.m_nRows + r)] && n->m_State == TILE_IDLE &&
                        n->m_Kind == t->m_Kind) {
                        seen[static_cast<size_t>(c * b.m_nRows + r)] = 1;
                        todo.emplace_back(c, r);
                    }
                }
            if (todo.size() >= 3)
                starts.push_back(todo[static_cast<size_t>(Random(0, static_cast<int>(todo.size()) - 1))]);
        }
    if (starts.empty())
        return false;
    const auto [col, row] = starts[static_cast<size_t>(Random(0, static_cast<int>(starts.size()) - 1))];
    x = static_cast<int>(b.m_fOriginX) + col * 32 + 16;
    y = static_cast<int>(b.m_fOriginY) + row * 32 + 16;
    return true;
}

// The saver's choice: an element of the top window that leads towards a save, or null.
const CInterfaceElement* SaverChoice(const CInterfaceWindow* top)
{
    static const int wanted[] = {IDC_OPTIONS, IDC_USERS, IDC_BACK, IDC_SELECT_USER, IDC_USER_LIST, IDC_NEW_USER,
                                 IDC_DELETE_USER, IDC_DELETE_YES, IDC_NAME_OK, IDC_PLAY, IDC_CHALLENGE_ENDLESS,
                                 IDC_CHALLENGE_TIMED, IDC_MODE_PUSH, IDC_LEAVE, IDC_LEAVE_YES, IDC_RUN_FINISH,
                                 IDC_RUN_FINISH2, IDC_EFFECTS_VOLUME, IDC_MUSIC_VOLUME, IDC_DETAIL,
                                 IDC_CUSTOM_CURSOR, IDC_OK_MESSAGE, IDC_CAMPAIGN, IDC_MAP_MENU};
    const int users = static_cast<int>(g_Users.size());
    std::vector<const CInterfaceElement*> choices;
    for (const CInterfaceElement* e : top->m_Elements) {
        if (std::find(std::begin(wanted), std::end(wanted), e->m_Id) == std::end(wanted) || e->m_bDisabled)
            continue;
        // A handful of users: new ones while few, deleted ones while many.
        if ((e->m_Id == IDC_NEW_USER && users >= 6) || ((e->m_Id == IDC_DELETE_USER) && users <= 2))
            continue;
        choices.push_back(e);
    }
    return choices.empty() ? nullptr : choices[static_cast<size_t>(Random(0, static_cast<int>(choices.size()) - 1))];
}

// One action of the player, starting at frame `frame`.
void Act(uint64_t frame)
{
    const CInterfaceWindow* top = TopWindow();
    int x = 0, y = 0;
    if (g_nGameScreen == SCREEN_LEVEL && !top && Random(0, 99) < (g_saver ? 70 : 40) && FindGroup(x, y)) {
        Click(frame, 1, x, y);
        return;
    }
    if (g_saver && g_nGameScreen == SCREEN_LEVEL && !top && Random(0, 29) == 0) {
        hl::QueueKey(frame, VK_ESCAPE, true);
        hl::QueueKey(frame + 1, VK_ESCAPE, false);
        ++g_inputs;
        return;
    }
    if (g_saver && top && Random(0, 99) < 70) {
        const CInterfaceElement* box = g_InterfaceManager.FindElement(IDC_NAMEBOX);
        if (box && (!box->m_pText || wcslen(box->m_pText) < 3)) {
            for (int i = 0; i < 4; ++i)
                hl::QueueChar(frame + static_cast<uint64_t>(i), static_cast<char32_t>('a' + Random(0, 25)));
            ++g_inputs;
            return;
        }
        if (const CInterfaceElement* e = SaverChoice(top)) {
            Click(frame, 1, e->m_X + Random(0, std::max(0, e->m_Width - 1)),
                  e->m_Y + Random(0, std::max(0, e->m_Height - 1)));
            return;
        }
    }
    const int roll = Random(0, 99);
    if (roll < 45 && top && !top->m_Elements.empty()) {
        const int pick = Random(0, static_cast<int>(top->m_Elements.size()) - 1);
        const CInterfaceElement* e = top->m_Elements[static_cast<size_t>(pick)];
        if (e->m_Id == IDC_QUIT || e->m_Width <= 0 || e->m_Height <= 0)
            return;
        // Mostly the middle; sometimes anywhere on it (list lines, slider arrows).
        int x = e->m_X + e->m_Width / 2, y = e->m_Y + e->m_Height / 2;
        if (Random(0, 2) == 0) {
            x = e->m_X + Random(0, e->m_Width - 1);
            y = e->m_Y + Random(0, e->m_Height - 1);
        }
        if (!OnQuitButton(x, y))
            Click(frame, 1, x, y);
    } else if (roll < 80) {
        const int x = Random(0, 799), y = Random(0, 599);
        if (!OnQuitButton(x, y))
            Click(frame, Random(0, 9) == 0 ? 2 : 1, x, y);
    } else if (roll < 88) {
        static const int keys[] = {VK_ESCAPE, VK_RETURN, VK_BACK, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP,
                                   VK_DOWN,   VK_TAB,    VK_DELETE, VK_HOME, VK_END, VK_PAUSE, VK_F1};
        const int key = keys[Random(0, static_cast<int>(std::size(keys)) - 1)];
        // The game's time stands still for a moment, then goes on: the saver's kills should fall
        // while it plays, so it never pauses.
        if (key == VK_PAUSE) {
            if (g_saver || g_pausedUntil)
                return;
            g_pausedUntil = frame + static_cast<uint64_t>(Random(30, 180));
            hl::QueueKey(g_pausedUntil, VK_PAUSE, true);
            hl::QueueKey(g_pausedUntil + 1, VK_PAUSE, false);
        }
        hl::QueueKey(frame, key, true);
        hl::QueueKey(frame + 1, key, false);
        ++g_inputs;
    } else if (roll < 96) {
        // A few letters and digits, as a name is typed.
        static const char units[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
        const int count = Random(1, 6);
        for (int i = 0; i < count; ++i)
            hl::QueueChar(frame + static_cast<uint64_t>(i), static_cast<char32_t>(units[Random(0, sizeof units - 2)]));
        ++g_inputs;
    } else {
        hl::QueueMouseMove(frame, Random(-20, 819), Random(-20, 619));
        ++g_inputs;
    }
}

void ReportLoaded()
{
    std::string users, records;
    const int current = g_nCurrentUser;
    for (size_t i = 0; i < g_Users.size(); ++i) {
        const std::string name = plat::Utf8FromWide(g_Users[i]);
        users += (i ? "," : "") + name;
        WCHAR path[MAX_PATH];
        int32_t record[SAVE_ENTRIES + 1];
        const long got =
            MakeUserPath(path, MAX_PATH, g_Users[i], L".sav") ? ReadFileStart(path, record, sizeof record) : -2;
        records += (i ? "," : "") + name + ":" + std::to_string(got);
    }
    // The settings as the game would write them back.
    unsigned char settings[11];
    std::memcpy(settings, &g_fSoundVolume, 4);
    std::memcpy(settings + 4, &g_fMusicVolume, 4);
    settings[8] = g_bCustomCursor;
    settings[9] = g_bFullScreen;
    settings[10] = g_bHighDetail;
    std::printf("@ loaded users [%s] current %d settings %016llx highscores %016llx records [%s]\n", users.c_str(),
                current, static_cast<unsigned long long>(Fnv(settings, sizeof settings)),
                static_cast<unsigned long long>(Fnv(g_HighScores, sizeof g_HighScores)), records.c_str());
}

void OnFrame(uint64_t frame)
{
    g_screensSeen |= 1u << g_nGameScreen;
    if (!g_loadedReported && g_nGameScreen == SCREEN_MENU) {
        g_loadedReported = true;
        ReportLoaded();
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    while (elapsed >= 60.0 * (g_minutesReported + 1)) {
        ++g_minutesReported;
        std::printf("@ minute %d rss %ld frames %llu inputs %llu screens %x heap %ld\n", g_minutesReported,
                    ResidentKilobytes(), static_cast<unsigned long long>(frame),
                    static_cast<unsigned long long>(g_inputs), g_screensSeen, HeapKilobytes());
    }
    if (g_stopping)
        return;
    if (g_seconds > 0 && elapsed >= g_seconds) {
        g_stopping = true;
        std::printf("@ stop rss %ld frames %llu inputs %llu screens %x\n", ResidentKilobytes(),
                    static_cast<unsigned long long>(frame), static_cast<unsigned long long>(g_inputs), g_screensSeen);
        hl::QueueKey(frame + 8, VK_F4, true, true);
        hl::QueueKey(frame + 9, VK_F4, false, true);
        return;
    }
    if (g_pausedUntil && frame > g_pausedUntil + 1)
        g_pausedUntil = 0;
    if (frame + 1 >= g_nextAction) {
        Act(frame + 1);
        g_nextAction = frame + 1 + static_cast<uint64_t>(Random(2, 14));
    }
}

}  // namespace

// The user folder's files get their new content by a rename of the whole temporary file and are
// deleted by unlink: each is announced, with the hash of the content it will hold, before it
// happens, so that a test which kills the game knows every version a file could hold.
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __real_unlink(const char* path);

extern "C" int __wrap_rename(const char* from, const char* to)
{
    if (InUserFolder(to)) {
        FILE* in = fopen(from, "rb");
        std::string bytes;
        if (in) {
            char chunk[4096];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
                bytes.append(chunk, n);
            fclose(in);
        }
        std::printf("@ write %s %016llx\n", FileName(to).c_str(),
                    static_cast<unsigned long long>(Fnv(bytes.data(), bytes.size())));
        std::fflush(stdout);
    }
    return __real_rename(from, to);
}

extern "C" int __wrap_unlink(const char* path)
{
    if (InUserFolder(path) && !std::strstr(path, ".tmp")) {
        std::printf("@ gone %s\n", FileName(path).c_str());
        std::fflush(stdout);
    }
    return __real_unlink(path);
}

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    hl::Enable();
    g_random.seed(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    g_seconds = std::strtod(argv[2], nullptr);
    hl::SetFrameTime(std::strtod(argv[3], nullptr));
    g_saver = std::strcmp(argv[4], "saves") == 0;
    std::vector<char*> game;
    game.push_back(argv[0]);
    for (int i = 5; i < argc; ++i)
        game.push_back(argv[i]);
    g_start = std::chrono::steady_clock::now();
    hl::SetPresentObserver(OnFrame);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DXUTSetProcessArguments(static_cast<int>(game.size()), game.data());
    const int code = WinMain(nullptr, nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    std::printf("@ exit %d\n", code);
    return code;
}
