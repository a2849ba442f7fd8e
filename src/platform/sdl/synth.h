// The game's short sound effects, synthesised at start-up: each a brief, distinct tone so
// that a press, a coin, a good and a bad answer are told apart by ear.
#pragma once

#include <string>
#include <vector>

namespace vm::sdl {

// The effects the game plays by name.
const std::vector<std::string>& effectNames();

// Mono samples in [-1, 1] at `sampleRate`; empty for an unknown name.
std::vector<float> synthesiseEffect(const std::string& name, int sampleRate);

}  // namespace vm::sdl
