// SceneSwitcher: the clip on a boy's story screen ("k1c".."k6c") or gift screen
// ("k1b".."k6b"). Its first state shows no scene; on arrival it shows entry "ep" + pflag,
// where the scene made by ScreenRoot::makeScene() sits as the child "scene" and plays by itself.
// A pflag outside its entries, or an entry without a scene, goes on to the park ("game")
// at the next display frame instead of leaving an empty screen.
#pragma once

#include "boys/profile.h"
#include "platform/clip.h"

namespace vm {

class SceneSwitcher : public Clip {
 public:
  SceneSwitcher(const BoyProfile& boy, bool gift);
  const char* kind() const override { return "SceneSwitcher"; }
  int entries() const { return entries_; }
  bool gift() const { return gift_; }

 protected:
  void enterState(int n) override;

 private:
  const BoyProfile* boy_;
  bool gift_;
  int entries_;
};

}  // namespace vm
