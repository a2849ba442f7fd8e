// Writes and flushes the save record in a tight loop until killed. Continues from the counter
// found in the file, writes one byte to standard output after its first flush.
#include <unistd.h>

#include <cstdio>

#include "kill_record.h"
#include "platform/save_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SAVE_FILE\n", argv[0]);
    return 2;
  }
  vm::SaveStore store(argv[1]);
  int n = store.getInt("counter");
  bool announced = false;
  for (;;) {
    ++n;
    store.set("counter", n);
    store.set("echo", vm::killtest::echoFor(n));
    store.set("cards", vm::killtest::cardsFor(n));
    bool ok = (n % 8 == 0) ? store.flushDurable() : store.flush();
    if (!ok) return 3;
    if (!announced) {
      if (::write(STDOUT_FILENO, "r", 1) != 1) return 4;
      announced = true;
    }
  }
}
