#include "shell/small_clips.h"

#include "platform/stage.h"
#include "shell/park_ops.h"
#include "shell/screen_root.h"
#include "shell/sound.h"

namespace vm {

void coverScreenBelow(Clip& window) {
  // Far past any margin the layout rule leaves around the stage on a tall or wide screen.
  constexpr float kFar = 4000;
  Clip* cover = window.child("touchBlock");
  if (!cover) {
    cover = window.addKeep<Clip>("touchBlock", "");
    cover->on(PointerKind::Press, [](const PointerEvent&) {});
  }
  cover->setDepth(0);
  float gx = 0, gy = 0;
  window.globalPos(gx, gy);
  cover->setPos(-gx - kFar, -gy - kFar);
  cover->setSize(window.stage()->stageWidth() + 2 * kFar, window.stage()->stageHeight() + 2 * kFar);
}

PressSkin::PressSkin(std::string name, std::string look) : Clip(std::move(name), std::move(look)) {
  setStateCount(2);
  labelState(1, "off");
  labelState(2, "on");
  mouseEnabled = false;
  color = kPressedShade;
  alpha = 0.4f;
}

void PressSkin::enterState(int n) {
  stop();
  listening_ = n == 2;
  // The pressed look is its button's own look drawn over it, dark and half clear, so it
  // darkens the button in the button's shape; idle, the skin shows nothing of its own.
  if (n == 2 && parent()) {
    setLook(parent()->look());
    setSize(parent()->width, parent()->height);
  } else {
    setSize(0, 0);
  }
}

void PressSkin::MouseRollOutFunc() {
  if (!listening_) return;  // once per press
  listening_ = false;
  gotoAndStop("off");
}

PressButton::PressButton(std::string name, std::string look, std::string caption)
    : Clip(std::move(name), look) {
  setSize(120, 120);
  setText(std::move(caption));
  skin_ = addKeep<PressSkin>("skin", "press.skin");
}

void PressButton::arm(std::function<void()> onUp, std::function<void()> onDown) {
  disarm();
  armed_ = true;
  up_ = std::move(onUp);
  downFn_ = std::move(onDown);
  idDown_ = on(PointerKind::Press, [this](const PointerEvent&) {
    down_ = true;
    playSE(*stage(), "ClickSE");
    skin_->gotoAndStop("on");
    if (downFn_) downFn_();
  });
  idUp_ = on(PointerKind::Release, [this](const PointerEvent&) {
    if (!down_) return;  // a release without a press on the button does not act
    down_ = false;
    auto fn = up_;
    if (fn) fn();
  });
  idOut_ = on(PointerKind::RollOut, [this](const PointerEvent&) {
    down_ = false;
    skin_->MouseRollOutFunc();
  });
}

void PressButton::disarm() {
  off(idDown_);
  off(idUp_);
  off(idOut_);
  idDown_ = idUp_ = idOut_ = 0;
  armed_ = false;
  down_ = false;
}

ClickButton::ClickButton(std::string name, std::string look, std::string caption, std::string cue)
    : Clip(std::move(name), std::move(look)), cue_(std::move(cue)) {
  setStateCount(2);
  labelState(1, "idle");
  labelState(2, "off");
  setSize(200, 80);
  setText(std::move(caption));
}

void ClickButton::enterState(int n) {
  // State 2 is the short "off" part; it runs back to the idle state.
  if (n == 2)
    play();
  else
    stop();
}

void ClickButton::arm(std::function<void()> onClick) {
  disarm();
  fn_ = std::move(onClick);
  id_ = on(PointerKind::Click, [this](const PointerEvent&) {
    auto fn = fn_;
    if (fn) fn();
  });
  // Held down, the button shows it: darker, in its own shape, until the finger lifts or
  // slides off.
  pressId_ = on(PointerKind::Press, [this](const PointerEvent&) { showPressed(true); });
  releaseId_ = on(PointerKind::Release, [this](const PointerEvent&) { showPressed(false); });
  outId_ = on(PointerKind::RollOut, [this](const PointerEvent&) { showPressed(false); });
}

void ClickButton::disarm() {
  showPressed(false);
  for (ListenerId* id : {&id_, &pressId_, &releaseId_, &outId_}) {
    off(*id);
    *id = 0;
  }
}

void ClickButton::showPressed(bool down) {
  if (down == pressed_) return;
  pressed_ = down;
  if (down) {
    restColor_ = color;
    color = ColorMul{restColor_.r * kPressedDim, restColor_.g * kPressedDim, restColor_.b * kPressedDim};
  } else {
    color = restColor_;
  }
}

void ClickButton::playOff() {
  gotoAndPlay(2);
  if (!cue_.empty()) playSE(*stage(), cue_);
}

TimeSkipEffect::TimeSkipEffect() : Clip("eff2", "timeskip") {
  setStateCount(31);
  mouseEnabled = false;
}

void TimeSkipEffect::enterState(int n) {
  visible = n != 1;
  if (n == 1) {
    stop();
    return;
  }
  if (n == 11) playSE(*stage(), "henSE");
  if (n == 31) {
    if (auto* r = rootOf(this))
      if (auto* p = r->park()) p->bton();
    gotoAndStop(1);
  }
}

ParkArrivalOverlay::ParkArrivalOverlay(std::string name, std::string look)
    : Clip(std::move(name), std::move(look)) {
  setStateCount(2);
  labelState(2, "game");
  mouseEnabled = false;
}

void ParkArrivalOverlay::enterState(int n) {
  stop();
  if (n != 1) return;
  // Its drawn "game" part is a look of the backend; the logic only shows the buttons.
  if (auto* r = rootOf(this))
    if (auto* p = r->park()) p->bton();
}

SoundCue::SoundCue(std::string name, std::string effect)
    : Clip(std::move(name), "cue"), effect_(std::move(effect)) {
  setStateCount(2);
  mouseEnabled = false;
}

void SoundCue::enterState(int n) {
  if (n == 2) {
    playSE(*stage(), effect_);
    play();  // runs on through its part, back to state 1
  } else {
    stop();
  }
}

}  // namespace vm
