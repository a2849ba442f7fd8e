// The park's set-up, main loop, walkers, pause and catch-up.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "park/park_clips.h"
#include "park_support.h"
#include "shell/coin_bar.h"
#include "shell/music.h"
#include "shell/small_clips.h"

namespace parktest {
namespace {

using Park = ParkFixture;

TEST_F(Park, FirstBuildFillsTheParkAndStoresOldtime) {
  firstRun();
  set("kpkp", 1);  // the refill check is skipped on the first build
  open();
  auto c = customers();
  ASSERT_EQ(c.size(), 10u);
  for (auto* w : c) {
    EXPECT_EQ(w->x, 750);
    EXPECT_GE(w->y, 550);
    EXPECT_LE(w->y, 749);
    EXPECT_TRUE(w->look() == "kare1Mc" || w->look() == "kare2Mc") << w->look();
    EXPECT_TRUE(w->poji % 100 == 0 && w->poji >= 100 && w->poji <= 600) << w->poji;
  }
  EXPECT_EQ(so().getInt("oldtime"), now());
  EXPECT_EQ(park().kpkp, 1);
  EXPECT_EQ(so().getInt("kpkp"), 1);
  EXPECT_EQ(park().cmc, 4);
  EXPECT_EQ(park().esp, 90);
  EXPECT_FALSE(park().cflag);
}

struct CartCase {
  int car;
  int level;  // stored under the level key of `car` (car1lev for an unknown cart)
  int capacity, pay;
  std::set<int> boys;
};

void PrintTo(const CartCase& c, std::ostream* os) { *os << "car " << c.car << ", level " << c.level; }

class ParkCart : public ParkFixture, public ::testing::WithParamInterface<CartCase> {};

TEST_P(ParkCart, CapacityPayAndBoysFollowTheActiveCart) {
  const CartCase& c = GetParam();
  snapshot(0);
  set("car", c.car);
  int key = c.car >= 1 && c.car <= 3 ? c.car : 1;
  set("car" + std::to_string(key) + "lev", c.level);
  open();
  EXPECT_EQ(park().maxFruitCount, c.capacity);
  EXPECT_EQ(park().eee, c.pay);
  // Boys alternate within the pair; an unknown cart brings none.
  std::set<int> seen;
  for (int round = 0; round < 4; ++round) {
    h.runMs(5100);
    if (vm::BoyWalker* b = boy()) {
      seen.insert(b->boy());
      b->Endm2();
    }
  }
  EXPECT_EQ(seen, c.boys);
}

INSTANTIATE_TEST_SUITE_P(Table, ParkCart,
                         ::testing::Values(CartCase{1, 1, 10, 10, {1, 2}}, CartCase{1, 2, 15, 15, {1, 2}},
                                           CartCase{1, 3, 20, 20, {1, 2}}, CartCase{1, 0, 10, 10, {1, 2}},
                                           CartCase{1, 9, 20, 20, {1, 2}}, CartCase{2, 2, 15, 15, {3, 4}},
                                           CartCase{3, 3, 20, 20, {5, 6}}, CartCase{0, 3, 10, 10, {}},
                                           CartCase{4, 3, 10, 10, {}}, CartCase{-1, 2, 10, 10, {}}),
                         [](const auto& info) {
                           return "car" + vmtest::nameOf(info.param.car) + "_level" +
                                  vmtest::nameOf(info.param.level);
                         });

TEST_F(Park, CustomersArriveEvery90TicksByDayAnd180AtNight) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    snapshot(0);
    set("car", 0);  // no boys, capacity 10
    if (night) set("kpkp", 0);
    open();
    int64_t built = h.stage().runningMs();
    std::vector<int64_t> at;
    size_t last = 0;
    while (at.size() < 3 && h.stage().runningMs() < built + 60000) {
      h.frames(1);
      if (customers().size() > last) at.push_back(h.stage().runningMs() - built);
      last = customers().size();
    }
    ASSERT_EQ(at.size(), 3u);
    int64_t period = night ? 18000 : 9000;
    for (size_t i = 0; i < at.size(); ++i) {
      EXPECT_GE(at[i], period * int64_t(i + 1));
      EXPECT_LT(at[i], period * int64_t(i + 1) + 40);
    }
    EXPECT_EQ(park().esp, night ? 180 : 90);
    EXPECT_EQ(park().color, night ? vm::ParkScreen::color_transform : vm::ParkScreen::dayColor);
    h.root().show("album");
  }
}

TEST_F(Park, OneCustomerMoreThanCapacityAtMostAndABoyCounts) {
  struct Row {
    int car;
    size_t customers;
    bool boy;
  };
  for (Row r : {Row{0, 11, false}, Row{1, 10, true}}) {
    SCOPED_TRACE(r.car);
    snapshot(10);
    set("car", r.car);
    open();
    ASSERT_EQ(customers().size(), 10u);
    h.runMs(9100);  // a boy (cart 1) at 5 s fills the eleventh place before the customer
    EXPECT_EQ(customers().size(), r.customers);
    EXPECT_EQ(boy() != nullptr, r.boy);
    EXPECT_LT(park().count, 5);  // the tick count went back to 0 either way
    h.runMs(18000);
    EXPECT_EQ(customers().size(), r.customers);
    EXPECT_EQ(park().fruitMcList.size(), 11u);
    h.root().show("album");
  }
}

