// Line breaking for text fields: wraps inside a width, honours "\n", breaks Latin text at
// spaces where it can, and never starts a line with closing punctuation (nor ends one with
// an opening bracket). Pure code: the caller supplies each character's advance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vm::sdl {

bool isClosingPunct(char32_t c);  // may not start a line: ，。、！？」）』… and the like
bool isOpeningPunct(char32_t c);  // may not end a line: 「（『 and the like

struct LineSpan {
  size_t begin = 0, end = 0;  // code point range [begin, end), newline excluded
};

// Breaks `cps` into lines no wider than `maxWidth` (no limit when maxWidth <= 0), using
// `advance` for each character's width. A single character wider than the limit still
// gets a line of its own.
std::vector<LineSpan> breakLines(const std::vector<char32_t>& cps, float maxWidth,
                                 const std::function<float(char32_t)>& advance);

}  // namespace vm::sdl
