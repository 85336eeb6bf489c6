#pragma once
// The small synthesiser behind the game's sounds: tracks of float samples at 44.1 kHz,
// oscillators, noise, envelopes, filters, a room reverb and the mixing helpers.
//
// Everything is deterministic: noise comes from a seeded generator of our own, never from the
// standard library's distributions, so the same build writes the same sounds everywhere.
//
// Looping sounds are rendered "around the circle": a note that rings past the end of the loop
// is added at the start again (AddAt with wrap), and stateful processing (filters, reverb) runs
// over the loop twice and keeps the second pass, so the end flows into the start without a seam.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "content/Random.h"

namespace content::sounds {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Track = std::vector<float>;

inline size_t Frames(double seconds)
{
    return static_cast<size_t>(std::llround(seconds * kRate));
}

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// ---- noise ------------------------------------------------------------------------------------

// The sounds' own stream of the builders' random numbers.
class Random : public content::Random
{
public:
    explicit Random(uint64_t seed) : content::Random(seed, 0x632BE59BD9B4E019ull) {}
};

// White noise, `frames` long.
Track WhiteNoise(size_t frames, uint64_t seed);

// ---- filters ----------------------------------------------------------------------------------

// Second-order section (the usual audio-cookbook designs); Process runs one sample.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad LowPass(double hz, double q = 0.7071);
    static Biquad HighPass(double hz, double q = 0.7071);
    static Biquad BandPass(double hz, double q);
    // Keeps the state, changes the response: for sweeps.
    void SetLowPass(double hz, double q = 0.7071);
    void SetBandPass(double hz, double q);

    float Process(float x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

// One-pole smoothing low pass.
struct OnePole
{
    double a = 0, y = 0;
    explicit OnePole(double hz) : a(1.0 - std::exp(-kTwoPi * hz / kRate)) {}
    float Process(float x)
    {
        y += a * (x - y);
        return static_cast<float>(y);
    }
};

void LowPass(Track& track, double hz, double q = 0.7071);
void HighPass(Track& track, double hz, double q = 0.7071);
void BandPass(Track& track, double hz, double q);

// Runs a stateful per-sample process over a looping track twice and keeps the second pass, so
// the state carried over the seam is the loop's own tail.
void ProcessLooped(Track& track, const std::function<float(float)>& process);

// ---- envelopes --------------------------------------------------------------------------------

// Attack, decay to sustain, hold until `release` seconds before `length`, release to zero.
// Smooth (raised-cosine) segments, so no envelope corner clicks.
double Adsr(double t, double length, double attack, double decay, double sustain, double release);
// A plucked shape: a short smooth attack, then exponential decay with time constant tau, faded
// to zero over the last 5 ms of `length`.
double Pluck(double t, double length, double attack, double tau);
// Raised-cosine fade from 0 to 1 over [0, width].
double Fade(double t, double width);

// ---- oscillators ------------------------------------------------------------------------------

// A band-limited sawtooth step (polyBLEP) at phase p in [0, 1) with increment dt.
double SawBlep(double p, double dt);

// ---- mixing -----------------------------------------------------------------------------------

// Adds src * gain into dst from frame `at`; with wrap, what runs past the end continues at the
// start (looped material), else it is cut (dst is not grown).
void AddAt(Track& dst, const Track& src, size_t at, double gain = 1.0, bool wrap = false);

struct Stereo
{
    Track left, right;
    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t Frames() const { return left.size(); }
    // Adds a mono track panned by `pan` (-1 left .. +1 right, constant power).
    void AddMono(const Track& src, size_t at, double gain, double pan, bool wrap);
    void Add(const Stereo& src, size_t at, double gain, bool wrap);
};

double Peak(const Track& track);
double Rms(const Track& track);
void Scale(Track& track, double gain);
// Scales so that the largest magnitude becomes `peak`.
void NormalisePeak(Track& track, double peak);
void NormalisePeak(Stereo& stereo, double peak);
// Gentle saturation for weight (tanh, level-matched for small signals).
void Saturate(Track& track, double drive);

// ---- room -------------------------------------------------------------------------------------

// A small stereo room (parallel combs into series all-passes per side, slightly different
// lengths left and right). `wet` mixes the room in; looped runs the room around the circle.
struct RoomSettings
{
    double size = 0.8;     // comb feedback, 0.7 .. 0.9
    double damping = 0.4;  // high-frequency loss in the combs
    double wet = 0.3;
    double width = 1.0;
};
void AddRoom(Stereo& stereo, const RoomSettings& room, bool looped);
// Mono version: the room of a mono effect, mixed back to mono.
void AddRoom(Track& track, const RoomSettings& room);

}  // namespace content::sounds
