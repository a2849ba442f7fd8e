// The park's logic cost: one display frame on a full park (21 walkers), one frame of a rush
// (which stores and flushes `ct` to disk every frame), and the wall time to simulate an
// hour of park play headless on a park kept full.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/game.h"
#include "park/park_screen.h"
#include "park/walker.h"
#include "platform/headless/headless.h"
#include "shell/screen_root.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kStart = 1'700'000'000'000;

fs::path makeTempDir() {
  std::string templ = (fs::temp_directory_path() / "velmora-park-bench-XXXXXX").string();
  if (!::mkdtemp(templ.data())) return {};
  return templ;
}

// A game on the park with a saved record of a later run: cart 1 at level 3 (capacity 20),
// `num` customers at the last pause, just now.
struct ParkRun {
  vm::headless::HeadlessServices hs;
  std::unique_ptr<vm::Game> game;
  fs::path dir;

  explicit ParkRun(int num, bool onDisk = false) {
    vm::GameOptions o;
    o.stage.startMs = kStart;
    o.stage.seed = 7;
    if (onDisk) {
      dir = makeTempDir();
      o.saveDir = dir;
    }
    game = std::make_unique<vm::Game>(o, hs.services());
    game->launch();
    vm::SaveStore& so = game->save();
    so.set("ft", true);
    so.set("car", 1);
    so.set("car1lev", 3);
    so.set("kpkp", 3);
    so.set("cmc", 3);
    so.set("ct", 1800);
    so.set("oldtime", kStart / 1000);
    so.set("num", num);
    so.set("coldt", kStart / 1000);
    so.flush();
    game->root().go = false;
    game->root().show("init");
    game->root().show("game");
  }
  ~ParkRun() {
    game.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }
  vm::ParkScreen& park() { return *dynamic_cast<vm::ParkScreen*>(game->root().child("game")); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->stage().runFrame();
  }
  // Swipes the first customer that has walked in and that no other figure covers.
  void serveOne() {
    vm::Clip* park = game->root().child("game");
    if (!park) return;
    auto& list = dynamic_cast<vm::ParkScreen*>(park)->fruitMcList;
    for (vm::Walker* w : list) {
      if (w->isBoy() || w->walkingIn()) continue;
      float gx, gy;
      w->app->globalPos(gx, gy);
      float cx = gx + w->app->width * w->app->globalScaleX() / 2, cy = gy + 70;
      bool covered = false;
      for (vm::Walker* o : list)
        if (o != w && o->depth() > w->depth() && o->visible && o->app->hitTest(cx, cy)) covered = true;
      if (covered) continue;
      vm::Stage& s = game->stage();
      s.pointerDown(cx, cy);
      s.pointerMove(cx + 4, cy);
      s.pointerUp(cx + 4, cy);
      return;
    }
  }
};

void BM_ParkFrameFull(benchmark::State& state) {
  ParkRun run(20);
  run.frames(30 * 12);  // the boy has come and every customer walks
  if (run.park().fruitMcList.size() != 21) state.SkipWithError("the park is not full");
  for (auto _ : state) run.game->stage().runFrame();
  state.counters["walkers"] = double(run.park().fruitMcList.size());
}
BENCHMARK(BM_ParkFrameFull);

// Arg 1: the record on disk, so the per-frame flush of `ct` writes a file; 0: in memory.
void BM_RushFrame(benchmark::State& state) {
  ParkRun run(20, state.range(0) != 0);
  run.frames(30 * 12);
  for (auto _ : state) {
    if (!run.park().flagad) {
      state.PauseTiming();
      run.game->root().m2flag = true;
      run.frames(1);
      state.ResumeTiming();
    }
    run.game->stage().runFrame();
  }
}
BENCHMARK(BM_RushFrame)->Arg(0)->Arg(1);

// An hour of play on a full park: every 3 s, when the park holds all the customers its
// cart allows, the player serves one, so it stays full (about 21 walkers) all the hour.
void BM_SimulateOneHour(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ParkRun run(20);
    state.ResumeTiming();
    const int fps = run.game->stage().fps();
    double walkerSum = 0;
    int samples = 0;
    int served = 0;
    for (int f = 0; f < 3600 * fps; ++f) {
      if (f % (3 * fps) == 0) {
        auto& list = run.park().fruitMcList;
        int customers = 0;
        for (vm::Walker* w : list) customers += w->isBoy() ? 0 : 1;
        if (customers >= run.park().maxFruitCount) {
          run.serveOne();
          ++served;
        }
        walkerSum += double(list.size());
        ++samples;
      }
      run.game->stage().runFrame();
    }
    if (run.game->root().screen() != "game") {
      state.SkipWithError("the park was left");
      break;
    }
    benchmark::DoNotOptimize(run.park().coin);
    state.counters["coins"] = double(run.park().coin);
    state.counters["served"] = served;
    state.counters["mean_walkers"] = samples ? walkerSum / samples : 0;
  }
}
BENCHMARK(BM_SimulateOneHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
