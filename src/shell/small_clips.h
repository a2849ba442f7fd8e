// Small shared clips: button skins, the two button styles, the time-skip effect, the park
// arrival overlay and the sound cue.
#pragma once

#include <functional>
#include <string>

#include "platform/clip.h"

namespace vm {

// Makes an open window modal: a child `touchBlock` under all its other children covers the
// whole screen around it, so a press anywhere while the window shows reaches nothing beneath
// it (no park button, no walker), and the window's own buttons, drawn above, still work. It
// goes with the window: hidden while the window is hidden. Calling it again only puts the
// cover back at the bottom.
void coverScreenBelow(Clip& window);

// The pressed look of a press-and-release button: state 1 "off" (idle), state 2 "on".
// Entering "on" listens once for the pointer leaving the button; leaving shows "off".
class PressSkin : public Clip {
 public:
  static constexpr ColorMul kPressedShade{0.35f, 0.28f, 0.33f};
  explicit PressSkin(std::string name = "skin", std::string look = "skin");
  const char* kind() const override { return "PressSkin"; }
  // Called by the owner button when the pointer leaves it.
  void MouseRollOutFunc();
  bool listening() const { return listening_; }

 protected:
  void enterState(int n) override;

 private:
  bool listening_ = false;
};

// A press-and-release button (park buttons, card screens): the press plays ClickSE and sends
// the skin to "on"; the release on the button acts. Sliding off shows "off" and disarms the
// release until the next press.
class PressButton : public Clip {
 public:
  PressButton(std::string name, std::string look, std::string caption = {});
  const char* kind() const override { return "PressButton"; }
  void arm(std::function<void()> onUp, std::function<void()> onDown = {});
  void disarm();
  bool armed() const { return armed_; }
  PressSkin* skin() const { return skin_; }

 private:
  PressSkin* skin_;
  bool armed_ = false;
  bool down_ = false;
  std::function<void()> up_, downFn_;
  ListenerId idDown_ = 0, idUp_ = 0, idOut_ = 0;
};

// A click-style button: the click plays the button's "off" part (state 2, a short flash
// back to state 1) and, when a cue is set, its sound; then the action runs.
class ClickButton : public Clip {
 public:
  ClickButton(std::string name, std::string look, std::string caption = {},
              std::string cue = {});
  const char* kind() const override { return "ClickButton"; }
  void arm(std::function<void()> onClick);
  void disarm();
  bool armed() const { return id_ != 0; }
  // Plays the button's "off" part (and its cue sound, if any).
  void playOff();
  // Held down: drawn darker by this factor.
  static constexpr float kPressedDim = 0.8f;
  bool pressed() const { return pressed_; }

 protected:
  void enterState(int n) override;

 private:
  void showPressed(bool down);
  std::string cue_;
  std::function<void()> fn_;
  ListenerId id_ = 0, pressId_ = 0, releaseId_ = 0, outId_ = 0;
  bool pressed_ = false;
  ColorMul restColor_;
};

// ScreenRoot's `eff2`: idle on state 1; played from state 2 it runs one state a frame, plays
// henSE on state 11 and on state 31 shows the park buttons and goes back to state 1.
class TimeSkipEffect : public Clip {
 public:
  TimeSkipEffect();
  const char* kind() const override { return "TimeSkipEffect"; }

 protected:
  void enterState(int n) override;
};

// Placed on the root with the park screen: on entering its first state it plays its "game"
// part and shows the park buttons. Also serves as the park's pop-up `cm1`.
class ParkArrivalOverlay : public Clip {
 public:
  explicit ParkArrivalOverlay(std::string name = "arrival", std::string look = "arrival");
  const char* kind() const override { return "ParkArrivalOverlay"; }

 protected:
  void enterState(int n) override;
};

// A two-state cue clip: entering state 2 plays its effect once, then it runs back to state 1.
class SoundCue : public Clip {
 public:
  SoundCue(std::string name, std::string effect);
  const char* kind() const override { return "SoundCue"; }

 protected:
  void enterState(int n) override;

 private:
  std::string effect_;
};

}  // namespace vm
