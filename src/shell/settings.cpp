/*
 * Builds the settings panel anew each time one of its three states is entered: closed, main
 * buttons, or name form. Click handlers write the record where needed and then change state, which
 * replaces the widgets. The park is reached only through the root found on entering the main
 * state, either to bring its buttons back on closing or to leave it for the tutorial.
 */
#include "shell/settings.h"

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/park_ops.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

namespace {
constexpr float kPanelW = 520, kPanelH = 640;
}

SettingsPanel::SettingsPanel() : Clip("setup", "settings.panel") {
  setStateCount(3);
  labelState(1, "closed");
  labelState(2, "main");
  labelState(3, "name");
  setSize(kPanelW, kPanelH);
}

void SettingsPanel::enterState(int n) {
  stop();
  Stage& s = *stage();
  // Centred on the stage, which is always shown whole.
  setPos((s.stageWidth() - kPanelW) / 2, (s.stageHeight() - kPanelH) / 2);
  visible = n != 1;
  // The clips of the state just left are gone, so every pointer to them is reset before new ones
  // are made; showSound and disarmMain rely on null meaning absent.
  myuBtn = nullptr;
  myuId = 0;
  backBtn = tyutBtn = nameBtn = nullptr;
  form = NameForm{};
  if (n != 1) coverScreenBelow(*this);
  SaveStore& so = s.save();
  if (n != 1) {
    // The header band's title.
    auto* title = add<Clip>("title", "");
    title->setPos(0, 8);
    title->setSize(kPanelW, 62);
    title->setText(n == 3 ? "改名" : "设置");
    title->fontSize = 30;
    title->align = "center";
    title->mouseEnabled = false;
  }
  if (n == 2) {
    parentObject = rootOf(this);
    myuBtn = add<Clip>("myuBtn", "btn.mute");
    myuBtn->setStateCount(2);
    myuBtn->labelState(1, "on");
    myuBtn->labelState(2, "muted");
    myuBtn->setSize(320, 90);
    myuBtn->setPos((kPanelW - 320) / 2, 80);
    myuBtn->align = "center";
    auto button = [this](const char* name, const char* look, const char* caption, float y) {
      auto* b = add<ClickButton>(name, look, caption);
      b->setSize(320, 90);
      b->setPos((kPanelW - 320) / 2, y);
      b->align = "center";
      return b;
    };
    nameBtn = button("nameBtn", "btn.rename", "改名", 200);
    tyutBtn = button("tyutBtn", "btn.tutorial", "教程", 320);
    backBtn = button("backBtn", "btn.back", "返回", 480);
    // True means muted, so showSound picks state 2 and the caption 声音：关.
    sound = keys::soundd.get(so);
    showSound();
    myuId = myuBtn->on(PointerKind::Click, [this](const PointerEvent&) { myuBtnClick(); });
    backBtn->arm([this] { backBtnClick(); });
    tyutBtn->arm([this] { tyutBtnClick(); });
    nameBtn->arm([this] { nameBtnClick(); });
  } else if (n == 3) {
    // The panel is 520 wide, so the form gets 440 with a margin of 40 on both sides.
    form = NameForm::build(*this, so, 40, 60, kPanelW - 80);
    fname = form.fnameText->text();
    mname = form.mnameText->text();
    form.sendBtn->arm([this] { sendBtnClick(); });
  }
}

void SettingsPanel::showSound() {
  if (!myuBtn) return;
  myuBtn->gotoAndStop(sound ? 2 : 1);
  myuBtn->setText(sound ? "声音：关" : "声音：开");
}

void SettingsPanel::myuBtnClick() {
  SaveStore& so = stage()->save();
  // Flips the stored flag, not the member, so the record decides. It is put back before SoundSwich
  // runs, which receives the stage but not the new value.
  sound = !keys::soundd.get(so);
  keys::soundd.put(so, sound);
  so.flush();
  showSound();
  // The global volume follows at once; music keeps playing either way.
  SoundSwich(*stage());
}

void SettingsPanel::disarmMain() {
  if (myuBtn) myuBtn->off(myuId);
  myuId = 0;
  for (ClickButton* b : {backBtn, tyutBtn, nameBtn})
    if (b) b->disarm();
}

void SettingsPanel::backBtnClick() {
  backBtn->playOff();
  // park() is null unless "game" is the screen shown, so elsewhere the panel just closes.
  if (ParkOps* p = parentObject ? parentObject->park() : nullptr) p->bton();
  disarmMain();
  gotoAndStop(1);
}

void SettingsPanel::tyutBtnClick() {
  tyutBtn->playOff();
  disarmMain();
  ScreenRoot* r = parentObject;
  if (!r) return;
  // The park has to be left before the screen changes: once another label is up, park() returns
  // null and its save and unhooking could not be requested. Showing "tyut" comes last because it
  // removes the old screen's clips.
  if (ParkOps* p = r->park()) p->leavePark();
  r->show("tyut");
}

void SettingsPanel::nameBtnClick() {
  nameBtn->playOff();
  gotoAndStop(3);
}

void SettingsPanel::sendBtnClick() {
  form.sendBtn->playOff();
  if (!form.submit(stage()->save())) return;  // alert shown, nothing stored
  // The fields are read before the state change, which removes them and clears form.
  fname = form.fnameText->text();
  mname = form.mnameText->text();
  form.sendBtn->disarm();
  gotoAndStop(2);
}

}  // namespace vm
