/*
 * Renders one note per call, frame by frame, into a new Track. Tone and NoiseBurst are the
 * building blocks, taking pitch, level or filter centre as functions of time: Bass and Shaker are
 * single calls to them, Drum and Knock layer several, and ChimeBell stacks three Bells. The
 * remaining voices run their own loops. Oscillator phases are counted in cycles and wrapped to
 * 0..1 after each step. Phase and filter state carry over from frame to frame, so each loop must
 * run in order from the first frame, but nothing carries over between calls.
 */
#include "content/sounds/Instruments.h"

#include <algorithm>

namespace content::sounds {

// Pitch is added up into a phase rather than computed as hz(t) * t, so a sweeping pitch bends
// smoothly instead of jumping. Both functions are called once per frame.
Track Tone(double seconds, const std::function<double(double)>& hz, const std::function<double(double)>& level,
           Wave wave)
{
    Track out(Frames(seconds));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double dt = hz(t) / kRate;
        double value = 0.0;
        switch (wave) {
        case Wave::Sine:
            value = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It therefore starts at its
            // lowest point, and a level that does not begin at zero gives an audible step.
            value = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::Saw:
            value = SawBlep(phase, dt);
            break;
        }
        out[i] = static_cast<float>(value * level(t));
        phase += dt;
        phase -= std::floor(phase);
    }
    return out;
}

// A burst of noise circulates in a delay line one period long. The loss brings the string down to
// a thousandth in 1.2 + 1.5 * brightness seconds, 2.4 s at brightness 0.8, whatever the pitch; the
// averaging in the loop takes the high partials away sooner.
Track PluckString(double hz, double seconds, double brightness, uint64_t seed)
{
    const double ring = seconds + 1.5;
    Track out(Frames(ring));
    // Fractional delay by linear interpolation keeps high notes in tune.
    const double period = kRate / hz - 0.5;
    // Two more than the whole period, because the interpolation reads one sample beyond it. At a
    // rate of 44100, 441 Hz would give a period of 99.5, so 101 slots, reads 99 and 100 samples
    // back, and an equal mix of the two.
    const size_t length = static_cast<size_t>(period) + 2;
    const double frac = period - std::floor(period);
    std::vector<double> line(length, 0.0);
    Random random(seed);
    OnePole shape(400.0 + 7000.0 * brightness);
    for (size_t i = 0; i < length; ++i)
        line[i] = shape.Process(static_cast<float>(random.Bipolar()));
    // Remove the burst's offset so the string does not start with a step.
    double mean = 0.0;
    for (double v : line)
        mean += v;
    mean /= static_cast<double>(length);
    for (double& v : line)
        v -= mean;

    // Loss per period sets the decay: brighter strings ring a little longer.
    const double decay = std::pow(0.001, 1.0 / ((1.2 + 1.5 * brightness) * hz));
    size_t pos = 0;
    double previous = 0.0;
    const size_t whole = static_cast<size_t>(std::floor(period));
    for (size_t i = 0; i < out.size(); ++i) {
        // The length is added before subtracting because the indices are unsigned and would wrap
        // below zero. Both reads must come before line[pos] is overwritten.
        const size_t a = (pos + length - whole) % length;
        const size_t b = (a + length - 1) % length;
        const double delayed = line[a] * (1.0 - frac) + line[b] * frac;
        // Averaging two successive samples is the string's low pass. It delays by half a sample,
        // which is the 0.5 taken off the period above.
        const double filtered = decay * 0.5 * (delayed + previous);
        previous = delayed;
        line[pos] = filtered;
        pos = (pos + 1) % length;
        const double t = static_cast<double>(i) / kRate;
        // Damped after the note's time, as a player's hand would.
        double damp = t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.25);
        // Damping touches only the output, not the string itself. By the end of the extra 1.5 s it
        // has reached about 0.0025, and the last 10 ms fade out the remainder.
        out[i] = static_cast<float>(filtered * Fade(t, 0.002) * damp * Fade(ring - t, 0.01));
    }
    return out;
}

