#include "boys/affection_bar.h"

#include <algorithm>

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/save_keys.h"

namespace vm {

namespace {
// Inside the bar's border (its look keeps text 12 units in): the level on the left, the fill
// and the points to its right, clear of the heart in the top right corner.
constexpr float kFillX = 104, kFillWidth = 284;
}

AffectionBar::AffectionBar(const BoyProfile& boy)
    : Clip("bar1", "affection.bar"), boy_(&boy) {
  setStateCount(2);
  setSize(420, 70);
  mouseEnabled = false;
  auto* frame = addKeep<Clip>("frame", "affection.frame");
  frame->setPos(kFillX, 13);
  frame->setSize(kFillWidth, 22);
  bar2_ = addKeep<Clip>("bar2", "affection.fill");
  bar2_->setPos(kFillX, 13);
  bar2_->setSize(kFillWidth, 22);
  bar2_->scaleX = 0;
  hp_ = addKeep<Clip>("hpText", "text");
  hp_->setPos(kFillX, 36);
  hp_->setSize(kFillWidth, 22);
  hp_->align = "center";
  hp_->fontSize = 20;
  shin_ = addKeep<Clip>("shinText", "text");
  shin_->setPos(14, 12);
  shin_->setSize(86, 46);
  shin_->align = "center";
  shin_->fontSize = 22;
  exposeField("exp", [this] { return exp; });
  exposeField("flag", [this] { return flag; });
  exposeField("expm", [this] { return expm_; });
  // Shown: the first state passes to the second on the next display frame.
  play();
}

void AffectionBar::enterState(int n) {
  if (n == 1) return;  // playing on into state 2
  stop();
  // The standing is shown once, with no gain; a saveGain() has already shown it.
  if (!ranOnce_) run(0);
}

void AffectionBar::saveGain() {
  run(exp);
  gotoAndStop(2);
}

void AffectionBar::run(int gain) {
  Stage* st = stage();
  if (!st) return;
  ranOnce_ = true;
  SaveStore& so = st->save();
  const BoyProfile& b = *boy_;
  // Values outside their range are read as the nearest valid one.
  int level = std::clamp(keys::boyLevel(b.number).get(so), 1, b.levelCap);
  int need = b.need(level);
  expm_ = need;
  if (level >= b.levelCap) {
    // At the cap the gain is dropped and nothing is stored; the bar shows full, as its
    // figure reads.
    bar2_->scaleX = 1;
    hp_->setText(std::to_string(need) + "/" + std::to_string(need));
    shin_->setText("MAX");
    return;
  }
  int points = std::clamp(keys::boyExp(b.number).get(so), 0, need - 1);
  int total = std::max(0, points + gain);
  int shown;
  if (total >= need) {
    bar2_->scaleX = 1;
    keys::boyExp(b.number).put(so, total - need);
    keys::boyLevel(b.number).put(so, level + 1);
    so.flush();
    shown = need;
    flag = true;
  } else {
    bar2_->scaleX = float(total) / float(need);
    keys::boyExp(b.number).put(so, total);
    so.flush();
    shown = total;
  }
  hp_->setText(std::to_string(shown) + "/" + std::to_string(need));
  // The level read before the gain, also after a level-up.
  shin_->setText("亲密" + std::to_string(level));
}

}  // namespace vm
