#pragma once
// The seam between the platform layer and the system: a window with its events, a frame to
// present, a clock, and an audio output pulled through a callback. The SDL backend talks to a
// real display and sound card; the headless backend runs tests deterministically.

#include <cstdint>
#include <string>

namespace plat {

enum class EventType
{
    KeyDown,        // key (virtual-key code), repeat, alt
    KeyUp,          // key, alt
    Text,           // codePoint: one typed character
    MouseMove,      // x, y, buttons
    MouseDown,      // button, clicks, x, y, buttons (after the change)
    MouseUp,        // button, x, y, buttons (after the change)
    MouseWheel,     // wheel (in steps of 120 per notch), x, y, buttons
    MouseEnter,
    MouseLeave,
    FocusGained,
    FocusLost,
    Moved,          // x, y: the window's new position
    Minimized,
    Restored,
    CloseRequested, // the window's close button, or the session asks the program to end
};

// Mouse buttons of MouseDown and MouseUp.
enum MouseButton
{
    BUTTON_LEFT = 1,
    BUTTON_RIGHT = 2,
    BUTTON_MIDDLE = 3,
    BUTTON_X1 = 4,
    BUTTON_X2 = 5,
};

struct Event
{
    EventType type = EventType::MouseMove;
    int key = 0;
    bool repeat = false;
    bool alt = false;
    char32_t codePoint = 0;
    int x = 0;
    int y = 0;
    int button = 0;
    int clicks = 1;
    int wheel = 0;
    uint32_t buttons = 0;  // MK_ mask of the buttons down, with MK_SHIFT and MK_CONTROL
};

struct WindowDesc
{
    std::string title;
    int width = 800;       // client area
    int height = 600;
    int x = -1;            // -1: the system's default position
    int y = -1;
    int display = 0;
    bool fullScreen = false;
};

struct DisplayRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Fills frames * channels interleaved 16-bit samples.
using AudioCallback = void (*)(void* user, int16_t* out, int frames);

class Backend
{
public:
    virtual ~Backend() = default;

    virtual bool OpenWindow(const WindowDesc& desc, std::string& error) = 0;
    virtual void CloseWindow() = 0;
    virtual bool HasWindow() const = 0;
    // Shows the window once it exists (the window is created hidden).
    virtual void ShowWindow() = 0;
    virtual bool PollEvent(Event& event) = 0;
    // Called before the events of a frame are polled; frames count from 1.
    virtual void BeginFrame(uint64_t frame) = 0;
    // The whole back buffer, width x height ARGB8888, scaled to the window keeping its aspect.
    virtual void Present(const uint32_t* argb, int width, int height) = 0;
    virtual bool SetFullScreen(bool fullScreen) = 0;
    virtual bool IsFullScreen() const = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    virtual bool GetWorkArea(DisplayRect& work, DisplayRect& whole) const = 0;
    // Frames per second of the display, or 0 when unknown.
    virtual int RefreshRate() const = 0;
    virtual void ShowCursor(bool visible) = 0;
    // Restores a minimised window and brings it to the front with the focus.
    virtual void RaiseWindow() = 0;
    virtual void MessageBox(const std::string& caption, const std::string& text, bool error) = 0;
    // A monotonic clock in seconds, and a sleep on it.
    virtual double Seconds() = 0;
    virtual void SleepSeconds(double seconds) = 0;

    virtual bool OpenAudio(int rate, int channels, AudioCallback callback, void* user, std::string& error) = 0;
    virtual void CloseAudio() = 0;
    // Held while the audio callback runs; the game's thread takes it only briefly.
    virtual void LockAudio() = 0;
    virtual void UnlockAudio() = 0;
};

// The backend in use: the headless one once a test enabled it or QUILLMOOR_HEADLESS is set,
// else SDL's. Each backend is one object that lives until the program's exit.
Backend& CurrentBackend();
Backend& SdlBackendInstance();
Backend& HeadlessBackendInstance();

}  // namespace plat
