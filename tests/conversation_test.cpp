// The conversation engine, played through the game's stage: lines typed and tapped away,
// answers with their gains, sounds and tints, the rain, and the end rule.
#include "talks/conversation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boys/affection_bar.h"
#include "boys/profile.h"
#include "shell/music.h"
#include "shell/small_clips.h"
#include "talks/talks.h"
#include "test_support.h"

namespace vm {
namespace {

using Kind = ConversationScene::TalkStep::Kind;
// One-letter names keep the answer lists short: {G, G, N} is two good answers and then a normal
// one at point 3.
constexpr AnswerKind G = AnswerKind::Good, N = AnswerKind::Normal, B = AnswerKind::Bad;

// The game with a bare stand-in for each boy's room: entering "kNa" shows the talk chosen
// by the test, and the screens a talk leads to are empty.
class Talk : public ::testing::Test {
 protected:
  // The order matters. The launch has to create the root before its screens can be registered, and
  // the saved values are set before a talk is shown, since the talk reads them when it starts. The
  // room builders capture the fixture and read boy_ and talk_ when a room is shown, not here, so
  // one registration serves whatever talk start() picks.
  void SetUp() override {
    h.launch();
    ScreenRoot& r = h.root();
    r.go = false;  // no start-up move to the title in the middle of a talk
    for (const char* label : {"init", "game", "k1c", "k2c", "k3c"}) r.registerScreen(label, [](ScreenRoot&) {});
    for (int b = 1; b <= 3; ++b)
      r.registerScreen("k" + std::to_string(b) + "a",
                       [this](ScreenRoot& root) { root.adopt(makeConversation(boy_, talk_), true); });
    // The tests compare whole texts that begin with this name, so changing it here breaks their
    // expected strings.
    h.save().set("mname", "小春");
    // A non-zero kpkp keeps the last-talk rule out of the way: TalkEndRule shows that 0 turns
    // mflag on at the end of a talk without a level-up.
    h.save().set("kpkp", 2);
    for (int b = 1; b <= 3; ++b) h.save().set("k" + std::to_string(b) + "lev", 1);
    r.show("init");  // the park music bgmc lives on the root from here, playing
  }

  // Opens a talk and returns its scene. boy_ and talk_ must be set before show(), because the room
  // builder reads them during that call. The trace and the effect list are emptied first, so
  // texts(), labels() and lastEffect() report what has happened since this start, even when a test
  // starts a second talk.
  ConversationScene* start(int boy, int talk) {
    boy_ = boy;
    talk_ = talk;
    h.clearTrace();
    h.hs.audio.effects.clear();
    h.root().show(boyProfile(boy).roomLabel());
    return scene();
  }
  // Looks the scene up afresh on each call and gives null when the root has no child "talk" of
  // this type. step() uses the result unchecked, which is why the loops below compare the screen
  // with the room before they ask for the step.
  ConversationScene* scene() { return dynamic_cast<ConversationScene*>(h.root().child("talk")); }
  const ConversationScene::TalkStep* step() { return scene()->current(); }

  // The button of point `point` (1..3) that holds answer kind k.
  int button(int point, AnswerKind k) {
    // Buttons are numbered 1 to 9 through the talk, three to a point, while buttonOf() counts from
    // 0 inside its point. For point 2 and an answer held by its first button: 3 * (2 - 1) + 0 + 1
    // = 4.
    return 3 * (point - 1) + scene()->script().choicePoints[point - 1].buttonOf(k) + 1;
  }
  // Taps the line on show away: a first release completes a line still typing, the next
  // moves the talk on.
  void nextLine() {
    // A line that is already whole takes one release, not two. Without this check the extra
    // release would act on the line after it.
    if (!scene()->textBox()->whole()) h.releaseAnywhere();
    h.releaseAnywhere();
  }
  // Taps lines away up to the next choice step (or until the talk has left the room).
  void toChoice() {
    // The loop is bounded so that a talk that stops moving ends the loop instead of hanging the
    // test. The screen is compared before step() is called, because the scene may be gone once the
    // room has been left.
    std::string room = h.screen();
    for (int i = 0; i < 100 && h.screen() == room && step()->kind != Kind::Choice; ++i) nextLine();
  }
  // Plays the talk to its end giving these answers at points 1, 2, 3 in turn.
  void play(std::vector<AnswerKind> answers) {
    // Play can begin anywhere in a talk. With an empty list it taps through the remaining lines
    // and reports a failure if another choice turns up, which is how the tests check that a
    // deciding answer was the last one.
    std::string room = h.screen();
    size_t next = 0;
    for (int i = 0; i < 200 && h.screen() == room; ++i) {
      if (step()->kind == Kind::Choice) {
        // A failed ASSERT leaves play() but not the test that called it, so the test's own
        // expectations still run afterwards.
        ASSERT_LT(next, answers.size()) << "the talk asks for more answers";
        int point = step()->point;
        h.tap(scene()->button(button(point, answers[next++])));
      } else {
        nextLine();
      }
    }
    EXPECT_NE(h.screen(), room) << "the talk did not end";
  }
  // Takes the point from the current step, so the talk must be standing at a choice; call
  // toChoice() first.
  void answer(AnswerKind k) { h.tap(scene()->button(button(step()->point, k))); }

