// TextBox: types its owner's line one 16-bit unit every 50 ms. A release anywhere while the
// line types shows it whole; a release once it is whole idles the box and moves the owner
// on by one state. EndingTextBox sends its owner to its state "end" instead.
#pragma once

#include <string>

#include "platform/clip.h"

namespace vm {

// A clip that keeps the current line for its text box.
class TextOwner : public Clip {
 public:
  using Clip::Clip;
  std::string myData;
  // What the box's advancing release does: one state on, stopping there.
  virtual void advanceFromBox() { gotoAndStop(state() + 1); }
};

class TextBox : public Clip {
 public:
  explicit TextBox(std::string name = "textBox", bool ending = false);
  const char* kind() const override { return ending_ ? "EndingTextBox" : "TextBox"; }
  // Start a line: the box copies its owner's myData (no entry while already typing).
  void restart() { gotoAndStop(1); }
  Clip* myField() const { return field_; }
  Clip* nexthbt() const { return marker_; }
  int cnt() const { return cnt_; }
  int dataLen() const { return dataLen_; }
  const std::string& line() const { return myData_; }
  bool whole() const { return cnt_ >= dataLen_; }

 protected:
  void enterState(int n) override;

 private:
  void tick();
  void stTimer();
  void mouseUp();
  bool ending_;
  Clip* field_ = nullptr;
  Clip* marker_ = nullptr;
  std::string myData_;
  int cnt_ = 0, dataLen_ = 0;
  ListenerId timer_ = 0, up_ = 0;
};

class EndingTextBox : public TextBox {
 public:
  explicit EndingTextBox(std::string name = "text2Box") : TextBox(std::move(name), true) {}
};

}  // namespace vm
