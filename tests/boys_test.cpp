// The boys' profiles, rooms, affection bars, gift shops, scene switchers and scene starts.
#include <gtest/gtest.h>

#include <set>

#include "boys/gift_shop.h"
#include "boys/room.h"
#include "boys/scene_request.h"
#include "boys/scene_switcher.h"
#include "boys_support.h"

using boystest::BoysTest;
using boystest::FixtureScene;
using boystest::FixtureTalk;
using nlohmann::json;

// ---- profiles

TEST(BoyProfileTable, NeedsCapsGiftsAndNames) {
  // Both lists are zero-based while levels and gifts count from 1: needs[0] is the points level 1
  // asks for, costs[0] the price of gift 1. A row must hold `cap` needs and `gifts` costs, since
  // the loops below index them without a bounds check.
  struct Row {
    int boy, cart, cap, gifts;
    std::vector<int> needs;
    std::vector<int> costs;
  };
  const std::vector<Row> rows = {
      {1, 1, 10, 5, {60, 120, 180, 240, 300, 360, 420, 480, 540, 600}, {1000, 200, 1500, 600, 2000}},
      {2, 1, 10, 5, {60, 120, 180, 240, 300, 360, 420, 480, 540, 600}, {1200, 600, 2000, 2000, 600}},
      {3, 2, 5, 5, {100, 160, 220, 280, 340}, {100, 150, 1000, 2000, 800}},
      {4, 2, 5, 5, {100, 160, 220, 280, 340}, {1000, 500, 1000, 800, 1500}},
      {5, 3, 8, 4, {100, 160, 220, 280, 340, 400, 460, 520}, {1000, 1500, 500, 500}},
      {6, 3, 7, 2, {100, 160, 220, 280, 340, 400, 460}, {500, 2000}},
  };
  // Unlock levels go by gift position and are the same for every boy. A boy with fewer gifts uses
  // just the front of the list: boy 6, with two, has his at levels 2 and 3.
  const int unlock[] = {2, 3, 4, 5, 5};
  for (const Row& r : rows) {
    SCOPED_TRACE("boy " + std::to_string(r.boy));
    const vm::BoyProfile& b = vm::boyProfile(r.boy);
    EXPECT_EQ(b.number, r.boy);
    EXPECT_EQ(b.cart, r.cart);
    EXPECT_EQ(b.levelCap, r.cap);
    EXPECT_EQ(b.gifts, r.gifts);
    for (int l = 1; l <= r.cap; ++l) EXPECT_EQ(b.need(l), r.needs[l - 1]) << "level " << l;
    // Levels outside 1..cap are read as the nearest one.
    EXPECT_EQ(b.need(0), r.needs.front());
    // Boy 6 has cap 7, so level 10 must give the need of level 7, which is 460.
    EXPECT_EQ(b.need(r.cap + 3), r.needs.back());
    for (int m = 1; m <= r.gifts; ++m) {
      EXPECT_EQ(b.giftOffer(m).giftNumber, m);
      EXPECT_EQ(b.giftOffer(m).cost, r.costs[m - 1]);
      EXPECT_EQ(b.giftOffer(m).unlockLevel, unlock[m - 1]);
      EXPECT_STRNE(b.giftOffer(m).name, "");
    }
    std::string n = std::to_string(r.boy);
    EXPECT_EQ(b.levKey(), "k" + n + "lev");
    EXPECT_EQ(b.expKey(), "k" + n + "exp");
    EXPECT_EQ(b.giftKey(r.gifts), "k" + n + "p" + std::to_string(r.gifts));
    EXPECT_EQ(b.roomLabel(), "k" + n + "a");
    EXPECT_EQ(b.giftScreenLabel(), "k" + n + "b");
    EXPECT_EQ(b.storyScreenLabel(), "k" + n + "c");
    EXPECT_EQ(b.albumPageLabel(), "c" + n);
    EXPECT_EQ(b.walkerClass(), "k" + n + "Mc");
    EXPECT_FALSE(b.displayName().empty());
  }
  // The pool depends on the level: 3 talks up to level 1, 5 at level 2, 8 from level 3 on. Level
  // 40 shows that it stops growing.
  const vm::BoyProfile& b = vm::boyProfile(4);
  EXPECT_EQ(b.talkPoolSize(0), 3);
  EXPECT_EQ(b.talkPoolSize(1), 3);
  EXPECT_EQ(b.talkPoolSize(2), 5);
  EXPECT_EQ(b.talkPoolSize(3), 8);
  EXPECT_EQ(b.talkPoolSize(40), 8);
  using Pages = std::vector<std::pair<int, int>>;
  // Each pair is the first and last episode of a page, both included, with at most six to a page.
  // Boy 6's seventh episode therefore gets a page of its own, {7, 7}.
  EXPECT_EQ(vm::boyProfile(1).episodePages(), (Pages{{1, 6}, {7, 10}}));
  EXPECT_EQ(vm::boyProfile(3).episodePages(), (Pages{{1, 5}}));
  EXPECT_EQ(vm::boyProfile(5).episodePages(), (Pages{{1, 6}, {7, 8}}));
  EXPECT_EQ(vm::boyProfile(6).episodePages(), (Pages{{1, 6}, {7, 7}}));
  // Numbers outside 1..6 fall back to boy 1 on either side.
  EXPECT_EQ(vm::boyProfile(0).number, 1);
  EXPECT_EQ(vm::boyProfile(7).number, 1);
}

