#include "park/park_screen.h"

#include <algorithm>
#include <limits>

#include "park/park_clips.h"
#include "park/time_text.h"
#include "park/walker.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/music.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"

namespace vm {

ParkScreen* parkOf(const Clip* c) {
  ScreenRoot* r = rootOf(c);
  if (!r) return nullptr;
  auto* p = dynamic_cast<ParkScreen*>(r->park());
  return p && !p->left() ? p : nullptr;
}

ParkScreen::ParkScreen() : Clip("game", "park") {
  setSize(640, 960);
  mouseEnabled = false;
  exposeField("coin", [this] { return coin; });
  exposeField("kpkp", [this] { return kpkp; });
  exposeField("esp", [this] { return esp; });
  exposeField("count", [this] { return count; });
  exposeField("kcount", [this] { return kcount; });
  exposeField("bstcount", [this] { return bstcount; });
  exposeField("kpc", [this] { return kpc; });
  exposeField("coldt", [this] { return coldt; });
  exposeField("cmc", [this] { return cmc; });
  exposeField("car", [this] { return car; });
  exposeField("carlev", [this] { return carlev; });
  exposeField("maxFruitCount", [this] { return maxFruitCount; });
  exposeField("eee", [this] { return eee; });
  exposeField("cflag", [this] { return cflag; });
  exposeField("flagad", [this] { return flagad; });
  exposeField("cont", [this] { return cont; });
  exposeField("rand_old", [this] { return rand_old; });
  exposeField("num", [this] { return customers(); });
  exposeField("tint", [this] { return color == color_transform ? "evening" : "day"; });
  exposeList("fruitMcList", [this] { return std::vector<Clip*>(fruitMcList.begin(), fruitMcList.end()); });
}

ScreenRoot* ParkScreen::root() const { return rootOf(this); }

void ParkScreen::enterState(int n) {
  stop();
  if (n != 1) return;
  if (ScreenRoot* r = root()) r->setPark(this);
  Layout l = Layout::read(stage()->save());
  bg = addKeep<ParkBackground>();
  bg->setPos(0, float(l.top()));
  bg->setSize(640, float(l.bottom() - l.top()));
  // The cart counter that customers are swiped to.
  dBox = addKeep<Clip>("dBox", "park.counter");
  dBox->setPos(320, 330);
  dBox->mouseEnabled = false;
  Clip* hit = dBox->addKeep<Clip>("hitMc", "");
  hit->setPos(-110, -70);
  hit->setSize(220, 110);
  hit->visible = false;
  hit->mouseEnabled = false;
}

int ParkScreen::customers() const {
  int n = int(fruitMcList.size()) - (cflag ? 1 : 0);
  return std::max(0, n);
}

int ParkScreen::levelOf(int cart) const {
  if (cart < 1 || cart > 3) return 0;
  return keys::cartLevel(cart).get(stage()->save());
}

namespace {
// Customers the park holds, and coins each pays, for a cart's level.
int capacityOf(int level) { return level <= 1 ? 10 : level == 2 ? 15 : 20; }
}  // namespace

void ParkScreen::setCapacityAndPay(int level) {
  maxFruitCount = eee = car < 1 || car > 3 ? capacityOf(1) : capacityOf(level);
}

// ---- set-up

// The set-up's fourteen steps, each named; the comments say only what a name cannot.
void ParkScreen::build() {
  left_ = false;
  followBackgroundAndReturn();
  startFresh();
  placeControls();
  int64_t oldtime = 0;
  int num = 0;
  readRecord(oldtime, num);
  setCapacityAndPay(carlev);
  catchUp(oldtime, num);
  setDayOrNight();
  // Each build counts toward the emptied-park pop-up (an edited record's cmc at the top of
  // an int stays there rather than overflow; the next emptying puts it back in its cycle).
  if (cmc < std::numeric_limits<int>::max()) cmc += 1;
  // The reward poll and the loop share one frame callback; the poll runs from here on, the
  // loop once the buttons are armed and the timers run.
  pollOn_ = true;
  off(frameId_);
  frameId_ = onFrame([this] { tick(); });
  armButtons(true);
  stopBst();
  startTimers();
  loopOn_ = true;
  armButtons(false);
}

void ParkScreen::followBackgroundAndReturn() {
  off(bgId_);
  off(retId_);
  backgrounded_ = false;
  bgId_ = onApp(AppEvent::Background, [this] {
    // A second background before the return finds the park paused already; its snapshot
    // would move `oldtime` on and lose the time away since the first.
    if (backgrounded_) return;
    backgrounded_ = true;
    pauseControl();
  });
  retId_ = onApp(AppEvent::Return, [this] {
    // A return without a background before it finds nothing to resume.
    if (!backgrounded_) return;
    backgrounded_ = false;
    unPauseControl();
  });
}

void ParkScreen::startFresh() {
  fruitMcList.clear();
  color = dayColor;
  esp = 90;
  kpc = 900;
  cflag = false;
  flagad = false;
}

// The coin display and the buttons where the layout rule puts them.
void ParkScreen::placeControls() {
  Layout l = Layout::read(stage()->save());
  float top = float(l.top()), bottom = float(l.bottom());
  if (ui_.bar1) ui_.bar1->y = top + 45;
  if (ui_.setupBtn) ui_.setupBtn->y = top + 110;
  for (PressButton* b : {ui_.cusBtn, ui_.albumBtn, ui_.gatyaBtn})
    if (b) b->y = bottom - 167;
}

void ParkScreen::readRecord(int64_t& oldtime, int& num) {
  SaveStore& so = stage()->save();
  // Times ahead of the clock count as now (a clock set ahead and put back).
  coldt = stampUpToNow(*stage(), keys::coldt);
  count = keys::count.get(so);
  oldtime = stampUpToNow(*stage(), keys::oldtime);
  num = keys::num.get(so);
  car = keys::car.get(so);
  coin = keys::coin.get(so);
  cmc = keys::cmc.get(so);
  kpkp = keys::kpkp.get(so);
  carlev = levelOf(car);
}

// Catches up on the time since the last pause and fills the park.
void ParkScreen::catchUp(int64_t oldtime, int num) {
  Stage& s = *stage();
  SaveStore& so = s.save();
  int64_t now = nowSeconds(s);
  int64_t span = now - oldtime;
  if (oldtime == 0) {
    keys::oldtime.put(so, now);
    so.flush();
    fruitSet(maxFruitCount);
  } else {
    if (num >= maxFruitCount) {
      fruitSet(maxFruitCount);
    } else {
      int64_t n = span / esp;  // esp is 90 here: one customer per whole 90 s away
      fruitSet(num + n < maxFruitCount ? num + n : maxFruitCount);
    }
    refreshTalks();
  }
}

void ParkScreen::setDayOrNight() {
  if (kpkp >= 1) {
    color = dayColor;
  } else {
    esp = 180;
    color = color_transform;
  }
  showTint();
}

void ParkScreen::showTint() {
  bool night = color == color_transform;
  if (bg) bg->setNight(night);
  if (night == nightShown_) return;
  nightShown_ = night;
  const Controls& u = ui_;
  for (Clip* c : {static_cast<Clip*>(u.gatyaBtn), static_cast<Clip*>(u.albumBtn),
                  static_cast<Clip*>(u.setupBtn), static_cast<Clip*>(u.cusBtn),
                  static_cast<Clip*>(u.dayBtn), static_cast<Clip*>(u.movead)})
    if (c) c->color = night ? buttonsAtNight : dayColor;
}

void ParkScreen::armButtons(bool first) {
  if (first) {
    if (ui_.movead) ui_.movead->arm([this] { moveadUp(); });
    if (ui_.dayBtn) ui_.dayBtn->arm([this] { dayBtnUp(); });
  } else {
    if (ui_.cusBtn) ui_.cusBtn->arm([this] { cusBtnUp(); });
    if (ui_.albumBtn) ui_.albumBtn->arm([this] { albumBtnUp(); });
    if (ui_.setupBtn) ui_.setupBtn->arm([this] { setupBtnUp(); });
    if (ui_.gatyaBtn) ui_.gatyaBtn->arm([this] { gatyaBtnUp(); });
  }
}

void ParkScreen::startTimers() {
  off(fruitTimer_);
  off(charaTimer_);
  charaTimer_ = setTimer(1000, true, [this] { ++kcount; });
  fruitTimer_ = setTimer(100, true, [this] { ++count; });
}

void ParkScreen::stopBst() {
  off(bstTimer_);
  bstTimer_ = 0;
}

// ---- every frame

void ParkScreen::tick() {
  if (pollOn_) onAdFinished();
  if (!loopOn_) return;
  if (!root()) return;
  rushOrDay();
  bool restarting = endRushWhenOver();
  admitDueCustomer();
  answerTheDaysLastTalk();
  openReview();
  refillTalksInMemory();
  noteEmptiedPark();
  showCoins();
  orderByDepth();
  if (restarting) restart();
}

void ParkScreen::onAdFinished() {
  ScreenRoot* r = root();
  if (!r) return;
  SaveStore& so = stage()->save();
  if (r->m1flag) {
    if (ui_.eff2) ui_.eff2->gotoAndPlay(2);
    kpkp = 3;
    keys::dayold.put(so, nowSeconds(*stage()));
    keys::coldt.put(so, coldt - kpc);  // a refill is due at once
    so.flush();
    r->m1flag = false;
  }
  if (r->m2flag) {
    if (ui_.eff) ui_.eff->gotoAndStop(2);
    keys::ct.put(so, double(nowSeconds(*stage())));
    so.flush();
    flagad = true;
  }
}

// ---- the loop's steps

void ParkScreen::rushOrDay() {
  ScreenRoot* r = root();
  MusicPlayer* bgmc = r->bgmc();
  if (flagad) {
    btoff();
    if (ui_.bar1) ui_.bar1->visible = true;
    if (!bstTimer_) bstTimer_ = setTimer(1000, true, [this] { ++bstcount; });
    esp = 4;
    if (bgmc) bgmc->gotoAndStop(2);
    if (ui_.bgmc3) ui_.bgmc3->gotoAndStop(2);
  } else {
    if (bgmc) bgmc->gotoAndStop(1);
    if (kpkp >= 1) {
      color = dayColor;
      showTint();
      if (kcount >= 5) {
        if (!cflag) charaSet();
        kcount = 0;
      }
    }
  }
}

bool ParkScreen::endRushWhenOver() {
  ScreenRoot* r = root();
  if (bstcount > 30) {
    bton();
    if (ui_.eff) ui_.eff->gotoAndStop(1);
    stopBst();
    esp = kpkp >= 1 ? 90 : 180;
    r->m2flag = false;
    bstcount = 0;
    flagad = false;
    return true;
  }
  return false;
}

void ParkScreen::admitDueCustomer() {
  if (count >= esp) {
    if (int(fruitMcList.size()) <= maxFruitCount) fruitSet(1);
    count = 0;
  }
}

void ParkScreen::answerTheDaysLastTalk() {
  ScreenRoot* r = root();
  SaveStore& so = stage()->save();
  int64_t now = nowSeconds(*stage());
  if (r->mflag) {
    btoff();
    int64_t dayold = stampUpToNow(*stage(), keys::dayold);
    if (now - dayold >= 1800)
      later(1000, ui_.movedou);
    else
      bton();
    r->mflag = false;
  }
}

void ParkScreen::openReview() {
  ScreenRoot* r = root();
  if (r->bflag) {
    later(1000, ui_.rebdou);
    r->bflag = false;
  }
}

void ParkScreen::refillTalksInMemory() {
  SaveStore& so = stage()->save();
  int64_t now = nowSeconds(*stage());
  if (kpkp < 3) {
    coldt = stampUpToNow(*stage(), keys::coldt);
    if (now - coldt >= kpc) kpkp = 3;
  }
}

void ParkScreen::noteEmptiedPark() {
  if (fruitMcList.empty() && cont) {
    if (cmc == 1)
      later(500, ui_.cm1);
    else if (cmc >= 5)
      cmc = 0;
    cmc += 1;
    cont = false;
  } else if (!fruitMcList.empty()) {
    cont = true;
  }
}

void ParkScreen::showCoins() {
  if (ui_.bar1) ui_.bar1->scoreTextField()->setText(std::to_string(coin));
}

// Walkers by y at the back, the background behind everything.
void ParkScreen::orderByDepth() {
  sorted_ = fruitMcList;
  std::stable_sort(sorted_.begin(), sorted_.end(), [](Walker* a, Walker* b) { return a->y < b->y; });
  for (size_t i = 0; i < sorted_.size(); ++i) sorted_[i]->setDepth(int(i));
  if (bg) bg->setDepth(0);
}

void ParkScreen::later(int ms, Clip* panel) {
  if (!panel) return;
  // The panels are the park's siblings on the root: they go when the park does, and the
  // timer with it.
  pending_.push_back(setTimer(ms, false, [panel] { panel->gotoAndStop(2); }));
}

void ParkScreen::restart() {
  // The rush is over: save, take every walker off and build the park again. The same
  // customers walk in afresh; a boy is not brought back.
  pauseControl();
  std::vector<Clip*> kids = children();
  for (Clip* c : kids)
    if (dynamic_cast<Walker*>(c)) removeChild(c);
  fruitMcList.clear();
  build();
}

// ---- arrivals

void ParkScreen::fruitSet(int64_t n) {
  Stage& s = *stage();
  for (int64_t i = 0; i < n; ++i) {
    const char* look = s.randInt(1, 2) == 2 ? "kare2Mc" : "kare1Mc";
    float py = float(550 + s.randInt(0, 199));
    fruitMcList.push_back(addKeep<CustomerWalker>(this, look, 750.f, py));
  }
}

void ParkScreen::charaSet() {
  if (car < 1 || car > 3) return;  // no boy for an unknown cart
  int boy = (car - 1) * 2 + RandGetInt(2);
  float py = float(550 + stage()->randInt(0, 199));
  fruitMcList.push_back(addKeep<BoyWalker>(this, boy, 800.f, py));
}

int ParkScreen::RandGetInt(int n) {
  rand_old = stage()->randIntUnlike(1, std::max(n, 1), rand_old);
  return rand_old;
}

void ParkScreen::coinSet() {
  addKeep<CoinPop>(this);
}

void ParkScreen::removeFromList(Walker* w) {
  fruitMcList.erase(std::remove(fruitMcList.begin(), fruitMcList.end(), w), fruitMcList.end());
}

// ---- buttons and the coin display

void ParkScreen::showButtons(bool shown) {
  const Controls& u = ui_;
  for (Clip* c : {static_cast<Clip*>(u.gatyaBtn), static_cast<Clip*>(u.albumBtn),
                  static_cast<Clip*>(u.setupBtn), static_cast<Clip*>(u.cusBtn),
                  static_cast<Clip*>(u.dayBtn), static_cast<Clip*>(u.bar1),
                  static_cast<Clip*>(u.movead)})
    if (c) c->visible = shown;
}

void ParkScreen::bton() { showButtons(true); }

void ParkScreen::btoff() { showButtons(false); }

void ParkScreen::moveadUp() {
  btoff();
  if (ui_.movew) ui_.movew->gotoAndStop(2);
}

void ParkScreen::dayBtnUp() {
  btoff();
  if (ui_.dayw) ui_.dayw->gotoAndStop(2);
}

void ParkScreen::cusBtnUp() {
  btoff();
  SaveStore& so = stage()->save();
  keys::coin.put(so, coin);
  so.flush();
  if (ui_.shopwin) ui_.shopwin->gotoAndStop(2);
}

void ParkScreen::albumBtnUp() {
  leavePark();
  if (ScreenRoot* r = root()) r->show("album");
}

void ParkScreen::setupBtnUp() {
  btoff();
  if (ui_.setup) ui_.setup->gotoAndStop(2);
}

void ParkScreen::gatyaBtnUp() {
  leavePark();
  if (ScreenRoot* r = root()) r->show("gatya");
}

void ParkScreen::carset() {
  car = keys::car.get(stage()->save());
  int level = levelOf(car);
  if (level >= 1 && level <= 3) {
    carlev = level;
    maxFruitCount = capacityOf(level);
  }
}

// ---- leaving, pause and resume

void ParkScreen::leavePark() {
  if (left_) return;
  bton();
  for (PressButton* b : {ui_.cusBtn, ui_.albumBtn, ui_.gatyaBtn, ui_.setupBtn, ui_.dayBtn, ui_.movead})
    if (b) b->disarm();
  if (ui_.talkCounter) ui_.talkCounter->end();
  off(bgId_);
  off(retId_);
  bgId_ = retId_ = 0;
  pollOn_ = false;
  // Nothing may act on or pay into the park once it is thrown away: the delayed openings
  // and the rush clock stop, and customers on their way to the counter are not served
  // (they are in the snapshot and come back with the next build).
  for (ListenerId id : pending_) off(id);
  pending_.clear();
  stopBst();
  for (Walker* w : fruitMcList)
    if (auto* c = dynamic_cast<CustomerWalker*>(w)) c->endCounterTest();
  pauseControl();
  left_ = true;
}

void ParkScreen::pauseControl() {
  // Coins already earned (pops in flight) are paid before the balance is stored.
  std::vector<Clip*> kids = children();
  for (Clip* c : kids)
    if (auto* pop = dynamic_cast<CoinPop*>(c)) pop->settle();
  SaveStore& so = stage()->save();
  int64_t now = nowSeconds(*stage());
  keys::num.put(so, customers());
  so.flush();
  keys::count.put(so, count);
  keys::oldtime.put(so, now);
  keys::coin.put(so, coin);
  keys::kpkp.put(so, kpkp);
  keys::cmc.put(so, cmc);
  so.flush();
  std::vector<Walker*> list = fruitMcList;
  for (Walker* w : list) w->Pause();
  Pause();
}

void ParkScreen::Pause() {
  loopOn_ = false;
  off(fruitTimer_);
  off(charaTimer_);
  fruitTimer_ = charaTimer_ = 0;
}

void ParkScreen::unPauseControl() {
  admitCustomersWhileAway();
  refreshTalks();
  std::vector<Walker*> list = fruitMcList;
  for (Walker* w : list) w->unPause();
  unPause();
}

void ParkScreen::unPause() {
  bton();
  refreshTalks();
  loopOn_ = true;
  startTimers();
}

void ParkScreen::admitCustomersWhileAway() {
  SaveStore& so = stage()->save();
  int64_t oldtime = stampUpToNow(*stage(), keys::oldtime);
  int num = keys::num.get(so);
  int64_t span = nowSeconds(*stage()) - oldtime;
  if (num > maxFruitCount) return;
  int64_t n = span / esp;
  fruitSet(num + n < maxFruitCount ? n : int64_t(maxFruitCount) - num);
}

void ParkScreen::refreshTalks() {
  SaveStore& so = stage()->save();
  coldt = stampUpToNow(*stage(), keys::coldt);
  if (nowSeconds(*stage()) - coldt >= kpc) kpkp = 3;
  keys::kpkp.put(so, kpkp);
  so.flush();
}

}  // namespace vm
