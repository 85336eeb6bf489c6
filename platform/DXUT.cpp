/*
 * Drives a Direct3D 9 game on top of the backend: it opens the window, creates the device, feeds
 * events to the game's callbacks and runs the frame loop. Nearly all state lives in g_fw, which
 * callbacks can change in mid-frame by pausing, toggling full screen or shutting down, so the loop
 * reads it again after calling them. Arguments must be stored before DXUTInit parses them, a
 * device needs a window, and DXUTMainLoop needs both. Events pass from the backend through
 * DispatchEvent to SendFrameworkMessage, and DefaultHandling acts on what the game lets through.
 */
#include "platform/DXUT.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/internal/Framework.h"
#include "platform/internal/Text.h"
#include "platform/backend/Backend.h"

namespace plat {
namespace {

// The one window of the program. HWND values point at it.
struct Window
{
    std::wstring title;
    // Handed to StartRaiseListener when the window opens; the WindowDesc given to the backend does
    // not carry it.
    std::wstring className;
};

// ResetFramework restores this by assigning a fresh value, so the initialiser of a new field must
// describe the state before start-up.
struct Framework
{
    // callbacks
    LPDXUTCALLBACKD3D9DEVICECREATED deviceCreated = nullptr;
    LPDXUTCALLBACKD3D9DEVICERESET deviceReset = nullptr;
    LPDXUTCALLBACKD3D9DEVICELOST deviceLost = nullptr;
    LPDXUTCALLBACKD3D9DEVICEDESTROYED deviceDestroyed = nullptr;
    LPDXUTCALLBACKMSGPROC msgProc = nullptr;
    LPDXUTCALLBACKKEYBOARD keyboard = nullptr;
    LPDXUTCALLBACKMOUSE mouse = nullptr;
    // WM_MOUSEMOVE reaches the mouse callback only when this is set; the message callback gets it
    // either way.
    bool mouseMoves = false;
    LPDXUTCALLBACKFRAMEMOVE frameMove = nullptr;
    LPDXUTCALLBACKD3D9FRAMERENDER frameRender = nullptr;
    LPDXUTCALLBACKFULLSCREENTOGGLED fullScreenToggled = nullptr;

    bool initialised = false;
    bool handleHotkeys = true;
    bool showErrorBoxes = true;
    CommandLine options;

    Window window;
    bool windowExists = false;
    // Once set, DXUTCreateWindow fails at once, so a second attempt does not report the same error
    // again.
    bool windowFailed = false;
    bool leaveNoticeArmed = false;

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    DXUTDeviceSettings settings{};
    // Set once the created callback has succeeded or none was registered. ReleaseDevice calls the
    // destroyed callback only when it is set, which keeps the two paired.
    bool deviceObjectsCreated = false;
    // The same pairing for the reset and lost callbacks. It goes false before a device reset, so a
    // failed reset does not lead to a second lost call from ReleaseDevice.
    bool deviceObjectsReset = false;
    bool windowed = true;
    bool active = true;
    // Remembers that a minimise has already added its pause.
    bool minimised = false;

    // Counters rather than flags, so that pauses from several sources can nest. Zero means
    // running, and DXUTPause keeps both from going below it.
    int timePauses = 0;
    int renderingPauses = 0;
    // What the Pause key last asked for, kept apart from the pauses that a minimise or the game
    // adds.
    bool pauseKeyPaused = false;
    // Seconds of running time, the sum of the steps taken by AdvanceClock; paused spans add
    // nothing.
    double time = 0;
    float elapsed = 0;
    double lastClock = 0;
    bool clockStarted = false;

