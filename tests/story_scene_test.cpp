// The story scene player on the real story and gift screens of the game: how long its
// pauses hold, what a tap does at each step, which music plays where, and how a scene ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "boys/cast.h"
#include "boys/faces.h"
#include "scenes/scenes.h"
#include "scenes/story_scene.h"
#include "shell/music.h"
#include "test_support.h"

namespace vm {
namespace {

const std::string kName = "小花";

// The game at the title, with the keys the opening and start-up leave, and the scene maker
// wired to the player (or to one scene of choice, for the second versions).
class StoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    h.launch();
    // In place of the game's own maker, registered at the launch.
    h.root().registerSceneMaker([this](int boy, bool gift, int number) -> std::unique_ptr<Clip> {
      if (forced_) return std::make_unique<StoryScene>(*forced_);
      return makeStoryScene(boy, gift, number);
    });
    ASSERT_TRUE(h.toTitleReady());
    h.save().set("mname", kName);
    h.save().set("pad", 1.5);
    h.save().set("ssh", 960);
    h.save().set("hhhh", 40.0);
    h.save().set("hhhhh", 1000.0);
    h.save().flush();
  }

  // Shows the boy's story or gift screen the way every starter does.
  StoryScene* start(int boy, bool gift, int number, bool replay = false) {
    h.root().pflag = number;
    h.root().aflag = replay;
    const std::string label = "k" + std::to_string(boy) + (gift ? "b" : "c");
    if (h.screen() == label) h.root().show("game");  // a screen shown again is built afresh
    h.root().show(label);
    return scene();
  }
  StoryScene* startData(const SceneData& d, bool replay = false) {
    forced_ = &d;
    return start(d.boy, d.kind == SceneKind::Gift, d.number, replay);
  }
  StoryScene* scene() { return h.findAs<StoryScene>("switcher.scene"); }
  int step() {
    StoryScene* s = scene();
    return s ? s->step() : -1;
  }
  void tap() { h.releaseAnywhere(); }
  std::multiset<std::string> tracks() {
    std::multiset<std::string> t;
    for (const std::string& s : h.hs.audio.activeTracks())
      if (s != "bgm1.mp3") t.insert(s);  // the park's own music, once the park is there
    return t;
  }
  // Leaves a line step: the first tap shows the line whole, the second moves on.
  void finishLine() {
    tap();
    tap();
  }
  // Plays on until `n` is the current step (each kind of step left its own way).
  // The end step shows the park at once, so playing to it ends on "game".
  void playTo(int n) {
    ASSERT_NE(scene(), nullptr);
    const int last = scene()->data().stepCount();
    while (step() > 0 && step() < n) {
      const SceneStep& s = scene()->data().steps[step() - 1];
      if (s.kind == StepKind::Line)
        finishLine();
      else if (s.kind == StepKind::PicturePause)
        tap();
      else
        h.frames(30);
    }
    if (n >= last)
      ASSERT_EQ(h.screen(), "game");
    else
      ASSERT_EQ(step(), n);
  }

  vmtest::GameHarness h;
  const SceneData* forced_ = nullptr;
};

// ---- every scene, step by step

std::vector<const SceneData*> allScenes() {
  std::vector<const SceneData*> v;
  for (int boy = 1; boy <= 6; ++boy)
    for (const SceneData& s : scenesOf(boy)) v.push_back(&s);
  return v;
}

class EveryScene : public StoryFixture, public ::testing::WithParamInterface<const SceneData*> {};

std::string stopOf(const SceneData& d, size_t i) {
  for (int s = 0; s < d.stepCount(); ++s)
    for (const std::string& p : d.steps[s].stops)
      if (p == d.music[i]) return std::to_string(s + 1);
  return "";
}

// The tracks that play while step n is shown: each player from its start step until the
// step that stops it.
std::multiset<std::string> expectedTracks(const SceneData& d, int n) {
  std::multiset<std::string> t;
  for (size_t i = 0; i < d.music.size(); ++i)
    if (d.startStepOf(i) <= n && n < std::stoi(stopOf(d, i))) t.insert(sceneTrackOf(d.music[i]));
  return t;
}

