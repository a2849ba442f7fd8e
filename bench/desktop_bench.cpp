// The desktop window's costs: process start to the first presented frame (in a real window
// when $DISPLAY is set, and offscreen), one drawn frame of the full park (21 walkers),
// resident memory once the full park is reached, and the CPU the real frame loop takes over
// ten seconds on that park and while a whole line is shown and nothing moves.
// The in-process figures run under SDL's offscreen driver unless VELMORA_BENCH_DISPLAY=1
// (then they use $DISPLAY, e.g. an Xvfb server). Report the medians; bench/table.sh runs
// them the same way every time.
#if VELMORA_HAVE_SDL

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#if VELMORA_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include "desktop_game.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using vmbench::DesktopGame;
using vmbench::epochMs;
using vmbench::onDisplay;
using vmbench::useDrivers;

// A later run reaching the full park: cart 1 at level 3 holds 20 customers, the first
// build fills it, and a boy of the cart comes after 5 s.
std::string toFullPark(int waitMs) {
  return R"(
save set ft true
save set fname "林"
save set mname "小雨"
save set car 1
save set car1lev 3
save set kpkp 3
save set cmc 3
save set ct 1800
save set coin 1200
until title 5000
ad dismiss-splash
frames 2
tap startBtn
until game 3000
wait )" + std::to_string(waitMs) + R"(
expect count game.fruitMcList 21
)";
}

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

struct Usage {
  double cpu = 0;     // user + system seconds, all threads
  double wakeups = 0;  // voluntary context switches, all threads
};

Usage usage() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  Usage u;
  u.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  u.wakeups = double(ru.ru_nvcsw);
  return u;
}

// Runs the real frame loop for `seconds` and reports its CPU share and wake-ups.
void runLoopFor(benchmark::State& state, DesktopGame& g, int seconds) {
  vm::sdl::DesktopBackend* be = g.backend.get();
  std::thread stopper([be, seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    be->requestQuit();
  });
  int drawn0 = be->framesDrawn(), ran0 = be->framesDrawn() + be->framesSkipped();
  double redrawn0 = be->windowsRedrawn();
  Usage u0 = usage();
  auto t0 = std::chrono::steady_clock::now();
  be->run();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Usage u1 = usage();
  stopper.join();
  state.SetIterationTime(wall);
  state.counters["cpu_percent_of_one_core"] = 100.0 * (u1.cpu - u0.cpu) / wall;
  // The stopper thread's own wake-up is one of these.
  state.counters["wakeups_per_s"] = (u1.wakeups - u0.wakeups) / wall;
  state.counters["frames_drawn"] = be->framesDrawn() - drawn0;
  // How much of the window a drawn frame redrew on average (1: all of it).
  if (be->framesDrawn() > drawn0)
    state.counters["redrawn_share"] = (be->windowsRedrawn() - redrawn0) / (be->framesDrawn() - drawn0);
  // Frames the loop ran; the others passed with nothing to do.
  state.counters["frames_run"] = be->framesDrawn() + be->framesSkipped() - ran0;
}

#ifdef VELMORA_EXE
// The environment for the program: ours, with the drivers chosen for this run.
std::vector<std::string> childEnv(bool windowed) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
    env.push_back(v);
  }
  if (!windowed) {
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
  }
  return env;
}

std::vector<char*> cstrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Starts the program with its output (warnings of a missing sound card) going nowhere.
bool spawnQuiet(pid_t& pid, std::vector<std::string> args, std::vector<std::string> env) {
  auto argv = cstrings(args), envp = cstrings(env);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0;
}

// Runs the real program on a script; returns the wall time and the child's peak memory.
bool runProgram(const fs::path& script, bool windowed, double& seconds, long& maxRssKb) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (!spawnQuiet(pid, {VELMORA_EXE, "--script", script.string()}, childEnv(windowed))) return false;
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) < 0) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  maxRssKb = ru.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Process start to the first presented frame, offscreen: the program opens its window,
// builds the game, runs and presents one frame, and exits (so this is an upper bound).
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  fs::path script = writeScript("first.vms", "frames 1\n");
  for (auto _ : state) {
    double s = 0;
    long rss = 0;
    if (!runProgram(script, false, s, rss)) {
      state.SkipWithError("velmora failed");
      break;
    }
    state.SetIterationTime(s);
  }
  fs::remove(script);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->DisplayAggregatesOnly(true);

