/*
 * Reads a table of KEY = NAME lines and puts the names into texts in place of {KEY}. get() parses
 * the embedded table on first use and hands out the same Cast from then on; expand() looks up each
 * key through value().
 */
#include "boys/cast.h"

#include "platform/embedded.h"
#include "shell/line_text.h"

namespace vm {

Cast Cast::parse(std::string_view text, std::string* error) {
  Cast c;
  forEachLine(text, [&](int lineNo, std::string_view line) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') return true;
    // The first '=' splits the line, so a name may itself hold one: A = b=c gives b=c.
    size_t eq = t.find('=');
    std::string key = eq == std::string::npos ? std::string() : trim(std::string_view(t).substr(0, eq));
    std::string val = eq == std::string::npos ? std::string() : trim(std::string_view(t).substr(eq + 1));
    if (key.empty() || val.empty()) {
      if (error) *error = "line " + std::to_string(lineNo) + ": expected KEY = NAME";
      // Stops the reading; the names gathered so far are still returned.
      return false;
    }
    if (c.names_.count(key)) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + key + " given twice";
      return false;
    }
    c.names_[key] = val;
    return true;
  });
  return c;
}

const Cast& Cast::get() {
  static const Cast cast = parse(embeddedFile("boys/cast.txt"));
  return cast;
}

std::optional<std::string> Cast::value(const std::string& key) const {
  auto it = names_.find(key);
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

std::string Cast::expand(const std::string& text, std::string* error) const {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('{', i);
    if (open == std::string::npos) {
      out += text.substr(i);
      break;
    }
    size_t close = text.find('}', open);
    if (close == std::string::npos) {
      if (error) *error = "unclosed {";
      // On an error the text comes back unchanged, without the replacements already made.
      return text;
    }
    out += text.substr(i, open - i);
    std::string key = text.substr(open + 1, close - open - 1);
    // Tested before the table, so this mark always stays in the text.
    if (key == "mname") {
      out += "{mname}";
    } else if (auto v = value(key)) {
      out += *v;
    } else {
      if (error) *error = "unknown name {" + key + "}";
      return text;
    }
    // Goes on after the brace in the source text, so an inserted name is not expanded again.
    i = close + 1;
  }
  return out;
}

}  // namespace vm