TEST_P(EveryScene, PlaysEveryStepItsOwnWayAndEndsOnThePark) {
  const SceneData& d = *GetParam();
  SCOPED_TRACE("boy " + std::to_string(d.boy) + " " + d.title());
  h.root().bflag = false;
  h.root().pflag = 99;
  StoryScene* sc = startData(d);
  ASSERT_NE(sc, nullptr);
  ASSERT_EQ(sc->step(), 1);
  const size_t from = h.trace().size();

  for (int n = 1; n < d.stepCount(); ++n) {
    const SceneStep& s = d.steps[n - 1];
    SCOPED_TRACE("step " + std::to_string(n) + " " + s.token);
    ASSERT_EQ(step(), n);
    EXPECT_EQ(tracks(), expectedTracks(d, n));
    TextBox* box = sc->textBox();
    switch (s.kind) {
      case StepKind::Hold:
      case StepKind::TransitionHide:
      case StepKind::TransitionKeep: {
        bool shownBefore = box && box->visible;
        // Taps never shorten it; it holds for exactly 30 frames.
        for (int f = 0; f < 29; ++f) {
          tap();
          h.frames(1);
          ASSERT_EQ(step(), n) << "frame " << f + 1;
        }
        if (s.kind == StepKind::Hold) {
          EXPECT_EQ(box, nullptr);
        }
        if (s.kind == StepKind::TransitionHide) {
          EXPECT_FALSE(box->visible);
        }
        if (s.kind == StepKind::TransitionKeep) {
          EXPECT_TRUE(shownBefore);
          EXPECT_TRUE(box->visible);
          EXPECT_EQ(box->state(), 2) << "the box stays idle";
        }
        h.frames(1);
        break;
      }
      case StepKind::PicturePause:
        EXPECT_FALSE(box->visible);
        // Reached by the tap that left the line before it; the next one tap leaves it.
        tap();
        break;
      case StepKind::Line: {
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->visible);
        EXPECT_EQ(box->state(), 1);
        EXPECT_EQ(box->line(), sc->myData);
        // Label, line break, the words with the heroine's name put in; narration bare.
        std::string label = s.line.speaker == LineSpeaker::Heroine ? kName : s.line.label;
        std::string words = s.line.words;
        for (size_t p; (p = words.find("{mname}")) != std::string::npos;) words.replace(p, 7, kName);
        EXPECT_EQ(box->line(), s.line.speaker == LineSpeaker::Narration ? words : label + "\n" + words);
        EXPECT_EQ(box->line().find("{"), std::string::npos) << box->line();
        tap();
        ASSERT_EQ(step(), n) << "a tap while typing only shows the whole line";
        EXPECT_EQ(box->myField()->text(), box->line());
        tap();
        break;
      }
      case StepKind::End:
        break;
    }
  }
  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(h.root().pflag, d.boy);
  EXPECT_EQ(h.root().bflag, d.raisesReviewFlag);
  EXPECT_TRUE(tracks().empty()) << "the scene's music is stopped";
  // Nothing is saved while the scene plays (the park saves once it is built).
  for (size_t i = from; i < h.trace().size(); ++i) {
    const nlohmann::json& e = h.trace()[i];
    if (e.value("event", "") == "screen") break;
    EXPECT_NE(e.value("event", ""), "save") << e.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(AllClips, EveryScene, ::testing::ValuesIn(allScenes()),
                         [](const ::testing::TestParamInfo<const SceneData*>& i) {
                           std::string n = "boy" + std::to_string(i.param->boy) +
                                           sceneKindName(i.param->kind) + std::to_string(i.param->number);
                           if (i.param->version) n += i.param->version;
                           return n;
                         });

// ---- particular scenes

TEST_F(StoryFixture, OpeningLastsThirtyFramesFromItsFirstShowing) {
  start(1, false, 1);
  h.frames(29);
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(scene()->stateLabel(), "hold");
  h.frames(1);
  EXPECT_EQ(step(), 2);
}

TEST_F(StoryFixture, TransitionsPlayHenSEOnTheirTenthFrameAndOpeningsDoNot) {
  start(1, true, 2);  // T at step 6
  auto hens = [&] { return std::count(h.hs.audio.effects.begin(), h.hs.audio.effects.end(), "henSE"); };
  h.frames(30);
  EXPECT_EQ(hens(), 0);
  playTo(6);
  h.frames(9);
  EXPECT_EQ(hens(), 0);
  h.frames(1);
  EXPECT_EQ(hens(), 1);
  h.frames(20);
  EXPECT_EQ(step(), 7);
  EXPECT_EQ(hens(), 1);
}

TEST_F(StoryFixture, EpisodeTenAStopsBgmAtItsPictureAndEndsByStoppingBgm8) {
  start(1, false, 10);
  ASSERT_EQ(scene()->data().version, 'A');
  playTo(19);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"bgm10.mp3"});
  EXPECT_EQ(scene()->player("bgm8"), nullptr) << "bgm8 is not there before step 20";
  finishLine();
  ASSERT_EQ(step(), 20);
  EXPECT_FALSE(scene()->textBox()->visible);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"bgm8.mp3"});
  tap();
  EXPECT_EQ(step(), 21);
  EXPECT_TRUE(scene()->textBox()->visible);
  playTo(33);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"bgm8.mp3"});
  finishLine();
  EXPECT_EQ(h.screen(), "game");
  EXPECT_TRUE(tracks().empty());
}

