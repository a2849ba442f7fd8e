// Which code builds which screen: the only place that knows every subsystem.
#include "app/game.h"

namespace vm {

void registerAllScreens(ScreenRoot& root) {
  (void)root;
}

}  // namespace vm
