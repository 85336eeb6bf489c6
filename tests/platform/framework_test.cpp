/*
 * Runs the framework on a headless platform and checks the order in which it calls back into the
 * game, how input and window events turn into Win32 messages, and when time and rendering pause.
 * Start registers callbacks that append text to g_log and records to g_frames. A test then queues
 * events by frame number, runs DXUTMainLoop until it quits and compares what was recorded. Both
 * recordings are globals, so a framework test has to call Start first to empty them. The key code
 * test at the end uses none of this and calls the mapping directly.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/DXUT.h"
#include "platform/internal/Framework.h"
#include "platform/Headless.h"
#include "platform/backend/KeyCodes.h"

namespace hl = plat::headless;

namespace {

std::vector<std::string> g_log;

// One entry per frame-move call. OnFrameMove adds it with rendered false, and OnFrameRender sets
// the flag on the newest entry, so a frame that is moved but not drawn keeps false.
struct FrameRecord
{
    uint64_t frame;
    bool timePaused;
    bool rendered;
    double time;
    float elapsed;
};
std::vector<FrameRecord> g_frames;

// Uppercase digits without prefix or padding, so VK_F4 logs as "73". Expected strings have to be
// written the same way.
std::string Hex(unsigned v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}

void OnKeyboard(UINT key, bool down, bool alt)
{
    g_log.push_back("key " + Hex(key) + (down ? " down" : " up") + (alt ? " alt" : ""));
}

// The two digits are the left and right button states at the time of the call: "mouse 10 120,45"
// means left held, right up. The wheel part appears only when it is non-zero.
void OnMouse(bool left, bool right, bool, bool, bool, int wheel, int x, int y)
{
    g_log.push_back("mouse " + std::to_string(left) + std::to_string(right) + " " + std::to_string(x) + "," +
                    std::to_string(y) + (wheel ? " wheel " + std::to_string(wheel) : ""));
}

LRESULT OnMessage(HWND, UINT message, WPARAM wParam, LPARAM, bool*)
{
    switch (message) {
    case WM_CREATE: g_log.push_back("msg create"); break;
    case WM_CLOSE: g_log.push_back("msg close"); break;
    case WM_DESTROY: g_log.push_back("msg destroy"); break;
    case WM_SETFOCUS: g_log.push_back("msg setfocus"); break;
    case WM_KILLFOCUS: g_log.push_back("msg killfocus"); break;
    case WM_MOVE: g_log.push_back("msg move"); break;
    case WM_SIZE: g_log.push_back("msg size " + std::to_string(wParam)); break;
    case WM_CHAR: g_log.push_back("msg char " + Hex(static_cast<unsigned>(wParam))); break;
    case WM_SYSCHAR: g_log.push_back("msg syschar " + Hex(static_cast<unsigned>(wParam))); break;
    case WM_MOUSELEAVE: g_log.push_back("msg mouseleave"); break;
    // Dropped on purpose of the exact comparisons: logging it would add entries that no expected
    // list contains.
    case WM_SETCURSOR: break;
    case WM_KEYDOWN: g_log.push_back("msg keydown"); break;
    case WM_KEYUP: g_log.push_back("msg keyup"); break;
    case WM_SYSKEYDOWN: g_log.push_back("msg syskeydown"); break;
    case WM_SYSKEYUP: g_log.push_back("msg syskeyup"); break;
    // Mouse messages are logged by number in hex, so WM_MOUSEMOVE becomes "msg mouse 200". Any
    // other message leaves no trace.
    default:
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
            g_log.push_back("msg mouse " + Hex(message));
        break;
    }
    return 0;
}

HRESULT OnCreated(IDirect3DDevice9*, const D3DSURFACE_DESC* desc)
{
    g_log.push_back("device created " + std::to_string(desc->Width) + "x" + std::to_string(desc->Height));
    return S_OK;
}
HRESULT OnReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    // Asks for the mode during the callback, so the log also shows that the switch has already
    // taken effect when the reset arrives.
    g_log.push_back(std::string("device reset ") + (DXUTIsWindowed() ? "windowed" : "fullscreen"));
    return S_OK;
}
void OnLost() { g_log.push_back("device lost"); }
void OnDestroyed() { g_log.push_back("device destroyed"); }

void OnFrameMove(IDirect3DDevice9*, double time, float elapsed)
{
    g_frames.push_back({hl::FrameCount(), DXUTIsTimePaused(), false, time, elapsed});
}
void OnFrameRender(IDirect3DDevice9* device, double, float)
{
    // back() on an empty vector is undefined, so a render that comes before any frame move is not
    // recorded.
    if (!g_frames.empty())
        g_frames.back().rendered = true;
    // The first test looks for this same colour in the last presented frame; change both together.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0);
}

// The argv pointers refer to the strings in args and program, which die when this function
// returns. A failed ASSERT here only leaves Start, not the calling test, which carries on.
void Start(std::vector<std::string> args)
{
    // The reset and both clears come before the window is created, so the log of every run begins
    // with "msg create".
    testing_support::ResetHeadlessFramework();
    g_log.clear();
    g_frames.clear();
    std::vector<char*> argv;
    std::string program = "quillmoor";
    argv.push_back(program.data());
    for (std::string& a : args)
        argv.push_back(a.data());
    DXUTSetProcessArguments(static_cast<int>(argv.size()), argv.data());
    DXUTSetCallbackKeyboard(OnKeyboard);
    // The true asks for plain moves as well as buttons; the "mouse 00 120,45" entry in the input
    // test depends on it.
    DXUTSetCallbackMouse(OnMouse, true);
    DXUTSetCallbackMsgProc(OnMessage);
    DXUTSetCallbackD3D9DeviceCreated(OnCreated);
    DXUTSetCallbackD3D9DeviceReset(OnReset);
    DXUTSetCallbackD3D9DeviceLost(OnLost);
    DXUTSetCallbackD3D9DeviceDestroyed(OnDestroyed);
    DXUTSetCallbackFrameMove(OnFrameMove);
    DXUTSetCallbackD3D9FrameRender(OnFrameRender);
    ASSERT_EQ(DXUTInit(true, true, true), S_OK);
    ASSERT_EQ(DXUTCreateWindow(L"Quillmoor", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, L"TestWindowClass"), S_OK);
    ASSERT_EQ(DXUTCreateDevice(0, true, 800, 600, nullptr, nullptr), S_OK);
}

std::vector<std::string> Only(const std::string& prefix)
{
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the string, which makes this a prefix
    // test. The order of the log is kept.
    for (const std::string& s : g_log)
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}

}  // namespace

TEST(Framework, DeviceCallbacksComeInTheirOrders)
{
    Start({"-quitafterframe:3", "-constantframetime:0.01"});
    EXPECT_EQ(g_log, (std::vector<std::string>{"msg create", "device created 800x600", "device reset windowed"}));
    // Startup entries are checked and dropped, so the next comparison sees only the two toggles,
    // each a lost followed by a reset.
    g_log.clear();
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_FALSE(DXUTIsWindowed());
    EXPECT_TRUE(hl::FullScreen());
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    EXPECT_TRUE(DXUTIsWindowed());
    EXPECT_EQ(g_log, (std::vector<std::string>{"device lost", "device reset fullscreen", "device lost",
                                               "device reset windowed"}));
    g_log.clear();
    DXUTMainLoop();
    // The last frame closes the window; then the device goes through lost and destroyed.
    EXPECT_EQ(g_log, (std::vector<std::string>{"msg close", "msg destroy", "device lost", "device destroyed"}));
    EXPECT_EQ(g_frames.size(), 3u);
    EXPECT_EQ(DXUTGetExitCode(), 0);
    EXPECT_EQ(hl::PresentCount(), 3u);
    EXPECT_EQ(hl::LastFrame()[0], 0xFF102030u);
}

TEST(Framework, EachMessageReachesKeyboardThenMouseThenMessageCallback)
{
    Start({"-quitafterframe:4"});
    hl::QueueKey(1, 'A', true);
    hl::QueueKey(1, 'A', false);
    hl::QueueMouseMove(2, 120, 45);
    hl::QueueMouseButton(2, plat::BUTTON_LEFT, true, 120, 45);
    hl::QueueMouseButton(2, plat::BUTTON_RIGHT, true, 121, 46);
    hl::QueueMouseButton(2, plat::BUTTON_LEFT, false, 121, 46);
    hl::QueueChar(3, U'\u00e9');
    // Drops what Start logged, so the comparison can begin at the first queued event.
    g_log.clear();
    DXUTMainLoop();
    std::vector<std::string> expected = {
        "key 41 down", "msg keydown",
        "key 41 up", "msg keyup",
        "mouse 00 120,45", "msg mouse 200",
        "mouse 10 120,45", "msg mouse 201",
        "mouse 11 121,46", "msg mouse 204",
        "mouse 01 121,46", "msg mouse 202",
        "msg char E9",
    };
    // The quit after frame 4 adds closing entries, so only the leading part is compared. The min
    // keeps the range inside a log that is too short, which then fails the comparison instead of
    // reading past the end.
    std::vector<std::string> got(g_log.begin(), g_log.begin() + std::min(g_log.size(), expected.size()));
    EXPECT_EQ(got, expected);
}

TEST(Framework, AltIsReportedAndAltKeysAreSystemKeys)
{
    Start({"-quitafterframe:2"});
    hl::QueueKey(1, VK_F4, true, true);
    hl::QueueKey(1, VK_F4, false, true);
    hl::QueueKey(1, VK_ESCAPE, true, false);
    g_log.clear();
    DXUTMainLoop();
    // With Alt held, F4 gives system key messages and no character. Escape without Alt gives a
    // normal key message followed by its character, 1B.
    std::vector<std::string> expected = {
        "key 73 down alt", "msg syskeydown",
        "key 73 up alt", "msg syskeyup",
        "key 1B down", "msg keydown", "msg char 1B",
    };
    std::vector<std::string> got(g_log.begin(), g_log.begin() + std::min(g_log.size(), expected.size()));
    EXPECT_EQ(got, expected);
    // Alt+F4 is the game's to handle: the framework itself does not close.
    EXPECT_EQ(g_frames.size(), 2u);
}

TEST(Framework, AltEnterTogglesFullScreen)
{
    Start({"-quitafterframe:3"});
    hl::QueueKey(2, VK_RETURN, true, true);
    DXUTMainLoop();
    // The character is carriage return, 13, hence D. The log was not cleared after Start, so the
    // first reset below is the one from device creation.
    EXPECT_EQ(Only("msg syschar"), std::vector<std::string>{"msg syschar D"});
    EXPECT_EQ(Only("device reset"), (std::vector<std::string>{"device reset windowed", "device reset fullscreen"}));
}

TEST(Framework, MinimisingPausesTimeAndRendering)
{
    Start({"-quitafterframe:8", "-constantframetime:0.01"});
    hl::QueueWindowEvent(3, plat::EventType::Minimized);
    hl::QueueWindowEvent(6, plat::EventType::Restored);
    DXUTMainLoop();
    // Eight records show that frame moves go on while minimised; only the clock and the rendering
    // stop.
    ASSERT_EQ(g_frames.size(), 8u);
    for (const FrameRecord& f : g_frames) {
        // The restore queued for frame 6 already counts in that frame, so frames 3, 4 and 5 are
        // the paused ones.
        bool minimised = f.frame >= 3 && f.frame < 6;
        EXPECT_EQ(f.timePaused, minimised) << "frame " << f.frame;
        EXPECT_EQ(f.rendered, !minimised) << "frame " << f.frame;
        if (minimised) {
            EXPECT_EQ(f.elapsed, 0.0f);
        }
    }
    // Time stood still while minimised: 5 running frames of 0.01 s.
    EXPECT_NEAR(g_frames.back().time, 0.05, 1e-6);
    // The number is the wParam of WM_SIZE: 1 for minimised, 0 for restored.
    EXPECT_EQ(Only("msg size"), (std::vector<std::string>{"msg size 1", "msg size 0"}));
}

TEST(Framework, PauseKeyTogglesTimeButNotRendering)
{
    Start({"-quitafterframe:5", "-constantframetime:0.01"});
    hl::QueueKey(2, VK_PAUSE, true);
    hl::QueueKey(4, VK_PAUSE, true);
    DXUTMainLoop();
    ASSERT_EQ(g_frames.size(), 5u);
    std::vector<bool> paused, rendered;
    for (const FrameRecord& f : g_frames) {
        paused.push_back(f.timePaused);
        rendered.push_back(f.rendered);
    }
    // A key press acts within its own frame: the one in frame 2 pauses records 2 and 3, and the
    // one in frame 4 resumes from record 4.
    EXPECT_EQ(paused, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(rendered, (std::vector<bool>{true, true, true, true, true}));
}

TEST(Framework, CloseButtonClosesDestroysAndQuits)
{
    // No quit frame is given, so the queued close request is what ends the loop.
    Start({});
    hl::QueueWindowEvent(4, plat::EventType::CloseRequested);
    DXUTMainLoop();
    // The request in frame 4 is handled before that frame's move, which leaves three records.
    EXPECT_EQ(g_frames.size(), 3u);
    EXPECT_EQ(Only("msg "), (std::vector<std::string>{"msg create", "msg close", "msg destroy"}));
    EXPECT_EQ(DXUTGetHWND(), nullptr);
    EXPECT_FALSE(hl::WindowOpen());
    EXPECT_EQ(DXUTGetExitCode(), 0);
    DXUTShutdown();
    // An exact list, taken after the explicit shutdown: lost and destroyed must each appear once
    // over the whole run.
    EXPECT_EQ(Only("device"), (std::vector<std::string>{"device created 800x600", "device reset windowed",
                                                        "device lost", "device destroyed"}));
}

TEST(Framework, LeaveNoticeArrivesOncePerRequest)
{
    Start({"-quitafterframe:5"});
    // A request is used up by the leave it reports. The leave in frame 2 consumes this one, so the
    // leave in frame 3, with no new request, must stay silent.
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, DXUTGetHWND(), 0};
    ASSERT_TRUE(TrackMouseEvent(&request));
    hl::QueueWindowEvent(2, plat::EventType::MouseLeave);
    hl::QueueWindowEvent(3, plat::EventType::MouseEnter);
    hl::QueueWindowEvent(3, plat::EventType::MouseLeave);
    DXUTMainLoop();
    EXPECT_EQ(Only("msg mouseleave"), std::vector<std::string>{"msg mouseleave"});
}

TEST(Framework, FocusAndMovesBecomeTheirMessages)
{
    Start({"-quitafterframe:3"});
    hl::QueueWindowEvent(1, plat::EventType::FocusLost);
    hl::QueueWindowEvent(2, plat::EventType::FocusGained);
    hl::QueueWindowEvent(2, plat::EventType::Moved);
    DXUTMainLoop();
    EXPECT_EQ(Only("msg "), (std::vector<std::string>{"msg create", "msg killfocus", "msg setfocus", "msg move",
                                                      "msg close", "msg destroy"}));
}

TEST(KeyCodes, SdlKeysBecomeTheGamesVirtualKeys)
{
    // Left and right modifiers map to the plain codes, for example SDLK_RCTRL to 0x11, and both
    // Enter keys give 13.
    struct Case
    {
        int32_t sdl;
        int vk;
    } cases[] = {
        {SDLK_ESCAPE, 0x1B}, {SDLK_F4, 0x73},     {SDLK_BACKSPACE, 8},  {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
        {SDLK_PAUSE, 0x13},  {SDLK_a, 'A'},       {SDLK_z, 'Z'},        {SDLK_0, '0'},     {SDLK_9, '9'},
        {SDLK_F1, 0x70},     {SDLK_F12, 0x7B},    {SDLK_LALT, 0x12},    {SDLK_SPACE, 0x20}, {SDLK_LEFT, 0x25},
        {SDLK_DELETE, 0x2E}, {SDLK_LSHIFT, 0x10}, {SDLK_RCTRL, 0x11},   {SDLK_TAB, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::VirtualKeyFromSdl(c.sdl, 0), c.vk) << "SDL key " << c.sdl;
    // A letter of another layout falls back to its key's position.
    EXPECT_EQ(plat::VirtualKeyFromSdl(0xE9, SDL_SCANCODE_Q), 'Q');
    // When neither the key nor its position is known, the result is 0.
    EXPECT_EQ(plat::VirtualKeyFromSdl(0x12345, SDL_SCANCODE_UNKNOWN), 0);
}
