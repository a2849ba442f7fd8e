/*
 * Registers the builders of the two park screens with the root under their names. The park's
 * builder adds the park and its controls as siblings on the root, stores each pointer in the
 * park's Controls, and only then starts the park's set-up.
 */
#include "park/screens.h"

#include "park/cart_shop.h"
#include "park/park_clips.h"
#include "park/park_screen.h"
#include "park/prompts.h"
#include "park/video_windows.h"
#include "shell/music.h"
#include "shell/screen_root.h"
#include "shell/settings.h"
#include "shell/small_clips.h"

namespace vm {

namespace {

// The name serves twice: "cusBtn" is the child's name and, as "park.cusBtn", its skin key.
PressButton* parkButton(ScreenRoot& root, const char* name, const char* caption, float x, float y) {
  auto* b = root.add<PressButton>(name, std::string("park.") + name, caption);
  b->setPos(x, y);
  b->setSize(120, 120);
  b->align = "center";
  return b;
}

void buildPark(ScreenRoot& root) {
  // Drawing order, bottom first: the park, its overlays and buttons, then the panels. The
  // park is handed each control as it is made.
  auto* game = root.add<ParkScreen>();
  // A reference, so each assignment below lands in the park itself.
  ParkScreen::Controls& c = game->controls();
  c.bgmc3 = root.add<MusicPlayer>("bgmc3", "bgm13.mp3", MusicPlayer::Variant::ParkCut);
  c.eff = root.add<RushOverlay>();
  c.cusBtn = parkButton(root, "cusBtn", "餐车", 40, 793);
  c.albumBtn = parkButton(root, "albumBtn", "相册", 260, 793);
  c.gatyaBtn = parkButton(root, "gatyaBtn", "抽卡", 480, 793);
  c.setupBtn = parkButton(root, "setupBtn", "设置", 500, 110);
  c.movead = parkButton(root, "movead", "揽客", 20, 200);
  c.dayBtn = parkButton(root, "dayBtn", "聊天", 500, 240);
  // Sits on the day button's skin, so that button has to be made first.
  c.talkCounter = c.dayBtn->skin()->addKeep<TalkCounter>();
  c.bar1 = root.add<CoinBar>();
  c.bar1->x = 20;
  c.eff2 = root.add<TimeSkipEffect>();
  // The arrival overlay is also the park's pop-up `cm1`.
  c.cm1 = root.add<ParkArrivalOverlay>("cm1", "park.popup");
  c.shopwin = root.add<CartShopPanel>();
  c.setup = root.add<SettingsPanel>();
  c.movew = root.add<FeverVideoPanel>();
  c.dayw = root.add<DaytimeVideoPanel>();
  c.movedou = root.add<WatchTogetherPrompt>();
  c.rebdou = root.add<ReviewPrompt>();
  // Must stay last: the set-up relies on the root children, and earlier some control pointers
  // would still be null.
  game->build();
}

void buildBounce(ScreenRoot& root) { root.add<ParkBounce>(); }

}  // namespace

void registerParkScreens(ScreenRoot& root) {
  root.registerScreen("game", buildPark);
  root.registerScreen("ind", buildBounce);
}

}  // namespace vm
