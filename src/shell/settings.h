// The settings panel `setup`, placed over the park: mute, rename the heroine, replay the
// tutorial, close. States: 1 closed (nothing shown or armed), 2 main, 3 name form.
#pragma once

#include <string>

#include "platform/clip.h"
#include "shell/opening.h"

namespace vm {

class ClickButton;
class ScreenRoot;

class SettingsPanel : public Clip {
 public:
  // Instance name "setup". The park adds it to the root with its screen and opens it by
  // sending it to its second state.
  SettingsPanel();
  const char* kind() const override { return "SettingsPanel"; }

 protected:
  void enterState(int n) override;

 private:
  void myuBtnClick();
  void backBtnClick();
  void tyutBtnClick();
  void nameBtnClick();
  void sendBtnClick();
  void showSound();
  void disarmMain();

  ScreenRoot* parentObject = nullptr;
  bool sound = false;  // the last value read from `soundd` (true = muted)
  std::string fname, mname;
  Clip* myuBtn = nullptr;
  ListenerId myuId = 0;
  ClickButton* backBtn = nullptr;
  ClickButton* tyutBtn = nullptr;
  ClickButton* nameBtn = nullptr;
  NameForm form;
};

}  // namespace vm
