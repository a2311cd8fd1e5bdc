// The draw's generator against the Mersenne Twister it replaced, side by
// side: a reseed from the system timer and one word, as Play takes each
// candidate, and a word alone, as a stream read without reseeds. Both read
// the same system timer, so the difference is the generators' own.

#include "mersennerandom.h"
#include "randomgenerator.h"

#include <benchmark/benchmark.h>

namespace {

template <class Generator>
void BM_ReseedAndWord(benchmark::State &state)
{
    Generator random;
    for (auto _ : state) {
        random.Randomize();
        benchmark::DoNotOptimize(random.NextWord());
    }
}

template <class Generator>
void BM_Word(benchmark::State &state)
{
    Generator random;
    for (auto _ : state)
        benchmark::DoNotOptimize(random.NextWord());
}

} // namespace

BENCHMARK_TEMPLATE(BM_ReseedAndWord, runtime::TimerRandom)->Name("ReseedAndWord/ChaCha20");
BENCHMARK_TEMPLATE(BM_ReseedAndWord, MersenneRandom)->Name("ReseedAndWord/MersenneTwister");
BENCHMARK_TEMPLATE(BM_Word, runtime::TimerRandom)->Name("Word/ChaCha20");
BENCHMARK_TEMPLATE(BM_Word, MersenneRandom)->Name("Word/MersenneTwister");

BENCHMARK_MAIN();
