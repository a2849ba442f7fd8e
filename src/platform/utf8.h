// UTF-8, read one way everywhere: a sequence is a lead byte (0xxxxxxx, 110xxxxx, 1110xxxx or
// 11110xxx) and as many continuation bytes (10xxxxxx) as it announces. Anything else is a bad
// byte, which counts as one character of its own and decodes to U+FFFD where text is drawn;
// the strict reader refuses it instead. Overlong forms are read like any other sequence.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::utf8 {

// The code point of the sequence at s[i] and its length in bytes, or nullopt (length 1) for
// a bad byte there.
struct Step {
  std::optional<char32_t> cp;
  size_t len = 1;
};
Step step(std::string_view s, size_t i);

// The code points of `s`; nullopt when any byte is bad (nothing is replaced).
std::optional<std::u32string> decodeStrict(std::string_view s);
bool valid(std::string_view s);
// The code points of `s`, U+FFFD for each bad byte.
std::vector<char32_t> decodeLenient(std::string_view s);

std::string encode(char32_t cp);
// The code points [begin, end) of `cps` as UTF-8.
std::string encode(const std::vector<char32_t>& cps, size_t begin, size_t end);

// Characters (sequences and bad bytes) in `s`.
int length(std::string_view s);
// UTF-16 units of `s`: two for a character beyond U+FFFF, one for any other.
int utf16Length(std::string_view s);
// The longest head of `s` of at most `units` UTF-16 units, never half of a surrogate pair.
std::string utf16Prefix(std::string_view s, int units);
// The byte length of the first `chars` characters of `s` (all of it when it has fewer).
size_t bytesOf(std::string_view s, int chars);
// Where the last character of `s` starts (0 for an empty string).
size_t lastStart(std::string_view s);

}  // namespace vm::utf8
