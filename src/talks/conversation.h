// ConversationScene: one talk between the heroine and a boy, played from its script. Each
// step of the talk is one numbered state: its lines, three choice steps, a branch end after
// each normal and bad branch, and the end step. The branches' first lines carry the labels
// "n1".."n3", "b1".."b3", "g1".."g3" (at point 3 the ending), the last step "end".
//
// The talk gives exactly one gain to the boy's bar `bar1`: 0 for a bad answer, 2, 4 or 6 for
// a normal answer at point 1, 2 or 3, and 15 for the good answer at point 3. Its end step
// leaves the boy's level in `pflag` and his number in `kflag`, then shows his story screen
// on a level-up, else the park ("game"), marking `mflag` when this was the day's last talk.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "boys/profile.h"
#include "platform/clip.h"
#include "shell/text_box.h"
#include "talks/talk_loader.h"

namespace vm {

class AffectionBar;
class ClickButton;
class MusicPlayer;

class ConversationScene : public TextOwner {
 public:
  struct TalkStep {
    enum class Kind { Line, Choice, BranchEnd, End };
    Kind kind = Kind::Line;
    const SceneLine* line = nullptr;  // Line steps
    int point = 0;                    // Choice steps: 1..3
    bool opensBranch = false;         // first line after a choice (shows the box again)
    int endingIndex = -1;             // ending lines: 0-based position in the ending
    std::string label;                // "n1", ..., "g3", "end", or empty
  };

  // Tints of the whole bar: pink after the good answer at point 3, neutral, blue after a
  // bad answer.
  static constexpr ColorMul color_p{1.0f, 0.7f, 0.9f};
  static constexpr ColorMul color_n{1.0f, 1.0f, 1.0f};
  static constexpr ColorMul color_b{0.7f, 0.9f, 1.0f};

  explicit ConversationScene(ConversationScript script);
  const char* kind() const override { return "ConversationScene"; }

  const ConversationScript& script() const { return script_; }
  const BoyProfile& boy() const { return *boy_; }
  const std::vector<TalkStep>& steps() const { return steps_; }
  // The step shown now, or null before the first.
  const TalkStep* current() const;

  TextBox* textBox() const { return textBox_; }
  AffectionBar* bar1() const { return bar1_; }
  // Answer button 1..9 (serect1Btn..serect9Btn).
  ClickButton* button(int n) const { return n >= 1 && n <= 9 ? buttons_[n - 1] : nullptr; }
  MusicPlayer* ame() const { return ame_; }
  const std::string& mname() const { return mname_; }
  int kpkp() const { return kpkp_; }

  // The text a line shows: the speaker's label and a line break (none for narration), then
  // the words with the heroine's given name put in.
  std::string compose(const SceneLine& line) const;

  // The handler of answer button n (serectNBtnClick).
  void answer(int n);

 protected:
  void enterState(int n) override;

 private:
  void buildSteps();
  void setUp();
  void lineStep(const TalkStep& s);
  void choiceStep(int point);
  void endStep();

  ConversationScript script_;
  const BoyProfile* boy_;
  std::vector<TalkStep> steps_;
  TextBox* textBox_ = nullptr;
  AffectionBar* bar1_ = nullptr;
  std::array<ClickButton*, 9> buttons_{};
  MusicPlayer* ame_ = nullptr;
  std::string mname_;
  int kpkp_ = 0;
  float boxY_ = 835;
};

}  // namespace vm
