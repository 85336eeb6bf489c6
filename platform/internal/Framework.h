#pragma once
// What the framework's parts share inside the platform layer, and the hooks its tests use.

#include <string>
#include <vector>

#include "platform/DXUT.h"

namespace plat {

struct CommandLine
{
    int adapter = -1;
    bool windowed = false;
    bool fullScreen = false;
    bool forceHal = false;
    bool forceRef = false;
    bool forcePureHwvp = false;
    bool forceHwvp = false;
    bool forceSwvp = false;
    int width = 0;
    int height = 0;
    int startX = -1;
    int startY = -1;
    bool constantFrameTime = false;
    float frameTime = 0.0333f;
    int quitAfterFrame = 0;
    bool noErrorMsgBoxes = false;
};

// The flags of the arguments (without the program name); unknown or malformed ones are ignored.
CommandLine ParseCommandLine(const std::vector<std::wstring>& args);

// Sends one message through the game's callbacks and the framework's own handling, as the
// window would. Used by the event translation and by tests.
LRESULT SendFrameworkMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Shuts the framework down and forgets all its state, so that a test can start again.
void ResetFramework();

// The window's leave notice (TrackMouseEvent) and cursor state.
void RequestLeaveNotice();
HWND FrameworkWindow();
// True once after RequestLeaveNotice: the notice is sent with the next leave.
bool TakeLeaveNotice();
void SetWindowActive(bool active);

struct Event;
// Sends a backend event as the window messages it stands for.
void DispatchEvent(const Event& e);

// ---- single running copy ----------------------------------------------------------------

// The folder for the lock and the socket: $XDG_RUNTIME_DIR, else a private folder under /tmp.
std::string RuntimeFolder();
// The first copy listens for raise requests of later copies on a socket named after its class.
void StartRaiseListener(const std::wstring& className);
void StopRaiseListener();
// True when a later copy asked to be raised since the last call.
bool PollRaiseRequests();

}  // namespace plat
