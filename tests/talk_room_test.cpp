// Conversations played through the boys' real rooms ("k1a".."k3a") with the talks the app
// wires in: the room arrives, is sent to its step "tkN" as the talk button would, and the
// talk is answered with its own serectNBtn buttons and tapped through with releases anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boys/affection_bar.h"
#include "boys/faces.h"
#include "boys/profile.h"
#include "boys/room.h"
#include "shell/music.h"
#include "shell/settings.h"
#include "shell/small_clips.h"
#include "shell/text_box.h"
#include "talks/conversation.h"
#include "talks/talk_loader.h"
#include "talks/talks.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using vm::AnswerKind;
using vm::ColorMul;
using vm::ConversationScene;
using Kind = ConversationScene::TalkStep::Kind;
// Answer lists are read by choice point: {G, G, N} is good at points 1 and 2 and normal at point
// 3, which decides the talk.
constexpr AnswerKind G = AnswerKind::Good, N = AnswerKind::Normal, B = AnswerKind::Bad;

// The bar's tints, written out here rather than taken from the engine's constants.
constexpr ColorMul kBlue{0.7f, 0.9f, 1.0f};
constexpr ColorMul kPink{1.0f, 0.7f, 0.9f};
constexpr ColorMul kNeutral{1.0f, 1.0f, 1.0f};

