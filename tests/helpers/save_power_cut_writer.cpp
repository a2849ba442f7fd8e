// Plays one round of saves for the power-cut test on a save file:
//   seed FILE        writes a first record durably (counter 1)
//   play FILE        plain flushes, going to the background (a durable flush), returning and
//                    one more save; prints the counter of the durable flush, then is killed
//   check FILE MIN   loads the record; prints its counter, exits 1 when it is below MIN
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kill_record.h"
#include "platform/save_store.h"

namespace {

void put(vm::SaveStore& store, int n) {
  store.set("counter", n);
  store.set("echo", vm::killtest::echoFor(n));
  store.set("cards", vm::killtest::cardsFor(n));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 3 || (mode == "check") != (argc == 4)) {
    std::fprintf(stderr, "usage: %s seed|play FILE | check FILE MIN\n", argv[0]);
    return 2;
  }
  vm::SaveStore store(argv[2]);
  int n = store.getInt("counter");
  if (mode == "seed") {
    put(store, 1);
    return store.flushDurable() ? 0 : 3;
  }
  if (mode == "check") {
    std::printf("%d\n", n);
    bool whole = store.getText("echo") == vm::killtest::echoFor(n) &&
                 store.getMap("cards") == vm::killtest::cardsFor(n);
    return n >= std::atoi(argv[3]) && whole ? 0 : 1;
  }
  if (mode != "play") return 2;
  for (int i = 0; i < 5; ++i) {
    put(store, ++n);
    if (!store.flush()) return 3;
  }
  put(store, ++n);  // going to the background
  if (!store.flushDurable()) return 3;
  const int durable = n;
  put(store, ++n);  // back, and one more save
  if (!store.flush()) return 3;
  std::printf("%d\n", durable);
  std::fflush(stdout);
  ::kill(::getpid(), SIGKILL);
  return 4;
}