    uint64_t frame = 0;
    // Stops both PumpMessages and DXUTMainLoop; quitting is this flag, not a queued message.
    bool quitPosted = false;
    int exitCode = 0;
    // Makes repeated and nested DXUTShutdown calls return at once, until DXUTInit clears it.
    bool shutDown = false;
    bool atExitRegistered = false;
};

Framework g_fw;
// The arguments without the program name, as ParseCommandLine receives them.
std::vector<std::wstring> g_arguments;
std::wstring g_commandLineW;
std::string g_commandLineA;

// The handle is the address of g_fw.window, so it serves as an identity and has the same value if
// a window is closed and another opened. It is null while no window exists.
HWND WindowHandle()
{
    return g_fw.windowExists ? reinterpret_cast<HWND>(&g_fw.window) : nullptr;
}

// Stores the code as the exit code before showing anything. With code 7 and a detail, the text
// becomes "Could not reset the graphics device. (the display mode could not be changed)".
void ReportError(int code, const std::string& detail)
{
    static const char* const texts[] = {
        "",
        "",
        "Could not start the graphics.",
        "Could not find a display mode that the game can use.",
        "Could not find the game's data files.",
        "Graphics objects were still in use when the device was released.",
        "Could not create the graphics device.",
        "Could not reset the graphics device.",
        "Could not create the game's graphics objects.",
        "Could not reset the game's graphics objects.",
        "The graphics library has the wrong version.",
    };
    g_fw.exitCode = code;
    // The range check also protects the array index: codes below 2 or above 10 get the general
    // sentence.
    std::string text = code >= 2 && code <= 10 ? texts[code] : "The game stopped because of an error.";
    if (!detail.empty())
        text += " (" + detail + ")";
    std::string caption = g_fw.windowExists ? Utf8FromWide(g_fw.window.title) : "DirectX Application";
    // The text goes to standard error when either DXUTInit or the command line has turned the
    // boxes off.
    if (g_fw.showErrorBoxes && !g_fw.options.noErrorMsgBoxes)
        CurrentBackend().MessageBox(caption, text, true);
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Built from the present parameters, not asked of the device, so the settings must be final before
// this is called.
D3DSURFACE_DESC BackBufferDesc()
{
    D3DSURFACE_DESC desc{};
    desc.Format = g_fw.settings.pp.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Pool = D3DPOOL_DEFAULT;
    desc.Width = g_fw.settings.pp.BackBufferWidth;
    desc.Height = g_fw.settings.pp.BackBufferHeight;
    return desc;
}

// Passing the stored code back keeps an earlier error; after an explicit shutdown the call returns
// at once.
void CleanupAtExit()
{
    DXUTShutdown(g_fw.exitCode);
}

// ---- the clock -------------------------------------------------------------------------------

void AdvanceClock()
{
    Backend& backend = CurrentBackend();
    double now = backend.Seconds();
    // The first call measures from itself, so the time spent loading before the loop does not
    // arrive as one huge step.
    if (!g_fw.clockStarted) {
        g_fw.clockStarted = true;
        g_fw.lastClock = now;
    }
    double step = now - g_fw.lastClock;
    // Updated even while paused, so the paused span is dropped instead of being added in one jump
    // afterwards.
    g_fw.lastClock = now;
    if (g_fw.timePauses > 0) {
        g_fw.elapsed = 0;
        return;
    }
    // The fixed step replaces the measured one, which makes time depend on the frame count alone:
    // at 0.02 seconds, 50 unpaused frames make one second.
    if (g_fw.options.constantFrameTime)
        step = g_fw.options.frameTime;
    // Time never runs backwards, whether the step was measured or given.
    if (step < 0)
        step = 0;
    g_fw.time += step;
    g_fw.elapsed = static_cast<float>(step);
}

// ---- device ----------------------------------------------------------------------------------

void ReleaseDevice()
{
    // The callbacks run in the reverse order of set-up, lost before destroyed, and both while the
    // device is still alive, so the game can release its resources first.
    if (g_fw.device) {
        if (g_fw.deviceObjectsReset && g_fw.deviceLost)
            g_fw.deviceLost();
        g_fw.deviceObjectsReset = false;
        if (g_fw.deviceObjectsCreated && g_fw.deviceDestroyed)
            g_fw.deviceDestroyed();
        g_fw.deviceObjectsCreated = false;
        g_fw.device->Release();
        g_fw.device = nullptr;
    }
    // Outside the device check, because the Direct3D object can exist without a device, for
    // instance after CreateDevice failed.
    if (g_fw.d3d) {
        g_fw.d3d->Release();
        g_fw.d3d = nullptr;
    }
}

// Lost, reset the device, reset: a mode switch keeps the device and its managed textures.
bool ResetDevice()
{
    // Direct3D 9 refuses a Reset while default-pool resources are still held, so the game must
    // drop them here first.
    if (g_fw.deviceObjectsReset && g_fw.deviceLost)
        g_fw.deviceLost();
    g_fw.deviceObjectsReset = false;
    if (FAILED(g_fw.device->Reset(&g_fw.settings.pp))) {
        ReportError(DXUTERR_RESETTINGDEVICE, "");
        return false;
    }
    D3DSURFACE_DESC desc = BackBufferDesc();
    // On failure deviceObjectsReset stays false, and the caller, DXUTToggleFullScreen, shuts the
    // framework down.
    if (g_fw.deviceReset && FAILED(g_fw.deviceReset(g_fw.device, &desc))) {
        ReportError(DXUTERR_RESETTINGDEVICEOBJECTS, "");
        return false;
    }
    g_fw.deviceObjectsReset = true;
    return true;
}

// ---- the framework's own message handling ---------------------------------------------------

void DestroyWindow()
{
    if (!g_fw.windowExists)
        return;
    // Sent while windowExists is still true, so the message callback receives a valid handle. By
    // default this message also sets the quit flag.
    SendFrameworkMessage(WM_DESTROY, 0, 0);
    StopRaiseListener();
    CurrentBackend().CloseWindow();
    g_fw.windowExists = false;
}

void DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_KEYDOWN:
        // Auto-repeat is ignored, otherwise holding the key would flip the pause on and off.
        if (g_fw.handleHotkeys && wParam == VK_PAUSE && !(lParam & (1L << KF_REPEAT_BIT))) {
            g_fw.pauseKeyPaused = !g_fw.pauseKeyPaused;
            DXUTPause(g_fw.pauseKeyPaused, false);
        }
        break;
    case WM_SYSCHAR:
        // Alt+Enter arrives as a character message because DispatchEvent sends VK_RETURN as
        // WM_SYSCHAR when Alt is down.
        if (g_fw.handleHotkeys && wParam == VK_RETURN && (lParam & (1L << KF_ALTDOWN_BIT)))
            DXUTToggleFullScreen();
        break;
    case WM_SIZE:
        // The flag keeps the pauses balanced. Without it, two minimise messages would raise the
        // counters to 2 and one restore would lower them to 1, leaving the game paused.
        if (wParam == SIZE_MINIMIZED && !g_fw.minimised) {
            g_fw.minimised = true;
            DXUTPause(true, true);
        } else if (wParam != SIZE_MINIMIZED && g_fw.minimised) {
            g_fw.minimised = false;
            DXUTPause(false, false);
        }
        break;
    default:
        break;
    }
}

void PumpMessages()
{
    Backend& backend = CurrentBackend();
    Event e;
    // The flag is tested before each poll, so events behind a quit are not dispatched.
    while (!g_fw.quitPosted && backend.PollEvent(e))
        DispatchEvent(e);
    if (PollRaiseRequests())
        backend.RaiseWindow();
}

// Keeps the loop from spinning a core when the display does not pace the presents (a virtual
// display reports vertical sync and does not wait). A present that waits for the display ends
// close to a whole period after the frame began, so nothing is left to sleep then.
void PaceFrame(double frameStart)
{
    Backend& backend = CurrentBackend();
    int rate = backend.RefreshRate();
    // A rate outside 30 to 360 is replaced by 60. At 60 the target is 0.95 x 16.67 = 15.83 ms from
    // the frame's start, so a frame that took 5 ms sleeps about 10.8 ms.
    double period = 1.0 / (rate >= 30 && rate <= 360 ? rate : 60);
    double left = frameStart + 0.95 * period - backend.Seconds();
    if (left > 0.001)
        backend.SleepSeconds(left);
}

}  // namespace