TEST_F(Park, ASwipedCustomerPaysOnTheCoinPopsTenthStep) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    snapshot(1);
    set("car1lev", level);
    set("coin", 100);
    open();
    settle();
    vm::CustomerWalker* c = customers().at(0);
    swipe(c);
    EXPECT_TRUE(c->pulled());
    int frames = 0;
    while (!customers().empty() && frames < 60) {
      h.frames(1);
      ++frames;
    }
    ASSERT_TRUE(customers().empty()) << "never reached the counter";
    EXPECT_TRUE(c->slidingOut());
    // The pop is in flight: nothing paid yet.
    int tya = effects("tyaSE");
    ASSERT_NE(park().child("coinMc"), nullptr);
    EXPECT_EQ(park().coin, 100);
    int steps = 0;
    while (park().child("coinMc") && steps < 20) {
      h.frames(1);
      ++steps;
    }
    EXPECT_EQ(steps, 9);  // the pop was made on step 1 and pays on step 10
    EXPECT_EQ(park().coin, 100 + 5 * (level + 1));
    EXPECT_EQ(effects("tyaSE"), tya + 1);
    // The served customer slides out and goes.
    h.frames(70);
    EXPECT_EQ(park().child("customer"), nullptr);
    ASSERT_TRUE(h.tap("albumBtn"));
    EXPECT_EQ(so().getInt("coin"), 100 + 5 * (level + 1));
  }
}