  // Collects the lines shown since the last start(), in order. A line appears here once, when it
  // is set, not as its characters are typed.
  std::vector<std::string> texts() const {
    std::vector<std::string> v;
    for (auto& e : h.events("text")) v.push_back(e["text"]);
    return v;
  }
  // Keeps the state events whose path is the talk itself; label changes of other clips would
  // otherwise mix into the list.
  std::vector<std::string> labels() const {
    std::vector<std::string> v;
    for (auto& e : h.events("state"))
      if (e["path"] == "talk") v.push_back(e["label"]);
    return v;
  }
  bool playing(const std::string& track) const {
    for (auto& t : h.hs.audio.activeTracks())
      if (t == track) return true;
    return false;
  }
  // The empty case needs its own answer because back() on an empty vector is undefined.
  std::string lastEffect() const { return h.hs.audio.effects.empty() ? "" : h.hs.audio.effects.back(); }

  vmtest::GameHarness h;
  int boy_ = 1, talk_ = 1;
};

TEST_F(Talk, StepsFollowTheScriptInOrder) {
  // Boy 1's talk 1: 2 intro lines; point 1 with 1 / 2 / 4 lines, point 2 with 1 / 1 / 3,
  // point 3 with 1 / 1 and 7 ending lines.
  ConversationScene* t = start(1, 1);
  // The count adds up as 2 intro lines, point 1 with 1 choice + (1 + 1) + (2 + 1) + 4 = 10 steps,
  // point 2 with 1 + (1 + 1) + (1 + 1) + 3 = 8, point 3 with 1 + (1 + 1) + (1 + 1) = 5, 7 ending
  // lines and the end: 33. Normal and bad branches carry one closing step each; the good branch
  // runs straight on into the next point.
  const auto& s = t->steps();
  ASSERT_EQ(s.size(), 33u);
  std::vector<std::pair<int, std::string>> named;
  std::vector<int> choices, ends;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!s[i].label.empty()) {
      named.push_back({int(i) + 1, s[i].label});
      EXPECT_EQ(t->stateOf(s[i].label), int(i) + 1);
    }
    if (s[i].kind == Kind::Choice) choices.push_back(int(i) + 1);
    if (s[i].kind == Kind::BranchEnd) ends.push_back(int(i) + 1);
  }
  // Steps are numbered from 1 while the vector counts from 0, hence the + 1 above. The good branch
  // of point 3 has no lines of its own, so "g3" names the first ending line, step 26.
  EXPECT_EQ(named, (std::vector<std::pair<int, std::string>>{{4, "n1"}, {6, "b1"}, {9, "g1"}, {14, "n2"},
                                                             {16, "b2"}, {18, "g2"}, {22, "n3"}, {24, "b3"},
                                                             {26, "g3"}, {33, "end"}}));
  EXPECT_EQ(choices, (std::vector<int>{3, 13, 21}));
  EXPECT_EQ(ends, (std::vector<int>{5, 8, 15, 17, 23, 25}));
  EXPECT_EQ(s[26].endingIndex, 1);  // step 27 puts the tint back

  for (int boy = 1; boy <= 6; ++boy)
    for (const ConversationScript& sc : talksOf(boy)) {
      // Built directly, without a root or a stage: the steps are laid out by the constructor, so
      // they can be counted before the scene is shown.
      ConversationScene c(sc);
      EXPECT_EQ(int(c.steps().size()), sc.stepCount()) << boy << "/" << sc.talkNumber;
      EXPECT_EQ(c.steps().back().kind, Kind::End);
    }
  EXPECT_EQ(makeConversation(1, 9), nullptr);
}

