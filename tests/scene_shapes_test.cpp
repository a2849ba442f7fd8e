// Every scene the game ships loads and has exactly the shape the story fixes for it
// (tests/data/scene-shapes.json): its steps and tokens, the music marks, the players, the
// review flag, and who speaks each line under which label.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boys/cast.h"
#include "boys/profile.h"
#include "scenes/scene_loader.h"
#include "scenes/scenes.h"

namespace vm {
namespace {

using nlohmann::json;

// Reads the file afresh on every call. json::parse throws if the file can't be opened or is
// malformed, so the test fails instead of looping over nothing.
json shapes() {
  std::ifstream in(std::string(VELMORA_TESTS_DATA) + "/scene-shapes.json");
  return json::parse(in);
}

// A key the cast lacks comes back as the key in angle brackets, such as "<k3.cousin>", so a failed
// comparison shows which name is missing.
std::string name(const std::string& key) { return Cast::get().value(key).value_or("<" + key + ">"); }

// What the shapes say of the speaker of a line token: its kind and the label it shows.
struct Speaker {
  LineSpeaker kind;
  std::string label;
};

// Works out the speaker from the token alone, apart from the loader, so that the two can be
// compared. It expects the token of a line step; tok is a copy because the plus is cut off it.
Speaker expectedSpeaker(int boy, std::string tok) {
  if (!tok.empty() && tok.back() == '+') tok.pop_back();
  if (tok == "N") return {LineSpeaker::Narration, ""};
  // The first letter decides, so a longer code such as Hh counts as the heroine too.
  if (tok[0] == 'H' || tok[0] == 'h') return {LineSpeaker::Heroine, ""};
  if (tok[0] == 'B' || tok[0] == 'b') return {LineSpeaker::Boy, name("k" + std::to_string(boy) + ".name")};
  // Drops "O(" in front and ")" behind: "O(his cousin)" has 13 characters, and the 10 from
  // position 2 are "his cousin".
  std::string inner = tok.substr(2, tok.size() - 3);
  if (inner == "his cousin") return {LineSpeaker::Other, name("k" + std::to_string(boy) + ".cousin")};
  // What is left is a quoted label. The two quotes are one byte each, so cutting them off leaves
  // the UTF-8 text between them whole.
  return {LineSpeaker::Other, inner.substr(1, inner.size() - 2)};
}

TEST(SceneShapes, EveryShippedSceneHasItsShape) {
  const json all = shapes();
  ASSERT_EQ(all.size(), 73u);
  for (const json& want : all) {
    const int boy = want["boy"];
    const SceneKind kind = want["kind"] == "gift" ? SceneKind::Gift : SceneKind::Episode;
    const int number = want["number"];
    // A null version becomes 0, the value the loader gives a scene without a version letter;
    // otherwise the first letter counts.
    const char version = want["version"].is_null() ? 0 : want["version"].get<std::string>()[0];
    const SceneData* s = findScene(boy, kind, number, version);
    std::string title = "boy " + std::to_string(boy) + " " + want["kind"].get<std::string>() + " " +
                        std::to_string(number) + (version ? std::string(" ") + version : "");
    SCOPED_TRACE(title);
    // An ASSERT ends the whole test, so the shapes after a missing scene go unchecked in that run.
    ASSERT_NE(s, nullptr);

    ASSERT_EQ(s->stepCount(), want["steps"].get<int>());
    std::vector<std::string> tokens;
    std::map<std::string, std::vector<std::string>> marks;
    for (int i = 0; i < s->stepCount(); ++i) {
      tokens.push_back(s->steps[i].token);
      // Keys are step numbers from 1, as text, to match the JSON object: a stop of bgm on steps[4]
      // becomes "5" with "bgm stop". Steps without a stop get no key at all.
      for (const std::string& p : s->steps[i].stops) marks[std::to_string(i + 1)].push_back(p + " stop");
    }
    EXPECT_EQ(tokens, want["tokens"].get<std::vector<std::string>>());
    EXPECT_EQ(marks, (want["marks"].get<std::map<std::string, std::vector<std::string>>>()));
    EXPECT_EQ(s->music, want["music"].get<std::vector<std::string>>());
    EXPECT_EQ(s->raisesReviewFlag, want["raisesReviewFlag"].get<bool>());

    for (int i = 0; i < s->stepCount(); ++i) {
      const SceneStep& st = s->steps[i];
      if (st.kind != StepKind::Line) continue;
      SCOPED_TRACE("step " + std::to_string(i + 1) + " " + st.token);
      Speaker sp = expectedSpeaker(boy, st.token);
      EXPECT_EQ(st.line.speaker, sp.kind);
      EXPECT_EQ(st.line.label, sp.label);
      EXPECT_EQ(st.line.holdsName, st.token.back() == '+');
      EXPECT_FALSE(st.line.words.empty());
      // Holds both ways: a line with + must still contain a brace, and a line without one must
      // have had all its cast names filled in.
      EXPECT_EQ(st.line.words.find('{') == std::string::npos, !st.line.holdsName)
          << "only {mname} is left to fill in: " << st.line.words;
    }
  }
}

// The test above finds a scene for each shape; equal totals then rule out extra scenes, as long as
// no shape is listed twice.
TEST(SceneShapes, TheFilesHoldNoSceneBeyondTheShapes) {
  size_t loaded = 0;
  for (int boy = 1; boy <= 6; ++boy) loaded += scenesOf(boy).size();
  EXPECT_EQ(loaded, shapes().size());
}

TEST(SceneShapes, EverySwitcherEntryHasItsScene) {
  for (int boy = 1; boy <= 6; ++boy) {
    const BoyProfile& b = boyProfile(boy);
    SCOPED_TRACE("boy " + std::to_string(boy));
    for (int e = 1; e <= b.levelCap; ++e) EXPECT_NE(makeStoryScene(boy, false, e), nullptr) << "episode " << e;
    for (int g = 1; g <= b.gifts; ++g) EXPECT_NE(makeStoryScene(boy, true, g), nullptr) << "gift " << g;
    // One past the last entry, entry 0 and a boy beyond 6 must each give null rather than a
    // neighbouring scene.
    EXPECT_EQ(makeStoryScene(boy, false, b.levelCap + 1), nullptr);
    EXPECT_EQ(makeStoryScene(boy, true, b.gifts + 1), nullptr);
    EXPECT_EQ(makeStoryScene(boy, false, 0), nullptr);
  }
  EXPECT_EQ(makeStoryScene(7, false, 1), nullptr);
}

TEST(SceneShapes, TwoVersionEntriesShowVersionA) {
  // sceneForEntry is given no version, so the choice of A is its own.
  const SceneData* b1 = sceneForEntry(1, false, 10);
  ASSERT_NE(b1, nullptr);
  EXPECT_EQ(b1->version, 'A');
  EXPECT_EQ(b1->music, (std::vector<std::string>{"bgm", "bgm8"}));
  const SceneData* b6 = sceneForEntry(6, false, 7);
  ASSERT_NE(b6, nullptr);
  EXPECT_EQ(b6->version, 'A');
  EXPECT_EQ(b6->music, (std::vector<std::string>{"ame"}));
}

TEST(SceneShapes, SecondVersionsTakeTheWordsOfTheFirst) {
  // Boy 1's episode 10 B is A without its picture pause; boy 6's episode 7 B is A line for line.
  for (auto [boy, number] : {std::pair{1, 10}, std::pair{6, 7}}) {
    const SceneData* a = findScene(boy, SceneKind::Episode, number, 'A');
    const SceneData* b = findScene(boy, SceneKind::Episode, number, 'B');
    ASSERT_TRUE(a && b);
    std::vector<std::string> wa, wb;
    // Collects only the line steps, so a pause found in just one version doesn't shift the
    // comparison.
    for (const SceneStep& s : a->steps)
      if (s.kind == StepKind::Line) wa.push_back(s.line.words);
    for (const SceneStep& s : b->steps)
      if (s.kind == StepKind::Line) wb.push_back(s.line.words);
    EXPECT_EQ(wa, wb) << "boy " << boy;
  }
}

TEST(SceneShapes, SecondPlayersStartWhereTheFirstStops) {
  const SceneData* e10 = findScene(1, SceneKind::Episode, 10, 'A');
  const SceneData* e6 = findScene(2, SceneKind::Episode, 6);
  ASSERT_TRUE(e10 && e6);
  // The first player starts on step 1, the opening hold; the argument is the player's place in the
  // music list, counted from 0.
  EXPECT_EQ(e10->startStepOf(0), 1);
  EXPECT_EQ(e10->startStepOf(1), 20);
  EXPECT_EQ(e6->startStepOf(1), 5);
}

// Every scene says where it takes place; a scene that plays the rain takes place in it, and
// each boy's places beyond his cart are drawn (his recital has its stage, boy 6's rain falls).
TEST(SceneShapes, EverySceneHasABackdropAndTheRainFallsWhereItPlays) {
  // A set per boy, so many scenes at one place count once.
  std::map<int, std::set<std::string>> places;
  for (int boy = 1; boy <= 6; ++boy)
    for (const SceneData& d : scenesOf(boy)) {
      SCOPED_TRACE("boy " + std::to_string(boy) + " " + d.title());
      const SceneBackdrop* b = findBackdrop(d.backdrop);
      ASSERT_NE(b, nullptr) << "no backdrop: line";
      bool rainMusic = std::find(d.music.begin(), d.music.end(), "ame") != d.music.end();
      // Checks both directions: a rainy backdrop without the "ame" player fails just like "ame" in
      // front of a dry one.
      EXPECT_EQ(b->rain, rainMusic) << d.backdrop;
      places[boy].insert(d.backdrop);
    }
  EXPECT_TRUE(places[2].count("stage")) << "the recital has no stage";
  EXPECT_TRUE(places[6].count("cart-rain"));
  // Three different backdrops is the minimum for the boys listed; boy 3 isn't in the list and so
  // isn't held to it.
  for (int boy : {1, 2, 4, 5, 6}) EXPECT_GE(places[boy].size(), 3u) << "boy " << boy << " is always at the cart";
}

}  // namespace
}  // namespace vm
