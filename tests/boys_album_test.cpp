// The boys' album (selector, pages, lists, replays) and its web strip.
#include <gtest/gtest.h>

#include "boys/album.h"
#include "boys_support.h"
#include "platform/save_store.h"
#include "shell/ad_strip.h"
#include "shell/layout.h"
#include "velmora_config.h"

using boystest::BoysTest;
using nlohmann::json;
using vm::headless::FakeWebView;

namespace {

// Fixture for the album screens. openMenu needs a saved level for the boy, since tapping an unmet
// one leaves the album open.
class AlbumTest : public BoysTest {
 protected:
  // From the selector to boy N's menu "top".
  void openMenu(int boy) {
    enter("album", json::object(), 1);
    // A failed ASSERT leaves only this helper, not the test that called it, so later failures in a
    // test may stem from here.
    ASSERT_TRUE(h.tap("em" + std::to_string(boy)));
    ASSERT_EQ(h.screen(), "plf");
  }
  vm::AlbumMenu* menu() { return h.findAs<vm::AlbumMenu>("plfSwitcher.menu"); }
  FakeWebView* view() { return h.hs.webViews.last(); }
  // Live (armed, full opacity) entries among `names`, under the menu.
  std::vector<std::string> live(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (auto& n : names) {
      auto* b = h.findAs<vm::ClickButton>(n);
      if (!b) {
        // A missing entry fails the test but does not end the loop, so the remaining names are
        // still checked.
        ADD_FAILURE() << n << ": " << h.lastError();
        continue;
      }
      // Look and behaviour must agree: an armed button is opaque, a dead one stands at 0.3.
      EXPECT_FLOAT_EQ(b->alpha, b->armed() ? 1.f : 0.3f) << n;
      if (b->armed()) out.push_back(n);
    }
    return out;
  }
};

// names("st", 7, 10, "Btn") gives st7Btn to st10Btn, both ends included.
std::vector<std::string> names(const std::string& pre, int from, int to, const std::string& post) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(pre + std::to_string(i) + post);
  return v;
}

}  // namespace

TEST_F(AlbumTest, SelectorOpensOnlyMetBoys) {
  h.root().show("album");
  // The levels are written after the screen is shown, so the figures must pick them up by the next
  // frame and not only when the album is built.
  h.save().set("k2lev", 3);
  h.save().set("k5lev", 1);
  h.frames(1);
  for (int b = 1; b <= 6; ++b) {
    vm::Clip* em = h.find("em" + std::to_string(b));
    ASSERT_NE(em, nullptr);
    EXPECT_EQ(em->stateLabel(), (b == 2 || b == 5) ? "met" : "unmet") << b;
  }
  // Cleared so that the silent tap on unmet boy 1 and the single click for boy 5 are counted from
  // zero.
  h.hs.audio.effects.clear();
  ASSERT_TRUE(h.tap("em1"));
  EXPECT_EQ(h.screen(), "album");
  EXPECT_TRUE(h.hs.audio.effects.empty());
  ASSERT_TRUE(h.tap("em5"));
  EXPECT_EQ(h.screen(), "plf");
  EXPECT_EQ(h.root().pflag, 5);
  EXPECT_EQ(effects("ClickSE"), 1);
  EXPECT_EQ(h.find("plfSwitcher")->stateLabel(), "c5");
  EXPECT_EQ(menu()->boy().number, 5);

  enter("album");
  ASSERT_TRUE(h.tap("selector.backBtn"));
  EXPECT_EQ(h.screen(), "game");
}

TEST_F(AlbumTest, PageWithoutABoyGoesOnToThePark) {
  // 0 and 7 lie just outside the valid numbers 1 to 6, and -1 covers a negative one.
  for (int p : {0, 7, -1}) {
    h.root().pflag = p;
    enter("plf", json::object(), 2);
    EXPECT_EQ(h.screen(), "game") << p;
  }
}