// ---- room arrival

TEST_F(BoysTest, ArrivalSpendsATalkAndTheFirstOfThreeStampsTheClock) {
  // `kpkp` is the count of talks saved before the visit and `stored` the count after it. `stamps`
  // tells whether the arrival writes the clock to `coldt`, which happens only when the count goes
  // from 3 to 2. A saved 7 is read as 3, so it stores 2 and stamps too.
  struct Case {
    json kpkp;
    int stored;
    bool stamps;
  };
  const std::vector<Case> cases = {
      {3, 2, true}, {2, 1, false}, {1, 0, false},
      {0, 0, false},       // never below 0
      {7, 2, true},        // a count above 3 is read as 3
      {-4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kpkp " + c.kpkp.dump());
    h.root().show("game");
    h.frames(1);
    // Raised before each entry, so that the check at the end proves the arrival lowered it.
    h.root().aflag = true;
    // Zero frames: the room is shown and the keys are set, but it has not run yet. `coldt` starts
    // at 5 as a marker, so an arrival that does not stamp must leave exactly 5 behind.
    enter("k2a", {{"k2lev", 1}, {"kpkp", c.kpkp}, {"coldt", 5}}, 0);
    // Nothing is spent before the room reaches its waiting state.
    EXPECT_EQ(saved("kpkp"), c.kpkp);
    h.frames(1);
    EXPECT_EQ(h.find("room")->stateLabel(), "wait");
    EXPECT_EQ(saved("kpkp"), c.stored);
    // The stamp is in whole seconds, while the stage clock counts milliseconds.
    EXPECT_EQ(saved("coldt"), c.stamps ? json(h.stage().nowMs() / 1000) : json(5));
    EXPECT_FALSE(h.root().aflag);
  }
}

TEST_F(BoysTest, PickerDrawsFromThePoolOfTheLevelAndNeverRepeatsTheLastDraw) {
  struct Case {
    int boy, level, pool;
  };
  const std::vector<Case> cases = {{1, 1, 3}, {4, 2, 5}, {6, 3, 8}, {3, 5, 8}};
  // Kept outside the loop over the cases so that the first draw for one boy is also compared with
  // the last draw for the boy before him. 0 is no talk number, so the very first draw is free.
  int last = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("boy " + std::to_string(c.boy) + " level " + std::to_string(c.level));
    std::set<int> seen;
    // The size check after the loop needs every number of the pool to turn up, so there must be
    // many more visits than the largest pool of 8. Cutting the count makes a missed number, and so
    // a chance failure, more likely.
    for (int visit = 0; visit < 60; ++visit) {
      std::string n = std::to_string(c.boy);
      // The talk count is filled up again on each visit, as arrival spends one and sixty visits
      // would soon run it out.
      enter("k" + n + "a", {{"k" + n + "lev", c.level}, {"kpkp", 3}});
      ASSERT_TRUE(h.tap("bmae"));
      vm::Clip* room = h.find("room");
      std::string label = room->stateLabel();
      ASSERT_EQ(label.substr(0, 2), "tk");
      int t = std::stoi(label.substr(2));
      EXPECT_GE(t, 1);
      EXPECT_LE(t, c.pool);
      EXPECT_NE(t, last);  // also across boys: rand_old is shared by every room
      EXPECT_EQ(h.root().rand_old, t);
      last = t;
      seen.insert(t);
      // The talk sits on its state as "talk", made for this boy and number.
      auto* talk = dynamic_cast<FixtureTalk*>(room->child("talk"));
      ASSERT_NE(talk, nullptr);
      EXPECT_EQ(talk->boy, c.boy);
      EXPECT_EQ(talk->talk, t);
      // Leaves the room so that the next visit is a new entry with its own draw. `room` and `talk`
      // belong to this visit and must not be used past this point.
      h.root().show("game");
    }
    // Each draw was already held to 1..pool, so a set of exactly this size means every talk of the
    // pool was drawn.
    EXPECT_EQ(int(seen.size()), c.pool);
  }
}

