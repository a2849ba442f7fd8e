#include "shell/intro.h"

#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/screen_root.h"

namespace vm {

IntroClip::IntroClip() : Clip("intro", "intro") {
  setStateCount(kSteps);
  mouseEnabled = false;
  play();  // runs from its first step as soon as it is on the stage
}

void IntroClip::enterState(int n) {
  if (n == 1) {
    Layout l = Layout::of(stage()->services().screen);
    setPos(0, float(l.top()));
    setSize(stage()->stageWidth(), float(l.bottom() - l.top()));
  }
  if (n < kSteps) return;
  stop();
  if (Audio* a = stage()->services().audio) a->setAmbientMode();
  if (ScreenRoot* r = rootOf(this)) r->show("title");
}

void buildLaunchScreen(ScreenRoot& root) { root.add<IntroClip>(); }

}  // namespace vm
