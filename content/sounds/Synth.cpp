/*
 * Generates, shapes and mixes tracks of float samples, mostly by changing them in place. Noise and
 * the sawtooth give raw signal, envelopes return a gain for a moment in time, and filters carry
 * their state from one sample to the next. Finished tracks are added into a mono or stereo bus,
 * which can then be given a room and scaled to a peak. Stateful steps depend on sample order, so a
 * loop needs a warm-up pass before the pass that is kept.
 */
#include "content/sounds/Synth.h"

#include <algorithm>
#include <array>

namespace content::sounds {

Track WhiteNoise(size_t frames, uint64_t seed)
{
    Random random(seed);
    Track noise(frames);
    for (float& sample : noise)
        sample = static_cast<float>(random.Bipolar());
    return noise;
}

// ---- filters ----------------------------------------------------------------------------------

namespace {

// Divides the leading feedback coefficient out once, so Biquad::Process needs no division per
// sample.
void Normalise(Biquad& f, double a0)
{
    f.b0 /= a0;
    f.b1 /= a0;
    f.b2 /= a0;
    f.a1 /= a0;
    f.a2 /= a0;
}

// Holds the frequency between 10 Hz and 19845 Hz. The angle w then stays strictly between 0 and
// pi, where its sine is positive, so a positive q gives a positive alpha and a stable filter.
double ClampHz(double hz)
{
    return std::clamp(hz, 10.0, 0.45 * kRate);
}

}  // namespace

// A steady input passes at gain 1: the b terms sum to 2(1 - c), and so do the a terms with the
// leading one, before both are divided by the same a0.
void Biquad::SetLowPass(double hz, double q)
{
    const double w = kTwoPi * ClampHz(hz) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    b0 = (1.0 - c) / 2.0;
    b1 = 1.0 - c;
    b2 = (1.0 - c) / 2.0;
    a1 = -2.0 * c;
    a2 = 1.0 - alpha;
    Normalise(*this, 1.0 + alpha);
}

void Biquad::SetBandPass(double hz, double q)
{
    const double w = kTwoPi * ClampHz(hz) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    // Constant 0 dB peak gain.
    b0 = alpha;
    // With b1 zero and b2 the negative of b0, the b terms cancel for a steady input, so the band
    // pass removes any constant offset.
    b1 = 0.0;
    b2 = -alpha;
    a1 = -2.0 * c;
    a2 = 1.0 - alpha;
    Normalise(*this, 1.0 + alpha);
}

Biquad Biquad::LowPass(double hz, double q)
{
    Biquad f;
    f.SetLowPass(hz, q);
    return f;
}

Biquad Biquad::HighPass(double hz, double q)
{
    Biquad f;
    const double w = kTwoPi * ClampHz(hz) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    f.b0 = (1.0 + c) / 2.0;
    f.b1 = -(1.0 + c);
    f.b2 = (1.0 + c) / 2.0;
    f.a1 = -2.0 * c;
    f.a2 = 1.0 - alpha;
    Normalise(f, 1.0 + alpha);
    return f;
}

Biquad Biquad::BandPass(double hz, double q)
{
    Biquad f;
    f.SetBandPass(hz, q);
    return f;
}

// The filter starts from silence and runs once, which suits one-shot sounds; on a loop the start
// would lack the state left by the end.
void LowPass(Track& track, double hz, double q)
{
    Biquad f = Biquad::LowPass(hz, q);
    for (float& s : track)
        s = f.Process(s);
}

void HighPass(Track& track, double hz, double q)
{
    Biquad f = Biquad::HighPass(hz, q);
    for (float& s : track)
        s = f.Process(s);
}

void BandPass(Track& track, double hz, double q)
{
    Biquad f = Biquad::BandPass(hz, q);
    for (float& s : track)
        s = f.Process(s);
}

// The first pass discards its output and leaves the track unchanged; it only brings the state
// inside process to what it is at the loop's end. The same callable must therefore serve both
// passes.
void ProcessLooped(Track& track, const std::function<float(float)>& process)
{
    for (float s : track)
        process(s);
    for (float& s : track)
        s = process(s);
}

// ---- envelopes --------------------------------------------------------------------------------

double Fade(double t, double width)
{
    // These two tests also cover a width of zero, which becomes a plain step and never reaches the
    // division.
    if (t <= 0.0)
        return 0.0;
    if (t >= width)
        return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / width);
}

