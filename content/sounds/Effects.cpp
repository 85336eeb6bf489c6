// The short effects, the clock's warning and the map's ambience.
//
// The palette follows the game's look: glassy chimes and plucked strings for the tiles (brighter
// and fuller as the clearings grow), iron and chain for the locks, wood for the board's
// movements, and the moor's night for the map (wind, crickets, a distant owl).

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "content/sounds/Instruments.h"
#include "content/sounds/Sounds.h"

namespace content::sounds {

namespace {

Track Silence(double seconds)
{
    return Track(Frames(seconds), 0.0f);
}

void Put(Track& dst, const Track& src, double atSeconds, double gain)
{
    AddAt(dst, src, Frames(atSeconds), gain, false);
}

double Hz(int midi)
{
    return NoteHz(midi);
}

// A small glassy ping: a bright bell with a quick ring.
Track Ping(double hz, double ring)
{
    return Bell(hz, ring, 0.8, 2.0);
}

// 0: tiles cleared while a combo runs: a quick rising triad of plucks and chimes, brighter
// than the plain clearing.
Track ComboClear()
{
    Track out = Silence(0.9);
    const int notes[3] = {76, 79, 83};  // E5 G5 B5
    for (int i = 0; i < 3; ++i) {
        Put(out, PluckString(Hz(notes[i]), 0.25, 0.8, 100 + i), 0.045 * i, 0.5);
        Put(out, Ping(Hz(notes[i] + 12), 0.09), 0.045 * i, 0.18);
    }
    Put(out,
        NoiseBurst(
            0.12, [](double t) { return Pluck(t, 0.12, 0.001, 0.03); }, [](double) { return 6000.0; }, 0.8, 7),
        0.0, 0.25);
    return out;
}

// 1: the fanfare: a brass call up the major chord, a held chord, and bells above it.
Track Fanfare()
{
    Track out = Silence(2.6);
    const int call[4] = {62, 66, 69, 74};  // D4 F#4 A4 D5
    for (int i = 0; i < 3; ++i)
        Put(out, Brass(Hz(call[i]), 0.13), 0.14 * i, 0.35);
    for (int pitch : {62, 66, 69, 74})
        Put(out, Brass(Hz(pitch), 1.1), 0.42, 0.22);
    Put(out, Brass(Hz(call[3]), 1.1), 0.42, 0.18);
    for (int i = 0; i < 4; ++i)
        Put(out, Bell(Hz(call[i] + 24), 0.35, 0.6), 0.42 + 0.09 * i, 0.09);
    Put(out, Drum(70.0, 0.2, 11), 0.42, 0.35);
    AddRoom(out, {0.82, 0.4, 0.35, 1.0});
    return out;
}

// 2: the interface click: a short wooden tap.
Track Click()
{
    Track out = Knock(1700.0, 0.012, 21);
    Track body = Silence(0.08);
    Put(body, out, 0.0, 1.0);
    return body;
}

// 3: a new row arrives: a soft low thump and the rustle of the row.
Track NewRow()
{
    Track out = Silence(0.5);
    Put(out,
        Tone(
            0.35, [](double t) { return 50.0 + 70.0 * std::exp(-t / 0.05); },
            [](double t) { return Pluck(t, 0.35, 0.004, 0.08); }),
        0.0, 0.8);
    Put(out,
        NoiseBurst(
            0.3, [](double t) { return Fade(t, 0.05) * std::exp(-t / 0.07) * Fade(0.3 - t, 0.01); },
            [](double t) { return 1200.0 - 2000.0 * t; }, 1.0, 31),
        0.0, 0.45);
    for (int i = 0; i < 4; ++i)
        Put(out, Knock(420.0 + 40.0 * i, 0.02, 32 + i), 0.03 + 0.035 * i, 0.12);
    return out;
}

// 4: the bomb: a deep boom, a roar of debris, a saturated crack.
Track Bomb()
{
    Track out = Silence(2.0);
    Put(out,
        Tone(
            1.6, [](double t) { return 32.0 + 70.0 * std::exp(-t / 0.08); },
            [](double t) { return Pluck(t, 1.6, 0.003, 0.35); }),
        0.0, 1.0);
    Put(out,
        NoiseBurst(
            1.8, [](double t) { return Pluck(t, 1.8, 0.002, 0.3); },
            [](double t) { return 180.0 + 2500.0 * std::exp(-t / 0.12); }, 0.6, 41),
        0.0, 1.3);
    Put(out,
        NoiseBurst(
            0.05, [](double t) { return Pluck(t, 0.05, 0.0005, 0.012); }, [](double) { return 3000.0; }, 0.7, 42),
        0.0, 0.8);
    Saturate(out, 2.0);
    AddRoom(out, {0.8, 0.6, 0.25, 1.0});
    return out;
}

// 6: lightning: a spitting crackle, then thunder rolling away.
Track Lightning()
{
    Track out = Silence(2.4);
    Random random(61);
    for (int i = 0; i < 70; ++i) {
        const double at = 0.3 * random.Uniform() * random.Uniform();
        const double ring = 0.002 + 0.004 * random.Uniform();
        Put(out,
            NoiseBurst(
                ring * 5, [ring](double t) { return Pluck(t, ring * 5, 0.0002, ring); }, [](double) { return 5000.0; },
                0.7, 600 + i),
            at, 0.5 + 0.5 * random.Uniform());
    }
    Put(out,
        NoiseBurst(
            2.2,
            [](double t) {
                return Fade(t - 0.08, 0.15) * std::exp(-(t - 0.08) / 0.6) * (0.8 + 0.2 * std::sin(kTwoPi * 3.1 * t)) *
                       Fade(2.2 - t, 0.05);
            },
            [](double t) { return 90.0 + 250.0 * std::exp(-t / 0.4); }, 0.7, 62),
        0.0, 2.2);
    return out;
}

// 7: a lock breaks: an iron clank with a few chain rattles after it.
Track LockBreak()
{
    Track out = Silence(0.8);
    static constexpr double kPartials[4] = {1.0, 2.76, 5.40, 8.93};
    for (int i = 0; i < 4; ++i)
        Put(out,
            Tone(
                0.6, [i](double) { return 520.0 * kPartials[i]; },
                [i](double t) { return Pluck(t, 0.6, 0.0005, 0.12 / (1 + i)); }),
            0.0, 0.35 / (1 + 0.5 * i));
    Put(out,
        NoiseBurst(
            0.03, [](double t) { return Pluck(t, 0.03, 0.0003, 0.006); }, [](double) { return 4000.0; }, 0.8, 71),
        0.0, 0.7);
    Random random(72);
    for (int i = 0; i < 5; ++i)
        Put(out, Ping(2400.0 + 1400.0 * random.Uniform(), 0.03), 0.08 + 0.06 * i + 0.02 * random.Uniform(), 0.12);
    return out;
}

// 8: collected tiles, the loading bar full, a hidden item found: a sparkle climbing the
// pentatonic scale.
Track Collected()
{
    Track out = Silence(1.3);
    const int notes[5] = {81, 84, 86, 88, 93};  // A5 C6 D6 E6 A6
    for (int i = 0; i < 5; ++i)
        Put(out, Bell(Hz(notes[i]), 0.25, 0.55), 0.06 * i, 0.28);
    Put(out, PluckString(Hz(69), 0.5, 0.5, 81), 0.0, 0.3);
    AddRoom(out, {0.82, 0.3, 0.35, 1.0});
    return out;
}

// 10: a message opens, a tile or points arrive: a soft bubble and a bell.
Track Pop()
{
    Track out = Silence(0.5);
    Put(out,
        Tone(
            0.12, [](double t) { return 380.0 + 700.0 * Fade(t, 0.1); },
            [](double t) { return Pluck(t, 0.12, 0.003, 0.04); }),
        0.0, 0.7);
    Put(out, Bell(Hz(84), 0.12, 0.4), 0.03, 0.22);
    return out;
}

// 11: a big clearing: a rising whoosh under a full plucked chord.
Track BigClear()
{
    Track out = Silence(1.6);
    Put(out,
        NoiseBurst(
            0.7, [](double t) { return Fade(t, 0.35) * Fade(0.7 - t, 0.25); },
            [](double t) { return 500.0 + 5000.0 * t * t; }, 1.5, 111),
        0.0, 0.5);
    for (int i = 0; i < 4; ++i) {
        const int pitch = 57 + (i == 0 ? 0 : (i == 1 ? 7 : (i == 2 ? 12 : 16)));  // A3 E4 A4 C#5
        Put(out, PluckString(Hz(pitch), 0.8, 0.7, 112 + i), 0.32 + 0.02 * i, 0.4);
    }
    Put(out, Drum(55.0, 0.25, 113), 0.32, 0.6);
    for (int i = 0; i < 3; ++i)
        Put(out, Bell(Hz(81 + 4 * i), 0.3, 0.5), 0.36 + 0.05 * i, 0.12);
    AddRoom(out, {0.82, 0.4, 0.35, 1.0});
    return out;
}

// 12: tiles cleared: a crisp crunch and a few glass tinkles.
Track Clear()
{
    Track out = Silence(0.5);
    Put(out,
        NoiseBurst(
            0.1, [](double t) { return Pluck(t, 0.1, 0.0008, 0.025); }, [](double) { return 3500.0; }, 0.9, 121),
        0.0, 0.55);
    Random random(122);
    for (int i = 0; i < 4; ++i)
        Put(out, Ping(1800.0 + 2200.0 * random.Uniform(), 0.05), 0.01 + 0.03 * i, 0.18);
    Put(out, PluckString(Hz(72), 0.2, 0.6, 123), 0.0, 0.3);
    return out;
}

// 13: tiles falling and columns closing: two soft wooden settles.
Track Settle()
{
    Track out = Silence(0.35);
    Put(out, Knock(300.0, 0.03, 131), 0.0, 0.6);
    Put(out, Knock(240.0, 0.03, 132), 0.07, 0.45);
    Put(out,
        NoiseBurst(
            0.15, [](double t) { return Pluck(t, 0.15, 0.01, 0.04); }, [](double) { return 900.0; }, 0.8, 133),
        0.0, 0.25);
    return out;
}

// 15: a power fully charged: a shimmer sweeping up into a bright chime.
Track PowerCharged()
{
    Track out = Silence(1.3);
    for (int i = 0; i < 8; ++i)
        Put(out, Bell(Hz(69 + 2 * i), 0.08, 0.5), 0.04 * i, 0.15);
    Put(out,
        Tone(
            0.45, [](double t) { return 300.0 + 1500.0 * t; },
            [](double t) { return Fade(t, 0.3) * Fade(0.45 - t, 0.05) * 0.5; }, Wave::Triangle),
        0.0, 0.15);
    Put(out, Bell(Hz(93), 0.35, 0.7), 0.34, 0.35);
    Put(out, Bell(Hz(100), 0.3, 0.5), 0.34, 0.18);
    AddRoom(out, {0.8, 0.3, 0.3, 1.0});
    return out;
}

// 16: a combo starts, a hint: two notes up a fifth.
Track Hint()
{
    Track out = Silence(0.8);
    Put(out, Bell(Hz(76), 0.18, 0.45), 0.0, 0.4);
    Put(out, Bell(Hz(83), 0.22, 0.45), 0.1, 0.4);
    Put(out, PluckString(Hz(64), 0.3, 0.5, 161), 0.0, 0.25);
    return out;
}

// 17: a miss: a dull bonk sliding down.
Track Miss()
{
    Track out = Silence(0.4);
    Put(out,
        Tone(
            0.3, [](double t) { return 260.0 - 120.0 * t / 0.3; }, [](double t) { return Pluck(t, 0.3, 0.003, 0.07); },
            Wave::Triangle),
        0.0, 0.8);
    LowPass(out, 1200.0);
    return out;
}

// 18: a combo ends: three chimes falling back down.
Track ComboEnd()
{
    Track out = Silence(1.0);
    const int notes[3] = {83, 79, 76};
    for (int i = 0; i < 3; ++i)
        Put(out, Bell(Hz(notes[i]), 0.16, 0.35), 0.09 * i, 0.33);
    return out;
}

// 20: the map's call every six seconds: a distant owl.
Track Owl()
{
    Track out = Silence(1.8);
    auto hoot = [](double seconds, double hz, uint64_t seed) {
        Track voice = Tone(
            seconds,
            [hz, seconds](double t) {
                return hz * (1.0 + 0.04 * std::sin(std::numbers::pi * t / seconds)) * (1.0 - 0.06 * t / seconds);
            },
            [seconds](double t) { return Adsr(t, seconds, 0.06, 0.1, 0.8, 0.12); });
        Track breath = NoiseBurst(
            seconds, [seconds](double t) { return Adsr(t, seconds, 0.05, 0.1, 0.6, 0.1); },
            [hz](double) { return hz * 2.0; }, 3.0, seed);
        AddAt(voice, breath, 0, 0.15);
        return voice;
    };
    Put(out, hoot(0.22, 390.0, 201), 0.0, 0.6);
    Put(out, hoot(0.5, 360.0, 202), 0.42, 0.7);
    LowPass(out, 1500.0);
    AddRoom(out, {0.86, 0.5, 0.45, 1.0});
    return out;
}

// 21: the row bonus counting: a short bright blip.
Track CountBlip()
{
    Track out = Silence(0.1);
    Put(out, PluckString(Hz(88), 0.05, 0.7, 211), 0.0, 0.6);
    Put(out, Ping(Hz(100), 0.02), 0.0, 0.25);
    return out;
}

// 22: time up, a loss: a soft brass line falling in minor.
Track TimeUp()
{
    Track out = Silence(2.2);
    const int notes[3] = {69, 65, 62};  // A4 F4 D4
    for (int i = 0; i < 3; ++i)
        Put(out, Brass(Hz(notes[i]), i == 2 ? 0.9 : 0.28), 0.3 * i, 0.4);
    Put(out, Brass(Hz(50), 0.9), 0.6, 0.25);
    Put(out, Drum(50.0, 0.3, 221), 0.6, 0.3);
    AddRoom(out, {0.82, 0.5, 0.3, 1.0});
    return out;
}

// 23: a firework: a rising whistle, the burst, the crackle falling off.
Track Firework()
{
    Track out = Silence(2.4);
    Put(out,
        Tone(
            0.45, [](double t) { return 900.0 + 1800.0 * t; },
            [](double t) { return Fade(t, 0.1) * Fade(0.45 - t, 0.03) * 0.4; }),
        0.0, 0.25);
    Put(out,
        NoiseBurst(
            0.6, [](double t) { return Pluck(t, 0.6, 0.001, 0.09); },
            [](double t) { return 400.0 + 2000.0 * std::exp(-t / 0.05); }, 0.7, 231),
        0.45, 0.9);
    Put(out, Drum(60.0, 0.15, 232), 0.45, 0.5);
    Random random(233);
    for (int i = 0; i < 40; ++i) {
        const double at = 0.55 + 1.3 * random.Uniform();
        const double gain = 0.35 * std::exp(-(at - 0.55) / 0.6);
        Put(out,
            NoiseBurst(
                0.02, [](double t) { return Pluck(t, 0.02, 0.0002, 0.003); }, [](double) { return 6000.0; }, 1.0,
                700 + i),
            at, gain);
    }
    AddRoom(out, {0.84, 0.4, 0.3, 1.0});
    return out;
}

// 24: a recolour arrives: a swirling chime.
Track Recolour()
{
    Track out = Silence(0.9);
    Put(out,
        Tone(
            0.45, [](double t) { return 880.0 * (1.0 + 0.08 * std::sin(kTwoPi * 9.0 * t)) * (1.0 + 0.5 * t); },
            [](double t) { return Pluck(t, 0.45, 0.01, 0.15); }),
        0.0, 0.35);
    for (int i = 0; i < 4; ++i)
        Put(out, Bell(Hz(86 + 3 * i), 0.1, 0.5), 0.05 * i, 0.2);
    AddRoom(out, {0.8, 0.3, 0.3, 1.0});
    return out;
}

}  // namespace

Track Effect(int id)
{
    switch (id) {
    case 0:
        return ComboClear();
    case 1:
        return Fanfare();
    case 2:
        return Click();
    case 3:
        return NewRow();
    case 4:
        return Bomb();
    case 6:
        return Lightning();
    case 7:
        return LockBreak();
    case 8:
        return Collected();
    case 10:
        return Pop();
    case 11:
        return BigClear();
    case 12:
        return Clear();
    case 13:
        return Settle();
    case 15:
        return PowerCharged();
    case 16:
        return Hint();
    case 17:
        return Miss();
    case 18:
        return ComboEnd();
    case 20:
        return Owl();
    case 21:
        return CountBlip();
    case 22:
        return TimeUp();
    case 23:
        return Firework();
    case 24:
        return Recolour();
    default:
        throw std::invalid_argument("sound " + std::to_string(id) + " is not a short effect");
    }
}

// 14: the clock's warning for the last 30 s, looped: a tick and a softer tock each second.
// The loop is exactly one second; both strokes have died away before the seam.
Track ClockWarning()
{
    Track out = Silence(1.0);
    Put(out, Knock(2300.0, 0.01, 141), 0.02, 0.7);
    Put(out, Knock(1600.0, 0.012, 142), 0.52, 0.45);
    Put(out,
        NoiseBurst(
            0.015, [](double t) { return Pluck(t, 0.015, 0.0002, 0.003); }, [](double) { return 5000.0; }, 1.0, 143),
        0.02, 0.3);
    return out;
}

namespace {

// A slow swell around a loop: levels at knots placed unevenly around it, eased from one to
// the next, the last easing back into the first. Gusts come at uneven times and strengths,
// yet the loop meets itself.
class Swell
{
public:
    Swell(double seconds, int knots, uint64_t seed) : m_seconds(seconds)
    {
        Random random(seed);
        double at = 0;
        for (int i = 0; i < knots; ++i) {
            m_times.push_back(at);
            m_levels.push_back(random.Uniform());
            at += (0.4 + 1.2 * random.Uniform());
        }
        for (double& t : m_times)
            t *= seconds / at;  // the knots fill the loop exactly
    }
    // 0 .. 1 at time t (any t; it wraps).
    double operator()(double t) const
    {
        t = std::fmod(t, m_seconds);
        if (t < 0)
            t += m_seconds;
        size_t i = 0;
        while (i + 1 < m_times.size() && m_times[i + 1] <= t)
            ++i;
        const size_t j = (i + 1) % m_times.size();
        const double end = j == 0 ? m_seconds : m_times[j];
        const double u = (t - m_times[i]) / (end - m_times[i]);
        const double e = u * u * (3 - 2 * u);
        return m_levels[i] + (m_levels[j] - m_levels[i]) * e;
    }

private:
    double m_seconds;
    std::vector<double> m_times, m_levels;
};

}  // namespace

// 19: the map's ambience, looped: wind over the moor in gusts that come unevenly, a low drone
// and crickets. The gusts ease around the loop and the filters run around it, so it has no
// seam.
Stereo MapAmbience()
{
    constexpr double kSeconds = 24.0;
    const size_t n = Frames(kSeconds);
    Stereo out(n);

    for (int side = 0; side < 2; ++side) {
        Track wind = WhiteNoise(n, 191 + side);
        Biquad band;
        double phase = 0.0;
        // The same gusts on both sides, the far one a little later, with a flutter of its own.
        const Swell gusts(kSeconds, 9, 190), flutter(kSeconds, 23, 196 + side);
        std::function<float(float)> gust = [&](float x) {
            const double t = phase / kRate;
            phase = std::fmod(phase + 1.0, static_cast<double>(n));
            const double sweep = std::clamp(0.8 * gusts(t - 0.35 * side) + 0.3 * flutter(t) - 0.05, 0.0, 1.0);
            if (static_cast<size_t>(phase) % 32 == 0)
                band.SetBandPass(250.0 + 500.0 * sweep, 0.9);
            const double level = 0.35 + 0.65 * sweep * sweep;
            return static_cast<float>(band.Process(x) * level);
        };
        ProcessLooped(wind, gust);
        OnePole smooth(1800.0);
        ProcessLooped(wind, [&smooth](float x) { return smooth.Process(x); });
        (side == 0 ? out.left : out.right) = wind;
    }
    Scale(out.left, 0.5);
    Scale(out.right, 0.5);

    // A low drone on D, breathing with the wind (whole cycles of the loop).
    const double length = kSeconds;
    for (int k = 0; k < 3; ++k) {
        const double hz = (k == 0 ? 73.42 : (k == 1 ? 110.0 : 146.83));
        // Tuned to a whole number of cycles in the loop so the drone meets itself at the seam.
        const double cycles = std::round(hz * length);
        const Swell breath(length, 5 + 2 * k, 197 + k);
        Track drone = Tone(
            length, [cycles, length](double) { return cycles / length; },
            [breath](double t) { return 0.25 + 0.75 * breath(t); });
        out.AddMono(drone, 0, 0.035, k == 1 ? -0.3 : 0.3, true);
    }

    // Crickets: bursts of fast chirps, placed around the loop (what rings over the end wraps).
    Random random(195);
    for (int i = 0; i < 9; ++i) {
        const double at = kSeconds * (i + 0.5 * random.Uniform()) / 9.0;
        const double hz = 4200.0 + 500.0 * random.Uniform();
        const int chirps = 3 + static_cast<int>(4 * random.Uniform());
        const double pan = random.Bipolar() * 0.8;
        for (int c = 0; c < chirps; ++c) {
            Track chirp = Tone(
                0.03, [hz](double) { return hz; }, [](double t) { return Adsr(t, 0.03, 0.006, 0.005, 0.7, 0.012); });
            out.AddMono(chirp, Frames(at + 0.06 * c), 0.03, pan, true);
        }
    }
    AddRoom(out, {0.85, 0.5, 0.3, 1.0}, true);
    return out;
}

}  // namespace content::sounds