TEST_F(StoryFixture, BoyTwoEpisodeSixSwitchesToBgm12BeforeStepFiveTypes) {
  start(2, false, 6);
  playTo(4);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"bgm10.mp3"});
  finishLine();
  ASSERT_EQ(step(), 5);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"bgm12.mp3"});
  EXPECT_EQ(scene()->textBox()->cnt(), 0) << "the switch comes before the line types";
  playTo(17);
  EXPECT_EQ(h.screen(), "game");
  EXPECT_TRUE(tracks().empty());
}

struct ReviewCase {
  int boy;
  bool replay;
  bool raises;
};

void PrintTo(const ReviewCase& c, std::ostream* os) {
  *os << "boy " << c.boy << (c.replay ? ", replay" : ", play");
}

class ReviewFlag : public StoryFixture, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewFlag, EpisodeTwoRaisesItOnlyInPlayForBoysOneToFour) {
  const ReviewCase& c = GetParam();
  h.root().bflag = false;
  StoryScene* s = start(c.boy, false, 2, c.replay);
  ASSERT_NE(s, nullptr);
  playTo(s->data().stepCount());
  EXPECT_EQ(h.screen(), "game");
  EXPECT_EQ(h.root().pflag, c.boy);
  EXPECT_EQ(h.root().bflag, c.raises);
}

INSTANTIATE_TEST_SUITE_P(Table, ReviewFlag,
                         ::testing::Values(ReviewCase{1, false, true}, ReviewCase{1, true, false},
                                           ReviewCase{2, false, true}, ReviewCase{3, true, false},
                                           ReviewCase{4, false, true}, ReviewCase{5, false, false},
                                           ReviewCase{6, false, false}),
                         [](const auto& info) {
                           return "boy" + std::to_string(info.param.boy) + (info.param.replay ? "_replay" : "_play");
                         });

TEST_F(StoryFixture, AReplayLeavesARaisedReviewFlagAsItWas) {
  h.root().bflag = true;
  start(1, false, 2, true);
  playTo(20);
  EXPECT_TRUE(h.root().bflag);
}

TEST_F(StoryFixture, BackgroundStopsTheMusicAndReturnStartsItAgainOnTheSameStep) {
  start(1, false, 4);
  playTo(11);  // the picture pause
  ASSERT_EQ(tracks(), std::multiset<std::string>{"bgm10.mp3"});
  h.stage().appEvent(AppEvent::Background);
  EXPECT_TRUE(tracks().empty());
  h.frames(40);
  EXPECT_EQ(step(), 11);
  h.stage().appEvent(AppEvent::Return);
  EXPECT_EQ(step(), 11);
  ASSERT_EQ(h.hs.audio.playbacks.size(), 1u);
  EXPECT_EQ(h.hs.audio.playbacks.begin()->second.track, "bgm10.mp3");
  EXPECT_EQ(h.hs.audio.playbacks.begin()->second.startMs, 0);
  tap();
  EXPECT_EQ(step(), 12);
}

TEST_F(StoryFixture, AFirstPlayerStoppedMidSceneStaysSilentAfterAReturn) {
  start(1, false, 10);
  playTo(22);
  h.stage().appEvent(AppEvent::Background);
  h.stage().appEvent(AppEvent::Return);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"bgm8.mp3"});
}

TEST_F(StoryFixture, TheHoldHoldsAlsoAcrossABackground) {
  start(6, false, 5);
  h.frames(10);
  h.stage().appEvent(AppEvent::Background);
  h.stage().appEvent(AppEvent::Return);
  EXPECT_EQ(tracks(), std::multiset<std::string>{"ame.mp3"});
  h.frames(19);
  EXPECT_EQ(step(), 1);
  h.frames(1);
  EXPECT_EQ(step(), 2);
}

TEST_F(StoryFixture, RainEpisodesOfBoySixStopTheRainAtTheirEnd) {
  for (int ep : {5, 6, 7}) {
    SCOPED_TRACE("episode " + std::to_string(ep));
    start(6, false, ep);
    EXPECT_EQ(tracks(), std::multiset<std::string>{"ame.mp3"});
    playTo(scene()->data().stepCount());
    EXPECT_EQ(h.screen(), "game");
    EXPECT_TRUE(tracks().empty());
  }
}