TEST_F(Talk, FirstLineTypesAtOnceAndTapsMoveOneStep) {
  ConversationScene* t = start(1, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->state(), 1);
  TextBox* box = t->textBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->visible);
  // Comparing the whole list also proves that one line, and no more, was set on entering the room.
  EXPECT_EQ(texts(), (std::vector<std::string>{"小春\n" + t->script().introLines[0].words}));
  // Long enough for some characters to appear and too short for the whole line, so the next
  // release finds the line still typing.
  h.runMs(200);
  EXPECT_GT(box->cnt(), 0);
  EXPECT_FALSE(box->whole());
  h.releaseAnywhere();  // completes
  EXPECT_TRUE(box->whole());
  EXPECT_EQ(t->state(), 1);
  h.releaseAnywhere();  // moves on exactly one step
  EXPECT_EQ(t->state(), 2);
  EXPECT_EQ(texts().back(), "阳太\n" + t->script().introLines[1].words);
  EXPECT_EQ(t->myData, texts().back());
}

TEST_F(Talk, ChoiceStepShowsOnlyItsOwnButtonsAndIgnoresOtherTaps) {
  ConversationScene* t = start(1, 1);
  toChoice();
  EXPECT_EQ(t->state(), 3);
  EXPECT_FALSE(t->textBox()->visible);
  // For button 5 the caption comes from choicePoints[(5 - 1) / 3 = 1].captions[(5 - 1) % 3 = 1],
  // the middle answer of point 2.
  for (int b = 1; b <= 9; ++b) {
    EXPECT_EQ(t->button(b)->visible, b <= 3) << b;
    EXPECT_EQ(t->button(b)->armed(), b <= 3) << b;
    EXPECT_EQ(t->button(b)->name(), "serect" + std::to_string(b) + "Btn");
    EXPECT_EQ(t->button(b)->text(), t->script().choicePoints[(b - 1) / 3].captions[(b - 1) % 3]);
  }
  // Emptied so that the check below covers just the two stray releases that follow.
  h.hs.audio.effects.clear();
  h.releaseAnywhere();
  h.releaseAnywhere();
  EXPECT_EQ(t->state(), 3);
  EXPECT_TRUE(h.hs.audio.effects.empty());

  answer(G);
  for (int b = 1; b <= 3; ++b) {
    EXPECT_FALSE(t->button(b)->armed()) << b;  // the point answers once
    EXPECT_FALSE(t->button(b)->visible) << b;
  }
  EXPECT_EQ(t->stateLabel(), "g1");
}

// The release that picks an answer must not also count as a tap on the new line. If it did, the
// branch line would appear whole at once, so cnt() is checked to be 0 and a separate release is
// then needed to complete it.
TEST_F(Talk, TheAnsweringTapDoesNotTouchTheBranchLine) {
  ConversationScene* t = start(1, 1);
  toChoice();
  answer(B);
  EXPECT_EQ(t->stateLabel(), "b1");
  TextBox* box = t->textBox();
  EXPECT_TRUE(box->visible);
  EXPECT_EQ(box->cnt(), 0);
  EXPECT_FALSE(box->whole());
  h.releaseAnywhere();
  EXPECT_TRUE(box->whole());
  EXPECT_EQ(t->stateLabel(), "b1");
}

// One row for an answer that ends the talk: good answers lead up to `point`, then `kind` is given
// there. In the table below a normal answer gains twice its point number (2, 4, 6) and a bad one
// gains 0.
struct Deciding {
  AnswerKind kind;
  int point;
  int gain;
  const char* sound;
  ColorMul tint;
};

void PrintTo(const Deciding& d, std::ostream* os) {
  *os << answerKindName(d.kind) << " at point " << d.point;
}

class TalkDecidedAt : public Talk, public ::testing::WithParamInterface<Deciding> {};

