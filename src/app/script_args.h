// Reading a scenario script's lines: the words, quoted texts, numbers and JSON values of one
// command, the number parser the command line shares, and script text quoted safely for a
// message. A line that cannot be read throws script::Error; the driver adds file and line.
#pragma once

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vm::script {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const std::string& msg) { throw Error(msg); }

// The longest `wait` and `until` limit.
inline constexpr int64_t kLongestWaitMs = 24 * 60 * 60 * 1000;

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The whole of `s` as a number of type T (a leading '+' allowed); false for anything else,
// a value out of T's range included.
template <class T>
bool parseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;  // from_chars takes no plus sign
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Script text in single quotes for a message: control bytes and bytes that are not UTF-8
// are written as \xNN (tab and line break as \t and \n), and past 80 bytes the rest is cut,
// so nothing a script holds can upset the terminal that shows the message or run on.
std::string quote(std::string_view s);

// A script line is text: UTF-8 without control bytes other than the spaces it may hold.
bool isTextLine(std::string_view line);

// A value or a text as a message shows it: as JSON.
inline std::string show(const nlohmann::json& j) { return j.dump(); }
inline std::string show(const std::string& s) { return nlohmann::json(s).dump(); }

// The arguments of one command, read left to right.
class Args {
 public:
  explicit Args(std::string_view s) : s_(s) {}

  // Nothing left but spaces or a comment.
  bool done();
  // The next word; fails naming `what` when there is none.
  std::string word(const std::string& what);
  // The next word without taking it ("" at the end).
  std::string peek();
  // A bare word or a quoted string with \", \\ and \n escapes.
  std::string text(const std::string& what);
  // The rest of the line as one JSON value (a trailing `#` comment allowed).
  nlohmann::json json(const std::string& what);
  int64_t integer(const std::string& what);
  int64_t count(const std::string& what);  // 0 or more
  // A span of the running clock: 0 to a day, so that adding it to the clock cannot overflow
  // and a mistyped number fails here instead of running frames without end.
  int64_t duration(const std::string& what);
  double number(const std::string& what);  // finite
  bool nextIsNumber();
  // Fails unless the line is done.
  void end();
  // The rest of the line, untouched (for a command that carries another).
  std::string_view rest();

 private:
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace vm::script