TEST_F(Park, CoinSumsStopAtTheCeilingTheCounterShows) {
  struct Row {
    nlohmann::json stored;
    int after;  // one customer served at 10 coins
  };
  const Row rows[] = {
      {100, 110},
      {999'999'995, vm::kCoinCeiling},
      {vm::kCoinCeiling, vm::kCoinCeiling},
      // Only an edited record holds more: kept as it is, never wrapped to a negative.
      {2'147'483'647, 2'147'483'647},
      {1e300, 2'147'483'647},
      {-50, -40},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored.dump());
    snapshot(1);
    set("coin", r.stored);
    open();
    settle();
    swipe(customers().at(0));
    for (int i = 0; i < 100 && (!customers().empty() || park().child("coinMc")); ++i) h.frames(1);
    ASSERT_EQ(park().child("coinMc"), nullptr) << "the coin pop never paid";
    EXPECT_EQ(park().coin, r.after);
    h.frames(1);
    EXPECT_EQ(h.find("bar1.scoreTextField")->text(), std::to_string(r.after));
    ASSERT_TRUE(h.tap("albumBtn"));
    EXPECT_EQ(so().getInt("coin"), r.after);
  }
  EXPECT_EQ(vm::addCoins(vm::kCoinCeiling - 1, 2'000'000'000), vm::kCoinCeiling);
  EXPECT_EQ(vm::addCoins(0, 0), 0);
}

TEST_F(Park, BoysComeEveryFiveSecondsByDayOneAtATimeAndTakeTurns) {
  snapshot(0);
  open();
  h.runMs(4900);
  EXPECT_EQ(boy(), nullptr);
  h.runMs(200);
  vm::BoyWalker* b = boy();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(park().cflag);
  EXPECT_GT(b->x, 780);  // came in at 800 within the last few frames
  h.runMs(20000);
  EXPECT_EQ(park().fruitMcList.size(), customers().size() + 1);  // never two
  int prev = b->boy();
  for (int i = 0; i < 4; ++i) {
    boy()->Endm2();
    EXPECT_FALSE(park().cflag);
    h.runMs(5100);
    ASSERT_NE(boy(), nullptr);
    EXPECT_NE(boy()->boy(), prev);
    prev = boy()->boy();
  }
}

TEST_F(Park, ASwipedBoyLeadsToHisStoryOnTheFirstMeetingAndHisRoomLater) {
  struct Row {
    int level;
    const char* screenSuffix;
  };
  for (Row r : {Row{0, "c"}, Row{2, "a"}}) {
    SCOPED_TRACE(r.level);
    snapshot(2);
    set("k1lev", r.level);
    set("k2lev", r.level);
    set("coin", 40);
    open();
    h.root().aflag = true;
    h.root().pflag = 7;
    h.runMs(5100);
    settle();
    vm::BoyWalker* b = boy();
    ASSERT_NE(b, nullptr);
    int n = b->boy();
    swipe(b);
    // The park is left at once: saved, paused, buttons shown but disarmed.
    EXPECT_TRUE(park().left());
    EXPECT_EQ(so().getInt("num"), 2);
    EXPECT_EQ(so().getInt("coin"), 40);
    EXPECT_EQ(so().getInt("kpkp"), 3);  // the park spends no talk
    EXPECT_TRUE(shown("cusBtn"));
    EXPECT_FALSE(h.findAs<vm::PressButton>("cusBtn")->armed());
    for (auto* c : customers()) EXPECT_FALSE(c->visible);
    std::string target = "k" + std::to_string(n) + r.screenSuffix;
    ASSERT_TRUE(h.runUntilScreen(target, 200));
    std::string key = "k" + std::to_string(n) + "lev";
    if (r.level == 0) {
      EXPECT_EQ(so().getInt(key), 1);
      EXPECT_EQ(h.root().pflag, 1);
      EXPECT_FALSE(h.root().aflag);
      EXPECT_EQ(h.root().bgmc()->state(), 2);
    } else {
      EXPECT_EQ(so().getInt(key), 2);
    }
  }
}

// Stands in for a boy's room: arriving spends one talk and the first of three stamps coldt.
void visitRoom(ParkFixture& f, vmtest::GameHarness& h) {
  h.root().show("k1a");
  int k = h.save().getInt("kpkp");
  if (k == 3) h.save().set("coldt", vm::nowSeconds(h.stage()));
  h.save().set("kpkp", k - 1);
  h.save().flush();
  h.root().show("game");
  (void)f;
}

TEST_F(Park, ThreeRoomVisitsBringNightAndTheTalksReturn900sAfterColdt) {
  snapshot(0);
  set("coldt", now() - 5000);
  open();
  int64_t stamp = now();
  for (int i = 0; i < 3; ++i) {
    visitRoom(*this, h);
    h.runMs(1000);
  }
  EXPECT_EQ(so().getInt("coldt"), stamp);
  EXPECT_EQ(park().kpkp, 0);
  EXPECT_EQ(park().esp, 180);
  EXPECT_EQ(park().color, vm::ParkScreen::color_transform);
  // The night is drawn: the background's night with the cart's lamps lit, the buttons' dusk.
  EXPECT_TRUE(park().bg->night());
  EXPECT_EQ(park().bg->look(), "park.bg-night");
  EXPECT_TRUE(h.find("game.bg.lamp")->visible);
  EXPECT_EQ(h.find("cusBtn")->color, vm::ParkScreen::buttonsAtNight);
  h.runMs(20000);
  EXPECT_EQ(boy(), nullptr);  // no boys at night
  // One second short of the refill, then due.
  h.stage().setWallClock((stamp + 899) * 1000);
  h.frames(1);
  EXPECT_EQ(park().kpkp, 0);
  h.stage().setWallClock((stamp + 900) * 1000);
  h.frames(1);
  EXPECT_EQ(park().kpkp, 3);
  h.frames(1);
  EXPECT_EQ(park().color, vm::ParkScreen::dayColor);
  EXPECT_EQ(park().bg->look(), "park.bg");
  EXPECT_FALSE(h.find("game.bg.lamp")->visible);
  EXPECT_EQ(h.find("cusBtn")->color, vm::ParkScreen::dayColor);
  EXPECT_NE(boy(), nullptr);   // the night's boy check is overdue and runs at once
  EXPECT_EQ(park().esp, 180);  // until the next build
  EXPECT_EQ(so().getInt("kpkp"), 0);  // in memory only until the next pause
  rebuild();
  EXPECT_EQ(so().getInt("kpkp"), 3);
  EXPECT_EQ(park().esp, 90);
}

TEST_F(Park, TheDayVideoEndsTheNightWithTheTimeSkipEffect) {
  snapshot(0);
  set("kpkp", 0);
  open();
  int64_t coldt = now();
  h.frames(2);
  ASSERT_TRUE(h.tap("dayBtn"));
  EXPECT_FALSE(shown("cusBtn"));
  h.frames(1);
  ASSERT_TRUE(shown("dayw.movep"));
  ASSERT_TRUE(h.tap("dayw.movep"));
  EXPECT_EQ(adCalls("prepareVideo", "baitian"), 1);
  EXPECT_EQ(adCalls("loadVideo", "baitian"), 1);
  EXPECT_EQ(h.find("dayw")->state(), 2);  // stays open until the reward
  ASSERT_TRUE(h.hs.adEvents.emit("ad_reward_onRewardbaitian"));
  EXPECT_TRUE(h.root().m1flag);
  EXPECT_EQ(h.find("dayw")->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
  h.frames(1);
  EXPECT_FALSE(h.root().m1flag);
  EXPECT_EQ(park().kpkp, 3);
  EXPECT_EQ(so().getInt("dayold"), now());
  EXPECT_EQ(so().getInt("coldt"), coldt - 900);
  vm::Clip* eff2 = h.find("eff2");
  EXPECT_GE(eff2->state(), 2);
  int hen = effects("henSE");
  park().btoff();  // whatever hid the buttons meanwhile, the effect's end shows them
  h.frames(31);
  EXPECT_EQ(eff2->state(), 1);
  EXPECT_EQ(effects("henSE"), hen + 1);
  EXPECT_TRUE(shown("cusBtn"));
  EXPECT_EQ(park().color, vm::ParkScreen::dayColor);
}

TEST_F(Park, ARushLetsACustomerInEvery400msFor31sThenRestartsThePark) {
  snapshot(3);
  set("car", 0);
  open();
  settle();
  park().kcount = 3;
  park().rand_old = 2;
  ASSERT_TRUE(h.tap("movead"));
  h.frames(1);
  ASSERT_TRUE(h.tap("movew.movep"));
  EXPECT_EQ(h.find("movew")->state(), 1);
  EXPECT_FALSE(shown("cusBtn"));  // hidden until the reward
  ASSERT_TRUE(h.hs.adEvents.emit("ad_reward_onRewardjili"));
  EXPECT_TRUE(h.root().m2flag);
  h.clearTrace();
  for (auto* w : customers()) w->Endm2();
  int came = 0;
  int rushFrames = 0;
  int64_t start = h.stage().runningMs();
  // Serve the park empty as it fills so that it never reaches its capacity.
  while (park().flagad || rushFrames == 0) {
    h.frames(1);
    ++rushFrames;
    if (!park().flagad) break;
    EXPECT_FALSE(shown("cusBtn"));
    EXPECT_TRUE(shown("bar1"));
    EXPECT_EQ(park().esp, 4);
    for (auto* w : customers()) {
      ++came;
      w->Endm2();
    }
    ASSERT_LT(rushFrames, 2000);
  }
  int64_t lasted = h.stage().runningMs() - start;
  EXPECT_GE(lasted, 31000);
  EXPECT_LT(lasted, 31100);
  EXPECT_GE(came, 76);
  EXPECT_LE(came, 78);
  // ct was stored on every frame of the rush.
  int ctWrites = 0;
  for (auto& e : h.events("save"))
    if (e["key"] == "ct") ++ctWrites;
  EXPECT_EQ(ctWrites, rushFrames);
  EXPECT_FALSE(h.root().m2flag);
  EXPECT_TRUE(shown("cusBtn"));
  EXPECT_EQ(h.find("eff")->state(), 1);
  EXPECT_EQ(park().esp, 90);
  EXPECT_GE(park().kcount, 3 + 30);  // kept across the restart, not reset
  EXPECT_EQ(park().rand_old, 2);
}

TEST_F(Park, TheRushEndRestartBringsTheSameCustomersWalkingInAfresh) {
  snapshot(4);
  open();
  settle();
  h.runMs(5100);
  ASSERT_NE(boy(), nullptr);
  vm::BoyWalker* b = boy();
  h.root().m2flag = true;
  h.frames(1);
  ASSERT_TRUE(park().flagad);
  // A boy's swipe is ignored during the rush and he keeps listening.
  swipe(b);
  EXPECT_FALSE(park().left());
  EXPECT_TRUE(b->listeningForSwipe());
  int cmc = park().cmc;
  bool cont = park().cont;
  int rand_old = park().rand_old;
  while (park().flagad) h.frames(1);
  EXPECT_EQ(park().fruitMcList.size(), so().getInt("num") + 0u);
  EXPECT_EQ(boy(), nullptr);  // a boy is not brought back
  for (auto* w : customers()) {
    EXPECT_EQ(w->x, 750);  // the old ones had walked in long ago
    EXPECT_TRUE(w->walkingIn());
  }
  EXPECT_EQ(park().cmc, cmc + 1);
  EXPECT_EQ(park().cont, cont);
  EXPECT_EQ(park().rand_old, rand_old);
  // One set of timers: the customer count moves 10 a second.
  int count = park().count;
  h.runMs(1000);
  EXPECT_NEAR(park().count - count, 10, 1);
}

struct AwayCase {
  int num;
  int64_t seconds;
  bool rush;
  size_t after;
  // Background notifications before the return; a second one comes halfway through.
  int backgrounds = 1;
};

void PrintTo(const AwayCase& c, std::ostream* os) {
  *os << "num " << c.num << ", " << c.seconds << " s away" << (c.rush ? ", rush" : "") << ", "
      << c.backgrounds << " background notices";
}

class ParkAway : public ParkFixture, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(ParkAway, ReturnAddsTheCustomersDue) {
  const AwayCase& c = GetParam();
  snapshot(c.num);
  set("car", 0);
  open();
  if (c.rush) {
    h.root().m2flag = true;
    h.frames(1);
    ASSERT_EQ(park().esp, 4);
  }
  h.stage().appEvent(vm::AppEvent::Background);
  EXPECT_EQ(so().getInt("num"), c.num);
  EXPECT_EQ(so().getInt("oldtime"), now());
  for (auto* w : customers()) EXPECT_FALSE(w->visible);
  int64_t shifted = 0;
  if (c.backgrounds > 1) {
    shifted = c.seconds / 2;
    h.stage().shiftWallClock(shifted * 1000);
    h.stage().appEvent(vm::AppEvent::Background);
  }
  h.stage().shiftWallClock((c.seconds - shifted) * 1000);
  h.stage().appEvent(vm::AppEvent::Return);
  EXPECT_EQ(customers().size(), c.after);
  for (auto* w : customers()) EXPECT_TRUE(w->visible);
}

INSTANTIATE_TEST_SUITE_P(Table, ParkAway,
                         ::testing::Values(AwayCase{3, 1800, false, 10}, AwayCase{3, 60, false, 3},
                                           AwayCase{3, 200, false, 5}, AwayCase{3, 40, true, 10},
                                           AwayCase{3, 3, true, 3}, AwayCase{3, -900, false, 3},
                                           AwayCase{10, 3600, false, 10},
                                           AwayCase{3, 200, false, 5, 2}),
                         [](const auto& info) {
                           const AwayCase& c = info.param;
                           return "num" + vmtest::nameOf(c.num) + "_away" + vmtest::nameOf(double(c.seconds)) +
                                  "s" + (c.rush ? "_rush" : "") + (c.backgrounds > 1 ? "_twoBackgrounds" : "");
                         });

TEST_F(Park, BackgroundingFreezesTheParkAndAnHourAwayCatchesUp) {
  snapshot(3);
  set("kpkp", 1);
  set("coldt", now() - 100);
  set("coin", 55);
  open();
  settle();
  h.runMs(2000);
  int count = park().count;
  h.stage().appEvent(vm::AppEvent::Background);
  EXPECT_EQ(so().getInt("count"), count);
  EXPECT_EQ(so().getInt("coin"), 55);
  EXPECT_EQ(so().getInt("kpkp"), 1);
  EXPECT_EQ(so().getInt("cmc"), 4);
  EXPECT_FALSE(park().loopRunning());
  EXPECT_TRUE(park().pollRunning());
  std::vector<double> xs;
  for (auto* w : customers()) xs.push_back(w->x);
  h.runMs(3000);  // frames still run: nothing on the park moves
  EXPECT_EQ(park().count, count);
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(customers()[i]->x, xs[i]);
  park().btoff();
  h.stage().shiftWallClock(3600 * 1000);
  h.stage().appEvent(vm::AppEvent::Return);
  EXPECT_EQ(customers().size(), 10u);
  EXPECT_EQ(park().kpkp, 3);
  EXPECT_EQ(so().getInt("kpkp"), 3);
  EXPECT_TRUE(shown("cusBtn"));
  EXPECT_TRUE(park().loopRunning());
  h.runMs(1000);
  EXPECT_NEAR(park().count - count, 10, 1);
}

TEST_F(Park, AReturnWithoutABackgroundChangesNothing) {
  snapshot(3);
  set("car", 0);
  open();
  settle();
  h.stage().shiftWallClock(3600 * 1000);
  int count = park().count;
  h.stage().appEvent(vm::AppEvent::Return);
  EXPECT_EQ(customers().size(), 3u);
  h.runMs(1000);
  EXPECT_NEAR(park().count - count, 10, 1);  // no second set of timers
}

struct BuildCase {
  int num;
  int64_t away;
  int kpkp;
  size_t customers;
};

void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << "num " << c.num << ", " << c.away << " s away, kpkp " << c.kpkp;
}

class ParkBuild : public ParkFixture, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(ParkBuild, TheSetUpCreditsOneCustomerPerWhole90sAway) {
  const BuildCase& c = GetParam();
  snapshot(c.num, c.away);
  set("car", 0);
  set("kpkp", c.kpkp);
  open();
  EXPECT_EQ(customers().size(), c.customers);
}

INSTANTIATE_TEST_SUITE_P(Table, ParkBuild,
                         ::testing::Values(BuildCase{3, 1800, 3, 10}, BuildCase{3, 60, 3, 3},
                                           BuildCase{3, 180, 3, 5}, BuildCase{3, 3600, 0, 10},
                                           BuildCase{3, 270, 0, 6}, BuildCase{12, 0, 3, 10},
                                           BuildCase{3, -900, 3, 3}, BuildCase{3, -90, 3, 3},
                                           BuildCase{0, 0, 3, 0}),
                         [](const auto& info) {
                           const BuildCase& c = info.param;
                           return "num" + vmtest::nameOf(c.num) + "_away" + vmtest::nameOf(double(c.away)) +
                                  "s_kpkp" + vmtest::nameOf(c.kpkp);
                         });

TEST_F(Park, TheRefillCheckAtSetUpStoresTheTalks) {
  struct Row {
    int64_t coldtAgo;
    int kpkp;
  };
  for (Row r : {Row{899, 1}, Row{900, 3}, Row{-50, 1}}) {
    SCOPED_TRACE(r.coldtAgo);
    snapshot(0);
    set("kpkp", 1);
    set("coldt", now() - r.coldtAgo);
    open();
    EXPECT_EQ(park().kpkp, r.kpkp);
    EXPECT_EQ(so().getInt("kpkp"), r.kpkp);
    h.root().show("album");
  }
  // No talk ever taken: coldt absent reads 0 and a refill is due.
  snapshot(0);
  so().set("coldt", 0);
  set("kpkp", 0);
  open();
  EXPECT_EQ(park().kpkp, 3);
}

// ---- times past 2038 ------------------------------------------------------------------------

// The park with the wall clock in 2040, where whole seconds since the epoch no longer fit in
// 32 bits: every time key is read and stored whole.
class ParkIn2040 : public ParkFixture {
 protected:
  static vmtest::HarnessOptions in2040() {
    vmtest::HarnessOptions o;
    o.startMs = 2'208'988'800'000;  // 2040-01-01 00:00:00 UTC
    return o;
  }
  ParkIn2040() : ParkFixture(in2040()) {}
};

TEST_F(ParkIn2040, CatchUpTalkRefillAndTheDayGateKeepTheirTimes) {
  ASSERT_GT(now(), int64_t{1} << 31);
  // The set-up's catch-up credits 180 s away, not decades.
  snapshot(3, 180);
  set("car", 0);
  open();
  EXPECT_EQ(customers().size(), 5u);
  EXPECT_EQ(so().getInt64("oldtime"), now() - 180);
  // The return's catch-up: 200 s in the background adds two.
  settle();
  away(200);
  EXPECT_EQ(customers().size(), 7u);
  EXPECT_EQ(so().getInt64("oldtime"), now() - 200);
  h.root().show("album");

  // The refill check at set-up, on the loop and in the day button's counter.
  for (int64_t ago : {int64_t{899}, int64_t{900}}) {
    SCOPED_TRACE(ago);
    snapshot(0);
    set("kpkp", 1);
    set("coldt", now() - ago);
    open();
    EXPECT_EQ(park().kpkp, ago >= 900 ? 3 : 1);
    EXPECT_EQ(so().getInt("kpkp"), ago >= 900 ? 3 : 1);
    h.frames(2);
    auto* dd = dynamic_cast<vm::TalkCounter*>(h.find("dayBtn.skin.dd"));
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(dd->timcount()->text(), ago >= 900 ? " 00:00 " : " 00:01 ");
    if (ago < 900) {
      h.stage().shiftWallClock(1000);
      h.frames(1);
      EXPECT_EQ(park().kpkp, 3);  // due on the loop one second later
    }
    h.root().show("album");
  }

  // A room entered with all talks left stamps coldt whole; the night ends 900 s later.
  snapshot(0);
  set("coldt", now() - 5000);
  open();
  int64_t stamp = now();
  for (int i = 0; i < 3; ++i) visitRoom(*this, h);
  EXPECT_EQ(so().getInt64("coldt"), stamp);
  EXPECT_EQ(park().kpkp, 0);
  h.stage().setWallClock((stamp + 899) * 1000);
  h.frames(1);
  EXPECT_EQ(park().kpkp, 0);
  h.stage().setWallClock((stamp + 900) * 1000);
  h.frames(1);
  EXPECT_EQ(park().kpkp, 3);
  h.root().show("album");

  // The watch-together prompt waits 1800 s after a day reward.
  for (int64_t ago : {int64_t{1799}, int64_t{1800}}) {
    SCOPED_TRACE(ago);
    snapshot(0);
    set("dayold", now() - ago);
    open();
    h.root().kflag = 4;
    h.root().mflag = true;
    h.frames(1);
    EXPECT_EQ(shown("cusBtn"), ago < 1800);
    h.runMs(1100);
    EXPECT_EQ(h.find("movedou")->state() != 1, ago >= 1800);  // opened
    h.root().show("album");
  }
}

// A clock set ahead and put back leaves stored times in the future; each counts as now and
// is rewritten, so the talk refill, the customers caught up and the watch-together prompt
// wait at most their own period.
TEST_F(Park, StoredTimesAheadOfTheClockCountAsNow) {
  const int64_t aheads[] = {3600, 365 * 86400, 1'000'000'000'000'000};  // 1 hour, 1 year, 10^18 ms
  for (int64_t ahead : aheads) {
    SCOPED_TRACE(ahead);
    snapshot(3);
    set("car", 0);
    set("kpkp", 0);
    set("coldt", now() + ahead);
    set("oldtime", now() + ahead);
    set("dayold", now() + ahead);
    const int64_t start = now();
    open();
    // Caught up as if the park had been left just now, with the stamps rewritten.
    EXPECT_EQ(customers().size(), 3u);
    EXPECT_EQ(so().getInt64("coldt"), start);
    EXPECT_EQ(so().getInt64("oldtime"), start);
    h.frames(2);
    auto* dd = dynamic_cast<vm::TalkCounter*>(h.find("dayBtn.skin.dd"));
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(dd->timcount()->text(), " 15:00 ");
    // The refill comes one period later.
    h.stage().setWallClock((start + 899) * 1000);
    h.frames(1);
    EXPECT_EQ(park().kpkp, 0);
    h.stage().setWallClock((start + 900) * 1000);
    h.frames(1);
    EXPECT_EQ(park().kpkp, 3);
    // The prompt after a day reward: its stamp counts from when it was read.
    h.root().kflag = 4;
    h.root().mflag = true;
    h.frames(1);
    EXPECT_LE(so().getInt64("dayold"), now());
    h.root().show("album");
    h.stage().setWallClock((so().getInt64("dayold") + 1800) * 1000);
    snapshot(0);
    set("dayold", so().getInt64("dayold"));
    open();
    h.root().kflag = 4;
    h.root().mflag = true;
    h.frames(1);
    h.runMs(1100);
    EXPECT_NE(h.find("movedou")->state(), 1);  // opened
    h.root().show("album");
    h.stage().setWallClock(1'700'000'000'000);
  }
}

TEST_F(Park, EveryFifthEmptyingSendsThePopUp) {
  snapshot(1);
  set("car", 0);
  open();  // cmc 3 stored, 4 after the build
  std::vector<int> cmcs;
  int popups = 0;
  for (int i = 0; i < 7; ++i) {
    while (customers().empty()) h.frames(1);
    h.frames(1);  // a frame with the list not empty
    for (auto* w : customers()) w->Endm2();
    h.frames(1);
    cmcs.push_back(park().cmc);
    h.runMs(600);
    if (h.find("cm1")->state() == 2) {
      ++popups;
      h.find("cm1")->gotoAndStop(1);
    }
  }
  EXPECT_EQ(cmcs, (std::vector<int>{5, 1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(popups, 1);
}

TEST_F(Park, ACycleCounterAtTheTopOfAnIntComesBackToItsCycle) {
  snapshot(1);
  set("car", 0);
  set("cmc", std::numeric_limits<int>::max());  // only an edited record holds this
  open();
  EXPECT_EQ(park().cmc, std::numeric_limits<int>::max());  // the build's step does not wrap it
  while (customers().empty()) h.frames(1);
  h.frames(1);
  for (auto* w : customers()) w->Endm2();
  h.frames(1);
  EXPECT_EQ(park().cmc, 1);
}

TEST_F(Park, WalkersAreDrawnByYInFrontOfTheBackgroundAndBehindTheCounter) {
  snapshot(8);
  open();
  h.runMs(3000);
  auto& kids = park().children();
  ASSERT_EQ(kids.at(0), park().bg);
  std::vector<vm::Walker*> order;
  for (vm::Clip* c : kids)
    if (auto* w = dynamic_cast<vm::Walker*>(c)) order.push_back(w);
  ASSERT_EQ(order.size(), 8u);
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LE(order[i - 1]->y, order[i]->y);
  EXPECT_GT(park().dBox->depth(), order.back()->depth());
}

TEST_F(Park, AWalkerWandersInItsBandAndTurnsAtTheEdges) {
  snapshot(6);
  set("car", 0);
  open();
  for (int i = 0; i < 3000; ++i) {
    h.frames(1);
    for (auto* w : customers()) {
      if (w->walkingIn()) continue;
      // The walk-in's last step may end past the band's right edge (up to 595); from
      // there a walker only turns back. Inside the band it passes an edge by 1 px at most.
      ASSERT_GE(w->x, 49);
      ASSERT_LE(w->x, 596);
      if (w->x > 591) {
        ASSERT_LE(w->moveX, 0);
      }
      ASSERT_GE(w->y, 549);
      ASSERT_LE(w->y, 751);
    }
  }
}

TEST_F(Park, APausedPullKeepsItsCounterTestAndStandsUntilSwipedAgain) {
  snapshot(1);
  set("car", 0);
  open();
  settle();
  vm::CustomerWalker* c = customers().at(0);
  swipe(c);
  h.stage().appEvent(vm::AppEvent::Background);
  EXPECT_FALSE(c->pulled());
  EXPECT_TRUE(c->counterTesting());
  h.stage().appEvent(vm::AppEvent::Return);
  double x = c->x, y = c->y;
  h.frames(30);
  EXPECT_EQ(c->x, x);
  EXPECT_EQ(c->y, y);
  EXPECT_TRUE(c->visible);
  swipe(c);
  h.frames(30);
  EXPECT_TRUE(customers().empty());
}

TEST_F(Park, TheTalkCounterShowsTalksLeftAndTheRefillCountdown) {
  snapshot(0);
  open();
  h.frames(2);
  auto* dd = dynamic_cast<vm::TalkCounter*>(h.find("dayBtn.skin.dd"));
  ASSERT_NE(dd, nullptr);
  EXPECT_TRUE(dd->counting());
  EXPECT_EQ(dd->tc, 900);
  struct Row {
    nlohmann::json coldtAgo;  // null: absent (reads 0)
    const char* text;
  };
  for (Row r : {Row{nullptr, "00:00"}, Row{0, " 15:00 "}, Row{1, " 14:59 "}, Row{841, " 00:59 "},
                Row{900, " 00:00 "}, Row{901, "00:00"}, Row{-100, " 15:00 "}}) {
    so().set("coldt", r.coldtAgo.is_null() ? nlohmann::json(0) : nlohmann::json(now() - r.coldtAgo.get<int>()));
    h.frames(1);
    EXPECT_EQ(dd->timcount()->text(), r.text) << r.coldtAgo;
  }
  // The marker's place reads as the talks left: that many of the three hearts are full.
  struct Talks {
    int kpkp;
    float x;
    int full;
  };
  for (Talks t : {Talks{3, 0, 3}, Talks{2, -25, 2}, Talks{1, -70, 1}, Talks{0, -130, 0}, Talks{7, 0, 3}}) {
    park().kpkp = t.kpkp;
    h.frames(1);
    EXPECT_EQ(dd->ten()->x, t.x) << t.kpkp;
    int full = 0;
    for (int i = 0; i < 3; ++i) {
      vm::Clip* heart = dd->heart(i);
      // Each heart lies between two of the marker's places, clear of the marker itself.
      EXPECT_TRUE(heart->x + heart->width <= dd->ten()->x || heart->x >= dd->ten()->x + dd->ten()->width)
          << "heart " << i << " under the marker at " << t.kpkp;
      if (heart->stateLabel() == "full") ++full;
    }
    EXPECT_EQ(full, t.full) << t.kpkp;
  }
  park().leavePark();  // the leave stops the counter
  EXPECT_FALSE(dd->counting());
}

TEST(ParkTime, CounterTextTable) {
  struct Row {
    int64_t t;
    const char* text;
  };
  for (Row r : {Row{900, " 15:00 "}, Row{300, " 05:00 "}, Row{290, " 04:50 "}, Row{59, " 00:59 "},
                Row{0, " 00:00 "}, Row{1000, " 16:40 "}, Row{6000, " 100:00 "}})
    EXPECT_EQ(vm::TimeGetTimeString(r.t), r.text) << r.t;
}

TEST_F(Park, ButtonsActOnReleaseAndNotAfterASlideOff) {
  snapshot(0);
  open();
  vm::Clip* b = h.find("cusBtn");
  float cx = b->x + b->width / 2, cy = b->y + b->height / 2;
  h.stage().pointerDown(cx, cy);
  EXPECT_EQ(effects("ClickSE"), 1);
  EXPECT_EQ(dynamic_cast<vm::PressButton*>(b)->skin()->stateLabel(), "on");
  h.stage().pointerMove(cx + 300, cy - 400);
  h.stage().pointerUp(cx + 300, cy - 400);
  EXPECT_EQ(h.find("shopwin")->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
  // A release without the slide-off opens the shop and stores the balance.
  park().coin = 321;
  ASSERT_TRUE(h.tap("cusBtn"));
  EXPECT_EQ(so().getInt("coin"), 321);
  EXPECT_NE(h.find("shopwin")->state(), 1);
  EXPECT_FALSE(shown("cusBtn"));
  EXPECT_TRUE(shown("bar1"));
}

TEST_F(Park, ALiftedTouchLeavesThePressedButtonOnceAndOnlyWhileItIsOnStage) {
  snapshot(0);
  open();
  auto* setup = h.findAs<vm::PressButton>("setupBtn");
  float gx, gy;
  setup->globalPos(gx, gy);
  // Lifted over the button: the release acts, then the pointer leaves and the look is idle.
  h.stage().pointerDown(gx + 10, gy + 10);
  EXPECT_EQ(setup->skin()->stateLabel(), "on");
  h.stage().pointerLift(gx + 10, gy + 10);
  EXPECT_NE(h.find("setup")->state(), 1);
  EXPECT_EQ(setup->skin()->stateLabel(), "off");
  EXPECT_FALSE(setup->skin()->listening());
  // A button whose release takes it off the stage hears nothing after it is gone.
  auto* gone = h.root().add<vm::PressButton>("goneBtn", "btn");
  gone->setPos(0, 0);
  gone->setSize(60, 60);
  int ups = 0;
  gone->arm([&] {
    ++ups;
    gone->removeSelf();
  });
  h.stage().pointerDown(5, 5);
  h.stage().pointerLift(5, 5);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(h.root().child("goneBtn"), nullptr);
  // After a slide-off the lift elsewhere neither acts nor leaves a second time.
  auto* cus = h.findAs<vm::PressButton>("cusBtn");
  park().bton();
  h.root().child("setup")->gotoAndStop(1);
  cus->globalPos(gx, gy);
  h.stage().pointerDown(gx + 10, gy + 10);
  EXPECT_EQ(cus->skin()->stateLabel(), "on");
  h.stage().pointerMove(gx - 300, gy - 300);
  EXPECT_EQ(cus->skin()->stateLabel(), "off");
  h.stage().pointerLift(gx - 300, gy - 300);
  EXPECT_EQ(h.find("shopwin")->state(), 1);
  EXPECT_EQ(cus->skin()->stateLabel(), "off");
}

TEST_F(Park, ButtonTable) {
  struct Row {
    const char* button;
    const char* opens;  // a root child sent to its second state, or a screen
    bool leaves;
  };
  for (Row r : {Row{"movead", "movew", false}, Row{"dayBtn", "dayw", false}, Row{"setupBtn", "setup", false},
                Row{"albumBtn", "album", true}, Row{"gatyaBtn", "gatya", true}}) {
    SCOPED_TRACE(r.button);
    snapshot(0);
    open();
    ASSERT_TRUE(h.tap(r.button));
    if (r.leaves) {
      EXPECT_EQ(h.screen(), r.opens);
      EXPECT_EQ(so().getInt("oldtime"), now());
    } else {
      EXPECT_EQ(h.find(r.opens)->state(), 2);
      EXPECT_FALSE(shown("cusBtn"));
    }
    h.root().show("album");
  }
}

}  // namespace
}  // namespace parktest
