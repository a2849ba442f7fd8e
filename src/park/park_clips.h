// Small clips of the park screen: the coin display, the rush overlay, the park background
// with the active cart, the day button's talk counter and the "ind" stop that rebuilds the
// park.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clip.h"
#include "shell/coin_bar.h"

namespace vm {

// A window is opaque to touches: a press on it or anywhere around it reaches nothing beneath
// it (no park button, no walker is swiped through an open window). Its buttons, drawn above
// it, still work.
void blockTouches(Clip& window, ListenerId& id);

// The network check of a video offer: a new reachability probe of the probe address (an
// earlier one of `probe` cancelled first) whose report reaches `report` while `owner` lives.
void startProbe(Clip& owner, int& probe, std::function<void(bool)> report);
// Cancels the owner's probe, if one runs.
void cancelProbe(Clip& owner, int& probe);

// `eff`: the rush look, shown on its second state.
class RushOverlay : public Clip {
 public:
  RushOverlay();
  const char* kind() const override { return "RushOverlay"; }

 protected:
  void enterState(int n) override;
};

// The park's `bg`: state 1 shows cart 1, "shop2" cart 2, "shop3" cart 3; its child `shopMc`
// shows the cart's level ("level1".."level3").
class ParkBackground : public Clip {
 public:
  ParkBackground();
  const char* kind() const override { return "ParkBackground"; }
  // Shows the active cart at its level.
  void carset();
  Clip* shopMc() const { return shopMc_; }
  // The night drawing of the park, with the cart's lamps and the park's lamps lit.
  void setNight(bool night);
  bool night() const { return night_; }

 protected:
  void enterState(int n) override;

 private:
  void showLevel(int level);
  Clip* shopMc_ = nullptr;
  Clip* lamp_ = nullptr;
  bool night_ = false;
};

// `dd` on the day button's skin: the talks-left marker `ten` and the refill countdown
// `timcount`. Counts from its second state, one frame after it appears, until end().
class TalkCounter : public Clip {
 public:
  TalkCounter();
  const char* kind() const override { return "TalkCounter"; }
  void end();
  bool counting() const { return frame_ != 0; }
  int tc = 900;        // refill period in seconds, taken from the park
  int64_t ctime = 0;   // seconds left
  std::string str;     // the text shown
  Clip* ten() const { return ten_; }
  Clip* timcount() const { return timcount_; }
  // The three hearts along the marker's travel, left to right; a heart is full while the
  // marker stands to its right, so the full ones are the talks left.
  Clip* heart(int i) const { return hearts_[i]; }
  static bool full(const Clip& heart, const Clip& marker) { return heart.x + heart.width <= marker.x; }

 protected:
  void enterState(int n) override;

 private:
  void update();
  Clip* ten_;
  Clip* timcount_;
  Clip* hearts_[3];
  ListenerId frame_ = 0;
};

// The clip on "ind": one frame later it shows "game", so the park is built afresh.
class ParkBounce : public Clip {
 public:
  ParkBounce();
  const char* kind() const override { return "ParkBounce"; }

 protected:
  void enterState(int n) override;
};

}  // namespace vm