// ---- shared with the rest of the layer ----------------------------------------------------------

LRESULT SendFrameworkMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Callbacks run directly inside this call; nothing is queued. The keyboard and mouse callbacks
    // cannot stop a message, only the message callback can.
    if (g_fw.keyboard && (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)) {
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        bool alt = (lParam & (1L << KF_ALTDOWN_BIT)) != 0;
        g_fw.keyboard(static_cast<UINT>(wParam), down, alt);
    }
    if (g_fw.mouse && ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSEWHEEL) &&
        (message != WM_MOUSEMOVE || g_fw.mouseMoves)) {
        // The low word of wParam holds the button flags and the high word the wheel delta, as
        // DispatchEvent packs them.
        int keys = LOWORD(wParam);
        int wheel = message == WM_MOUSEWHEEL ? GET_WHEEL_DELTA_WPARAM(wParam) : 0;
        g_fw.mouse((keys & MK_LBUTTON) != 0, (keys & MK_RBUTTON) != 0, (keys & MK_MBUTTON) != 0,
                   (keys & MK_XBUTTON1) != 0, (keys & MK_XBUTTON2) != 0, wheel, GET_X_LPARAM(lParam),
                   GET_Y_LPARAM(lParam));
    }
    if (g_fw.msgProc) {
        bool noFurther = false;
        LRESULT result = g_fw.msgProc(WindowHandle(), message, wParam, lParam, &noFurther);
        // The callback's result counts only when it stops the message; otherwise the framework's
        // handling runs and the result is 0.
        if (noFurther)
            return result;
    }
    DefaultHandling(message, wParam, lParam);
    return 0;
}