// An entry is live when its number is at most the boy's level: level 7 opens st1 to st6 on the
// first page and st7 alone on the second.
TEST_F(AlbumTest, EpisodePagesListOnlyUnlockedEpisodes) {
  struct Case {
    int boy, level;
    // page2 is compared only for a boy with two pages. For boy 1 at level 6 the empty list means
    // that the second page is there with nothing live on it.
    std::vector<std::string> page1, page2;  // live entries
  };
  const std::vector<Case> cases = {
      {1, 6, names("st", 1, 6, "Btn"), {}},
      {1, 10, names("st", 1, 6, "Btn"), names("st", 7, 10, "Btn")},
      {6, 7, names("st", 1, 6, "Btn"), {"st7Btn"}},
      {5, 1, {"st1Btn"}, {}},
      {3, 4, names("st", 1, 4, "Btn"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("boy " + std::to_string(c.boy) + " level " + std::to_string(c.level));
    const vm::BoyProfile& b = vm::boyProfile(c.boy);
    h.save().set(b.levKey(), c.level);
    openMenu(c.boy);
    ASSERT_TRUE(h.tap("stoBtn"));
    EXPECT_EQ(menu()->stateLabel(), "story");
    auto pages = b.episodePages();
    // The range comes from the boy's own pages, so locked entries are looked up too and must exist
    // in their dimmed state.
    EXPECT_EQ(live(names("st", pages[0].first, pages[0].second, "Btn")), c.page1);
    if (pages.size() == 2) {
      EXPECT_EQ(h.find("plfSwitcher.menu.pager.ss")->state(), 1);
      ASSERT_TRUE(h.tap("rightBtn"));
      EXPECT_EQ(h.find("plfSwitcher.menu.pager")->stateLabel(), "sto2");
      EXPECT_EQ(h.find("plfSwitcher.menu.pager.ss")->state(), 2);
      EXPECT_EQ(live(names("st", pages[1].first, pages[1].second, "Btn")), c.page2);
      ASSERT_TRUE(h.tap("leftBtn"));
      EXPECT_EQ(h.find("plfSwitcher.menu.pager")->stateLabel(), "sto1");
    } else {
      EXPECT_EQ(h.find("plfSwitcher.menu.pager"), nullptr);
    }
    // Flipping pages leaves the strip in place.
    EXPECT_TRUE(menu()->swv() && menu()->swv()->shown());
    EXPECT_EQ(h.hs.webViews.views.size(), 1u);
  }
}

TEST_F(AlbumTest, GiftListOffersOnlyOwnedGifts) {
  h.save().set("k4lev", 5);  // every gift reached, only two bought
  h.save().set("k4p2", true);
  h.save().set("k4p5", true);
  openMenu(4);
  ASSERT_TRUE(h.tap("preBtn"));
  EXPECT_EQ(menu()->stateLabel(), "present");
  EXPECT_EQ(live(names("p", 1, 5, "Btn")), (std::vector<std::string>{"p2Btn", "p5Btn"}));
  // A bought gift is live whatever the level.
  h.save().set("k6lev", 1);
  h.save().set("k6p2", true);
  openMenu(6);
  ASSERT_TRUE(h.tap("preBtn"));
  EXPECT_EQ(live(names("p", 1, 2, "Btn")), (std::vector<std::string>{"p2Btn"}));
}

TEST_F(AlbumTest, ReplaysEndAtTheParkAndChangeNoProgress) {
  struct Case {
    int boy;
    bool gift;
    std::string page, entry, screen;
    int number;
  };
  const std::vector<Case> cases = {
      {1, false, "stoBtn", "st2Btn", "k1c", 2},  // boy 1: through the pager
      {3, false, "stoBtn", "st3Btn", "k3c", 3},  // boy 3: one page
      {2, true, "preBtn", "p4Btn", "k2b", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const vm::BoyProfile& b = vm::boyProfile(c.boy);
    h.save().set(b.levKey(), 5);
    h.save().set(b.expKey(), 17);
    // Set for every case, though only the gift replay of boy 2 needs it.
    h.save().set(b.giftKey(4), true);
    h.save().set("kpkp", 2);
    h.save().set("coin", 321);
    openMenu(c.boy);
    h.frames(1);  // the page's bar shows the standing
    // Taken after the menu has opened and drawn, so that the comparison below covers the replay
    // alone and not what opening the menu may store.
    json before = h.save().all();
    // The music must be playing first, or the check that the replay stopped it would prove
    // nothing.
    h.root().bgmc()->start();
    ASSERT_TRUE(h.tap(c.page));
    ASSERT_TRUE(h.tap(c.entry));
    EXPECT_TRUE(h.hs.webViews.views.empty());  // no strip left over the scene
    EXPECT_EQ(h.screen(), c.screen);
    // pflag changes its meaning on the way: during the replay it holds the episode or gift number,
    // and after the end button the boy's number again.
    EXPECT_EQ(h.root().pflag, c.number);
    EXPECT_TRUE(h.root().aflag);
    EXPECT_TRUE(bgmcStopped());
    EXPECT_EQ(scenesMade.back(), std::make_tuple(c.boy, c.gift, c.number));
    // No talk spent, no coins, no affection, no gift: the record is as it was.
    EXPECT_EQ(h.save().all(), before);
    ASSERT_TRUE(h.tap("endBtn"));
    EXPECT_EQ(h.screen(), "game");
    EXPECT_EQ(h.root().pflag, c.boy);
  }
}

TEST_F(AlbumTest, EveryWayOutOfTheMenuRemovesTheStripAndTopMakesANewOne) {
  h.save().set("k1lev", 10);
  h.save().set("k1p1", true);
  openMenu(1);
  h.frames(1);
  EXPECT_EQ(menu()->bar()->shinText()->text(), "MAX");
  EXPECT_EQ(menu()->bar()->hpText()->text(), "600/600");
  ASSERT_EQ(h.hs.webViews.views.size(), 1u);
  std::string first = view()->loads.at(0);

  // A list's back button: the old strip goes, "top" makes a new one asking afresh.
  h.runMs(1000);
  ASSERT_TRUE(h.tap("stoBtn"));
  ASSERT_TRUE(h.tap("backBtn"));
  EXPECT_EQ(menu()->stateLabel(), "top");
  ASSERT_EQ(h.hs.webViews.views.size(), 1u);
  EXPECT_NE(view()->loads.at(0), first);

  ASSERT_TRUE(h.tap("preBtn"));
  ASSERT_TRUE(h.tap("backBtn"));
  // A strip left behind by the list would make this 2.
  EXPECT_EQ(h.hs.webViews.views.size(), 1u);

  // The menu's back button.
  ASSERT_TRUE(h.tap("plfSwitcher.menu.backBtn"));
  EXPECT_EQ(h.screen(), "album");
  EXPECT_TRUE(h.hs.webViews.views.empty());

  // Leaving by any other road also takes the band away.
  openMenu(1);
  EXPECT_EQ(h.hs.webViews.views.size(), 1u);
  h.root().show("game");
  EXPECT_TRUE(h.hs.webViews.views.empty());
}

TEST_F(AlbumTest, AlbumWorksWithoutAWebView) {
  h.hs.webViews.offersWebView = false;
  h.save().set("k3lev", 2);
  openMenu(3);
  EXPECT_TRUE(h.hs.webViews.views.empty());
  // Either outcome is accepted, no strip at all or one that is not shown; the lists and the replay
  // must work regardless.
  EXPECT_FALSE(menu()->swv() && menu()->swv()->shown());
  ASSERT_TRUE(h.tap("stoBtn"));
  ASSERT_TRUE(h.tap("st2Btn"));
  EXPECT_EQ(h.screen(), "k3c");
}

// ---- the strip itself

class StripTest : public BoysTest {
 protected:
  // Made on first use and owned by the root. A test that removes it must also clear owner_, or the
  // next call would return a dangling pointer.
  vm::Clip* owner() {
    if (!owner_) owner_ = h.root().add<vm::Clip>("owner");
    return owner_;
  }
  // Stores the metrics computed for the new screen; call it before making the strip that is to
  // follow them.
  void screen(float w, float hgt, const std::string& maker = "Headless") {
    h.hs.screen.visibleW = w;
    h.hs.screen.visibleH = hgt;
    h.hs.screen.manufacturer = maker;
    vm::storeMetrics(h.save(), vm::computeMetrics(h.hs.screen));
  }
  vm::Clip* owner_ = nullptr;
};

TEST_F(StripTest, PageAddressAndBandFollowTheScreen) {
  struct Case {
    float w, hgt;
    std::string maker, path;
  };
  // The page follows the screen's shape, not its size: 768x1024 and 1200x1600 are both 3:4 and get
  // ad2.html, while 720x1280 and the less slim 640x960 get ad.html.
  const std::vector<Case> cases = {
      {720, 1280, "Samsung", "/ad/android/velmora/ad.html"},
      {720, 1280, "Apple iOS", "/ad/ios/velmora/ad.html"},
      {768, 1024, "Apple iOS", "/ad/ios/velmora/ad2.html"},
      {1200, 1600, "Xiaomi", "/ad/android/velmora/ad2.html"},
      {640, 960, "ios", "/ad/android/velmora/ad.html"},  // the name must hold "iOS"
  };
  // The configured host may carry either scheme. It is cut off here because the strip must ask
  // over https in both cases.
  std::string host = vm::config::adPageHost;
  for (auto p : {"https://", "http://"})
    if (host.rfind(p, 0) == 0) host = host.substr(std::string(p).size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker + " " + std::to_string(int(c.w)) + "x" + std::to_string(int(c.hgt)));
    screen(c.w, c.hgt, c.maker);
    vm::AdStrip strip(*owner(), true);
    ASSERT_TRUE(strip.shown());
    FakeWebView* v = h.hs.webViews.last();
    ASSERT_EQ(v->loads.size(), 1u);
    EXPECT_EQ(v->loads[0], "https://" + host + c.path + "?" + std::to_string(h.stage().nowMs()));
    // The band spans the visible width along the visible bottom edge, 100 units high.
    float unit = c.w / 640;
    EXPECT_FLOAT_EQ(v->rect.x, 0);
    EXPECT_FLOAT_EQ(v->rect.w, c.w);
    EXPECT_NEAR(v->rect.h, 100 * unit, 1e-3);
    EXPECT_NEAR(v->rect.y + v->rect.h, c.hgt, 1e-2);
  }
  // A plain http host with a trailing slash must come out as https with a single slash, and an
  // unknown maker gets the android page.
  EXPECT_EQ(vm::adPageUrl("http://host.example/", "x", 2, 5), "https://host.example/ad/android/velmora/ad.html?5");
}

TEST_F(StripTest, LinksOpenInTheBrowserOnlyAfterTheLoadAndOnlyOverHttps) {
  vm::AdStrip strip(*owner(), true);
  FakeWebView* v = h.hs.webViews.last();
  // Before the first completed load the band follows links itself.
  EXPECT_FALSE(v->navigate("https://ad.example/next"));
  EXPECT_TRUE(h.hs.browser.opened.empty());
  v->finishLoad();
  v->finishLoad();  // a second load adds no second handler
  EXPECT_TRUE(strip.pageLoaded());
  EXPECT_TRUE(v->navigate("https://shop.example/app?id=1"));
  EXPECT_EQ(h.hs.browser.opened, (std::vector<std::string>{"https://shop.example/app?id=1"}));
  // Besides foreign schemes the list holds an https address without a host, one with a space and
  // an empty one. navigate() returns true when the band itself must not follow the link.
  for (const char* bad : {"http://shop.example/", "javascript:alert(1)", "intent://x#Intent;end",
                          "file:///etc/passwd", "market://details?id=1", "https:///nohost",
                          "https://a.example/ x", "data:text/html,hi", ""}) {
    EXPECT_TRUE(v->navigate(bad)) << bad;  // vetoed: the band keeps its page
  }
  EXPECT_EQ(h.hs.browser.opened.size(), 1u);
  // The scheme is matched without regard to case.
  EXPECT_TRUE(v->navigate("HTTPS://shop.example/upper"));
  EXPECT_EQ(h.hs.browser.opened.size(), 2u);
  EXPECT_EQ(v->loads.size(), 1u);
}

TEST_F(StripTest, ErrorsAndAdOffRemoveTheBandOnceAndLateReportsAreDropped) {
  {
    vm::AdStrip strip(*owner(), true);
    FakeWebView* v = h.hs.webViews.last();
    v->failLoad("offline");
    EXPECT_FALSE(strip.shown());
    EXPECT_TRUE(v->disposed);
    strip.adOff();  // nothing left to remove
    EXPECT_FALSE(strip.shown());
  }
  // The strip's destructor takes the view out of the list; until then a disposed view stays there,
  // so v may still be read inside the block.
  EXPECT_TRUE(h.hs.webViews.views.empty());
  {
    vm::AdStrip strip(*owner(), true);
    FakeWebView* v = h.hs.webViews.last();
    strip.adOff();
    EXPECT_TRUE(v->disposed);
    strip.adOff();
    // Reports that still come from the disposed view change nothing.
    if (v->onLoaded) v->onLoaded();
    if (v->onError) v->onError("late");
    EXPECT_FALSE(strip.pageLoaded());
    ASSERT_TRUE(bool(v->onNavigate));
    EXPECT_TRUE(v->onNavigate("https://shop.example/"));
    EXPECT_TRUE(h.hs.browser.opened.empty());
    EXPECT_EQ(h.hs.webViews.views.size(), 1u);  // kept until the strip goes
  }
  EXPECT_TRUE(h.hs.webViews.views.empty());
}

// With false as its second argument the strip takes its place at the bottom edge but has no
// address and asks for no page.
TEST_F(StripTest, EmptyStripIsPlacedAndRemovedButLoadsNothing) {
  screen(720, 1280);
  vm::AdStrip strip(*owner(), false);
  ASSERT_TRUE(strip.shown());
  FakeWebView* v = h.hs.webViews.last();
  EXPECT_TRUE(v->loads.empty());
  EXPECT_TRUE(strip.pageUrl().empty());
  EXPECT_NEAR(v->rect.y + v->rect.h, 1280, 1e-2);
  strip.adOff();
  EXPECT_TRUE(v->disposed);

  h.hs.webViews.offersWebView = false;
  vm::AdStrip none(*owner(), true);
  EXPECT_FALSE(none.shown());
  // Must do nothing when no view was ever made.
  none.adOff();
}

TEST_F(StripTest, StripsMadeASecondApartAskForDifferentAddresses) {
  std::string a, b;
  {
    vm::AdStrip s(*owner(), true);
    a = s.pageUrl();
  }
  // Moves the stage clock, from which the address takes its ending; without this step both strips
  // could get the same one.
  h.runMs(1000);
  {
    vm::AdStrip s(*owner(), true);
    b = s.pageUrl();
  }
  EXPECT_NE(a, b);
}

TEST_F(StripTest, ReportsAfterTheOwnerIsGoneAreDropped) {
  auto strip = std::make_unique<vm::AdStrip>(*owner(), true);
  FakeWebView* v = h.hs.webViews.last();
  // The strip outlives its owner here. A late load report must not count, and the view stays
  // readable until the strip itself is destroyed.
  h.root().removeChild(owner_);
  owner_ = nullptr;
  v->finishLoad();
  EXPECT_FALSE(strip->pageLoaded());
  strip.reset();
  EXPECT_TRUE(h.hs.webViews.views.empty());
}
