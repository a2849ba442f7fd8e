// The init screen's clip: on its second step it computes and stores the screen metrics and
// goes on to the first-run opening or to the park.
#pragma once

#include "platform/clip.h"

namespace vm {

class ScreenRoot;

class InitClip : public Clip {
 public:
  InitClip();
  const char* kind() const override { return "InitClip"; }

 protected:
  void enterState(int n) override;
};

void buildInitScreen(ScreenRoot& root);

}  // namespace vm
