// The desktop game: the SDL backend around a Game, running its frame loop in a window or,
// with --script, playing the script through the driver and then writing --screenshot.
#include "app/desktop.h"

#include <iostream>
#include <memory>

#include "app/desktop_hooks.h"
#include "app/driver.h"
#include "app/game.h"
#include "cards/card_record.h"
#include "platform/save_store.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/desktop_backend.h"
#include "velmora_config.h"

namespace vm {

int runDesktop(const AppOptions& o) {
  const bool scripted = !o.script.empty();
  sdl::DesktopConfig cfg;
  cfg.screenW = o.screenW;
  cfg.screenH = o.screenH;
  cfg.fps = o.fps;
  cfg.fontPath = o.font.string();
  cfg.ads = o.ads;
  cfg.scripted = scripted;
  sdl::parseRendererChoice(o.renderer, cfg.renderer);  // checked with the command line
  // The player's launches show their first frame from the looks the last one kept.
  if (std::filesystem::path cache = defaultCacheDir(); !scripted && !cache.empty())
    cfg.frameCache = cache / "first-frame";
  // The game's data beside the executable (or in $VELMORA_ASSETS); without it the window
  // would show empty panels, so the game stops and says where it looked.
  sdl::GameData data;
  try {
    data = sdl::findGameData();
  } catch (const sdl::MissingData& e) {
    std::cerr << "velmora: " << e.what() << '\n';
    return 1;
  }
  cfg.assetDir = data.assets;
  cfg.musicDir = data.music;
  // The bundled card pictures are fetched as file:// addresses from this folder only.
  cfg.cardFolder = data.cards;
  cfg.cardLooksDir = data.cardLooks;
  std::string cardHost = o.cardHost.empty() ? std::string(config::cardHost) : o.cardHost;
  if (cardHost.empty()) {
    if (data.cards.empty()) {
      std::cerr << "velmora: found no card pictures: the game's data in " << data.assets.string()
                << " holds no cards/pirk/ folder\n";
      return 1;
    }
    cardHost = fileUrl(data.cards.string());
  }

  std::unique_ptr<sdl::DesktopBackend> backend;
  try {
    backend = std::make_unique<sdl::DesktopBackend>(cfg);
  } catch (const sdl::DesktopError& e) {
    std::cerr << "velmora: " << e.what() << '\n';
    return 1;
  }

  GameOptions go;
  go.stage.fps = o.fps;
  // A script is reproducible unless it asks for another seed.
  go.stage.seed = scripted && !o.seed ? 1 : effectiveSeed(o);
  go.stage.startMs = effectiveStartMs(o);
  // A script never touches the player's own record unless given a folder.
  go.saveDir = !o.saveDir.empty() ? o.saveDir : scripted ? std::filesystem::path() : defaultSaveDir();
  if (!scripted && go.saveDir.empty()) {
    std::cerr << "velmora: no folder for the save: HOME is not set and the user has no home in the password "
                 "database (set HOME or XDG_DATA_HOME, or give --save-dir); saving is off\n";
    go.saveNowhere = true;
  }
  go.trace = o.trace;
  go.cardHost = cardHost;
  Game game(go, backend->services());
  backend->attach(&game.stage());
  game.launch();

  if (!scripted) {
    int rc = backend->run();
    game.save().flushDurable();
    return rc;
  }

  Driver driver(game, nullptr, nullptr, desktopDriverHooks(*backend));
  bool ok = driver.runFile(o.script);
  int rc = 0;
  if (!ok) {
    std::cout.flush();
    std::cerr << driver.error() << '\n';
    rc = 1;
  }
  if (!o.screenshot.empty()) {
    std::string err;
    if (!backend->screenshot(o.screenshot, &err)) {
      std::cerr << "velmora: " << err << '\n';
      if (rc == 0) rc = 1;
    }
  }
  if (!o.saveDir.empty()) game.save().flushDurable();
  return rc;
}

}  // namespace vm
