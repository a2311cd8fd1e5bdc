// The main window's handlers on an offscreen window: what one Play or
// Reset click costs, the repaint it causes included.

#include "form1.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

Form1 &Window()
{
    static std::unique_ptr<Form1> window = [] {
        auto form = std::make_unique<Form1>();
        form->Show();
        QApplication::processEvents();
        return form;
    }();
    return *window;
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
    return 0;
}
