// Shared set-up of the boys' screen tests: the game brought to the park, fixture talks and
// scenes in place of the real ones, and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "boys/affection_bar.h"
#include "boys/profile.h"
#include "shell/music.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "test_support.h"

namespace boystest {

// A talk that carries its own bar, as a conversation does.
class FixtureTalk : public vm::Clip {
 public:
  FixtureTalk(int boy, int talk) : Clip("fixtureTalk", "fixture.talk"), boy(boy), talk(talk) {
    bar = addKeep<vm::AffectionBar>(vm::boyProfile(boy));
  }
  int boy, talk;
  vm::AffectionBar* bar;
};

// A scene that ends at the park when its end button is tapped, as every scene does.
class FixtureScene : public vm::Clip {
 public:
  FixtureScene(int boy, bool gift, int number)
      : Clip("fixtureScene", "fixture.scene"), boy(boy), gift(gift), number(number) {}
  int boy;
  bool gift;
  int number;

 protected:
  void enterState(int) override {
    auto* b = add<vm::ClickButton>("endBtn", "btn", "结束");
    b->setPos(200, 400);
    b->arm([this] {
      vm::ScreenRoot* r = vm::rootOf(this);
      r->pflag = boy;
      r->show("game");
    });
  }
};

class BoysTest : public ::testing::Test {
 protected:
  vmtest::GameHarness h;
  std::vector<std::tuple<int, bool, int>> scenesMade;
  std::vector<std::pair<int, int>> talksMade;
  bool scenesExist = true;

  void SetUp() override {
    ASSERT_TRUE(h.toParkAsReturningPlayer());
    // In place of the makers the app registered on the root.
    h.root().registerTalkMaker([this](int boy, int talk) -> std::unique_ptr<vm::Clip> {
      talksMade.push_back({boy, talk});
      return std::make_unique<FixtureTalk>(boy, talk);
    });
    h.root().registerSceneMaker([this](int boy, bool gift, int n) -> std::unique_ptr<vm::Clip> {
      if (!scenesExist) return nullptr;
      scenesMade.push_back({boy, gift, n});
      return std::make_unique<FixtureScene>(boy, gift, n);
    });
  }

  // Shows a screen, then sets the keys (after whatever the old screen saved on leaving),
  // then runs `frames` display frames.
  void enter(const std::string& label, const nlohmann::json& keys = nlohmann::json::object(),
             int frames = 1) {
    if (h.screen() == label) h.root().show("game");  // showing the same screen is no entry
    h.root().show(label);
    for (auto& [k, v] : keys.items()) h.save().set(k, v);
    h.frames(frames);
  }
  int effects(const std::string& name) const {
    int n = 0;
    for (auto& e : h.hs.audio.effects) n += e == name;
    return n;
  }
  bool bgmcStopped() { return h.root().bgmc() && h.root().bgmc()->state() == 2; }
  nlohmann::json saved(const std::string& key) {
    const nlohmann::json* v = h.save().raw(key);
    return v ? *v : nlohmann::json();
  }
  // Every save write of `key` in the trace.
  int writes(const std::string& key) {
    int n = 0;
    for (auto& e : h.events("save")) n += e.value("key", "") == key;
    return n;
  }
};

}  // namespace boystest
