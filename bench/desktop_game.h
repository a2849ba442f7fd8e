// The game in a desktop window for the benchmarks, with a driver for setting the scene.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/desktop_hooks.h"
#include "app/driver.h"
#include "app/game.h"
#include "platform/sdl/desktop_backend.h"
#include "platform/stage.h"

namespace vmbench {

// VELMORA_BENCH_DISPLAY=1: the in-process figures use $DISPLAY (e.g. an Xvfb server).
inline bool onDisplay() {
  const char* d = std::getenv("VELMORA_BENCH_DISPLAY");
  return d && std::string(d) == "1";
}

// Offscreen with SDL's dummy audio; on a display, audio as the machine has it.
inline void useDrivers() {
  if (onDisplay()) return;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline int64_t epochMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// `scripted` false gives the real program's window and frame loop (ads on timers, the real
// wall clock). `adjust` may change the services and options before the game is made.
struct DesktopGame {
  using Adjust = std::function<void(vm::Services&, vm::GameOptions&)>;
  explicit DesktopGame(bool scripted, const Adjust& adjust = nullptr) {
    useDrivers();
    vm::sdl::DesktopConfig cfg;
    cfg.scripted = scripted;
    cfg.nativeDialogs = false;
#ifdef VELMORA_ASSET_DIR
    cfg.assetDir = VELMORA_ASSET_DIR;
    cfg.musicDir = VELMORA_MUSIC_DIR;
#endif
    backend = std::make_unique<vm::sdl::DesktopBackend>(cfg);
    vm::GameOptions go;
    go.stage.startMs = scripted ? 1'700'000'000'000 : epochMs();
    vm::Services services = backend->services();
    if (adjust) adjust(services, go);
    game = std::make_unique<vm::Game>(go, services);
    backend->attach(&game->stage());
    game->launch();
    driver = std::make_unique<vm::Driver>(*game, nullptr, nullptr, vm::desktopDriverHooks(*backend));
  }
  bool play(const std::string& script) { return driver->run(script, "bench"); }
  std::unique_ptr<vm::sdl::DesktopBackend> backend;
  std::unique_ptr<vm::Game> game;
  std::unique_ptr<vm::Driver> driver;
};

}  // namespace vmbench
