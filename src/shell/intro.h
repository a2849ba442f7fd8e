// The launch screen's intro: a short drawn clip that runs one step per display frame and,
// on its last step, sets the ambient audio mode and shows the title.
#pragma once

#include "platform/clip.h"

namespace vm {

class ScreenRoot;

class IntroClip : public Clip {
 public:
  static constexpr int kSteps = 15;
  IntroClip();
  const char* kind() const override { return "IntroClip"; }

 protected:
  void enterState(int n) override;
};

// The launch screen: the intro alone.
void buildLaunchScreen(ScreenRoot& root);

}  // namespace vm
