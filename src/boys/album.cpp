/*
 * Builds the album screens and starts scene replays from them. The selector puts the chosen boy's
 * number in the root's pflag and shows "plf", where ProfileSwitcher reads it back and adds that
 * boy's AlbumMenu. The menu's states hold the entry buttons, the episodes (through a pager when
 * there are several pages) or the gifts. The lists read the save each time they are entered, to
 * decide which entries get a click handler. The menu owns the one ad strip, and the ways out to
 * another screen or a scene remove it first.
 */
#include "boys/album.h"

#include "boys/affection_bar.h"
#include "boys/scene_request.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/ad_strip.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

namespace {

constexpr float kDim = 0.3f;

// Entry buttons in two columns from y = top.
void placeEntry(Clip* c, int index, float top) {
  // Index 3 with top 200 gives column 1, row 1, so x = 340 and y = 330.
  int col = index % 2, row = index / 2;
  c->setPos(60 + col * 280.f, top + row * 130.f);
  c->setSize(240, 100);
}

}  // namespace

// ---- emblem

AlbumEmblem::AlbumEmblem(const BoyProfile& boy)
    : Clip("em" + std::to_string(boy.number), "album.em" + std::to_string(boy.number)),
      boy_(&boy) {
  setStateCount(2);
  labelState(1, "unmet");
  labelState(2, "met");
  setSize(240, 200);
  align = "center";
  fontSize = 28;
}

void AlbumEmblem::enterState(int n) {
  stop();
  setText(n == 2 ? boy_->displayName() : "？？？");
}

void AlbumEmblem::arm(std::function<void()> fn) {
  // Drops the previous listener first, so arming again replaces the handler instead of adding a
  // second one.
  disarm();
  id_ = on(PointerKind::Click, [fn](const PointerEvent&) { fn(); });
}

void AlbumEmblem::disarm() {
  // An id of 0 means no listener; the first arm() passes that 0 to off().
  off(id_);
  id_ = 0;
}

// ---- selector ("album")

AlbumBoySelector::AlbumBoySelector() : Clip("selector", "album.bg") {
  setStateCount(2);
  setSize(640, 960);
  for (int n = 1; n <= 6; ++n) {
    em_[n - 1] = addKeep<AlbumEmblem>(boyProfile(n));
    // Emblem 6 lands in column 1, row 2, at x = 340, y = 530; being 200 high it ends at 730, above
    // the back button at 760.
    int col = (n - 1) % 2, row = (n - 1) / 2;
    em_[n - 1]->setPos(60 + col * 280.f, 100 + row * 215.f);
  }
  auto* title = addKeep<Clip>("title", "text");
  title->setPos(220, 40);
  title->setSize(200, 50);
  title->align = "center";
  title->fontSize = 34;
  title->setText("相册");
  backBtn_ = addKeep<ClickButton>("backBtn", "btn.back", "返回", "ClickSE");
  backBtn_->setPos(220, 760);
  // The first state leads into the second at the next display frame.
  play();
}

void AlbumBoySelector::enterState(int n) {
  if (n == 1) return;
  stop();
  SaveStore& so = stage()->save();
  for (int b = 1; b <= 6; ++b) {
    // The level is kept in lev_ so that the click handler decides by the same value that chose the
    // emblem's state.
    lev_[b - 1] = keys::boyLevel(boyProfile(b).number).get(so);
    em_[b - 1]->gotoAndStop(lev_[b - 1] >= 1 ? 2 : 1);
  }
  for (int b = 1; b <= 6; ++b) {
    em_[b - 1]->arm([this, b] {
      if (lev_[b - 1] < 1) return;  // never met: the emblem does nothing
      playSE(*stage(), "ClickSE");
      syoukyo();
      if (ScreenRoot* r = rootOf(this)) {
        // Must be set before show(), because the profile switcher picks its state from pflag.
        r->pflag = b;
        r->show("plf");
      }
    });
  }
  backBtn_->arm([this] {
    backBtn_->playOff();
    syoukyo();
    if (ScreenRoot* r = rootOf(this)) r->show("game");
  });
}

void AlbumBoySelector::syoukyo() {
  for (AlbumEmblem* e : em_) e->disarm();
  backBtn_->disarm();
}

// ---- profile switcher ("plf")

ProfileSwitcher::ProfileSwitcher() : Clip("plfSwitcher", "album.page") {
  setStateCount(7);
  // State 1 only dispatches, so the boys are shifted by one: c1 is state 2 and c6 is state 7.
  for (int n = 1; n <= 6; ++n) labelState(n + 1, "c" + std::to_string(n));
  mouseEnabled = false;
}

