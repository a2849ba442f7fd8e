/*
 * Turns one script line into typed values. Args keeps a view of the line and a cursor, i_, that
 * the readers move forward. Most readers first call done(), which skips spaces and treats a '#'
 * found there as the end. The checks stack up: duration() goes through count(), integer() and
 * word() in turn. Every refusal goes through fail(), which throws, so the code after a check can
 * rely on it.
 */
#include "app/script_args.h"

#include <cmath>
#include <vector>

#include "platform/utf8.h"

namespace vm::script {

namespace {

std::string cleanJsonError(const std::string& what) {
  // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
  auto p = what.find("] ");
  return p == std::string::npos ? what : what.substr(p + 2);
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t sequenceAt(std::string_view s, size_t i) {
  utf8::Step st = utf8::step(s, i);
  return st.cp ? st.len : 0;
}

}  // namespace

std::string quote(std::string_view s) {
  constexpr size_t kShown = 80;
  std::string out = "'";
  size_t i = 0;
  // The limit is tested only where a character starts, so a sequence is never split: a four-byte
  // one starting at byte 79 is shown whole and i ends at 83.
  while (i < s.size() && i < kShown) {
    unsigned char c = s[i];
    size_t len = sequenceAt(s, i);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (len == 0 || c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      // High half first, then low: byte 0x1B gives digits 1 and b, written \x1b.
      out += hex[c >> 4];
      out += hex[c & 15];
      // A malformed byte has length 0; without this the loop would stay on it for ever.
      len = 1;
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  out += "'";
  if (i < s.size()) out += " (cut; " + std::to_string(s.size()) + " bytes in all)";
  return out;
}

bool isTextLine(std::string_view line) {
  for (size_t i = 0; i < line.size();) {
    unsigned char c = line[i];
    size_t len = sequenceAt(line, i);
    // isSpace() leaves out the line feed, so a tab passes here but an embedded line break does
    // not.
    if (len == 0 || c == 0x7F || (c < 0x20 && !isSpace(char(c)))) return false;
    i += len;
  }
  return true;
}

// Nothing left but spaces or a comment.
bool Args::done() {
  while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  return i_ >= s_.size() || s_[i_] == '#';
}
std::string Args::word(const std::string& what) {
  if (done()) fail("expected " + what);
  // Only a space ends a word, so a '#' inside it is kept: a#b is one word.
  size_t b = i_;
  while (i_ < s_.size() && !isSpace(s_[i_])) ++i_;
  return std::string(s_.substr(b, i_ - b));
}
std::string Args::peek() {
  size_t keep = i_;
  // done() is asked first, so word() cannot fail here.
  std::string w = done() ? std::string() : word("");
  i_ = keep;
  return w;
}
std::string Args::text(const std::string& what) {
  if (done()) fail("expected " + what);
  if (s_[i_] != '"') return word(what);
  ++i_;
  std::string out;
  for (;;) {
    if (i_ >= s_.size()) fail("unterminated text in " + what + " (missing closing \")");
    char c = s_[i_++];
    if (c == '"') break;
    if (c == '\\') {
      if (i_ >= s_.size()) fail("unterminated text in " + what + " (missing closing \")");
      char e = s_[i_++];
      if (e == 'n') {
        out += '\n';  // a line break, as between a speaker's label and the line
        continue;
      }
      if (e != '"' && e != '\\')
        fail(std::string("unknown escape \\") + e + " in " + what + " (only \\\", \\\\ and \\n)");
      out += e;
    } else {
      out += c;
    }
  }
  // Refuses "a"b instead of reading it as two arguments; a comment right after the quote needs a
  // space too.
  if (i_ < s_.size() && !isSpace(s_[i_])) fail("expected a space after the closing quote of " + what);
  return out;
}
// The rest of the line as one JSON value (a trailing `#` comment allowed).
nlohmann::json Args::json(const std::string& what) {
  if (done()) fail("expected " + what + " (a JSON value)");
  std::string rest(s_.substr(i_));
  i_ = s_.size();
  std::string firstError;
  // A '#' may also stand inside a JSON string, so the whole rest is tried first, then each cut
  // from left to right. With "a #b" # note, the whole text and the first cut fail, and the second
  // cut leaves "a #b", which parses.
  std::vector<size_t> cuts = {rest.size()};
  for (size_t p = 1; p < rest.size(); ++p)
    if (rest[p] == '#' && isSpace(rest[p - 1])) cuts.push_back(p);
  for (size_t cut : cuts) {
    try {
      return nlohmann::json::parse(rest.substr(0, cut));
    } catch (const nlohmann::json::parse_error& e) {
      // Keeps the error of the uncut text, the first attempt.
      if (firstError.empty()) firstError = cleanJsonError(e.what());
    }
  }
  fail("bad JSON for " + what + ": " + firstError);
}
int64_t Args::integer(const std::string& what) {
  std::string w = word(what + " (a whole number)");
  int64_t v = 0;
  if (!parseNumber(w, v)) fail("expected " + what + " (a whole number), got " + quote(w));
  return v;
}
int64_t Args::count(const std::string& what) {
  int64_t v = integer(what);
  if (v < 0) fail("expected " + what + " (0 or more), got " + std::to_string(v));
  return v;
}
// A span of the running clock: 0 to a day, so that adding it to the clock cannot overflow
// and a mistyped number fails here instead of running frames without end.
int64_t Args::duration(const std::string& what) {
  int64_t v = count(what);
  if (v > kLongestWaitMs)
    fail("expected " + what + " from 0 to " + std::to_string(kLongestWaitMs) + " (one day), got " +
         std::to_string(v));
  return v;
}
double Args::number(const std::string& what) {
  std::string w = word(what + " (a number)");
  double v = 0;
  // from_chars also reads inf and nan, which the finite check refuses.
  if (!parseNumber(w, v) || !std::isfinite(v)) fail("expected " + what + " (a number), got " + quote(w));
  return v;
}
bool Args::nextIsNumber() {
  std::string w = peek();
  double v = 0;
  return !w.empty() && parseNumber(w, v);
}
void Args::end() {
  if (!done()) fail("unexpected " + quote(word("")));
}

std::string_view Args::rest() {
  // Called only to skip leading spaces. Its result is ignored, so a leading '#' stays in the
  // returned view, which points into the text Args was given.
  done();
  std::string_view r = s_.substr(std::min(i_, s_.size()));
  i_ = s_.size();
  return r;
}

}  // namespace vm::script