TEST_F(StoryFixture, AnEarlyEpisodeReplayedLaterStillShowsShaonian) {
  h.save().set("k1lev", 10);
  h.save().flush();
  start(1, false, 1, true);
  playTo(5);  // O("少年")
  EXPECT_EQ(scene()->textBox()->line().rfind("少年\n", 0), 0u);
  start(1, false, 3, true);
  playTo(2);
  EXPECT_EQ(scene()->textBox()->line().rfind("少年\n", 0), 0u);
  playTo(4);
  EXPECT_EQ(scene()->textBox()->line().rfind(*Cast::get().value("k1.name") + "\n", 0), 0u);
}

// The boy's figure shows the face his lines mark, held to the next mark, and stands only
// while he speaks.
TEST_F(StoryFixture, TheFigureShowsTheMarkedFaceOfEachLine) {
  const std::string text =
      "== gift 1\n"
      "music: bgm\n"
      "tokens: hold B H B B P B end [bgm stop]\n"
      "B | 「一。」\n"
      "H @surprised | 「二。」\n"
      "B | 「三。」\n"
      "B @shy | 「四。」\n"
      "B @laugh | 「五。」\n";
  std::vector<SceneData> data;
  std::string error;
  ASSERT_TRUE(parseSceneFile(2, text, "scenes/data/boy2.txt", data, error)) << error;
  StoryScene* sc = startData(data[0]);
  ASSERT_NE(sc, nullptr);
  struct Want {
    int step;
    const char* face;
    bool shown;
  };
  for (const Want& w : {Want{2, "own", true}, Want{3, "surprised", false}, Want{4, "surprised", true},
                        Want{5, "shy", true}, Want{7, "laugh", true}}) {
    playTo(w.step);
    auto* fig = dynamic_cast<vm::BoyFigure*>(scene()->child("figure"));
    ASSERT_NE(fig, nullptr);
    EXPECT_STREQ(vm::faceName(fig->face()), w.face) << "step " << w.step;
    EXPECT_EQ(fig->visible, w.shown) << "step " << w.step;
  }
}

TEST_F(StoryFixture, TheHeroinesNameIsReadWhenTheSceneReachesStepTwo) {
  start(3, true, 2);  // B+ at step 2
  h.save().set("mname", "春香");
  h.save().flush();
  playTo(2);
  EXPECT_NE(scene()->textBox()->line().find("春香"), std::string::npos);
  EXPECT_EQ(scene()->mname(), "春香");
  h.save().set("mname", "别的");
  finishLine();
  EXPECT_EQ(scene()->textBox()->line().rfind("春香\n", 0), 0u) << "read once per showing";
}

struct BoxCase {
  double pad;
  float y;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << "pad " << c.pad; }

class BoxPlace : public StoryFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxPlace, TheBoxSitsAboveTheBottomEdgeOfTheLayout) {
  h.save().set("pad", GetParam().pad);
  start(1, false, 1);
  playTo(2);
  EXPECT_FLOAT_EQ(scene()->textBox()->y, GetParam().y);
}

// Squat screens keep to the stage (960 - 125), tall ones to the visible edge (1000 - 125).
INSTANTIATE_TEST_SUITE_P(Table, BoxPlace, ::testing::Values(BoxCase{1.33, 835}, BoxCase{1.5, 875}, BoxCase{2.1, 875}),
                         [](const auto& info) { return "pad" + vmtest::nameOf(info.param.pad); });

TEST_F(StoryFixture, ThePictureTapIsNotTheTapThatLeftTheLineBeforeIt) {
  start(4, false, 1);  // P at step 15
  playTo(14);
  tap();  // the line shows whole
  EXPECT_EQ(step(), 14);
  tap();  // the box idles and moves the scene to the picture
  EXPECT_EQ(step(), 15);
  h.frames(100);
  EXPECT_EQ(step(), 15) << "only a tap leaves a picture";
  tap();
  EXPECT_EQ(step(), 16);
  EXPECT_TRUE(scene()->textBox()->visible);
  EXPECT_EQ(scene()->textBox()->state(), 1) << "the line after the picture types at once";
}

TEST_F(StoryFixture, ExposesItsStepAndIdentityToTheDriver) {
  start(6, false, 7);
  nlohmann::json v;
  ASSERT_TRUE(scene()->readField("step", v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(scene()->readField("boy", v));
  EXPECT_EQ(v, 6);
  ASSERT_TRUE(scene()->readField("kind", v));
  EXPECT_EQ(v, "episode");
  ASSERT_TRUE(scene()->readField("number", v));
  EXPECT_EQ(v, 7);
  ASSERT_TRUE(scene()->readField("version", v));
  EXPECT_EQ(v, "A");
  EXPECT_EQ(scene()->stateOf("end"), scene()->data().stepCount());
}

}  // namespace
}  // namespace vm