// Shuts down first, so the window and device are closed before the state that refers to them is
// overwritten. Callbacks and parsed options are lost too; the stored arguments survive.
void ResetFramework()
{
    DXUTShutdown(0);
    bool atExit = g_fw.atExitRegistered;
    g_fw = Framework{};
    // An exit handler cannot be unregistered, so forgetting this flag would make the next DXUTInit
    // add a second one.
    g_fw.atExitRegistered = atExit;
}

void RequestLeaveNotice()
{
    g_fw.leaveNoticeArmed = true;
}

HWND FrameworkWindow()
{
    return WindowHandle();
}

// Reading clears the flag, so one request yields at most one WM_MOUSELEAVE.
bool TakeLeaveNotice()
{
    const bool armed = g_fw.leaveNoticeArmed;
    g_fw.leaveNoticeArmed = false;
    return armed;
}

// While inactive, the main loop sleeps 0.1 seconds a turn instead of pacing frames to the display.
void SetWindowActive(bool active)
{
    g_fw.active = active;
}

}  // namespace plat

using namespace plat;

// ---- callbacks ---------------------------------------------------------------------------------

void DXUTSetCallbackD3D9DeviceCreated(LPDXUTCALLBACKD3D9DEVICECREATED callback) { g_fw.deviceCreated = callback; }
void DXUTSetCallbackD3D9DeviceReset(LPDXUTCALLBACKD3D9DEVICERESET callback) { g_fw.deviceReset = callback; }
void DXUTSetCallbackD3D9DeviceLost(LPDXUTCALLBACKD3D9DEVICELOST callback) { g_fw.deviceLost = callback; }
void DXUTSetCallbackD3D9DeviceDestroyed(LPDXUTCALLBACKD3D9DEVICEDESTROYED callback) { g_fw.deviceDestroyed = callback; }
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback) { g_fw.msgProc = callback; }
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback) { g_fw.keyboard = callback; }
void DXUTSetCallbackMouse(LPDXUTCALLBACKMOUSE callback, bool includeMouseMove)
{
    g_fw.mouse = callback;
    g_fw.mouseMoves = includeMouseMove;
}
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback) { g_fw.frameMove = callback; }
void DXUTSetCallbackD3D9FrameRender(LPDXUTCALLBACKD3D9FRAMERENDER callback) { g_fw.frameRender = callback; }
void DXUTSetCallbackFullScreenToggled(LPDXUTCALLBACKFULLSCREENTOGGLED callback) { g_fw.fullScreenToggled = callback; }

// ---- start-up -----------------------------------------------------------------------------------

HRESULT DXUTInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError)
{
    CurrentBackend();  // made before the exit handler, so that it is destroyed after it
    g_fw.initialised = true;
    g_fw.handleHotkeys = handleDefaultHotkeys;
    g_fw.showErrorBoxes = showMsgBoxOnError;
    // Lets a later DXUTShutdown do its work again after an earlier one.
    g_fw.shutDown = false;
    if (parseCommandLine)
        g_fw.options = ParseCommandLine(g_arguments);
    if (!g_fw.atExitRegistered) {
        g_fw.atExitRegistered = true;
        std::atexit(CleanupAtExit);
    }
    return S_OK;
}