double Adsr(double t, double length, double attack, double decay, double sustain, double release)
{
    if (t < 0.0 || t >= length)
        return 0.0;
    double level;
    if (t < attack)
        level = Fade(t, attack);
    else if (t < attack + decay)
        level = 1.0 - (1.0 - sustain) * Fade(t - attack, decay);
    else
        level = sustain;
    // The release multiplies whatever level the earlier segments gave, so a note too short for its
    // attack and decay still reaches zero smoothly. With a release of 0.2 s, 0.1 s before the end
    // the level is halved.
    const double untilEnd = length - t;
    if (untilEnd < release)
        level *= Fade(untilEnd, release);
    return level;
}

// At t = tau the exponential has fallen to about 0.37. The closing fade brings the remainder to
// zero, so a long tau does not end in a click; tau must not be zero.
double Pluck(double t, double length, double attack, double tau)
{
    if (t < 0.0 || t >= length)
        return 0.0;
    return Fade(t, attack) * std::exp(-t / tau) * Fade(length - t, 0.005);
}

// ---- oscillators ------------------------------------------------------------------------------

double SawBlep(double p, double dt)
{
    // The plain ramp jumps from 1 to -1 when the phase wraps. Within one step dt on either side a
    // parabola is subtracted: it is zero at the far edge of that zone, and at the wrap it brings
    // both sides to 0. The two zones stay apart while dt is below 0.5.
    double value = 2.0 * p - 1.0;
    if (p < dt) {
        const double x = p / dt;
        value -= x + x - x * x - 1.0;
    } else if (p > 1.0 - dt) {
        const double x = (p - 1.0) / dt;
        value -= x * x + x + x + 1.0;
    }
    return value;
}

// ---- mixing -----------------------------------------------------------------------------------

void AddAt(Track& dst, const Track& src, size_t at, double gain, bool wrap)
{
    // An empty destination returns early, since the wrap below takes a remainder by n. Adding 10
    // samples at 95 into 100 fills 95 to 99 and then, with wrap, 0 to 4; a longer source goes
    // round as often as needed.
    const size_t n = dst.size();
    if (n == 0)
        return;
    for (size_t i = 0; i < src.size(); ++i) {
        size_t j = at + i;
        if (j >= n) {
            if (!wrap)
                break;
            j %= n;
        }
        dst[j] += static_cast<float>(gain * src[i]);
    }
}

void Stereo::AddMono(const Track& src, size_t at, double gain, double pan, bool wrap)
{
    // Maps pan from -1 .. 1 to an angle of 0 .. pi/2. The factor sqrt2 makes a centred sound keep
    // its gain on both sides, while one panned hard over gets about 1.41 times its gain on that
    // side.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    AddAt(left, src, at, gain * std::cos(angle) * std::numbers::sqrt2, wrap);
    AddAt(right, src, at, gain * std::sin(angle) * std::numbers::sqrt2, wrap);
}

void Stereo::Add(const Stereo& src, size_t at, double gain, bool wrap)
{
    AddAt(left, src.left, at, gain, wrap);
    AddAt(right, src.right, at, gain, wrap);
}

double Peak(const Track& track)
{
    double peak = 0.0;
    for (float s : track)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

double Rms(const Track& track)
{
    if (track.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : track)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(track.size()));
}

void Scale(Track& track, double gain)
{
    for (float& s : track)
        s = static_cast<float>(s * gain);
}

// A silent track has peak 0 and is left as it is, which avoids dividing by zero.
void NormalisePeak(Track& track, double peak)
{
    const double current = Peak(track);
    if (current > 0.0)
        Scale(track, peak / current);
}

void NormalisePeak(Stereo& stereo, double peak)
{
    // One factor from the louder side scales both, so the stereo balance is kept.
    const double current = std::max(Peak(stereo.left), Peak(stereo.right));
    if (current > 0.0) {
        Scale(stereo.left, peak / current);
        Scale(stereo.right, peak / current);
    }
}

// The output stays within 1 / drive, so a drive of 2 limits it to 0.5; drive must not be zero.
void Saturate(Track& track, double drive)
{
    for (float& s : track)
        s = static_cast<float>(std::tanh(drive * s) / drive);
}

