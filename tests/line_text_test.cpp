// The line helpers the content loaders share: how lines are numbered, and which words the
// bracket checks let through.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"
#include "shell/line_text.h"

namespace vm {
namespace {

// Checks the text helpers by tables of input and expected result, from walking a text's lines to
// trimming, splitting, number reading, UTF-8 and brackets. The lines() helper gathers what
// forEachLine hands its callback as pairs of number and text, so one comparison covers a whole
// walk. Numbering starts at 1, so the default stopAt of 0 lets the walk run to the end.
std::vector<std::pair<int, std::string>> lines(std::string_view text, int stopAt = 0) {
  std::vector<std::pair<int, std::string>> out;
  forEachLine(text, [&](int n, std::string_view l) {
    out.emplace_back(n, std::string(l));
    return n != stopAt;
  });
  return out;
}

TEST(LineText, LinesAreNumberedFromOneAndAFinalNewlineEndsTheLastLine) {
  using L = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(lines(""), L{});
  EXPECT_EQ(lines("\n"), (L{{1, ""}}));
  // The carriage return stays part of the line here; trim takes it off below.
  EXPECT_EQ(lines("a\r\nb"), (L{{1, "a\r"}, {2, "b"}}));
  EXPECT_EQ(lines("a\n\nb\n"), (L{{1, "a"}, {2, ""}, {3, "b"}}));
  EXPECT_EQ(lines("a\nb\nc", 2), (L{{1, "a"}, {2, "b"}})) << "a false return stops the walk";
  EXPECT_FALSE(forEachLine("a\nb", [](int, std::string_view) { return false; }));
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF== talk 1"), "== talk 1");
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB") << "only a whole mark goes";
}

TEST(LineText, TrimSplitAndSmallNumbers) {
  EXPECT_EQ(trim(" \t 林 小雨\r "), "林 小雨");
  EXPECT_EQ(trim(" \r\t"), "");
  EXPECT_EQ(splitWords("  bgm\tbgm8   ame "), (std::vector<std::string>{"bgm", "bgm8", "ame"}));
  EXPECT_TRUE(splitWords(" \t ").empty());
  struct Case {
    const char* text;
    std::optional<int> want;
  };
  // 999 passes and 1000 does not, and "012" is decimal twelve, not octal. A sign or a trailing
  // space refuses the whole text.
  for (const Case& c : {Case{"0", 0}, Case{"7", 7}, Case{"012", 12}, Case{"999", 999},
                        Case{"1000", std::nullopt}, Case{"", std::nullopt}, Case{"-1", std::nullopt},
                        Case{"1 ", std::nullopt}, Case{"+3", std::nullopt}})
    EXPECT_EQ(parseSmallNumber(c.text), c.want) << "'" << c.text << "'";
}

TEST(LineText, Utf8IsCheckedSequenceBySequence) {
  EXPECT_EQ(utf8::decodeStrict("林a"), std::u32string(U"林a"));
  EXPECT_EQ(utf8::decodeStrict("\xF0\x9F\x98\x80"), std::u32string(U"\U0001F600"));
  // The second literal is split before "a" because the hex escape would otherwise take the letter
  // in as another digit.
  for (const char* bad : {"\xE6\x9E", "\xE6\x9E" "a", "\x80", "\xFF", "a\xC3"})
    EXPECT_FALSE(utf8::valid(bad)) << "accepted a broken sequence";
  EXPECT_TRUE(utf8::valid(""));
}

TEST(LineText, BracketsPairAndNest) {
  struct Case {
    const char* words;
    bool pairs;
  };
  // "「（」）" has as many openers as closers but crosses them, so counting is not enough: the last
  // one opened must close first.
  for (const Case& c : {Case{"「好。」", true}, Case{"「他说『走』（吧）」", true},
                        Case{"没有括号", true}, Case{"「（」）", false}, Case{"「好。", false},
                        Case{"好。」", false}, Case{"』『", false}, Case{"（嗯）「是」", true}})
    EXPECT_EQ(bracketsPair(c.words), c.pairs) << c.words;
  // Only speech and thought brackets count as brackets of a line's shape.
  EXPECT_TRUE(holdsAnyBracket("他（笑）"));
  EXPECT_TRUE(holdsAnyBracket("」"));
  EXPECT_FALSE(holdsAnyBracket("『书名』与(半角)"));
}

}  // namespace
}  // namespace vm
