// A small banner over whatever screen is shown while saving fails (the folder cannot be
// written, the disk is full): the game keeps trying at every save, and the banner goes when
// one succeeds. A tap puts it away until a save has succeeded and a later one fails again.
#pragma once

#include "platform/clip.h"

namespace vm {

class SaveBanner : public Clip {
 public:
  SaveBanner();
  const char* kind() const override { return "SaveBanner"; }
  // Saving started failing (true) or works again (false).
  void failing(bool f);
  // Put away by the player, or because the title already says so.
  void dismiss();
  // Over everything the current screen has built.
  void raise();

 private:
  bool dismissed_ = false;
  bool listening_ = false;
};

}  // namespace vm
