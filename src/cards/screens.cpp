/*
 * Ties the names "gatya" and "galbum" to functions that each add one card screen to the root.
 */
#include "cards/screens.h"

#include "cards/card_album.h"
#include "cards/card_draw.h"
#include "shell/screen_root.h"

namespace vm {

void registerCardScreens(ScreenRoot& root) {
  root.registerScreen("gatya", [](ScreenRoot& r) { r.add<CardDrawScreen>(); });
  root.registerScreen("galbum", [](ScreenRoot& r) { r.add<CardAlbumScreen>(); });
}

}  // namespace vm