TEST_F(BoysTest, RoomButtonsAreInertOnceATalkIsShownAndTalkWaitsWhileTheShopIsOpen) {
  enter("k1a", {{"k1lev", 3}, {"kpkp", 2}, {"coin", 50}});
  vm::Clip* room = h.find("room");
  vm::Clip* bmae = h.find("bmae");
  float bx, by;
  // The button's centre is taken while it exists. Once a talk is shown the button can no longer be
  // found by name, so later taps must go by position.
  bmae->globalPos(bx, by);
  bx += bmae->width / 2;
  by += bmae->height / 2;

  ASSERT_TRUE(h.tap("bato"));
  auto* shop = h.findAs<vm::GiftShop>("room.shop");
  ASSERT_TRUE(shop && shop->isOpen());
  h.tapAt(bx, by);  // the talk button under or beside the open shop
  EXPECT_EQ(room->stateLabel(), "wait");
  EXPECT_TRUE(talksMade.empty());
  ASSERT_TRUE(h.tap("room.shop.backBtn"));
  EXPECT_FALSE(shop->isOpen());

  ASSERT_TRUE(h.tap("bmae"));
  std::string talk = room->stateLabel();
  ASSERT_EQ(talk.substr(0, 2), "tk");
  EXPECT_EQ(h.find("room.bmae"), nullptr);
  EXPECT_EQ(h.find("room.bato"), nullptr);
  h.tapAt(bx, by);
  EXPECT_EQ(room->stateLabel(), talk);
  // Still the one talk from the button: neither the tap beside the open shop nor the tap during
  // the talk asked the maker for another.
  EXPECT_EQ(talksMade.size(), 1u);
  EXPECT_EQ(saved("kpkp"), 1);  // one talk spent for the visit
}

TEST_F(BoysTest, RoomWithoutATalkGoesOnToThePark) {
  // An empty maker stands for a boy with no talk to show. The pick still moves the room on, and
  // within two frames it must give way to the park rather than stay on an empty state.
  h.root().registerTalkMaker({});
  enter("k2a", {{"k2lev", 1}, {"kpkp", 3}});
  ASSERT_TRUE(h.tap("bmae"));
  h.frames(2);
  EXPECT_EQ(h.screen(), "game");
}

// ---- affection bar

