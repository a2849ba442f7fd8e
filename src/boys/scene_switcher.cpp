#include "boys/scene_switcher.h"

#include <string>

#include "boys/content_hooks.h"
#include "shell/screen_root.h"

namespace vm {

SceneSwitcher::SceneSwitcher(const BoyProfile& boy, bool gift)
    : Clip("switcher", gift ? "switcher.gift" : "switcher.story"),
      boy_(&boy),
      gift_(gift),
      entries_(gift ? boy.gifts : boy.levelCap) {
  setStateCount(entries_ + 1);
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
      leaveForPark();
    return;
  }
  std::unique_ptr<Clip> scene = makeScene(boy_->number, gift_, n - 1);
  if (!scene) {
    leaveForPark();
    return;
  }
  scene->setName("scene");
  adopt(std::move(scene), true);
}

void SceneSwitcher::leaveForPark() {
  // Not from inside the screen's own set-up: the next frame shows the park.
  onFrame([this] {
    if (ScreenRoot* root = rootOf(this)) root->show("game");
  });
}

}  // namespace vm
