#pragma once
// The headless backend, for tests: no window and no sound card. Frames take a fixed time,
// input arrives at chosen frames, the last presented frame can be read, and the sound mixer is
// pulled by the test. Select it before DXUTInit.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

namespace plat::headless {

// Makes the headless backend the current one (the SDL backend is the default; a program whose
// environment holds QUILLMOOR_HEADLESS=1 starts with the headless one).
void Enable();
bool IsEnabled();

// Seconds of the virtual clock per frame (default 1/60 s).
void SetFrameTime(double seconds);

// Delivers an event in the message pump just before frame `frame` runs (frames count from 1).
void QueueEvent(uint64_t frame, const Event& event);
void QueueKey(uint64_t frame, int virtualKey, bool down, bool alt = false);
void QueueChar(uint64_t frame, char32_t codePoint);
void QueueMouseMove(uint64_t frame, int x, int y, uint32_t buttons = 0);
void QueueMouseButton(uint64_t frame, int button, bool down, int x, int y);
void QueueWindowEvent(uint64_t frame, EventType type);

// Frames begun so far.
uint64_t FrameCount();

// The last presented frame (empty before the first present).
const std::vector<uint32_t>& LastFrame();
int LastFrameWidth();
int LastFrameHeight();
// Writes the last presented frame to a PNG file (RGB); false when there is none or on a write error.
bool SaveLastFramePng(const std::string& path);
uint64_t PresentCount();
// Called after every presented frame with the frame's number (null: none), so that a test can
// watch a whole run of the program frame by frame.
void SetPresentObserver(void (*observer)(uint64_t frame));

// Message boxes shown so far, as "caption: text".
const std::vector<std::string>& MessageBoxes();
// Times the window was asked to come to the front.
int RaiseCount();
bool CursorVisible();
bool WindowOpen();
bool FullScreen();

// Runs the audio callback for `frames` frames into `out` (frames * channels samples).
// Fills silence when no audio is open.
void PullAudio(int16_t* out, int frames);
bool AudioOpen();

// Forgets every queued event, frame and message box (the backend stays current).
void Reset();

}  // namespace plat::headless