struct BarCase {
  std::string what;
  int boy;
  // JSON rather than int, because these are the values exactly as saved and some cases put them
  // outside the valid range.
  json lev, exp;
  int gain;
  json levAfter, expAfter;  // null: not written by the gain
  std::string hp, shin;
  bool flag;
  float fill;  // the fill's scale after the run (full at the cap, as its figure reads)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.what; }

// BoysTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BarTest : public BoysTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarTest, GainMovesTheBarAsTheRulesSay) {
  const BarCase& c = GetParam();
  const vm::BoyProfile& b = vm::boyProfile(c.boy);
  h.save().set(b.levKey(), c.lev);
  h.save().set(b.expKey(), c.exp);
  auto* bar = h.root().add<vm::AffectionBar>(b);
  bar->exp = 15;  // the first showing adds nothing, whatever exp holds
  // The bar needs this frame to reach state 2, its settled state, before a gain is applied.
  h.frames(1);
  EXPECT_EQ(bar->state(), 2);
  EXPECT_FALSE(bar->flag);
  EXPECT_EQ(saved(b.levKey()), c.lev);

  // The trace is emptied here so that writes() counts only what the gain itself saves.
  h.clearTrace();
  bar->applyGain(c.gain);
  // Saved inside saveGain itself, not a frame later.
  if (c.levAfter.is_null()) {
    // At the cap nothing at all is written, so even an out-of-range saved level, such as 14 for a
    // cap of 10, stays as it was.
    EXPECT_EQ(writes(b.levKey()), 0);
    EXPECT_EQ(writes(b.expKey()), 0);
    EXPECT_EQ(saved(b.levKey()), c.lev);
    EXPECT_EQ(saved(b.expKey()), c.exp);
  } else {
    EXPECT_EQ(saved(b.levKey()), c.levAfter);
    EXPECT_EQ(saved(b.expKey()), c.expAfter);
  }
  EXPECT_EQ(bar->hpText()->text(), c.hp);
  EXPECT_EQ(bar->shinText()->text(), c.shin);
  EXPECT_EQ(bar->flag, c.flag);
  EXPECT_FLOAT_EQ(bar->fill()->scaleX, c.fill);
  // Frames later the gain has not been added a second time.
  json lev = saved(b.levKey()), exp = saved(b.expKey());
  h.frames(3);
  EXPECT_EQ(saved(b.levKey()), lev);
  EXPECT_EQ(saved(b.expKey()), exp);
}

// In "levelUp", 50 + 15 = 65 passes the need of 60: level 2 is saved with the 5 left over, while
// the bar stays full at 60/60 under the old level. Reaching the need exactly also levels up, with
// 0 carried. Points below 0 count as 0 (-50 + 4 gives 4), and points at or past the need count as
// one less than it (999 gives 59). A level of -2 uses level 1's need but is saved back as -2.
INSTANTIATE_TEST_SUITE_P(
    Gains, BarTest,
    ::testing::Values(
        BarCase{"zero", 1, 1, 10, 0, 1, 10, "10/60", "亲密1", false, 10.f / 60},
        BarCase{"two", 2, 2, 100, 2, 2, 102, "102/120", "亲密2", false, 102.f / 120},
        BarCase{"four", 3, 3, 0, 4, 3, 4, "4/220", "亲密3", false, 4.f / 220},
        BarCase{"six", 5, 7, 450, 6, 7, 456, "456/460", "亲密7", false, 456.f / 460},
        BarCase{"levelUp", 1, 1, 50, 15, 2, 5, "60/60", "亲密1", true, 1},
        BarCase{"exactNeed", 1, 1, 45, 15, 2, 0, "60/60", "亲密1", true, 1},
        BarCase{"toCap", 3, 4, 270, 15, 5, 5, "280/280", "亲密4", true, 1},
        BarCase{"capBoy1", 1, 10, 7, 15, nullptr, nullptr, "600/600", "MAX", false, 1},
        BarCase{"capBoy4", 4, 5, 5, 15, nullptr, nullptr, "340/340", "MAX", false, 1},
        BarCase{"capBoy5", 5, 8, 0, 6, nullptr, nullptr, "520/520", "MAX", false, 1},
        BarCase{"capBoy6", 6, 7, 3, 2, nullptr, nullptr, "460/460", "MAX", false, 1},
        // Saved values outside their range read as the nearest valid one.
        BarCase{"levelAboveCap", 2, 14, 30, 15, nullptr, nullptr, "600/600", "MAX", false, 1},
        BarCase{"levelBelowOne", 1, -2, 0, 6, -2, 6, "6/60", "亲密1", false, 6.f / 60},
        BarCase{"negativePoints", 4, 2, -50, 4, 2, 4, "4/160", "亲密2", false, 4.f / 160},
        BarCase{"pointsAboveNeed", 1, 1, 999, 0, 1, 59, "59/60", "亲密1", false, 59.f / 60}),
    [](const auto& info) { return info.param.what; });

