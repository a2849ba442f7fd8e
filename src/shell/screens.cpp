/*
 * Ties screen labels to their builder functions in the root's factory table; nothing is built
 * here, as a builder runs when its label is shown.
 */
#include "shell/screens.h"

#include "shell/init_clip.h"
#include "shell/intro.h"
#include "shell/opening.h"
#include "shell/screen_root.h"
#include "shell/title.h"

namespace vm {

void registerShellScreens(ScreenRoot& root) {
  root.registerScreen("", buildLaunchScreen);
  root.registerScreen("title", buildTitleScreen);
  root.registerScreen("init", buildInitScreen);
  root.registerScreen("opening", buildOpeningScreen);
  root.registerScreen("tyut", buildTutorialReplayScreen);
}

}  // namespace vm
