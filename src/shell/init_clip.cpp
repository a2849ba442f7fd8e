/*
 * Lays the init background out with the metrics the record already holds, or the layout defaults,
 * then one step later replaces them with newly computed ones and picks the next screen.
 */
#include "shell/init_clip.h"

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"

namespace vm {

InitClip::InitClip() : Clip("initClip", "init.bg") {
  setStateCount(2);
  mouseEnabled = false;
  play();
}

void InitClip::enterState(int n) {
  stop();
  Stage& s = *stage();
  if (n == 1) {
    Layout l = Layout::read(s.save());
    setPos(0, float(l.top()));
    setSize(s.stageWidth(), float(l.bottom() - l.top()));
    play();
    return;
  }
  SaveStore& so = s.save();
  const ScreenInfo* screen = s.services().screen;
  // Comes before show(), because screens that lay out through Layout::read() take these values
  // from the record.
  storeMetrics(so, computeMetrics(screen ? *screen : ScreenInfo{}));
  so.flush();
  if (ScreenRoot* r = rootOf(this)) r->show(keys::ft.get(so) ? "game" : "opening");
}

void buildInitScreen(ScreenRoot& root) { root.add<InitClip>(); }

}  // namespace vm
