// Every talk file the game ships reads without a fault and has exactly the shape the game's
// story fixes for that talk (tests/data/talk-shapes.json): steps, flags, who speaks each line
// and in which form, which answer sits on each button, which lines hold the heroine's name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/embedded.h"
#include "talks/talk_loader.h"
#include "talks/talks.h"

namespace vm {
namespace {

using nlohmann::json;

// The folder comes from the build as a macro. A missing or broken file makes parse throw, which
// fails the test.
json shapes() {
  std::ifstream in(std::string(VELMORA_TESTS_DATA) + "/talk-shapes.json");
  return json::parse(in);
}

// Keeps the order of the lines, so one comparison covers the length and the sequence of a whole
// branch.
std::vector<std::string> codes(const std::vector<SceneLine>& lines) {
  std::vector<std::string> v;
  for (const SceneLine& l : lines) v.push_back(l.code());
  return v;
}

// Asked before loading, so that a file left out of the build fails with its own message.
bool hasFile(int boy) {
  for (std::string_view f : embeddedFiles())
    if (f == talkFileName(boy)) return true;
  return false;
}

class TalkShapes : public ::testing::TestWithParam<int> {};

TEST_P(TalkShapes, EveryTalkOfTheBoyHasItsShape) {
  const int boy = GetParam();
  ASSERT_TRUE(hasFile(boy)) << talkFileName(boy) << " is not in the build (every boy has eight talks)";
  std::vector<ConversationScript> talks;
  std::string error;
  ASSERT_TRUE(loadBoyTalks(boy, talks, error)) << error;
  // Fatal, because the talks are indexed by number below.
  ASSERT_EQ(talks.size(), 8u);

  int checked = 0;
  for (const json& want : shapes()) {
    // The data file holds the talks of all the boys; each run picks out its own.
    if (want["boy"] != boy) continue;
    const int n = want["talk"];
    SCOPED_TRACE("boy " + std::to_string(boy) + " talk " + std::to_string(n));
    // Talks count from 1 and the vector from 0; the next check makes sure that position and number
    // agree.
    const ConversationScript& t = talks[n - 1];
    ASSERT_EQ(t.talkNumber, n);
    EXPECT_EQ(t.stepCount(), want["steps"].get<int>());
    EXPECT_EQ(t.hasRain, want["hasRain"].get<bool>());
    EXPECT_EQ(t.stopsRainOnLastEndingLine, want["stopsRainOnLastEndingLine"].get<bool>());
    EXPECT_EQ(t.resetsTintOnEnding, want["resetsTintOnEnding"].get<bool>());
    EXPECT_EQ(codes(t.introLines), want["intro"].get<std::vector<std::string>>()) << "intro";
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("point " + std::to_string(i + 1));
      const ChoicePoint& p = t.choicePoints[i];
      const json& wp = want["points"][i];
      // Listed in button order, so the right kinds on the wrong buttons fail.
      std::vector<std::string> kinds;
      for (AnswerKind k : p.answerOrder) kinds.push_back(answerKindName(k));
      EXPECT_EQ(kinds, wp["buttons"].get<std::vector<std::string>>());
      EXPECT_EQ(codes(p.normalBranch), wp["normal"].get<std::vector<std::string>>()) << "normal";
      EXPECT_EQ(codes(p.badBranch), wp["bad"].get<std::vector<std::string>>()) << "bad";
      // A good answer at point 3 leads into the ending lines, so the last point is described by
      // "ending" where the others have "good".
      if (i < 2)
        EXPECT_EQ(codes(p.goodBranch), wp["good"].get<std::vector<std::string>>()) << "good";
      else
        EXPECT_EQ(codes(t.endingLines), wp["ending"].get<std::vector<std::string>>()) << "ending";
      for (const std::string& c : p.captions) EXPECT_FALSE(c.empty());
    }
    ++checked;
  }
  // Keeps a data file with missing or doubled entries from passing unnoticed.
  EXPECT_EQ(checked, 8);
}

// Range leaves out its end, so this runs boys 1 to 6.
INSTANTIATE_TEST_SUITE_P(Boys, TalkShapes, ::testing::Range(1, 7),
                         [](const auto& info) { return "boy" + std::to_string(info.param); });

TEST(TalkShapes, TheGameFindsEveryShippedTalk) {
  for (int boy = 1; boy <= 6; ++boy) {
    SCOPED_TRACE("boy " + std::to_string(boy));
    for (int n = 1; n <= 8; ++n) {
      const ConversationScript* t = findTalk(boy, n);
      ASSERT_NE(t, nullptr) << "talk " << n;
      EXPECT_EQ(t->boy, boy);
    }
    // One past the last talk gives null.
    EXPECT_EQ(findTalk(boy, 9), nullptr);
  }
}

}  // namespace
}  // namespace vm
