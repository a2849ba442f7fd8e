// Which code builds which screen: the only place that knows every subsystem.
#include "app/game.h"
#include "boys/screens.h"
#include "cards/screens.h"
#include "park/screens.h"
#include "scenes/scenes.h"
#include "shell/screens.h"
#include "talks/talks.h"

namespace vm {

void registerAllScreens(ScreenRoot& root) {
  registerShellScreens(root);
  registerParkScreens(root);
  registerBoysScreens(root);
  registerCardScreens(root);
  // The rooms show the conversations and the switchers the story scenes.
  root.registerTalkMaker(makeConversation);
  root.registerSceneMaker(makeStoryScene);
}

}  // namespace vm