#if VELMORA_HAVE_X11
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Whether a mapped top-level window shows anything of its own: a pixel on its middle row or
// column that is neither black nor what the screen showed there before the program ran.
bool showsAFrame(Display* d, Window w, XImage* before) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 1 || a.height < 1)
    return false;
  auto differs = [&](XImage* img, int n, bool row) {
    if (!img) return false;
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
      int x = row ? i : 0, y = row ? 0 : i;
      unsigned long p = XGetPixel(img, x, y) & 0xffffff;
      int sx = a.x + (row ? i : a.width / 2), sy = a.y + (row ? a.height / 2 : i);
      unsigned long under = 0;
      if (before && sx >= 0 && sy >= 0 && sx < before->width && sy < before->height)
        under = XGetPixel(before, sx, sy) & 0xffffff;
      found = p != 0 && p != under;
    }
    XDestroyImage(img);
    return found;
  };
  bool seen = differs(XGetImage(d, w, 0, a.height / 2, unsigned(a.width), 1, AllPlanes, ZPixmap), a.width, true);
  if (!seen) seen = differs(XGetImage(d, w, a.width / 2, 0, 1, unsigned(a.height), AllPlanes, ZPixmap), a.height, false);
  return seen;
}

// Process start to the first presented frame in a real window: the player's launch (a first
// run, the intro, audio as the machine has it), timed from exec until the window first shows
// a pixel of its own, polled from outside through the X server. cold:1 starts each run with
// an empty cache folder, as the very first launch does (the first frame's looks are not kept
// yet); cold:2 also gives fontconfig an empty cache of its own, as on a machine whose font
// cache was never built, so the fonts are scanned; cold:0 uses the player's own caches, as
// every later launch does.
void BM_WindowedStartToFirstFrame(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  const bool noFontCache = state.range(0) == 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    state.SkipWithError("no X display ($DISPLAY): skipped");
    return;
  }
  XSetErrorHandler(ignoreXErrors);
  Window root = DefaultRootWindow(d);
  int scr = DefaultScreen(d);
  for (auto _ : state) {
    XImage* before = XGetImage(d, root, 0, 0, unsigned(DisplayWidth(d, scr)), unsigned(DisplayHeight(d, scr)),
                               AllPlanes, ZPixmap);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    std::string saveDir = (fs::temp_directory_path() / ("velmora-bench-first-" + std::to_string(::getpid()))).string();
    fs::remove_all(saveDir);
    std::vector<std::string> env = childEnv(true);
    if (cold) env.push_back("XDG_CACHE_HOME=" + saveDir + "/cache");
    if (noFontCache) {
      // The system's font folders and rules, with a cache folder that starts empty.
      fs::create_directories(saveDir);
      std::ofstream(saveDir + "/fonts.conf")
          << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
             "<fontconfig>\n  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
             "  <cachedir>" << saveDir << "/fontconfig</cachedir>\n"
             "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n";
      env.push_back("FONTCONFIG_FILE=" + saveDir + "/fonts.conf");
    }
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (!spawnQuiet(pid, {VELMORA_EXE, "--save-dir", saveDir}, env)) {
      state.SkipWithError("cannot start velmora");
      break;
    }
    std::set<Window> mapped;
    int maps = 0;
    double ms = -1;
    bool exited = false;
    while (ms < 0) {
      double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (elapsed > 10000) break;
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) {
          mapped.insert(e.xmap.window);
          ++maps;
        } else if (e.type == UnmapNotify) {
          mapped.erase(e.xunmap.window);
        } else if (e.type == DestroyNotify) {
          mapped.erase(e.xdestroywindow.window);
        }
      }
      for (Window w : mapped)
        if (showsAFrame(d, w, before)) {
          ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
          break;
        }
      int status = 0;
      if (ms < 0 && waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        break;
      }
      if (ms < 0) ::usleep(250);
    }
    if (!exited) {
      ::kill(pid, SIGTERM);  // SDL turns it into a quit: the game saves and leaves
      int status = 0;
      for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(10000);
      if (waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    XSelectInput(d, root, NoEventMask);
    if (before) XDestroyImage(before);
    fs::remove_all(saveDir);
    if (ms < 0) {
      state.SkipWithError(exited ? "velmora exited before showing a frame" : "no frame within 10 s");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    state.counters["windows_mapped"] = maps;
  }
  XCloseDisplay(d);
}
BENCHMARK(BM_WindowedStartToFirstFrame)->ArgName("cold")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->DisplayAggregatesOnly(true);
#endif

// Peak resident memory of a run that reaches the full park and stays there 12 s of game time.
void BM_ResidentMemoryAtThePark(benchmark::State& state) {
  fs::path script = writeScript("park.vms", toFullPark(12000));
  long rss = 0;
  for (auto _ : state) {
    double s = 0;
    if (!runProgram(script, onDisplay(), s, rss)) {
      state.SkipWithError("velmora failed");
      break;
    }
    state.SetIterationTime(s);
    state.counters["maxRSS_MiB"] = double(rss) / 1024.0;
    state.counters["maxRSS_MB"] = double(rss) * 1024.0 / 1e6;
  }
  fs::remove(script);
}
BENCHMARK(BM_ResidentMemoryAtThePark)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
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
BENCHMARK(BM_BackendStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->DisplayAggregatesOnly(true);

// One whole frame of the full park drawn and presented (every clip drawn, nothing kept).
void BM_DrawFullParkFrame(benchmark::State& state) {
  DesktopGame g(true);
  if (!g.play(toFullPark(12000))) {
    state.SkipWithError(g.driver->error().c_str());
    return;
  }
  for (auto _ : state) g.backend->draw(true);
}
BENCHMARK(BM_DrawFullParkFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5)->DisplayAggregatesOnly(true);

// One display frame of the full park as the loop runs it: the game's step, then drawing what
// changed and showing it.
void BM_FullParkFrame(benchmark::State& state) {
  DesktopGame g(true);
  if (!g.play(toFullPark(12000))) {
    state.SkipWithError(g.driver->error().c_str());
    return;
  }
  vm::Stage& stage = g.game->stage();
  int drawn0 = g.backend->framesDrawn();
  double redrawn0 = g.backend->windowsRedrawn();
  for (auto _ : state) {
    stage.runFrame();
    g.backend->afterFrame();
  }
  if (g.backend->framesDrawn() > drawn0)
    state.counters["redrawn_share"] = (g.backend->windowsRedrawn() - redrawn0) / (g.backend->framesDrawn() - drawn0);
}
BENCHMARK(BM_FullParkFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(5)->DisplayAggregatesOnly(true);

// The real frame loop for ten seconds on the full park, walkers walking.
void BM_ParkCpu(benchmark::State& state) {
  for (auto _ : state) {
    DesktopGame g(false);
    if (!g.play(toFullPark(12000))) {
      state.SkipWithError(g.driver->error().c_str());
      return;
    }
    runLoopFor(state, g, 10);
  }
}
BENCHMARK(BM_ParkCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true);

// The real frame loop for ten seconds while the opening's first line is shown whole.
void BM_IdleCpuWithAWholeLine(benchmark::State& state) {
  for (auto _ : state) {
    DesktopGame g(false);
    if (!g.play(kToWholeLine)) {
      state.SkipWithError(g.driver->error().c_str());
      return;
    }
    runLoopFor(state, g, 10);
  }
}
BENCHMARK(BM_IdleCpuWithAWholeLine)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true);

}  // namespace

#endif  // VELMORA_HAVE_SDL
