#include "boys/room.h"

#include <algorithm>

#include "boys/affection_bar.h"
#include "boys/faces.h"
#include "boys/gift_shop.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"

namespace vm {

namespace {
constexpr int kTalks = 8;
}

BoyRoom::BoyRoom(const BoyProfile& boy)
    : Clip("room", "room.k" + std::to_string(boy.number)), boy_(&boy) {
  setStateCount(2 + kTalks);
  labelState(1, "entry");
  labelState(2, "wait");
  for (int t = 1; t <= kTalks; ++t) labelState(2 + t, "tk" + std::to_string(t));
  exposeField("lev", [this] { return lev; });
  exposeField("kpkp", [this] { return kpkp; });
  exposeField("rand_old", [this] { return rand_old; });
  // The entry state passes on to the waiting state at the next display frame.
  play();
}

void BoyRoom::enterState(int n) {
  bmae_ = bato_ = nullptr;
  shop_ = nullptr;
  bar1_ = nullptr;
  Layout l = Layout::read(stage()->save());
  setPos(0, float(l.top()));
  setSize(stage()->stageWidth(), float(l.bottom() - l.top()));
  if (n == 1) {
    // The boy stands in his room from the arrival through the talk.
    if (!child("figure")) {
      auto* fig = addKeep<BoyFigure>(boy_->number);
      fig->setSize(234, 390);
      fig->setPos(203, float(-l.top()) + 300);
      fig->setDepth(0);
    }
    return;  // playing on into state 2
  }
  stop();
  if (n == 2) {
    arrive();
    return;
  }
  // A talk: the conversation sits on its own state, with its own bar.
  int talk = n - 2;
  ScreenRoot* root = rootOf(this);
  std::unique_ptr<Clip> c = root ? root->makeTalk(boy_->number, talk) : nullptr;
  if (!c) {
    // No such talk: go on to the park rather than leave the player in an empty room.
    showNextFrame(*this, "game");
    return;
  }
  c->setName("talk");
  c->setPos(0, -float(l.top()));  // the talk places itself in stage coordinates
  adopt(std::move(c), true);
}

void BoyRoom::arrive() {
  ScreenRoot* root = rootOf(this);
  if (root) rand_old = root->rand_old;
  SaveStore& so = stage()->save();
  if (root) root->aflag = false;  // what plays next from here is played live
  lev = keys::boyLevel(boy_->number).get(so);
  // Values outside 0..3 are read as the nearest valid count.
  kpkp = std::clamp(keys::kpkp.get(so), 0, 3);
  if (kpkp == 3) {
    keys::coldt.put(so, stage()->nowMs() / 1000);
    so.flush();
  }
  keys::kpkp.put(so, std::max(0, kpkp - 1));
  so.flush();

  float h = height;
  bar1_ = add<AffectionBar>(*boy_);
  bar1_->setPos(110, 40);
  auto* name = add<Clip>("nameText", "text");
  name->setPos(110, 120);
  name->setSize(420, 40);
  name->fontSize = 30;
  name->align = "center";
  name->setText(boy_->displayName());
  bmae_ = add<ClickButton>("bmae", "room.talkBtn", "聊天");
  bmae_->setPos(90, h - 240);
  bato_ = add<ClickButton>("bato", "room.giftBtn", "送礼物");
  bato_->setPos(350, h - 240);
  shop_ = add<GiftShop>(*boy_);
  shop_->setPos(40, 110 - y);  // the panel sits on the stage, whatever the room's top
  bmae_->arm([this] { talkClick(); });
  bato_->arm([this] {
    if (shop_) shop_->gotoAndStop(2);
  });
}

void BoyRoom::talkClick() {
  if (!shop_ || shop_->isOpen()) return;  // the shop is open: talking waits
  int r = RandGetInt(boy_->talkPoolSize(lev));
  gotoAndStop(2 + r);
}

int BoyRoom::RandGetInt(int range) {
  int r = stage()->randIntUnlike(1, std::max(range, 1), rand_old);
  if (ScreenRoot* root = rootOf(this)) root->rand_old = r;
  return r;
}

}  // namespace vm
