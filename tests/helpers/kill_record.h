// The record the save kill test writes: every value is derived from one counter so a reader
// can tell a consistent record from a mixed or torn one.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace vm::killtest {

inline constexpr int kCards = 40;

inline nlohmann::json cardsFor(int counter) {
  nlohmann::json cards = nlohmann::json::object();
  for (int i = 0; i < kCards; ++i) {
    cards["card" + std::to_string(i)] = {{"n", counter}, {"seen", (counter + i) % 2 == 0},
                                         {"name", "卡片" + std::to_string(i)}};
  }
  return cards;
}

inline std::string echoFor(int counter) { return "n=" + std::to_string(counter); }

}  // namespace vm::killtest
