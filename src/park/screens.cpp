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

PressButton* parkButton(ScreenRoot& root, const char* name, const char* caption, float x, float y) {
  auto* b = root.add<PressButton>(name, std::string("park.") + name, caption);
  b->setPos(x, y);
  b->setSize(120, 120);
  b->align = "center";
  return b;
}

void buildPark(ScreenRoot& root) {
  // Drawing order, bottom first: the park, its overlays and buttons, then the panels.
  auto* game = root.add<ParkScreen>();
  root.add<MusicPlayer>("bgmc3", "bgm13.mp3", MusicPlayer::Variant::ParkCut);
  root.add<RushOverlay>();
  parkButton(root, "cusBtn", "餐车", 40, 793);
  parkButton(root, "albumBtn", "相册", 260, 793);
  parkButton(root, "gatyaBtn", "抽卡", 480, 793);
  parkButton(root, "setupBtn", "设置", 500, 110);
  parkButton(root, "movead", "揽客", 20, 200);
  PressButton* day = parkButton(root, "dayBtn", "聊天", 500, 240);
  day->skin()->addKeep<TalkCounter>();
  root.add<CoinBar>()->x = 20;
  root.add<TimeSkipEffect>();
  // The arrival overlay is also the park's pop-up `cm1`.
  root.add<ParkArrivalOverlay>("cm1", "park.popup");
  root.add<CartShopPanel>();
  root.add<SettingsPanel>();
  root.add<FeverVideoPanel>();
  root.add<DaytimeVideoPanel>();
  root.add<WatchTogetherPrompt>();
  root.add<ReviewPrompt>();
  game->SetUP();
}

void buildBounce(ScreenRoot& root) { root.add<ParkBounce>(); }

}  // namespace

void registerParkScreens(ScreenRoot& root) {
  root.registerScreen("game", buildPark);
  root.registerScreen("ind", buildBounce);
}

}  // namespace vm
