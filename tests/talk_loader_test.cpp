// The talk file loader: a well-formed file reads into the scripts the engine plays, and every
// kind of broken file stops with the file and the line of the fault.
#include "talks/talk_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "boys/cast.h"

namespace vm {
namespace {

using ::testing::HasSubstr;

// One talk that uses every line code; `N` becomes the talk number.
const char* kTalk = R"(== talk N
topic: 测试
flags: tint-reset
intro:
H | 「你好，{k1.name}。」
B+ | 「{mname}，早。」
point 1
bad    > 不要
normal > 随便
good   > 好啊
normal:
B | 「一。」
bad:
H | 「二。」
B | 「三。」
good:
B | 「四。」
N | 啪！
point 2
good   > 甲
normal > 乙
bad    > 丙
normal:
O:猫 | 「喵。」
bad:
H() | （五。）
good:
H(in) | 「六（七）」
point 3
normal > 子
good   > 丑
bad    > 寅
normal:
B | 「八。」
bad:
B | 「九。」
ending:
B | 「十。」
H | 「十一。」
B | 「十二『引』。」
)";

// Puts the talk number in place of the first "talk N". A body that holds no "talk N" comes back
// unchanged, which lets a case write its own header, such as "== talk 9", and keep it.
std::string talk(int n, const std::string& body = kTalk) {
  std::string t = body;
  if (size_t at = t.find("talk N"); at != std::string::npos) t.replace(at, 6, "talk " + std::to_string(n));
  return t;
}

// Eight talks; talk 1 has the body given. An '@' at the start of a line marks the line
// the loader must name; it is taken out and its line number returned in `atLine`.
std::string file(const std::string& first, int* atLine = nullptr) {
  std::string out = "# 测试文件\n\n";
  std::string one = talk(1, first);
  // Only an '@' right after a line break counts as the marker. An expression mark such as "@shy"
  // follows a space and is left in the words.
  size_t at = one.find("\n@");
  if (atLine) {
    *atLine = 0;
    // A line's number is the count of line breaks before it plus one. `before` ends with the break
    // in front of the '@', so a marked `topic:` line has three breaks before it and gives 4. An
    // '@' as the very first character has no break of its own talk before it, hence the second
    // branch, which gives 3.
    if (at != std::string::npos) {
      std::string before = out + one.substr(0, at + 1);
      *atLine = int(std::count(before.begin(), before.end(), '\n')) + 1;
    } else if (one.rfind("@", 0) == 0) {
      *atLine = int(std::count(out.begin(), out.end(), '\n')) + 1;
    }
  }
  // `at` was found before any erasing and points at the line break, so the marker is one further
  // on. Taking it out adds or removes no line, and the number worked out above still holds.
  if (at != std::string::npos) one.erase(at + 1, 1);
  if (one.rfind("@", 0) == 0) one.erase(0, 1);
  out += one + "\n";
  // Talks 2 to 8 keep the standard body, so a file made from a broken first talk differs from a
  // good one in talk 1 alone.
  for (int n = 2; n <= 8; ++n) out += talk(n) + "\n";
  return out;
}

// Changes the first match only, so a piece that occurs at several points, such as "good:\n", is
// edited at point 1. If `from` is not there, the check reports it and `s` comes back as it was;
// without that check a mistyped edit would quietly test the unedited talk.
std::string edit(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(TalkLoader, ReadsEveryPartOfAWellFormedFile) {
  std::vector<ConversationScript> talks;
  std::string error;
  ASSERT_TRUE(parseTalkFile(4, file(kTalk), "t.txt", talks, error)) << error;
  ASSERT_EQ(talks.size(), 8u);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(talks[n].talkNumber, n + 1);
  const ConversationScript& t = talks[0];
  EXPECT_EQ(t.boy, 4);
  EXPECT_EQ(t.topic, "测试");
  EXPECT_TRUE(t.resetsTintOnEnding);
  EXPECT_FALSE(t.hasRain);
  EXPECT_FALSE(t.stopsRainOnLastEndingLine);
  // The 15 are the spoken lines of the talk: 2 in the intro, 5 at point 1 (1 normal, 2 bad, 2
  // good), 3 at point 2, 2 at point 3 and 3 in the ending.
  EXPECT_EQ(t.stepCount(), 15 + 10);

  ASSERT_EQ(t.introLines.size(), 2u);
  // Names of the cast are put in; the heroine's name waits for the showing.
  EXPECT_EQ(t.introLines[0].words, "「你好，" + *Cast::get().value("k1.name") + "。」");
  EXPECT_FALSE(t.introLines[0].holdsName);
  EXPECT_EQ(t.introLines[1].words, "「{mname}，早。」");
  EXPECT_TRUE(t.introLines[1].holdsName);
  EXPECT_EQ(t.introLines[1].sourceLine, 8);  // after the file's two opening lines

  const ChoicePoint& p1 = t.choicePoints[0];
  // The order is that of the `>` lines in the file, counted from 0, so the good answer written
  // third is button 2. The branches are written in another order (normal, bad, good) and must
  // still be matched by kind.
  EXPECT_EQ(p1.answerOrder, (std::array{AnswerKind::Bad, AnswerKind::Normal, AnswerKind::Good}));
  EXPECT_EQ(p1.captions, (std::array<std::string, 3>{"不要", "随便", "好啊"}));
  EXPECT_EQ(p1.buttonOf(AnswerKind::Good), 2);
  EXPECT_EQ(p1.badBranch.size(), 2u);
  ASSERT_EQ(p1.goodBranch.size(), 2u);
  EXPECT_EQ(p1.goodBranch[1].speaker, SpeakerKind::Narration);
  EXPECT_EQ(p1.goodBranch[1].form, LineForm::Plain);

  // Turns the lines back into their codes, so that a whole branch can be compared with what the
  // file wrote, both in number and in order.
  auto codes = [](const std::vector<SceneLine>& ls) {
    std::vector<std::string> v;
    for (auto& l : ls) v.push_back(l.code());
    return v;
  };
  EXPECT_EQ(codes(t.introLines), (std::vector<std::string>{"H", "B+"}));
  EXPECT_EQ(codes(p1.goodBranch), (std::vector<std::string>{"B", "N"}));
  const ChoicePoint& p2 = t.choicePoints[1];
  EXPECT_EQ(codes(p2.normalBranch), (std::vector<std::string>{"O:猫"}));
  EXPECT_EQ(p2.normalBranch[0].label, "猫");
  EXPECT_EQ(p2.badBranch[0].form, LineForm::Thought);
  EXPECT_EQ(p2.goodBranch[0].form, LineForm::SpeechWithThought);
  // Point 3 writes `ending:` where the other points write `good:`, so its good branch is empty and
  // this is no error.
  EXPECT_TRUE(t.choicePoints[2].goodBranch.empty());
  EXPECT_EQ(t.endingLines.size(), 3u);
}

TEST(TalkLoader, ReadsRainFlags) {
  std::vector<ConversationScript> talks;
  std::string error;
  ASSERT_TRUE(parseTalkFile(2, file(edit(kTalk, "flags: tint-reset", "flags: rain rain-stop tint-reset")),
                            "t.txt", talks, error))
      << error;
  EXPECT_TRUE(talks[0].hasRain);
  EXPECT_TRUE(talks[0].stopsRainOnLastEndingLine);
  // The same vector is used again while it still holds the rain talks. The check on talks[0] below
  // therefore also shows that a parse replaces the old scripts and does not add behind them.
  ASSERT_TRUE(parseTalkFile(2, file(edit(kTalk, "flags: tint-reset", "flags: none")), "t.txt", talks, error))
      << error;
  EXPECT_FALSE(talks[0].hasRain || talks[0].resetsTintOnEnding);
}

// Each section starts with its own face; a mark changes it from its line to the section's end.
TEST(TalkLoader, ReadsExpressionMarksAndHoldsThemToTheSectionEnd) {
  std::string text = kTalk;
  // One mark on the last line of its section, one on the first and one in the middle: the first
  // must not reach the next section, the other two must be held to the end of theirs.
  text = edit(text, "B+ | 「{mname}，早。」", "B+ @surprised | 「{mname}，早。」");
  text = edit(text, "good:\nB | 「四。」", "good:\nB @laugh | 「四。」");
  text = edit(text, "H | 「十一。」", "H @shy | 「十一。」");
  std::vector<ConversationScript> talks;
  std::string error;
  ASSERT_TRUE(parseTalkFile(3, file(text), "t.txt", talks, error)) << error;
  const ConversationScript& t = talks[0];
  // A "!" is put behind the face of a line that carries a mark itself, which tells it from a line
  // that merely holds the face of an earlier one.
  auto faces = [](const std::vector<SceneLine>& ls) {
    std::vector<std::string> v;
    for (auto& l : ls) v.push_back(std::string(faceName(l.face)) + (l.marked ? "!" : ""));
    return v;
  };
  const ChoicePoint& p1 = t.choicePoints[0];
  EXPECT_EQ(faces(t.introLines), (std::vector<std::string>{"own", "surprised!"}));
  // The intro ended on "surprised", yet this branch begins with "own" again. The starting faces
  // seen here are own for the intro and a normal branch, sad for a bad one, smile for a good one
  // and the ending.
  EXPECT_EQ(faces(p1.normalBranch), (std::vector<std::string>{"own"}));
  EXPECT_EQ(faces(p1.badBranch), (std::vector<std::string>{"sad", "sad"}));
  EXPECT_EQ(faces(p1.goodBranch), (std::vector<std::string>{"laugh!", "laugh"}));
  EXPECT_EQ(faces(t.choicePoints[1].goodBranch), (std::vector<std::string>{"smile"}));
  EXPECT_EQ(faces(t.endingLines), (std::vector<std::string>{"smile", "shy!", "shy"}));
  // The mark is not part of the words, and the unmarked talks read as before.
  EXPECT_EQ(t.introLines[1].words, "「{mname}，早。」");
  EXPECT_EQ(t.introLines[1].code(), "B+");
  // Talk 2 has no marks and must show none, so nothing is carried from one talk to the next
  // either.
  EXPECT_EQ(faces(talks[1].introLines), (std::vector<std::string>{"own", "own"}));
}

struct Broken {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores, as GoogleTest asks.
  const char* name;
  std::string talk1;  // talk 1 of the file, '@' before the line to be named
  // A piece of the expected message; it is looked for anywhere in the error, so the telling words
  // are enough.
  const char* reason;
};
// GoogleTest prints the parameter through this; without it a failing case would be listed as the
// raw bytes of the struct.
void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }


std::string replaced(const std::string& from, const std::string& to) { return edit(kTalk, from, to); }

// Where the '@' stands is part of what is tested. A missing answer is blamed on the section
// heading that follows the answers, a missing branch on its `point` line, too few lines on their
// section heading, and too many on the first line past the limit.
std::vector<Broken> brokenCases() {
  // Six lines fill a normal branch exactly, and the case adds a marked seventh. The intro case
  // works alike: its two lines and five more reach 7, and the eighth is marked.
  const std::string six = "B | 「一。」\nB | 「一。」\nB | 「一。」\nB | 「一。」\nB | 「一。」\nB | 「一。」\n";
  // Must repeat the end of `kTalk` letter for letter, because it is looked up there as one piece.
  // With it cut out the talk stops after point 2, and the blame falls on the talk's header.
  const std::string point3 =
      "point 3\nnormal > 子\ngood   > 丑\nbad    > 寅\nnormal:\nB | 「八。」\nbad:\nB | 「九。」\n"
      "ending:\nB | 「十。」\nH | 「十一。」\nB | 「十二『引』。」\n";
  return {
      // Answers and branches of a point.
      {"PointWithoutItsBadAnswer",
       replaced("bad    > 不要\nnormal > 随便\ngood   > 好啊\nnormal:", "normal > 随便\ngood   > 好啊\n@normal:"),
       "point 1 needs its three buttons"},
      {"PointWithTwoNormalAnswers", replaced("bad    > 不要\nnormal > 随便", "normal > 不要\n@normal > 随便"),
       "point 1 has two `normal` answers"},
      {"PointWithoutItsBadBranch",
       edit(replaced("point 1\n", "@point 1\n"), "bad:\nH | 「二。」\nB | 「三。」\n", ""),
       "point 1 has no `bad:` branch"},
      {"GoodSectionAtPointThree", replaced("ending:\n", "@good:\n"), "`ending:` in place of `good:`"},
      {"EndingAtPointOne", replaced("good:\nB | 「四。」", "@ending:\nB | 「四。」"), "belongs to point 3"},
      {"FourthPoint", replaced("ending:\n", "ending:\nB | 「x」\n@point 4\n"), "a talk has three points"},
      {"PointsOutOfOrder", replaced("point 2", "@point 3"), "expected `point 2`"},
      {"MissingPoint", "@" + replaced(point3, ""), "talk 1 has 2 points, needs 3"},
      // Counts.
      {"NormalBranchOverItsLimit", replaced("B | 「一。」\n", six + "@B | 「七。」\n"), "over their limit of 6"},
      {"IntroOverItsLimit",
       replaced("B+ | 「{mname}，早。」\n",
                "B+ | 「{mname}，早。」\nH | 「a」\nH | 「a」\nH | 「a」\nH | 「a」\nH | 「a」\n@H | 「a」\n"),
       "over their limit of 7"},
      {"EndingUnderItsMinimum", replaced("ending:\nB | 「十。」\n", "@ending:\n"), "needs 3 to 8 lines"},
      {"EmptyGoodBranch", replaced("good:\nB | 「四。」\nN | 啪！\n", "@good:\n"), "needs 1 to 8 lines"},
      // Words and their brackets.
      {"UnclosedSpeech", replaced("B | 「一。」", "@B | 「一。"), "brackets do not pair up"},
      {"CrossedBrackets", replaced("B | 「一。」", "@B | 「一（。」）"), "brackets do not pair up"},
      {"SpeechWithoutBrackets", replaced("B | 「一。」", "@B | 一。"), "one 「speech」"},
      {"TwoSpeechesInOneLine", replaced("B | 「一。」", "@B | 「一」「二」"), "one 「speech」"},
      {"ThoughtInSpeechBrackets", replaced("H() | （五。）", "@H() | 「五。」"), "one （thought）"},
      {"InnerThoughtMissing", replaced("H(in) | 「六（七）」", "@H(in) | 「六七」"), "「speech（thought）」"},
      {"NarrationWithBrackets", replaced("N | 啪！", "@N | 「啪！」"), "without 「」 or （）"},
      {"HalfWidthParentheses", replaced("B | 「一。」", "@B | 「一(二)。」"), "half-width"},
      {"UnknownLineCode", replaced("B | 「一。」", "@X | 「一。」"), "unknown line code `X`"},
      {"LineWithoutBar", replaced("B | 「一。」", "@B 「一。」"), "expected `CODE | words`"},
      {"UnknownExpression", replaced("B | 「一。」", "@B @angry | 「一。」"),
       "unknown expression `@angry` (this boy has own, smile, laugh, shy, sad, surprised)"},
      {"ExpressionWithoutBar", replaced("B | 「一。」", "@B @smile 「一。」"), "expected `CODE | words`"},
      // Names.
      {"UnknownName", replaced("B | 「三。」", "@B | 「三{k9.name}。」"), "unknown name {k9.name}"},
      {"UnknownNameInCaption", replaced("good   > 好啊", "@good   > 好{k9.x}"), "unknown name {k9.x}"},
      {"UnknownNameInLabel", replaced("O:猫 |", "@O:{k7.pet} |"), "unknown name {k7.pet}"},
      {"NameInALineWithoutPlus", replaced("B | 「一。」", "@B | 「{mname}。」"), "only in B+ lines"},
      {"NameInAHeroineLine", replaced("H | 「二。」", "@H | 「{mname}。」"), "only in B+ lines"},
      {"PlusLineWithoutName", replaced("B+ | 「{mname}，早。」", "@B+ | 「早。」"), "must hold {mname}"},
      // Flags and talks.
      {"RainStopWithoutRain", replaced("flags: tint-reset", "@flags: rain-stop tint-reset"), "`rain-stop` needs `rain`"},
      {"UnknownFlag", replaced("flags: tint-reset", "@flags: tint"), "unknown flag `tint`"},
      {"TalkNumberOutOfRange", replaced("== talk N", "@== talk 9"), "outside 1 to 8"},
      {"SameTalkTwice", std::string(kTalk) + "@" + talk(1), "talk 1 given twice (first at line 3)"},
  };
}

class TalkLoaderBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(TalkLoaderBroken, StopsAtTheFaultyLine) {
  Broken b = GetParam();
  int at = 0;
  std::string text = file(b.talk1, &at);
  std::vector<ConversationScript> talks;
  std::string error;
  EXPECT_FALSE(parseTalkFile(1, text, "talks/scripts/boy1.txt", talks, error));
  // Seven of the eight talks are well formed, but a failed parse hands over none of them.
  EXPECT_TRUE(talks.empty());
  // `file` leaves 0 when it finds no marker. Stopping here tells a badly built case from a wrong
  // line number in the loader's message.
  ASSERT_GT(at, 0) << "fixture has no marked line";
  // The colons on both sides make the number match whole: ":1: " is not found in ":12: ".
  EXPECT_THAT(error, HasSubstr("talks/scripts/boy1.txt:" + std::to_string(at) + ": ")) << text;
  EXPECT_THAT(error, HasSubstr(b.reason));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TalkLoaderBroken, ::testing::ValuesIn(brokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TalkLoader, NamesTheEndOfTheFileForAMissingTalk) {
  std::string text = file(kTalk);
  text = text.substr(0, text.find("== talk 8"));
  std::vector<ConversationScript> talks;
  std::string error;
  EXPECT_FALSE(parseTalkFile(3, text, "talks/scripts/boy3.txt", talks, error));
  // The cut text ends with a line break, so the count of breaks is the number of its last line,
  // the blank one after talk 7. A missing talk has no line of its own to name.
  int lines = int(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(error, "talks/scripts/boy3.txt:" + std::to_string(lines) +
                       ": talk 8 is missing (a file holds talks 1 to 8)");
}

TEST(TalkLoader, ABoyWithoutAFileHasNoTalks) {
  // Starts with one script in the vector, so that finding it empty afterwards proves the call
  // cleared it. An untouched vector would fail the check.
  std::vector<ConversationScript> talks{ConversationScript{}};
  std::string error;
  // Boy 7 never has a file; the call stands for a boy whose writers have not delivered yet.
  EXPECT_TRUE(loadBoyTalks(7, talks, error)) << error;
  EXPECT_TRUE(talks.empty());
  EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace vm
