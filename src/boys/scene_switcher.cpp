#include "boys/scene_switcher.h"

#include <string>

#include "shell/screen_root.h"

namespace vm {

namespace {

// States of a switcher: the first, which shows no scene, and its entries. The story screens
// of boys 1 and 2 carry one more state and every gift screen has six; the states beyond the
// entries hold nothing.
int switcherStates(const BoyProfile& boy, bool gift) {
  if (gift) return 6;
  return boy.number <= 2 ? 12 : boy.levelCap + 1;
}

}  // namespace

SceneSwitcher::SceneSwitcher(const BoyProfile& boy, bool gift)
    : Clip("switcher", gift ? "switcher.gift" : "switcher.story"),
      boy_(&boy),
      gift_(gift),
      entries_(gift ? boy.gifts : boy.levelCap) {
  setStateCount(switcherStates(boy, gift));
  for (int e = 1; e <= entries_; ++e) labelState(e + 1, "ep" + std::to_string(e));
  mouseEnabled = false;
}

void SceneSwitcher::enterState(int n) {
  stop();
  if (n == 1) {
    ScreenRoot* root = rootOf(this);
    int p = root ? root->pflag : 0;
    if (p >= 1 && p <= entries_)
      gotoAndStop(p + 1);
    else
      showNextFrame(*this, "game");
    return;
  }
  // A state beyond the entries holds no scene.
  ScreenRoot* root = rootOf(this);
  std::unique_ptr<Clip> scene =
      root && n - 1 <= entries_ ? root->makeScene(boy_->number, gift_, n - 1) : nullptr;
  if (!scene) {
    showNextFrame(*this, "game");
    return;
  }
  scene->setName("scene");
  adopt(std::move(scene), true);
}

}  // namespace vm
