#pragma once

#include "randomgenerator.h"

#include <cstdint>
#include <random>

// The draw's earlier generator, kept here only to be timed beside the
// current one: a Mersenne Twister seeded once from 32 bits of the system's
// entropy, whose reseed mixes two of its own words with the timer's 64 bits
// through std::seed_seq and rebuilds its whole 19,937-bit state. Anyone
// who saw a few columns could search those 32 bits; the program no longer
// uses it.
class MersenneRandom final : public runtime::RandomGenerator
{
public:
    MersenneRandom();

    void Randomize() override;
    runtime::Single Rnd() override;
    std::uint32_t NextWord() { return static_cast<std::uint32_t>(m_engine()); }

private:
    std::mt19937 m_engine;
};
