#pragma once

#include "types.h"

#include <functional>
#include <random>

namespace runtime {

// The runtime's random numbers: Randomize reseeds from the system timer,
// Rnd yields the next Single r with 0 <= r < 1.
//
// The windows reach the generator through CurrentRandom(); a test can put
// a scripted one in its place with ScopedRandomGenerator.
class RandomGenerator
{
public:
    virtual ~RandomGenerator() = default;
    virtual void Randomize() = 0;
    virtual Single Rnd() = 0;
};

// A Mersenne Twister reseeded from a clock. Reseeding mixes the clock
// reading into the engine's current state rather than replacing the state
// by a function of the clock, so a draw that reseeds many times within one
// clock tick still gets fresh values and cannot stall on a repeated number.
class TimerRandom final : public RandomGenerator
{
public:
    // The clock reads seconds since midnight, as the timer of the forms
    // language does; a test can pass a frozen or scripted clock.
    using Clock = std::function<double()>;

    TimerRandom();
    explicit TimerRandom(Clock clock, std::uint32_t initialSeed = 5489u);

    void Randomize() override;
    Single Rnd() override;

    // The raw 32-bit words the engine yields, for statistical checks of the
    // stream itself.
    std::uint32_t NextWord() { return static_cast<std::uint32_t>(m_engine()); }

    static double SystemTimer();

private:
    Clock m_clock;
    std::mt19937 m_engine;
};

RandomGenerator &CurrentRandom();

class ScopedRandomGenerator
{
public:
    explicit ScopedRandomGenerator(RandomGenerator &replacement);
    ~ScopedRandomGenerator();
    ScopedRandomGenerator(const ScopedRandomGenerator &) = delete;
    ScopedRandomGenerator &operator=(const ScopedRandomGenerator &) = delete;

private:
    RandomGenerator *m_previous;
};

} // namespace runtime
