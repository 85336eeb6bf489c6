#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/KeyCodes.h"
#include "platform/Windows.h"

namespace plat {
namespace {

uint32_t ButtonMask()
{
    int x, y;
    Uint32 state = SDL_GetMouseState(&x, &y);
    uint32_t mask = 0;
    if (state & SDL_BUTTON_LMASK) mask |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK) mask |= MK_RBUTTON;
    if (state & SDL_BUTTON_MMASK) mask |= MK_MBUTTON;
    if (state & SDL_BUTTON_X1MASK) mask |= MK_XBUTTON1;
    if (state & SDL_BUTTON_X2MASK) mask |= MK_XBUTTON2;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) mask |= MK_SHIFT;
    if (mod & KMOD_CTRL) mask |= MK_CONTROL;
    return mask;
}

uint32_t ButtonBit(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MK_LBUTTON;
    case SDL_BUTTON_RIGHT: return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return MK_MBUTTON;
    case SDL_BUTTON_X1: return MK_XBUTTON1;
    case SDL_BUTTON_X2: return MK_XBUTTON2;
    default: return 0;
    }
}

int ButtonOf(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return BUTTON_MIDDLE;
    case SDL_BUTTON_X1: return BUTTON_X1;
    case SDL_BUTTON_X2: return BUTTON_X2;
    default: return 0;
    }
}

// True for OpenGL renderers whose driver is a software rasteriser (virtual displays, machines
// without a graphics driver).
bool RendersOnCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString)
        return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name)
        return false;
    std::string text(reinterpret_cast<const char*>(name));
    return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
           text.find("swrast") != std::string::npos || text.find("Software Rasterizer") != std::string::npos;
}

// True when the machine has a graphics device a driver could render on: without one, any
// OpenGL there is a software rasteriser.
bool HasGraphicsDevice()
{
    for (const char* path : {"/dev/dri", "/dev/nvidia0", "/dev/nvidiactl"}) {
        struct stat info{};
        if (stat(path, &info) == 0)
            return true;
    }
    return false;
}

