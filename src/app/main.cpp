// velmora's entry point: reads the command line, then plays a script headless or opens the
// desktop window.
#include <exception>
#include <iostream>

#include "app/desktop.h"
#include "app/driver.h"
#include "app/options.h"
#include "cards/card_record.h"
#include "platform/sdl/assets.h"
#include "velmora_config.h"

namespace {

// The card folder of the game's own data as a file:// host, when no host is built in and the
// data is there; else empty (the game's default). Headless runs fetch nothing, so a missing
// folder only shows in the addresses traced.
std::string bundledCardHost() {
  if (*vm::config::cardHost) return {};
  try {
    vm::sdl::GameData data = vm::sdl::findGameData();
    if (!data.cards.empty()) return vm::fileUrl(data.cards.string());
  } catch (const vm::sdl::MissingData&) {
  }
  return {};
}

int runHeadless(const vm::AppOptions& o) {
  vm::HeadlessGame::Config cfg;
  cfg.game.stage.fps = o.fps;
  cfg.game.stage.seed = vm::effectiveSeed(o);
  cfg.game.stage.startMs = vm::effectiveStartMs(o);
  cfg.game.saveDir = o.saveDir;  // empty: the record stays in memory
  cfg.game.trace = o.trace;
  cfg.game.cardHost = o.cardHost.empty() ? bundledCardHost() : o.cardHost;
  cfg.screenW = o.screenW;
  cfg.screenH = o.screenH;
  vm::HeadlessGame hg(cfg);
  bool ok = hg.driver.runFile(o.script);
  // Quitting: the record goes to disk durably, as on the device.
  if (!o.saveDir.empty()) hg.game.save().flushDurable();
  if (!ok) {
    std::cout.flush();
    std::cerr << hg.driver.error() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vm::AppOptions opt;
  try {
    opt = vm::parseOptions(argc, argv);
  } catch (const vm::OptionsError& e) {
    std::cerr << "velmora: " << e.what() << "\nTry 'velmora --help'.\n";
    return 2;
  }
  if (opt.help) {
    std::cout << vm::usageText();
    return 0;
  }
  try {
    return opt.headless ? runHeadless(opt) : vm::runDesktop(opt);
  } catch (const std::exception& e) {
    std::cerr << "velmora: " << e.what() << '\n';
    return 1;
  }
}
