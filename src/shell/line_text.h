// Reading the line-based texts of the game (the cast table, the scene and talk files, scripts):
// lines, trimming, words, small numbers and the full-width brackets of the words (strict UTF-8
// is platform/utf8.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// `text` without a leading UTF-8 byte order mark.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// Calls fn(number, line) for each line of `text`, numbered from 1 and without its '\n'; a
// final '\n' ends the last line (no empty line follows it). Stops at the first call that
// returns false and then returns false.
template <class F>
bool forEachLine(std::string_view text, F&& fn) {
  for (int number = 1; !text.empty(); ++number) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!fn(number, line)) return false;
  }
  return true;
}

// `s` without the spaces, tabs and carriage returns around it.
std::string trim(std::string_view s);

// The words of `s`, split at runs of spaces and tabs.
std::vector<std::string> splitWords(std::string_view s);

// One to three digits as a number (0 to 999); nullopt for anything else.
std::optional<int> parseSmallNumber(std::string_view s);

// Every bracket of 「」（）『』 in the (valid UTF-8) text closes the latest one opened, and
// all are closed at the end.
bool bracketsPair(std::string_view s);

// The text holds a speech or thought bracket: one of 「」（）.
bool holdsAnyBracket(std::string_view s);

}  // namespace vm
