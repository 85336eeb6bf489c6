// The 64-bit FNV-1a hash: the random player reports the files it saves by it, and the kill test
// compares what it reads back with those reports.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint64_t Fnv(const void* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    return h;
}
