#include "module1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

// Random Doubles from a fixed seed, so both sorts get the same inputs on
// every run. Small sizes get many different inputs taken in turn: sorting one
// short input over and over lets the branch predictor learn its outcomes by
// heart, which no real input allows (it made std::sort look ten times faster
// at a thousand elements).
std::vector<std::vector<double>> RandomInputs(std::size_t count)
{
    const std::size_t inputs = std::max<std::size_t>(1, 100'000 / count);
    std::mt19937_64 gen(20240611);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    std::vector<std::vector<double>> result(inputs, std::vector<double>(count));
    for (auto &input : result)
        for (double &v : input)
            v = dist(gen);
    return result;
}

// Each iteration copies an unsorted input and sorts the copy, and the copy is
// timed for both sorts alike: pausing the timer around it would cost more
// than the copy at the small size. The copy is a plain vector copy on both
// sides (VbArray's copy is its vector's), a small share of either sort.

void BM_SortAscending(benchmark::State &state)
{
    const auto count = static_cast<runtime::Long>(state.range(0));
    std::vector<runtime::VbArray<double>> unsorted;
    for (const auto &input : RandomInputs(static_cast<std::size_t>(count))) {
        runtime::VbArray<double> &values = unsorted.emplace_back(1, count);
        for (runtime::Long i = 0; i < count; ++i)
            values(i + 1) = input[static_cast<std::size_t>(i)];
    }

    std::size_t next = 0;
    for (auto _ : state) {
        runtime::VbArray<double> values = unsorted[next];
        next = (next + 1) % unsorted.size();
        Module1::SortAscending(values);
        benchmark::DoNotOptimize(values(1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdSort(benchmark::State &state)
{
    const auto unsorted = RandomInputs(static_cast<std::size_t>(state.range(0)));

    std::size_t next = 0;
    for (auto _ : state) {
        std::vector<double> values = unsorted[next];
        next = (next + 1) % unsorted.size();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_SortAscending)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSort)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
