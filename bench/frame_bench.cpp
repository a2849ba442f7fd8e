// Logic cost of one display frame on the title screen (headless, nothing drawn).
// Reported as time per frame (us) and the counter frame_ms, ms per frame printed with SI
// prefixes (132u = 0.000132 ms); read the median row.
#include <benchmark/benchmark.h>

#include "app/driver.h"

namespace {

void BM_TitleFrame(benchmark::State& state) {
  vm::HeadlessGame::Config cfg;
  cfg.game.stage.startMs = 1'700'000'000'000;
  vm::HeadlessGame g(cfg);
  if (!g.run("until title", "bench")) {
    state.SkipWithError(g.error().c_str());
    return;
  }
  vm::Stage& stage = g.game.stage();
  for (auto _ : state) stage.runFrame();
  // Wall time per frame in milliseconds.
  state.counters["frame_ms"] =
      benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TitleFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
