#include "platform/sdl/text_layout.h"

#include <algorithm>
#include <string_view>

namespace vm::sdl {

std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string encodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string encodeUtf8(const std::vector<char32_t>& cps, size_t begin, size_t end) {
  std::string out;
  for (size_t i = begin; i < end && i < cps.size(); ++i) out += encodeUtf8(cps[i]);
  return out;
}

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
