#include "park/park_clips.h"

#include "park/park_screen.h"
#include "park/time_text.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/screen_root.h"
#include "velmora_config.h"

namespace vm {

void blockTouches(Clip& window, ListenerId& id) {
  if (!id) id = window.on(PointerKind::Press, [](const PointerEvent&) {});
}

void startProbe(Clip& owner, int& probe, std::function<void(bool)> report) {
  cancelProbe(owner, probe);
  if (Reachability* reach = owner.stage()->services().reachability)
    probe = reach->probe(config::probeUrl, owner.guardArgs<bool>(std::move(report)));
}

void cancelProbe(Clip& owner, int& probe) {
  if (probe && owner.stage())
    if (Reachability* reach = owner.stage()->services().reachability) reach->cancel(probe);
  probe = 0;
}

RushOverlay::RushOverlay() : Clip("eff", "rush") {
  setStateCount(2);
  labelState(1, "off");
  labelState(2, "rush");
  setSize(640, 960);
  mouseEnabled = false;
}

void RushOverlay::enterState(int n) {
  stop();
  visible = n == 2;
}

ParkBackground::ParkBackground() : Clip("bg", "park.bg") {
  setStateCount(3);
  labelState(2, "shop2");
  labelState(3, "shop3");
  mouseEnabled = false;
}

void ParkBackground::enterState(int n) {
  stop();
  // Each state draws its own cart.
  shopMc_ = add<Clip>("shopMc", "park.cart" + std::to_string(n));
  shopMc_->setStateCount(3);
  shopMc_->labelState(1, "level1");
  shopMc_->labelState(2, "level2");
  shopMc_->labelState(3, "level3");
  shopMc_->setPos(170, 170);
  shopMc_->setSize(300, 220);
  shopMc_->mouseEnabled = false;
  SaveStore& so = stage()->save();
  if (n == 1)
    carset();
  else
    showLevel(so.getInt(n == 2 ? "car2lev" : "car3lev"));
}

void ParkBackground::carset() {
  SaveStore& so = stage()->save();
  switch (so.getInt("car")) {
    case 1: showLevel(so.getInt("car1lev")); break;
    case 2: gotoAndStop("shop2"); break;
    case 3: gotoAndStop("shop3"); break;
    default: break;  // the first state stays, the cart untouched
  }
}

void ParkBackground::showLevel(int level) {
  if (shopMc_ && level >= 1 && level <= 3) shopMc_->gotoAndStop(level);
}

TalkCounter::TalkCounter() : Clip("dd", "talkcounter") {
  setStateCount(2);
  setPos(10, 70);
  setSize(100, 40);
  mouseEnabled = false;
  ten_ = addKeep<Clip>("ten", "talkcounter.marker");
  ten_->setSize(20, 20);
  timcount_ = addKeep<Clip>("timcount", "");
  timcount_->setPos(0, 20);
  timcount_->setSize(100, 24);
  timcount_->fontSize = 18;
  exposeField("str", [this] { return str; });
  exposeField("ctime", [this] { return ctime; });
  play();  // on to the second state on the next frame
}

void TalkCounter::enterState(int n) {
  if (n != 2) return;
  stop();
  ParkScreen* p = parkOf(this);
  tc = p ? p->kpc : 900;
  off(frame_);
  frame_ = onFrame([this] { update(); });
}

void TalkCounter::end() {
  off(frame_);
  frame_ = 0;
}

void TalkCounter::update() {
  ParkScreen* p = parkOf(this);
  if (!p) return;
  switch (p->kpkp) {
    case 2: ten_->x = -25; break;
    case 1: ten_->x = -70; break;
    case 0: ten_->x = -130; break;
    default: ten_->x = 0; break;
  }
  int64_t span = nowSeconds(*stage()) - stage()->save().getInt64("coldt");
  if (span <= tc) {
    ctime = tc - span;
    str = TimeGetTimeString(ctime);
  } else {
    str = "00:00";
  }
  timcount_->setText(str);
}

ParkBounce::ParkBounce() : Clip("bounce", "ind") {
  setStateCount(2);
  mouseEnabled = false;
  play();
}

void ParkBounce::enterState(int n) {
  if (n != 2) return;
  stop();
  if (ScreenRoot* r = rootOf(this)) r->show("game");
}

}  // namespace vm
