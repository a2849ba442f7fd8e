/*
 * Ties each screen label to a callback that adds the matching clip to the ScreenRoot it is given;
 * registering builds no clip itself.
 */
#include "boys/screens.h"

#include "boys/album.h"
#include "boys/profile.h"
#include "boys/room.h"
#include "boys/scene_switcher.h"
#include "shell/screen_root.h"

namespace vm {

void registerBoysScreens(ScreenRoot& root) {
  for (int n = 1; n <= 6; ++n) {
    const BoyProfile& b = boyProfile(n);
    // Capturing b by reference is valid after the loop ends, because boyProfile() returns an entry
    // of a static table.
    root.registerScreen(b.roomLabel(), [&b](ScreenRoot& r) { r.add<BoyRoom>(b); });
    root.registerScreen(b.giftScreenLabel(), [&b](ScreenRoot& r) { r.add<SceneSwitcher>(b, true); });
    root.registerScreen(b.storyScreenLabel(),
                        [&b](ScreenRoot& r) { r.add<SceneSwitcher>(b, false); });
  }
  root.registerScreen("album", [](ScreenRoot& r) { r.add<AlbumBoySelector>(); });
  root.registerScreen("plf", [](ScreenRoot& r) { r.add<ProfileSwitcher>(); });
}

}  // namespace vm
