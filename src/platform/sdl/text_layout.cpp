#include "platform/sdl/text_layout.h"

#include <algorithm>
#include <string_view>

namespace vm::sdl {

namespace {

constexpr std::u32string_view kClosing =
    U"，。、！？；：」』）》〉】〕〗｝］’”…‥・·—～ー々ぁぃぅぇぉっゃゅょァィゥェォッャュョ"
    U",.!?;:)]}%\u3001\u3002\uFF0E\uFF09";
constexpr std::u32string_view kOpening = U"「『（《〈【〔〖｛［‘“([{";

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Latin letters and digits, kept together as a word when a line has to break.
bool isWordChar(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c < 0x250) || c == U'\'' || c == U'-';
}

}  // namespace

bool isClosingPunct(char32_t c) { return kClosing.find(c) != std::u32string_view::npos; }
bool isOpeningPunct(char32_t c) { return kOpening.find(c) != std::u32string_view::npos; }

std::vector<LineSpan> breakLines(const std::vector<char32_t>& cps, float maxWidth,
                                 const std::function<float(char32_t)>& advance) {
  std::vector<LineSpan> lines;
  size_t n = cps.size();
  size_t start = 0;
  while (start <= n) {
    // One paragraph: up to the next newline.
    size_t paraEnd = start;
    while (paraEnd < n && cps[paraEnd] != U'\n' && cps[paraEnd] != U'\r') ++paraEnd;
    size_t lineStart = start;
    while (true) {
      float w = 0;
      size_t i = lineStart;
      while (i < paraEnd) {
        float a = advance(cps[i]);
        if (maxWidth > 0 && w + a > maxWidth && i > lineStart) break;
        w += a;
        ++i;
      }
      if (i >= paraEnd) {
        lines.push_back({lineStart, paraEnd});
        break;
      }
      size_t b = i;  // the first character that does not fit
      if (isSpace(cps[b])) {
        // A space at the break is dropped: the next line starts after it.
        lines.push_back({lineStart, b});
        lineStart = b;
        while (lineStart < paraEnd && isSpace(cps[lineStart])) ++lineStart;
        if (lineStart >= paraEnd) break;
        continue;
      }
      // Keep a Latin word whole when it started after the line's start.
      if (isWordChar(cps[b]) && isWordChar(cps[b - 1])) {
        size_t ws = b;
        while (ws > lineStart && isWordChar(cps[ws - 1])) --ws;
        if (ws > lineStart) b = ws;
      }
      // Closing punctuation may not start the next line, nor an opening bracket end this
      // one: move the break back, taking characters down with it.
      while (b > lineStart + 1 && (isClosingPunct(cps[b]) || isOpeningPunct(cps[b - 1]))) --b;
      size_t e = b;
      while (e > lineStart && isSpace(cps[e - 1])) --e;
      lines.push_back({lineStart, e > lineStart ? e : b});
      lineStart = b;
      while (lineStart < paraEnd && isSpace(cps[lineStart])) ++lineStart;
      if (lineStart >= paraEnd) break;
    }
    if (paraEnd >= n) break;
    // "\r\n" counts as one break.
    start = paraEnd + ((cps[paraEnd] == U'\r' && paraEnd + 1 < n && cps[paraEnd + 1] == U'\n') ? 2 : 1);
    if (start == n) {
      lines.push_back({n, n});  // a trailing newline leaves an empty last line
      break;
    }
  }
  return lines;
}

}  // namespace vm::sdl