Track Flute(double hz, double seconds, uint64_t seed)
{
    const double length = seconds + 0.35;
    Track out(Frames(length));
    Random random(seed);
    Biquad breath = Biquad::BandPass(hz * 2.0, 2.0);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = 1.0 + 0.004 * Fade(t - 0.25, 0.4) * std::sin(kTwoPi * 5.0 * t);
        phase += hz * vibrato / kRate;
        phase -= std::floor(phase);
        const double env = Adsr(t, length, 0.07, 0.15, 0.85, 0.3);
        // The overtones can share one wrapped phase because they are whole multiples of it: when
        // it drops by 1, they drop by whole cycles and no click results.
        const double tone = std::sin(kTwoPi * phase) + 0.18 * std::sin(2 * kTwoPi * phase) +
                            0.05 * std::sin(3 * kTwoPi * phase);
        // Breath noise is strongest at the attack, 0.33, and settles to 0.08 once the first 0.1 s
        // has passed.
        const double air = breath.Process(static_cast<float>(random.Bipolar())) * (0.08 + 0.25 * (1.0 - Fade(t, 0.1)));
        out[i] = static_cast<float>(env * (tone + air));
    }
    return out;
}

Track Pad(const std::vector<double>& hz, double seconds, double cutoff, uint64_t seed)
{
    const double release = 1.6;
    const double length = seconds + release;
    Track out(Frames(length), 0.0f);
    Random random(seed);
    static constexpr double kDetune[3] = {-0.006, 0.0, 0.0065};
    for (double f : hz)
        for (double detune : kDetune) {
            // Random starting phases keep the saws from lining up at the onset. They are drawn in
            // chord order, so reordering hz changes the sound for the same seed.
            double phase = random.Uniform();
            const double inc = f * (1.0 + detune) / kRate;
            for (size_t i = 0; i < out.size(); ++i) {
                out[i] += static_cast<float>(SawBlep(phase, inc));
                phase += inc;
                phase -= std::floor(phase);
            }
        }
    Biquad lp1 = Biquad::LowPass(cutoff, 0.6), lp2 = Biquad::LowPass(cutoff * 1.5, 0.6);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = Adsr(t, length, 1.2, 0.8, 0.8, release);
        if (i % 32 == 0) {
            // The filter follows the swell: darker at the edges of the chord, open at its height.
            const double open = 0.65 + 0.45 * env;
            // The cutoffs move between 0.65 and 1.1 times their nominal values as the envelope
            // goes from 0 to 1. They are refreshed every 32 frames, which avoids recomputing the
            // filters for each sample.
            lp1.SetLowPass(cutoff * open, 0.6);
            lp2.SetLowPass(cutoff * 1.5 * open, 0.6);
        }
        out[i] = static_cast<float>(lp2.Process(lp1.Process(out[i])) * env);
    }
    // Divides by the number of saws, 12 for a four-note chord. The minimum of 1 avoids a division
    // by zero when the chord is empty.
    Scale(out, 1.0 / (3.0 * static_cast<double>(std::max<size_t>(hz.size(), 1))));
    return out;
}

Track Bass(double hz, double seconds)
{
    const double length = seconds + 0.3;
    return Tone(
        length, [hz](double) { return hz; }, [length](double t) { return Adsr(t, length, 0.02, 0.3, 0.65, 0.3); },
        Wave::Sine);
}

Track Bell(double hz, double ring, double brightness, double ratio)
{
    const double length = ring * 5.0;
    Track out(Frames(length));
    double carrier = 0.0, modulator = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulation dies 2.5 times faster than the ring constant, so the bell starts rich in
        // partials and mellows towards a plain sine.
        const double index = brightness * 2.5 * std::exp(-t / (0.4 * ring));
        const double value = std::sin(kTwoPi * carrier + index * std::sin(kTwoPi * modulator));
        out[i] = static_cast<float>(value * Pluck(t, length, 0.002, ring));
        carrier += hz / kRate;
        carrier -= std::floor(carrier);
        // The modulator needs its own phase: with a ratio such as 3.5, deriving it from the
        // wrapped carrier would jump half a cycle at each wrap.
        modulator += hz * ratio / kRate;
        modulator -= std::floor(modulator);
    }
    return out;
}

