// The title screen: its background, the Start button and the title music player `opbgm`.
#pragma once

#include "platform/clip.h"

namespace vm {

class ClickButton;
class ScreenRoot;

// Two steps: the first shows the title with Start inert; the second stops there and arms
// Start, which stops the title music and shows "init". When nothing played this run will be
// kept (the save record cannot be read, another window is using it, the folder cannot be
// written) a one-line notice says so above the bottom edge; it also says once that a broken
// record was set aside and the last good copy loaded.
class TitleStart : public Clip {
 public:
  TitleStart();
  const char* kind() const override { return "TitleStart"; }
  ClickButton* startBtn() const { return startBtn_; }

 protected:
  void enterState(int n) override;

 private:
  void startBtnClick();
  Clip* bg_;
  ClickButton* startBtn_;
  Clip* saveNotice_;  // shown when nothing of the run will be saved, saying why
  ScreenRoot* owner_ = nullptr;
};

// What reaching the title starts outside the app, once per showing, before the screen is
// built: the ambient audio mode, analytics, the ad service with its splash (whose dismissal
// adds the banner) and the publisher platform.
void startOutsideServices(ScreenRoot& root);

// The title screen: `opbgm` (track "op.mp3"; it makes its track and applies the mute rule
// but never plays) and the TitleStart clip.
void buildTitleScreen(ScreenRoot& root);

}  // namespace vm
