#include "park/video_windows.h"

#include <cmath>

#include "park/park_clips.h"
#include "park/park_screen.h"
#include "park/time_text.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"

namespace vm {

namespace {
constexpr float kW = 520, kH = 560;
// The status box, and how far inside its border its texts keep.
constexpr float kStatusW = 360, kStatusH = 120, kStatusInset = 14;

void placeWindow(Clip& w) {
  w.setPos((640 - kW) / 2, (960 - kH) / 2);
  w.setSize(kW, kH);
}

// The window's children, made afresh on every opening.
void buildWindow(Clip& w, ClickButton*& movep, ClickButton*& close, Clip*& ttc, const char* title) {
  Clip* head = w.add<Clip>("title", "");
  // In the window's coloured header band (its top 70 units).
  head->setPos(20, 12);
  head->setSize(kW - 40, 54);
  head->align = "center";
  head->fontSize = 30;
  head->setText(title);
  ttc = w.add<Clip>("ttc", "video.status");
  ttc->setStateCount(3);
  ttc->setPos(kW / 2 - 180, 120);
  ttc->setSize(kStatusW, kStatusH);
  Clip* msg = ttc->addKeep<Clip>("msg", "");
  msg->align = "center";
  msg->fontSize = 24;
  Clip* t = ttc->addKeep<Clip>("timcount", "");
  t->setPos(kStatusInset, kStatusH / 2);
  t->setSize(kStatusW - 2 * kStatusInset, kStatusH / 2 - kStatusInset);
  t->align = "center";
  t->fontSize = 30;
  movep = w.add<ClickButton>("movep", "video.play", "看视频");
  movep->setPos(kW / 2 - 100, 300);
  close = w.add<ClickButton>("cmwind_btn", "btn.close", "关闭");
  close->setPos(kW / 2 - 100, 420);
}

// Shows a state of the status box with its message: alone in the middle, or above the
// countdown, which only the cooling-down state (1) shows.
void showStatus(Clip& ttc, int n, const char* message) {
  ttc.gotoAndStop(n);
  Clip* msg = ttc.child("msg");
  Clip* t = ttc.child("timcount");
  if (t) t->visible = n == 1;
  if (!msg) return;
  float inner = kStatusH - 2 * kStatusInset;
  msg->setPos(kStatusInset, kStatusInset);
  msg->setSize(kStatusW - 2 * kStatusInset, n == 1 ? inner / 2 : inner);
  msg->setText(message);
}

// The set-up both windows start a state with: closed (state 1) the window is hidden and its
// handles are cleared; open (state 2) it blocks touches below and builds its children. True
// when open.
bool openWindow(Clip& w, int n, ListenerId& block, ClickButton*& movep, ClickButton*& close,
                Clip*& ttc, const char* title) {
  w.stop();
  w.visible = n == 2;
  movep = close = nullptr;
  ttc = nullptr;
  if (n != 2) return false;
  blockTouches(w, block);
  buildWindow(w, movep, close, ttc, title);
  return true;
}

// The close button plays its part, gives the park its buttons back and closes the window.
void armClose(Clip& w, ClickButton& btn, std::function<void()> closeWindow) {
  btn.arm([&w, &btn, closeWindow = std::move(closeWindow)] {
    btn.playOff();
    if (ParkScreen* p = parkOf(&w)) p->bton();
    closeWindow();
  });
}

// The closing both windows end with: no more frame checks, both buttons disarmed, state 1.
void shutWindow(Clip& w, ListenerId& frame, ClickButton* close, ClickButton* movep) {
  w.off(frame);
  frame = 0;
  if (close) close->disarm();
  if (movep) movep->disarm();
  w.gotoAndStop(1);
}
}  // namespace

void startRewardedVideo(Clip& from, const std::string& position, std::function<void()> afterReward) {
  Stage* s = from.stage();
  ScreenRoot* r = rootOf(&from);
  if (!s || !r) return;
  Services& sv = s->services();
  bool rush = position == "jili";
  std::function<void()> after = afterReward ? from.guard(std::move(afterReward)) : nullptr;
  if (sv.adEvents) {
    // The root's flag counts even when the park that offered the video has been left;
    // only a live park has its buttons shown.
    sv.adEvents->on("ad_reward_onReward", position,
                    r->guardArgs<const std::string&>([r, rush, after](const std::string&) {
                      if (rush)
                        r->m2flag = true;
                      else
                        r->m1flag = true;
                      if (ParkScreen* p = parkOf(r)) p->bton();
                      if (after) after();
                    }));
    if (rush) {
      // The rush window hid the park buttons; a video that ends without its reward must
      // give them back.
      auto noReward = r->guardArgs<const std::string&>([r](const std::string&) {
        if (r->m2flag) return;
        if (ParkScreen* p = parkOf(r)) p->bton();
      });
      sv.adEvents->on("ad_reward_onClose", position, noReward);
      sv.adEvents->on("ad_reward_onFail", position, noReward);
    }
  }
  if (sv.ads) sv.ads->loadVideo(position, true);
}

// ---- rush video window

FeverVideoPanel::FeverVideoPanel() : Clip("movew", "video.fever") {
  setStateCount(2);
  labelState(1, "closed");
  labelState(2, "open");
  placeWindow(*this);
  exposeField("online", [this] { return online; });
  exposeField("ct", [this] { return ct; });
  exposeField("ctime", [this] { return ctime; });
  exposeField("str", [this] { return str; });
}

void FeverVideoPanel::enterState(int n) {
  if (!openWindow(*this, n, block_, movep_, close_, ttc_, "看视频，招来一大波客人！")) return;
  Stage& s = *stage();
  // The last rush video's time and the cool-down after it.
  ct = stampUpToNow(s, keys::ct);
  tc = 300;
  // A new probe; its reports are dropped once the window is gone.
  startProbe(*this, probe_, [this](bool ok) { checkHTTP(ok); });
  // The countdown and the button's look, every frame.
  off(frame_);
  frame_ = onFrame([this] { tick(); });
  if (Ads* ads = s.services().ads) ads->prepareVideo("jili", false);
  armClose(*this, *close_, [this] { close(); });
}

void FeverVideoPanel::checkHTTP(bool available) {
  online = available;
  if (!available && movep_) movep_->disarm();
}

void FeverVideoPanel::tick() {
  if (!movep_ || !ttc_) return;
  if (!online) {
    movep_->alpha = 0.3f;
    movep_->disarm();
    showStatus(*ttc_, 2, "网络未连接");
    return;
  }
  double elapsed = double(nowSeconds(*stage())) - ct;
  if (elapsed <= tc) {
    showStatus(*ttc_, 1, "休息中，请稍候");
    movep_->alpha = 0.3f;
    movep_->disarm();
    ctime = int64_t(tc - elapsed);
    str = TimeGetTimeString(ctime);
    if (Clip* t = ttc_->child("timcount")) t->setText(str);
  } else {
    // Past the cool-down; a missing `ct` counts as long past.
    movep_->alpha = 1;
    if (!movep_->armed()) movep_->arm([this] { advideo(); });
    showStatus(*ttc_, 3, "视频已准备好");
  }
}

void FeverVideoPanel::advideo() {
  startRewardedVideo(*this, "jili");
  close();  // the park buttons stay hidden until the reward or the video's end
}

void FeverVideoPanel::close() {
  shutWindow(*this, frame_, close_, movep_);
}

void FeverVideoPanel::onDetach() { cancelProbe(*this, probe_); }

// ---- day video window

DaytimeVideoPanel::DaytimeVideoPanel() : Clip("dayw", "video.day") {
  setStateCount(2);
  labelState(1, "closed");
  labelState(2, "open");
  placeWindow(*this);
}

void DaytimeVideoPanel::enterState(int n) {
  if (!openWindow(*this, n, block_, movep_, close_, ttc_, "看视频，马上恢复聊天次数")) return;
  Stage& s = *stage();
  off(frame_);
  frame_ = onFrame([this] { update(); });
  if (Ads* ads = s.services().ads) ads->prepareVideo("baitian", false);
  armClose(*this, *close_, [this] { close(); });
}

void DaytimeVideoPanel::update() {
  ParkScreen* p = parkOf(this);
  if (!p || !movep_ || !ttc_) return;
  if (p->kpkp == 0) {
    movep_->alpha = 1;
    if (!movep_->armed())
      movep_->arm([this] {
        // The window stays open; the player may start the video again or close.
        startRewardedVideo(*this, "baitian", [this] { close(); });
      });
    showStatus(*ttc_, 3, "视频已准备好");
  } else {
    movep_->alpha = 0.3f;
    movep_->disarm();
    showStatus(*ttc_, 2, "还有聊天次数，暂时不用看哦");
  }
}

void DaytimeVideoPanel::close() {
  if (state() == 1) return;
  if (ParkScreen* p = parkOf(this)) p->bton();
  shutWindow(*this, frame_, close_, movep_);
}

}  // namespace vm
