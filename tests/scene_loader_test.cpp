// The scene loader: what it reads from a small scene file, and the faults it stops at with
// the file and line a writer has to fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boys/cast.h"
#include "scenes/scene_loader.h"

namespace vm {
namespace {

// The tests hand parseSceneFile the text itself, so this path serves as the name the loader puts
// at the head of a fault, as in "scenes/data/boy1.txt:3: ". Which boy the scene belongs to comes
// from the separate number argument.
const std::string kFile = "scenes/data/boy1.txt";

// A gift scene that breaks no rule: lines 1-6.
const char* kGood =
    "== gift 1\n"
    "music: bgm\n"
    "tokens: hold B H P B end [bgm stop]\n"
    "B | 「一。」\n"
    "H | 「二。」\n"
    "B | 「三。」\n";

// One text that uses most of the format at once. Its nine steps, counted from 0, are hold, N, O,
// t, h, Hh+, P, B and end, so the indexes below skip from line to line over the pauses. The
// bracketed marks are no steps of their own: they attach to the step before them.
TEST(SceneLoader, ReadsStepsLinesAndMusic) {
  const std::string text =
      "# comment\n"
      "== episode 2\n"
      "music: bgm bgm8\n"
      "tokens: hold N O(\"少年\") t h [bgm stop] Hh+ P B end [bgm8 stop]\n"
      "N | 午后。\n"
      "O(\"少年\") ! 慌慌张张\n"
      "h | （嗯。）\n"
      "Hh+ | 「{mname}？」（咦）\n"
      "B | 「我叫{k1.full}。」\\n呜……\n";
  std::vector<SceneData> out;
  std::string error;
  ASSERT_TRUE(parseSceneFile(1, text, kFile, out, error)) << error;
  ASSERT_EQ(out.size(), 1u);
  const SceneData& s = out[0];
  EXPECT_EQ(s.kind, SceneKind::Episode);
  EXPECT_EQ(s.number, 2);
  EXPECT_EQ(s.version, 0);
  EXPECT_EQ(s.sourceLine, 2);
  EXPECT_TRUE(s.raisesReviewFlag);
  EXPECT_EQ(s.tokenLine(), "hold N O(\"少年\") t h Hh+ P B end");
  ASSERT_EQ(s.stepCount(), 9);
  EXPECT_EQ(s.steps[3].kind, StepKind::TransitionKeep);
  EXPECT_EQ(s.steps[4].stops, std::vector<std::string>{"bgm"});
  EXPECT_EQ(s.steps[8].stops, std::vector<std::string>{"bgm8"});
  // Players are counted from 0 but steps from 1. Player 1 (bgm8) takes over on step 5, the h at
  // steps[4], which is also where bgm stops.
  EXPECT_EQ(s.startStepOf(1), 5);

  const StoryLine& boyish = s.steps[2].line;
  EXPECT_EQ(boyish.speaker, LineSpeaker::Other);
  EXPECT_EQ(boyish.label, "少年");
  // A row written with ! instead of | holds words that stand without brackets, and the loader
  // records that as bare.
  EXPECT_TRUE(boyish.bare);
  EXPECT_EQ(boyish.sourceLine, 6);
  EXPECT_EQ(s.steps[1].line.speaker, LineSpeaker::Narration);
  EXPECT_EQ(s.steps[4].line.shape, LineShape::Thought);
  // {mname} stays in the words as written and sets holdsName, while cast keys such as {k1.full}
  // are already filled in when the scene is loaded.
  EXPECT_TRUE(s.steps[5].line.holdsName);
  EXPECT_EQ(s.steps[5].line.words, "「{mname}？」（咦）");
  const StoryLine& b = s.steps[7].line;
  EXPECT_EQ(b.speaker, LineSpeaker::Boy);
  EXPECT_EQ(b.label, *Cast::get().value("k1.name"));
  // The scene file holds a backslash and an n as two characters; the loader turns them into a real
  // line break.
  EXPECT_EQ(b.words, "「我叫" + *Cast::get().value("k1.full") + "。」\n呜……");
}

TEST(SceneLoader, OnlyEpisodeTwoOfBoysOneToFourRaisesTheReviewFlag) {
  // "== gift 1" is 9 characters long, so this swaps only the header and leaves the music, tokens
  // and rows as they were.
  const std::string ep2 = std::string(kGood).replace(0, 9, "== episode 2");
  for (int boy : {1, 4, 5, 6}) {
    std::vector<SceneData> out;
    std::string error;
    ASSERT_TRUE(parseSceneFile(boy, ep2, kFile, out, error)) << error;
    // The flag depends on the boy number passed in, not on the text: 4 and 5 stand on either side
    // of the limit.
    EXPECT_EQ(out[0].raisesReviewFlag, boy <= 4) << "boy " << boy;
  }
  std::vector<SceneData> out;
  std::string error;
  ASSERT_TRUE(parseSceneFile(1, kGood, kFile, out, error)) << error;
  // The same steps under a gift header leave the flag down, even for boy 1.
  EXPECT_FALSE(out[0].raisesReviewFlag);
}

TEST(SceneLoader, TheCousinSpeaksUnderHisCastName) {
  const std::string text =
      "== episode 8\n"
      "music: bgm\n"
      "tokens: hold O(his cousin) B end [bgm stop]\n"
      "O(his cousin) | 「哟。」\n"
      "B | 「嗯。」\n";
  std::vector<SceneData> out;
  std::string error;
  ASSERT_TRUE(parseSceneFile(2, text, "scenes/data/boy2.txt", out, error)) << error;
  EXPECT_EQ(out[0].steps[1].line.label, *Cast::get().value("k2.cousin"));
  // Boy 1 has no cousin in the cast.
  EXPECT_FALSE(parseSceneFile(1, text, kFile, out, error));
  EXPECT_NE(error.find(kFile + ":3: "), std::string::npos) << error;
}

TEST(SceneLoader, WordsFromCopiesTheLinesOfTheNamedScene) {
  const std::string text = std::string(kGood) +
                           "== gift 2 B\n"
                           "music: bgm\n"
                           "tokens: hold B H P B end [bgm stop]\n"
                           "words-from: gift 1\n";
  std::vector<SceneData> out;
  std::string error;
  ASSERT_TRUE(parseSceneFile(1, text, kFile, out, error)) << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].version, 'B');
  // steps[4] is the line after the picture pause, the third row of gift 1. The scene has no rows
  // itself, so these words can only come from the copy.
  EXPECT_EQ(out[1].steps[4].line.words, "「三。」");
}