TEST_F(BoysTest, BarShownAgainAtTheCapAfterTheLastLevelUpShowsMax) {
  const vm::BoyProfile& b = vm::boyProfile(3);
  h.save().set("k3lev", 4);
  h.save().set("k3exp", 270);
  auto* bar = h.root().add<vm::AffectionBar>(b);
  h.frames(1);
  bar->applyGain(15);
  EXPECT_EQ(saved("k3lev"), 5);
  // A second bar is needed because the first keeps showing the level it filled, 280/280. A new one
  // reads the saved level 5, which is boy 3's cap.
  auto* again = h.root().add<vm::AffectionBar>(b);
  h.frames(1);
  EXPECT_EQ(again->hpText()->text(), "340/340");
  EXPECT_EQ(again->shinText()->text(), "MAX");
  EXPECT_FLOAT_EQ(again->fill()->scaleX, 1) << "the fill agrees with 340/340";
  EXPECT_EQ(saved("k3exp"), 5);  // the carry is kept, never shown
}

// ---- gift shop

TEST_F(BoysTest, GiftBoughtAtExactlyItsCostPlaysItsSceneAndIsOwnedForGood) {
  // Gift 1 of boy 1 costs 1000, so the balance equals the price and the purchase must go through
  // and leave 0. Level 5 is past the unlock level, so the coins alone decide.
  enter("k1a", {{"k1lev", 5}, {"kpkp", 1}, {"coin", 1000}, {"k1exp", 12}});
  ASSERT_TRUE(h.tap("bato"));
  EXPECT_EQ(h.find("room.shop.bar1.scoreTextField")->text(), "1000");
  ASSERT_TRUE(h.tap("room.shop.p1.p1Btn"));
  EXPECT_EQ(h.find("room.shop.p1")->stateLabel(), "confirm");
  h.hs.audio.effects.clear();
  ASSERT_TRUE(h.tap("buyBtn"));
  // A purchase has a sound of its own, which replaces both the refusal sound and the usual click.
  EXPECT_EQ(effects("tyaSE"), 1);
  EXPECT_EQ(effects("buSE"), 0);
  EXPECT_EQ(effects("ClickSE"), 0);
  EXPECT_EQ(saved("coin"), 0);
  EXPECT_EQ(saved("k1p1"), true);
  EXPECT_EQ(saved("k1lev"), 5);
  EXPECT_EQ(saved("k1exp"), 12);
  EXPECT_EQ(saved("kpkp"), 0);  // the visit's talk only
  EXPECT_EQ(h.screen(), "k1b");
  // On the way to a scene `pflag` carries the number of the entry to play, here gift 1, and the
  // switcher turns it into "ep1".
  EXPECT_EQ(h.root().pflag, 1);
  EXPECT_FALSE(h.root().aflag);
  EXPECT_TRUE(bgmcStopped());
  ASSERT_EQ(scenesMade.size(), 1u);
  EXPECT_EQ(scenesMade[0], std::make_tuple(1, true, 1));
  EXPECT_EQ(h.find("switcher")->stateLabel(), "ep1");

  // The next visit: the tile is dimmed and its badge owned; the park comes back after it.
  ASSERT_TRUE(h.tap("endBtn"));
  EXPECT_EQ(h.screen(), "game");
  // Level and coins would both allow another purchase, so only the saved ownership can block the
  // tile.
  enter("k1a", {{"kpkp", 3}, {"coin", 5000}});
  ASSERT_TRUE(h.tap("bato"));
  auto* item = h.findAs<vm::GiftItem>("room.shop.p1");
  EXPECT_TRUE(item->kp);
  EXPECT_FLOAT_EQ(item->tile()->alpha, 0.3f);
  EXPECT_FALSE(item->tile()->armed());
  EXPECT_EQ(item->badge()->stateLabel(), "owned");
  h.tap("room.shop.p1.p1Btn");
  EXPECT_EQ(item->stateLabel(), "tile");
}

