#include "shell/title.h"

#include "platform/save_store.h"
#include "platform/stage.h"
#include "shell/layout.h"
#include "shell/music.h"
#include "shell/save_banner.h"
#include "shell/screen_root.h"
#include "shell/small_clips.h"
#include "velmora_config.h"

namespace vm {

TitleStart::TitleStart() : Clip("titleStart") {
  setStateCount(2);
  mouseEnabled = false;
  bg_ = addKeep<Clip>("bg", "title.bg");
  startBtn_ = addKeep<ClickButton>("startBtn", "btn.start", "开始");
  startBtn_->setSize(240, 90);
  startBtn_->fontSize = 34;
  startBtn_->align = "center";
  saveNotice_ = addKeep<Clip>("saveNotice", "title.notice");
  saveNotice_->setText("无法读取存档。为保护原存档，本次游戏进度不会保存。");
  saveNotice_->setSize(600, 56);
  saveNotice_->fontSize = 24;
  saveNotice_->align = "center";
  saveNotice_->mouseEnabled = false;
  saveNotice_->visible = false;
  play();
}

void TitleStart::enterState(int n) {
  stop();
  if (n == 1) {
    Layout l = Layout::of(stage()->services().screen);
    float w = stage()->stageWidth();
    bg_->setPos(0, float(l.top()));
    bg_->setSize(w, float(l.bottom() - l.top()));
    // Start keeps its distance from the bottom edge.
    startBtn_->setPos((w - startBtn_->width) / 2, float(l.bottom()) - 260);
    saveNotice_->setPos((w - saveNotice_->width) / 2, float(l.bottom()) - 130);
    SaveStore& so = stage()->save();
    const bool restored = so.takeRestoredNotice();
    saveNotice_->visible = so.refusesWrites() || so.writeFailing() || restored;
    if (so.refusal() == SaveStore::Refusal::InUse)
      saveNotice_->setText("存档正在另一个窗口中使用，本次进度不会保存。");
    else if (so.refusal() == SaveStore::Refusal::NoFolder)
      saveNotice_->setText("找不到存放存档的文件夹，本次游戏进度不会保存。");
    else if (!so.refusesWrites() && so.writeFailing())
      saveNotice_->setText("无法写入存档，进度暂时不会保存，游戏会继续尝试。");
    else if (restored)
      saveNotice_->setText("存档已损坏，已载入上一份完好的存档。");
    // The notice says it here; the banner for failed saves waits for the next failure.
    if (saveNotice_->visible)
      if (ScreenRoot* r = rootOf(this); r && r->saveBanner()) r->saveBanner()->dismiss();
    play();  // on to the second step at the next frame
    return;
  }
  owner_ = rootOf(this);
  startBtn_->arm([this] { startBtnClick(); });
}

void TitleStart::startBtnClick() {
  if (!owner_) return;
  if (auto* m = dynamic_cast<MusicPlayer*>(owner_->child("opbgm"))) m->stopMusic();
  startBtn_->disarm();
  owner_->show("init");
}

void startOutsideServices(ScreenRoot& root) {
  Services& sv = root.stage()->services();
  // The ambient mode is normally set by the intro's last step; the start-up check can
  // bring the title first, so set it here too.
  if (sv.audio && !sv.audio->ambientMode()) sv.audio->setAmbientMode();
  if (sv.analytics) sv.analytics->activate();
  if (sv.ads) sv.ads->start("ANDROID", config::mediaCode, false, false);
  if (sv.adEvents)
    sv.adEvents->on("ad_splash_dismiss", "GroupIndex",
                    root.guardArgs<const std::string&>([&root](const std::string&) {
                      // The splash is gone: the banner goes up in its place.
                      Services& s = root.stage()->services();
                      if (!s.ads) return;
                      s.ads->addBanner(1, 0, 150, 30, true, "GroupIndex");
                      s.ads->setBannerStyle("#80000000", 6, 5);
                    }));
  if (sv.ads) sv.ads->requestSplash(3000, "GroupIndex");
  // The publisher platform is started twice in a row, as the game has always called it:
  // neither start returns anything the game uses, and the second call is kept so that what
  // the platform receives stays as it was.
  if (sv.publisher) {
    sv.publisher->start();
    sv.publisher->start();
  }
}

void buildTitleScreen(ScreenRoot& root) {
  root.add<MusicPlayer>("opbgm", "op.mp3", MusicPlayer::Variant::TitleCut);
  root.add<TitleStart>();
}

}  // namespace vm
