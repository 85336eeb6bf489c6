/*
 * Stands in for a real window, clock and sound device, so a test can script input by frame number
 * and read back what the program showed. One HeadlessBackend object holds the state, and the
 * functions in the headless namespace reach it through Headless(). BeginFrame sets the current
 * frame, which decides both which queued events PollEvent releases and what Seconds returns. Sound
 * is produced only when PullAudio is called. The audio fields share a mutex; the queue, frame and
 * window fields have no lock.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Headless.h"
#include "platform/Windows.h"

namespace plat {
namespace {

class HeadlessBackend final : public Backend
{
public:
    bool OpenWindow(const WindowDesc& desc, std::string&) override
    {
        m_windowOpen = true;
        m_fullScreen = desc.fullScreen;
        m_width = desc.width;
        m_height = desc.height;
        return true;
    }
    void CloseWindow() override { m_windowOpen = false; }
    bool HasWindow() const override { return m_windowOpen; }
    void ShowWindow() override {}

    // The map is sorted by frame and keeps queueing order within one, so the first entry is the
    // next due. Events for skipped frames still come out: at frame 5, entries for 3 and 5 are
    // released and one for 6 waits.
    bool PollEvent(Event& event) override
    {
        auto it = m_queue.begin();
        if (it == m_queue.end() || it->first > m_frame)
            return false;
        event = it->second;
        m_queue.erase(it);
        return true;
    }

    void BeginFrame(uint64_t frame) override
    {
        m_frame = frame;
        // Computed from the frame number rather than summed, so rounding does not build up: at
        // 1/60 s per frame, frame 90 is 1.5 s. A changed frame time shows from the next
        // BeginFrame.
        m_time = static_cast<double>(frame) * m_frameTime;
    }

    void Present(const uint32_t* argb, int width, int height) override
    {
        m_last.assign(argb, argb + static_cast<size_t>(width) * height);
        m_lastWidth = width;
        m_lastHeight = height;
        ++m_presents;
        // Called after the picture and count are stored, so the observer can already read this
        // frame through LastFrame and PresentCount.
        if (m_presentObserver)
            m_presentObserver(m_frame);
    }

    bool SetFullScreen(bool fullScreen) override
    {
        m_fullScreen = fullScreen;
        return true;
    }
    bool IsFullScreen() const override { return m_fullScreen; }
    void GetClientSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    bool GetWorkArea(DisplayRect& work, DisplayRect& whole) const override
    {
        whole = {0, 0, 1920, 1080};
        work = {0, 0, 1920, 1040};
        return true;
    }
    int RefreshRate() const override { return 60; }
    void ShowCursor(bool visible) override { m_cursorVisible = visible; }
    void RaiseWindow() override { ++m_raises; }
    void MessageBox(const std::string& caption, const std::string& text, bool) override
    {
        m_boxes.push_back(caption + ": " + text);
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    double Seconds() override { return m_time; }
    // Returns at once and leaves the time alone: a loop waiting for Seconds to advance needs
    // BeginFrame to be called.
    void SleepSeconds(double) override {}

    bool OpenAudio(int, int channels, AudioCallback callback, void* user, std::string&) override
    {
        std::lock_guard lock(m_audioMutex);
        m_audioCallback = callback;
        m_audioUser = user;
        m_audioChannels = channels;
        return true;
    }
    void CloseAudio() override
    {
        // Waits for a PullAudio running on another thread, so the callback is not still using its
        // user pointer when this returns.
        std::lock_guard lock(m_audioMutex);
        m_audioCallback = nullptr;
        m_audioUser = nullptr;
    }
    void LockAudio() override { m_audioMutex.lock(); }
    void UnlockAudio() override { m_audioMutex.unlock(); }

    // The callback runs with the mutex held, so LockAudio on another thread keeps it out. With no
    // callback the buffer is filled with silence: 256 frames of 2 channels are 512 samples.
    void PullAudio(int16_t* out, int frames)
    {
        std::lock_guard lock(m_audioMutex);
        if (m_audioCallback)
            m_audioCallback(m_audioUser, out, frames);
        else
            std::fill(out, out + static_cast<size_t>(frames) * std::max(1, m_audioChannels), int16_t(0));
    }

    // The audio callback, frame time, present observer and window size keep their values.
    void Reset()
    {
        m_queue.clear();
        m_last.clear();
        m_lastWidth = m_lastHeight = 0;
        m_presents = 0;
        m_boxes.clear();
        m_raises = 0;
        m_frame = 0;
        m_time = 0;
        m_windowOpen = false;
        m_fullScreen = false;
        m_cursorVisible = true;
        m_heldButtons = 0;
    }

    std::multimap<uint64_t, Event> m_queue;
    double m_frameTime = 1.0 / 60.0;
    uint64_t m_frame = 0;
    double m_time = 0;
    std::vector<uint32_t> m_last;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    uint64_t m_presents = 0;
    void (*m_presentObserver)(uint64_t frame) = nullptr;
    std::vector<std::string> m_boxes;
    int m_raises = 0;
    bool m_windowOpen = false;
    bool m_fullScreen = false;
    bool m_cursorVisible = true;
    uint32_t m_heldButtons = 0;
    int m_width = 800;
    int m_height = 600;

    // Recursive, so a thread between LockAudio and UnlockAudio can still open, close or pull audio
    // without deadlocking itself.
    std::recursive_mutex m_audioMutex;
    AudioCallback m_audioCallback = nullptr;
    void* m_audioUser = nullptr;
    int m_audioChannels = 2;
};

HeadlessBackend& Headless()
{
    static HeadlessBackend backend;
    return backend;
}

// CurrentBackend reads this on every call; Reset does not clear it.
bool g_headlessEnabled = false;

}  // namespace

Backend& HeadlessBackendInstance()
{
    return Headless();
}

namespace headless {

void Enable() { g_headlessEnabled = true; }
bool IsEnabled() { return g_headlessEnabled; }
void SetFrameTime(double seconds) { Headless().m_frameTime = seconds; }

void QueueEvent(uint64_t frame, const Event& event)
{
    Headless().m_queue.emplace(frame, event);
}

void QueueKey(uint64_t frame, int virtualKey, bool down, bool alt)
{
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.key = virtualKey;
    e.alt = alt;
    QueueEvent(frame, e);
}

void QueueChar(uint64_t frame, char32_t codePoint)
{
    Event e;
    e.type = EventType::Text;
    e.codePoint = codePoint;
    QueueEvent(frame, e);
}

void QueueMouseMove(uint64_t frame, int x, int y, uint32_t buttons)
{
    Event e;
    e.type = EventType::MouseMove;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    QueueEvent(frame, e);
}

// The held buttons are tracked when queueing, not when polling, so calls must be made in frame
// order. Left down then right down gives MK_LBUTTON | MK_RBUTTON on the second event; left up then
// leaves MK_RBUTTON. A button outside 1 to 5 is queued without changing the mask.
void QueueMouseButton(uint64_t frame, int button, bool down, int x, int y)
{
    static const uint32_t masks[] = {0, MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};
    uint32_t mask = button >= 1 && button <= 5 ? masks[button] : 0;
    uint32_t& held = Headless().m_heldButtons;
    held = down ? (held | mask) : (held & ~mask);
    Event e;
    e.type = down ? EventType::MouseDown : EventType::MouseUp;
    e.button = button;
    e.x = x;
    e.y = y;
    e.buttons = held;
    QueueEvent(frame, e);
}

void QueueWindowEvent(uint64_t frame, EventType type)
{
    Event e;
    e.type = type;
    QueueEvent(frame, e);
}

uint64_t FrameCount() { return Headless().m_frame; }
// Refers to the live buffer, which the next Present overwrites: copy it to compare two frames.
const std::vector<uint32_t>& LastFrame() { return Headless().m_last; }
int LastFrameWidth() { return Headless().m_lastWidth; }
int LastFrameHeight() { return Headless().m_lastHeight; }
uint64_t PresentCount() { return Headless().m_presents; }
void SetPresentObserver(void (*observer)(uint64_t frame)) { Headless().m_presentObserver = observer; }
const std::vector<std::string>& MessageBoxes() { return Headless().m_boxes; }
int RaiseCount() { return Headless().m_raises; }
bool CursorVisible() { return Headless().m_cursorVisible; }
bool WindowOpen() { return Headless().m_windowOpen; }
bool FullScreen() { return Headless().m_fullScreen; }
void PullAudio(int16_t* out, int frames) { Headless().PullAudio(out, frames); }
bool AudioOpen()
{
    std::lock_guard lock(Headless().m_audioMutex);
    return Headless().m_audioCallback != nullptr;
}
void Reset() { Headless().Reset(); }

}  // namespace headless
}  // namespace plat