TEST_F(BoysTest, GiftRefusedOneCoinShortStoresNothing) {
  struct Case {
    json coin;
    std::string shown;
  };
  for (const Case& c : {Case{599, "599"}, Case{nullptr, "0"}}) {
    SCOPED_TRACE(c.shown);
    enter("k2a", {{"k2lev", 5}, {"kpkp", 2}});
    // Set after the entry but before the shop opens, since the shop shows the balance it finds on
    // opening.
    h.save().set("coin", c.coin);  // null reads as an absent key
    ASSERT_TRUE(h.tap("bato"));
    EXPECT_EQ(h.find("room.shop.bar1.scoreTextField")->text(), c.shown);
    ASSERT_TRUE(h.tap("room.shop.p5.p1Btn"));  // boy 2's gift 5 costs 600
    h.hs.audio.effects.clear();
    h.clearTrace();
    ASSERT_TRUE(h.tap("buyBtn"));
    // The second tap proves that a refusal leaves the panel open and its button live: two taps,
    // two refusal sounds.
    ASSERT_TRUE(h.tap("buyBtn"));
    EXPECT_EQ(effects("buSE"), 2);
    EXPECT_EQ(effects("tyaSE"), 0);
    EXPECT_TRUE(h.events("save").empty());
    EXPECT_EQ(h.screen(), "k2a");
    EXPECT_EQ(h.find("room.shop.p5")->stateLabel(), "confirm");
    EXPECT_FALSE(bgmcStopped());
  }
}

TEST_F(BoysTest, TilesFollowLevelAndOwnership) {
  struct Case {
    int boy;
    int level;
    std::vector<int> owned;
    std::vector<std::string> badges;  // per tile
  };
  // For boy 3 at level 4, gifts 1 to 3 (levels 2, 3, 4) are reached and gifts 4 and 5 (level 5)
  // are not. Gift 2 is owned, which leaves 1 and 3 for sale.
  const std::vector<Case> cases = {
      {1, 1, {}, {"locked", "locked", "locked", "locked", "locked"}},
      {3, 4, {2}, {"sale", "owned", "sale", "locked", "locked"}},
      {4, 5, {1, 5}, {"owned", "sale", "sale", "sale", "owned"}},
      {5, 3, {}, {"sale", "sale", "locked", "locked"}},
      {6, 2, {2}, {"sale", "locked"}},  // owned but not yet reached reads as locked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("boy " + std::to_string(c.boy));
    const vm::BoyProfile& b = vm::boyProfile(c.boy);
    // More coins than any gift costs, so the badges can follow only level and ownership.
    json keys = {{b.levKey(), c.level}, {"kpkp", 2}, {"coin", 100000}};
    for (int m : c.owned) keys[b.giftKey(m)] = true;
    enter(b.roomLabel(), keys);
    ASSERT_TRUE(h.tap("bato"));
    vm::Clip* shop = h.find("room.shop");
    int tiles = 0;
    for (vm::Clip* k : shop->children()) tiles += dynamic_cast<vm::GiftItem*>(k) != nullptr;
    EXPECT_EQ(tiles, b.gifts);
    for (int m = 1; m <= b.gifts; ++m) {
      auto* item = dynamic_cast<vm::GiftItem*>(shop->child("p" + std::to_string(m)));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->badge()->stateLabel(), c.badges[m - 1]) << "gift " << m;
      bool live = c.badges[m - 1] == "sale";
      EXPECT_EQ(item->tile()->armed(), live) << "gift " << m;
      EXPECT_FLOAT_EQ(item->tile()->alpha, live ? 1.f : 0.3f);
    }
    // Each tile of a shop still closes by the back button.
    ASSERT_TRUE(h.tap("room.shop.backBtn"));
    EXPECT_FALSE(h.findAs<vm::GiftShop>("room.shop")->isOpen());
    // Showing the shop must not alter ownership, not even for boy 6's gift 2, which is shown as
    // locked.
    for (int m : c.owned) EXPECT_EQ(saved(b.giftKey(m)), true);
  }
}

