/*
 * Cuts text into trimmed strings, words and small numbers and checks bracket pairs, all by
 * scanning bytes. This works on UTF-8 because its multi-byte characters contain no ASCII bytes.
 */
#include "shell/line_text.h"

namespace vm {

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

std::vector<std::string> splitWords(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // Blanks at the end leave j equal to i; without this test they would add an empty word.
    if (j > i) out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::optional<int> parseSmallNumber(std::string_view s) {
  // The length limit also keeps n from overflowing. Leading zeros count towards it: "007" gives 7,
  // "0007" is refused.
  if (s.empty() || s.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool bracketsPair(std::string_view s) {
  static constexpr std::string_view open[] = {"「", "（", "『"};
  static constexpr std::string_view close[] = {"」", "）", "』"};
  // Indexes of the brackets still open, latest last. "「（」" fails: 0 closes while 1 is on top.
  std::vector<int> stack;
  for (size_t i = 0; i < s.size();) {
    bool hit = false;
    for (int k = 0; k < 3 && !hit; ++k) {
      if (s.substr(i).starts_with(open[k])) {
        stack.push_back(k);
        i += open[k].size();
        hit = true;
      } else if (s.substr(i).starts_with(close[k])) {
        if (stack.empty() || stack.back() != k) return false;
        stack.pop_back();
        i += close[k].size();
        hit = true;
      }
    }
    if (!hit) ++i;
  }
  return stack.empty();
}

bool holdsAnyBracket(std::string_view s) {
  for (std::string_view b : {"「", "」", "（", "）"})
    if (s.find(b) != std::string_view::npos) return true;
  return false;
}

}  // namespace vm
