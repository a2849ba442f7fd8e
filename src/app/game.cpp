/*
 * Finds the per-user folders and wires a game together. The constructor builds the save store,
 * then the traced services, then the stage that is handed both; with tracing on, their events are
 * routed into the stage's trace. launch() must run before root(), which dereferences a null
 * pointer until then.
 */
#include "app/game.h"

#include <cstdlib>
#include <iostream>

#include "cards/card_record.h"

namespace vm {

namespace {

// An XDG folder variable counts only when it holds an absolute path; a relative one is
// ignored, as the XDG rules say.
std::filesystem::path xdgFolder(const char* name) {
  const char* x = std::getenv(name);
  // Unset, empty and relative values all give an empty path, which sends the callers to the home
  // folder: `data` fails on its first character, `/data` passes.
  if (!x || *x != '/') return {};
  return x;
}

}  // namespace

std::filesystem::path defaultSaveDir() {
  if (auto x = xdgFolder("XDG_DATA_HOME"); !x.empty()) return x / "velmora";
  if (auto h = userHomeFolder(); !h.empty()) return h / ".local" / "share" / "velmora";
  return {};
}

std::filesystem::path defaultCacheDir() {
  if (auto x = xdgFolder("XDG_CACHE_HOME"); !x.empty()) return x / "velmora";
  if (auto h = userHomeFolder(); !h.empty()) return h / ".cache" / "velmora";
  return {};
}

Game::Game(GameOptions opt, Services backend) : opt_(std::move(opt)) {
  if (!opt_.cardHost.empty()) setCardHost(opt_.cardHost);
  // Tested first, so saveNowhere wins even when saveDir is set.
  if (opt_.saveNowhere)
    save_ = std::make_unique<SaveStore>(SaveStore::Refusal::NoFolder);
  else if (opt_.saveDir.empty())
    save_ = std::make_unique<SaveStore>();
  else
    save_ = std::make_unique<SaveStore>(opt_.saveDir / "save.json");
  traced_ = std::make_unique<TracedServices>(backend);
  stage_ = std::make_unique<Stage>(opt_.stage, traced_->services(), save_.get());
  if (opt_.trace) {
    auto sink = opt_.traceSink;
    if (!sink) sink = [](const nlohmann::json& j) { std::cout << j.dump() << '\n' << std::flush; };
    stage_->setTraceSink(sink);
    Stage* st = stage_.get();
    traced_->setTrace([st](const std::string& kind, nlohmann::json f) { st->trace(kind, std::move(f)); });
    save_->setObserver([st](const std::string& key, const nlohmann::json& v) {
      st->trace("save", {{"key", key}, {"value", v}});
    });
  }
}

Game::~Game() {
  // The stage holds a raw pointer to the save store, so it goes first.
  stage_.reset();
}

void Game::launch() {
  auto r = std::make_unique<ScreenRoot>("velmora");
  ScreenRoot* raw = r.get();
  registerAllScreens(*raw);
  // Non-owning: the move below hands the root to the stage.
  root_ = raw;
  stage_->setRoot(std::move(r));
}

}  // namespace vm
