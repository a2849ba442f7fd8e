// The game assembled: the save record, the stage with its services (wrapped for the trace)
// and the screen root with every screen registered. Both backends and the tests use it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/save_store.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "platform/traced.h"
#include "shell/screen_root.h"

namespace vm {

struct GameOptions {
  StageConfig stage;
  // Folder of the save record; empty keeps the record in memory only (tests).
  std::filesystem::path saveDir;
  // There is no folder for the record (no home): it stays in memory and saving is off.
  bool saveNowhere = false;
  bool trace = false;
  // The card host for this run; empty keeps the build's (the bundled card folder).
  std::string cardHost;
  std::function<void(const nlohmann::json&)> traceSink;  // default: one JSON line on stdout
};

// The per-user data folder named by the application ID ($XDG_DATA_HOME/velmora or
// ~/.local/share/velmora); empty when there is no home. A relative XDG_DATA_HOME or
// XDG_CACHE_HOME is ignored.
std::filesystem::path defaultSaveDir();
// The per-user cache folder ($XDG_CACHE_HOME/velmora, else ~/.cache/velmora); empty when
// there is no home.
std::filesystem::path defaultCacheDir();

class Game {
 public:
  // `backend` supplies the services; it must outlive the game.
  Game(GameOptions opt, Services backend);
  ~Game();
  Stage& stage() { return *stage_; }
  ScreenRoot& root() { return *root_; }
  SaveStore& save() { return *save_; }
  // Builds the root and enters the launch state.
  void launch();

 private:
  GameOptions opt_;
  std::unique_ptr<SaveStore> save_;
  std::unique_ptr<TracedServices> traced_;
  std::unique_ptr<Stage> stage_;
  ScreenRoot* root_ = nullptr;
};

// Fills the root's table of screen factories (defined in src/app/screens.cpp).
void registerAllScreens(ScreenRoot& root);

}  // namespace vm
