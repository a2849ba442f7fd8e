/*
 * Shows a notice while saves fail and hides it on success, with dismissed_ keeping it away after a
 * tap.
 */
#include "shell/save_banner.h"

#include "platform/stage.h"
#include "shell/layout.h"

namespace vm {

SaveBanner::SaveBanner() : Clip("saveBanner", "save.banner") {
  setText("进度没能保存，稍后会自动再试。点按关闭");
  setSize(560, 64);
  fontSize = 22;
  align = "center";
  visible = false;
}

void SaveBanner::failing(bool f) {
  if (!f) {
    // Success also forgets the tap, so a later failure shows the banner again.
    dismissed_ = false;
    visible = false;
    return;
  }
  if (dismissed_ || !stage()) return;
  // Repeated failures must not add a second click handler.
  if (!listening_) {  // on the stage by now
    listening_ = true;
    on(PointerKind::Click, [this](const PointerEvent&) { dismiss(); });
  }
  Layout l = Layout::read(stage()->save());
  setPos((stage()->stageWidth() - width) / 2, float(l.top()) + 24);
  visible = true;
  raise();
}

void SaveBanner::dismiss() {
  dismissed_ = true;
  visible = false;
}

void SaveBanner::raise() {
  // Depths count from 0: with five children the top is 4.
  if (parent()) setDepth(int(parent()->children().size()) - 1);
}

}  // namespace vm
