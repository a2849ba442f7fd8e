#include "boys/affection_bar.h"

#include <algorithm>

#include "platform/save_store.h"
#include "platform/stage.h"

namespace vm {

namespace {
constexpr float kFillWidth = 300;
}

AffectionBar::AffectionBar(const BoyProfile& boy)
    : Clip("bar1", "affection.bar"), boy_(&boy) {
  setStateCount(2);
  setSize(420, 70);
  mouseEnabled = false;
  auto* frame = addKeep<Clip>("frame", "affection.frame");
  frame->setPos(100, 10);
  frame->setSize(kFillWidth, 24);
  bar2_ = addKeep<Clip>("bar2", "affection.fill");
  bar2_->setPos(100, 10);
  bar2_->setSize(kFillWidth, 24);
  bar2_->scaleX = 0;
  hp_ = addKeep<Clip>("hpText", "text");
  hp_->setPos(100, 38);
  hp_->setSize(kFillWidth, 28);
  hp_->align = "center";
  hp_->fontSize = 22;
  shin_ = addKeep<Clip>("shinText", "text");
  shin_->setPos(0, 10);
  shin_->setSize(96, 40);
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
  // The standing is shown once, with no gain; a restart() has already shown it.
  if (!ranOnce_) run(0);
}

void AffectionBar::restart() {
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
  int level = std::clamp(so.getInt(b.levKey()), 1, b.levelCap);
  int need = b.need(level);
  expm_ = need;
  if (level >= b.levelCap) {
    // At the cap the gain is dropped and nothing is stored.
    hp_->setText(std::to_string(need) + "/" + std::to_string(need));
    shin_->setText("MAX");
    return;
  }
  int points = std::clamp(so.getInt(b.expKey()), 0, need - 1);
  int total = std::max(0, points + gain);
  int shown;
  if (total >= need) {
    bar2_->scaleX = 1;
    so.set(b.expKey(), total - need);
    so.set(b.levKey(), level + 1);
    so.flush();
    shown = need;
    flag = true;
  } else {
    bar2_->scaleX = float(total) / float(need);
    so.set(b.expKey(), total);
    so.flush();
    shown = total;
  }
  hp_->setText(std::to_string(shown) + "/" + std::to_string(need));
  // The level read before the gain, also after a level-up.
  shin_->setText("亲密" + std::to_string(level));
}

}  // namespace vm