// A mark sets the boy's face from its line on, across the scene, until the next mark; the
// scene that takes another's words takes their faces too.
TEST(SceneLoader, ReadsExpressionMarksAndHoldsThemToTheNextMark) {
  const std::string text =
      "== gift 1\n"
      "music: bgm\n"
      "tokens: hold B H P B B h B end [bgm stop]\n"
      "B | 「一。」\n"
      "H | 「二。」\n"
      "B @shy | 「三。」\n"
      "B | 「四。」\n"
      "h @sad | （五。）\n"
      "B @laugh ! 哈哈\n"
      "== gift 2 B\n"
      "music: bgm\n"
      "tokens: hold B H P B B h B end [bgm stop]\n"
      "words-from: gift 1\n";
  std::vector<SceneData> out;
  std::string error;
  ASSERT_TRUE(parseSceneFile(5, text, kFile, out, error)) << error;
  ASSERT_EQ(out.size(), 2u);
  for (const SceneData& s : out) {
    std::vector<std::string> faces;
    // Gathers one entry per line step and adds "!" where the row itself carried a mark. This tells
    // a face that was set here from one carried on: "shy!" is the marked row, the plain "shy"
    // after it is inherited. Lines before the first mark show "own", and a mark on a heroine's row
    // (h @sad) counts as well.
    for (const SceneStep& st : s.steps)
      if (st.kind == StepKind::Line) faces.push_back(std::string(faceName(st.line.face)) + (st.line.marked ? "!" : ""));
    EXPECT_EQ(faces, (std::vector<std::string>{"own", "own", "shy!", "shy", "sad!", "laugh!"})) << s.title();
  }
  // The mark is cut off before the words are stored, for | rows and ! rows alike.
  EXPECT_EQ(out[0].steps[4].line.words, "「三。」");
  EXPECT_EQ(out[0].steps[7].line.words, "哈哈");
  EXPECT_TRUE(out[0].steps[7].line.bare);
}

