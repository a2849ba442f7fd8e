/*
 * Moves the park's figures with frame listeners, one for each phase of movement, whose id is
 * nonzero while the phase runs. Joining the stage enters state 1 and starts the walk-in; crossing
 * the stop line hands over to wandering, and a touch-move on the figure ends the wandering. A
 * customer is then drawn to the park's box until the hit areas overlap, which triggers the coins
 * and the slide-out; a boy glides to a fixed point and picks the screen to show. Walkers and coin
 * pop share state through the park: its walker list, cflag, flagad and coin total.
 */
#include "park/walker.h"

#include <algorithm>
#include <cmath>

#include "park/park_screen.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/coin_bar.h"
#include "shell/music.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/sound.h"

namespace vm {

namespace {
// The figure's size; the walker's origin is the point between its feet.
constexpr float kFigW = 90, kFigH = 150, kFigTop = -145;

// Edges count as touching: spans 0 to 80 and 80 to 120 overlap. Stage rectangles are compared, so
// the two clips may have different parents and scales.
bool overlap(const Clip* a, const Clip* b) {
  StageRect p = a->stageRect(), q = b->stageRect();
  return p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1;
}
}  // namespace

// ---- Walker

Walker::Walker(ParkScreen* park, std::string name, std::string look, float px, float py)
    : Clip(std::move(name), look), parentObject(park) {
  x = px;
  y = py;
  mouseEnabled = false;
  app = addKeep<Clip>("app", look);
  app->setStateCount(2);
  app->labelState(1, "lm");
  app->labelState(2, "ls");
  app->setSize(kFigW, kFigH);
  hitMc = addKeep<Clip>("hitMc", "");
  hitMc->setPos(-40, -140);
  hitMc->setSize(80, 150);
  // stageRect ignores visibility, so the overlap test still works on this hidden clip.
  hitMc->visible = false;  // geometry only
  hitMc->mouseEnabled = false;
  placeFigure();
  exposeField("x", [this] { return x; });
  exposeField("y", [this] { return y; });
  exposeField("moveX", [this] { return moveX; });
  exposeField("moveY", [this] { return moveY; });
  exposeField("count", [this] { return count; });
  exposeField("mirrored", [this] { return mirrored_; });
}

// The set-up waits for state 1 because listeners and random draws need a stage. The children have
// joined it by then, so the swipe can be registered on app.
void Walker::enterState(int n) {
  stop();
  if (n != 1) return;
  comeIntoBeing();
  moveX = 1;
  moveY = 1;
  count = 0;
  drawStopLine();
  startWalkIn();
  // Touch-point input is the platform's only mode; the swipe is a touch-move on the figure.
  listenSwipe();
}

void Walker::setFigure(bool mirror, const char* label) {
  mirrored_ = mirror;
  app->gotoAndStop(label);
  placeFigure();
}

void Walker::setMirror(bool mirror) {
  mirrored_ = mirror;
  placeFigure();
}

void Walker::placeFigure() {
  // A mirrored figure is drawn leftwards from its origin, so shift it to stay in place.
  app->scaleX = mirrored_ ? -1.f : 1.f;
  // With appX_ at 0 the plain figure starts at -45 and reaches 45; the mirrored one starts at 45
  // and is drawn back to -45.
  app->x = float(appX_) + (mirrored_ ? kFigW / 2 : -kFigW / 2);
  app->y = kFigTop;
}

void Walker::startWalkIn() {
  // Without the id check a second start would add a listener that no stored id could end.
  if (!walkIn_) walkIn_ = onFrame([this] { moveStage(); });
}
void Walker::endWalkIn() {
  off(walkIn_);
  walkIn_ = 0;
}
void Walker::startWander() {
  if (!wander_) wander_ = onFrame([this] { moveStage2(); });
}
void Walker::endWander() {
  off(wander_);
  wander_ = 0;
}
void Walker::listenSwipe() {
  // The listener belongs to app, so stopSwipe has to end it through app as well.
  if (!swipe_) swipe_ = app->on(PointerKind::TouchMove, [this](const PointerEvent&) { appClick(); });
}
void Walker::stopSwipe() {
  app->off(swipe_);
  swipe_ = 0;
}

// Holding count at 100 makes wandering begin with 100 frames to the left before the first draw. A
// boy at 322 steps by -5 to 317, which is below his line of 320, and starts to wander.
void Walker::moveStage() {
  count = 100;
  setFigure(false, "lm");
  moveX = walkInStep();
  x += float(moveX);
  if (x < stopLine()) {
    moveX = -1;
    endWalkIn();
    startWander();
  }
}

int Walker::drawMoveY() {
  switch (stage()->randInt(1, 3)) {
    case 1: return 1;
    case 2: return -1;
    default: return 0;
  }
}

// The frame that draws a new leg also moves, so a walk lasts 101 frames and a rest 61.
void Walker::moveStage2() {
  if (count > 0) {
    --count;
  } else {
    // 61 and up walks right, 31 to 60 walks left, 30 and below stands still.
    int n = stage()->randInt(0, 99);
    if (n > 60) {
      count = 100;
      setFigure(true, "lm");
      moveX = 1;
      moveY = drawMoveY();
    } else if (n > 30) {
      count = 100;
      setFigure(false, "lm");
      moveX = -1;
      moveY = drawMoveY();
    } else {
      count = 60;
      app->gotoAndStop("ls");
      moveX = 0;
      moveY = 0;
    }
  }
  x += float(moveX);
  y += float(moveY);
  // Testing the direction too lets a figure beyond the edge turn once instead of flipping on the
  // next frame: at 591 it turns left and then steps to 590.
  if (x > 590 && moveX > 0) {
    moveX = -moveX;
    setMirror(false);
  } else if (x < 50 && moveX < 0) {
    moveX = -moveX;
    setMirror(true);
  }
  if (y > 750 && moveY > 0)
    moveY = -moveY;
  else if (y < 550 && moveY < 0)
    moveY = -moveY;
}

// Virtual so that Pause also ends the steps a subclass adds.
void Walker::endMovement() {
  endWalkIn();
  endWander();
}

void Walker::Pause() {
  stopSwipe();
  endMovement();
}

// Pause ended the wandering, so it resumes by way of the walk-in: a figure already past its stop
// line takes one such step and wanders again.
void Walker::unPause() {
  listenSwipe();
  if (!anyStepRunning()) startWalkIn();
}

// Runs inside the walker's own frame step. The park's list lets go of the pointer first;
// removeSelf then ends the listeners, while deletion waits until the dispatch returns.
void Walker::Endm2() {
  if (parentObject) {
    if (isBoy()) parentObject->cflag = false;
    parentObject->removeFromList(this);
  }
  removeSelf();
}

// ---- CustomerWalker

CustomerWalker::CustomerWalker(ParkScreen* park, std::string look, float px, float py)
    : Walker(park, "customer", std::move(look), px, py) {
  exposeField("poji", [this] { return poji; });
}

// A draw of 0 gives a stop line of 100, a draw of 5 gives 600.
void CustomerWalker::drawStopLine() { poji = (stage()->randInt(0, 5) + 1) * 100; }

// Asked on each walk-in frame, so a change of flagad alters the speed in mid-walk.
double CustomerWalker::walkInStep() const {
  return parentObject && parentObject->flagad ? -10 : -5;
}

bool CustomerWalker::anyStepRunning() const {
  return Walker::anyStepRunning() || pull_ || hit_ || slide_;
}

void CustomerWalker::endMovement() {
  // The counter test goes on: a customer paused mid-pull can still be served.
  Walker::endMovement();
  off(pull_);
  pull_ = 0;
  off(slide_);
  slide_ = 0;
}

void CustomerWalker::Pause() {
  Walker::Pause();
  visible = false;
}

void CustomerWalker::unPause() {
  visible = true;
  Walker::unPause();
}

// Touch-moves come in streams, so the swipe listener is dropped at the first one.
void CustomerWalker::appClick() {
  endWander();
  stopSwipe();
  if (!pull_) pull_ = onFrame([this] { moveStage4(); });
  if (!hit_) hit_ = onFrame([this] { hitFruit(); });
}

// Covers a sixth of the remaining distance per frame: 120 away moves 20, then 100 is left. The
// steps keep shrinking, so the overlap test ends the pull, not arrival.
void CustomerWalker::moveStage4() {
  Clip* box = parentObject ? parentObject->dBox : nullptr;
  if (!box) return;
  setMirror(box->x < x);
  x -= (x - box->x) / 6;
  y -= (y - box->y) / 6;
}

// A found target implies a park, so parentObject needs no further check. Ending the test here
// makes a customer pay once.
void CustomerWalker::hitFruit() {
  Clip* box = parentObject ? parentObject->dBox : nullptr;
  Clip* target = box ? box->child("hitMc") : nullptr;
  if (!target || !overlap(target, hitMc)) return;
  parentObject->coinSet();
  if (!slide_) slide_ = onFrame([this] { moveStage3(); });
  off(pull_);
  pull_ = 0;
  endCounterTest();
  Endm();
}

void CustomerWalker::endCounterTest() {
  off(hit_);
  hit_ = 0;
}

// Shifts the figure inside the walker, whose own x stays put. From 0 it takes 61 frames to reach
// -610, and the 62nd removes the customer.
void CustomerWalker::moveStage3() {
  setFigure(false, "lm");
  if (appX_ >= -600) {
    appX_ -= 10;
    placeFigure();
  } else {
    off(slide_);
    slide_ = 0;
    Endm2();
  }
}

void CustomerWalker::Endm() {
  if (parentObject) parentObject->removeFromList(this);
}

// ---- BoyWalker

BoyWalker::BoyWalker(ParkScreen* park, int boy, float px, float py)
    : Walker(park, "k" + std::to_string(boy) + "Mc", "k" + std::to_string(boy) + "Mc", px, py),
      boy_(boy) {
  exposeField("boy", [this] { return boy_; });
  exposeField("klev", [this] { return klev; });
}

// klev is a snapshot; arrive goes by it, not by the level saved at that time. cflag stays set
// until Endm2 clears it.
void BoyWalker::comeIntoBeing() {
  klev = keys::boyLevel(boy_).get(stage()->save());
  if (parentObject) parentObject->cflag = true;
}

bool BoyWalker::anyStepRunning() const { return Walker::anyStepRunning() || glide_; }

void BoyWalker::endMovement() {
  Walker::endMovement();
  off(glide_);
  glide_ = 0;
}

void BoyWalker::appClick() {
  if (parentObject && parentObject->flagad) return;  // no boys during a rush; keep listening
  endWander();
  stopSwipe();
  if (parentObject) parentObject->leavePark();
  if (!glide_) glide_ = onFrame([this] { moveStage3(); });
}

// Moves a tenth of the whole-number distance: from 380 by 10 to 370. Below one unit the step is
// zero, so arrival allows 3 units on both axes.
void BoyWalker::moveStage3() {
  setFigure(true, "lm");
  x -= float(std::trunc(double(x) - 280) / 10);
  y -= float(std::trunc(double(y) - 480) / 10);
  if (std::fabs(x - 280) <= 3 && std::fabs(y - 480) <= 3) {
    off(glide_);
    glide_ = 0;
    arrive();
  }
}

// Boy 3 leads to "k3c" at level 0 and to "k3a" from level 1 on. Without a screen root he just
// leaves the park.
void BoyWalker::arrive() {
  ScreenRoot* r = rootOf(this);
  std::string n = std::to_string(boy_);
  if (r) {
    if (klev < 1) {
      // The first meeting: his first story episode, reached in play; no talk is spent.
      if (MusicPlayer* m = r->bgmc()) m->gotoAndStop(2);
      SaveStore& so = stage()->save();
      keys::boyLevel(boy_).put(so, 1);
      so.flush();
      r->pflag = 1;
      r->aflag = false;
      r->show("k" + n + "c");
    } else {
      r->show("k" + n + "a");
    }
  }
  Endm2();
}

// ---- CoinPop

CoinPop::CoinPop(ParkScreen* park) : Clip("coinMc", "coinMc"), park_(park) {
  // States past the count are clamped, so with fewer than ten the pop would never reach the one
  // that pays.
  setStateCount(10);
  setPos(356, 380);
  setSize(60, 60);
  mouseEnabled = false;
}

void CoinPop::enterState(int n) {
  stop();
  // One step per display frame from the frame after it appears.
  if (n == 1 && !step_) step_ = onFrame([this] { gotoAndStop(state() + 1); });
  if (n == 10) settle();
}

// paid_ lets the park settle a pop early without a second payment at state 10. The amount is the
// park's eee at this moment, not at the pop's creation.
void CoinPop::settle() {
  if (paid_) return;
  paid_ = true;
  stop();
  playSE(*stage(), "tyaSE");
  if (park_) park_->coin = addCoins(park_->coin, park_->eee);
  removeSelf();
}

}  // namespace vm
