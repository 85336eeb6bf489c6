// Two roles of a running copy, for the single-copy test:
//   first  - takes the name, opens its (headless) window and runs until a later copy asks it to
//            come to the front; exits 0 when that happened, 3 when it timed out.
//   second - finds the name taken, raises the first copy's window and exits 0; exits 1 when it
//            found the name free.

#include <cstdio>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/DXUT.h"
#include "platform/Headless.h"

namespace {

const wchar_t* const kClass = L"QuillmoorTestWindowClass";

// Headless frames do not wait for a display: each takes 10 ms of real time here, so that the
// other copy has time to start (3000 frames: 30 s at most).
void OnFrameMove(IDirect3DDevice9*, double, float)
{
    if (plat::headless::RaiseCount() > 0)
        PostQuitMessage(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kClass);
    bool taken = GetLastError() != 0;
    if (std::strcmp(argv[1], "second") == 0) {
        if (!taken)
            return 1;
        HWND other = FindWindowW(kClass, nullptr);
        if (!other)
            return 4;
        ShowWindow(other, SW_SHOWNORMAL);
        SetFocus(other);
        SetForegroundWindow(other);
        SetActiveWindow(other);
        return 0;
    }
    if (taken)
        return 5;
    plat::headless::Enable();
    plat::headless::SetFrameTime(0.01);
    char quit[] = "-quitafterframe:3000";
    char* args[] = {argv[0], quit};
    DXUTSetProcessArguments(2, args);
    DXUTSetCallbackFrameMove(OnFrameMove);
    DXUTInit(true, true, true);
    DXUTCreateWindow(L"Test", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, kClass);
    DXUTCreateDevice(0, true, 800, 600, nullptr, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    DXUTMainLoop();
    int raised = plat::headless::RaiseCount();
    DXUTShutdown(0);
    CloseHandle(mutex);
    return raised > 0 ? 0 : 3;
}
