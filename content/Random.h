#pragma once
// The builders' random numbers: splitmix64, so that the same seed makes the same sounds and the
// same puzzles on every machine. Each builder draws from its own stream (the constant added to
// its seeds), so a seed shared by two builders gives them unrelated numbers.

#include <cstdint>

namespace content {

class Random
{
public:
    Random(uint64_t seed, uint64_t stream) : m_state(seed * 0x9E3779B97F4A7C15ull + stream) {}

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // 0 to n - 1; lo to hi, both included; true with probability p.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(double p) { return Uniform() < p; }

private:
    uint64_t m_state;
};

}  // namespace content
