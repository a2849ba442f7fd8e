// Which code builds which screen: the only place that knows every subsystem.
#include "app/game.h"
#include "boys/screens.h"
#include "park/screens.h"
#include "shell/screens.h"

namespace vm {

void registerAllScreens(ScreenRoot& root) {
  (void)root;
  registerShellScreens(root);
  registerParkScreens(root);
  registerBoysScreens(root);
}

}  // namespace vm