HRESULT DXUTCreateWindow(const WCHAR* title, HINSTANCE, HICON, HMENU, int x, int y, const WCHAR* className)
{
    if (g_fw.windowExists)
        return S_OK;
    if (g_fw.windowFailed)
        return E_FAIL;
    // A game that skipped DXUTInit gets it here with the default arguments, command line included.
    if (!g_fw.initialised)
        DXUTInit();
    g_fw.window.title = title ? title : L"";
    g_fw.window.className = className ? className : L"";
    WindowDesc desc;
    desc.title = Utf8FromWide(g_fw.window.title);
    desc.width = g_fw.options.width > 0 ? g_fw.options.width : 800;
    desc.height = g_fw.options.height > 0 ? g_fw.options.height : 600;
    // The command line wins over the caller's position. CW_USEDEFAULT becomes -1, which stands for
    // no chosen position.
    desc.x = g_fw.options.startX >= 0 ? g_fw.options.startX : (x == CW_USEDEFAULT ? -1 : x);
    desc.y = g_fw.options.startY >= 0 ? g_fw.options.startY : (y == CW_USEDEFAULT ? -1 : y);
    desc.display = g_fw.options.adapter >= 0 ? g_fw.options.adapter : 0;
    std::string error;
    if (!CurrentBackend().OpenWindow(desc, error)) {
        g_fw.windowFailed = true;
        ReportError(DXUTERR_NODIRECT3D, "no window could be opened: " + (error.empty() ? std::string("no display") : error));
        return E_FAIL;
    }
    g_fw.windowExists = true;
    StartRaiseListener(g_fw.window.className);
    // Sent after windowExists is set, so the callback already gets a valid handle.
    SendFrameworkMessage(WM_CREATE, 0, 0);
    return S_OK;
}

HRESULT DXUTCreateDevice(UINT adapter, bool windowed, int width, int height,
                         LPDXUTCALLBACKISD3D9DEVICEACCEPTABLE isAcceptable,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifySettings)
{
    if (g_fw.device)
        return S_OK;
    // A missing window is created with the default title and position.
    if (!g_fw.windowExists && FAILED(DXUTCreateWindow()))
        return E_FAIL;
    if (g_fw.options.adapter >= 0)
        adapter = static_cast<UINT>(g_fw.options.adapter);
    g_fw.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_fw.d3d) {
        ReportError(DXUTERR_NODIRECT3D, "");
        return E_FAIL;
    }
    // One software adapter stands for every display.
    adapter = 0;
    if (g_fw.options.windowed)
        windowed = true;
    // Tested after "windowed", so full screen wins when the command line gives both.
    if (g_fw.options.fullScreen)
        windowed = false;

    DXUTDeviceSettings& s = g_fw.settings;
    s = DXUTDeviceSettings{};
    s.AdapterOrdinal = adapter;
    s.DeviceType = g_fw.options.forceRef ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    s.AdapterFormat = D3DFMT_X8R8G8B8;
    s.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    s.pp.BackBufferWidth = static_cast<UINT>(std::max(width, 800));
    s.pp.BackBufferHeight = static_cast<UINT>(std::max(height, 600));
    s.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    s.pp.BackBufferCount = 1;
    s.pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    s.pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    s.pp.hDeviceWindow = WindowHandle();
    s.pp.Windowed = windowed;
    s.pp.EnableAutoDepthStencil = TRUE;
    s.pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    s.pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    D3DCAPS9 caps{};
    g_fw.d3d->GetDeviceCaps(adapter, s.DeviceType, &caps);
    // Asked before modifySettings runs, so it judges the framework's own formats and mode, not the
    // game's changes.
    if (isAcceptable && !isAcceptable(&caps, s.AdapterFormat, s.pp.BackBufferFormat, windowed != 0)) {
        ReportError(DXUTERR_NOCOMPATIBLEDEVICES, "");
        return E_FAIL;
    }
    if (modifySettings)
        modifySettings(&s, &caps);
    // Applied after the game's changes, so the command line overrides them; software comes before
    // hardware, and hardware before pure, if several are given.
    if (g_fw.options.forceSwvp)
        s.BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    else if (g_fw.options.forceHwvp)
        s.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    else if (g_fw.options.forcePureHwvp)
        s.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    // The back buffer stays 800 x 600 at least, whatever the settings ask.
    s.pp.BackBufferWidth = std::max<UINT>(s.pp.BackBufferWidth, 800);
    s.pp.BackBufferHeight = std::max<UINT>(s.pp.BackBufferHeight, 600);

    if (FAILED(g_fw.d3d->CreateDevice(adapter, s.DeviceType, WindowHandle(), s.BehaviorFlags, &s.pp, &g_fw.device))) {
        g_fw.device = nullptr;
        ReportError(DXUTERR_CREATINGDEVICE, "");
        return E_FAIL;
    }
    // Read back from the settings, because modifySettings may have changed the mode.
    g_fw.windowed = s.pp.Windowed != 0;
    if (!g_fw.windowed)
        CurrentBackend().SetFullScreen(true);

    D3DSURFACE_DESC desc = BackBufferDesc();
    if (g_fw.deviceCreated && FAILED(g_fw.deviceCreated(g_fw.device, &desc))) {
        ReportError(DXUTERR_CREATINGDEVICEOBJECTS, "");
        return E_FAIL;
    }
    g_fw.deviceObjectsCreated = true;
    if (g_fw.deviceReset && FAILED(g_fw.deviceReset(g_fw.device, &desc))) {
        ReportError(DXUTERR_RESETTINGDEVICEOBJECTS, "");
        return E_FAIL;
    }
    g_fw.deviceObjectsReset = true;
    // Left until the game's resources are ready, so a failed set-up returns before this call.
    CurrentBackend().ShowWindow();
    return S_OK;
}

