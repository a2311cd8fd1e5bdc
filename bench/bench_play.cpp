// One Play click as the user has it: the handler and the repaint it causes,
// on the offscreen platform, with the heap allocations a click makes
// counted by this program's own malloc. A click writes thirteen texts (the
// result row in the order drawn, then sorted, and the counter), each with
// its conversion and its line layout: that is the allocations' floor.

#include "form1.h"
#include "mersennerandom.h"
#include "randomgenerator.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace {

std::atomic<long long> g_allocations{0};

// The window lives until main ends it, before the application object
// goes: a window outliving the application crashes on its way out.
std::unique_ptr<Form1> g_window;

Form1 &Window()
{
    if (!g_window) {
        g_window = std::make_unique<Form1>();
        g_window->Show();
        QApplication::processEvents();
    }
    return *g_window;
}

// Runs one click per iteration through `click` and reports the
// allocations per click beside the time.
template<typename Click>
void MeasureClicks(benchmark::State &state, Click click)
{
    Form1 &window = Window();
    click(window); // the first click after start fills caches once
    const long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        click(window);
    const long long made = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs/click"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}

void BM_PlayAndRepaint(benchmark::State &state)
{
    MeasureClicks(state, [](Form1 &window) {
        window.Command1_Click();
        // The handler only marks what changed; the repaint is delivered
        // from the event loop, as after a real click.
        QApplication::processEvents();
    });
}
BENCHMARK(BM_PlayAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_PlayHandlerOnly(benchmark::State &state)
{
    MeasureClicks(state, [](Form1 &window) { window.Command1_Click(); });
    QApplication::processEvents();
}
BENCHMARK(BM_PlayHandlerOnly)->Unit(benchmark::kMicrosecond);

// The same handler drawing from the Mersenne Twister the program used
// before, side by side: a click reseeds six times or more.
void BM_PlayHandlerOnlyOldGenerator(benchmark::State &state)
{
    MersenneRandom old;
    runtime::ScopedRandomGenerator installed(old);
    MeasureClicks(state, [](Form1 &window) { window.Command1_Click(); });
    QApplication::processEvents();
}
BENCHMARK(BM_PlayHandlerOnlyOldGenerator)->Unit(benchmark::kMicrosecond);

void BM_ResetAndRepaint(benchmark::State &state)
{
    MeasureClicks(state, [](Form1 &window) {
        window.Command4_Click();
        QApplication::processEvents();
    });
}
BENCHMARK(BM_ResetAndRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

// Every heap block the process asks for, Qt's containers and strings as
// well as operator new (which comes here too), is counted on its way to
// the C library's allocator; freeing is left to it untouched.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *memory, std::size_t size);

void *malloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *memory, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