// Feeds failure messages. std::to_string prints six decimals, so 0.7f reads 0.700000.
std::string describe(const ColorMul& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The result also ends up in parameterised case names, where gtest accepts letters, digits and
// underscores and wants each name in a suite to be unique.
std::string answersName(const std::vector<AnswerKind>& a) {
  std::string s;
  for (AnswerKind k : a) s += vm::answerLetter(k);
  return s;
}

// The text a line should show under heroine name `mname`, built from the script's fields.
std::string shownText(const vm::SceneLine& l, int boy, const std::string& mname) {
  std::string words = l.words;
  // 7 is the length of "{mname}". After a replacement the search goes on from the same place, so
  // several placeholders in one line are all filled, and a line without one passes unchanged.
  for (size_t at = words.find("{mname}"); at != std::string::npos; at = words.find("{mname}", at))
    words.replace(at, 7, mname);
  // A spoken line carries its speaker's name on a row of its own above the words; narration has no
  // such row. A boy's name comes from his profile, another speaker's from the line itself.
  switch (l.speaker) {
    case vm::SpeakerKind::Heroine: return mname + "\n" + words;
    case vm::SpeakerKind::Boy: return vm::boyProfile(boy).displayName() + "\n" + words;
    case vm::SpeakerKind::Other: return l.label + "\n" + words;
    case vm::SpeakerKind::Narration: return words;
  }
  return words;
}

// The lines a talk shows for these answers: the intro, the good branches passed, then the
// branch of the deciding answer (the ending after a good answer at point 3).
std::vector<const vm::SceneLine*> linesFor(const vm::ConversationScript& sc,
                                           const std::vector<AnswerKind>& answers) {
  // The pointers lead into `sc`, so the script must outlive the result. Tests that compare after
  // the talk has left the room therefore work on a copy of the script.
  std::vector<const vm::SceneLine*> out;
  for (auto& l : sc.introLines) out.push_back(&l);
  for (size_t i = 0; i < answers.size(); ++i) {
    // Answer i belongs to choice point i, so the list must not be longer than the script's points.
    const vm::ChoicePoint& p = sc.choicePoints[i];
    // Answers before the last are taken as good without being looked at, since the talk goes on
    // only after a good one. {G, N} gives the intro, point 1's good branch and point 2's normal
    // branch; {G, G, G} gives the intro, two good branches and the ending lines.
    const bool last = i + 1 == answers.size();
    const std::vector<vm::SceneLine>& ls =
        !last ? p.goodBranch : (answers[i] == G && i == 2 ? sc.endingLines : p.branch(answers[i]));
    for (auto& l : ls) out.push_back(&l);
  }
  return out;
}

// Fixture for the whole file. gtest builds a new one for each test, so each test has its own game
// and save record. Tests that play several talks in a row share one game, and enterRoom brings
// that game back to the park between them.
class TalkRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the bodies can count on a game
    // standing in the park.
    ASSERT_TRUE(h.toParkAsReturningPlayer({{"fname", "小林"}, {"mname", "优"}}));
  }

  // Shows the boy's room from the park, sets `keys` (after whatever the park saved on
  // leaving), lets the room arrive, then clears the records of trace and sounds.
  vm::BoyRoom* enterRoom(int boy, const json& keys) {
    // After a talk the game may stand in the park or on a story screen. Going through the park
    // first gives each room the same way in.
    if (h.screen() != "game") {
      h.root().show("game");
      h.frames(1);
    }
    room_ = vm::boyProfile(boy).roomLabel();
    h.root().show(room_);
    // The keys must be in place before the next frame, in which the room arrives and reads them.
    // Arrival also spends one talk, so a kpkp of 3 given here is 2 by the time the talk starts.
    for (auto& [k, v] : keys.items()) h.save().set(k, v);
    h.frames(1);
    auto* r = dynamic_cast<vm::BoyRoom*>(h.find("room"));
    if (!r || r->stateLabel() != "wait") {
      // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
      // null returned; callers have to check the pointer and stop.
      ADD_FAILURE() << "room of boy " << boy << " did not arrive";
      return nullptr;
    }
    // From here the records cover the talk alone: the seeding writes and the spent talk are not
    // counted by writes(), and screenShown("game") finds the return to the park, not the visit
    // before the room.
    h.clearTrace();
    h.hs.audio.effects.clear();
    return r;
  }
  // Enters the room and sends it to "tk<talk>", as the talk button does after its draw.
  ConversationScene* openTalk(int boy, int talk, const json& keys) {
    vm::BoyRoom* r = enterRoom(boy, keys);
    if (!r) return nullptr;
    // The talk is built within this call, so it can be looked up at once without running a frame.
    r->gotoAndStop("tk" + std::to_string(talk));
    ConversationScene* t = scene();
    if (!t) ADD_FAILURE() << "room.talk is not a ConversationScene: the real talk maker is not wired";
    return t;
  }

  bool inRoom() { return h.screen() == room_; }
  // Looked up anew on each call, because the talk goes with the room; once the room is left this
  // gives null rather than a stale pointer.
  ConversationScene* scene() {
    vm::Clip* r = h.find("room");
    return r ? dynamic_cast<ConversationScene*>(r->child("talk")) : nullptr;
  }
  // Null when there is no talk, so the helpers that read the step's fields must run while the room
  // is still on show.
  const ConversationScene::TalkStep* step() { return scene() ? scene()->current() : nullptr; }

  // Taps the line on show away: a first release completes a line still typing, the next
  // moves the talk on.
  void nextLine() {
    // A line still typing takes two releases and a finished one takes one. Releasing twice in both
    // cases would skip a line.
    if (!scene()->textBox()->whole()) h.releaseAnywhere();
    h.releaseAnywhere();
  }
  void toChoice() {
    // The bound of 100 ends the loop if the talk never reaches a choice, so a stuck talk cannot
    // hang the test run.
    for (int i = 0; i < 100 && inRoom() && step()->kind != Kind::Choice; ++i) nextLine();
  }
  // Taps the button of the current point that holds answer kind k, by its instance name.
  void answer(AnswerKind k) {
    const int point = step()->point;
    // Buttons are numbered through the whole talk, three to a point. `point` counts from 1 and
    // buttonOf from 0: at point 2 a buttonOf of 1 gives 3 * 1 + 1 + 1 = 5, so serect5Btn. Asking
    // the script keeps the tests independent of where each kind of answer sits.
    const int n = 3 * (point - 1) + scene()->script().choicePoints[point - 1].buttonOf(k) + 1;
    h.tap("room.talk.serect" + std::to_string(n) + "Btn");
  }
  // Plays the rest of the talk, answering at each choice step in turn.
  void play(const std::vector<AnswerKind>& answers, size_t next = 0) {
    // `next` is the first answer not yet used. Callers that have already answered pass an empty
    // list, and any further choice then fails. The bound of 300 turns a talk that never ends into
    // a failure at the check below.
    for (int i = 0; i < 300 && inRoom(); ++i) {
      if (step()->kind == Kind::Choice) {
        // Guards the index below. Being fatal, it returns from play() but not from the calling
        // test.
        ASSERT_LT(next, answers.size()) << "the talk asks for more answers";
        answer(answers[next++]);
      } else {
        nextLine();
      }
    }
    EXPECT_FALSE(inRoom()) << "the talk did not leave the room";
  }

  // One entry per text event of the talk's box. Comparing it with the script's lines therefore
  // also demands that each line is reported once, with its full text, and in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> v;
    for (auto& e : h.events("text"))
      if (e.value("path", "") == "room.talk.textBox") v.push_back(e["text"]);
    return v;
  }
  // Taken from the trace, so the steps can still be checked after the talk itself is gone.
  std::vector<std::string> talkLabels() const {
    std::vector<std::string> v;
    for (auto& e : h.events("state"))
      if (e.value("path", "") == "room.talk") v.push_back(e["label"]);
    return v;
  }
  int effects(const std::string& name) const {
    return int(std::count(h.hs.audio.effects.begin(), h.hs.audio.effects.end(), name));
  }
  // back() on an empty vector is undefined, so no effect at all reads as an empty string, which
  // matches none of the expected sound names.
  std::string lastEffect() const { return h.hs.audio.effects.empty() ? "" : h.hs.audio.effects.back(); }
  bool playing(const std::string& track) const {
    auto t = h.hs.audio.activeTracks();
    return std::find(t.begin(), t.end(), track) != t.end();
  }
  // Counts save events since the room arrived, which tells "never written" apart from "written
  // with the same end value".
  int writes(const std::string& key) const {
    int n = 0;
    for (auto& e : h.events("save")) n += e.value("key", "") == key;
    return n;
  }
  // Index in the trace of the first event matching `pred`, or -1.
  template <class Pred>
  int firstEvent(Pred pred) const {
    // Positions in the trace stand for time: of two events, the one with the smaller index
    // happened first.
    const auto& tr = h.trace();
    for (size_t i = 0; i < tr.size(); ++i)
      if (pred(tr[i])) return int(i);
    return -1;
  }
  int screenShown(const std::string& label) const {
    return firstEvent([&](const json& e) { return e.value("event", "") == "screen" && e.value("to", "") == label; });
  }
  int musicOp(const std::string& track, const std::string& op) const {
    return firstEvent([&](const json& e) {
      return e.value("event", "") == "music" && e.value("track", "") == track && e.value("op", "") == op;
    });
  }

  vmtest::GameHarness h;
  std::string room_;
};