// Time and rendering stay paused throughout, and each path past this point undoes the pause once,
// before any error is reported.
HRESULT DXUTToggleFullScreen()
{
    if (!g_fw.device || !g_fw.windowExists)
        return E_FAIL;
    DXUTPause(true, true);
    Backend& backend = CurrentBackend();
    bool wantWindowed = !g_fw.windowed;
    bool ok = backend.SetFullScreen(!wantWindowed);
    // If the new mode is refused, the old one is set again. When that works, the device is still
    // reset and the call succeeds with the mode unchanged, so callers should check DXUTIsWindowed.
    if (!ok) {
        wantWindowed = !wantWindowed;
        ok = backend.SetFullScreen(!wantWindowed);
    }
    HRESULT result = S_OK;
    if (!ok) {
        DXUTPause(false, false);
        ReportError(DXUTERR_RESETTINGDEVICE, "the display mode could not be changed");
        DXUTShutdown(DXUTERR_RESETTINGDEVICE);
        return E_FAIL;
    }
    g_fw.windowed = wantWindowed;
    g_fw.settings.pp.Windowed = wantWindowed;
    if (!ResetDevice()) {
        DXUTPause(false, false);
        DXUTShutdown(g_fw.exitCode);
        return E_FAIL;
    }
    if (g_fw.fullScreenToggled)
        g_fw.fullScreenToggled(g_fw.windowed);
    DXUTPause(false, false);
    return result;
}