void ProfileSwitcher::enterState(int n) {
  stop();
  if (n == 1) {
    ScreenRoot* r = rootOf(this);
    // A missing root counts as 0, which like any number outside 1 to 6 leads back to "game". A
    // pflag of 3 goes to state 4, where n - 1 gives boy 3 again.
    int p = r ? r->pflag : 0;
    if (p >= 1 && p <= 6)
      gotoAndStop(p + 1);
    else
      showNextFrame(*this, "game");
    return;
  }
  add<AlbumMenu>(boyProfile(n - 1), true);
}

// ---- album menu

AlbumMenu::AlbumMenu(const BoyProfile& boy, bool loadsAdPage)
    : Clip("menu", "album.menu.k" + std::to_string(boy.number)),
      boy_(&boy),
      loadsAdPage_(loadsAdPage) {
  setStateCount(3);
  labelState(1, "top");
  labelState(2, "story");
  labelState(3, "present");
  setSize(640, 960);
  auto* name = addKeep<Clip>("nameText", "text");
  name->setPos(110, 40);
  name->setSize(420, 44);
  name->align = "center";
  name->fontSize = 32;
  name->setText(boy.displayName());
  bar1_ = addKeep<AffectionBar>(boy);
  bar1_->setPos(110, 100);
}

AlbumMenu::~AlbumMenu() = default;

void AlbumMenu::adOff() {
  // Resetting the pointer makes a second call do nothing, so onDetach() may follow a handler that
  // has already removed the strip.
  if (swv_) swv_->adOff();
  swv_.reset();
}

void AlbumMenu::off() {
  adOff();
  if (backBtn_) backBtn_->disarm();
  if (stoBtn_) stoBtn_->disarm();
  if (preBtn_) preBtn_->disarm();
}

// Covers the ways out that do not pass through a button of the menu.
void AlbumMenu::onDetach() { adOff(); }

void AlbumMenu::enterState(int n) {
  stop();
  // Cleared before the state is built, so in the story and present states off() finds no buttons
  // to disarm.
  backBtn_ = stoBtn_ = preBtn_ = nullptr;
  if (n == 1) {
    // At most one strip: a new one replaces any left over.
    adOff();
    swv_ = std::make_unique<AdStrip>(*this, loadsAdPage_);
    stoBtn_ = add<ClickButton>("stoBtn", "album.stoBtn", "故事");
    stoBtn_->setPos(80, 300);
    stoBtn_->setSize(220, 200);
    preBtn_ = add<ClickButton>("preBtn", "album.preBtn", "礼物");
    preBtn_->setPos(340, 300);
    preBtn_->setSize(220, 200);
    backBtn_ = add<ClickButton>("backBtn", "btn.back", "返回");
    backBtn_->setPos(220, 680);
    // The strip is not removed on the way to the story or present state; it stays up until the
    // list shown there is left.
    stoBtn_->arm([this] {
      stoBtn_->playOff();
      gotoAndStop("story");
    });
    preBtn_->arm([this] {
      preBtn_->playOff();
      gotoAndStop("present");
    });
    backBtn_->arm([this] {
      backBtn_->playOff();
      off();
      if (ScreenRoot* r = rootOf(this)) r->show("album");
    });
    return;
  }
  if (n == 2) {
    // Each page is a pair of first and last episode. With a single page the list gets no pager,
    // and that null tells it to remove the strip itself.
    auto pages = boy_->episodePages();
    if (pages.size() > 1)
      add<EpisodePager>(*this);
    else
      add<EpisodeList>(*this, nullptr, pages[0].first, pages[0].second);
    return;
  }
  add<GiftReplayList>(*this);
}

// ---- episode pager

EpisodePager::EpisodePager(AlbumMenu& menu) : Clip("pager", "album.pager"), menu_(&menu) {
  setStateCount(2);
  labelState(1, "sto1");
  labelState(2, "sto2");
  leftBtn_ = addKeep<ClickButton>("leftBtn", "btn.left", "〈");
  leftBtn_->setPos(10, 400);
  leftBtn_->setSize(50, 100);
  rightBtn_ = addKeep<ClickButton>("rightBtn", "btn.right", "〉");
  rightBtn_->setPos(580, 400);
  rightBtn_->setSize(50, 100);
  ss_ = addKeep<Clip>("ss", "album.pageDots");
  ss_->setStateCount(2);
  ss_->setPos(270, 600);
  ss_->setSize(100, 30);
  ss_->align = "center";
  ss_->mouseEnabled = false;
}