Track ChimeBell(double hz, double ring, double brightness)
{
    // The main bell has the longest ring of the three, so its track has room for the other two.
    Track out = Bell(hz, ring, brightness);
    AddAt(out, Bell(hz * 1.0028, ring * 0.9, brightness * 0.8), 0, 0.45);
    AddAt(out, Bell(hz * 2.756, ring * 0.35, brightness * 0.6, 1.41), 0, 0.22);
    // 1.67 is the sum of the three gains, 1 + 0.45 + 0.22; change it along with them.
    Scale(out, 1.0 / 1.67);
    return out;
}

Track Brass(double hz, double seconds)
{
    const double length = seconds + 0.25;
    Track out(Frames(length));
    Biquad lp;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = Adsr(t, length, 0.05, 0.25, 0.75, 0.25);
        const double vibrato = 1.0 + 0.003 * Fade(t - 0.2, 0.3) * std::sin(kTwoPi * 5.5 * t);
        const double dt = hz * vibrato / kRate;
        // The cutoff follows the note's pitch, so high and low notes keep a similar colour: 1.5
        // times hz when the envelope is at zero, and about 3.75 times at a level of 0.75 once the
        // initial brightness has gone. The first frame must set the filter before it is used.
        if (i % 32 == 0)
            lp.SetLowPass(hz * (1.5 + 5.0 * env * (0.6 + 0.4 * std::exp(-t / 0.15))), 0.8);
        out[i] = static_cast<float>(lp.Process(static_cast<float>(SawBlep(phase, dt))) * env);
        phase += dt;
        phase -= std::floor(phase);
    }
    return out;
}

Track Drum(double hz, double ring, uint64_t seed)
{
    const double length = ring * 6.0;
    // The pitch starts at 2.2 times hz and drops quickly: a 60 Hz drum begins at 132 Hz and is
    // near 86 Hz after 0.03 s.
    Track body = Tone(
        length, [hz](double t) { return hz * (1.0 + 1.2 * std::exp(-t / 0.03)); },
        [length, ring](double t) { return Pluck(t, length, 0.001, ring); });
    Track skin = NoiseBurst(
        0.08, [](double t) { return Pluck(t, 0.08, 0.0005, 0.015); }, [hz](double) { return hz * 8.0; }, 1.0, seed);
    AddAt(body, skin, 0, 0.25);
    return body;
}

Track Shaker(double seconds, uint64_t seed)
{
    Track out = NoiseBurst(
        seconds,
        [seconds](double t) { return Fade(t, 0.012) * std::exp(-t / (0.3 * seconds)) * Fade(seconds - t, 0.005); },
        [](double) { return 7000.0; }, 1.2, seed);
    return out;
}

Track Knock(double hz, double ring, uint64_t seed)
{
    // The extra 0.01 s leaves room for the 4 ms click even when the ring is very short.
    const double length = ring * 6.0 + 0.01;
    Track click = NoiseBurst(
        length, [](double t) { return t < 0.004 ? Fade(t, 0.0005) * (1.0 - t / 0.004) : 0.0; },
        [hz](double) { return hz; }, 1.0, seed);
    Track tone = Tone(
        length, [hz](double) { return hz; }, [length, ring](double t) { return Pluck(t, length, 0.0008, ring); });
    Track second = Tone(
        length, [hz](double) { return hz * 2.7; },
        [length, ring](double t) { return Pluck(t, length, 0.0005, ring * 0.4); });
    AddAt(tone, second, 0, 0.35);
    AddAt(tone, click, 0, 0.6);
    return tone;
}

Track NoiseBurst(double seconds, const std::function<double(double)>& level,
                 const std::function<double(double)>& centreHz, double q, uint64_t seed)
{
    Track out = WhiteNoise(Frames(seconds), seed);
    Biquad filter = Biquad::BandPass(centreHz(0.0), q);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The centre is updated every 16 frames but the level on each one, so sharp attacks stay
        // exact while sweeps move in small steps.
        if (i % 16 == 0)
            filter.SetBandPass(centreHz(t), q);
        out[i] = static_cast<float>(filter.Process(out[i]) * level(t));
    }
    return out;
}

}  // namespace content::sounds