TEST_F(BoysTest, CancelReturnsToALiveTileAndItsPanelIsDeadAfterwards) {
  enter("k3a", {{"k3lev", 2}, {"kpkp", 2}, {"coin", 50}});
  ASSERT_TRUE(h.tap("bato"));
  ASSERT_TRUE(h.tap("room.shop.p1.p1Btn"));
  auto* item = h.findAs<vm::GiftItem>("room.shop.p1");
  // The item takes its copy of the balance when the panel opens, which is why the balance changed
  // further down is seen only on reopening.
  EXPECT_EQ(item->coin, 50);
  vm::Clip* buy = h.find("buyBtn");
  float bx, by;
  buy->globalPos(bx, by);
  ASSERT_TRUE(h.tap("cancelBtn"));
  EXPECT_EQ(item->stateLabel(), "tile");
  EXPECT_TRUE(item->tile()->armed());
  h.hs.audio.effects.clear();
  h.tapAt(bx + 10, by + 10);  // where the buy button was
  EXPECT_TRUE(h.hs.audio.effects.empty());
  // The panel opened again reads the balance again.
  h.save().set("coin", 100);
  ASSERT_TRUE(h.tap("room.shop.p1.p1Btn"));
  EXPECT_EQ(item->coin, 100);
  ASSERT_TRUE(h.tap("buyBtn"));
  EXPECT_EQ(saved("coin"), 0);
  EXPECT_EQ(h.screen(), "k3b");
  EXPECT_EQ(h.root().pflag, 1);
}

// ---- switchers and scene starts

TEST_F(BoysTest, SwitcherShowsEntryPflagOrGoesOnToThePark) {
  struct Case {
    int boy;
    bool gift;
    int entries;
    int states;  // the first state, the entries and any states that hold nothing
  };
  // The state count is one first state, the entries, and any empty states: boy 1's story has 1 +
  // 10 + 1 = 12, boy 6's gifts 1 + 2 + 3 = 6.
  const std::vector<Case> cases = {{1, false, 10, 12}, {2, false, 10, 12}, {3, false, 5, 6},
                                   {4, false, 5, 6},   {5, false, 8, 9},   {6, false, 7, 8},
                                   {1, true, 5, 6},    {4, true, 5, 6},    {5, true, 4, 6},
                                   {6, true, 2, 6}};
  for (const Case& c : cases) {
    const vm::BoyProfile& b = vm::boyProfile(c.boy);
    std::string label = c.gift ? b.giftScreenLabel() : b.storyScreenLabel();
    SCOPED_TRACE(label);
    for (int p : {1, c.entries}) {
      scenesMade.clear();
      // Must be set before the screen is entered, as the switcher picks its state from `pflag`
      // when it is shown.
      h.root().pflag = p;
      enter(label);
      auto* sw = h.findAs<vm::SceneSwitcher>("switcher");
      ASSERT_NE(sw, nullptr);
      EXPECT_EQ(sw->entries(), c.entries);
      EXPECT_EQ(sw->stateCount(), c.states);
      // stateOf gives 0 for a label that does not exist, so there is no entry past the last.
      EXPECT_EQ(sw->stateOf("ep" + std::to_string(c.entries + 1)), 0);
      EXPECT_EQ(sw->stateLabel(), "ep" + std::to_string(p));
      auto* scene = dynamic_cast<FixtureScene*>(sw->child("scene"));
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scenesMade, (std::vector<std::tuple<int, bool, int>>{{c.boy, c.gift, p}}));
    }
    for (int p : {0, c.entries + 1, -3}) {
      h.root().pflag = p;
      enter(label, json::object(), 2);
      EXPECT_EQ(h.screen(), "game") << "pflag " << p;
    }
  }
  // An entry without a scene also goes on to the park.
  scenesExist = false;
  h.root().pflag = 2;
  enter("k4c", json::object(), 2);
  EXPECT_EQ(h.screen(), "game");
}