class SdlBackend final : public Backend
{
public:
    ~SdlBackend() override
    {
        CloseAudio();
        CloseWindow();
        if (m_videoReady)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool OpenWindow(const WindowDesc& desc, std::string& error) override
    {
        if (m_window)
            return true;
        if (!StartVideo(error))
            return false;
        int displays = SDL_GetNumVideoDisplays();
        int display = desc.display >= 0 && desc.display < displays ? desc.display : 0;
        int x = desc.x >= 0 ? desc.x : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        int y = desc.y >= 0 ? desc.y : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        Uint32 flags = SDL_WINDOW_HIDDEN | (desc.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        m_window = SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
        if (!m_window) {
            error = SDL_GetError();
            return false;
        }
        // A graphics driver that rasterises on the CPU costs far more per present than SDL's
        // own blit to the window: use that one there. Without any graphics device there is
        // nothing to ask; when the answer is no, the window is made again so that the driver
        // the question loaded (tens of megabytes) is let go.
        if (HasGraphicsDevice()) {
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (m_renderer && RendersOnCpu(m_renderer)) {
                SDL_DestroyRenderer(m_renderer);
                m_renderer = nullptr;
                SDL_DestroyWindow(m_window);
                m_window = SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
                if (!m_window) {
                    error = SDL_GetError();
                    return false;
                }
            }
        }
        m_software = !m_renderer;
        if (!m_renderer) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!m_renderer) {
            error = SDL_GetError();
            CloseWindow();
            return false;
        }
        SDL_RenderSetLogicalSize(m_renderer, 800, 600);
        // On the CPU a stretch to fit costs more than drawing the frame: full screen shows the
        // frame at the largest whole multiple that fits, a copy (or pixel doubling) per present.
        if (m_software)
            SDL_RenderSetIntegerScale(m_renderer, SDL_TRUE);
        m_clientWidth = desc.width;
        m_clientHeight = desc.height;
        SDL_StartTextInput();
        return true;
    }

    void CloseWindow() override
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window) {
            SDL_StopTextInput();
            SDL_DestroyWindow(m_window);
        }
        m_texture = nullptr;
        m_renderer = nullptr;
        m_window = nullptr;
        m_shown.clear();
    }

    bool HasWindow() const override { return m_window != nullptr; }

    void ShowWindow() override
    {
        if (!m_window)
            return;
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
    }

    void BeginFrame(uint64_t) override {}

    bool PollEvent(Event& out) override
    {
        if (!m_videoReady)
            return false;
        while (m_pending.empty()) {
            SDL_Event e;
            if (!SDL_PollEvent(&e))
                return false;
            Translate(e);
        }
        out = m_pending.front();
        m_pending.pop_front();
        return true;
    }

    void Present(const uint32_t* argb, int width, int height) override
    {
        if (!m_renderer)
            return;
        if (!m_texture || width != m_textureWidth || height != m_textureHeight) {
            if (m_texture)
                SDL_DestroyTexture(m_texture);
            // The frame's alpha means nothing on screen: an opaque texture, copied without blending.
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            m_textureWidth = width;
            m_textureHeight = height;
            m_shown.clear();
            if (!m_texture)
                return;
            SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
            if (m_software)
                SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
        }
        // The frame covers the output but for the letterbox bars, which only need painting when
        // the output changes size, or on every frame where the renderer's buffers do not keep them.
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(m_renderer, &outputWidth, &outputHeight);
        if (outputWidth != m_outputWidth || outputHeight != m_outputHeight) {
            m_outputWidth = outputWidth;
            m_outputHeight = outputHeight;
            m_clearsLeft = 2;
        }
        // A frame the same as the one on screen is not drawn again where the window keeps its
        // pixels (SDL's own blit): a still screen then costs a comparison. Anything that may
        // have spoilt the window (exposure, size) forgets the frame on screen.
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (m_software) {
            if (m_clearsLeft == 0 && m_sinceKept == 0 && m_shown.size() == pixels &&
                std::memcmp(m_shown.data(), argb, pixels * sizeof(uint32_t)) == 0)
                return;
            // While the picture moves, keeping every frame would cost as much as uploading it: a
            // frame is kept every few presents, so a screen that comes to rest is still drawn for
            // those few presents and then no more.
            if (m_shown.size() != pixels || ++m_sinceKept >= KEEP_EVERY) {
                m_shown.assign(argb, argb + pixels);
                m_sinceKept = 0;
            }
        }
        SDL_UpdateTexture(m_texture, nullptr, argb, width * 4);
        SDL_Rect viewport{};
        SDL_RenderGetViewport(m_renderer, &viewport);
        float scaleX = 1, scaleY = 1;
        SDL_RenderGetScale(m_renderer, &scaleX, &scaleY);
        bool letterboxed = viewport.x > 0 || viewport.y > 0 ||
                           static_cast<int>(static_cast<float>(viewport.w) * scaleX) < outputWidth ||
                           static_cast<int>(static_cast<float>(viewport.h) * scaleY) < outputHeight;
        if (m_clearsLeft > 0 || (letterboxed && !m_software)) {
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            SDL_RenderClear(m_renderer);
            if (m_clearsLeft > 0)
                --m_clearsLeft;
        }
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    bool SetFullScreen(bool fullScreen) override
    {
        if (!m_window)
            return false;
        if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return false;
        // Back in a window, the window has its own size again (not every display restores it).
        if (!fullScreen)
            SDL_SetWindowSize(m_window, m_clientWidth, m_clientHeight);
        return true;
    }

    bool IsFullScreen() const override
    {
        return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    void GetClientSize(int& width, int& height) const override
    {
        if (m_window) {
            SDL_GetWindowSize(m_window, &width, &height);
        } else {
            width = m_clientWidth;
            height = m_clientHeight;
        }
    }

    bool GetWorkArea(DisplayRect& work, DisplayRect& whole) const override
    {
        if (!m_videoReady)
            return false;
        int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
        SDL_Rect usable{}, bounds{};
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
            return false;
        if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0)
            usable = bounds;
        work = {usable.x, usable.y, usable.w, usable.h};
        whole = {bounds.x, bounds.y, bounds.w, bounds.h};
        return true;
    }

    int RefreshRate() const override
    {
        if (!m_window)
            return 0;
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(m_window, &mode) != 0 || mode.refresh_rate <= 0) {
            int display = SDL_GetWindowDisplayIndex(m_window);
            if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0)
                return 0;
        }
        return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
    }

    void ShowCursor(bool visible) override
    {
        if (m_videoReady)
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void RaiseWindow() override
    {
        if (!m_window)
            return;
        SDL_ShowWindow(m_window);
        SDL_RestoreWindow(m_window);
        SDL_RaiseWindow(m_window);
    }

    void MessageBox(const std::string& caption, const std::string& text, bool error) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        if (std::getenv("QUILLMOOR_NO_MESSAGE_BOXES"))
            return;
        // A box can come before the window: video is brought up for it whenever a display is
        // there. Without one, standard error is the report.
        std::string ignored;
        if (StartVideo(ignored))
            SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, caption.c_str(),
                                     text.c_str(), m_window);
    }

    double Seconds() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    void SleepSeconds(double seconds) override
    {
        if (seconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    bool OpenAudio(int rate, int channels, AudioCallback callback, void* user, std::string& error) override
    {
        if (m_audio)
            CloseAudio();
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        m_audioCallback = callback;
        m_audioUser = user;
        m_audioChannels = channels;
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(channels);
        want.samples = 1024;
        want.callback = &SdlBackend::AudioTrampoline;
        want.userdata = this;
        SDL_AudioSpec have{};
        m_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!m_audio) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(m_audio, 0);
        return true;
    }

    void CloseAudio() override
    {
        if (!m_audio)
            return;
        SDL_CloseAudioDevice(m_audio);
        m_audio = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void LockAudio() override
    {
        if (m_audio)
            SDL_LockAudioDevice(m_audio);
    }

    void UnlockAudio() override
    {
        if (m_audio)
            SDL_UnlockAudioDevice(m_audio);
    }

private:
    // Brings up SDL's video for a window or a message box. SDL falls back to drivers without any
    // screen when no display is there; only a driver that the user asked for by name may be one
    // of those.
    bool StartVideo(std::string& error)
    {
        if (m_videoReady)
            return true;
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        bool screenless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                     std::strcmp(driver, "evdev") == 0);
        if (screenless && !(asked && *asked)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = "no display is available";
            return false;
        }
        m_videoReady = true;
        return true;
    }

    static void AudioTrampoline(void* user, Uint8* stream, int bytes)
    {
        auto* self = static_cast<SdlBackend*>(user);
        int frames = bytes / (2 * self->m_audioChannels);
        self->m_audioCallback(self->m_audioUser, reinterpret_cast<int16_t*>(stream), frames);
    }

    void Push(const Event& e) { m_pending.push_back(e); }

    void Translate(const SDL_Event& e)
    {
        Event out;
        switch (e.type) {
        case SDL_QUIT:
            out.type = EventType::CloseRequested;
            Push(out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            if (!vk)
                break;
            out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            out.key = vk;
            out.repeat = e.key.repeat != 0;
            out.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            Push(out);
            break;
        }
        case SDL_TEXTINPUT: {
            const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*s) {
                char32_t c = *s;
                int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
                c &= extra == 0 ? 0x7F : (0x3F >> extra);
                ++s;
                for (int k = 0; k < extra && (*s & 0xC0) == 0x80; ++k, ++s)
                    c = (c << 6) | (*s & 0x3F);
                out.type = EventType::Text;
                out.codePoint = c;
                Push(out);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            out.type = EventType::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            out.buttons = ButtonMask();
            Push(out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            out.button = ButtonOf(e.button.button);
            if (!out.button)
                break;
            out.clicks = e.button.clicks;
            out.x = e.button.x;
            out.y = e.button.y;
            out.buttons = ButtonMask();
            // The state SDL reports can lag the event: make the mask agree with it.
            if (e.type == SDL_MOUSEBUTTONDOWN)
                out.buttons |= ButtonBit(e.button.button);
            else
                out.buttons &= ~ButtonBit(e.button.button);
            Push(out);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float lx = static_cast<float>(x), ly = static_cast<float>(y);
            if (m_renderer)
                SDL_RenderWindowToLogical(m_renderer, x, y, &lx, &ly);
            out.type = EventType::MouseWheel;
            int steps = e.wheel.y * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            out.wheel = steps * 120;
            out.x = static_cast<int>(lx);
            out.y = static_cast<int>(ly);
            out.buttons = ButtonMask();
            if (steps)
                Push(out);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_ENTER: out.type = EventType::MouseEnter; Push(out); break;
            case SDL_WINDOWEVENT_LEAVE: out.type = EventType::MouseLeave; Push(out); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::FocusGained; Push(out); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::FocusLost; Push(out); break;
            case SDL_WINDOWEVENT_MINIMIZED: out.type = EventType::Minimized; Push(out); break;
            case SDL_WINDOWEVENT_RESTORED: out.type = EventType::Restored; Push(out); break;
            case SDL_WINDOWEVENT_CLOSE: out.type = EventType::CloseRequested; Push(out); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_SIZE_CHANGED: m_shown.clear(); break;
            case SDL_WINDOWEVENT_MOVED:
                out.type = EventType::Moved;
                out.x = e.window.data1;
                out.y = e.window.data2;
                Push(out);
                break;
            default: break;
            }
            break;
        default:
            break;
        }
    }

    bool m_videoReady = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    int m_clientWidth = 800;
    int m_clientHeight = 600;
    bool m_software = false;  // SDL's own blit to the window, not a graphics driver
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    int m_clearsLeft = 0;  // presents that still paint the whole output
    std::vector<uint32_t> m_shown;  // a frame kept from the screen, with SDL's own blit
    static constexpr int KEEP_EVERY = 8;
    int m_sinceKept = 0;  // presents since a frame was kept: 0 while m_shown is the one on screen
    std::deque<Event> m_pending;

    SDL_AudioDeviceID m_audio = 0;
    AudioCallback m_audioCallback = nullptr;
    void* m_audioUser = nullptr;
    int m_audioChannels = 2;
};

}  // namespace

Backend& SdlBackendInstance()
{
    static SdlBackend backend;
    return backend;
}

}  // namespace plat