// ---- answers: gain, sound, tint and branch of each way out

struct AnswerCase {
  const char* name;
  std::vector<AnswerKind> answers;
  // Experience the deciding answer adds to k1exp; the good answers before it add nothing.
  int gain;
  const char* sound;
  ColorMul tint;
  // State label the talk must be in right after the deciding answer, before any line of that
  // branch is tapped away.
  const char* branch;
};
// gtest finds this by the type's namespace and prints the case by its name instead of as raw
// bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }


// TalkRoom already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class TalkRoomAnswers : public TalkRoom, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TalkRoomAnswers, GiveOneGainWithItsFeedbackAndReturnToThePark) {
  const AnswerCase c = GetParam();
  // Boy 1's talk 5 (drawn from level 2 on); level 2 needs 120, so no case levels up.
  ConversationScene* t = openTalk(1, 5, {{"k1lev", 2}, {"k1exp", 10}, {"kpkp", 3}});
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->script().boy, 1);
  ASSERT_EQ(t->script().talkNumber, 5);
  // A copy, because the expected texts are built after the talk has gone. `t` and `bar` must not
  // be touched once play() below has left the room.
  const vm::ConversationScript script = t->script();
  vm::AffectionBar* bar = t->bar1();
  ASSERT_EQ(h.find("room.talk.bar1"), bar);

  for (size_t i = 0; i + 1 < c.answers.size(); ++i) {
    toChoice();
    answer(G);
    EXPECT_EQ(lastEffect(), "ClickSE") << "good answer at point " << i + 1;
    EXPECT_EQ(bar->color, kNeutral) << describe(bar->color);
    EXPECT_EQ(h.save().getInt("k1exp"), 10) << "a good answer at points 1 and 2 gives nothing";
  }
  toChoice();
  answer(c.answers.back());
  EXPECT_EQ(lastEffect(), c.sound);
  EXPECT_EQ(bar->color, c.tint) << describe(bar->color);
  // The bar's exp holds the gain, not the new total: with three good answers it is 15 while the
  // saved value goes from 10 to 25.
  EXPECT_EQ(bar->exp, c.gain);
  EXPECT_EQ(h.save().getInt("k1exp"), 10 + c.gain) << "the gain is saved at the answer";
  EXPECT_EQ(h.save().getInt("k1lev"), 2);
  EXPECT_EQ(t->stateLabel(), c.branch);

  if (c.answers.size() == 3 && c.answers.back() == G) {
    // The first ending line keeps the pink tint; the second puts the neutral one back.
    EXPECT_EQ(t->current()->endingIndex, 0);
    nextLine();
    EXPECT_EQ(t->current()->endingIndex, 1);
    EXPECT_EQ(bar->color, kNeutral) << describe(bar->color);
  }
  // No choice is left after the deciding answer, so an empty list is right, and a further choice
  // step would fail here.
  play({});

  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(h.save().getInt("k1exp"), 10 + c.gain) << "one gain only";
  EXPECT_EQ(h.save().getInt("k1lev"), 2);
  // pflag is expected to carry the boy's level as the talk ends and kflag his number. mflag stays
  // false because kpkp started at 3, which leaves 2 talks.
  EXPECT_EQ(h.root().pflag, 2);
  EXPECT_EQ(h.root().kflag, 1);
  EXPECT_FALSE(h.root().mflag);
  std::vector<std::string> want;
  for (const vm::SceneLine* l : linesFor(script, c.answers)) want.push_back(shownText(*l, 1, "优"));
  EXPECT_EQ(texts(), want);
  auto labels = talkLabels();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), "end");
  EXPECT_NE(std::find(labels.begin(), labels.end(), c.branch), labels.end());
  // The sounds are counted over the whole talk, so one that plays twice or in the wrong branch
  // fails even though the last effect was right.
  EXPECT_EQ(effects("dameSE"), c.answers.back() == B ? 1 : 0);
  EXPECT_EQ(effects("loveSE"), c.gain == 15 ? 1 : 0);
}

