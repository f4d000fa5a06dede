// SPDX-License-Identifier: GPL-3.0-or-later
// Redrawing digit cells: one cell, and the fifty fare cells of a stop.
#include "benchsupport.h"
#include "controls/k_degit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace carnea;

namespace {

// The cell is never shown here; the loop sets a value and then takes the bits of the cell's
// surface, so the timing covers drawing without a window.
void redrawOneCell(benchmark::State &state)
{
    K_Degit cell;
    // The benchmark argument (0, 1 or 2) picks the style, which is set once outside the timed
    // loop.
    cell.setDegitStyle(qint16(state.range(0)));
    qint16 fare = 120;
    for (auto _ : state) {
        cell.setValue(fare);
        // Steps 120, 130, ... 9990 and then back to 120, so two iterations in a row never set the
        // same value and the fare stays well inside qint16.
        fare = qint16(fare == 9990 ? 120 : fare + 10);
        benchmark::DoNotOptimize(cell.surface().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(redrawOneCell)->Arg(0)->Arg(1)->Arg(2);

void redrawFiftyCells(benchmark::State &state)
{
    std::vector<std::unique_ptr<K_Degit>> cells;
    for (int i = 0; i < 50; ++i) {
        cells.push_back(std::make_unique<K_Degit>());
        cells.back()->setFillZero(3);
    }
    int stop = 0;
    for (auto _ : state) {
        // Cell i shows 100 + 10 * ((i + stop) % 80): cell 0 gets 100, then 110, and after 890
        // starts again at 100. Each stop therefore changes every cell.
        for (int i = 0; i < 50; ++i)
            cells[std::size_t(i)]->setValue(qint16(100 + 10 * ((i + stop) % 80)));
        ++stop;
        benchmark::DoNotOptimize(cells.back()->surface().constBits());
    }
    // Counts fifty items per iteration, so the rate is per cell and compares with redrawOneCell.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(redrawFiftyCells);

// Every cell lit, as route setting does.
void resetFiftyCells(benchmark::State &state)
{
    std::vector<std::unique_ptr<K_Degit>> cells;
    for (int i = 0; i < 50; ++i)
        cells.push_back(std::make_unique<K_Degit>());
    for (auto _ : state) {
        for (auto &cell : cells)
            cell->ResetDegit(true);
        benchmark::DoNotOptimize(cells.back()->surface().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(resetFiftyCells);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is constructed, which is when Qt picks its platform plugin.
    // A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