// ---- room -------------------------------------------------------------------------------------

namespace {

// A delay line that feeds back into itself through a one-pole low pass, so each repeat is duller
// than the last. The length must be at least 1, and feedback below 1 lets the echoes die away.
class Comb
{
public:
    explicit Comb(size_t length) : m_buffer(length, 0.0f) {}
    float Process(float x, double feedback, double damping)
    {
        // Reading the slot before overwriting it makes the delay exactly the buffer's length.
        const float out = m_buffer[m_pos];
        m_store = static_cast<float>(out * (1.0 - damping) + m_store * damping);
        m_buffer[m_pos] = static_cast<float>(x + m_store * feedback);
        if (++m_pos == m_buffer.size())
            m_pos = 0;
        return out;
    }

private:
    std::vector<float> m_buffer;
    size_t m_pos = 0;
    float m_store = 0.0f;
};

// Smears the combs' echoes in time to make them denser; the stored sample carries half of the
// delayed one forward.
class AllPass
{
public:
    explicit AllPass(size_t length) : m_buffer(length, 0.0f) {}
    float Process(float x)
    {
        const float delayed = m_buffer[m_pos];
        const float out = delayed - x;
        m_buffer[m_pos] = x + delayed * 0.5f;
        if (++m_pos == m_buffer.size())
            m_pos = 0;
        return out;
    }

private:
    std::vector<float> m_buffer;
    size_t m_pos = 0;
};

// One side of the room; `spread` lengthens every delay a little for the right side.
class RoomSide
{
public:
    explicit RoomSide(size_t spread)
    {
        // Delay lengths (in samples at 44.1 kHz) of the classic small-hall tuning.
        static constexpr std::array<size_t, 6> kCombs = {1116, 1188, 1277, 1356, 1422, 1491};
        static constexpr std::array<size_t, 3> kAllPasses = {556, 441, 341};
        for (size_t n : kCombs)
            m_combs.emplace_back(n + spread);
        for (size_t n : kAllPasses)
            m_allPasses.emplace_back(n + spread);
    }
    float Process(float x, double feedback, double damping)
    {
        float sum = 0.0f;
        for (Comb& comb : m_combs)
            sum += comb.Process(x, feedback, damping);
        for (AllPass& pass : m_allPasses)
            sum = pass.Process(sum);
        return sum;
    }

private:
    std::vector<Comb> m_combs;
    std::vector<AllPass> m_allPasses;
};

}  // namespace

void AddRoom(Stereo& stereo, const RoomSettings& room, bool looped)
{
    // The right side's delays are 23 samples longer, 1139 against 1116 for the first comb, so the
    // same mono input gives two different tails.
    RoomSide left(0), right(23);
    const size_t n = stereo.Frames();
    Track wetL(n), wetR(n);
    constexpr double kInputGain = 0.015;
    const int passes = looped ? 2 : 1;
    // The dry signal is not touched until both passes are done, so the second hears the same
    // input, now with the delay lines still ringing from the loop's end, and overwrites the first
    // pass's wet samples.
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const float in = static_cast<float>(kInputGain * (stereo.left[i] + stereo.right[i]));
            wetL[i] = left.Process(in, room.size, room.damping);
            wetR[i] = right.Process(in, room.size, room.damping);
        }
    // Width 1 keeps each tail on its own side, 0 puts an equal mix on both, and 0.5 splits them
    // 0.75 to 0.25.
    const double same = room.wet * (0.5 + 0.5 * room.width);
    const double cross = room.wet * (0.5 - 0.5 * room.width);
    for (size_t i = 0; i < n; ++i) {
        stereo.left[i] += static_cast<float>(same * wetL[i] + cross * wetR[i]);
        stereo.right[i] += static_cast<float>(same * wetR[i] + cross * wetL[i]);
    }
}

void AddRoom(Track& track, const RoomSettings& room)
{
    // Both sides hold the same dry signal, so averaging them returns it at its old level plus the
    // mean of the two tails. The length does not grow: a tail is heard only as far as the track
    // has frames for it.
    Stereo stereo(0);
    stereo.left = track;
    stereo.right = track;
    AddRoom(stereo, room, false);
    for (size_t i = 0; i < track.size(); ++i)
        track[i] = 0.5f * (stereo.left[i] + stereo.right[i]);
}

}  // namespace content::sounds