TEST_P(TalkDecidedAt, GivesTheGainOfItsKindAndPointThenEnds) {
  const Deciding d = GetParam();
  h.save().set("k1exp", 10);
  ConversationScene* t = start(1, 1);
  // A copy, because the expected lines should not depend on the scene, which is left behind when
  // the talk ends. The compose() calls below are likewise made while the scene is still there.
  const ConversationScript sc = t->script();
  std::vector<AnswerKind> answers(d.point - 1, G);
  answers.push_back(d.kind);
  std::vector<std::string> want;
  for (auto& l : sc.introLines) want.push_back(t->compose(l));
  // Good branches fill the points before the deciding one. For a normal answer at point 2 of this
  // talk that gives 2 intro lines, 4 from the good branch of point 1 and 1 from the normal branch
  // of point 2: 7 texts.
  for (int i = 0; i < d.point; ++i) {
    const ChoicePoint& p = sc.choicePoints[i];
    for (auto& l : (i + 1 < d.point ? p.goodBranch : p.branch(d.kind))) want.push_back(t->compose(l));
  }
  // Stop right at the deciding answer to see its feedback.
  for (size_t i = 0; i + 1 < answers.size(); ++i) {
    toChoice();
    answer(G);
    // A good answer that is not the third sounds and looks neutral; it shows no gain until the
    // talk is decided.
    EXPECT_EQ(lastEffect(), "ClickSE");
    EXPECT_EQ(t->bar1()->color, ConversationScene::color_n);
  }
  toChoice();
  answer(d.kind);
  EXPECT_EQ(lastEffect(), d.sound);
  EXPECT_EQ(t->bar1()->color, d.tint);
  EXPECT_EQ(t->bar1()->exp, d.gain);
  EXPECT_EQ(h.save().getInt("k1exp"), 10 + d.gain);  // saved at the answer
  std::string letter(1, answerLetter(d.kind));
  EXPECT_EQ(t->stateLabel(), letter + std::to_string(d.point));
  play({});

  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(texts(), want);
  EXPECT_EQ(h.save().getInt("k1exp"), 10 + d.gain);  // one gain only
  // pflag ends as the boy's level and kflag as his number. Compare the level-up test, where pflag
  // is 2, and the cap test, where it is 5.
  EXPECT_EQ(h.root().pflag, 1);
  EXPECT_EQ(h.root().kflag, 1);
  EXPECT_FALSE(h.root().mflag);
  auto l = labels();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.back(), "end");
  EXPECT_EQ(std::count(h.hs.audio.effects.begin(), h.hs.audio.effects.end(), "loveSE"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TalkDecidedAt,
    ::testing::Values(Deciding{B, 1, 0, "dameSE", ConversationScene::color_b},
                      Deciding{B, 2, 0, "dameSE", ConversationScene::color_b},
                      Deciding{B, 3, 0, "dameSE", ConversationScene::color_b},
                      Deciding{N, 1, 2, "ClickSE", ConversationScene::color_n},
                      Deciding{N, 2, 4, "ClickSE", ConversationScene::color_n},
                      Deciding{N, 3, 6, "ClickSE", ConversationScene::color_n}),
    [](const auto& info) {
      // Test names may hold just letters, digits and underscores and must differ; kind and point
      // together identify a row, as in AtPoint2 after the kind's name.
      return std::string(answerKindName(info.param.kind)) + "AtPoint" + std::to_string(info.param.point);
    });

TEST_F(Talk, ThreeGoodAnswersGiveFifteenTintPinkUntilTheSecondEndingLineAndRaiseTheLevel) {
  h.save().set("k1exp", 50);  // 50 + 15 reaches level 1's need of 60
  // Set beforehand so that the check at the end shows the level-up clearing it, not merely that it
  // was false all along.
  h.root().aflag = true;
  ConversationScene* t = start(1, 1);
  for (int p = 1; p <= 3; ++p) {
    toChoice();
    answer(G);
  }
  EXPECT_EQ(lastEffect(), "loveSE");
  EXPECT_EQ(std::count(h.hs.audio.effects.begin(), h.hs.audio.effects.end(), "ClickSE"), 2);
  EXPECT_EQ(t->stateLabel(), "g3");
  EXPECT_EQ(t->bar1()->color, ConversationScene::color_p);
  EXPECT_TRUE(t->bar1()->flag);
  EXPECT_EQ(h.save().getInt("k1lev"), 2);
  // The surplus carries over: 50 + 15 = 65, less the 60 needed, leaves 5 at level 2.
  EXPECT_EQ(h.save().getInt("k1exp"), 5);
  nextLine();  // the second ending line puts the neutral tint back
  EXPECT_EQ(t->bar1()->color, ConversationScene::color_n);
  ASSERT_TRUE(playing("bgm1.mp3"));
  play({});
  EXPECT_EQ(h.screen(), "k1c");
  EXPECT_EQ(h.root().pflag, 2);
  EXPECT_EQ(h.root().kflag, 1);
  EXPECT_FALSE(h.root().aflag);
  EXPECT_FALSE(playing("bgm1.mp3"));  // the park music stops for the episode
  // The good path of this talk shows 2 intro lines, 4 and 3 branch lines and 7 ending lines, 16 in
  // all.
  EXPECT_EQ(texts().size(), 2u + 4 + 3 + 7);
}

struct DayEnd {
  const char* name;
  int kpkp;
  bool levelUp;
  bool mflagBefore;
  const char* screen;
  bool mflagAfter;
};
void PrintTo(const DayEnd& c, std::ostream* os) { *os << c.name; }


class TalkEndRule : public Talk, public ::testing::WithParamInterface<DayEnd> {};

// A level-up outranks the day's last talk: with kpkp at 0 and a level gained, the game goes to the
// episode and mflag stays false. Boy 3 starts at 90 for that case, so 90 + 15 = 105 passes his
// 100. Without a level-up, kpkp at 0 turns mflag on, and other values leave it as it was.
TEST_P(TalkEndRule, LevelUpFirstThenTheDaysLastTalk) {
  const DayEnd d = GetParam();
  h.save().set("kpkp", d.kpkp);
  h.save().set("k3exp", d.levelUp ? 90 : 0);  // boy 3 needs 100 at level 1
  h.root().mflag = d.mflagBefore;
  start(3, 2);
  play({G, G, G});
  EXPECT_EQ(h.screen(), d.screen);
  EXPECT_EQ(h.root().mflag, d.mflagAfter);
  EXPECT_EQ(h.root().pflag, d.levelUp ? 2 : 1);
  EXPECT_EQ(h.root().kflag, 3);
}

INSTANTIATE_TEST_SUITE_P(Days, TalkEndRule,
                         ::testing::Values(DayEnd{"LastTalk", 0, false, false, "game", true},
                                           DayEnd{"LastTalkWithLevelUp", 0, true, false, "k3c", false},
                                           DayEnd{"EarlierTalk", 1, false, false, "game", false},
                                           DayEnd{"EarlierTalkKeepsMflag", 2, false, true, "game", true},
                                           DayEnd{"EarlierTalkWithLevelUp", 2, true, false, "k3c", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At level 5 the points and the level are frozen, so a perfect talk ends like one without a
// level-up and flag stays false. The sound and the tint follow the answers all the same. With kpkp
// at 0 the last-talk rule applies too, hence mflag.
TEST_F(Talk, ABoyAtHisCapKeepsHisPointsButStillShowsTheTint) {
  h.save().set("k3lev", 5);
  h.save().set("k3exp", 7);
  h.save().set("kpkp", 0);
  ConversationScene* t = start(3, 3);
  for (int p = 1; p <= 3; ++p) {
    toChoice();
    answer(G);
  }
  EXPECT_EQ(t->bar1()->shinText()->text(), "MAX");
  EXPECT_EQ(t->bar1()->color, ConversationScene::color_p);
  EXPECT_EQ(lastEffect(), "loveSE");
  EXPECT_FALSE(t->bar1()->flag);
  play({});
  EXPECT_EQ(h.screen(), "game");
  EXPECT_TRUE(h.root().mflag);
  EXPECT_EQ(h.root().pflag, 5);
  EXPECT_EQ(h.save().getInt("k3lev"), 5);
  EXPECT_EQ(h.save().getInt("k3exp"), 7);

  // A bad answer at the cap still tints the bar blue.
  h.save().set("kpkp", 1);
  t = start(3, 3);
  toChoice();
  answer(B);
  EXPECT_EQ(t->bar1()->color, ConversationScene::color_b);
  EXPECT_EQ(lastEffect(), "dameSE");
}

// The seven ways out of a rain talk: normal or bad at points 1..3, or three good answers.
struct RainPath {
  int boy, talk;
  std::vector<AnswerKind> answers;
};

void PrintTo(const RainPath& r, std::ostream* os) {
  *os << "boy " << r.boy << " talk " << r.talk << ", answers ";
  for (AnswerKind k : r.answers) *os << answerLetter(k);
}

class TalkInTheRain : public Talk, public ::testing::WithParamInterface<RainPath> {};

TEST_P(TalkInTheRain, TheRainStopsOnEveryPath) {
  const RainPath r = GetParam();
  ConversationScene* t = start(r.boy, r.talk);
  ASSERT_TRUE(t->script().hasRain);
  ASSERT_NE(t->ame(), nullptr);
  EXPECT_EQ(t->ame()->name(), "ame");
  EXPECT_EQ(t->ame()->track(), "ame.mp3");
  EXPECT_TRUE(playing("ame.mp3"));
  play(r.answers);
  EXPECT_EQ(h.screen(), "game");
  EXPECT_FALSE(playing("ame.mp3"));
  EXPECT_TRUE(playing("bgm1.mp3"));
  // The rain stopped before the park was shown.
  const auto& tr = h.trace();
  // The positions in the trace give the order of events. Both start at -1, and stop has to be at
  // least 0 and below shown, so a missing stop and a missing screen change fail as well.
  int stop = -1, shown = -1;
  for (size_t i = 0; i < tr.size(); ++i) {
    if (tr[i].value("event", "") == "music" && tr[i].value("track", "") == "ame.mp3" &&
        tr[i].value("op", "") == "stop")
      stop = int(i);
    if (tr[i].value("event", "") == "screen" && tr[i].value("to", "") == "game") shown = int(i);
  }
  EXPECT_GE(stop, 0);
  EXPECT_LT(stop, shown);
}

// Each of the two rain talks gets one all-good path and six that end early, 14 cases in all. For p
// = 3 and a bad answer the list is two good ones and then the bad one.
std::vector<RainPath> rainPaths() {
  std::vector<RainPath> v;
  for (auto [boy, talk] : {std::pair{2, 5}, std::pair{3, 1}}) {
    v.push_back({boy, talk, {G, G, G}});
    for (int p = 1; p <= 3; ++p)
      for (AnswerKind k : {N, B}) {
        std::vector<AnswerKind> a(p - 1, G);
        a.push_back(k);
        v.push_back({boy, talk, a});
      }
  }
  return v;
}

// The answer letters make the names unique, for example boy2talk5_ggn.
INSTANTIATE_TEST_SUITE_P(Paths, TalkInTheRain, ::testing::ValuesIn(rainPaths()), [](const auto& info) {
  std::string s = "boy" + std::to_string(info.param.boy) + "talk" + std::to_string(info.param.talk) + "_";
  for (AnswerKind k : info.param.answers) s += answerLetter(k);
  return s;
});

TEST_F(Talk, TheLastEndingLineOfTheShowerStopsTheRainAndStartsTheParkMusic) {
  // Boy 2's talk 5 with the park music stopped and a level-up at the end.
  MusicPlayer* bgmc = h.root().bgmc();
  // Silences the park music before the talk begins, so that hearing it later can come only from
  // the last ending line.
  bgmc->gotoAndStop(2);
  h.save().set("k2exp", 50);
  ConversationScene* t = start(2, 5);
  for (int p = 1; p <= 3; ++p) {
    toChoice();
    answer(G);
  }
  // Read now, while the scene is on show. The third good answer has already put up the first
  // ending line, so ending - 1 taps bring the last one.
  const int ending = int(t->script().endingLines.size());
  for (int i = 1; i < ending; ++i) {
    EXPECT_TRUE(playing("ame.mp3")) << "ending line " << i;
    EXPECT_FALSE(playing("bgm1.mp3"));
    nextLine();
  }
  EXPECT_FALSE(playing("ame.mp3"));
  EXPECT_TRUE(playing("bgm1.mp3"));
  EXPECT_EQ(texts().back(), t->compose(t->script().endingLines.back()));
  nextLine();
  EXPECT_EQ(h.screen(), "k2c");
  EXPECT_FALSE(playing("bgm1.mp3"));  // the level-up stops it again
  EXPECT_FALSE(playing("ame.mp3"));
}

TEST_F(Talk, TheLastEndingLineOfTheShowerLeavesPlayingParkMusicAlone) {
  start(2, 5);
  // Returns the id of the active park playback, or 0 for none. Comparing ids tells a restart from
  // a track that simply went on, which the track name alone cannot.
  auto bgmPlayback = [&] {
    for (auto& [id, p] : h.hs.audio.playbacks)
      if (p.active && p.track == "bgm1.mp3") return id;
    return 0;
  };
  const int before = bgmPlayback();
  ASSERT_NE(before, 0);
  play({G, G, G});
  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(bgmPlayback(), before);  // the same playback: the track did not restart
}

TEST_F(Talk, LinesShowTheirSpeakersLabelAndALineBreak) {
  ConversationScene* t = start(3, 4);  // its second opening line holds the heroine's name
  const auto& intro = t->script().introLines;
  ASSERT_EQ(intro[1].code(), "B+");
  nextLine();
  const std::string boy3 = boyProfile(3).displayName();
  ASSERT_FALSE(boy3.empty());
  std::string words = intro[1].words;
  // 7 is the length of "{mname}" with its braces; the placeholder becomes the saved name.
  words.replace(words.find("{mname}"), 7, "小春");
  EXPECT_EQ(texts().back(), boy3 + "\n" + words);

  // Boy 2's talk 7: a cry of narration stands alone, without label or line break.
  start(2, 7);
  play({B});
  const std::string boy2 = boyProfile(2).displayName();
  // Rebuilds the expected text from the script alone instead of calling compose(), so the label
  // rule is checked independently of the scene: narration stands bare, other lines get a name and
  // a line break.
  auto shown = [&](const SceneLine& l) {
    if (l.speaker == SpeakerKind::Narration) return l.words;
    return (l.speaker == SpeakerKind::Heroine ? std::string("小春") : boy2) + "\n" + l.words;
  };
  const ConversationScript& sc = *findTalk(2, 7);
  std::vector<std::string> want;
  for (auto& l : sc.introLines) want.push_back(shown(l));
  for (auto& l : sc.choicePoints[0].badBranch) want.push_back(shown(l));
  EXPECT_EQ(texts(), want);
  ASSERT_EQ(sc.choicePoints[0].badBranch[1].code(), "N");
  ASSERT_GT(texts().size(), sc.introLines.size() + 1);
  // The index skips the intro lines and the first line of the bad branch, which leaves
  // badBranch[1], the narration line checked above.
  EXPECT_EQ(texts()[sc.introLines.size() + 1].find('\n'), std::string::npos);
}

TEST_F(Talk, TheHeroineSpeaksUnderTheNameSavedWhenTheTalkStarts) {
  start(1, 1);
  // rfind with position 0 can match just at the start, so a result of 0 means the text begins with
  // the name and its line break.
  EXPECT_EQ(texts().front().rfind("小春\n", 0), 0u);
  // The name is fixed when a talk starts. A rename in mid-talk must not change the speaker between
  // two lines, and it shows up from the next start() on.
  h.save().set("mname", "小雪");  // renamed in the settings panel meanwhile
  nextLine();
  play({B});
  for (const std::string& s : texts()) EXPECT_EQ(s.find("小雪"), std::string::npos) << s;
  start(1, 1);
  EXPECT_EQ(texts().front().rfind("小雪\n", 0), 0u);
}

struct Placement {
  double pad, ssh, hhhhh;
  float y;
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << "pad " << p.pad << ", ssh " << p.ssh << ", hhhhh " << p.hhhhh;
}

class TalkTextBox : public Talk, public ::testing::WithParamInterface<Placement> {};

// In the three layouts the box lies 125 above an edge: below pad 1.5 the edge is ssh (960 - 125 =
// 835), and from 1.5 on it is hhhhh (1080 - 125 = 955, 1200 - 125 = 1075). The middle row pins the
// boundary, since 1.5 itself already uses hhhhh.
TEST_P(TalkTextBox, SitsAboveTheBottomEdgeOfTheLayout) {
  const Placement p = GetParam();
  h.save().set("pad", p.pad);
  h.save().set("ssh", p.ssh);
  h.save().set("hhhhh", p.hhhhh);
  EXPECT_FLOAT_EQ(start(1, 2)->textBox()->y, p.y);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TalkTextBox,
                         ::testing::Values(Placement{1.4, 960, 1000, 835}, Placement{1.5, 960, 1080, 955},
                                           Placement{2.1, 960, 1200, 1075}),
                         [](const auto& info) { return "pad" + vmtest::nameOf(info.param.pad); });

}  // namespace
}  // namespace vm
