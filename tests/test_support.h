// GameHarness: the whole game on headless services for tests. It runs display frames, finds
// clips by instance-name paths, taps them at their centre, types into fields and keeps every
// trace event for inspection.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/clip_path.h"
#include "app/game.h"
#include "platform/clip.h"
#include "platform/headless/headless.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/screen_root.h"

namespace vmtest {

struct HarnessOptions {
  int fps = 30;
  int64_t startMs = 1'700'000'000'000;  // wall clock at launch
  uint64_t seed = 1;
  // Folder of the save record; empty keeps it in memory.
  std::filesystem::path saveDir;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions o = {}) : opt_(std::move(o)) {
    vm::GameOptions g;
    g.stage.fps = opt_.fps;
    g.stage.startMs = opt_.startMs;
    g.stage.seed = opt_.seed;
    g.saveDir = opt_.saveDir;
    g.trace = true;
    g.traceSink = [this](const nlohmann::json& j) { trace_.push_back(j); };
    game_ = std::make_unique<vm::Game>(std::move(g), hs.services());
    game_->stage().onBackDefault = [this] { ++backDefaults; };
  }
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // The headless services; set hs.screen before launch() to change the device.
  vm::headless::HeadlessServices hs;
  // Times the back key reached the platform's default action.
  int backDefaults = 0;

  // Builds the root and enters the launch state.
  void launch() { game_->launch(); }

  vm::Game& game() { return *game_; }
  vm::Stage& stage() { return game_->stage(); }
  vm::ScreenRoot& root() { return game_->root(); }
  vm::SaveStore& save() { return game_->save(); }
  std::string screen() { return root().screen(); }

  // ---- time
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage().runFrame();
  }
  // Runs frames until the running clock has moved on by at least `ms`.
  void runMs(int64_t ms) {
    int64_t end = stage().runningMs() + ms;
    while (stage().runningMs() < end) stage().runFrame();
  }
  // Runs frames until `label` is shown; false when it is not within maxFrames.
  bool runUntilScreen(const std::string& label, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && screen() != label; ++i) stage().runFrame();
    return screen() == label;
  }

  // ---- finding clips
  // A clip by PATH, found as scripts find it (app/clip_path.h): instance names from the root
  // joined by dots, a list a clip exposes by its name and an index ("game.fruitMcList.0"), a
  // first name that is not the root's child as the one visible clip of that name anywhere.
  // Null when nothing (or, for a bare name, more than one clip) matches; why is in lastError().
  vm::Clip* find(const std::string& path) {
    lastError_.clear();
    vm::Located l = vm::locateClip(stage(), path);
    if (!l.clip) return fail(path + ": " + l.why);
    return l.clip;
  }
  template <class T>
  T* findAs(const std::string& path) {
    return dynamic_cast<T*>(find(path));
  }
  // Every clip of that instance name in the tree, in tree order.
  std::vector<vm::Clip*> findAll(const std::string& name, bool visibleOnly = false) {
    std::vector<vm::Clip*> out;
    std::function<void(vm::Clip*)> walk = [&](vm::Clip* c) {
      if (c->name() == name && (!visibleOnly || c->visibleOnStage())) out.push_back(c);
      for (vm::Clip* k : c->children()) walk(k);
    };
    walk(&root());
    return out;
  }
  const std::string& lastError() const { return lastError_; }

  // ---- input
  // Presses and releases at the clip's centre; fails the test when it is absent or hidden.
  bool tap(vm::Clip* c) {
    if (!c || !c->visibleOnStage()) {
      ADD_FAILURE() << "tap: clip " << (c ? c->name() + " is hidden" : std::string("absent"));
      return false;
    }
    float x, y;
    if (!vm::tapPoint(c, x, y)) c->globalPos(x, y);
    tapAt(x, y);
    return true;
  }
  bool tap(const std::string& path) {
    vm::Clip* c = find(path);
    if (!c) {
      ADD_FAILURE() << "tap " << path << ": " << lastError_;
      return false;
    }
    return tap(c);
  }
  void tapAt(float x, float y) {
    stage().pointerDown(x, y);
    stage().pointerUp(x, y);
  }
  // A release somewhere no clip listens (the stage's top-left corner by default).
  void releaseAnywhere(float x = 1, float y = 1) { tapAt(x, y); }
  // Types into the field at `path`, code point by code point within its limit.
  void type(const std::string& path, const std::string& text) {
    vm::Clip* f = find(path);
    if (!f) {
      ADD_FAILURE() << "type " << path << ": " << lastError_;
      return;
    }
    stage().typeText(f, text);
  }
  // Deletes every character of the field at `path`, as the player would.
  void clearField(const std::string& path) {
    vm::Clip* f = find(path);
    if (!f) {
      ADD_FAILURE() << "clear " << path << ": " << lastError_;
      return;
    }
    while (!f->text().empty()) stage().backspace(f);
  }
  void pressBack() { stage().key("back"); }

  // ---- trace
  const std::vector<nlohmann::json>& trace() const { return trace_; }
  void clearTrace() { trace_.clear(); }
  // The trace events of one kind ("screen", "save", "ad", "music", ...).
  std::vector<nlohmann::json> events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& j : trace_)
      if (j.value("event", "") == kind) out.push_back(j);
    return out;
  }
  // How often `label` was shown.
  int shows(const std::string& label) const {
    int n = 0;
    for (auto& j : trace_)
      if (j.value("event", "") == "screen" && j.value("to", "") == label) ++n;
    return n;
  }

  // ---- roads
  // From launch to the title with Start armed (the intro's end and one more frame).
  bool toTitleReady() {
    if (!runUntilScreen("title")) return false;
    frames(1);
    return true;
  }
  // Presses Start and runs until `next` ("opening" on a first run, "game" otherwise).
  bool startFromTitle(const std::string& next) {
    if (!toTitleReady() || !tap("startBtn")) return false;
    return runUntilScreen(next);
  }
  // From launch to the park as a player whose opening is done (`ft`), with the keys of
  // `record` stored too and flushed before Start is pressed.
  bool toParkAsReturningPlayer(const nlohmann::json& record = nlohmann::json::object()) {
    launch();
    if (!toTitleReady()) return false;
    save().set("ft", true);
    for (auto& [key, value] : record.items()) save().set(key, value);
    save().flush();
    return startFromTitle("game");
  }

 private:
  vm::Clip* fail(const std::string& why) {
    lastError_ = why;
    return nullptr;
  }

  HarnessOptions opt_;
  // Declared before the game: taking the game down still reports events into it.
  std::vector<nlohmann::json> trace_;
  std::string lastError_;
  std::unique_ptr<vm::Game> game_;
};

// A number as part of a parameterised case's name: "-900" reads "minus900", "1.5" "1_5".
inline std::string nameOf(double v) {
  std::ostringstream out;
  out << v;
  std::string s;
  for (char c : out.str()) s += c == '-' ? std::string("minus") : c == '.' ? std::string("_") : std::string(1, c);
  return s;
}

}  // namespace vmtest
