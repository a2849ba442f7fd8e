// The desktop window's costs: process start to the first presented frame, one drawn frame of
// a full park, resident memory once the park is reached, and the CPU the frame loop takes
// over ten seconds while a whole line is shown and nothing moves (the aim: under 2% of one
// core). Runs under SDL's offscreen driver unless VELMORA_BENCH_DISPLAY=1 (then it uses
// $DISPLAY, e.g. an Xvfb server). Report the medians.
#if VELMORA_HAVE_SDL

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "app/driver.h"
#include "app/game.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/stage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

void useDrivers() {
  const char* d = std::getenv("VELMORA_BENCH_DISPLAY");
  if (!(d && std::string(d) == "1")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

const char* kToPark = R"(
save set ft true
save set fname "林"
save set mname "小雨"
save set car 1
save set car1lev 1
save set kpkp 3
save set cmc 3
save set ct 1800
save set coin 1200
until title 5000
ad dismiss-splash
frames 2
tap startBtn
until game 3000
wait 15000
)";

const char* kToWholeLine = R"(
until title 5000
ad dismiss-splash
frames 2
tap startBtn
until opening 2000
tap textBox
frames 2
)";

fs::path writeScript(const std::string& name, const std::string& text) {
  fs::path p = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(p) << text;
  return p;
}

// The game in an offscreen window with a driver for setting the scene.
struct DesktopGame {
  explicit DesktopGame(bool scripted) {
    useDrivers();
    vm::sdl::DesktopConfig cfg;
    cfg.scripted = scripted;
    cfg.nativeDialogs = false;
#ifdef VELMORA_ASSET_DIR
    cfg.assetDir = VELMORA_ASSET_DIR;
#endif
    backend = std::make_unique<vm::sdl::DesktopBackend>(cfg);
    vm::GameOptions go;
    go.stage.startMs = 1'700'000'000'000;
    game = std::make_unique<vm::Game>(go, backend->services());
    backend->attach(&game->stage());
    game->launch();
    vm::DriverHooks hooks;
    auto* be = backend.get();
    hooks.afterFrame = [be] { be->afterFrame(); };
    hooks.ad = [be](const std::string& op, const std::string& pos) { return be->scriptAd(op, pos); };
    hooks.net = [be](bool up) { return be->scriptNet(up); };
    hooks.download = [be](const std::string& op) { return be->scriptDownload(op); };
    driver = std::make_unique<vm::Driver>(*game, nullptr, nullptr, hooks);
  }
  bool play(const char* script) { return driver->run(script, "bench"); }
  std::unique_ptr<vm::sdl::DesktopBackend> backend;
  std::unique_ptr<vm::Game> game;
  std::unique_ptr<vm::Driver> driver;
};

#ifdef VELMORA_EXE
// Runs the real program on a script; returns the wall time and the child's peak memory.
bool runProgram(const fs::path& script, double& seconds, long& maxRssKb) {
  useDrivers();
  std::string exe = VELMORA_EXE, s = script.string(), flag = "--script";
  char* argv[] = {exe.data(), flag.data(), s.data(), nullptr};
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) < 0) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  maxRssKb = ru.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Process start to the first presented frame: the program opens its window, builds the
// game, runs and presents one frame, and exits (so this is an upper bound).
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  fs::path script = writeScript("first.vms", "frames 1\n");
  for (auto _ : state) {
    double s = 0;
    long rss = 0;
    if (!runProgram(script, s, rss)) {
      state.SkipWithError("velmora failed");
      break;
    }
    state.SetIterationTime(s);
  }
  fs::remove(script);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

// Peak resident memory of a run that reaches the park and stays there 15 s of game time.
void BM_ResidentMemoryAtThePark(benchmark::State& state) {
  fs::path script = writeScript("park.vms", kToPark);
  long rss = 0;
  for (auto _ : state) {
    double s = 0;
    if (!runProgram(script, s, rss)) {
      state.SkipWithError("velmora failed");
      break;
    }
    state.SetIterationTime(s);
    state.counters["maxRSS_MiB"] = double(rss) / 1024.0;
  }
  fs::remove(script);
}
BENCHMARK(BM_ResidentMemoryAtThePark)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
#endif

// In-process: window, fonts, audio, services and the game up to the first presented frame.
void BM_BackendStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    DesktopGame g(true);
    g.play("frames 1");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(BM_BackendStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

// One whole frame drawn and presented on a full park (every clip drawn, nothing skipped).
void BM_DrawFullParkFrame(benchmark::State& state) {
  DesktopGame g(true);
  if (!g.play(kToPark)) {
    state.SkipWithError(g.driver->error().c_str());
    return;
  }
  for (auto _ : state) g.backend->draw(true);
}
BENCHMARK(BM_DrawFullParkFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

double cpuSeconds() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The real frame loop for ten seconds while the opening's first line is shown whole.
void BM_IdleCpuWithAWholeLine(benchmark::State& state) {
  for (auto _ : state) {
    DesktopGame g(false);
    if (!g.play(kToWholeLine)) {
      state.SkipWithError(g.driver->error().c_str());
      return;
    }
    vm::sdl::DesktopBackend* be = g.backend.get();
    std::thread stopper([be] {
      std::this_thread::sleep_for(std::chrono::seconds(10));
      be->requestQuit();
    });
    double c0 = cpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    be->run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = cpuSeconds() - c0;
    stopper.join();
    state.SetIterationTime(wall);
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    state.counters["frames_drawn"] = be->framesDrawn();
  }
}
BENCHMARK(BM_IdleCpuWithAWholeLine)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

#endif  // VELMORA_HAVE_SDL
