#pragma once

#include "types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace runtime {

class SodiumLibrary;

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

// The draw's generator: the ChaCha20 key stream of a 256-bit key that comes
// from the operating system at start (libsodium does the cryptography).
// A reseed replaces the key by the BLAKE2b hash of the key, the clock's
// reading and a count of the reseeds, and starts that key's stream afresh.
// So the timer takes part in every reseed, two reseeds at one reading still
// lead to different keys (a draw that reseeds many times within one clock
// tick cannot stall on a repeated number), and no one who sees the numbers
// drawn, or knows when they were drawn, can work out the key or the numbers
// that follow: the key is never shown and cannot be searched for.
//
// Not responsible for the mapping of a value to a lottery number; that is
// the draw's.
class TimerRandom final : public RandomGenerator
{
public:
    // The clock reads seconds since midnight, as the timer of the forms
    // language does; a test can pass a frozen or scripted clock.
    using Clock = std::function<double()>;
    using Key = std::array<std::uint8_t, 32>;

    // The system timer and a key from the operating system.
    TimerRandom();
    // A clock of the caller's and a key from the operating system.
    explicit TimerRandom(Clock clock);
    // A given key: the same key and the same clock readings give the same
    // values, for tests.
    TimerRandom(Clock clock, const Key &key);
    // A copy would draw the very numbers its original draws.
    TimerRandom(const TimerRandom &) = delete;
    TimerRandom &operator=(const TimerRandom &) = delete;

    void Randomize() override;
    Single Rnd() override;

    // The stream's next 32 bits, for statistical checks of the stream
    // itself; Rnd takes its value from the same words.
    std::uint32_t NextWord();

    static double SystemTimer();

private:
    // ChaCha20 yields its stream in blocks of 64 bytes.
    static constexpr std::size_t kWordsPerBlock = 16;

    void NextBlock();

    Clock m_clock;
    Key m_key;
    // Loaded with the first generator made, not with the program.
    const SodiumLibrary &m_sodium;
    std::uint64_t m_reseeds = 0;
    // The block of the key's stream that comes next, and the words of the
    // current one not yet taken (from m_taken on).
    std::uint64_t m_block = 0;
    std::array<std::uint32_t, kWordsPerBlock> m_words{};
    std::size_t m_taken = kWordsPerBlock;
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
