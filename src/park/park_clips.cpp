/*
 * Holds the park's small display clips and the helpers its windows share for blocking touches and
 * probing the network. The background and the talk counter keep no game state of their own: they
 * draw what the save store and the park screen hold, the background when it is entered or told to
 * refresh, the counter on each frame. The "ind" clip closes the loop for the cart shop by showing
 * "game" again.
 */
#include "park/park_clips.h"

#include "park/park_screen.h"
#include "park/time_text.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "velmora_config.h"

namespace vm {

// The press listener is empty on purpose: having one is what makes the window take the press. The
// id keeps repeated calls, one per page change in the cart shop, from adding a second listener.
void blockTouches(Clip& window, ListenerId& id) {
  if (!id) id = window.on(PointerKind::Press, [](const PointerEvent&) {});
  coverScreenBelow(window);
}

// Without a reachability service nothing starts: the handle stays 0 and the report is never
// called.
void startProbe(Clip& owner, int& probe, std::function<void(bool)> report) {
  cancelProbe(owner, probe);
  if (Reachability* reach = owner.stage()->services().reachability)
    probe = reach->probe(config::probeUrl, owner.guardArgs<bool>(std::move(report)));
}

// The handle is cleared even when the owner has left the stage and nothing can be cancelled, so 0
// reliably means that no probe is held.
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
  // The lanterns under the cart's awning, lit at night.
  lamp_ = add<Clip>("lamp", "park.cartLamp");
  lamp_->setPos(170, 170 + 70);
  lamp_->setSize(300, 150);
  lamp_->mouseEnabled = false;
  // A cart built after nightfall takes the remembered setting, since setNight reaches only the
  // lamp that exists when it is called.
  lamp_->visible = night_;
  SaveStore& so = stage()->save();
  // State 1 is the entry point and may lead on to "shop2" or "shop3". Those states read their own
  // level directly, as carset would ask again for the state being entered.
  if (n == 1)
    carset();
  else
    showLevel(keys::cartLevel(n == 2 ? 2 : 3).get(so));
}

// Cart 1 only has its level set, without a move to state 1, so this counts on the background
// already standing there.
void ParkBackground::carset() {
  SaveStore& so = stage()->save();
  switch (keys::car.get(so)) {
    case 1: showLevel(keys::cartLevel(1).get(so)); break;
    case 2: gotoAndStop("shop2"); break;
    case 3: gotoAndStop("shop3"); break;
    default: break;  // the first state stays, the cart untouched
  }
}

void ParkBackground::setNight(bool night) {
  const char* want = night ? "park.bg-night" : "park.bg";
  if (night == night_ && look() == want) return;
  night_ = night;
  setLook(want);
  if (lamp_) lamp_->visible = night;
}

// A level outside 1 to 3, such as 0 for none stored, leaves the picture as it is.
void ParkBackground::showLevel(int level) {
  if (shopMc_ && level >= 1 && level <= 3) shopMc_->gotoAndStop(level);
}

TalkCounter::TalkCounter() : Clip("dd", "talkcounter") {
  setStateCount(2);
  // Across the foot of the day button: the marker travels from x 0 (three talks left) to
  // -130 (none) over a track of three hearts, with the refill time under them.
  setPos(122, 104);
  mouseEnabled = false;
  Clip* track = addKeep<Clip>("track", "talkcounter.track");
  track->setPos(-136, 0);
  track->setSize(148, 30);
  track->mouseEnabled = false;
  // Each heart lies between two of the marker's places (0, -25, -70, -130), evenly spaced.
  for (int i = 0; i < 3; ++i) {
    Clip* h = addKeep<Clip>("heart" + std::to_string(i + 1), "talkcounter.heart");
    h->setStateCount(2);
    h->labelState(1, "full");
    h->labelState(2, "empty");
    h->setPos(-99.5f + 40 * float(i), 7);
    h->setSize(18, 16);
    h->mouseEnabled = false;
    hearts_[i] = h;
  }
  ten_ = addKeep<Clip>("ten", "talkcounter.marker");
  ten_->setPos(0, 2);
  ten_->setSize(5, 26);
  ten_->mouseEnabled = false;
  timcount_ = addKeep<Clip>("timcount", "talkcounter.clock");
  timcount_->setPos(-110, 32);
  timcount_->setSize(96, 28);
  timcount_->fontSize = 18;
  timcount_->align = "center";
  timcount_->mouseEnabled = false;
  exposeField("str", [this] { return str; });
  exposeField("ctime", [this] { return ctime; });
  play();  // on to the second state on the next frame
}

void TalkCounter::enterState(int n) {
  if (n != 2) return;
  stop();
  ParkScreen* p = parkOf(this);
  tc = p ? p->kpc : 900;
  // Entering the state again replaces the listener, so update never runs twice a frame.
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
  // The hearts' right edges lie at -81.5, -41.5 and -1.5. With two talks left the marker is at
  // -25, so the first two are full and the third is empty. Moving a marker place or a heart must
  // keep this order.
  for (Clip* h : hearts_) h->gotoAndStop(full(*h, *ten_) ? 1 : 2);
  int64_t span = nowSeconds(*stage()) - stampUpToNow(*stage(), keys::coldt);
  // With a period of 900 seconds and 300 gone, 600 remain. This only displays the wait; the number
  // of talks is read from the park and not changed here.
  if (span <= tc) {
    ctime = tc - span;
    str = TimeGetTimeString(ctime);
  } else {
    str = "00:00";
  }
  timcount_->setText(str);
  // With every talk left there is nothing to wait for: the clock is not shown.
  timcount_->visible = p->kpkp < 3;
}

ParkBounce::ParkBounce() : Clip("bounce", "ind") {
  setStateCount(2);
  mouseEnabled = false;
  play();
}

// State 1 does nothing but let a frame pass. The cart shop saves its change before showing "ind",
// so the park built here starts from the new values.
void ParkBounce::enterState(int n) {
  if (n != 2) return;
  stop();
  if (ScreenRoot* r = rootOf(this)) r->show("game");
}

}  // namespace vm
