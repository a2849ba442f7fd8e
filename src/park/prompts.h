// The boy prompts on the park screen: `movedou`, where the boy of the last talk invites the
// heroine to watch the day video with him, and `rebdou`, the park's answer to a review
// request, which shows the park buttons and closes again at once.
#pragma once

#include <string>

#include "platform/clip.h"
#include "shell/text_box.h"

namespace vm {

class ClickButton;
class TextBox;

// Boy N's invitation: his display name, a line break, then his words in 「」.
std::string invitationLine(int boy);

class WatchTogetherPrompt : public TextOwner {
 public:
  WatchTogetherPrompt();
  const char* kind() const override { return "WatchTogetherPrompt"; }
  // Closes the prompt: buttons unhooked, state 1, park buttons shown.
  void Reset();
  Clip* kya() const { return kya_; }
  ClickButton* serect4Btn() const { return watch_; }
  ClickButton* serect5Btn() const { return decline_; }

 protected:
  void enterState(int n) override;
  void onDetach() override;

 private:
  void checkHTTP(bool available);
  Clip* kya_;
  ClickButton* watch_ = nullptr;
  ClickButton* decline_ = nullptr;
  ListenerId block_ = 0;
  int probe_ = 0;
};

class ReviewPrompt : public Clip {
 public:
  ReviewPrompt();
  const char* kind() const override { return "ReviewPrompt"; }

 protected:
  void enterState(int n) override;
};

}  // namespace vm