void EpisodePager::enterState(int n) {
  stop();
  auto pages = menu_->boy().episodePages();
  ss_->gotoAndStop(n);
  ss_->setText(std::to_string(n) + "/2");
  page = n;
  // The arrows are kept across states and their handlers work from either page, so arming them on
  // page 1 is enough.
  if (n == 1) {
    leftBtn_->arm([this] {
      leftBtn_->playOff();
      flip();
    });
    rightBtn_->arm([this] {
      rightBtn_->playOff();
      flip();
    });
  }
  // Page n is index n - 1; the min keeps the index inside the list if there are fewer pages than
  // states.
  const auto& p = pages[std::min<size_t>(n, pages.size()) - 1];
  add<EpisodeList>(*menu_, this, p.first, p.second);
}

// With two pages both arrows do the same, so flipping wraps round at either end.
void EpisodePager::flip() { gotoAndStop(page == 1 ? 2 : 1); }

void EpisodePager::Reset() {
  menu_->adOff();
  leftBtn_->disarm();
  rightBtn_->disarm();
}

// ---- episode list

EpisodeList::EpisodeList(AlbumMenu& menu, EpisodePager* pager, int first, int last)
    : Clip("list", "album.storyList"), menu_(&menu), pager_(pager), first_(first), last_(last) {}

void EpisodeList::enterState(int) {
  stop();
  // The buttons are added anew on each entry, so the pointers from an earlier one are dropped.
  entries_.clear();
  const BoyProfile& b = menu_->boy();
  int level = keys::boyLevel(b.number).get(stage()->save());
  for (int i = first_; i <= last_; ++i) {
    auto* e = add<ClickButton>("st" + std::to_string(i) + "Btn", "album.stBtn",
                               "第" + std::to_string(i) + "话");
    // Counted from first_, so each page starts at the top left: on a page starting at 7, episode 8
    // has index 1 and sits at x = 340, y = 200.
    placeEntry(e, i - first_, 200);
    e->align = "center";  // the episode's number in the middle of its tile
    e->fontSize = 30;
    entries_.push_back(e);
    // Level 3 opens episodes 1 to 3; a later one is dimmed and gets no handler.
    if (level >= i) {
      e->arm([this, i] {
        leave();
        if (ScreenRoot* r = rootOf(this))
          requestScene(*r, menu_->boy().number, SceneKind::Episode, i, true);
      });
    } else {
      e->alpha = kDim;
    }
  }
  backBtn_ = add<ClickButton>("backBtn", "btn.back", "返回");
  backBtn_->setPos(220, 680);
  backBtn_->arm([this] {
    backBtn_->playOff();
    leave();
    menu_->gotoAndStop("top");
  });
}

void EpisodeList::leave() {
  // Either branch removes the strip and disarms the list's own buttons; with a pager, its Reset()
  // does the first and disarms the arrows as well.
  if (pager_) {
    off();
  } else {
    sto1off();
    menu_->adOff();
  }
}

void EpisodeList::off() {
  if (pager_) pager_->Reset();
  sto1off();
}

void EpisodeList::sto1off() {
  for (ClickButton* e : entries_) e->disarm();
  if (backBtn_) backBtn_->disarm();
}

// ---- gift scene list

GiftReplayList::GiftReplayList(AlbumMenu& menu) : Clip("list", "album.giftList"), menu_(&menu) {}

void GiftReplayList::enterState(int) {
  stop();
  entries_.clear();
  const BoyProfile& b = menu_->boy();
  backBtn_ = add<ClickButton>("backBtn", "btn.back", "返回");
  backBtn_->setPos(220, 680);
  backBtn_->arm([this] {
    // The strip has to go before "top" is entered, as that state makes a new one.
    backBtn_->playOff();
    menu_->adOff();
    pre1off();
    menu_->gotoAndStop("top");
  });
  SaveStore& so = stage()->save();
  for (int m = 1; m <= b.gifts; ++m) {
    auto* e = add<ClickButton>("p" + std::to_string(m) + "Btn",
                               "gift.k" + std::to_string(b.number) + ".p" + std::to_string(m),
                               b.giftOffer(m).name);
    // Gifts count from 1 and places from 0: gift 5 has index 4, at x = 60, y = 460.
    placeEntry(e, m - 1, 200);
    entries_.push_back(e);
    if (keys::boyGift(b.number, m).get(so)) {
      e->arm([this, m] {
        menu_->adOff();
        pre1off();
        if (ScreenRoot* r = rootOf(this))
          requestScene(*r, menu_->boy().number, SceneKind::Gift, m, true);
      });
    } else {
      e->alpha = kDim;
    }
  }
}

// Touches the buttons only; the handlers call the menu's adOff() themselves.
void GiftReplayList::pre1off() {
  for (ClickButton* e : entries_) e->disarm();
  if (backBtn_) backBtn_->disarm();
}

}  // namespace vm
