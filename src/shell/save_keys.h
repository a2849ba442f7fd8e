// The save record's keys: every key the game reads or writes, each with the kind of value
// stored under it. Readers and writers name keys only through here, so each is spelled once
// and read as the kind it is written as. An absent key reads as its kind's default (see
// SaveStore); a value is stored exactly as given.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/save_store.h"

namespace vm::keys {

// Whether a value of type V may be stored under a key of kind T: one of T's own kind that
// T holds without loss. A whole number fits a whole-number key at least as wide, and a real
// key when a double holds every value of it; nothing else crosses kinds (a real into a
// whole-number key, a number into a flag, a flag into a number).
template <class T, class D>
constexpr bool holdsKind() {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<D, bool>) {
    return std::is_same_v<T, D>;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return !std::is_arithmetic_v<D> && std::is_convertible_v<const D&, std::string>;
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return std::is_same_v<D, nlohmann::json>;
  } else if constexpr (std::integral<T> && std::integral<D>) {
    return std::numeric_limits<D>::min() >= std::numeric_limits<T>::min() &&
           std::numeric_limits<D>::max() <= std::numeric_limits<T>::max();
  } else if constexpr (std::floating_point<T> && std::floating_point<D>) {
    return sizeof(D) <= sizeof(T);
  } else if constexpr (std::floating_point<T> && std::integral<D>) {
    return std::numeric_limits<D>::digits <= std::numeric_limits<T>::digits;
  } else {
    return false;
  }
}
template <class T, class V>
concept Holds = holdsKind<T, std::remove_cvref_t<V>>();

// A key of the record holding values of kind T.
template <class T>
struct Key {
  std::string name;

  // The value, read as T: int, int64_t (64-bit times), double, bool, text or a map.
  auto get(const SaveStore& so) const {
    if constexpr (std::is_same_v<T, int>) return so.getInt(name);
    else if constexpr (std::is_same_v<T, int64_t>) return so.getInt64(name);
    else if constexpr (std::is_same_v<T, double>) return so.getReal(name);
    else if constexpr (std::is_same_v<T, bool>) return so.getBool(name);
    else if constexpr (std::is_same_v<T, std::string>) return so.getText(name);
    else return so.getMap(name);
  }
  // The stored value as it is, or null when absent.
  const nlohmann::json* raw(const SaveStore& so) const { return so.raw(name); }
  // Stores `v` exactly as given; a value the key's kind does not hold (see Holds) does not
  // compile.
  template <class V>
    requires Holds<T, V>
  void put(SaveStore& so, V&& v) const {
    so.set(name, std::forward<V>(v));
  }
};

// ---- the player and the first run
inline const Key<bool> ft{"ft"};                // the opening is done
inline const Key<std::string> fname{"fname"};   // family name
inline const Key<std::string> mname{"mname"};   // given name
inline const Key<bool> soundd{"soundd"};        // sound muted
inline const Key<double> kaipingtime{"kaipingtime"};  // launch, ms since the epoch

// ---- the park
inline const Key<int> coin{"coin"};
inline const Key<int> car{"car"};               // the active cart, 1 to 3
inline const Key<int> kpkp{"kpkp"};             // talks left today, 0 to 3
inline const Key<int> cmc{"cmc"};               // emptied-park cycle counter
inline const Key<int> num{"num"};               // customers at the last pause
inline const Key<int> count{"count"};           // ticks toward the next customer
inline const Key<int64_t> oldtime{"oldtime"};   // the last pause, s since the epoch
inline const Key<int64_t> coldt{"coldt"};       // the talk refill clock, s
inline const Key<int64_t> dayold{"dayold"};     // the last daytime video, s
inline const Key<double> ct{"ct"};              // the last rush video, s
// A cart's level ("car1lev" .. "car3lev"): 0 not bought, 1 to 3.
inline Key<int> cartLevel(int cart) { return {"car" + std::to_string(cart) + "lev"}; }

// ---- the boys ("k1lev", "k1exp", "k1p2")
inline Key<int> boyLevel(int boy) { return {"k" + std::to_string(boy) + "lev"}; }
inline Key<int> boyExp(int boy) { return {"k" + std::to_string(boy) + "exp"}; }
inline Key<bool> boyGift(int boy, int gift) {
  return {"k" + std::to_string(boy) + "p" + std::to_string(gift)};
}

// ---- the cards
inline const Key<nlohmann::json> objd{"objd"};  // the card record: rarity -> card -> count

// ---- the screen metrics, stored at "init" for the layout rule
inline const Key<double> sh{"sh"}, sw{"sw"}, ssh{"ssh"}, ssw{"ssw"}, hhhh{"hhhh"}, hhhhh{"hhhhh"},
    pad{"pad"}, ps{"ps"};

}  // namespace vm::keys
