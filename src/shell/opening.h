// The first-run opening (introduction, name entry, tutorial captions, first-run values) and
// the tutorial replay, plus the name form they share with the settings panel.
#pragma once

#include <string>
#include <vector>

#include "platform/clip.h"
#include "shell/layout.h"
#include "shell/text_box.h"

namespace vm {

class ClickButton;
class SaveStore;
class ScreenRoot;
class TextBox;

// The names the form offers while no family name is stored.
inline constexpr const char* kDefaultFname = "宫泽";
inline constexpr const char* kDefaultMname = "樱";
// Longest name the player can type into either field.
inline constexpr int kNameMaxChars = 4;

// The heroine's first words, leading into the name form.
const std::string& openingLine();
// The line that follows the name form: the two names with nothing between them.
std::string nameLine(const std::string& fname, const std::string& mname);
// The fourteen tutorial captions, in order.
const std::vector<std::string>& tutorialCaptions();

// The alert `arat`: hidden in its first state, shows its message in its second.
class AlertClip : public Clip {
 public:
  explicit AlertClip(std::string message = "请输入名字");
  const char* kind() const override { return "AlertClip"; }

 protected:
  void enterState(int n) override;
};

// The name form: `fnameText`, `mnameText` (editable, 4 characters, with a background),
// `sendBtn` and `arat`, added to the owner's current state so they go when it is left.
struct NameForm {
  Clip* fnameText = nullptr;
  Clip* mnameText = nullptr;
  ClickButton* sendBtn = nullptr;
  AlertClip* arat = nullptr;

  // Builds the form inside `owner` with its top at `top` (owner coordinates), filled with
  // the stored names, or with 宫泽 and 樱 while no family name is stored. Send is not armed.
  static NameForm build(Clip& owner, SaveStore& so, float left, float top, float width);
  // Both fields hold at least one character (blanks count).
  bool filled() const;
  // Send: with both names, stores them exactly as typed, flushes and returns true;
  // otherwise shows the alert, stores nothing and returns false.
  bool submit(SaveStore& so) const;
};

// "opening": 18 steps driven by the text box. 1 the opening line; 2 the name form (left only
// by Send); 3 the name line; 4..17 the captions; 18 stores the first-run values and shows
// "game".
class OpeningTutorial : public TextOwner {
 public:
  static constexpr int kSteps = 18;
  OpeningTutorial();
  const char* kind() const override { return "OpeningTutorial"; }
  TextBox* textBox() const { return box_; }
  const Metrics& metrics() const { return metrics_; }

 protected:
  void enterState(int n) override;

 private:
  void sendBtnClick();
  TextBox* box_ = nullptr;
  Clip* bg_ = nullptr;
  Clip* art_ = nullptr;
  NameForm form_;
  Metrics metrics_;
  std::string fname, mname;
};

// "tyut": the captions again, laid out by the stored metrics; 15 steps, the last shows
// "game". Writes nothing.
class TutorialReplay : public TextOwner {
 public:
  static constexpr int kSteps = 15;
  TutorialReplay();
  const char* kind() const override { return "TutorialReplay"; }
  TextBox* textBox() const { return box_; }

 protected:
  void enterState(int n) override;

 private:
  TextBox* box_ = nullptr;
  Clip* bg_ = nullptr;
  Clip* art_ = nullptr;
};

void buildOpeningScreen(ScreenRoot& root);
void buildTutorialReplayScreen(ScreenRoot& root);

}  // namespace vm