// A normal answer is worth twice its point's number (2, 4, 6), a bad one 0, and good answers at
// all three points 15.
INSTANTIATE_TEST_SUITE_P(
    Boy1Talk5, TalkRoomAnswers,
    ::testing::Values(AnswerCase{"BadAtPoint1", {B}, 0, "dameSE", kBlue, "b1"},
                      AnswerCase{"BadAtPoint3", {G, G, B}, 0, "dameSE", kBlue, "b3"},
                      AnswerCase{"NormalAtPoint1", {N}, 2, "ClickSE", kNeutral, "n1"},
                      AnswerCase{"NormalAtPoint2", {G, N}, 4, "ClickSE", kNeutral, "n2"},
                      AnswerCase{"NormalAtPoint3", {G, G, N}, 6, "ClickSE", kNeutral, "n3"},
                      AnswerCase{"GoodAtAllThree", {G, G, G}, 15, "loveSE", kPink, "g3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TalkRoom, ThreeGoodAnswersReachingTheNeedPlayTheStoryScreen) {
  // Boy 1 needs 60 at level 1, so 50 plus the 15 for three good answers is enough: he reaches
  // level 2 with 5 left over.
  ConversationScene* t = openTalk(1, 1, {{"k1lev", 1}, {"k1exp", 50}, {"kpkp", 3}});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(playing("bgm1.mp3")) << "the park music plays on into the talk";
  for (int p = 1; p <= 3; ++p) {
    toChoice();
    answer(G);
  }
  EXPECT_EQ(lastEffect(), "loveSE");
  EXPECT_EQ(t->bar1()->color, kPink) << describe(t->bar1()->color);
  EXPECT_TRUE(t->bar1()->flag);
  EXPECT_EQ(h.save().getInt("k1lev"), 2);
  EXPECT_EQ(h.save().getInt("k1exp"), 5);  // 50 + 15 - 60
  nextLine();
  EXPECT_EQ(t->bar1()->color, kNeutral) << "second ending line: " << describe(t->bar1()->color);
  // Set beforehand, since a flag that was false all along would prove nothing.
  h.root().aflag = true;  // the end step must clear it
  play({});
  EXPECT_EQ(h.screen(), "k1c");
  EXPECT_EQ(h.root().pflag, 2);
  EXPECT_EQ(h.root().kflag, 1);
  EXPECT_FALSE(h.root().aflag);
  EXPECT_FALSE(h.root().mflag);
  ASSERT_NE(h.root().bgmc(), nullptr);
  EXPECT_EQ(h.root().bgmc()->state(), 2) << "bgmc is stopped for the episode";
  EXPECT_FALSE(playing("bgm1.mp3"));
  EXPECT_LT(musicOp("bgm1.mp3", "stop"), screenShown("k1c"));
}

// ---- the day's last talk

struct DayCase {
  const char* name;
  // kpkpBefore counts the talks before the room takes its one; the talk itself sees one fewer, and
  // never less than 0.
  int boy, talk, lev, exp, kpkpBefore;
  std::vector<AnswerKind> answers;
  const char* screen;
  bool mflag;
  int pflag;
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }


class TalkRoomDay : public TalkRoom, public ::testing::WithParamInterface<DayCase> {};

TEST_P(TalkRoomDay, TheEndRuleReadsTheTalksLeftWhenTheTalkStarted) {
  const DayCase c = GetParam();
  const std::string n = std::to_string(c.boy);
  h.root().mflag = false;
  // The refill clock stamped now: the park shown after the talk refills nothing.
  ConversationScene* t = openTalk(c.boy, c.talk,
                                  {{"k" + n + "lev", c.lev},
                                   {"k" + n + "exp", c.exp},
                                   {"kpkp", c.kpkpBefore},
                                   {"coldt", h.stage().nowMs() / 1000}});
  ASSERT_NE(t, nullptr);
  const int left = std::max(0, c.kpkpBefore - 1);
  EXPECT_EQ(h.save().getInt("kpkp"), left) << "the room spent one talk on arrival";
  EXPECT_EQ(t->kpkp(), left);
  play(c.answers);
  EXPECT_EQ(h.screen(), c.screen);
  // mflag is expected to be true when no talk is left and the boy did not level up. LastTalk goes
  // from 1 to 0 and gains 2 of the 60 needed, so true; LastTalkWithLevelUp reaches 65 and goes to
  // the story screen, so false; EarlierTalk still has 1 left, so false.
  EXPECT_EQ(h.root().mflag, c.mflag);
  EXPECT_EQ(h.root().pflag, c.pflag);
  EXPECT_EQ(h.root().kflag, c.boy);
  EXPECT_EQ(h.save().getInt("kpkp"), left) << "the talk itself spends nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Days, TalkRoomDay,
    ::testing::Values(DayCase{"LastTalk", 1, 2, 1, 0, 1, {N}, "game", true, 1},
                      DayCase{"LastTalkWithLevelUp", 1, 2, 1, 50, 1, {G, G, G}, "k1c", false, 2},
                      // A normal answer at point 3 (6) is enough for boy 3's need of 100.
                      DayCase{"LastTalkLevelUpByNormal", 3, 2, 1, 95, 1, {G, G, N}, "k3c", false, 2},
                      DayCase{"NoTalksLeftBefore", 2, 3, 1, 0, 0, {B}, "game", true, 1},
                      DayCase{"EarlierTalk", 2, 3, 1, 0, 2, {B}, "game", false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a boy at his cap

struct CapCase {
  int boy, talk, cap, exp;
  std::vector<AnswerKind> answers;
};

void PrintTo(const CapCase& c, std::ostream* os) {
  *os << "boy " << c.boy << " talk " << c.talk << ", answers " << answersName(c.answers);
}

class TalkRoomCap : public TalkRoom, public ::testing::WithParamInterface<CapCase> {};

TEST_P(TalkRoomCap, ShowsMaxAndStoresNothing) {
  const CapCase c = GetParam();
  const vm::BoyProfile& boy = vm::boyProfile(c.boy);
  // The table writes the cap out, so a changed profile fails here with a plain message and not in
  // the checks that depend on it.
  ASSERT_EQ(boy.levelCap, c.cap);
  ConversationScene* t = openTalk(c.boy, c.talk, {{boy.levKey(), c.cap}, {boy.expKey(), c.exp}, {"kpkp", 2}});
  ASSERT_NE(t, nullptr);
  h.frames(2);  // the bar shows his standing
  EXPECT_EQ(t->bar1()->shinText()->text(), "MAX");
  play(c.answers);
  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(h.root().pflag, c.cap);
  EXPECT_EQ(h.save().getInt(boy.levKey()), c.cap);
  EXPECT_EQ(h.save().getInt(boy.expKey()), c.exp);
  // The test's own seeding was cleared with the trace, so even one write by the talk shows up
  // here.
  EXPECT_EQ(writes(boy.levKey()), 0);
  EXPECT_EQ(writes(boy.expKey()), 0);
}

// Stops right after the deciding answer, while the talk still exists. Going on would lose the
// tint, as the second ending line puts the neutral one back.
TEST_P(TalkRoomCap, StillTintsTheBarAndSaysMaxAfterTheAnswer) {
  const CapCase c = GetParam();
  const vm::BoyProfile& boy = vm::boyProfile(c.boy);
  ConversationScene* t = openTalk(c.boy, c.talk, {{boy.levKey(), c.cap}, {boy.expKey(), c.exp}, {"kpkp", 2}});
  ASSERT_NE(t, nullptr);
  for (size_t i = 0; i < c.answers.size(); ++i) {
    toChoice();
    answer(c.answers[i]);
  }
  EXPECT_EQ(t->bar1()->shinText()->text(), "MAX");
  EXPECT_FALSE(t->bar1()->flag);
  const AnswerKind last = c.answers.back();
  // Pink for a last good answer holds only for a list of three, so a case ending in G must have
  // all three answers.
  const ColorMul want = last == B ? kBlue : (last == G ? kPink : kNeutral);
  EXPECT_EQ(t->bar1()->color, want) << describe(t->bar1()->color);
}

INSTANTIATE_TEST_SUITE_P(Caps, TalkRoomCap,
                         ::testing::Values(CapCase{1, 3, 10, 7, {G, G, G}}, CapCase{2, 1, 10, 0, {B}},
                                           CapCase{3, 2, 5, 3, {G, N}}),
                         [](const auto& info) {
                           return "boy" + std::to_string(info.param.boy) + "_" + answersName(info.param.answers);
                         });

// ---- the rain talks

struct RainCase {
  int boy, talk;
  std::vector<AnswerKind> answers;
  bool levelUp;
};

void PrintTo(const RainCase& c, std::ostream* os) {
  *os << "boy " << c.boy << " talk " << c.talk << ", answers " << answersName(c.answers)
      << (c.levelUp ? ", level up" : "");
}

class TalkRoomRain : public TalkRoom, public ::testing::WithParamInterface<RainCase> {};

TEST_P(TalkRoomRain, TheRainStopsBeforeTheNextScreenOnEveryPath) {
  const RainCase c = GetParam();
  const vm::BoyProfile& boy = vm::boyProfile(c.boy);
  // Boy 2's talk 5 is drawn from level 2 on (need 120), boy 3's talk 1 at level 1 (need 100).
  const int lev = c.boy == 2 ? 2 : 1;
  // Starts 5 short of the need when a level-up is wanted: boy 2 goes from 115 to 130 of 120, boy 3
  // from 95 to 110 of 100. From 0, no answer list in the table comes near the need.
  const int exp = c.levelUp ? boy.need(lev) - 5 : 0;
  ConversationScene* t = openTalk(c.boy, c.talk, {{boy.levKey(), lev}, {boy.expKey(), exp}, {"kpkp", 3}});
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->ame(), nullptr);
  EXPECT_EQ(h.find("room.talk.ame"), t->ame());
  EXPECT_EQ(t->ame()->track(), "ame.mp3");
  EXPECT_TRUE(playing("ame.mp3"));
  EXPECT_TRUE(playing("bgm1.mp3")) << "the rain plays over the park music";
  play(c.answers);

  const std::string next = c.levelUp ? boy.storyScreenLabel() : "game";
  EXPECT_EQ(h.screen(), next);
  EXPECT_FALSE(playing("ame.mp3"));
  EXPECT_EQ(playing("bgm1.mp3"), !c.levelUp);
  const int stop = musicOp("ame.mp3", "stop");
  // A missing event gives -1, which would pass the "earlier than" check below, so it is ruled out
  // first.
  ASSERT_GE(stop, 0) << "the rain was never stopped";
  EXPECT_LT(stop, screenShown(next));
  // Where it stops: with boy 2's last ending line, else at the end step after every line.
  int lastText = -1;
  for (size_t i = 0; i < h.trace().size(); ++i)
    if (h.trace()[i].value("event", "") == "text" && h.trace()[i].value("path", "") == "room.talk.textBox")
      lastText = int(i);
  // On boy 2's last ending line the stop is traced before the line's own text, hence a smaller
  // index than the last text. On the other paths the stop comes after the last line shown.
  const bool ending = c.answers.size() == 3 && c.answers.back() == G;
  if (ending && c.boy == 2)
    EXPECT_LT(stop, lastText) << "boy 2's last ending line stops the rain";
  else
    EXPECT_GT(stop, lastText) << "the rain plays through every line shown";
}

// Eight cases for each of the two talks: three good answers with and without a level-up, then a
// normal and a bad answer at each point.
std::vector<RainCase> rainCases() {
  std::vector<RainCase> v;
  for (auto [boy, talk] : {std::pair{2, 5}, std::pair{3, 1}}) {
    v.push_back({boy, talk, {G, G, G}, false});
    v.push_back({boy, talk, {G, G, G}, true});
    for (int p = 1; p <= 3; ++p)
      for (AnswerKind k : {N, B}) {
        // The parentheses ask for p - 1 copies of G: none at point 1, two at point 3. The deciding
        // answer is then added.
        std::vector<AnswerKind> a(p - 1, G);
        a.push_back(k);
        v.push_back({boy, talk, a, false});
      }
  }
  return v;
}

// The "_levelUp" ending keeps the two three-good cases of a boy apart, as case names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Paths, TalkRoomRain, ::testing::ValuesIn(rainCases()), [](const auto& info) {
  return "boy" + std::to_string(info.param.boy) + "talk" + std::to_string(info.param.talk) + "_" +
         answersName(info.param.answers) + (info.param.levelUp ? "_levelUp" : "");
});

struct ShowerCase {
  int boy, talk;
  bool startsParkMusic;  // the last ending line ends the shower
};

void PrintTo(const ShowerCase& c, std::ostream* os) { *os << "boy " << c.boy << " talk " << c.talk; }

class TalkRoomShower : public TalkRoom, public ::testing::WithParamInterface<ShowerCase> {};

TEST_P(TalkRoomShower, OnlyBoy2sLastEndingLineStopsTheRainAndStartsTheParkMusic) {
  const ShowerCase c = GetParam();
  const vm::BoyProfile& boy = vm::boyProfile(c.boy);
  ConversationScene* t = openTalk(c.boy, c.talk, {{boy.levKey(), c.boy == 2 ? 2 : 1}, {boy.expKey(), 0}, {"kpkp", 3}});
  ASSERT_NE(t, nullptr);
  vm::MusicPlayer* bgmc = h.root().bgmc();
  ASSERT_NE(bgmc, nullptr);
  // The park music is stopped by hand, so that if it plays later, the talk must have started it.
  bgmc->gotoAndStop(2);
  ASSERT_FALSE(playing("bgm1.mp3"));
  for (int p = 1; p <= 3; ++p) {
    toChoice();
    answer(G);
  }
  const int ending = int(t->script().endingLines.size());
  for (int i = 0; i + 1 < ending; ++i) {
    // Keeps the loop and the talk in step: each nextLine() must move on by exactly one ending
    // line.
    ASSERT_EQ(t->current()->endingIndex, i);
    EXPECT_TRUE(playing("ame.mp3")) << "ending line " << i + 1;
    EXPECT_FALSE(playing("bgm1.mp3")) << "ending line " << i + 1;
    nextLine();
  }
  ASSERT_EQ(t->current()->endingIndex, ending - 1);
  EXPECT_EQ(playing("ame.mp3"), !c.startsParkMusic) << "last ending line";
  EXPECT_EQ(playing("bgm1.mp3"), c.startsParkMusic) << "last ending line";
  EXPECT_EQ(bgmc->state(), c.startsParkMusic ? 1 : 2);
  // Leaves the room, so `t` is not used after this. Boy 3's rain, still playing on his last line,
  // has to be silent by now.
  nextLine();
  EXPECT_EQ(h.screen(), "game");
  EXPECT_FALSE(playing("ame.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Showers, TalkRoomShower,
                         ::testing::Values(ShowerCase{2, 5, true}, ShowerCase{3, 1, false}),
                         [](const auto& info) { return "boy" + std::to_string(info.param.boy); });

TEST_F(TalkRoom, TheShowersEndLeavesPlayingParkMusicOnTheSamePlayback) {
  ConversationScene* t = openTalk(2, 5, {{"k2lev", 2}, {"k2exp", 0}, {"kpkp", 3}});
  ASSERT_NE(t, nullptr);
  // The number of starts before the talk is played; an equal number afterwards means the running
  // track was left alone and not started again.
  const int plays = int(std::count_if(h.trace().begin(), h.trace().end(), [](const json& e) {
    return e.value("event", "") == "music" && e.value("track", "") == "bgm1.mp3" && e.value("op", "") == "play";
  }));
  play({G, G, G});
  EXPECT_EQ(h.screen(), "game");
  EXPECT_TRUE(playing("bgm1.mp3"));
  EXPECT_EQ(musicOp("bgm1.mp3", "stop"), -1) << "the park music never stopped";
  const int after = int(std::count_if(h.trace().begin(), h.trace().end(), [](const json& e) {
    return e.value("event", "") == "music" && e.value("track", "") == "bgm1.mp3" && e.value("op", "") == "play";
  }));
  EXPECT_EQ(after, plays) << "the track did not restart";
}

// ---- the heroine's name

TEST_F(TalkRoom, HeroineLinesFollowARenameMadeInTheSettingsPanel) {
  // From the park: settings, rename, send, back.
  ASSERT_TRUE(h.tap("setupBtn"));
  auto* panel = h.findAs<vm::SettingsPanel>("setup");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->stateLabel(), "main");
  ASSERT_TRUE(h.tap("setup.nameBtn"));
  ASSERT_EQ(panel->stateLabel(), "name");
  h.clearField("setup.mnameText");
  h.type("setup.mnameText", "小雪");
  ASSERT_TRUE(h.tap("setup.sendBtn"));
  ASSERT_EQ(panel->stateLabel(), "main");
  ASSERT_EQ(h.save().getText("mname"), "小雪");
  ASSERT_TRUE(h.tap("setup.backBtn"));

  struct Run {
    int boy, talk, lev;
    std::vector<AnswerKind> answers;
  };
  // Boy 1's talk 5 has heroine lines in its intro, branches and ending; boy 3's talk 4
  // names her inside a line of his.
  for (const Run& r : {Run{1, 5, 2, {G, G, G}}, Run{3, 4, 2, {B}}}) {
    SCOPED_TRACE("boy " + std::to_string(r.boy) + " talk " + std::to_string(r.talk));
    const std::string n = std::to_string(r.boy);
    ConversationScene* t = openTalk(r.boy, r.talk, {{"k" + n + "lev", r.lev}, {"kpkp", 3}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mname(), "小雪");
    const vm::ConversationScript script = t->script();  // the talk goes with the room
    // These pointers lead into the local copy, which must stay alive until the loop below is done.
    const auto lines = linesFor(script, r.answers);
    play(r.answers);
    const auto shown = texts();
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(shown.size(), lines.size());
    int heroine = 0, named = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(shown[i], shownText(*lines[i], r.boy, "小雪")) << "line " << i + 1;
      if (lines[i]->speaker == vm::SpeakerKind::Heroine) {
        ++heroine;
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with the name's row.
        EXPECT_EQ(shown[i].rfind("小雪\n", 0), 0u) << shown[i];
      }
      if (lines[i]->holdsName) {
        ++named;
        EXPECT_NE(shown[i].find("小雪"), std::string::npos) << shown[i];
        EXPECT_EQ(shown[i].find("{mname}"), std::string::npos) << shown[i];
      }
      EXPECT_EQ(shown[i].find("优"), std::string::npos) << "the old name: " << shown[i];
    }
    // Keeps the run from passing emptily if the script no longer has a line with her name in it.
    EXPECT_GT(heroine + named, 0) << "the run shows no line that names the heroine";
  }
}

// ---- placement inside the room

struct LayoutCase {
  const char* name;
  double pad, hhhh, hhhhh;
  float top, boxY;  // the layout's top edge and text box line, in stage units
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }


class TalkRoomLayout : public TalkRoom, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TalkRoomLayout, TheTalkSitsOnTheStageWhateverTheRoomsOffset) {
  const LayoutCase c = GetParam();
  ConversationScene* t = openTalk(
      1, 2, {{"k1lev", 1}, {"k1exp", 0}, {"kpkp", 3}, {"pad", c.pad}, {"hhhh", c.hhhh}, {"hhhhh", c.hhhhh}});
  ASSERT_NE(t, nullptr);
  float gx, gy;
  h.find("room")->globalPos(gx, gy);
  // The room itself moves with the layout: on Tall it sits at -120, so the bar is expected at -120
  // + 44 = -76, while the answer buttons stay at 300 on every layout.
  EXPECT_FLOAT_EQ(gy, c.top) << "the room keeps to the layout's top";
  t->textBox()->globalPos(gx, gy);
  EXPECT_FLOAT_EQ(gy, c.boxY) << "the text box, in stage units";
  t->bar1()->globalPos(gx, gy);
  EXPECT_FLOAT_EQ(gy, c.top + 44) << "the bar, in stage units, below the ad strip";
  toChoice();
  // Button 1 belongs to the first choice point, so the talk is brought there before the button is
  // measured.
  t->button(1)->globalPos(gx, gy);
  EXPECT_FLOAT_EQ(gy, 300) << "the answer buttons, in stage units";
  // The buttons answer taps at their place on the stage.
  play({G, N});
  EXPECT_EQ(h.screen(), "game");
  // Good then normal is worth 4; a tap landing on another button would end in a different total.
  EXPECT_EQ(h.save().getInt("k1exp"), 4);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TalkRoomLayout,
                         ::testing::Values(LayoutCase{"Squat", 1.3, -40, 920, 0, 835},
                                           LayoutCase{"Standard", 1.5, 0, 960, 0, 835},
                                           LayoutCase{"Tall", 2.1, 120, 1080, -120, 955}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the talk button's own draw

TEST_F(TalkRoom, TheTalkButtonShowsTheDrawnTalkOfThisBoy) {
  vm::BoyRoom* r = enterRoom(3, {{"k3lev", 1}, {"k3exp", 0}, {"kpkp", 3}});
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(h.tap("bmae"));
  const std::string label = r->stateLabel();
  // Fatal, because substr and stoi below throw on a label that is not "tk" and a number.
  ASSERT_EQ(label.substr(0, 2), "tk");
  const int drawn = std::stoi(label.substr(2));
  // The draw is checked by its range, so the test does not depend on which number the generator
  // gives.
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, 3);
  EXPECT_EQ(h.root().rand_old, drawn);
  ConversationScene* t = scene();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->script().boy, 3);
  EXPECT_EQ(t->script().talkNumber, drawn);
  EXPECT_EQ(t->ame() != nullptr, drawn == 1) << "only talk 1 carries the rain";
  play({G, N});
  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(h.save().getInt("k3exp"), 4);
  EXPECT_EQ(h.root().kflag, 3);
}

// The boy behind the talk shows each line's face as his script reads it, on every road
// through the talk.
TEST_F(TalkRoom, TheBoyShowsTheFaceOfEachLine) {
  struct Run {
    std::vector<AnswerKind> answers;
  };
  // A bad answer, a good then a normal one, and three good ones to the ending.
  for (const Run& run : {Run{{B}}, Run{{G, N}}, Run{{G, G, G}}}) {
    SCOPED_TRACE(answersName(run.answers));
    // The keys are set again for each run, so experience does not add up between them; three good
    // answers reach 15 of 60 and cause no level-up.
    ConversationScene* t = openTalk(1, 1, {{"k1lev", 1}, {"k1exp", 0}, {"kpkp", 3}});
    ASSERT_NE(t, nullptr);
    auto* fig = h.findAs<vm::BoyFigure>("room.figure");
    ASSERT_NE(fig, nullptr);
    std::vector<std::string> seen, want;
    size_t next = 0;
    for (int i = 0; i < 300 && inRoom(); ++i) {
      const auto* s = step();
      if (s->kind == Kind::Choice) {
        answer(run.answers[next++]);
        continue;
      }
      // The face is read while its line is on show, before the tap that moves the talk on. Steps
      // of other kinds are tapped through without a comparison.
      if (s->kind == Kind::Line) {
        seen.push_back(vm::faceName(fig->face()));
        want.push_back(vm::faceName(s->line->face));
      }
      nextLine();
    }
    EXPECT_EQ(seen, want);
  }
}

}  // namespace
