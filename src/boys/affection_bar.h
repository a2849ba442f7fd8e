// AffectionBar: a boy's affection gauge (instance "bar1" of every conversation, of his room
// and of his album page). It keeps his points (kNexp) and intimacy level (kNlev).
//
// Shown: one display frame after it is first shown it runs its step with no gain, which
// shows his standing (points / need, "亲密" + level, or "MAX" at the cap) and stores the
// same points again.
// Gain: the owner sets `exp` and calls saveGain() (or applyGain(g)). The gain is added,
// saved and flushed inside saveGain() itself, so nothing that follows can lose it; the
// bar then shows the result. Showing the bar again never adds `exp` a second time.
// At most one level is gained per run; at the cap the gain is dropped and nothing is stored.
// The bar never tints itself: an owner may set `color` on the whole bar.
#pragma once

#include "boys/profile.h"
#include "platform/clip.h"

namespace vm {

class AffectionBar : public Clip {
 public:
  explicit AffectionBar(const BoyProfile& boy);
  const char* kind() const override { return "AffectionBar"; }

  int exp = 0;        // the gain the next saveGain() adds; kept after a run
  bool flag = false;  // set by a run that raised the level; never cleared

  // Adds `exp` to the boy's points now (saved and flushed), then shows the result: the
  // owner's "restart" of the bar.
  void saveGain();
  void applyGain(int gain) {
    exp = gain;
    saveGain();
  }

  const BoyProfile& boy() const { return *boy_; }
  int expm() const { return expm_; }  // the need of the level read at the last run
  Clip* fill() const { return bar2_; }
  Clip* hpText() const { return hp_; }
  Clip* shinText() const { return shin_; }

 protected:
  void enterState(int n) override;

 private:
  void run(int gain);

  const BoyProfile* boy_;
  int expm_ = 0;
  bool ranOnce_ = false;
  Clip* bar2_ = nullptr;
  Clip* hp_ = nullptr;
  Clip* shin_ = nullptr;
};

}  // namespace vm
