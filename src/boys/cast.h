// The cast table: every name the talks and scenes show, read from boys/cast.txt (compiled
// into the game). Lines name people as {KEY}; {mname} is left for the line's showing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

class Cast {
 public:
  // Parses `key = value` lines; '#' starts a comment line. On a malformed line `error`
  // receives "line N: reason" and the table holds what was read before it.
  static Cast parse(std::string_view text, std::string* error = nullptr);
  // The table compiled into the game.
  static const Cast& get();
  std::optional<std::string> value(const std::string& key) const;
  // Replaces every {KEY} but {mname}; an unknown key or an unclosed brace sets `error`
  // (naming the key) and leaves the text as it was.
  std::string expand(const std::string& text, std::string* error) const;
  const std::map<std::string, std::string>& all() const { return names_; }

 private:
  std::map<std::string, std::string> names_;
};

}  // namespace vm
