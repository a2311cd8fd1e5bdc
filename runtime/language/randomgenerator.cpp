#include "randomgenerator.h"

#include "sodiumlibrary.h"

#include <sodium.h>

#include <algorithm>
#include <bit>
#include <chrono>

namespace runtime {

namespace {

RandomGenerator *g_current = nullptr;

TimerRandom::Key SystemKey()
{
    TimerRandom::Key key;
    SodiumLibrary::Instance().randombytes_buf(key.data(), key.size());
    return key;
}

void PutLittleEndian(std::uint64_t value, unsigned char *out)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Every key is used for one stream, so one nonce serves them all.
constexpr std::array<unsigned char, crypto_stream_chacha20_NONCEBYTES> kNonce{};
constexpr std::array<unsigned char, 64> kZeroBlock{};

static_assert(std::tuple_size_v<TimerRandom::Key> == crypto_stream_chacha20_KEYBYTES);

} // namespace

TimerRandom::TimerRandom()
    : TimerRandom(&TimerRandom::SystemTimer)
{
}

TimerRandom::TimerRandom(Clock clock)
    : TimerRandom(std::move(clock), SystemKey())
{
}

TimerRandom::TimerRandom(Clock clock, const Key &key)
    : m_clock(std::move(clock))
    , m_key(key)
    , m_sodium(SodiumLibrary::Instance())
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
    // Key, reading and count fit one 128-byte block of BLAKE2b: a single
    // compression. The hash is unkeyed because the old key is its secret
    // input; BLAKE2b cannot be extended past its end, so the new key is as
    // unknowable as the old one and tells nothing of it.
    std::array<unsigned char, sizeof m_key + 16> input;
    std::copy(m_key.begin(), m_key.end(), input.begin());
    PutLittleEndian(std::bit_cast<std::uint64_t>(m_clock()), input.data() + sizeof m_key);
    PutLittleEndian(++m_reseeds, input.data() + sizeof m_key + 8);
    m_sodium.crypto_generichash(m_key.data(), m_key.size(), input.data(), input.size(), nullptr, 0);
    m_block = 0;
    m_taken = kWordsPerBlock;
}

Single TimerRandom::Rnd()
{
    // 24 random bits fill a Single's mantissa exactly: the result is a
    // multiple of 2^-24 below 1, never rounded up to 1.
    return static_cast<Single>(NextWord() >> 8) * 0x1p-24f;
}

std::uint32_t TimerRandom::NextWord()
{
    if (m_taken == kWordsPerBlock)
        NextBlock();
    return m_words[m_taken++];
}

void TimerRandom::NextBlock()
{
    // The key stream is the encryption of zeros; its bytes are read as
    // little-endian words, so every machine draws the same numbers.
    std::array<unsigned char, kZeroBlock.size()> bytes;
    static_assert(sizeof bytes == 4 * kWordsPerBlock);
    m_sodium.crypto_stream_chacha20_xor_ic(bytes.data(), kZeroBlock.data(), bytes.size(), kNonce.data(), m_block++,
                                           m_key.data());
    for (std::size_t i = 0; i < kWordsPerBlock; ++i)
        m_words[i] = static_cast<std::uint32_t>(bytes[4 * i]) | static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8
                     | static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16
                     | static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    m_taken = 0;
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
