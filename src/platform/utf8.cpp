/*
 * Reads and writes UTF-8, with step() as the one place that judges the bytes at a position. The
 * other readers walk a string by the length it returns. That length is at least 1 and never
 * reaches past the end, so the walks finish and stay inside the string.
 */
#include "platform/utf8.h"

namespace vm::utf8 {

Step step(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte fixes the length: 0xE3 >> 4 is 0xE, so 3 bytes. A stray continuation byte such
  // as 0x81 fits no pattern and gives 0.
  const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return {};
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is given up, and reading resumes right after it: E3 81 41 counts as bad,
    // bad, "A".
    if ((cc & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (cc & 0x3F);
  }
  return {cp, len};
}

std::optional<std::u32string> decodeStrict(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    Step st = step(s, i);
    if (!st.cp) return std::nullopt;
    out.push_back(*st.cp);
    i += st.len;
  }
  return out;
}

bool valid(std::string_view s) { return decodeStrict(s).has_value(); }

std::vector<char32_t> decodeLenient(std::string_view s) {
  std::vector<char32_t> out;
  // The byte count is an upper bound, as each character takes at least one byte.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Step st = step(s, i);
    out.push_back(st.cp.value_or(0xFFFD));
    i += st.len;
  }
  return out;
}

std::string encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+3042 takes this branch and becomes E3 81 82.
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

std::string encode(const std::vector<char32_t>& cps, size_t begin, size_t end) {
  std::string out;
  for (size_t i = begin; i < end && i < cps.size(); ++i) out += encode(cps[i]);
  return out;
}

int length(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += step(s, i).len) ++n;
  return n;
}

int utf16Length(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += step(s, i).len) n += step(s, i).len == 4 ? 2 : 1;
  return n;
}

std::string utf16Prefix(std::string_view s, int units) {
  size_t i = 0;
  int n = 0;
  while (i < s.size()) {
    const size_t len = step(s, i).len;
    const int u = len == 4 ? 2 : 1;
    // With `units` 1 and a four-byte character first, the result is empty.
    if (n + u > units) break;  // never half of a surrogate pair
    n += u;
    i += len;
  }
  return std::string(s.substr(0, i));
}

size_t bytesOf(std::string_view s, int chars) {
  size_t i = 0;
  // A count of zero or less gives 0.
  for (int n = 0; i < s.size() && n < chars; ++n) i += step(s, i).len;
  return i;
}

size_t lastStart(std::string_view s) {
  size_t last = 0;
  for (size_t i = 0; i < s.size(); i += step(s, i).len) last = i;
  return last;
}

}  // namespace vm::utf8
