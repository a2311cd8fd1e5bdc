/*
 * Implements a Mersenne Twister generator that is seeded once from system entropy, reseeded by
 * mixing two of its own words with the timer's bits, and read as 24-bit fractions.
 */
#include "mersennerandom.h"

#include <bit>

MersenneRandom::MersenneRandom()
    : m_engine(std::random_device{}())
{
}

void MersenneRandom::Randomize()
{
    const auto bits = std::bit_cast<std::uint64_t>(runtime::TimerRandom::SystemTimer());
    std::seed_seq mix{static_cast<std::uint32_t>(m_engine()), static_cast<std::uint32_t>(m_engine()),
                      static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    m_engine.seed(mix);
}

runtime::Single MersenneRandom::Rnd()
{
    // A float holds the top 24 bits exactly, so the result stays below 1: the largest word gives
    // (2^24 - 1) / 2^24.
    return static_cast<runtime::Single>(m_engine() >> 8) * 0x1p-24f;
}
