// The main window's handlers on an offscreen window: what one Play or
// Reset click costs, the repaint it causes included.

#include "form1.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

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

void BM_PlayHandler(benchmark::State &state)
{
    Form1 &window = Window();
    for (auto _ : state)
        window.Command1_Click();
}
BENCHMARK(BM_PlayHandler);

void BM_PlayWithRepaint(benchmark::State &state)
{
    Form1 &window = Window();
    for (auto _ : state) {
        window.Command1_Click();
        window.repaint();
    }
}
BENCHMARK(BM_PlayWithRepaint);

void BM_ResetHandler(benchmark::State &state)
{
    Form1 &window = Window();
    for (auto _ : state)
        window.Command4_Click();
}
BENCHMARK(BM_ResetHandler);

} // namespace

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
