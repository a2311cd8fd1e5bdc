#include "randomgenerator.h"

#include <bit>
#include <chrono>
#include <cstring>

namespace runtime {

namespace {

RandomGenerator *g_current = nullptr;

} // namespace

TimerRandom::TimerRandom()
    : TimerRandom(&TimerRandom::SystemTimer, std::random_device{}())
{
}

TimerRandom::TimerRandom(Clock clock, std::uint32_t initialSeed)
    : m_clock(std::move(clock))
    , m_engine(initialSeed)
{
}

double TimerRandom::SystemTimer()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto midnight = floor<days>(now);
    return duration<double>(now - midnight).count();
}

void TimerRandom::Randomize()
{
    const auto bits = std::bit_cast<std::uint64_t>(m_clock());
    // The new state depends on the old one as much as on the clock: two
    // reseeds at the same clock reading still lead to different states.
    std::seed_seq mix{static_cast<std::uint32_t>(m_engine()),
                      static_cast<std::uint32_t>(m_engine()),
                      static_cast<std::uint32_t>(bits),
                      static_cast<std::uint32_t>(bits >> 32)};
    m_engine.seed(mix);
}

Single TimerRandom::Rnd()
{
    // 24 random bits fill a Single's mantissa exactly: the result is a
    // multiple of 2^-24 below 1, never rounded up to 1.
    return static_cast<Single>(m_engine() >> 8) * 0x1p-24f;
}

RandomGenerator &CurrentRandom()
{
    if (!g_current) {
        static TimerRandom systemRandom;
        g_current = &systemRandom;
    }
    return *g_current;
}

ScopedRandomGenerator::ScopedRandomGenerator(RandomGenerator &replacement)
    : m_previous(&CurrentRandom())
{
    g_current = &replacement;
}

ScopedRandomGenerator::~ScopedRandomGenerator()
{
    g_current = m_previous;
}

} // namespace runtime
