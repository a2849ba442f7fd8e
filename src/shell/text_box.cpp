/*
 * Types the owner's line into an inner field on a repeating timer; cnt_ against dataLen_ decides
 * both when typing ends and what a release does. Entering state 1 copies the line and starts the
 * timer and listener afresh. The finishing release drops both, idles the box and hands control to
 * the owner, whose next step may call restart().
 */
#include "shell/text_box.h"

#include "platform/stage.h"
#include "platform/utf8.h"

namespace vm {

TextBox::TextBox(std::string name, bool ending) : Clip(std::move(name), "textbox"), ending_(ending) {
  setStateCount(2);
  labelState(1, "typing");
  labelState(2, "idle");
  // The box stands on the line 125 units above the bottom edge and fills the space below it.
  setSize(620, 120);
  x = 10;
  field_ = addKeep<Clip>("myField", "textfield");
  field_->setPos(18, 10);
  field_->setSize(580, 100);
  field_->fontSize = 22;
  marker_ = addKeep<Clip>("nexthbt", "nextmarker");
  marker_->setStateCount(2);
  marker_->setPos(590, 96);
  marker_->setSize(20, 20);
}

void TextBox::enterState(int n) {
  stop();
  if (n != 1) return;
  auto* owner = dynamic_cast<TextOwner*>(parent());
  stTimer();
  off(up_);
  up_ = on(PointerKind::ReleaseAnywhere, [this](const PointerEvent&) { mouseUp(); });
  myData_ = owner ? owner->myData : std::string();
  cnt_ = 0;
  dataLen_ = utf8::utf16Length(myData_);
  field_->setText("");
  stage()->trace("text", {{"path", stage()->pathOf(this)}, {"text", myData_}});
  timer_ = setTimer(50, true, [this] { tick(); });
}

void TextBox::tick() {
  ++cnt_;
  field_->setText(utf8::utf16Prefix(myData_, cnt_));
  if (cnt_ >= dataLen_) {
    marker_->gotoAndStop(2);
    stTimer();
  }
}

void TextBox::stTimer() {
  off(timer_);
  timer_ = 0;
}

void TextBox::mouseUp() {
  if (cnt_ >= dataLen_) {
    stTimer();
    off(up_);
    up_ = 0;
    // Idle first: the owner's step may restart the box at once, and that takes effect only from
    // outside state 1.
    gotoAndStop(2);
    auto* owner = dynamic_cast<TextOwner*>(parent());
    if (!owner) return;
    if (ending_)
      owner->gotoAndStop("end");
    else
      owner->advanceFromBox();
  } else {
    marker_->gotoAndStop(2);
    stTimer();
    // Past the length, so the next release counts as the finishing one.
    cnt_ = dataLen_ + 1;
    field_->setText(myData_);
  }
}

}  // namespace vm
