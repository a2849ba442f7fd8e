// Content text files compiled into the program (talk scripts, scene data, the cast list).
// The bytes are exactly those of the source files at build time.
#pragma once

#include <string_view>
#include <vector>

namespace vm {

// The file at `relPath`, relative to src/ ("scenes/data/boy1.txt", "talks/scripts/boy2.txt",
// "boys/cast.txt"); an empty view when no such file was embedded.
std::string_view embeddedFile(std::string_view relPath);

// The relative paths of every embedded file, sorted.
std::vector<std::string_view> embeddedFiles();

}  // namespace vm