struct Fault {
  // Used both as the suffix of the test's name and in PrintTo, so it must be unique in the table
  // and made of letters and digits.
  const char* name;
  std::string text;
  int line;            // where the loader must point
  const char* reason;  // part of the reason it must give
};
// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as Fault.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }


// Returns a std::string so that the table can join it with literals by +, which two char pointers
// don't allow.
std::string good() { return kGood; }
// Changes only the first match. If from isn't in the text, find gives npos and replace throws, so
// an entry that no longer fits kGood can't quietly test the unchanged scene.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  return s.replace(s.find(from), from.size(), to);
}

TEST(SceneLoader, ReadsWhereTheSceneTakesPlace) {
  std::vector<SceneData> out;
  std::string error;
  ASSERT_TRUE(parseSceneFile(1, replaced(good(), "music: bgm\n", "music: bgm\nbackdrop: cart-rain\n"), kFile, out, error))
      << error;
  EXPECT_EQ(out[0].backdrop, "cart-rain");
  // Reuses the same vector on purpose: out[0] would still say cart-rain if a parse added to the
  // old scenes instead of replacing them. It also shows that a scene without a backdrop line
  // loads, with an empty name.
  ASSERT_TRUE(parseSceneFile(1, good(), kFile, out, error)) << error;
  EXPECT_EQ(out[0].backdrop, "");
}

class SceneLoaderFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(SceneLoaderFaults, StopsWithFileAndLine) {
  const Fault& f = GetParam();
  // Starts with one scene in the vector, so that the check for empty proves a failed parse clears
  // what was there before.
  std::vector<SceneData> out{SceneData{}};
  std::string error;
  EXPECT_FALSE(parseSceneFile(1, f.text, kFile, out, error));
  EXPECT_TRUE(out.empty());
  const std::string where = kFile + ":" + std::to_string(f.line) + ": ";
  // rfind with position 0 can match only at the very start, so the fault must begin with file and
  // line, not merely mention them.
  EXPECT_EQ(error.rfind(where, 0), 0u) << error;
  EXPECT_NE(error.find(f.reason), std::string::npos) << error;
}

// Line numbers go on from the six lines of kGood. Gift 3 doesn't exist, so this text is already
// faulty as it stands; the entries that need a working reference first turn it into gift 1.
const std::string kTwoScenes = good() +
                               "== gift 2\n"                                    // 7
                               "music: bgm\n"                                   // 8
                               "tokens: hold B H P B end [bgm stop]\n"          // 9
                               "words-from: gift 3\n";                          // 10

INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderFaults,
    ::testing::Values(
        Fault{"OneLineTokenTooMany", replaced(good(), "P B end", "P B B end"), 3, "3 rows for its 4 line steps"},
        Fault{"OneRowTooMany", good() + "H | 「四。」\n", 7, "row beyond the 3 line steps"},
        Fault{"RowCodeDiffersFromItsStep", replaced(good(), "H | 「二", "B | 「二"), 5, "step 3 is H"},
        Fault{"PlusLineWithoutName", replaced(replaced(good(), "hold B H", "hold B+ H"), "B | 「一", "B+ | 「一"), 4,
              "without {mname}"},
        Fault{"NameInALineWithoutPlus", replaced(good(), "「一。」", "「{mname}。」"), 4, "has no +"},
        Fault{"PicturePauseNextToEnd", replaced(good(), "P B end", "B P end"), 3, "between two line steps"},
        Fault{"PicturePauseRightAfterTheOpening", replaced(good(), "hold B H P B", "hold P B H B"), 3,
              "step 2 must be a line"},
        Fault{"TwoPausesInARow", replaced(good(), "H P B", "H P t B"), 3, "between two line steps"},
        Fault{"TransitionHidingTheBoxInAnEpisode",
              replaced(replaced(good(), "gift 1", "episode 1"), "H P B", "H T B"), 3, "T only in gift scenes"},
        Fault{"GiftSceneWithoutPicture", replaced(good(), "H P B", "H t B"), 3, "exactly one"},
        Fault{"NoHoldFirst", replaced(good(), "hold B", "B B"), 3, "step 1 must be hold"},
        Fault{"NoEndLast", replaced(good(), "B end [bgm stop]", "B [bgm stop]"), 3, "last step must be end"},
        Fault{"UnknownBackdrop", replaced(good(), "music: bgm\n", "music: bgm\nbackdrop: moon\n"), 3,
              "unknown backdrop moon (cart-day,"},
        Fault{"TwoBackdrops", replaced(good(), "music: bgm\n", "music: bgm\nbackdrop: cafe\nbackdrop: room\n"), 4,
              "backdrop: given twice"},
        Fault{"WordsFromAMissingScene", kTwoScenes, 10, "does not hold"},
        Fault{"WordsFromWithOtherCodes", replaced(kTwoScenes, "words-from: gift 3", "words-from: gift 1").replace(
                                             kTwoScenes.rfind("hold B H"), 8, "hold H H"),
              10, "line 1 is B in gift 1 but H here"},
        Fault{"WordsFromAndRows", replaced(kTwoScenes, "words-from: gift 3\n", "words-from: gift 1\nB | 「x」\n"), 11,
              "no rows of its own"},
        Fault{"EmptyLine", replaced(good(), "H | 「二。」", "H |"), 5, "empty line"},
        Fault{"SpeechWithoutBrackets", replaced(good(), "「二。」", "二。"), 5, "speech must be"},
        Fault{"ThoughtInSpeechBrackets",
              replaced(replaced(good(), "hold B H", "hold B h"), "H | 「二。」", "h | 「二。」"), 5, "thought must be"},
        Fault{"BareRowWithBrackets", replaced(good(), "H | 「二。」", "H ! 「二。」"), 5, "without brackets"},
        Fault{"BracketsDoNotPair", replaced(good(), "「二。」", "「二（。」"), 5, "brackets do not pair"},
        Fault{"HalfWidthBrackets", replaced(good(), "「二。」", "「二(笑)。」"), 5, "half-width"},
        Fault{"UnknownExpression", replaced(good(), "H | 「二。」", "H @grin | 「二。」"), 5,
              "unknown expression `@grin` (this boy has own, smile, laugh, shy, sad, surprised)"},
        Fault{"ExpressionWithoutWords", replaced(good(), "H | 「二。」", "H @smile"), 5, "cannot read the row"},
        Fault{"UnknownCastName", replaced(good(), "「一。」", "「{k9.name}。」"), 4, "k9.name"},
        Fault{"UnknownToken", replaced(good(), "hold B H", "hold B X"), 3, "unknown step token X"},
        Fault{"UnknownRole", replaced(good(), "hold B H", "hold B O(his aunt)"), 3, "unknown speaker role"},
        Fault{"MarkNamesAnotherPlayer", replaced(good(), "[bgm stop]", "[bgm8 stop]"), 3, "names no player"},
        Fault{"PlayerNeverStopped", replaced(good(), " [bgm stop]", ""), 3, "bgm is never stopped"},
        Fault{"EndStopsTheFirstPlayer",
              replaced(replaced(good(), "music: bgm", "music: bgm bgm8"), "hold B H", "hold B [bgm8 stop] H"), 3,
              "bgm must stop on a step between"},
        Fault{"UnknownPlayer", replaced(good(), "music: bgm", "music: bgm99"), 2, "unknown music player"},
        Fault{"NoMusic", replaced(good(), "music: bgm\n", ""), 1, "no music"},
        Fault{"SceneTwice", good() + good(), 7, "given twice"},
        Fault{"BadHeader", replaced(good(), "== gift 1", "== gift one"), 1, "bad scene header"},
        Fault{"TextBeforeTheFirstHeader", "B | 「一。」\n" + good(), 1, "before the first scene header"},
        Fault{"RowBeforeTokens", replaced(good(), "tokens: hold B H P B end [bgm stop]\n", "B | 「x」\n"), 3,
              "before the scene's tokens"}),
    [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vm
