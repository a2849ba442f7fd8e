// A park fixture over GameHarness: puts a save in place, builds the park and offers the few
// moves the park tests need (swipes, walk-in settling, the background and return).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "park/park_screen.h"
#include "park/time_text.h"
#include "park/walker.h"
#include "test_support.h"

namespace parktest {

class ParkFixture : public ::testing::Test {
 protected:
  explicit ParkFixture(vmtest::HarnessOptions o = {}) : h(std::move(o)) {}

  vmtest::GameHarness h;

  void SetUp() override { h.launch(); }

  vm::SaveStore& so() { return h.save(); }
  int64_t now() { return vm::nowSeconds(h.stage()); }
  void set(const std::string& k, nlohmann::json v) { so().set(k, std::move(v)); }

  // The values the opening stores on the first run.
  void firstRun() {
    set("ft", true);
    set("car", 1);
    set("car1lev", 1);
    set("kpkp", 3);
    set("cmc", 3);
    set("ct", 1800);
  }
  // A later run whose last pause was `away` seconds ago with `num` customers on the park.
  void snapshot(int num, int64_t away = 0) {
    firstRun();
    set("oldtime", now() - away);
    set("num", num);
    set("count", 0);
    set("coldt", now());
  }
  // Shows "game" from "init", where the park music player appears.
  void open() {
    h.root().go = false;
    h.root().show("init");
    h.root().show("game");
    ASSERT_EQ(h.screen(), "game");
  }
  // Builds the park afresh through "ind".
  void rebuild() {
    h.root().show("ind");
    h.frames(1);
    ASSERT_EQ(h.screen(), "game");
  }

  vm::ParkScreen& park() {
    auto* p = h.findAs<vm::ParkScreen>("game");
    EXPECT_NE(p, nullptr);
    return *p;
  }
  std::vector<vm::CustomerWalker*> customers() {
    std::vector<vm::CustomerWalker*> out;
    for (vm::Walker* w : park().fruitMcList)
      if (auto* c = dynamic_cast<vm::CustomerWalker*>(w)) out.push_back(c);
    return out;
  }
  vm::BoyWalker* boy() {
    for (vm::Walker* w : park().fruitMcList)
      if (auto* b = dynamic_cast<vm::BoyWalker*>(w)) return b;
    return nullptr;
  }
  // Runs frames until no walker is still walking in.
  void settle() {
    for (int i = 0; i < 400; ++i) {
      auto& l = park().fruitMcList;
      if (std::none_of(l.begin(), l.end(), [](vm::Walker* w) { return w->walkingIn(); })) return;
      h.frames(1);
    }
    ADD_FAILURE() << "walkers still walking in";
  }
  // A finger put on the walker's figure and moved a little.
  void swipe(vm::Walker* w) {
    float gx, gy;
    w->app->globalPos(gx, gy);
    float cx = gx + w->app->width * w->app->globalScaleX() / 2;
    float cy = gy + w->app->height * w->app->globalScaleY() / 2;
    h.stage().pointerDown(cx, cy);
    h.stage().pointerMove(cx + 4, cy + 2);
    h.stage().pointerUp(cx + 4, cy + 2);
  }
  // The app goes away for `seconds` and comes back.
  void away(int64_t seconds) {
    h.stage().appEvent(vm::AppEvent::Background);
    h.stage().shiftWallClock(seconds * 1000);
    h.stage().appEvent(vm::AppEvent::Return);
  }
  bool shown(const std::string& path) {
    vm::Clip* c = h.find(path);
    return c && c->visibleOnStage();
  }
  int effects(const std::string& name) {
    auto& e = h.hs.audio.effects;
    return int(std::count(e.begin(), e.end(), name));
  }
  int adCalls(const std::string& name, const std::string& position) {
    int n = 0;
    for (auto& c : h.hs.ads.calls)
      if (c.name == name && !c.args.empty() && c.args[0] == position) ++n;
    return n;
  }
};

}  // namespace parktest