HRESULT DXUTMainLoop(void*)
{
    // Keeps an error code that was already reported, and supplies one when nothing has failed
    // visibly.
    if (!g_fw.device || !g_fw.windowExists) {
        if (g_fw.exitCode == 0)
            g_fw.exitCode = DXUTERR_NODIRECT3D;
        return E_FAIL;
    }
    Backend& backend = CurrentBackend();
    while (!g_fw.quitPosted) {
        ++g_fw.frame;
        backend.BeginFrame(g_fw.frame);
        double frameStart = backend.Seconds();
        PumpMessages();
        if (g_fw.quitPosted)
            break;
        // A handler may have shut the framework down during the pump, which releases the device.
        if (!g_fw.device)
            break;
        // Messages and frameMove still run while paused or inactive; the sleep only slows the
        // turns, to at most about two a second when rendering is paused.
        if (g_fw.renderingPauses > 0)
            backend.SleepSeconds(0.5);
        else if (!g_fw.active)
            backend.SleepSeconds(0.1);

        AdvanceClock();
        if (g_fw.frameMove)
            g_fw.frameMove(g_fw.device, g_fw.time, g_fw.elapsed);
        if (g_fw.device && g_fw.renderingPauses == 0) {
            if (g_fw.frameRender)
                g_fw.frameRender(g_fw.device, g_fw.time, g_fw.elapsed);
            // Tested again because the render callback may have called DXUTShutdown.
            if (g_fw.device)
                g_fw.device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        // Frames count from 1, so a limit of 3 runs frames 1, 2 and 3 and then shuts down.
        if (g_fw.options.quitAfterFrame > 0 && g_fw.frame >= static_cast<uint64_t>(g_fw.options.quitAfterFrame)) {
            DXUTShutdown(0);
            break;
        }
        // Paused and inactive turns have already slept above.
        if (g_fw.renderingPauses == 0 && g_fw.active)
            PaceFrame(frameStart);
    }
    return S_OK;
}

// A window closed by the user ends the main loop without releasing the device; that happens here,
// at the latest through the exit handler.
void DXUTShutdown(int exitCode)
{
    if (g_fw.shutDown)
        return;
    g_fw.shutDown = true;
    // A plain shutdown with 0 does not erase an error code stored earlier.
    if (exitCode != 0 || g_fw.exitCode == 0)
        g_fw.exitCode = exitCode;
    if (g_fw.windowExists)
        SendFrameworkMessage(WM_CLOSE, 0, 0);
    // A game that refused the close still loses its window here.
    if (g_fw.windowExists) {
        StopRaiseListener();
        CurrentBackend().CloseWindow();
        g_fw.windowExists = false;
    }
    ReleaseDevice();
    CurrentBackend().CloseAudio();
    g_fw.quitPosted = true;
}

// ---- state --------------------------------------------------------------------------------------

void DXUTPause(bool pauseTime, bool pauseRendering)
{
    // Each call moves both counters, up for true and down for false. From 1 and 1, DXUTPause(true,
    // false) gives 2 and 0, so every pause should be undone by a matching call.
    g_fw.timePauses = std::max(0, g_fw.timePauses + (pauseTime ? 1 : -1));
    g_fw.renderingPauses = std::max(0, g_fw.renderingPauses + (pauseRendering ? 1 : -1));
    // The clock restarts from now when time runs again.
    if (g_fw.timePauses == 0)
        g_fw.lastClock = CurrentBackend().Seconds();
}

bool DXUTIsTimePaused() { return g_fw.timePauses > 0; }
bool DXUTIsRenderingPaused() { return g_fw.renderingPauses > 0; }
bool DXUTIsWindowed() { return g_fw.windowed; }
bool DXUTIsWindowModeForced() { return g_fw.options.windowed || g_fw.options.fullScreen; }
bool DXUTIsActive() { return g_fw.active; }
HWND DXUTGetHWND() { return WindowHandle(); }
IDirect3D9* DXUTGetD3DObject() { return g_fw.d3d; }
IDirect3DDevice9* DXUTGetD3D9Device() { return g_fw.device; }
double DXUTGetTime() { return g_fw.time; }
float DXUTGetElapsedTime() { return g_fw.elapsed; }
int DXUTGetExitCode() { return g_fw.exitCode; }

void DXUTSetCursorSettings(bool, bool) {}
void DXUTSetShortcutKeySettings(bool, bool) {}

void DXUTDisplayErrorMessage(int exitCode)
{
    ReportError(exitCode, "");
}

// ---- process ------------------------------------------------------------------------------------

void DXUTSetProcessArguments(int argc, char** argv)
{
    g_arguments.clear();
    g_commandLineW.clear();
    g_commandLineA.clear();
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        // The program name at index 0 goes into the command-line strings but not into the parsed
        // arguments: "game -windowed" leaves just "-windowed" to parse.
        if (i > 0)
            g_arguments.push_back(WideFromUtf8(a));
        if (i > 0) {
            g_commandLineA += ' ';
        }
        g_commandLineA += a;
    }
    g_commandLineW = WideFromUtf8(g_commandLineA);
}

LPWSTR GetCommandLineW()
{
    // Points into the stored string, so a later DXUTSetProcessArguments can invalidate it.
    return g_commandLineW.data();
}

LPSTR GetCommandLineA()
{
    return g_commandLineA.data();
}

// ---- Windows messages ----------------------------------------------------------------------------

void PostQuitMessage(int exitCode)
{
    g_fw.quitPosted = true;
    // Zero leaves an earlier error code in place.
    if (exitCode != 0)
        g_fw.exitCode = exitCode;
}