TEST_F(BoysTest, StartersHandOverAndTheSceneEndsAtThePark) {
  h.save().set("k5lev", 0);
  h.save().set("kpkp", 2);
  vm::startFirstMeeting(h.root(), 5);
  EXPECT_EQ(saved("k5lev"), 1);
  EXPECT_EQ(saved("kpkp"), 2);  // a first meeting spends no talk
  EXPECT_EQ(h.screen(), "k5c");
  EXPECT_EQ(h.root().pflag, 1);
  EXPECT_FALSE(h.root().aflag);
  EXPECT_TRUE(bgmcStopped());
  ASSERT_TRUE(h.tap("endBtn"));
  EXPECT_EQ(h.screen(), "game");
  // The scene's end button puts the boy's number in `pflag`, so its meaning changes from episode
  // on the way in to boy on the way back.
  EXPECT_EQ(h.root().pflag, 5);

  // The first start stopped the music and lowered `aflag`. Both are set again, or the checks after
  // the second start would pass without it doing anything.
  h.root().bgmc()->start();
  h.root().aflag = true;
  h.save().set("k2lev", 4);
  vm::startLevelUpEpisode(h.root(), 2);
  EXPECT_EQ(h.screen(), "k2c");
  // The episode number is the level just reached, read from the save, while `kflag` holds the boy.
  EXPECT_EQ(h.root().pflag, 4);
  EXPECT_EQ(h.root().kflag, 2);
  EXPECT_FALSE(h.root().aflag);
  EXPECT_TRUE(bgmcStopped());
  EXPECT_EQ(h.find("switcher")->stateLabel(), "ep4");
  ASSERT_TRUE(h.tap("endBtn"));
  EXPECT_EQ(h.screen(), "game");
}

// A talk's gain on its own bar, then the level-up episode, all from the room.
TEST_F(BoysTest, TalkInTheRoomLevelsUpAndPlaysTheNewEpisode) {
  enter("k1a", {{"k1lev", 1}, {"k1exp", 50}, {"kpkp", 3}});
  ASSERT_TRUE(h.tap("bmae"));
  auto* talk = dynamic_cast<FixtureTalk*>(h.find("room.talk"));
  ASSERT_NE(talk, nullptr);
  // One frame lets the talk's bar finish its first showing, so the gain lands on a settled bar.
  h.frames(1);
  talk->bar->applyGain(15);
  EXPECT_TRUE(talk->bar->flag);
  EXPECT_EQ(saved("k1lev"), 2);
  // No episode is passed in. applyGain has already saved level 2 (50 + 15 passes the need of 60),
  // and that saved level selects "ep2", so the gain must come first.
  vm::startLevelUpEpisode(h.root(), 1);
  EXPECT_EQ(h.screen(), "k1c");
  EXPECT_EQ(h.find("switcher")->stateLabel(), "ep2");
}
