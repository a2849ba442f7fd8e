// The park's cart shop, rewarded-video windows, prompts, and the faults fixed around them.
#include <gtest/gtest.h>

#include "boys/cast.h"
#include "park/cart_shop.h"
#include "park/prompts.h"
#include "park/video_windows.h"
#include "park_support.h"
#include "shell/small_clips.h"
#include "velmora_config.h"

namespace parktest {
namespace {

// Each test writes a save, builds the park from it and opens the shop through cusBtn, so the
// checks cover the same path a player takes.
class Shop : public ParkFixture {
 protected:
  // Opens the shop from a park with these carts and this balance.
  void openShop(int car, int lev1, int lev2, int lev3, int coin) {
    // The save must be complete before open(), since the park and the shop take their carts and
    // balance from it; the snapshot comes first so the values below override its own.
    snapshot(0);
    set("car", car);
    set("car1lev", lev1);
    set("car2lev", lev2);
    set("car3lev", lev3);
    set("coin", coin);
    open();
    ASSERT_TRUE(h.tap("cusBtn"));
  }
  // Looked up by path on each call and not kept, because a test may leave the park and build
  // another between two calls.
  vm::CartShopPanel& shop() { return *h.findAs<vm::CartShopPanel>("shopwin"); }
  vm::CartPage& page() { return *shop().page(); }
  // Only the right arrow is pressed and the pages wrap 1, 2, 3, 1, so at most two taps reach any
  // page. A number outside 1 to 3 would loop for ever.
  void goTo(int n) {
    while (shop().flag != n) ASSERT_TRUE(h.tap("shopwin.rightBtn"));
  }
  // Lets the "not enough coins" animation run out.
  void afterHusoku() { h.frames(25); }
};

TEST_F(Shop, OpensOnTheActiveCartsPageAndTheArrowsGoRound) {
  openShop(2, 1, 1, 0, 0);
  EXPECT_EQ(shop().stateLabel(), "shop2");
  EXPECT_EQ(shop().flag, 2);
  std::vector<int> pages;
  for (const char* arrow : {"shopwin.leftBtn", "shopwin.rightBtn", "shopwin.rightBtn", "shopwin.rightBtn",
                            "shopwin.leftBtn"}) {
    ASSERT_TRUE(h.tap(arrow));
    pages.push_back(shop().flag);
    EXPECT_EQ(h.find("shopwin.ss")->state(), shop().flag);
  }
  // From page 2: left gives 1, right 2, right 3, right wraps to 1, and left wraps back to 3.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(Shop, BuyingACartTakesItsPriceAndLeavesTheActiveCart) {
  struct Row {
    int coin;
    bool bought;
  };
  // The two rows sit on either side of the price of 5000: the exact balance buys, one coin less is
  // refused.
  for (Row r : {Row{5000, true}, Row{4999, false}}) {
    SCOPED_TRACE(r.coin);
    openShop(1, 1, 0, 0, r.coin);
    goTo(3);
    EXPECT_EQ(page().stateLabel(), "none");
    EXPECT_EQ(h.find("shopwin.page.scoreTextField")->text(), "5000");
    EXPECT_EQ(shop().shopMc()->state(), 1);
    // Effect counts run on across the rows, so each check compares with the count taken just
    // before the tap.
    int tya = effects("tyaSE"), bu = effects("buSE");
    ASSERT_TRUE(h.tap("shopwin.page.buyBtn"));
    if (r.bought) {
      EXPECT_EQ(effects("tyaSE"), tya + 1);
      EXPECT_EQ(park().coin, 0);
      EXPECT_EQ(so().getInt("coin"), 0);
      EXPECT_EQ(so().getInt("car3lev"), 1);
      EXPECT_EQ(page().stateLabel(), "buy");
      // The page now asks the price of the next level, 2000 for going from level 1 to 2.
      EXPECT_EQ(page().point, 2000);
      EXPECT_EQ(h.find("shopwin.page.bt.scoreTextField")->text(), "2000");
      EXPECT_EQ(h.find("shopwin.page.me")->state(), 1);
      EXPECT_EQ(shop().shopMc()->state(), 2);
      auto* set = h.findAs<vm::ClickButton>("shopwin.page.setBtn");
      EXPECT_TRUE(set->armed());
      EXPECT_EQ(set->alpha, 1);
      // Buying does not switch carts: the save still names cart 1, and the armed setBtn is what
      // offers the change.
      EXPECT_EQ(so().getInt("car"), 1);
    } else {
      EXPECT_EQ(effects("buSE"), bu + 1);
      EXPECT_EQ(page().stateLabel(), "husoku");
      // The refusal shows as the husoku label for a while; the page must come back to "none" with
      // its button armed so that the player can try again.
      afterHusoku();
      EXPECT_EQ(page().stateLabel(), "none");
      EXPECT_TRUE(h.findAs<vm::ClickButton>("shopwin.page.buyBtn")->armed());
      EXPECT_EQ(park().coin, 4999);
      EXPECT_EQ(so().getInt("car3lev"), 0);
    }
    // Leaving for the album ends this row's park, so the next row starts from its own save.
    h.root().show("album");
  }
}

TEST_F(Shop, LevellingACartThatIsNotActiveStaysInTheShop) {
  struct Row {
    int coin;
    int ups;  // level-ups pressed
    int level, balance;
    int refusals;
  };
  // Level 2 costs 2000 and level 3 costs 4000. With 5000 the first press leaves 3000 and the
  // second is refused; 10000 pays both and leaves 4000; 1999 is one coin short of the first.
  for (Row r : {Row{5000, 2, 2, 3000, 1}, Row{10000, 2, 3, 4000, 0}, Row{1999, 1, 1, 1999, 1}}) {
    SCOPED_TRACE(r.coin);
    openShop(1, 1, 1, 0, r.coin);
    goTo(2);
    ASSERT_EQ(page().stateLabel(), "buy");
    int bu = effects("buSE");
    for (int i = 0; i < r.ups; ++i) {
      ASSERT_TRUE(h.tap("shopwin.page.bt.levupBtn"));
      // A refusal is run out before the next press or check, so that neither meets the page in its
      // husoku state.
      if (page().stateLabel() == "husoku") afterHusoku();
    }
    EXPECT_EQ(effects("buSE"), bu + r.refusals);
    EXPECT_EQ(so().getInt("car2lev"), r.level);
    EXPECT_EQ(park().coin, r.balance);
    EXPECT_EQ(so().getInt("coin"), r.balance);
    // The park was not rebuilt: only a change to the active cart goes through the "ind" screen.
    EXPECT_EQ(h.screen(), "game");
    EXPECT_EQ(h.find("shopwin.page.me")->state(), r.level);
    // Level 3 is the last, so the level-up part disappears there.
    EXPECT_EQ(h.find("shopwin.page.bt")->visible, r.level < 3);
    if (r.level == 2) {
      EXPECT_EQ(page().point, 4000);
    }
    h.root().show("album");
  }
}

TEST_F(Shop, TheActiveCartsLevelUpAndMakeActiveRebuildThePark) {
  // A level-up of the active cart.
  openShop(1, 1, 1, 0, 2500);
  auto* set = h.findAs<vm::ClickButton>("shopwin.page.setBtn");
  // The active cart cannot be made active again, so its button is dimmed and disarmed.
  EXPECT_FLOAT_EQ(set->alpha, 0.3f);
  EXPECT_FALSE(set->armed());
  ASSERT_TRUE(h.tap("shopwin.page.bt.levupBtn"));
  // The rebuild passes through "ind" for one frame before "game" returns; the coins (2500 - 2000 =
  // 500) and the level are in the save by then, for the new park to read.
  EXPECT_EQ(h.screen(), "ind");
  EXPECT_EQ(so().getInt("coin"), 500);
  EXPECT_EQ(so().getInt("car1lev"), 2);
  h.frames(1);
  ASSERT_EQ(h.screen(), "game");
  EXPECT_EQ(park().maxFruitCount, 15);
  EXPECT_EQ(park().eee, 15);
  EXPECT_EQ(park().coin, 500);
  // The rebuilt park starts with the shop closed, which is why cusBtn is tapped again below.
  EXPECT_EQ(h.find("shopwin")->state(), 1);
  // Making cart 2 active.
  ASSERT_TRUE(h.tap("cusBtn"));
  goTo(2);
  ASSERT_TRUE(h.tap("shopwin.page.setBtn"));
  EXPECT_EQ(so().getInt("car"), 2);
  EXPECT_EQ(h.screen(), "ind");
  h.frames(1);
  ASSERT_EQ(h.screen(), "game");
  EXPECT_EQ(park().car, 2);
  // Cart 2 is still at level 1 and holds 10; the 15 earned by cart 1's level-up belongs to that
  // cart alone.
  EXPECT_EQ(park().maxFruitCount, 10);
  EXPECT_EQ(h.find("game.bg")->stateLabel(), "shop2");
}

TEST_F(Shop, ClosingShowsTheButtonsAndRereadsTheCapacity) {
  openShop(1, 2, 0, 0, 0);
  // A marker unlike the 15 that cart 1 holds at level 2, so finding 15 after the close proves that
  // the capacity was read again.
  park().maxFruitCount = 99;
  EXPECT_FALSE(shown("cusBtn"));
  EXPECT_TRUE(shown("bar1"));
  ASSERT_TRUE(h.tap("shopwin.page.cmwind_btn"));
  EXPECT_EQ(h.find("shopwin")->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
  EXPECT_EQ(park().maxFruitCount, 15);
  EXPECT_EQ(so().getInt("car"), 1);
  EXPECT_FALSE(h.findAs<vm::ClickButton>("shopwin.leftBtn")->armed());
}

TEST_F(Shop, PricesAreTakenFromTheLiveBalanceWhileTheParkEarns) {
  openShop(1, 1, 0, 0, 4990);
  goTo(2);
  // The save still says 4990, which would be refused; only the park's own balance of 5000 covers
  // the price.
  park().coin += 10;  // a coin pop lands behind the window
  ASSERT_TRUE(h.tap("shopwin.page.buyBtn"));
  EXPECT_EQ(so().getInt("car2lev"), 1);
  EXPECT_EQ(park().coin, 0);
  EXPECT_EQ(so().getInt("coin"), 0);
  // Earnings after a purchase are kept too.
  park().coin += 2000;
  // Again the save holds 0 and the park 2000, exactly the price of level 2. Cart 2 is not active,
  // so the same park stays and its coin bar can be read below.
  ASSERT_TRUE(h.tap("shopwin.page.bt.levupBtn"));
  EXPECT_EQ(so().getInt("car2lev"), 2);
  EXPECT_EQ(park().coin, 0);
  h.frames(1);
  EXPECT_EQ(h.find("bar1.scoreTextField")->text(), "0");
}

TEST_F(Shop, AnOpenWindowStopsSwipesToTheParkBeneathIt) {
  snapshot(1);
  set("car", 0);
  open();
  settle();
  vm::CustomerWalker* c = customers().at(0);
  ASSERT_TRUE(h.tap("cusBtn"));
  // The same swipe is made with the window open and again after closing it; the second one shows
  // that the first failed because of the window and not because of the gesture.
  swipe(c);
  EXPECT_FALSE(c->pulled());
  ASSERT_TRUE(h.tap("shopwin.page.cmwind_btn"));
  swipe(c);
  EXPECT_TRUE(c->pulled());
}

TEST_F(Shop, OutOfRangeSavedValuesNeverLeaveTheTables) {
  // Each number is outside its table: cart 7, levels 0, 9 and -3. They are read as page 1, level
  // 1, level 3 and not owned.
  openShop(7, 0, 9, -3, 100000);
  EXPECT_EQ(shop().flag, 1);  // an unknown active cart opens on the first page
  EXPECT_EQ(page().stateLabel(), "buy");
  EXPECT_EQ(h.find("shopwin.page.me")->state(), 1);  // cart 1 owned, level read as 1
  goTo(2);
  EXPECT_EQ(h.find("shopwin.page.me")->state(), 3);
  EXPECT_FALSE(h.find("shopwin.page.bt")->visible);
  goTo(3);
  EXPECT_EQ(page().stateLabel(), "none");
  EXPECT_EQ(park().maxFruitCount, 10);
  EXPECT_EQ(park().eee, 10);
}

// ---- video windows

class Windows : public ParkFixture {
 protected:
  vm::FeverVideoPanel& fever() { return *h.findAs<vm::FeverVideoPanel>("movew"); }
  void openFever(nlohmann::json ct, bool net) {
    snapshot(0);
    set("ct", ct);
    // The network state is set before the window opens, because opening it sends the probe; the
    // frame after the tap lets the answer take effect.
    h.hs.reachability.up = net;
    open();
    ASSERT_TRUE(h.tap("movead"));
    h.frames(1);
  }
  // With no talk left: opens the day window, starts its video and closes the window.
  void startDayVideoAndClose() {
    // The asserts in this helper return only from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    snapshot(0);
    set("kpkp", 0);
    open();
    ASSERT_TRUE(h.tap("dayBtn"));
    h.frames(1);
    ASSERT_TRUE(h.tap("dayw.movep"));
    ASSERT_TRUE(h.tap("dayw.cmwind_btn"));
  }
};

TEST_F(Windows, TheRushWindowCountsDownItsCoolDown) {
  struct Row {
    int64_t ago;  // ct = now - ago
    int ttc;
    const char* text;
    bool armed;
  };
  // The cool-down is 300 seconds: 10 seconds after the last video 290 remain, shown as 04:50. At
  // exactly 300 the clock reads 00:00 but the video is still held back; it is offered from 301. A
  // time 100 seconds ahead shows 05:00, not 06:40.
  for (Row r : {Row{300, 1, " 00:00 ", false}, Row{301, 3, "", true}, Row{10, 1, " 04:50 ", false},
                Row{0, 1, " 05:00 ", false}, Row{-100, 1, " 05:00 ", false}}) {  // ahead: counts as now
    SCOPED_TRACE(r.ago);
    snapshot(0);
    openFever(now() - r.ago, true);
    EXPECT_EQ(fever().ttc()->state(), r.ttc);
    EXPECT_EQ(fever().movep()->armed(), r.armed);
    EXPECT_FLOAT_EQ(fever().movep()->alpha, r.armed ? 1.f : 0.3f);
    // The countdown text is looked up only in the rows that expect one; the row with the video on
    // offer has the window in another state.
    if (*r.text) {
      EXPECT_EQ(fever().ttc()->child("timcount")->text(), r.text);
    }
    h.root().show("album");
  }
  // The first-run value is long past: the video is offered at once.
  h.hs.ads.calls.clear();
  // Here 1800 is the stored time itself, not an age as in the rows above. The recorded ad calls
  // were cleared first so that exactly one prepareVideo can be expected.
  openFever(1800, true);
  EXPECT_TRUE(fever().movep()->armed());
  EXPECT_EQ(adCalls("prepareVideo", "jili"), 1);
  EXPECT_EQ(h.hs.reachability.probed.back(), vm::config::probeUrl);
}

TEST_F(Windows, TheRushWindowWaitsForTheNetwork) {
  // Holds the probe's answer until deliver(), which makes the time between asking and knowing
  // testable; until then the window counts as offline.
  h.hs.reachability.answerAtOnce = false;
  openFever(1800, true);
  EXPECT_FALSE(fever().online);
  EXPECT_EQ(fever().ttc()->state(), 2);
  EXPECT_FALSE(fever().movep()->armed());
  h.hs.reachability.deliver();
  h.frames(1);
  EXPECT_TRUE(fever().movep()->armed());
  // A report of no network disarms at once.
  h.hs.reachability.up = false;
  // Going to state 1 and back to 2 closes and reopens the window, which sends a new probe for the
  // next deliver() to answer.
  h.find("movew")->gotoAndStop(1);
  h.find("movew")->gotoAndStop(2);
  h.hs.reachability.deliver();
  // Checked before any frame runs: disarming is immediate, while arming above and the changed ttc
  // state below are checked a frame later.
  EXPECT_FALSE(fever().movep()->armed());
  h.frames(1);
  EXPECT_EQ(fever().ttc()->state(), 2);
  // Closing shows the park buttons.
  ASSERT_TRUE(h.tap("movew.cmwind_btn"));
  EXPECT_EQ(fever().state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
}

TEST_F(Windows, ARushVideoThatEndsWithoutItsRewardGivesTheButtonsBack) {
  for (const char* code : {"ad_reward_onClosejili", "ad_reward_onFailjili"}) {
    SCOPED_TRACE(code);
    openFever(1800, true);
    ASSERT_TRUE(h.tap("movew.movep"));
    EXPECT_EQ(adCalls("loadVideo", "jili"), 1);
    EXPECT_FALSE(shown("cusBtn"));
    ASSERT_TRUE(h.hs.adEvents.emit(code));
    EXPECT_TRUE(shown("cusBtn"));
    // No reward was given, so the flag that would start a rush must stay down.
    EXPECT_FALSE(h.root().m2flag);
    h.root().show("album");
    h.hs.ads.calls.clear();
  }
  // After the reward the closing changes nothing: the rush has the buttons hidden.
  openFever(1800, true);
  ASSERT_TRUE(h.tap("movew.movep"));
  ASSERT_TRUE(h.hs.adEvents.emit("ad_reward_onRewardjili"));
  // The reward is taken up on a frame, so one runs before the close event arrives; the buttons
  // must then stay hidden although a close alone would show them.
  h.frames(1);
  h.hs.adEvents.emit("ad_reward_onClosejili");
  EXPECT_FALSE(shown("cusBtn"));
  h.frames(1);
  EXPECT_TRUE(park().flagad);
}

TEST_F(Windows, TheDayWindowOffersTheVideoOnlyAtNight) {
  snapshot(0);
  set("kpkp", 0);
  set("coldt", now() - 800);
  open();
  ASSERT_TRUE(h.tap("dayBtn"));
  h.frames(1);
  auto* dw = h.findAs<vm::DaytimeVideoPanel>("dayw");
  EXPECT_TRUE(dw->movep()->armed());
  EXPECT_EQ(dw->ttc()->state(), 3);
  // The talks come back while the window is open: disarmed on the next frame.
  h.stage().shiftWallClock(100 * 1000);
  // The cool-down began 800 seconds ago and the clock moved on 100, so 900 have passed and the
  // three talks return.
  h.frames(2);
  EXPECT_EQ(park().kpkp, 3);
  EXPECT_FALSE(dw->movep()->armed());
  EXPECT_FLOAT_EQ(dw->movep()->alpha, 0.3f);
  EXPECT_EQ(dw->ttc()->state(), 2);
  ASSERT_TRUE(h.tap("dayw.cmwind_btn"));
  EXPECT_EQ(dw->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
}

TEST_F(Windows, ADayRewardAfterTheWindowClosedStillCounts) {
  ASSERT_NO_FATAL_FAILURE(startDayVideoAndClose());
  // Closing the window has already shown the buttons; hiding them again makes the check below
  // prove that the reward itself brings them back.
  park().btoff();
  ASSERT_TRUE(h.hs.adEvents.emit("ad_reward_onRewardbaitian"));
  EXPECT_TRUE(h.root().m1flag);
  EXPECT_TRUE(shown("cusBtn"));
  // The event only raises m1flag; the park turns it into three talks on its next frame.
  h.frames(1);
  EXPECT_EQ(park().kpkp, 3);
}

TEST_F(Windows, RewardsAfterTheParkWasLeftSetTheFlagsOnly) {
  ASSERT_NO_FATAL_FAILURE(startDayVideoAndClose());
  ASSERT_TRUE(h.tap("albumBtn"));
  ASSERT_EQ(h.screen(), "album");
  // The reward arrives on the album: the flag counts, the old park is not touched.
  ASSERT_TRUE(h.hs.adEvents.emit("ad_reward_onRewardbaitian"));
  EXPECT_TRUE(h.root().m1flag);
  h.root().show("game");
  h.frames(1);
  // The flag outlived the old park: the new one takes it up on its first frame, clears it, refills
  // the talks and stamps dayold with the current time.
  EXPECT_FALSE(h.root().m1flag);
  EXPECT_EQ(park().kpkp, 3);
  EXPECT_EQ(so().getInt("dayold"), now());
}

// ---- prompts

class Prompts : public ParkFixture {};

TEST_F(Prompts, TheWatchTogetherPromptOpensOneSecondAfterTheLastTalk) {
  struct Row {
    nlohmann::json dayoldAgo;  // null: never rewarded
    bool opens;
  };
  // The prompt needs 1800 seconds since the last day reward: 1800 opens it, 1799 does not, and a
  // stored 0 counts as long ago.
  for (Row r : {Row{nullptr, true}, Row{1800, true}, Row{1799, false}}) {
    SCOPED_TRACE(r.dayoldAgo.dump());
    snapshot(0);
    set("dayold", r.dayoldAgo.is_null() ? nlohmann::json(0) : nlohmann::json(now() - r.dayoldAgo.get<int>()));
    open();
    h.root().kflag = 4;
    h.root().mflag = true;
    h.frames(1);
    EXPECT_FALSE(h.root().mflag);
    // The buttons hide while an opening is pending; when the prompt is not due they must stay, or
    // nothing would bring them back.
    EXPECT_EQ(shown("cusBtn"), !r.opens);
    // The two waits lie around the one-second delay: still closed after 960 ms, open after 1040.
    h.runMs(960);
    EXPECT_EQ(h.find("movedou")->state(), 1);
    h.runMs(80);
    if (r.opens) {
      auto* p = h.findAs<vm::WatchTogetherPrompt>("movedou");
      EXPECT_EQ(p->stateLabel(), "k4");
      EXPECT_EQ(p->kya()->state(), 4);
      EXPECT_TRUE(shown("cusBtn"));  // the park buttons show while the prompt is up
      // rfind from position 0 returns 0 only when the text starts with the given string, here the
      // boy's name, a line break and the opening quote.
      EXPECT_EQ(p->myData.rfind(*vm::Cast::get().value("k4.name") + "\n「", 0), 0u) << p->myData;
    } else {
      EXPECT_EQ(h.find("movedou")->state(), 1);
    }
    h.root().show("album");
  }
}

TEST_F(Prompts, TappingThroughTheLineOffersTheDayVideo) {
  snapshot(0);
  set("kpkp", 0);
  open();
  h.root().kflag = 2;
  h.root().mflag = true;
  h.runMs(1100);
  auto* p = h.findAs<vm::WatchTogetherPrompt>("movedou");
  ASSERT_EQ(p->stateLabel(), "k2");
  // While the line types, the panel holds just the portrait, with a margin round it.
  EXPECT_LE(p->width, p->kya()->width + 80);
  EXPECT_LE(p->height, p->kya()->y + p->kya()->height + 40);
  EXPECT_GE(p->kya()->x, 0);
  EXPECT_LE(p->kya()->x + p->kya()->width, p->width);
  h.frames(2);
  // The first release only completes the typed line and keeps the label k2; a second one is needed
  // to move on to the choice.
  h.releaseAnywhere();  // completes the line
  EXPECT_EQ(p->stateLabel(), "k2");
  auto* box = dynamic_cast<vm::TextBox*>(h.find("movedou.text2Box"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->whole());
  h.releaseAnywhere();
  ASSERT_EQ(p->stateLabel(), "end");
  // The panel has a different layout at "end", so both buttons and the portrait are checked again
  // to lie inside it.
  for (vm::Clip* c : {static_cast<vm::Clip*>(p->serect4Btn()), static_cast<vm::Clip*>(p->serect5Btn()), p->kya()}) {
    EXPECT_GE(c->x, 0) << c->name();
    EXPECT_LE(c->x + c->width, p->width) << c->name();
    EXPECT_LE(c->y + c->height, p->height) << c->name();
  }
  EXPECT_EQ(adCalls("prepareVideo", "baitian"), 1);
  ASSERT_TRUE(p->serect4Btn()->armed());
  int clicks = effects("ClickSE");
  ASSERT_TRUE(h.tap("movedou.serect4Btn"));
  EXPECT_EQ(effects("ClickSE"), clicks + 1);
  EXPECT_EQ(adCalls("loadVideo", "baitian"), 1);
  // The prompt closes as soon as the video is asked for, so the reward below arrives with no
  // prompt open.
  EXPECT_EQ(p->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
  ASSERT_TRUE(h.hs.adEvents.emit("ad_reward_onRewardbaitian"));
  h.frames(1);
  EXPECT_EQ(park().kpkp, 3);
}

TEST_F(Prompts, WithoutANetworkThePlayerCanOnlyDecline) {
  snapshot(0);
  // With the answer held back and negative, the accept button is tested twice: while the result is
  // unknown, and after the probe reports no network.
  h.hs.reachability.answerAtOnce = false;
  h.hs.reachability.up = false;
  open();
  h.root().kflag = 6;
  h.root().mflag = true;
  h.runMs(1100);
  auto* p = h.findAs<vm::WatchTogetherPrompt>("movedou");
  h.releaseAnywhere();
  h.releaseAnywhere();
  ASSERT_EQ(p->stateLabel(), "end");
  EXPECT_FALSE(p->serect4Btn()->armed());
  h.hs.reachability.deliver();
  EXPECT_FALSE(p->serect4Btn()->armed());
  ASSERT_TRUE(h.tap("movedou.serect5Btn"));
  EXPECT_EQ(p->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
  // Declining leaves no reward time behind, so it does not start the 1800-second wait.
  EXPECT_EQ(so().getInt("dayold"), 0);
}

TEST_F(Prompts, TheReviewPromptOpensOneSecondAfterBflagAndClosesAtOnce) {
  snapshot(0);
  open();
  h.root().bflag = true;
  h.frames(1);
  EXPECT_FALSE(h.root().bflag);
  h.clearTrace();
  // Hides the buttons so that seeing them at the end proves that the closing prompt showed them.
  park().btoff();
  h.runMs(1040);
  // The prompt is already closed again when the wait ends, so its opening can be found only in the
  // recorded state changes.
  bool opened = false;
  for (auto& e : h.events("state"))
    if (e["path"] == "rebdou" && e["label"] == "opening") opened = true;
  EXPECT_TRUE(opened);
  EXPECT_EQ(h.find("rebdou")->state(), 1);
  EXPECT_TRUE(shown("cusBtn"));
}

TEST_F(Prompts, DelayedOpeningsDieWithAParkThatWasLeft) {
  snapshot(0);
  open();
  h.root().kflag = 1;
  h.root().mflag = true;
  h.root().bflag = true;
  // This frame takes up both flags and starts both one-second delays; leaving the park before they
  // run out must cancel them.
  h.frames(1);
  // Left within the second, as by a boy's swipe: the park stays shown while he glides.
  h.clearTrace();
  park().leavePark();
  // Long enough for either delay to have fired had it survived.
  h.runMs(1500);
  EXPECT_EQ(h.find("movedou")->state(), 1);
  for (auto& e : h.events("state")) {
    EXPECT_NE(e["path"], "rebdou");
    EXPECT_NE(e["path"], "movedou");
  }
  // The flags were cleared by the old park; a new one opens nothing.
  h.root().show("album");
  h.root().show("game");
  h.runMs(1500);
  EXPECT_EQ(h.find("movedou")->state(), 1);
}

TEST(ParkInvitations, EveryBoyHasHisOwnLine) {
  for (int n = 1; n <= 6; ++n) {
    std::string line = vm::invitationLine(n);
    std::string name = *vm::Cast::get().value("k" + std::to_string(n) + ".name");
    EXPECT_EQ(line.rfind(name + "\n「", 0), 0u) << line;
    // The closing quote takes three bytes in UTF-8, hence the last three bytes of the line.
    EXPECT_EQ(line.substr(line.size() - 3), "」");
    // Comparing with the earlier boys only still covers every pair.
    for (int m = 1; m < n; ++m) EXPECT_NE(line, vm::invitationLine(m));
  }
  // A number that belongs to no boy gives an empty line.
  EXPECT_EQ(vm::invitationLine(0), "");
}

// ---- coins earned as the park is left

TEST_F(Prompts, CoinsInFlightArePaidBeforeEverySnapshot) {
  for (bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "leave" : "background");
    snapshot(1);
    set("car", 0);
    set("coin", 70);
    open();
    settle();
    swipe(customers().at(0));
    while (!customers().empty()) h.frames(1);
    // The customer is gone but its coin is still flying: the balance has not been paid yet, which
    // is the moment both exits must handle.
    ASSERT_NE(park().child("coinMc"), nullptr);
    if (leave) {
      ASSERT_TRUE(h.tap("gatyaBtn"));
      EXPECT_EQ(h.screen(), "gatya");
    } else {
      h.stage().appEvent(vm::AppEvent::Background);
      // Going to the background keeps the park, so the flying coin must be removed as it is paid,
      // or it would pay again on landing.
      EXPECT_EQ(park().child("coinMc"), nullptr);
    }
    // The 70 saved coins plus 10 for the one customer served.
    EXPECT_EQ(so().getInt("coin"), 80);
    EXPECT_EQ(so().getInt("num"), 0);
    h.stage().appEvent(vm::AppEvent::Return);
    h.root().show("album");
  }
}

TEST_F(Prompts, ACustomerOnItsWayToTheCounterIsNotServedByALeftPark) {
  snapshot(1);
  set("car", 0);
  set("coin", 70);
  open();
  settle();
  swipe(customers().at(0));
  // Unlike the test above, the customer has not reached the counter, so there is no coin to pay:
  // the balance stays 70 and the customer stays counted in the save.
  ParkFixture::park().leavePark();
  h.frames(60);
  EXPECT_EQ(park().coin, 70);
  EXPECT_EQ(park().child("coinMc"), nullptr);
  EXPECT_EQ(so().getInt("num"), 1);  // it comes back with the next build
}

}  // namespace
}  // namespace parktest
