// Values a save key's kind does not hold: each case must fail to compile; case 0, the
// values the game stores, must compile.
#include <cstdint>
#include <string>

#include "shell/save_keys.h"

int main() {
  vm::SaveStore so;
  namespace keys = vm::keys;
#if CASE == 0
  keys::coin.put(so, 2);
  keys::coldt.put(so, int64_t{2});
  keys::coldt.put(so, 2);
  keys::ct.put(so, 1800);
  keys::ct.put(so, 2.5);
  keys::ft.put(so, true);
  keys::fname.put(so, std::string("林"));
  keys::mname.put(so, "晓");
  keys::objd.put(so, nlohmann::json::object());
#elif CASE == 1
  keys::coin.put(so, 2.5);  // a real into a whole number
#elif CASE == 2
  keys::coin.put(so, int64_t{2});  // 64 bits into 32
#elif CASE == 3
  keys::coin.put(so, true);  // a flag into a number
#elif CASE == 4
  keys::ft.put(so, 1);  // a number into a flag
#elif CASE == 5
  keys::fname.put(so, 3);  // a number into a text
#elif CASE == 6
  keys::ct.put(so, int64_t{2});  // more digits than a real keeps
#elif CASE == 7
  keys::coin.put(so, 2u);  // unsigned into signed of the same width
#elif CASE == 8
  keys::objd.put(so, 1);  // a number into the card record
#endif
  return 0;
}
