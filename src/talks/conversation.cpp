#include "talks/conversation.h"

#include "boys/affection_bar.h"
#include "boys/faces.h"
#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/music.h"
#include "shell/save_keys.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "shell/sound.h"

namespace vm {

namespace {

// The search resumes after the inserted text, so a name that itself contains the pattern is not
// replaced again. `from` must not be empty, or the loop would not end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

}  // namespace

ConversationScene::ConversationScene(ConversationScript script)
    : TextOwner("talk", "talk"), script_(std::move(script)), boy_(&boyProfile(script_.boy)) {
  buildSteps();
  setStateCount(int(steps_.size()));
  for (size_t i = 0; i < steps_.size(); ++i)
    if (!steps_[i].label.empty()) labelState(int(i) + 1, steps_[i].label);
  exposeField("myData", [this] { return myData; });
  exposeField("kpkp", [this] { return kpkp_; });
}

// Lays the script out in play order: a good branch at points 1 and 2 runs straight into the next
// choice, while normal and bad branches stop at a BranchEnd. With 4 intro lines and a first point
// of 2 normal, 1 bad and 2 good lines, choice 1 is state 5, n1 is 6, b1 is 9, g1 is 11 and choice
// 2 is 13.
void ConversationScene::buildSteps() {
  auto lines = [this](const std::vector<SceneLine>& ls, const std::string& label, bool opens,
                      bool ending) {
    for (size_t i = 0; i < ls.size(); ++i) {
      TalkStep s;
      // Steps point into script_, so its line vectors must not change once the steps are built.
      s.line = &ls[i];
      s.opensBranch = opens && i == 0;
      s.endingIndex = ending ? int(i) : -1;
      // The label sits on the branch's first line, so an empty branch would leave its answer no
      // label to jump to.
      if (i == 0) s.label = label;
      steps_.push_back(std::move(s));
    }
  };
  auto marker = [this](TalkStep::Kind k, int point, std::string label) {
    TalkStep s;
    s.kind = k;
    s.point = point;
    s.label = std::move(label);
    steps_.push_back(std::move(s));
  };
  lines(script_.introLines, "", false, false);
  for (int i = 1; i <= 3; ++i) {
    const ChoicePoint& p = script_.choicePoints[i - 1];
    std::string n = std::to_string(i);
    marker(TalkStep::Kind::Choice, i, "");
    lines(p.normalBranch, "n" + n, true, false);
    marker(TalkStep::Kind::BranchEnd, i, "");
    lines(p.badBranch, "b" + n, true, false);
    marker(TalkStep::Kind::BranchEnd, i, "");
    if (i < 3)
      lines(p.goodBranch, "g" + n, true, false);
    else
      lines(script_.endingLines, "g3", true, true);
  }
  marker(TalkStep::Kind::End, 0, "end");
}

const ConversationScene::TalkStep* ConversationScene::current() const {
  int n = state();
  return n >= 1 && n <= int(steps_.size()) ? &steps_[n - 1] : nullptr;
}

std::string ConversationScene::compose(const SceneLine& line) const {
  std::string words = line.holdsName ? replaceAll(line.words, "{mname}", mname_) : line.words;
  switch (line.speaker) {
    case SpeakerKind::Heroine: return mname_ + "\n" + words;
    case SpeakerKind::Boy: return boy_->displayName() + "\n" + words;
    case SpeakerKind::Other: return line.label + "\n" + words;
    case SpeakerKind::Narration: return words;
  }
  return words;
}

void ConversationScene::enterState(int n) {
  stop();
  if (n == 1) setUp();
  const TalkStep* s = current();
  if (!s) return;
  // Answer buttons are shown only at their own choice step.
  for (int b = 0; b < 9; ++b)
    if (buttons_[b]) buttons_[b]->visible = s->kind == TalkStep::Kind::Choice && b / 3 + 1 == s->point;
  switch (s->kind) {
    case TalkStep::Kind::Line: lineStep(*s); break;
    case TalkStep::Kind::Choice: choiceStep(s->point); break;
    case TalkStep::Kind::BranchEnd:
      if (textBox_) textBox_->visible = false;
      gotoAndStop("end");
      break;
    case TalkStep::Kind::End: endStep(); break;
  }
}

void ConversationScene::setUp() {
  SaveStore& so = stage()->save();
  mname_ = keys::mname.get(so).value_or("");
  kpkp_ = keys::kpkp.get(so);
  Layout lay = Layout::read(so);
  boxY_ = float(lay.textBoxY());

  bar1_ = addKeep<AffectionBar>(*boy_);
  // Below the ad strip that runs along the top of the screen.
  bar1_->setPos(20, float(lay.top()) + 44);

  if (script_.hasRain) ame_ = addKeep<MusicPlayer>("ame", "ame.mp3");

  for (int b = 1; b <= 9; ++b) {
    const ChoicePoint& p = script_.choicePoints[(b - 1) / 3];
    auto* btn = addKeep<ClickButton>("serect" + std::to_string(b) + "Btn", "serectBtn",
                                     p.captions[(b - 1) % 3]);
    btn->setSize(400, 96);
    btn->setPos(120, 300 + float((b - 1) % 3) * 130);
    btn->align = "center";  // the answer sits in the middle of its button
    btn->visible = false;
    buttons_[b - 1] = btn;
  }
}

void ConversationScene::lineStep(const TalkStep& s) {
  const bool lastEnding = s.endingIndex >= 0 && s.endingIndex + 1 == int(script_.endingLines.size());
  if (lastEnding && script_.stopsRainOnLastEndingLine) {
    // The shower is over: the rain stops and the park music plays again (a playing one
    // goes on without restarting).
    if (ame_) ame_->gotoAndStop(2);
    if (ScreenRoot* r = rootOf(this))
      if (MusicPlayer* bgmc = r->bgmc()) bgmc->gotoAndStop(1);
  }
  myData = compose(*s.line);
  // The boy in the room behind the talk shows the line's face.
  if (BoyFigure* fig = figureOf(parent())) fig->show(s.line->face);
  if (!textBox_) {
    // The box is shown anew with the talk and starts by itself on the first line.
    auto box = std::make_unique<TextBox>();
    box->y = boxY_;
    textBox_ = static_cast<TextBox*>(adopt(std::move(box), false));
  } else {
    if (s.opensBranch) textBox_->visible = true;
    textBox_->restart();
  }
  if (s.endingIndex == 1 && script_.resetsTintOnEnding) bar1_->color = color_n;
}

// Point 2 arms buttons 4 to 6. The talk then waits here, as a finished text box has already
// dropped its release listener.
void ConversationScene::choiceStep(int point) {
  if (textBox_) textBox_->visible = false;
  for (int b = 3 * point - 2; b <= 3 * point; ++b)
    buttons_[b - 1]->arm([this, b] { answer(b); });
}

void ConversationScene::answer(int n) {
  if (n < 1 || n > 9) return;
  const int point = (n - 1) / 3 + 1;
  const TalkStep* s = current();
  if (!s || s->kind != TalkStep::Kind::Choice || s->point != point) return;
  const AnswerKind kind = script_.choicePoints[point - 1].answerOrder[(n - 1) % 3];
  // The good answers at points 1 and 2 lead on without a gain; every other answer decides.
  const bool decides = kind != AnswerKind::Good || point == 3;
  if (decides) bar1_->exp = kind == AnswerKind::Bad ? 0 : kind == AnswerKind::Normal ? 2 * point : 15;
  buttons_[n - 1]->playOff();
  if (kind == AnswerKind::Bad) {
    bar1_->color = color_b;
    playSE(*stage(), "dameSE");
  } else if (kind == AnswerKind::Good && point == 3) {
    bar1_->color = color_p;
    playSE(*stage(), "loveSE");
  } else {
    playSE(*stage(), "ClickSE");  // normal answers and the good answers at points 1 and 2
  }
  // The point answers once: none of its three buttons listens any more.
  for (int b = 3 * point - 2; b <= 3 * point; ++b) buttons_[b - 1]->disarm();
  if (decides) bar1_->saveGain();
  gotoAndStop(std::string(1, answerLetter(kind)) + std::to_string(point));
}

void ConversationScene::endStep() {
  if (ame_) ame_->gotoAndStop(2);
  ScreenRoot* root = rootOf(this);
  if (!root) return;
  // The level after this talk's gain: the bar saved it when the answer was given.
  const int level = keys::boyLevel(boy_->number).get(stage()->save());
  // Set before show(), which builds the next screen and removes this talk, so that screen can read
  // them.
  root->pflag = level;
  root->kflag = boy_->number;
  if (bar1_->flag) {
    if (MusicPlayer* bgmc = root->bgmc()) bgmc->gotoAndStop(2);
    root->aflag = false;
    root->show(boy_->storyScreenLabel());
  } else if (kpkp_ == 0) {
    // kpkp_ still holds the value read when the talk began; zero goes to the park with mflag
    // raised, other values leave mflag as it was.
    root->mflag = true;
    root->show("game");
  } else {
    root->show("game");
  }
  // Showing a screen has taken this talk off the tree: nothing of it may be touched now.
}

}  // namespace vm
