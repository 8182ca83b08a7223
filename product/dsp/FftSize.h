#pragma once

#include <cstdint>

// The smallest size of the form 2^l * 3^m * 5^k with l >= 5 that is at least n (a power of two
// up to 32 below that; 1 for n = 0). Gives 0 when no such size fits in 32 bits.
std::uint32_t nextFftSize (std::uint32_t n) noexcept;
